#pragma once

#include "platform/Math.h"

#include <cstdint>

namespace platform {

class Object;

enum class Space { Self, World };

// Hears of changes to the objects it watches. A watched object's parents are watched by the same watcher,
// so a move anywhere up a chain reaches it (see Object::setWatcher).
class TransformWatcher {
public:
    // A watched object's transform changed; told once until the object's note is taken
    // (Object::takeMoveNote).
    virtual void objectMoved(Object& object) = 0;
    // A watched object changed parent; the watcher watches the new parents too.
    virtual void objectReparented(Object& object) = 0;
    // A watched object is being freed.
    virtual void objectGone(Object& object) = 0;

protected:
    ~TransformWatcher() = default;
};

// Position, rotation and scale of an object, local to its parent; world values follow the parent chain.
class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) { moved(); }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // The object this transform belongs to.
    Object& object() const { return *owner_; }
    // The parent's transform, or null at the root.
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        moved();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) {
        localRotation_ = glm::normalize(q);
        moved(true);
    }
    // Sets a local rotation that setLocalRotation normalised before, as it is (the same result, without
    // normalising it again).
    void setNormalizedLocalRotation(Quat unit) {
        localRotation_ = unit;
        moved(true);
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        moved();
    }
    // Local Euler angles in degrees.
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) {
        localRotation_ = fromEuler(degrees);
        moved(true);
    }

    // World position.
    Vec3 position() const;
    void setPosition(Vec3 world);
    // World rotation.
    Quat rotation() const;
    void setRotation(Quat world);
    // World Euler angles in degrees.
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(fromEuler(degrees)); }
    // The product of the scales up the parent chain (ignores skew).
    Vec3 lossyScale() const;
    // Local-to-world matrix.
    Mat4 localToWorld() const;

    // World directions of the local axes.
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    // Moves by `delta`, in local axes (Self) or world axes (World).
    void translate(Vec3 delta, Space space = Space::Self);
    // Turns by Euler angles in degrees about local (Self) or world (World) axes.
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    // Turns by `degrees` about `axis`, in local or world axes.
    void rotate(Vec3 axis, float degrees, Space space);
    // Turns about a world axis through a world point, moving the position with it.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    // Turns so that forward points at `target` (world), keeping `up` as close as possible.
    void lookAt(Vec3 target, Vec3 up = Vec3(0, 1, 0));
    // Maps a local point to world space, and back.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    // Copies position, rotation and scale (the hierarchy is not copied).
    void copyFrom(const Transform& other);

    // A stamp that grows whenever this transform changes (or its object changes parent), larger than any
    // stamp given before: the largest stamp up a parent chain tells whether anything in it moved.
    std::uint64_t version() const { return version_; }
    // The largest stamp up the parent chain, this transform's own included.
    std::uint64_t chainVersion() const;

private:
    friend class Object;
    // A change; `turnOnly` when only the local rotation changed (the object turned about its own position).
    void moved(bool turnOnly = false);

    Object* owner_;
    std::uint64_t version_ = 0;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_ = identityRotation();
    Vec3 localScale_{1, 1, 1};
    // The local matrix as last worked out, for the stamp it was worked out at (0: never).
    mutable std::uint64_t localMatrixVersion_ = 0;
    mutable Mat4 localMatrix_{1.0f};
};

} // namespace platform
