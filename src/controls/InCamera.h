#pragma once

#include "platform/Component.h"
#include "platform/Transform.h"

// The follow camera: keeps its object `distance` behind a target, swinging after the target's heading.
// It moves the camera only once the menu's camera tour has begun, and never turns it.
class InCamera : public platform::Component {
public:
    platform::Transform* target = nullptr;
    float smooth = 3.0f;    // seconds to catch up with the heading; also scales the position catch-up
    float distance = 5.0f;  // world units behind the target
    float yVelocity = 2.0f; // the heading smoothing's velocity, carried from frame to frame

    void lateUpdate() override;
};
