// The headless script parser on arbitrary text: it must never crash, and whatever it accepts must be
// something the runner can play without further checks.
#include "app/Script.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The limits the parser promises and the runner relies on (frame counts from seconds, finger ids as keys).
constexpr double kMaxSeconds = 1e6;
constexpr long kMaxFrames = 100'000'000;
constexpr float kMaxRouteCoordinate = 1e6f;

[[noreturn]] void broken(const char* what, int line) {
    std::fprintf(stderr, "fuzz_script: %s (script line %d)\n", what, line);
    std::abort();
}

void require(bool holds, const char* what, int line) {
    if (!holds) broken(what, line);
}

bool finite(platform::Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool finite(platform::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool validSeconds(double s) {
    return std::isfinite(s) && s >= 0.0 && s <= kMaxSeconds;
}

void checkCommand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const int line = c.line;
    // Every number the runner may use, whatever the kind: a default is finite too.
    require(finite(c.point), "point not finite", line);
    require(finite(c.vector), "vector not finite", line);
    require(std::isfinite(c.floatValue), "float value not finite", line);
    require(std::isfinite(c.seconds), "seconds not finite", line);
    require(!c.hasSeconds || validSeconds(c.seconds), "seconds out of range", line);
    require(c.finger >= 0 && c.finger <= 255, "finger id out of range", line);
    switch (c.kind) {
    case K::Wait:
    case K::Hold:
    case K::Drag:
        require(validSeconds(c.seconds), "seconds out of range", line);
        break;
    case K::Frames:
        require(c.frames >= 0 && c.frames <= kMaxFrames, "frame count out of range", line);
        break;
    case K::Press:
    case K::Key:
    case K::Place:
    case K::PrefInt:
    case K::PrefFloat:
    case K::Inspect:
    case K::Screenshot:
        require(!c.name.empty(), "command without its name", line);
        break;
    case K::Drive:
        require(!c.route.empty(), "drive without a route", line);
        for (platform::Vec2 p : c.route)
            require(finite(p) && std::abs(p.x) <= kMaxRouteCoordinate && std::abs(p.y) <= kMaxRouteCoordinate,
                    "route point out of range", line);
        require(std::isfinite(c.speed) && c.speed >= 0.0f && c.speed <= 100.0f, "speed out of range", line);
        break;
    case K::WaitFor:
        require(!c.until.empty(), "waitfor without its event", line);
        break;
    default:
        break;
    }
    // Names and events come from whole words: never a line break, never a blank at either end.
    for (const std::string* s : {&c.name, &c.until}) {
        require(s->find('\n') == std::string::npos, "text spans lines", line);
        require(s->empty() || (s->front() != ' ' && s->back() != ' '), "text not trimmed", line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    const ParsedScript parsed = parseScript(text);
    if (parsed.error) {
        require(parsed.error->line >= 1 && parsed.error->line <= lines, "error names no line of the text",
                parsed.error->line);
        require(!parsed.error->reason.empty(), "error without a reason", parsed.error->line);
        require(parsed.commands.empty(), "a bad script still has commands", parsed.error->line);
        return 0;
    }
    int previous = 0;
    for (const ScriptCommand& c : parsed.commands) {
        require(c.line > previous && c.line <= lines, "command lines out of order", c.line);
        previous = c.line;
        checkCommand(c);
    }
    return 0;
}
