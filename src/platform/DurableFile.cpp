#include "platform/DurableFile.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/types.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {
namespace {

std::string osError() {
    return std::generic_category().message(errno);
}

// Reads errno before building the message, since allocating may change it.
std::string osFailure(const char* action, const fs::path& path) {
    const int err = errno;
    return std::string(action) + " " + path.string() + ": " + std::generic_category().message(err);
}

// Closes on every path out, so no descriptor leaks on an early return.
struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int fd) : fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Closes now, reporting whether the last buffered writes made it.
    bool close() {
        int result = ::close(fd);
        fd = -1;
        return result == 0;
    }
};

} // namespace

std::uint64_t Checksum64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

FileRead ReadWholeFile(const fs::path& file, std::size_t maxBytes) {
    FileRead result;
    FileDescriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return result;
        result.status = FileRead::Status::Failed;
        result.problem = "cannot open: " + osError();
        return result;
    }
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.status = FileRead::Status::Failed;
            result.problem = "cannot read: " + osError();
            return result;
        }
        if (n == 0) break;
        result.bytes.append(buffer, static_cast<std::size_t>(n));
        if (result.bytes.size() > maxBytes) {
            result.status = FileRead::Status::Failed;
            result.problem = "file too large";
            result.bytes.clear();
            return result;
        }
    }
    result.status = FileRead::Status::Ok;
    return result;
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

fs::path FolderOf(const fs::path& file) {
    fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Makes a rename inside `folder` durable. Filesystems that cannot sync a folder say so with EINVAL;
// there is nothing more to do for them.
std::string SyncFolder(const fs::path& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0) return osFailure("opening folder", folder);
    if (::fsync(dir.fd) != 0 && errno != EINVAL) return osFailure("syncing folder", folder);
    return {};
}

// Replaces `target` with `bytes` so that a crash at any moment leaves either the old or the new file.
// Returns what went wrong, or nothing.
std::string WriteDurably(const fs::path& target, const std::string& bytes) {
    const fs::path temp = WithSuffix(target, ".tmp");
    std::string problem;
    {
        FileDescriptor out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (out.fd < 0) return osFailure("creating", temp);
        for (std::size_t done = 0; done < bytes.size() && problem.empty();) {
            ssize_t n = ::write(out.fd, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n == 0) {
                problem = "writing " + temp.string() + ": no progress"; // rather than spin forever
            } else if (errno != EINTR) {
                problem = osFailure("writing", temp);
            }
        }
        if (problem.empty() && ::fsync(out.fd) != 0) problem = osFailure("syncing", temp);
        if (problem.empty() && !out.close()) problem = osFailure("closing", temp);
    }
    if (problem.empty() && ::rename(temp.c_str(), target.c_str()) != 0)
        problem = osFailure("renaming", temp) + " (onto " + target.string() + ")";
    if (!problem.empty()) {
        ::unlink(temp.c_str());
        return problem;
    }
    return SyncFolder(FolderOf(target));
}

// Moves a damaged file out of the way without ever overwriting an earlier one; says where it went.
std::string SetAside(const fs::path& file) {
    const std::string stem =
        file.string() + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        fs::path aside = attempt == 1 ? fs::path(stem) : fs::path(stem + "-" + std::to_string(attempt));
        std::error_code ec;
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        if (::rename(file.c_str(), aside.c_str()) != 0)
            return "could not move it aside (" + osError() + "), left it in place";
        SyncFolder(FolderOf(file));
        return "kept it as " + aside.string();
    }
    return "could not move it aside (too many damaged copies), left it in place";
}

} // namespace platform
