#pragma once

#include "platform/Math.h"

#include <string>

namespace platform {
class Engine;
}

// What keys and game-controller buttons do besides driving the axes, the same in every front-end:
// - Escape pauses a drive, as the on-screen pause button does; a controller's Start ("PadStart") pauses and
//   resumes;
// - Space (a controller's X) holds the on-screen hand brake, as a finger resting on it would;
// - in menus and on the pause page, the arrow keys (a controller's d-pad) move a highlight between the
//   on-screen buttons, Return (A) presses the highlighted one and "PadB" (B) presses the way back; in a drive
//   Return taps the tutorial picture away.
class KeyActions {
public:
    // Runs after the front-end has fed the frame's input, before the frame plays.
    void apply(platform::Engine& engine);

    // The finger that stands for Space on the hand brake.
    static constexpr int kHandBrakeFinger = 30;
    // The button the arrow keys have highlighted (empty when none).
    const std::string& focused() const { return focus_; }

private:
    void handBrake(platform::Engine& engine);
    void navigate(platform::Engine& engine);
    void setFocus(platform::Engine& engine, const std::string& name);

    bool handBrakeDown_ = false;
    platform::Vec2 handBrakeAt_{0, 0};
    std::string focus_;
    platform::Color focusColor_{1, 1, 1, 1}; // the highlighted button's own colour
};
