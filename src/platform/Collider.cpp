/*
 * Puts the shape in the physics world while it is enabled and reports changed settings to it.
 * Setters store the value before calling settingsChanged, so the world never gets word of a change
 * that is not yet readable.
 */
#include "platform/Collider.h"

#include "platform/Engine.h"

namespace platform {

void Collider::onEnable() {
    engine().physics().add(*this);
}

void Collider::onDisable() {
    engine().physics().remove(*this);
}

void Collider::settingsChanged() {
    // A null handle means no world holds this collider, so the setter just stores its value.
    if (handle) engine().physics().changed(*this);
}

void Collider::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    settingsChanged();
}

void Collider::setCenter(Vec3 center) {
    center_ = center;
    settingsChanged();
}

void Collider::setFriction(float friction) {
    friction_ = friction;
    settingsChanged();
}

void Collider::setRestitution(float restitution) {
    restitution_ = restitution;
    settingsChanged();
}

void BoxCollider::setSize(Vec3 size) {
    size_ = size;
    settingsChanged();
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    settingsChanged();
}

void MeshCollider::setMesh(MeshRef mesh) {
    mesh_ = std::move(mesh);
    settingsChanged();
}

// As in the other setters, the old value is not compared, so setting an equal one also counts as a
// change.
void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    settingsChanged();
}

} // namespace platform
