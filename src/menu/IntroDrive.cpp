#include "menu/IntroDrive.h"

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/RigidBody.h"
#include "platform/Transform.h"
#include "platform/Vehicle.h"

#include <algorithm>

void IntroDrive::onStart() {
    car_ = object().getComponent<platform::VehicleController>();
    body_ = object().getComponent<platform::RigidBody>();
}

void IntroDrive::fixedUpdate() {
    if (!car_ || !body_ || body_->isKinematic || !mt_stop) return;
    if (waited_ < mf_startDelay) {
        waited_ += engine().time().deltaTime;
        return;
    }
    const platform::Vec3 toStop = mt_stop->position() - transform().position();
    const float ahead = glm::dot(toStop, transform().forward());
    // Slow down over the last few metres so the stop does not freeze a car at full speed.
    const float wanted = std::clamp(ahead * 1.3f, mf_arrivalSpeed, mf_cruiseSpeed);
    const float speed = car_->forwardSpeed();
    car_->Move(0.0f, speed < wanted ? 0.6f : (speed > wanted + 1.0f ? -0.5f : 0.0f));
}
