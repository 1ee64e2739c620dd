#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

// What the front-ends read from their command line and environment, checked before the game starts.

// A screen or window size, in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
};

// The largest screen or window side accepted.
inline constexpr int kMaxScreenSide = 16384;
// Scripts longer than this, or with a longer line, are refused.
inline constexpr std::size_t kMaxScriptBytes = 16u << 20;
inline constexpr std::size_t kMaxScriptLineBytes = 64u << 10;

// Exit codes shared by both front-ends.
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitNoResources = 5;

// "WIDTHxHEIGHT" in plain digits, each side from `least` to kMaxScreenSide; none otherwise.
std::optional<PixelSize> parsePixelSize(const std::string& text, int least);

// Whether the developer asked for the developer log lines (`TARMAC_DEV_LOG` set to anything but "" or "0").
bool developerLogWanted();

// Why `path` cannot be the preference file (empty, or a folder); empty when it can.
std::string prefsPathProblem(const std::filesystem::path& path);

// The text of a script file, or of standard input for "-"; none, with the reason in `error`, when it cannot
// be read or is too long.
std::optional<std::string> readScriptText(const std::string& path, std::istream& standardInput,
                                          std::string& error);
