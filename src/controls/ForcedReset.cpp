#include "controls/ForcedReset.h"

#include "platform/Object.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "state/ObjectNames.h"

namespace {
// cos 60°: a car tipped further than this from upright cannot drive off after the lift.
constexpr float kUprightCosine = 0.5f;
} // namespace

void ForcedReset::onEnable() {
    if (!mscript_reset) mscript_reset = this;
}

void ForcedReset::onDisable() {
    if (mscript_reset == this) mscript_reset = nullptr;
}

void ForcedReset::onStart() {
    platform::Object* player = scene().findWithTag(Tags::Player);
    mt_playerCar = player ? &player->transform() : nullptr;
}

void ForcedReset::ResetVehicle() {
    if (!mt_playerCar) return;
    const platform::Vec3 p = mt_playerCar->position();
    mt_playerCar->setPosition(platform::Vec3(p.x, p.y + 1.0f, p.z));
    // Lifting alone drops a car that lies on its side or roof straight back onto it: such a car is also
    // turned upright about its heading and stops spinning.
    if (glm::dot(mt_playerCar->up(), platform::Vec3(0, 1, 0)) >= kUprightCosine) return;
    platform::Vec3 heading = mt_playerCar->forward();
    heading.y = 0.0f;
    if (glm::length(heading) < 1e-4f) heading = mt_playerCar->up() * -1.0f; // nose straight up or down
    heading.y = 0.0f;
    if (glm::length(heading) < 1e-4f) heading = platform::Vec3(0, 0, 1);
    mt_playerCar->setRotation(platform::lookRotation(glm::normalize(heading)));
    if (auto* body = mt_playerCar->object().getComponent<platform::RigidBody>())
        body->setAngularVelocity(platform::Vec3(0));
}
