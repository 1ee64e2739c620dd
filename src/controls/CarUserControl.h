#pragma once

#include "platform/Component.h"

namespace platform {
class VehicleController;
}

// The input bridge on the player's car: each physics step turns the chosen control scheme into one
// steering and one throttle-or-brake value for the vehicle controller.
class CarUserControl : public platform::Component {
public:
    platform::VehicleController* car = nullptr; // on the same object
    float h = 0.0f;                             // steering last sent, −1 (left) to 1 (right)
    float v = 0.0f;                             // throttle last sent, −1 (brake, reverse) to 1

    void onCreate() override;
    void fixedUpdate() override;
};
