#include "controls/ChaseCamera.h"

#include "platform/Engine.h"

#include <cmath>

namespace {

bool finite(platform::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

void ChaseCamera::onStart() {
    if (!target)
        if (platform::Object* car = scene().findWithTag("Player")) target = &car->transform();
    SnapToTarget();
}

void ChaseCamera::SnapToTarget() {
    if (!target || !finite(target->position())) return;
    heading_ = flatForward();
    transform().setPosition(goalFor(heading_));
    transform().lookAt(target->position() + platform::Vec3(0, lookHeight, 0));
}

platform::Vec3 ChaseCamera::flatForward() const {
    platform::Vec3 forward = target->forward();
    forward.y = 0.0f;
    const float length = glm::length(forward);
    // A car on its nose or tail has no heading along the ground: keep the last one.
    if (!std::isfinite(length) || length < 0.05f) return heading_;
    return forward / length;
}

platform::Vec3 ChaseCamera::goalFor(platform::Vec3 heading) const {
    return target->position() - heading * distance + platform::Vec3(0, height, 0);
}

void ChaseCamera::lateUpdate() {
    if (!target || !finite(target->position())) return;
    const float dt = engine().time().deltaTime;
    const platform::Vec3 wanted = flatForward();
    platform::Vec3 heading = platform::lerp(heading_, wanted, platform::followFraction(turnRate, dt));
    // Swinging half-way round passes through nothing; take the car's heading rather than stall.
    const float length = glm::length(heading);
    heading_ = length > 0.05f ? heading / length : wanted;

    const platform::Vec3 position =
        platform::lerp(transform().position(), goalFor(heading_), platform::followFraction(followRate, dt));
    if (finite(position)) transform().setPosition(position);
    const platform::Vec3 look =
        target->position() + platform::Vec3(0, lookHeight, 0) - transform().position();
    if (glm::length(look) > 0.01f) transform().setRotation(platform::lookRotation(look));
}
