/*
 * Maintains the pointer and key state that the game reads each frame. Once beginFrame has cleared
 * the one-frame sets, new touches and keys are fed in, and emulatePointer then derives the pointer
 * from those touches.
 */
#include "platform/Input.h"

#include <cmath>

namespace platform {

// At 2 pixels per point the least side is 88, so a control at x 100 and 60 wide becomes x 86 and
// 88 wide. An unusable ratio counts as 1.
Rect Input::touchTarget(Rect drawn) const {
    const float ratio = std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
    const float least = kTouchTargetPoints * ratio;
    if (drawn.width < least) {
        drawn.x -= (least - drawn.width) * 0.5f;
        drawn.width = least;
    }
    if (drawn.height < least) {
        drawn.y -= (least - drawn.height) * 0.5f;
        drawn.height = least;
    }
    return drawn;
}

// Held buttons, held keys and the primary finger carry over to the next frame.
void Input::beginFrame() {
    keysDown.clear();
    for (int i = 0; i < 3; ++i)
        mouseDown[i] = mouseUp[i] = false;
    touches.clear();
}

void Input::emulatePointer() {
    if (!simulateMouseWithTouches) return;
    for (const Touch& t : touches) {
        // Only a touch that has just begun can take the pointer; a finger already resting does not
        // inherit it.
        if (primaryFinger < 0 && t.phase == TouchPhase::Began) {
            primaryFinger = t.fingerId;
            mouseDown[0] = mouseHeld[0] = true;
            mousePosition = t.position;
        } else if (t.fingerId == primaryFinger) {
            mousePosition = t.position;
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
                // A cancelled touch lets go of the button without counting as a release.
                mouseUp[0] = t.phase == TouchPhase::Ended;
                mouseHeld[0] = false;
                primaryFinger = -1;
            }
        }
    }
}

void KeyEvents::key(const std::string& name, bool down, Input& input) {
    if (down) {
        input.keysDown.insert(name);
        input.keysHeld.insert(name);
        // Pressed again before the late release: drop that release, or the key would be let go
        // while down.
        std::erase(upsLater_, name);
    } else if (input.keysDown.count(name)) {
        upsLater_.push_back(name);
    } else {
        input.keysHeld.erase(name);
    }
}

void KeyEvents::releaseLate(Input& input) {
    for (const std::string& name : upsLater_)
        input.keysHeld.erase(name);
    upsLater_.clear();
}

} // namespace platform
