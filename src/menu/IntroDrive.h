#pragma once

#include "platform/Component.h"

namespace platform {
class Transform;
class VehicleController;
class RigidBody;
} // namespace platform

// Drives the menu's intro car up the road to its stop: throttle while far, easing to a crawl near the
// stop, until the stop freezes the car (its body turns kinematic).
class IntroDrive : public platform::Component {
public:
    platform::Transform* mt_stop = nullptr; // the stop the car drives to (scene-set)
    float mf_cruiseSpeed = 10.0f;           // m/s on the way in
    float mf_arrivalSpeed = 2.5f;           // m/s as it reaches the stop
    float mf_startDelay = 0.4f;             // s before it sets off

    void onStart() override;
    void fixedUpdate() override;

private:
    platform::VehicleController* car_ = nullptr;
    platform::RigidBody* body_ = nullptr;
    float waited_ = 0.0f;
};
