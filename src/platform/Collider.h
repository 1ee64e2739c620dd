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
// also by a handler of the same step) sends no further events, not even an exit. Only objects with a
// component that has one of those hooks of its own are followed (see hearsContacts): such a component added
// to an object that already touches something hears of that touch as it begins. The settings are read through
// setters, so the physics world looks again only at colliders that changed.
class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);
    // Friction and bounce; a moving body uses those of its first collider.
    float friction() const { return friction_; }
    void setFriction(float friction);
    float restitution() const { return restitution_; }
    void setRestitution(float restitution);

    void onEnable() override;
    void onDisable() override;

    // The physics world's handle for this collider (null while it is not in a world).
    void* handle = nullptr;

protected:
    // Tells the physics world that a setting changed (it reads them all again at the next step).
    void settingsChanged();

private:
    bool isTrigger_ = false;
    Vec3 center_{0, 0, 0};
    float friction_ = 0.8f;
    float restitution_ = 0.0f;
};

// A box of `size` (full extents) about `center`.
class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

private:
    Vec3 size_{1, 1, 1};
};

// A sphere of `radius` about `center`.
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

private:
    float radius_ = 0.5f;
};

// A shape taken from a mesh: its convex hull when `convex`, else its triangles; on a moving body a mesh
// always counts as its convex hull.
class MeshCollider : public Collider {
public:
    const MeshRef& mesh() const { return mesh_; }
    void setMesh(MeshRef mesh);
    bool convex() const { return convex_; }
    void setConvex(bool convex);

private:
    MeshRef mesh_;
    bool convex_ = false;
};

} // namespace platform
