/*
 * Checks what comes in from outside (sizes, an environment variable, the preference path and
 * script text) before the game acts on it. Nothing here prints; a refusal is an empty optional or
 * a reason in a string, which the caller puts into its message. Scripts from a file and from a
 * stream pass through the same chunk routine, with the current line's length carried from one
 * chunk to the next, so a line split between chunks is still measured whole.
 */
#include "app/Arguments.h"

#include "platform/Format.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <istream>
#include <system_error>
#include <unistd.h>

namespace {

// Five digits fit an int, so the conversion cannot overflow and its result goes unchecked. With
// `least` 1, "16384" passes while "0", "16385", "+5" and "" do not.
std::optional<int> side(std::string_view digits, int least) {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (value < least || value > kMaxScreenSide) return std::nullopt;
    return value;
}

// Appends a chunk, keeping to the caps; false with the reason when they are passed.
bool appendChunk(std::string& text, const char* chunk, std::size_t n, std::size_t& lineLength,
                 std::string& error) {
    for (std::size_t i = 0; i < n; ++i) {
        lineLength = chunk[i] == '\n' ? 0 : lineLength + 1;
        if (lineLength > kMaxScriptLineBytes) {
            error = "has a line over " + std::to_string(kMaxScriptLineBytes / 1024) + " KiB";
            return false;
        }
    }
    if (text.size() + n > kMaxScriptBytes) {
        error = "is over " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        return false;
    }
    text.append(chunk, n);
    return true;
}

} // namespace

std::optional<PixelSize> parsePixelSize(const std::string& text, int least) {
    // The first 'x' splits the text; a second one, as in "1x2x3", ends up among the height's
    // digits and is refused there.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const std::string_view all(text);
    auto width = side(all.substr(0, x), least), height = side(all.substr(x + 1), least);
    if (!width || !height) return std::nullopt;
    return PixelSize{*width, *height};
}

bool developerLogWanted() {
    const char* value = std::getenv("TARMAC_DEV_LOG");
    return value && *value && std::string_view(value) != "0";
}

std::string prefsPathProblem(const std::filesystem::path& path) {
    if (path.empty()) return "the preference file path is empty";
    const std::string text = path.string();
    std::error_code ec;
    // An empty path has returned by now, so back() has a character to read. With the error code, a
    // path that does not exist is simply no folder instead of an exception.
    if (text.back() == '/' || std::filesystem::is_directory(path, ec))
        return "the preference file " + platform::quoted(text) + " names a folder, not a file";
    return {};
}

std::optional<std::string> readScriptText(const std::string& path, std::istream& standardInput,
                                          std::string& error) {
    std::string text;
    std::size_t lineLength = 0;
    char chunk[65536];
    const std::string name = path == "-" ? "script on standard input" : "script " + platform::quoted(path);
    if (path == "-") {
        while (standardInput) {
            standardInput.read(chunk, sizeof chunk);
            // A short last read ends the stream but still delivers bytes, so they are counted and
            // appended before the loop looks at the stream again.
            const auto n = static_cast<std::size_t>(standardInput.gcount());
            if (!appendChunk(text, chunk, n, lineLength, error)) {
                error = name + " " + error;
                return std::nullopt;
            }
        }
        if (standardInput.bad()) {
            error = "cannot read the " + name;
            return std::nullopt;
        }
        return text;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + name + ": " + std::generic_category().message(errno);
        return std::nullopt;
    }
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + name + ": " + std::generic_category().message(errno);
            break;
        }
        if (n == 0) break;
        if (!appendChunk(text, chunk, static_cast<std::size_t>(n), lineLength, error)) {
            error = name + " " + error;
            break;
        }
    }
    ::close(fd);
    // An empty `error` means success here, so callers pass it in empty.
    if (!error.empty()) return std::nullopt;
    return text;
}
