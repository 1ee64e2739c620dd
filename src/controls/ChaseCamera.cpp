#include "controls/ChaseCamera.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "state/ObjectNames.h"
#include "world/TreeCrowns.h"

#include <algorithm>
#include <cmath>

namespace {

bool finite(platform::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

void ChaseCamera::onStart() {
    if (!target)
        if (platform::Object* car = scene().findWithTag(Tags::Player)) target = &car->transform();
    // Components stay on their object for its life: the first camera now is the first one for good.
    view_ = object().getComponent<platform::Camera>();
    if (view_) baseFieldOfView_ = view_->fieldOfView;
    crowns_.clear();
    for (TreeCrowns* trees : scene().componentsOfType<TreeCrowns>())
        crowns_.emplace_back(trees);
    SnapToTarget();
}

void ChaseCamera::SnapToTarget() {
    if (!target || !finite(target->position())) return;
    heading_ = flatForward();
    free_ = goalFor(target->position(), heading_);
    const platform::Vec3 pivot = target->position() + platform::Vec3(0, lookHeight, 0);
    const platform::Vec3 offset = free_ - pivot;
    const float length = glm::length(offset);
    reach_ = length > 0.01f ? allowedReach(pivot, offset / length, length) : length;
    transform().setPosition(length > 0.01f ? pivot + offset / length * reach_ : free_);
    transform().lookAt(pivot);
    lastTarget_ = target->position();
    speed_ = 0.0f;
}

float ChaseCamera::allowedReach(platform::Vec3 pivot, platform::Vec3 direction, float length) const {
    float reach = length;
    platform::RaycastHit hit;
    // Mostly nothing is near the way: the cheap test spares the cast.
    const platform::Physics& physics = engine().physics();
    if (physics.sphereCastMayHit(pivot, radius, direction, length) &&
        physics.sphereCast(pivot, radius, direction, length, hit))
        reach = hit.distance;
    if (!crowns_.empty()) {
        const TreeCrowns::Ray ray(pivot, direction, length, radius);
        for (const platform::Ref<TreeCrowns>& trees : crowns_)
            if (const TreeCrowns* t = trees.get()) reach = std::min(reach, t->clearance(ray));
    }
    // Never into the car itself.
    return std::max(reach, 1.5f);
}

platform::Vec3 ChaseCamera::flatForward() const {
    platform::Vec3 forward = target->forward();
    forward.y = 0.0f;
    const float length = glm::length(forward);
    // A car on its nose or tail has no heading along the ground: keep the last one.
    if (!std::isfinite(length) || length < 0.05f) return heading_;
    return forward / length;
}

platform::Vec3 ChaseCamera::goalFor(platform::Vec3 car, platform::Vec3 heading) const {
    return car - heading * distance + platform::Vec3(0, height, 0);
}

void ChaseCamera::lateUpdate() {
    if (!target) return;
    // Nothing moves the car while the camera works out its place: its position is read once.
    const platform::Vec3 car = target->position();
    if (!finite(car)) return;
    const float dt = engine().time().deltaTime;
    const platform::Vec3 wanted = flatForward();
    platform::Vec3 heading = platform::lerp(heading_, wanted, platform::followFraction(turnRate, dt));
    // Swinging half-way round passes through nothing; take the car's heading rather than stall.
    const float length = glm::length(heading);
    heading_ = length > 0.05f ? heading / length : wanted;

    if (reach_ < 0.0f) free_ = transform().position();
    const platform::Vec3 position =
        platform::lerp(free_, goalFor(car, heading_), platform::followFraction(followRate, dt));
    if (finite(position)) free_ = position;

    // Pulled in at once by whatever stands between the car and the camera's place, eased back out after.
    const platform::Vec3 pivot = car + platform::Vec3(0, lookHeight, 0);
    const platform::Vec3 offset = free_ - pivot;
    float away = glm::length(offset);
    if (away > 0.01f && std::isfinite(away)) {
        platform::Vec3 direction = offset / away;
        float allowed = allowedReach(pivot, direction, away);
        if (allowed < away - 0.05f) {
            // Shut in: look down over the car from higher up rather than press into its roof.
            const platform::Vec3 raised =
                free_ + platform::Vec3(0, riseWhenBlocked * (1.0f - allowed / away), 0) - pivot;
            const float raisedLength = glm::length(raised);
            const float raisedAllowed = allowedReach(pivot, raised / raisedLength, raisedLength);
            if (raisedAllowed > allowed) {
                direction = raised / raisedLength;
                away = raisedLength;
                allowed = raisedAllowed;
            }
        }
        reach_ = reach_ < 0.0f ? allowed : std::min(allowed, reach_ + easeOutSpeed * dt);
        transform().setPosition(pivot + direction * std::min(reach_, away));
    }
    const platform::Vec3 look = pivot - transform().position();
    if (glm::length(look) > 0.01f) transform().setRotation(platform::lookRotation(look));

    // A little wider with speed, so that speed reads on the screen.
    if (dt > 0.0f) {
        const float moved = glm::length(car - lastTarget_) / dt;
        if (std::isfinite(moved))
            speed_ += (std::min(moved, 80.0f) - speed_) * platform::followFraction(3.0f, dt);
    }
    lastTarget_ = car;
    if (baseFieldOfView_ > 0.0f && view_)
        view_->fieldOfView = baseFieldOfView_ + speedFieldOfView * std::clamp(speed_ / 40.0f, 0.0f, 1.0f);
}
