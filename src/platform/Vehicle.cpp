/*
 * Links a car and its wheels to the physics world. Enabling the controller registers it there and
 * disabling removes it. Move only stores the inputs, while speed and ground contact are read
 * through `handle`, which may be null.
 */
#include "platform/Vehicle.h"

#include "platform/Engine.h"
#include "platform/PhysicsImpl.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Clamping alone would let NaN through; infinity also becomes 0, not full lock, while 3 becomes 1.
float input(float v) {
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

} // namespace

void VehicleWheel::onEnable() {}

void VehicleWheel::onDisable() {
    setContact(false, 0.0f);
}

void VehicleWheel::onDestroy() {
    // Leave the car's wheel list, which others read, before this wheel goes.
    for (Object* o = object().parent(); o; o = o->parent()) {
        auto* car = o->getComponent<VehicleController>();
        // Only the nearest ancestor with a controller is searched; its list holds raw pointers,
        // which would dangle.
        if (!car) continue;
        auto& list = car->wheelList();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        return;
    }
}

void VehicleController::Move(float steer, float accelBrake) {
    steer_ = input(steer);
    accel_ = input(accelBrake);
}

float VehicleController::forwardSpeed() const {
    auto* rec = static_cast<const physics::VehicleRec*>(handle);
    if (rec && rec->body && rec->body->body) {
        const btRigidBody& b = *rec->body->body;
        // Column 2 is the car's +z axis in world space, so rolling backwards at 5 m/s gives −5.
        return b.getLinearVelocity().dot(b.getWorldTransform().getBasis().getColumn(2));
    }
    // Without a physics vehicle, the speed comes from the object's own rigid body, or is 0.
    const auto* body = object().getComponent<RigidBody>();
    return body ? glm::dot(body->velocity(), transform().forward()) : 0.0f;
}

bool VehicleController::anyWheelGrounded() const {
    auto* rec = static_cast<const physics::VehicleRec*>(handle);
    return rec && rec->grounded;
}

void VehicleController::onEnable() {
    engine().physics().add(*this);
}

void VehicleController::onDisable() {
    engine().physics().remove(*this);
}

} // namespace platform
