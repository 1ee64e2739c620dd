#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

// A camera looking along its object's forward axis (+z), its up axis (+y) up and its +x to the right of the
// picture. The view matrix is the inverse of the object's world position and rotation (scale ignored) with
// z negated, so that the view looks down -z as OpenGL expects; projections map depth to -1..1.
class Camera : public Component {
public:
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view's height in world units
    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float depth = 0.0f; // greater draws later

    // World space to view space, as described above.
    Mat4 viewMatrix() const;
    // View space to clip space for a picture that is `aspect` times as wide as it is high.
    Mat4 projectionMatrix(float aspect) const;
};

} // namespace platform
