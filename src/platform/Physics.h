#pragma once

#include "platform/Math.h"

#include <memory>

namespace platform {

class Collider;
class Object;
class RigidBody;
class Scene;
class VehicleController;

// What a ray met.
struct RaycastHit {
    Object* object = nullptr; // the collider's object
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0.0f;
};

// The physics world of the running game: static colliders, rigid bodies, trigger volumes and vehicles.
// Colliders and bodies join when their components are enabled and leave when disabled or destroyed (their
// Bullet objects are built at the next step); the engine steps the world once per fixed step, after the
// components' fixed updates. Kinematic bodies collide with dynamic ones only.
class Physics {
public:
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Advances the world by `dt` seconds: picks up hand-moved transforms, steps, writes the moving bodies'
    // poses back to their transforms, then sends trigger enter / exit and collision events.
    void step(float dt);
    // Gravity in m/s² (default 0, -9.81, 0).
    Vec3 gravity() const;
    void setGravity(Vec3 gravity);
    // The closest solid collider along a ray (triggers are ignored); false when nothing is hit or the ray
    // makes no sense (not finite, no direction, no length).
    bool raycast(Vec3 from, Vec3 direction, float maxDistance, RaycastHit& hit) const;
    // The first static solid collider a sphere of `radius` meets as it moves along a ray (moving bodies and
    // triggers are ignored): what a camera looks out for. False when it meets none or the cast makes no
    // sense.
    bool sphereCast(Vec3 from, float radius, Vec3 direction, float maxDistance, RaycastHit& hit) const;
    // Collision objects in the world (static, moving and trigger).
    int objectCount() const;
    // False only when sphereCast with these arguments meets nothing (cheaply: no static solid's bounds near).
    bool sphereCastMayHit(Vec3 from, float radius, Vec3 direction, float maxDistance) const;

    // Called by the physics components as they come and go.
    void add(Collider& collider);
    void remove(Collider& collider);
    // A collider's settings changed.
    void changed(Collider& collider);
    void add(RigidBody& body);
    void remove(RigidBody& body);
    void add(VehicleController& vehicle);
    void remove(VehicleController& vehicle);

    // The world's inner workings, for the engine layer's physics components only.
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
