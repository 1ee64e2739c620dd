#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Physics.h"

namespace platform {

// Makes its object a moving body. The colliders on the object and on children without a body of their own
// make its shape. Dynamic bodies are moved by physics and write their pose to the transform; kinematic ones
// follow their transform (moved by hand, a tween or a path follower) and push dynamic bodies aside.
// Moving the transform of any body by hand moves the body (a dynamic one keeps its velocity).
class RigidBody : public Component {
public:
    // Mass in kg; a mass of 0 or less (or not a number) counts as 1 kg so the body stays free to move.
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    // Linear drag in the usual sense: each step the velocity is multiplied by 1 / (1 + drag × step time).
    float drag = 0.0f;
    // The same for the spin.
    float angularDrag = 0.05f;
    // Centre of mass in the object's local space.
    Vec3 centerOfMass{0, 0, 0};

    // Velocity in m/s, world space (a kinematic body's follows from how its transform moves).
    Vec3 velocity() const;
    // Sets the velocity; values that are not finite are ignored, huge ones capped.
    void setVelocity(Vec3 velocity);
    // Angular velocity in radians per second, world space.
    Vec3 angularVelocity() const;
    // Sets the angular velocity, with the same care.
    void setAngularVelocity(Vec3 velocity);
    // Pushes with a force in newtons through the centre of mass until the next step.
    void addForce(Vec3 force);
    // Sets the kinematic flag at run time (kinematic: the body stops and follows its transform).
    void setKinematic(bool kinematic);

    void onEnable() override;
    void onDisable() override;

    // The physics world's handle for this body (null while it is not in a world).
    void* handle = nullptr;

private:
    friend class Physics;
    friend struct Physics::Impl;
    // Given before the body is built, taken up when it is.
    Vec3 pendingVelocity_{0, 0, 0};
    Vec3 pendingAngularVelocity_{0, 0, 0};
    Vec3 pendingForce_{0, 0, 0};
};

} // namespace platform
