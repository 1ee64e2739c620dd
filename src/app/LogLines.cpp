/*
 * Builds the text of a printed log line from the clock, a word for the level and the message.
 */
#include "app/LogLines.h"

#include <cstdio>

namespace {

const char* levelWord(platform::Log::Level level) {
    switch (level) {
    case platform::Log::Level::Info:
        return "log";
    case platform::Log::Level::Error:
        return "error";
    case platform::Log::Level::Scene:
        return "scene";
    case platform::Log::Level::Sound:
        return "sound";
    case platform::Log::Level::Developer:
        return "dev";
    }
    // A level the switch does not name is printed as an ordinary log line.
    return "log";
}

} // namespace

std::string timeStamp(const platform::Time& time) {
    char buf[64];
    // A time of 12.5 in frame 750 gives "t=12.500 f=750".
    std::snprintf(buf, sizeof buf, "t=%.3f f=%ld", time.time, time.frameCount);
    return buf;
}

std::string logLine(const platform::Time& time, platform::Log::Level level, const std::string& text) {
    return timeStamp(time) + " " + levelWord(level) + ": " + text;
}
