#pragma once

#include <functional>
#include <string>
#include <unordered_set>

namespace platform {

// The debug log: single lines, handed to whatever sink the front-end installed.
class Log {
public:
    // Info and Error are debug lines; Scene and Sound report a scene becoming active and a clip playing;
    // Developer lines say why the game quietly did nothing, and are only written when a developer asks.
    enum class Level { Info, Error, Scene, Sound, Developer };
    using Sink = std::function<void(Level, const std::string&)>;

    // Replaces the sink; an empty sink writes to standard error.
    void setSink(Sink sink) { sink_ = std::move(sink); }
    // Writes one debug line.
    void info(const std::string& line) const { write(Level::Info, line); }
    // Writes one error line.
    void error(const std::string& line) const { write(Level::Error, line); }
    // Writes one event line of any kind.
    void event(Level level, const std::string& line) const { write(level, line); }

    // Turns the developer lines on or off (off at first).
    void setDeveloperLines(bool on) { developerLines_ = on; }
    // Whether developer lines are written.
    bool developerLines() const { return developerLines_; }
    // Writes one developer line the first time that text comes; nothing while developer lines are off.
    void developer(const std::string& line) const;

private:
    void write(Level level, const std::string& line) const;
    Sink sink_;
    bool developerLines_ = false;
    mutable std::unordered_set<std::string> saidOnce_; // developer lines already written
};

} // namespace platform
