#pragma once

#include <functional>
#include <string>

namespace platform {

// The debug log: single lines, handed to whatever sink the front-end installed.
class Log {
public:
    // Info and Error are debug lines; Scene and Sound report a scene becoming active and a clip playing.
    enum class Level { Info, Error, Scene, Sound };
    using Sink = std::function<void(Level, const std::string&)>;

    // Replaces the sink; an empty sink writes to standard error.
    void setSink(Sink sink) { sink_ = std::move(sink); }
    // Writes one debug line.
    void info(const std::string& line) const { write(Level::Info, line); }
    // Writes one error line.
    void error(const std::string& line) const { write(Level::Error, line); }
    // Writes one event line of any kind.
    void event(Level level, const std::string& line) const { write(level, line); }

private:
    void write(Level level, const std::string& line) const;
    Sink sink_;
};

} // namespace platform
