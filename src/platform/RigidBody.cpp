#include "platform/RigidBody.h"

namespace platform {
Vec3 RigidBody::velocity() const {
    return Vec3(0);
}
void RigidBody::setVelocity(Vec3) {}
Vec3 RigidBody::angularVelocity() const {
    return Vec3(0);
}
void RigidBody::setAngularVelocity(Vec3) {}
void RigidBody::addForce(Vec3) {}
void RigidBody::setKinematic(bool k) {
    isKinematic = k;
}
void RigidBody::onEnable() {}
void RigidBody::onDisable() {}
} // namespace platform
