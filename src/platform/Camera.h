#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

// A camera looking along its object's forward axis.
class Camera : public Component {
public:
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view's height in world units
    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float depth = 0.0f; // greater draws later
};

} // namespace platform
