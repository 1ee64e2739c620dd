#pragma once

#include "platform/Component.h"

#include <cstdint>
#include <string>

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

private:
    // The wheel's steering log line, kept for the value it was written for: a wheel held still logs the
    // same line every step.
    const std::string& steeringLine(float steering);
    std::uint32_t wordsFor_ = 0;
    bool wordsKnown_ = false;
    std::string words_;
};
