/*
 * Passes velocities and forces to the Bullet body once one is built, and until then keeps them in
 * the pending fields. Enabling the component adds it to the engine's physics and disabling removes
 * it, so the handle decides which path a call takes.
 */
#include "platform/RigidBody.h"

#include "platform/Engine.h"
#include "platform/PhysicsImpl.h"

#include <cmath>

namespace platform {

namespace {

btRigidBody* builtBody(const RigidBody& rb) {
    auto* rec = static_cast<physics::BodyRec*>(rb.handle);
    return rec ? rec->body.get() : nullptr;
}

// A velocity or force fit for the solver: finite, and capped so that one bad value cannot blow it up.
bool usable(Vec3& v, float cap) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    float len = glm::length(v);
    if (len > cap) v *= cap / len;
    return true;
}

} // namespace

Vec3 RigidBody::velocity() const {
    if (btRigidBody* b = builtBody(*this)) return physics::toGl(b->getLinearVelocity());
    return pendingVelocity_;
}

void RigidBody::setVelocity(Vec3 v) {
    if (!usable(v, 1e4f)) return;
    btRigidBody* b = builtBody(*this);
    if (!b) {
        pendingVelocity_ = v;
    } else if (!b->isStaticOrKinematicObject()) {
        b->setLinearVelocity(physics::toBt(v));
        // Bullet lets resting bodies sleep and skips them in the step, so the body is woken for
        // the change to show.
        b->activate(true);
    }
}

Vec3 RigidBody::angularVelocity() const {
    if (btRigidBody* b = builtBody(*this)) return physics::toGl(b->getAngularVelocity());
    return pendingAngularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 v) {
    if (!usable(v, 1e4f)) return;
    btRigidBody* b = builtBody(*this);
    if (!b) {
        pendingAngularVelocity_ = v;
    } else if (!b->isStaticOrKinematicObject()) {
        b->setAngularVelocity(physics::toBt(v));
        b->activate(true);
    }
}

void RigidBody::addForce(Vec3 f) {
    if (!usable(f, 1e9f)) return;
    btRigidBody* b = builtBody(*this);
    if (!b) {
        // Forces add up while waiting, whereas a pending velocity is replaced.
        pendingForce_ += f;
    } else if (!b->isStaticOrKinematicObject()) {
        b->applyCentralForce(physics::toBt(f));
        b->activate(true);
    }
}

void RigidBody::setKinematic(bool k) {
    isKinematic = k;
    // At once, so that a body frozen by a handler no longer reports its speed.
    if (auto* rec = static_cast<physics::BodyRec*>(handle); rec && rec->body) rec->world->refreshBody(*rec);
}

void RigidBody::onEnable() {
    engine().physics().add(*this);
}

void RigidBody::onDisable() {
    engine().physics().remove(*this);
}

} // namespace platform
