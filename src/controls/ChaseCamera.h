#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

#include <vector>

class TreeCrowns;

namespace platform {
class Camera;
}

// The driving camera: trails the player's car from behind and above and looks at it. The place behind the
// car follows the car's heading smoothly, and the camera glides after that place, so turns and bumps are
// eased rather than copied. It never passes through solid scenery or tree crowns: a sphere cast from the
// car towards its place pulls it in at once, and it eases back out. Its view widens a little with speed.
class ChaseCamera : public platform::Component {
public:
    platform::Transform* target = nullptr; // the car; the object tagged "Player" when this starts, if unset
    float distance = 6.2f;                 // metres behind the car
    float height = 2.0f;                   // metres above the car's origin
    float lookHeight = 0.9f;               // the point above the car's origin that stays in the middle
    float followRate = 8.0f;               // position catch-up: the fraction rate × frame time per frame
    float turnRate = 4.0f;                 // heading catch-up, likewise
    float radius = 0.6f;           // how close the camera may come to a wall (beyond the near clip), metres
    float easeOutSpeed = 3.0f;     // metres a second it moves back out after a pull-in
    float riseWhenBlocked = 3.5f;  // metres it rises by when its place is quite shut in
    float speedFieldOfView = 8.0f; // degrees the view widens by at 40 m/s

    void onStart() override;
    void lateUpdate() override;

    // Puts the camera at its place behind the car at once.
    void SnapToTarget();

private:
    // Where the camera wants to be for a heading, with the car at `car`.
    platform::Vec3 goalFor(platform::Vec3 car, platform::Vec3 heading) const;
    // The car's forward along the ground, or the last one when it points straight up or down.
    platform::Vec3 flatForward() const;

    // How far from the car the camera may stand now, along the line from the car to its place.
    float allowedReach(platform::Vec3 pivot, platform::Vec3 direction, float length) const;

    platform::Vec3 heading_{0, 0, 1};
    platform::Vec3 free_{0, 0, 0};     // where the camera would be with nothing in the way
    float reach_ = -1.0f;              // metres from the car's pivot it stands at (negative: not yet)
    float baseFieldOfView_ = -1.0f;    // the camera's own field of view, read at the start
    platform::Camera* view_ = nullptr; // the camera on this object, found at the start
    platform::Vec3 lastTarget_{0, 0, 0};
    std::vector<platform::Ref<TreeCrowns>> crowns_; // the scene's trees, found at the start
    float speed_ = 0.0f;                            // the car's speed, smoothed
};
