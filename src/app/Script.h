#pragma once

#include "platform/Input.h"
#include "platform/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One line of a headless script.
struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        Tap,
        Touch,
        Hold,
        Down,
        Drag,
        Up,
        Press,
        Key,
        Tilt,
        Mouse,
        Place,
        PrefInt,
        PrefFloat,
        Inspect,
        Dump,
        Screenshot,
        Drive,
        WaitFor,
        Screen,
        Record,
        Replay
    };

    Kind kind = Kind::Wait;
    int line = 0;
    double seconds = 0.0; // wait, hold, press, drag, key
    bool hasSeconds = false;
    long frames = 0; // frames
    int finger = 0;  // touch, hold
    platform::TouchPhase phase = platform::TouchPhase::Began;
    platform::Vec2 point{0, 0};     // tap, touch, hold, mouse
    platform::Vec3 vector{0, 0, 0}; // tilt, place
    std::string name; // press, down (a button), key, place (tag), pref (key), inspect, screenshot, record,
                      // replay (path)
    int intValue = 0;
    float floatValue = 0.0f;
    std::vector<platform::Vec2> route; // drive: world x and z of each point, in order
    float speed = 0.0f;                // drive: top speed in m/s, 0 for the driver's own
    bool stopAtEnd = false;            // drive: come to rest at the last point
    std::string until;                 // drive, waitfor: the event line that ends the command
    int width = 0, height = 0;         // screen: the new size in pixels
};

struct ScriptError {
    int line = 0;
    std::string reason;
};

// Parses a whole script; the first bad line makes it an error (nothing runs).
struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error;
};
ParsedScript parseScript(std::string_view text);
