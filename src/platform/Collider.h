#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Mesh.h"

namespace platform {

// A collision shape on an object, in the object's local space (scaled by its world scale). Without a
// rigid body on the object or a parent it is static scenery. A trigger collider does not push anything and
// rays and wheels pass through it; it reports colliders of bodies entering and leaving it (onTriggerEnter /
// onTriggerExit on the components of both collider objects, each told the other collider's object).
// Triggers do not notice each other, nor static scenery unless the trigger itself rides on a body.
// Solid colliders that start touching, one of them on a body, send onCollision to the components of both
// objects. Events go out after the physics step; a collider that leaves the world (disabled or destroyed,
// also by a handler of the same step) sends no further events, not even an exit.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0, 0, 0};
    // Friction and bounce; a moving body uses those of its first collider.
    float friction = 0.8f;
    float restitution = 0.0f;

    void onEnable() override;
    void onDisable() override;

    // The physics world's handle for this collider (null while it is not in a world).
    void* handle = nullptr;
};

// A box of `size` (full extents) about `center`.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
};

// A sphere of `radius` about `center`.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;
};

// A shape taken from a mesh: its convex hull when `convex`, else its triangles; on a moving body a mesh
// always counts as its convex hull.
class MeshCollider : public Collider {
public:
    MeshRef mesh;
    bool convex = false;
};

} // namespace platform
