/*
 * Stores each transform relative to its parent and works out world values by recursing up the
 * parent chain. World setters convert back to local values before storing them. Each change goes
 * through moved, which stamps the transform from a shared clock and notifies its object; the
 * stamps decide when the cached local matrix is stale and let chainVersion detect a move anywhere
 * above.
 */
#include "platform/Transform.h"

#include "platform/Object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

Transform* Transform::parent() const {
    Object* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorld() const {
    // Parents that stand still under a moving root (a camera's dial) keep their local matrix.
    if (localMatrixVersion_ != version_) {
        // Applied right to left: scale, then rotation, then translation. inverseTransformPoint
        // undoes these in reverse, so the two must change together.
        localMatrix_ = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
        localMatrixVersion_ = version_;
    }
    // Only the local matrix is cached; the product with the parents is formed on each call, so a
    // parent's move needs no invalidation here.
    if (Transform* p = parent()) return p->localToWorld() * localMatrix_;
    return localMatrix_;
}

namespace {
// Stamps for transform changes; the game runs on one thread.
std::uint64_t g_transformClock = 0;
} // namespace

void Transform::moved(bool turnOnly) {
    // Incrementing first makes stamps start at 1, leaving 0 to mean that no matrix was worked out
    // yet.
    version_ = ++g_transformClock;
    owner_->noteMoved(turnOnly);
}

// One clock serves all transforms, so a change to any link gives it the largest stamp and raises
// this maximum.
std::uint64_t Transform::chainVersion() const {
    std::uint64_t v = version_;
    for (const Transform* t = parent(); t; t = t->parent())
        v = std::max(v, t->version_);
    return v;
}

Vec3 Transform::position() const {
    if (Transform* p = parent()) return p->transformPoint(localPosition_);
    return localPosition_;
}

void Transform::setPosition(Vec3 world) {
    if (Transform* p = parent()) {
        localPosition_ = p->inverseTransformPoint(world);
    } else {
        localPosition_ = world;
    }
    moved();
}

Quat Transform::rotation() const {
    if (Transform* p = parent()) return glm::normalize(p->rotation() * localRotation_);
    return localRotation_;
}

void Transform::setRotation(Quat world) {
    if (Transform* p = parent()) {
        // World rotation is parent times local, so the parent's inverse goes on the left.
        // Normalising stops rounding errors from building up.
        localRotation_ = glm::normalize(glm::inverse(p->rotation()) * world);
    } else {
        localRotation_ = glm::normalize(world);
    }
    moved();
}

Vec3 Transform::lossyScale() const {
    if (Transform* p = parent()) return p->lossyScale() * localScale_;
    return localScale_;
}

void Transform::translate(Vec3 delta, Space space) {
    // Only rotation is applied to the delta, so parent scales do not stretch the distance moved.
    if (space == Space::Self) delta = rotation() * delta;
    setPosition(position() + delta);
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    Quat q = fromEuler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left. The position is untouched, hence the turn-only notice.
        localRotation_ = glm::normalize(localRotation_ * q);
        moved(true);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    Quat q = angleAxis(degrees, axis);
    if (space == Space::Self) {
        localRotation_ = glm::normalize(localRotation_ * q);
        moved(true);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = angleAxis(degrees, axis);
    // Half a turn about the y axis through the origin takes (1, 0, 0) to (-1, 0, 0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, up));
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    // Undo each level by hand so that a zero scale leaves the point finite.
    Vec3 p = world;
    // The outermost parent is undone first, leaving the point in the direct parent's space for the
    // steps below.
    if (Transform* par = parent()) p = par->inverseTransformPoint(world);
    p -= localPosition_;
    p = glm::inverse(localRotation_) * p;
    for (int i = 0; i < 3; ++i)
        p[i] = localScale_[i] != 0.0f ? p[i] / localScale_[i] : 0.0f;
    return p;
}

// Local values are copied, so under a different parent the world placement can differ.
void Transform::copyFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    moved();
}

} // namespace platform
