#include "platform/Log.h"

#include <cstdio>

namespace platform {

void Log::write(Level level, const std::string& line) const {
    if (sink_) {
        sink_(level, line);
        return;
    }
    std::fprintf(stderr, "%s%s\n", level == Level::Error ? "error: " : "", line.c_str());
}

} // namespace platform
