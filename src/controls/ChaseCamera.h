#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Transform.h"

// The driving camera: trails the player's car from behind and above and looks at it. The place behind the
// car follows the car's heading smoothly, and the camera glides after that place, so turns and bumps are
// eased rather than copied.
class ChaseCamera : public platform::Component {
public:
    platform::Transform* target = nullptr; // the car; the object tagged "Player" when this starts, if unset
    float distance = 6.2f;                 // metres behind the car
    float height = 2.0f;                   // metres above the car's origin
    float lookHeight = 0.9f;               // the point above the car's origin that stays in the middle
    float followRate = 8.0f;               // position catch-up: the fraction rate × frame time per frame
    float turnRate = 4.0f;                 // heading catch-up, likewise

    void onStart() override;
    void lateUpdate() override;

    // Puts the camera at its place behind the car at once.
    void SnapToTarget();

private:
    // Where the camera wants to be for a heading.
    platform::Vec3 goalFor(platform::Vec3 heading) const;
    // The car's forward along the ground, or the last one when it points straight up or down.
    platform::Vec3 flatForward() const;

    platform::Vec3 heading_{0, 0, 1};
};
