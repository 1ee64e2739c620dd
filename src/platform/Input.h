#pragma once

#include "platform/Math.h"
#include "platform/Rect.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger this frame; positions in pixels from the bottom-left of the screen.
struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

// How far in from each edge of the screen controls stay (a notch, rounded corners, a home bar), in pixels.
struct SafeInsets {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const SafeInsets&) const = default;
};

// What the front-end saw this frame.
struct Input {
    // The least side of a touch target, in points (CSS pixels in a browser).
    static constexpr float kTouchTargetPoints = 44.0f;

    std::vector<Touch> touches;
    bool multiTouchEnabled = true;
    // Primary pointer: a mouse button, or the first finger on a touch screen.
    bool mouseHeld[3] = {false, false, false};
    bool mouseDown[3] = {false, false, false};
    bool mouseUp[3] = {false, false, false};
    Vec2 mousePosition{0, 0};
    std::set<std::string> keysDown; // keys that went down this frame, by name ("Q", "Escape", "Up")
    std::set<std::string> keysHeld;
    // Analogue controls of game controllers by name, 0 to 1 ("RightTrigger", "LeftStickLeft"); they keep
    // their reading until the front-end changes it.
    std::map<std::string, float> analog;
    // Whether the device has a motion sensor for the acceleration reading (tilt steering needs one).
    bool motionSensor = true;
    Vec3 acceleration{0, 0, -1};
    int screenWidth = 1280;
    int screenHeight = 800;
    // Pixels per point: the device pixel ratio in a browser, 1 elsewhere.
    float pixelsPerPoint = 1.0f;
    SafeInsets safeInsets;
    // The game wants the motion sensor (tilt steering was chosen); a browser that asks the player first
    // is asked from then on.
    bool motionWanted = false;
    // The first finger down also acts as the primary pointer button (press, hold, release) at its position.
    bool simulateMouseWithTouches = true;
    int primaryFinger = -1; // the finger acting as the pointer, or -1

    // Number of touches this frame.
    int touchCount() const { return static_cast<int>(touches.size()); }
    // Whether a key went down this frame.
    bool keyDown(const std::string& name) const { return keysDown.count(name) > 0; }
    // Whether a key is held.
    bool key(const std::string& name) const { return keysHeld.count(name) > 0; }
    // Where a finger reaches a control drawn at `drawn`: the same rectangle grown about its centre to at
    // least kTouchTargetPoints square.
    Rect touchTarget(Rect drawn) const;
    // Clears what lasts one frame only (downs, ups, ended touches); the front-end calls it before feeding a
    // frame.
    void beginFrame();
    // Turns this frame's touches into pointer presses and releases; the engine calls it at the frame's start.
    void emulatePointer();
};

// Key events as a front-end receives them, turned into the input's key sets. A key that goes down and up
// within one frame is released only at the start of the next, so the game still sees it go down.
class KeyEvents {
public:
    // A key went down or up.
    void key(const std::string& name, bool down, Input& input);
    // Lets go of the keys released in the frame of their press; call at the start of each frame.
    void releaseLate(Input& input);
    // Forgets the releases still to come (when every key has been let go).
    void clear() { upsLater_.clear(); }

private:
    std::vector<std::string> upsLater_;
};

} // namespace platform
