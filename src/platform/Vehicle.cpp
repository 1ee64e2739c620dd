#include "platform/Vehicle.h"

namespace platform {
void VehicleWheel::onEnable() {}
void VehicleWheel::onDisable() {}
void VehicleController::Move(float steer, float accelBrake) {
    steer_ = steer;
    accel_ = accelBrake;
}
float VehicleController::forwardSpeed() const {
    return 0.0f;
}
bool VehicleController::anyWheelGrounded() const {
    return false;
}
void VehicleController::onEnable() {}
void VehicleController::onDisable() {}
} // namespace platform
