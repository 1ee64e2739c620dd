#include "platform/TiltInput.h"

#include "platform/Engine.h"
#include "platform/VirtualInput.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
constexpr float kDegreesPerRadian = 57.29578f;

// The sideways tilt of a phone held in landscape as an axis value: asin of the sensor's x in degrees, less
// the offset, over the full-tilt angle.
float tiltValue(float sensorX, float centreOffset, float fullTiltAngle) {
    if (!std::isfinite(sensorX)) return 0.0f;
    const float angle = std::asin(std::clamp(sensorX, -1.0f, 1.0f)) * kDegreesPerRadian - centreOffset;
    if (!std::isfinite(angle)) return 0.0f;
    // No full-tilt angle: any tilt counts as full.
    if (!(fullTiltAngle > 0.0f)) return angle > 0.0f ? 1.0f : angle < 0.0f ? -1.0f : 0.0f;
    return std::clamp(angle / fullTiltAngle, -1.0f, 1.0f);
}
} // namespace

void TiltInput::onEnable() {
    axis_ = engine().virtualInput().axis(axisName);
}

void TiltInput::onDisable() {
    engine().virtualInput().remove(axis_);
    axis_.reset();
}

void TiltInput::update() {
    VirtualInput& layer = engine().virtualInput();
    // Someone else may have taken the axis out of the layer; write into the one the car reads.
    if (!axis_ || layer.find(axisName) != axis_) axis_ = layer.axis(axisName);
    float value = tiltValue(engine().input().acceleration.x, centreAngleOffset, fullTiltAngle);
    // The dead zone is cut out and the rest stretched back to the full range, so a full tilt stays full.
    const float zone = std::isfinite(deadZone) ? std::clamp(deadZone, 0.0f, 0.99f) : 0.0f;
    const float beyond = std::max(std::abs(value) - zone, 0.0f) / (1.0f - zone);
    value = std::copysign(beyond, value);
    axis_->update(inverted ? -value : value);
}
} // namespace platform
