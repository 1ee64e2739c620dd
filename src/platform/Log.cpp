#include "platform/Log.h"

#include <cstdio>

namespace platform {

void Log::write(Level level, const std::string& line) const {
    if (sink_) {
        sink_(level, line);
        return;
    }
    const char* prefix = level == Level::Error ? "error: " : level == Level::Developer ? "dev: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}

void Log::developer(const std::string& line) const {
    // A guard in a per-frame hook would say the same thing sixty times a second.
    if (!developerLines_ || !saidOnce_.insert(line).second) return;
    write(Level::Developer, line);
}

} // namespace platform
