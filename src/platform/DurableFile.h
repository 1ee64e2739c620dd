#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Small files that must survive a crash at any moment: written to a temporary file, flushed, renamed over
// the old one and the folder flushed; damaged ones moved aside, never deleted. Problems come back as text,
// nothing throws from the system calls.

// What reading a whole file found.
struct FileRead {
    enum class Status { Ok, Missing, Failed };
    Status status = Status::Missing;
    std::string bytes;
    std::string problem; // why it failed
};

// Reads `file` whole; Failed (with the reason) when it cannot be read or is larger than `maxBytes`.
FileRead ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes);
// Replaces `target` with `bytes` so that a crash leaves either the old or the new file; empty or the problem.
std::string WriteDurably(const std::filesystem::path& target, const std::string& bytes);
// Moves a damaged file aside under a new name beside it; says where it went, or why it stayed.
std::string SetAside(const std::filesystem::path& file);
// Makes renames inside `folder` durable; empty or the problem.
std::string SyncFolder(const std::filesystem::path& folder);
// `file` with `suffix` appended to its name ("prefs.txt" + ".bak").
std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix);
// A checksum of the bytes (FNV-1a, 64 bits) that catches a file cut short or scribbled on.
std::uint64_t Checksum64(std::string_view bytes);
// The folder of `file` ("." for a bare name).
std::filesystem::path FolderOf(const std::filesystem::path& file);

} // namespace platform
