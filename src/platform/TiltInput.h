#pragma once

#include "platform/Component.h"

#include <memory>
#include <string>

namespace platform {

class VirtualAxis;

// Maps the acceleration sensor's sideways tilt to an axis while enabled: tilting the phone (held in
// landscape) by `fullTiltAngle` degrees or more gives ±1.
class TiltInput : public Component {
public:
    std::string axisName = "Horizontal";
    float fullTiltAngle = 25.0f;    // degrees
    float centreAngleOffset = 0.0f; // degrees of tilt that count as level
    float deadZone = 0.0f;          // this much of a full tilt either side of level steers nothing
    bool inverted = false;          // tilting right steers left

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    std::shared_ptr<VirtualAxis> axis_;
};

} // namespace platform
