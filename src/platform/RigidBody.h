#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

// Makes its object a moving body. The colliders on the object and on children without a body of their own
// make its shape. Dynamic bodies are moved by physics and write their pose to the transform; kinematic ones
// follow their transform (moved by hand, a tween or a path follower) and push dynamic bodies aside.
// Moving the transform of any body by hand moves the body.
class RigidBody : public Component {
public:
    // Mass in kg; a mass of 0 or less counts as 1 kg so the body stays free to move.
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    // Linear drag: each second the velocity loses the fraction drag / (1 + drag) (0 = none).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    // Centre of mass in the object's local space.
    Vec3 centerOfMass{0, 0, 0};

    // Velocity in m/s, world space.
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    // Angular velocity in radians per second, world space.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 velocity);
    // Pushes with a force in newtons through the centre of mass until the next step.
    void addForce(Vec3 force);
    // Sets the kinematic flag at run time.
    void setKinematic(bool kinematic);

    void onEnable() override;
    void onDisable() override;

    // The physics world's handle for this body (null while it is not in a world).
    void* handle = nullptr;
};

} // namespace platform
