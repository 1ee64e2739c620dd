#include "platform/Physics.h"

#include "platform/Object.h"
#include "platform/PhysicsImpl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

namespace platform {

using physics::BodyRec;
using physics::ColliderRec;
using physics::Contact;
using physics::Event;
using physics::EventKind;
using physics::Owner;
using physics::Pose;
using physics::RayResult;
using physics::ShapeKey;
using physics::ShapeKind;
using physics::VehicleRec;
using physics::WheelSlot;

namespace {

// A contact starts when the shapes overlap (or all but touch) and lasts while they stay within 2 cm:
// resting contacts hover around zero distance and must not flicker.
constexpr float kTouchDistance = 0.001f;
constexpr float kKeepDistance = 0.02f;
// A kinematic body that jumps further than this in one step was placed, not moved: it pushes nothing.
constexpr float kTeleportDistance = 10.0f;

btVector3 bt(Vec3 v) {
    return physics::toBt(v);
}
Vec3 gl(const btVector3& v) {
    return physics::toGl(v);
}
btQuaternion bt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Quat gl(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
bool finite(const Pose& p) {
    return finite(p.position) && finite(p.rotation) && finite(p.scale);
}
bool finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
Vec3 finiteOr(Vec3 v, Vec3 fallback) {
    return finite(v) ? v : fallback;
}
// A non-negative rate (drag and the like): bad values count as none.
float rate(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}
Vec3 clampLength(Vec3 v, float max) {
    float len = glm::length(v);
    return len > max ? v * (max / len) : v;
}

// World pose of an object from its local values up the parent chain. Physics reads poses only through
// this, so the same transform always reads back the same pose.
Pose worldPose(const Object& o) {
    const Transform& t = o.transform();
    Pose p{t.localPosition(), t.localRotation(), t.localScale()};
    for (const Object* a = o.parent(); a; a = a->parent()) {
        const Transform& u = a->transform();
        p.position = u.localPosition() + u.localRotation() * (u.localScale() * p.position);
        p.rotation = glm::normalize(u.localRotation() * p.rotation);
        p.scale = u.localScale() * p.scale;
    }
    return p;
}

// Puts colliders in the order of the world's list (they mostly come in that order already).
void sortBySlot(std::vector<ColliderRec*>& list) {
    auto bySlot = [](const ColliderRec* a, const ColliderRec* b) { return a->slot < b->slot; };
    if (!std::is_sorted(list.begin(), list.end(), bySlot)) std::sort(list.begin(), list.end(), bySlot);
}

// Pose of `o` relative to its ancestor `root`, in root's unscaled local space scaled by `rootScale`.
Pose relativePose(const Object& o, const Object& root, Vec3 rootScale) {
    Pose p;
    for (const Object* a = &o; a && a != &root; a = a->parent()) {
        const Transform& u = a->transform();
        p.position = u.localPosition() + u.localRotation() * (u.localScale() * p.position);
        p.rotation = glm::normalize(u.localRotation() * p.rotation);
        p.scale = u.localScale() * p.scale;
    }
    p.position *= rootScale;
    p.scale = glm::abs(p.scale * rootScale);
    return p;
}

// The largest transform stamp from `o` up to its ancestor `root`, root's own left out.
std::uint64_t versionBelow(const Object& o, const Object& root) {
    std::uint64_t v = 0;
    for (const Object* a = &o; a && a != &root; a = a->parent())
        v = std::max(v, a->transform().version());
    return v;
}

// The world scale of an object, worked out as `worldPose` does.
Vec3 worldScale(const Object& o) {
    Vec3 scale = o.transform().localScale();
    for (const Object* a = o.parent(); a; a = a->parent())
        scale = a->transform().localScale() * scale;
    return scale;
}

bool sameBits(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

// A part's pose in its owner's frame, worked out again only when something between the two moved or the
// owner's scale changed (a car's colliders, every step it drives, are where they were on the car).
void readRelative(ColliderRec& c) {
    const Object& root = *c.owner->object;
    const Vec3 scale = glm::abs(worldScale(root));
    const std::uint64_t below = versionBelow(*c.object, root);
    if (c.relativeRead && below == c.relativeVersion && sameBits(scale, c.ownerScale)) return;
    c.relative = relativePose(*c.object, root, scale);
    c.relativeRead = true;
    c.relativeVersion = below;
    c.ownerScale = scale;
}

btTransform toBt(Vec3 position, Quat rotation) {
    return btTransform(bt(rotation), bt(position));
}

float clampExtent(float v) {
    return std::clamp(std::isfinite(v) ? std::abs(v) : 0.5f, 0.005f, 1e5f);
}

// A shape for a collider at a scale; concave meshes only where allowed (static and trigger objects).
std::unique_ptr<btCollisionShape> makeShape(const ShapeKey& k, Vec3 scale, bool allowConcave,
                                            std::unique_ptr<btTriangleMesh>* triangles) {
    scale = glm::abs(finiteOr(scale, Vec3(1)));
    switch (k.kind) {
    case ShapeKind::Box: {
        Vec3 s = glm::abs(k.size) * scale * 0.5f;
        btVector3 half(clampExtent(s.x), clampExtent(s.y), clampExtent(s.z));
        auto box = std::make_unique<btBoxShape>(half);
        // Thin boxes get a thinner margin so that the margin never eats the box.
        float minHalf = std::min({half.x(), half.y(), half.z()});
        if (minHalf < 0.08f) box->setMargin(minHalf * 0.5f);
        return box;
    }
    case ShapeKind::Sphere: {
        float r = clampExtent(k.size.x * std::max({scale.x, scale.y, scale.z}));
        return std::make_unique<btSphereShape>(r);
    }
    case ShapeKind::Mesh: {
        const Mesh* mesh = k.mesh;
        if (!mesh || mesh->vertices.empty()) return nullptr;
        if (k.convex || !allowConcave) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vertex& v : mesh->vertices)
                if (finite(v.position)) hull->addPoint(bt(v.position * scale), false);
            if (hull->getNumPoints() == 0) return nullptr;
            hull->recalcLocalAabb();
            if (hull->getNumPoints() > 8) hull->optimizeConvexHull();
            return hull;
        }
        auto tris = std::make_unique<btTriangleMesh>(true, false);
        const auto& idx = mesh->indices;
        const std::size_t n = mesh->vertices.size();
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            if (idx[i] >= n || idx[i + 1] >= n || idx[i + 2] >= n) continue;
            Vec3 a = mesh->vertices[idx[i]].position * scale;
            Vec3 b = mesh->vertices[idx[i + 1]].position * scale;
            Vec3 c = mesh->vertices[idx[i + 2]].position * scale;
            if (!finite(a) || !finite(b) || !finite(c)) continue;
            tris->addTriangle(bt(a), bt(b), bt(c), false);
        }
        if (tris->getNumTriangles() == 0) return nullptr;
        auto shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
        *triangles = std::move(tris);
        return shape;
    }
    }
    return nullptr;
}

// The first enabled rigid body in the world on `o` itself.
BodyRec* bodyOn(const Object& o) {
    for (const auto& c : o.components())
        if (auto* rb = dynamic_cast<RigidBody*>(c.get()))
            if (rb->handle) return static_cast<BodyRec*>(rb->handle);
    return nullptr;
}

template <class T> void eraseSlot(std::vector<std::unique_ptr<T>>& list, T& rec) {
    std::size_t i = rec.slot;
    if (i >= list.size() || list[i].get() != &rec) return;
    std::swap(list[i], list.back());
    list[i]->slot = i;
    list.pop_back();
}

// A sane copy of a car's tuning: no NaN, nothing negative, nothing absurd.
VehicleTuning sane(const VehicleTuning& in) {
    VehicleTuning d;
    VehicleTuning t = in;
    // Not a number or below the range: the default; above it: the top of the range.
    auto fix = [](float& v, float fallback, float lo, float hi) {
        v = std::isfinite(v) && v >= lo ? std::min(v, hi) : fallback;
    };
    fix(t.mass, d.mass, 1.0f, 1e6f);
    fix(t.engineForce, d.engineForce, 0.0f, 1e7f);
    fix(t.brakeForce, d.brakeForce, 0.0f, 1e6f);
    fix(t.reverseForce, d.reverseForce, 0.0f, 1e7f);
    fix(t.topSpeed, d.topSpeed, 0.1f, 500.0f);
    fix(t.topReverseSpeed, d.topReverseSpeed, 0.0f, 500.0f);
    fix(t.maxSteerAngle, d.maxSteerAngle, 0.0f, 80.0f);
    fix(t.highSpeedSteerAngle, d.highSpeedSteerAngle, 0.0f, 80.0f);
    fix(t.steerSpeed, d.steerSpeed, 0.0f, 1000.0f);
    fix(t.tyreGrip, d.tyreGrip, 0.0f, 100.0f);
    fix(t.suspensionRest, d.suspensionRest, 0.01f, 5.0f);
    fix(t.suspensionStiffness, d.suspensionStiffness, 1.0f, 1000.0f);
    fix(t.suspensionDamping, d.suspensionDamping, 0.0f, 100.0f);
    fix(t.suspensionCompression, d.suspensionCompression, 0.0f, 100.0f);
    fix(t.rollInfluence, d.rollInfluence, 0.0f, 2.0f);
    fix(t.downforce, d.downforce, 0.0f, 1000.0f);
    fix(t.rollingResistance, d.rollingResistance, 0.0f, 100.0f);
    fix(t.engineBraking, d.engineBraking, 0.0f, 100.0f);
    fix(t.handBrakeGrip, d.handBrakeGrip, 0.0f, 1.0f);
    t.centerOfMass = clampLength(finiteOr(t.centerOfMass, d.centerOfMass), 100.0f);
    return t;
}

// Whether two tunings are the same to the bit (so that -0 and 0, or two NaNs, are told apart as `sane`
// would tell them apart).
bool sameBits(const VehicleTuning& a, const VehicleTuning& b) {
    constexpr std::size_t numbers = offsetof(VehicleTuning, frontWheelDrive);
    static_assert(offsetof(VehicleTuning, centerOfMass) + sizeof(Vec3) == numbers, "numbers without gaps");
    return std::memcmp(&a, &b, numbers) == 0 && a.frontWheelDrive == b.frontWheelDrive &&
           a.allWheelDrive == b.allWheelDrive;
}

// Unmoved, and given the same settings as at the last look, which found nothing to change: the values a look
// works out would come out the same again.
bool atRest(const BodyRec& b) {
    const RigidBody& rb = *b.rb;
    return b.unchanged && !b.poseDirty && !b.dirty && b.kinematic == rb.isKinematic &&
           b.gravity == rb.useGravity && b.givenMass == rb.mass && b.givenCom == rb.centerOfMass;
}

// A car's sane tuning, made again only when the controller's changed.
const VehicleTuning& saneTuning(VehicleRec& v) {
    const VehicleTuning& given = v.vc->tuning;
    if (!v.tuningRead || !sameBits(given, v.givenTuning)) {
        v.givenTuning = given;
        v.tuning = sane(given);
        v.tuningRead = true;
    }
    return v.tuning;
}

// The closest solid collider along a ray. Static boxes are met exactly (Bullet's convex ray test is off
// by centimetres on big boxes, which makes wheels flicker on box roads); the rest goes through Bullet.
struct FilteredRay : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* skip;
    int part = -1;
    mutable btScalar boxFraction = 2.0f;
    mutable btVector3 boxNormal{0, 1, 0};
    mutable const btCollisionObject* boxObject = nullptr;

    FilteredRay(const btVector3& from, const btVector3& to, const btCollisionObject* skipped)
        : ClosestRayResultCallback(from, to), skip(skipped) {
        m_collisionFilterGroup = physics::kQuery;
        m_collisionFilterMask = physics::kDynamic | physics::kStatic | physics::kKinematic;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == skip) return false;
        if (o->getUserIndex() == int(Owner::Collider)) {
            const auto* c = static_cast<const ColliderRec*>(o->getUserPointer());
            if (c->shape && c->shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                exactBox(*o, static_cast<const btBoxShape&>(*c->shape));
                return false;
            }
        }
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    // Slab test in the box's own frame; a ray that starts inside meets nothing, as in Bullet.
    void exactBox(const btCollisionObject& o, const btBoxShape& box) const {
        const btTransform& t = o.getWorldTransform();
        const btVector3 h = box.getHalfExtentsWithMargin();
        const btTransform inv = t.inverse();
        const btVector3 a = inv * m_rayFromWorld;
        const btVector3 d = inv * m_rayToWorld - a;
        btScalar t0 = 0, t1 = 1;
        int axis = -1;
        btScalar sign = 0;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < btScalar(1e-12)) {
                if (a[i] < -h[i] || a[i] > h[i]) return;
                continue;
            }
            btScalar tn = (-h[i] - a[i]) / d[i];
            btScalar tf = (h[i] - a[i]) / d[i];
            btScalar s = -1;
            if (tn > tf) {
                std::swap(tn, tf);
                s = 1;
            }
            if (tn > t0) {
                t0 = tn;
                axis = i;
                sign = s;
            }
            t1 = std::min(t1, tf);
            if (t0 > t1) return;
        }
        if (axis < 0 || t0 >= boxFraction) return;
        btVector3 n(0, 0, 0);
        n[axis] = sign;
        boxFraction = t0;
        boxNormal = t.getBasis() * n;
        boxObject = &o;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The world

Physics::Impl::Impl() {
    world.setGravity(bt(gravity));
    // Only moving objects get new bounds each step; static ones are refreshed when moved by hand.
    world.setForceUpdateAllAabbs(false);
}

Physics::Impl::~Impl() {
    for (auto& v : vehicles) {
        dropVehicle(*v);
        if (v->vc) v->vc->handle = nullptr;
    }
    for (auto& b : bodies) {
        if (b->body) world.removeRigidBody(b->body.get());
        if (b->rb) b->rb->handle = nullptr;
    }
    for (auto& c : colliders) {
        if (c->object3d) world.removeCollisionObject(c->object3d.get());
        if (c->ref) c->collider->handle = nullptr;
    }
    for (auto& n : nodes)
        n->object->setWatcher(nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Watching the objects that colliders and bodies sit on

physics::WatchNode& Physics::Impl::watch(Object& object) {
    physics::WatchNode* mine = nullptr;
    for (Object* o = &object; o; o = o->parent()) {
        if (o->watcher() == this) {
            if (!mine) mine = static_cast<physics::WatchNode*>(o->watchNote());
            if (o != &object) o->setTurnsFreely(false); // it has a newly watched object below it
            break;                                      // its parents are watched already
        }
        auto node = std::make_unique<physics::WatchNode>();
        node->object = o;
        node->slot = nodes.size();
        o->setWatcher(this, node.get());
        if (!mine) mine = node.get();
        nodes.push_back(std::move(node));
    }
    return *mine;
}

bool Physics::Impl::turnChangesNothing(const Object& object) const {
    // Only standalone spheres of no body about the object's origin (see markMoved), whose state nothing but a
    // step or their own removal changes, and no bodies or watched objects below.
    const auto* node = static_cast<const physics::WatchNode*>(object.watchNote());
    if (!node || !node->bodies.empty()) return false;
    for (const ColliderRec* c : node->colliders)
        if (!c->turnFree) return false;
    for (const Object* child : object.children())
        if (child->watcher() == this) return false;
    return true;
}

void Physics::Impl::objectMoved(Object& object) {
    // Turned in place with nothing on it that a turn changes (a spinning pick-up): nothing to mark, and its
    // next move is told again. (Mostly the object itself knows it, see buildStandalone.)
    if (object.onlyTurned() && turnChangesNothing(object)) {
        object.takeMoveNote();
        return;
    }
    movedObjects.push_back(&object);
}

void Physics::Impl::objectReparented(Object& object) {
    // A collider may now move with another body.
    topologyDirty = true;
    if (Object* parent = object.parent()) {
        watch(*parent);
        parent->setTurnsFreely(false); // it has a watched object below it now
    }
}

void Physics::Impl::objectGone(Object& object) {
    if (object.takeMoveNote()) std::erase(movedObjects, &object);
    auto* node = static_cast<physics::WatchNode*>(object.watchNote());
    object.setWatcher(nullptr, nullptr);
    // Its colliders and bodies left the world before (their components were disabled first).
    if (node) eraseSlot(nodes, *node);
}

void Physics::Impl::takeMoves() {
    // Marking may not move anything, so the list stays as it is while it is walked.
    for (Object* o : movedObjects) {
        const bool onlyTurned = o->onlyTurned();
        o->takeMoveNote();
        markMoved(*o, onlyTurned);
    }
    movedObjects.clear();
}

void Physics::Impl::markMoved(Object& object, bool onlyTurned) {
    auto* node = static_cast<physics::WatchNode*>(object.watchNote());
    for (ColliderRec* c : node->colliders) {
        // A built standalone sphere about its object's origin, turned in place, is the same in Bullet (the
        // spinning pick-ups): its pose is read again at its next move.
        if (onlyTurned && c->kind == ShapeKind::Sphere && c->built && c->object3d && c->key.center == Vec3(0))
            continue;
        c->poseDirty = true;
        touch(*c);
    }
    for (BodyRec* b : node->bodies)
        b->poseDirty = true;
    for (Object* child : object.children())
        if (child->watcher() == this) markMoved(*child, false);
}

void Physics::Impl::touch(ColliderRec& c) {
    if (c.queued) return;
    c.queued = true;
    pending.push_back(&c);
}

void Physics::Impl::markCarried(Object& object, const BodyRec& mover) {
    auto* node = static_cast<physics::WatchNode*>(object.watchNote());
    for (ColliderRec* c : node->colliders) {
        if (c->owner == &mover && !c->collider->isTrigger()) continue;
        c->poseDirty = true;
        touch(*c);
    }
    for (BodyRec* b : node->bodies)
        if (b != &mover) b->poseDirty = true;
    for (Object* child : object.children())
        if (child->watcher() == this) markCarried(*child, mover);
}

void Physics::Impl::stopFollowing(ColliderRec& c) {
    if (!c.following) return;
    c.following = false;
    std::erase(toFollow, &c);
}

void* physics::WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                                       btVehicleRaycasterResult& result) {
    std::size_t i = static_cast<std::size_t>(cursor++);
    if (i < on.size() && !on[i]) return nullptr;
    RayResult r;
    if (!world_->castRay(from, to, self_, r)) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, r.fraction);
    result.m_hitNormalInWorld = r.normal.fuzzyZero() ? btVector3(0, 1, 0) : r.normal.normalized();
    result.m_distFraction = r.fraction;
    return const_cast<btCollisionObject*>(r.object);
}

bool Physics::Impl::castRay(const btVector3& from, const btVector3& to, const btCollisionObject* skip,
                            RayResult& out) const {
    FilteredRay ray(from, to, skip);
    world.rayTest(from, to, ray);
    if (ray.hasHit() && ray.m_closestHitFraction <= ray.boxFraction) {
        out.fraction = ray.m_closestHitFraction;
        out.normal = ray.m_hitNormalWorld;
        out.object = ray.m_collisionObject;
        out.part = ray.part;
        return true;
    }
    if (ray.boxObject) {
        out.fraction = ray.boxFraction;
        out.normal = ray.boxNormal;
        out.object = ray.boxObject;
        out.part = -1;
        return true;
    }
    return false;
}

ColliderRec* Physics::Impl::colliderOf(const btCollisionObject* object, int part) const {
    if (!object) return nullptr;
    switch (Owner(object->getUserIndex())) {
    case Owner::Collider:
        return static_cast<ColliderRec*>(object->getUserPointer());
    case Owner::Body: {
        const auto* b = static_cast<const BodyRec*>(object->getUserPointer());
        if (part >= 0 && std::size_t(part) < b->parts.size()) return b->parts[std::size_t(part)];
        return b->parts.size() == 1 ? b->parts.front() : nullptr;
    }
    case Owner::None:
        break;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Keeping the Bullet objects in line with the components

void Physics::Impl::sync() {
    takeMoves();
    // A collider moved under another parent may have changed body.
    if (topologyDirty) resolveOwners();
    // A car's mass and centre of mass are those of its tuning.
    for (auto& v : vehicles) {
        BodyRec* b = v->body ? v->body : bodyOn(*v->object);
        if (!b) continue;
        const VehicleTuning& t = saneTuning(*v);
        if (b->rb->mass != t.mass) b->rb->mass = t.mass;
        if (b->rb->centerOfMass != t.centerOfMass) b->rb->centerOfMass = t.centerOfMass;
    }
    // In the colliders' order, as a walk over all of them would meet the ones with anything to do. A refresh
    // may queue its collider again (for the next sync); one still unsettled afterwards stays queued.
    if (!pending.empty()) {
        sortBySlot(pending);
        refreshing.swap(pending);
        for (ColliderRec* c : refreshing)
            c->queued = false;
        for (ColliderRec* c : refreshing) {
            if (!c->settled()) refreshCollider(*c);
            if (!c->settled()) touch(*c);
        }
        refreshing.clear();
    }
    // Nothing moves a transform during the sync, so the moves taken above are all there are.
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (!atRest(*bodies[i])) refreshBody(*bodies[i]);
    for (std::size_t i = 0; i < vehicles.size(); ++i)
        if (!vehicles[i]->vehicle) buildVehicle(*vehicles[i]);
}

void Physics::Impl::resolveOwners() {
    topologyDirty = false;
    // The body on each object that has one, so the walks up the chains need no look through components.
    std::unordered_map<const Object*, BodyRec*> bodyOnObject;
    for (const auto& b : bodies)
        if (auto [it, fresh] = bodyOnObject.emplace(b->object, b.get()); !fresh)
            it->second = bodyOn(*b->object);
    auto nearestBody = [&](const Object& o) -> BodyRec* {
        for (const Object* a = &o; a; a = a->parent())
            if (auto it = bodyOnObject.find(a); it != bodyOnObject.end()) return it->second;
        return nullptr;
    };
    for (auto& c : colliders) {
        BodyRec* owner = nearestBody(*c->object);
        if (owner == c->owner) continue;
        detach(*c);
        c->owner = owner;
        if (owner && !c->isTrigger()) {
            owner->parts.push_back(c.get());
            owner->dirty = true;
        }
    }
}

void Physics::Impl::detach(ColliderRec& c) {
    if (BodyRec* b = c.owner) {
        auto it = std::find(b->parts.begin(), b->parts.end(), &c);
        if (it != b->parts.end()) {
            b->parts.erase(it);
            b->dirty = true;
        }
    }
    c.owner = nullptr;
    // The pose in a new owner's frame is read afresh.
    c.relativeRead = false;
    c.poseVersion = 0;
    c.poseDirty = true;
    dropStandalone(c);
}

void Physics::Impl::dropStandalone(ColliderRec& c) {
    stopFollowing(c);
    if (c.object3d) world.removeCollisionObject(c.object3d.get());
    c.object3d.reset();
    c.shape.reset();
    c.triangles.reset();
    c.built = false;
    c.turnFree = false;
    c.object->setTurnsFreely(false);
    touch(c);
}

void Physics::Impl::refreshCollider(ColliderRec& c) {
    const Collider& col = *c.collider;
    // Same settings, nothing moved, and built: the key below would come out the same (most colliders,
    // most steps). Nothing up the chain moved unless it was marked: then its stamp is unchanged too.
    const bool part = c.owner && !col.isTrigger();
    const bool same = !c.settingsDirty;
    if (!c.poseDirty && same && (part || c.built)) return;
    const std::uint64_t version = c.poseDirty ? c.object->transform().chainVersion() : c.poseVersion;
    c.poseDirty = false;
    if (version == c.poseVersion && same && (part || c.built)) return;
    auto readPose = [this, &c, version, part] {
        c.poseVersion = version;
        // A part's world pose is never used (it is read again if it leaves its body).
        if (part) return;
        c.current = worldPose(*c.object);
        if (c.object3d && !c.following) {
            c.following = true;
            toFollow.push_back(&c);
        }
    };

    if (same) {
        const bool moved = version != c.poseVersion;
        // Only the pose moved (or the standalone object is still to be built): the key below would differ
        // from the one kept at most in its pose part, as the rest comes from the same settings.
        if (moved) readPose();
        if (part) {
            if (moved) readRelative(c);
            if (!(c.relative == c.key.relative)) {
                c.key.relative = c.relative;
                c.owner->dirty = true;
            }
            return;
        }
        Pose relative;
        relative.scale = glm::abs(c.current.scale);
        if (c.built && relative == c.key.relative) return;
        c.key.relative = relative;
        buildStandalone(c);
        return;
    }

    c.settingsDirty = false;

    ShapeKey k;
    k.kind = c.kind;
    k.trigger = col.isTrigger();
    k.center = clampLength(finiteOr(col.center(), Vec3(0)), 1e5f);
    if (c.box) k.size = finiteOr(c.box->size(), Vec3(1));
    if (c.sphere) k.size = Vec3(finiteOr(c.sphere->radius(), 0.5f), 0, 0);
    if (c.mesh) {
        k.mesh = c.mesh->mesh().get();
        k.convex = c.mesh->convex();
    }
    k.friction = std::clamp(finiteOr(col.friction(), 0.8f), 0.0f, 100.0f);
    k.restitution = std::clamp(finiteOr(col.restitution(), 0.0f), 0.0f, 1.0f);

    if (k.trigger != c.key.trigger) {
        // Switching between solid and trigger changes where it lives; its contacts end without events.
        BodyRec* owner = c.owner;
        detach(c);
        c.key.trigger = k.trigger;
        c.owner = owner;
        if (owner && !k.trigger) {
            owner->parts.push_back(&c);
            owner->dirty = true;
        }
        purgeContacts(c.id);
    }

    // After a switch between solid and trigger, which reads the pose afresh.
    const bool moved = version != c.poseVersion;
    if (moved) readPose();
    if (c.owner && !k.trigger) {
        // The owner is on its object or above it, so its moves show in the same stamp.
        if (moved) readRelative(c);
        k.relative = c.relative;
        if (k != c.key) {
            c.key = k;
            c.owner->dirty = true;
        }
        return;
    }
    k.relative.scale = glm::abs(c.current.scale);
    if (c.built && k == c.key) return;
    c.key = k;
    buildStandalone(c);
}

void Physics::Impl::buildStandalone(ColliderRec& c) {
    dropStandalone(c);
    const Pose wp = c.current;
    if (!finite(wp)) return; // tried again next step
    c.built = true;
    c.lastPose = wp;
    c.shape = makeShape(c.key, wp.scale, true, &c.triangles);
    if (!c.shape) return; // nothing to collide with (an empty mesh)
    const btTransform t = toBt(wp.position + wp.rotation * (c.key.center * wp.scale), wp.rotation);
    if (c.key.trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(c.shape.get());
        o->setWorldTransform(t);
        o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->forceActivationState(DISABLE_DEACTIVATION);
        c.object3d = std::move(o);
    } else {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape.get());
        info.m_startWorldTransform = t;
        info.m_friction = c.key.friction;
        info.m_restitution = c.key.restitution;
        c.object3d = std::make_unique<btRigidBody>(info);
    }
    c.object3d->setUserPointer(&c);
    c.object3d->setUserIndex(int(Owner::Collider));
    c.turnFree = !c.owner && c.kind == ShapeKind::Sphere && c.key.center == Vec3(0);
    if (c.turnFree) c.object->setTurnsFreely(turnChangesNothing(*c.object));
    if (c.key.trigger) {
        // A trigger on a moving body also notices static scenery; a static one only moving bodies.
        int mask = physics::kDynamic | physics::kKinematic | (c.owner ? physics::kStatic : 0);
        world.addCollisionObject(c.object3d.get(), physics::kTrigger, mask);
    } else {
        world.addRigidBody(static_cast<btRigidBody*>(c.object3d.get()), physics::kStatic,
                           physics::kDynamic | physics::kTrigger | physics::kQuery);
    }
}

void Physics::Impl::refreshBody(BodyRec& b) {
    const RigidBody& rb = *b.rb;
    // Unmarked, nothing up its chain moved since the last read (a body frozen by a handler is refreshed
    // between syncs, so the moves since the last one are marked first).
    if (!movedObjects.empty()) takeMoves();
    if (atRest(b)) return;
    if (b.poseDirty) {
        b.poseDirty = false;
        b.current = worldPose(*b.object);
        if (!b.following) {
            b.following = true;
            bodiesToFollow.push_back(&b);
        }
    }
    const Vec3 scale = glm::abs(finiteOr(b.current.scale, Vec3(1)));
    const Vec3 com = clampLength(finiteOr(rb.centerOfMass, Vec3(0)), 1e4f) * scale;
    float mass = std::isfinite(rb.mass) && rb.mass > 0.0f ? std::min(rb.mass, 1e7f) : 1.0f;
    bool changed = !b.body || b.dirty || b.kinematic != rb.isKinematic || b.mass != mass ||
                   b.gravity != rb.useGravity || b.com != com || b.scale != scale;
    b.unchanged = !changed;
    b.givenMass = rb.mass;
    b.givenCom = rb.centerOfMass;
    if (changed) rebuildBody(b);
}

void Physics::Impl::rebuildBody(BodyRec& b) {
    RigidBody& rb = *b.rb;
    Pose wp = b.current;
    if (!finite(wp)) wp = b.lastPose;
    const Vec3 scale = glm::abs(finiteOr(wp.scale, Vec3(1)));
    const Vec3 com = clampLength(finiteOr(rb.centerOfMass, Vec3(0)), 1e4f) * scale;
    const float mass = std::isfinite(rb.mass) && rb.mass > 0.0f ? std::min(rb.mass, 1e7f) : 1.0f;
    const bool kinematic = rb.isKinematic;

    btVector3 velocity(0, 0, 0), spin(0, 0, 0);
    if (b.body) {
        velocity = b.body->getLinearVelocity();
        spin = b.body->getAngularVelocity();
        world.removeRigidBody(b.body.get());
    } else {
        velocity = bt(rb.pendingVelocity_);
        spin = bt(rb.pendingAngularVelocity_);
    }

    // The compound of the solid colliders, relative to the centre of mass.
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    parts.reserve(b.parts.size());
    std::unique_ptr<btCollisionShape> shape;
    if (b.parts.empty()) {
        shape = std::make_unique<btEmptyShape>();
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, int(b.parts.size()));
        for (ColliderRec* c : b.parts) {
            const Pose& rel = c->key.relative;
            std::unique_ptr<btCollisionShape> part = makeShape(c->key, rel.scale, false, nullptr);
            if (!part) part = std::make_unique<btEmptyShape>();
            const Vec3 at = rel.position + rel.rotation * (c->key.center * rel.scale) - com;
            compound->addChildShape(toBt(at, rel.rotation), part.get());
            parts.push_back(std::move(part));
            c->built = true;
        }
        shape = std::move(compound);
    }

    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (b.parts.empty()) {
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        } else {
            shape->calculateLocalInertia(mass, inertia);
            for (int i = 0; i < 3; ++i)
                inertia[i] = std::max(inertia[i], btScalar(1e-4f * mass));
        }
    }
    const btTransform t = toBt(wp.position + wp.rotation * com, wp.rotation);
    if (!b.body) {
        b.motion = std::make_unique<physics::BodyMotion>();
        b.motion->pose = t;
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, b.motion.get(), shape.get(),
                                                      inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(int(Owner::Body));
        if (finite(rb.pendingForce_) && !kinematic) b.body->applyCentralForce(bt(rb.pendingForce_));
    } else {
        b.body->setCollisionShape(shape.get());
        b.body->setMassProps(kinematic ? 0.0f : mass, inertia);
        b.motion->pose = t;
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
    }
    rb.pendingVelocity_ = rb.pendingAngularVelocity_ = rb.pendingForce_ = Vec3(0);
    b.body->updateInertiaTensor();
    b.shape = std::move(shape);
    b.partShapes = std::move(parts);

    int flags = b.body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    if (!b.parts.empty()) {
        b.body->setFriction(b.parts.front()->key.friction);
        b.body->setRestitution(b.parts.front()->key.restitution);
    }
    b.body->setDamping(0.0f, 0.0f); // drag is ours (see applyDrag)
    // A frozen body stops; one let go keeps the speed its transform gave it.
    if (kinematic) {
        velocity.setZero();
        spin.setZero();
    }
    b.body->setLinearVelocity(velocity);
    b.body->setAngularVelocity(spin);
    b.body->setFlags(rb.useGravity ? b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                   : b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body->setGravity(rb.useGravity ? bt(gravity) : btVector3(0, 0, 0));

    b.kinematic = kinematic;
    b.unchanged = false; // looked at once more, as it now is
    b.mass = mass;
    b.gravity = rb.useGravity;
    b.com = com;
    b.scale = scale;
    b.dirty = false;
    b.lastPose = wp;
    addBodyToWorld(b);
}

void Physics::Impl::addBodyToWorld(BodyRec& b) {
    using namespace physics;
    if (b.kinematic) {
        world.addRigidBody(b.body.get(), kKinematic, kDynamic | kTrigger | kQuery);
    } else {
        world.addRigidBody(b.body.get(), kDynamic, kDynamic | kStatic | kKinematic | kTrigger | kQuery);
    }
    // Kinematic bodies and cars never sleep: they move by their transform or by their wheels.
    if (b.kinematic || b.vehicle) {
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->setDeactivationTime(0.0f);
    }
}

void Physics::Impl::buildVehicle(VehicleRec& v) {
    BodyRec* b = bodyOn(*v.object);
    if (!b || !b->body) return;
    v.body = b;
    b->vehicle = &v;
    v.raycaster = std::make_unique<physics::WheelRaycaster>(*this, b->body.get());
    btRaycastVehicle::btVehicleTuning tune;
    v.vehicle = std::make_unique<physics::CarVehicle>(tune, b->body.get(), v.raycaster.get());
    v.vehicle->setCoordinateSystem(0, 1, 2);

    // The wheels: every VehicleWheel below the car, in the order of the children.
    std::vector<VehicleWheel*>& list = v.vc->wheelList();
    list.clear();
    for (Object* child : v.object->children())
        for (VehicleWheel* w : child->getComponentsInChildren<VehicleWheel>(true))
            list.push_back(w);
    const VehicleTuning& t = saneTuning(v);
    v.wheels.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        VehicleWheel* w = list[i];
        w->index = int(i);
        WheelSlot s;
        s.wheel = Ref<VehicleWheel>(w);
        s.object = &w->object();
        s.centre = relativePose(w->object(), *v.object, b->scale).position;
        v.wheels.push_back(s);
        // Placeholder values: the tuning is applied in full before every step.
        v.vehicle->addWheel(bt(s.centre + Vec3(0, t.suspensionRest, 0) - b->com), btVector3(0, -1, 0),
                            btVector3(-1, 0, 0), t.suspensionRest, 0.36f, tune, w->front);
    }
    v.raycaster->on.assign(list.size(), 1);
    b->body->forceActivationState(DISABLE_DEACTIVATION);
}

void Physics::Impl::dropVehicle(VehicleRec& v) {
    v.vehicle.reset();
    v.raycaster.reset();
    v.wheels.clear();
    if (BodyRec* b = v.body) {
        b->vehicle = nullptr;
        if (b->body && !b->kinematic) b->body->forceActivationState(ACTIVE_TAG);
    }
    v.body = nullptr;
    v.grounded = false;
}

void Physics::Impl::purgeContacts(std::uint32_t id) {
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                  [id](const Contact& c) { return c.a->id == id || c.b->id == id; }),
                   contacts.end());
}

// ---------------------------------------------------------------------------------------------------------
// One step

void Physics::Impl::step(float dt) {
    sync();
    followTransforms();
    applyDrag(dt);
    driveVehicles(dt);
    world.stepSimulation(dt, 0);
    writeBack();
    vehiclesAfterStep(dt);
    gatherContacts();
    deliverEvents();
}

void Physics::Impl::followTransforms() {
    // Only a body whose pose was read anew can be away from where it was last put (its own moves by the
    // solver are read back as they are written), in the order of the bodies.
    auto bySlot = [](const BodyRec* a, const BodyRec* b) { return a->slot < b->slot; };
    if (!std::is_sorted(bodiesToFollow.begin(), bodiesToFollow.end(), bySlot))
        std::sort(bodiesToFollow.begin(), bodiesToFollow.end(), bySlot);
    for (BodyRec* rec : bodiesToFollow) {
        BodyRec& b = *rec;
        b.following = false;
        if (!b.body) continue;
        const Pose& now = b.current;
        if (now.position == b.lastPose.position && now.rotation == b.lastPose.rotation) continue;
        if (!finite(now)) continue; // a broken transform is not followed; the body stays where it was
        const btTransform t = toBt(now.position + now.rotation * b.com, now.rotation);
        if (b.kinematic) {
            // Through the motion state: Bullet turns the move into a velocity that pushes what is in the way.
            bool placed = (t.getOrigin() - b.motion->pose.getOrigin()).length() > kTeleportDistance;
            b.motion->pose = t;
            if (placed) {
                b.body->setWorldTransform(t);
                b.body->setInterpolationWorldTransform(t);
            }
        } else {
            // Placed by hand: the body jumps there and keeps its velocity.
            b.motion->pose = t;
            b.body->setWorldTransform(t);
            b.body->setInterpolationWorldTransform(t);
            b.body->activate(true);
            world.updateSingleAabb(b.body.get());
        }
        b.lastPose.position = now.position;
        b.lastPose.rotation = now.rotation;
    }
    bodiesToFollow.clear();
    // Only a standalone collider whose pose was read anew can have moved, in the order of the colliders (the
    // refreshes mostly queue them in that order already).
    sortBySlot(toFollow);
    for (ColliderRec* rec : toFollow) {
        ColliderRec& c = *rec;
        c.following = false;
        if (!c.object3d) continue;
        const Pose& now = c.current;
        if (now.position == c.lastPose.position && now.rotation == c.lastPose.rotation) continue;
        if (!finite(now)) continue;
        const btTransform t = toBt(now.position + now.rotation * (c.key.center * now.scale), now.rotation);
        c.object3d->setWorldTransform(t);
        if (auto* body = btRigidBody::upcast(c.object3d.get())) body->setInterpolationWorldTransform(t);
        world.updateSingleAabb(c.object3d.get());
        c.lastPose.position = now.position;
        c.lastPose.rotation = now.rotation;
    }
    toFollow.clear();
}

void Physics::Impl::applyDrag(float dt) {
    for (auto& rec : bodies) {
        BodyRec& b = *rec;
        if (!b.body || b.kinematic || !b.body->isActive()) continue;
        const float drag = rate(b.rb->drag);
        const float angularDrag = rate(b.rb->angularDrag);
        if (drag > 0.0f) b.body->setLinearVelocity(b.body->getLinearVelocity() * (1.0f / (1.0f + drag * dt)));
        if (angularDrag > 0.0f)
            b.body->setAngularVelocity(b.body->getAngularVelocity() * (1.0f / (1.0f + angularDrag * dt)));
    }
}

float Physics::Impl::forwardSpeed(const VehicleRec& v) const {
    if (!v.body || !v.body->body) return 0.0f;
    const btRigidBody& body = *v.body->body;
    return body.getLinearVelocity().dot(body.getWorldTransform().getBasis().getColumn(2));
}

void Physics::Impl::driveVehicles(float dt) {
    const float g = glm::length(gravity);
    for (auto& rec : vehicles) {
        VehicleRec& v = *rec;
        if (!v.vehicle || v.body->kinematic) continue;
        physics::CarVehicle& car = *v.vehicle;
        BodyRec& b = *v.body;
        const VehicleTuning& t = saneTuning(v);

        const int count = car.getNumWheels();
        int enabled = 0;
        for (int i = 0; i < count; ++i) {
            WheelSlot& s = v.wheels[std::size_t(i)];
            VehicleWheel* w = s.wheel.get();
            s.on = w && w->isActiveAndEnabled();
            v.raycaster->on[std::size_t(i)] = s.on;
            enabled += s.on;
        }
        // Springs are preloaded by the car's weight so that it stands with its wheels where they are drawn.
        const float sag =
            enabled > 0 ? std::min(g / (float(enabled) * t.suspensionStiffness), t.suspensionRest) : 0.0f;
        auto drives = [&t](const VehicleWheel& w) {
            return t.allWheelDrive || (t.frontWheelDrive ? w.front : !w.front);
        };
        int driven = 0;
        for (const WheelSlot& s : v.wheels)
            if (s.on && drives(*s.wheel.get())) ++driven;
        const bool anyDrives = driven > 0; // a car without the tuning's driven axle drives on all wheels
        if (!anyDrives) driven = enabled;

        const float speed = forwardSpeed(v);
        VehicleController& vc = *v.vc;
        // The usable lock falls off quickly with speed (half of the way down by a third of the top speed),
        // so that a flick at town speeds changes lanes rather than turns a corner.
        auto easing = [](float x) { return 1.0f / (1.0f + x * x / 0.09f); };
        const float atTop = easing(1.0f);
        const float share =
            std::clamp((easing(std::abs(speed) / t.topSpeed) - atTop) / (1.0f - atTop), 0.0f, 1.0f);
        const float steerTarget = vc.steerInput() * lerp(t.highSpeedSteerAngle, t.maxSteerAngle, share);
        float angle = vc.wheelSteerAngle();
        angle = finiteOr(angle + (steerTarget - angle) * followFraction(t.steerSpeed, dt), 0.0f);
        vc.setWheelSteerAngle(angle);

        const float accel = vc.accelInput();
        float engine = 0.0f, brake = 0.0f;
        if (accel > 0.0f) {
            if (speed < t.topSpeed) engine = t.engineForce * accel;
        } else if (accel < 0.0f) {
            if (speed > 0.5f) {
                brake = t.brakeForce * -accel;
            } else if (-speed < t.topReverseSpeed) {
                engine = -t.reverseForce * -accel;
            }
        } else {
            // Coasting: a light rolling brake, which also holds a parked car still, and the engine's drag,
            // which fades out near a standstill as a clutch would open.
            constexpr float kEngineBrakingFull = 8.0f; // m/s
            const float engineDrag = t.engineBraking * std::min(1.0f, std::abs(speed) / kEngineBrakingFull);
            brake = (t.rollingResistance + engineDrag) * t.mass * dt / float(std::max(enabled, 1));
        }

        for (int i = 0; i < count; ++i) {
            const WheelSlot& s = v.wheels[std::size_t(i)];
            btWheelInfo& wi = car.getWheelInfo(i);
            const VehicleWheel* w = s.wheel.get();
            wi.m_suspensionRestLength1 = t.suspensionRest + sag;
            wi.m_chassisConnectionPointCS = bt(s.centre + Vec3(0, t.suspensionRest, 0) - b.com);
            wi.m_maxSuspensionTravelCm = (t.suspensionRest + sag) * 100.0f;
            wi.m_wheelsRadius = std::clamp(w ? finiteOr(w->radius, 0.36f) : 0.36f, 0.05f, 5.0f);
            wi.m_suspensionStiffness = t.suspensionStiffness;
            wi.m_wheelsDampingCompression = t.suspensionCompression;
            wi.m_wheelsDampingRelaxation = t.suspensionDamping;
            wi.m_frictionSlip = t.tyreGrip * (vc.handBrake && w && !w->front ? t.handBrakeGrip : 1.0f);
            wi.m_rollInfluence = t.rollInfluence;
            wi.m_maxSuspensionForce = t.mass * g * 8.0f;
            wi.m_bIsFrontWheel = w && w->front;
            const bool drivesThis = s.on && (anyDrives ? drives(*w) : true);
            car.applyEngineForce(drivesThis && driven > 0 ? engine / float(driven) : 0.0f, i);
            car.setBrake(s.on ? brake : 0.0f, i);
            car.setSteeringValue(s.on && w->front ? glm::radians(angle) : 0.0f, i);
        }

        // The hand brake pulled on the move with the wheels turned: the sliding rear swings the car round,
        // carrying the speed it had into the turn (so the brake's drag does not simply anchor it).
        if (vc.handBrake) {
            if (v.handBrakeHeld < 0.0f) {
                v.handBrakeHeld = 0.0f;
                v.handBrakeSpeed = std::abs(speed);
            }
            v.handBrakeHeld += dt;
            if (v.grounded) {
                // rad/s per m/s of entry speed, the most rad/s, and how fast the swing dies away, s.
                constexpr float kSpinPerSpeed = 0.2f, kMostSpin = 3.0f, kSpinSeconds = 1.0f;
                const float spin = vc.steerInput() * std::min(kMostSpin, v.handBrakeSpeed * kSpinPerSpeed) *
                                   std::exp(-v.handBrakeHeld / kSpinSeconds);
                const btVector3 up = b.body->getWorldTransform().getBasis().getColumn(1);
                btVector3 w = b.body->getAngularVelocity();
                const float yaw = w.dot(up);
                if (std::abs(spin) > std::abs(yaw) || spin * yaw < 0.0f) {
                    w += up * ((spin - yaw) * followFraction(15.0f, dt));
                    b.body->setAngularVelocity(w);
                    b.body->activate();
                }
            }
        } else {
            v.handBrakeHeld = -1.0f;
        }

        // Downforce while on the road, along the car's own down.
        if (v.grounded && t.downforce > 0.0f) {
            const btVector3 up = b.body->getWorldTransform().getBasis().getColumn(1);
            const float s = std::min(std::abs(speed), 200.0f);
            b.body->applyCentralForce(-up * (t.downforce * s * s));
        }
        // Springs and tyres act before gravity and contacts of the same step (not after them, as a world
        // action would): a parked car then reads a velocity of zero, not one step of fall.
        car.updateVehicle(dt);
    }
}

void Physics::Impl::writeBack() {
    for (auto& rec : bodies) {
        BodyRec& b = *rec;
        if (!b.body || b.kinematic || !b.body->isActive()) continue;
        btTransform t = b.body->getWorldTransform();
        if (!finite(t.getOrigin()) || !finite(b.body->getLinearVelocity()) ||
            !finite(b.body->getAngularVelocity())) {
            // The solver blew up (absurd forces): put the body back where it was, at rest.
            t = toBt(b.lastPose.position + b.lastPose.rotation * b.com, b.lastPose.rotation);
            b.body->setWorldTransform(t);
            b.body->setInterpolationWorldTransform(t);
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            b.body->clearForces();
            continue;
        }
        const Quat q = glm::normalize(gl(t.getRotation()));
        const Vec3 p = gl(t.getOrigin()) - q * b.com;
        // Nothing noted on it since its pose was last read: the move below is the solver's alone, and the
        // body's pose is the one written back (read as the next sync would read it).
        const bool ownMove = !b.poseDirty && !b.object->moveNoted() && b.object->watchNote();
        Transform& tr = b.object->transform();
        if (!b.object->parent()) {
            tr.setLocalPosition(p);
            tr.setLocalRotation(q);
        } else {
            tr.setPosition(p);
            tr.setRotation(q);
        }
        const Pose back = worldPose(*b.object);
        b.lastPose.position = back.position;
        b.lastPose.rotation = back.rotation;
        if (ownMove && b.object->moveNoted() && !movedObjects.empty() && movedObjects.back() == b.object) {
            b.object->takeMoveNote();
            movedObjects.pop_back();
            b.current = back;
            markCarried(*b.object, b);
        }
    }
}

void Physics::Impl::vehiclesAfterStep(float dt) {
    constexpr float kTwoPi = 6.28318530718f;
    for (auto& rec : vehicles) {
        VehicleRec& v = *rec;
        if (!v.vehicle || v.body->kinematic) continue;
        bool any = false;
        const float angle = v.vc->wheelSteerAngle();
        // The steering's turn once for all front wheels (about unit axes, as angleAxis would turn).
        const Quat steered = glm::angleAxis(glm::radians(angle), Vec3(0, 1, 0));
        const Quat straight = glm::angleAxis(glm::radians(0.0f), Vec3(0, 1, 0));
        for (int i = 0; i < v.vehicle->getNumWheels(); ++i) {
            WheelSlot& s = v.wheels[std::size_t(i)];
            btWheelInfo& wi = v.vehicle->getWheelInfo(i);
            const bool grounded = s.on && wi.m_raycastInfo.m_isInContact;
            any = any || grounded;
            // Keep the spin angle small so that it never loses precision.
            const float rotation = std::fmod(finiteOr(wi.m_rotation, 0.0f), kTwoPi);
            const float spin = glm::degrees(finiteOr(wi.m_rotation, 0.0f) - s.lastRotation) / dt;
            wi.m_rotation = rotation;
            s.lastRotation = rotation;
            VehicleWheel* w = s.wheel.get();
            if (!w) continue;
            w->setContact(grounded, spin,
                          grounded ? std::clamp(finiteOr(wi.m_skidInfo, 1.0f), 0.0f, 1.0f) : 0.0f);
            const auto& children = w->object().children();
            if (!children.empty()) {
                children.front()->transform().setLocalRotation(
                    (w->front ? steered : straight) *
                    glm::angleAxis(glm::radians(glm::degrees(rotation)), Vec3(1, 0, 0)));
            }
        }
        v.grounded = any;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Contacts and events

void Physics::Impl::gatherContacts() {
    candidates.clear();
    auto mayHear = [](const btCollisionObject* o) {
        switch (Owner(o->getUserIndex())) {
        case Owner::Collider:
            return static_cast<const ColliderRec*>(o->getUserPointer())->object->hearsContacts();
        case Owner::Body:
            for (const ColliderRec* part : static_cast<const BodyRec*>(o->getUserPointer())->parts)
                if (part->object->hearsContacts()) return true;
            return false;
        case Owner::None:
            break;
        }
        return false;
    };
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        // Neither side can have a listener (a body's points belong to its parts): nobody would hear of it.
        if (!mayHear(m->getBody0()) && !mayHear(m->getBody1())) continue;
        // A manifold's points mostly belong to one pair: those in a row are merged at once, as below.
        const std::size_t first = candidates.size();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const float distance = pt.getDistance();
            if (!(distance < kKeepDistance)) continue;
            ColliderRec* x = colliderOf(m->getBody0(), pt.m_index0);
            ColliderRec* y = colliderOf(m->getBody1(), pt.m_index1);
            if (!x || !y || x == y) continue;
            // Nobody would hear of it.
            if (!x->object->hearsContacts() && !y->object->hearsContacts()) continue;
            Contact c;
            if (x->isTrigger() || y->isTrigger()) {
                if (x->isTrigger() && y->isTrigger()) continue;
                ColliderRec* trigger = x->isTrigger() ? x : y;
                ColliderRec* other = x->isTrigger() ? y : x;
                if (!trigger->owner && !other->owner) continue;       // scenery in a zone
                if (trigger->owner && trigger->owner == other->owner) // a body's own trigger
                    continue;
                c.a = trigger;
                c.b = other;
                c.trigger = true;
            } else {
                if (x->owner == y->owner) continue;
                c.a = x->id < y->id ? x : y;
                c.b = x->id < y->id ? y : x;
            }
            c.key = (std::uint64_t(c.a->id) << 32) | c.b->id;
            c.touching = distance < kTouchDistance;
            if (candidates.size() > first && candidates.back().key == c.key) {
                candidates.back().touching = candidates.back().touching || c.touching;
                continue;
            }
            candidates.push_back(c);
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Contact& l, const Contact& r) { return l.key < r.key; });
    merged.clear();
    for (const Contact& c : candidates) {
        if (!merged.empty() && merged.back().key == c.key) {
            merged.back().touching = merged.back().touching || c.touching;
        } else {
            merged.push_back(c);
        }
    }

    // Walk the last step's contacts against this step's: what is gone ends, what is new begins.
    events.clear();
    candidates.clear(); // now the contacts after this step
    auto exitOf = [this](const Contact& c) {
        if (c.trigger) events.push_back(Event{EventKind::Exit, c.a->ref, c.b->ref, c.a->id, c.b->id});
    };
    std::size_t i = 0, j = 0;
    while (i < contacts.size() || j < merged.size()) {
        if (j == merged.size() || (i < contacts.size() && contacts[i].key < merged[j].key)) {
            exitOf(contacts[i++]);
        } else if (i == contacts.size() || merged[j].key < contacts[i].key) {
            if (merged[j].touching) candidates.push_back(merged[j]);
            ++j;
        } else {
            candidates.push_back(merged[j]);
            ++i;
            ++j;
        }
    }
    // Beginnings after endings, in key order.
    std::size_t k = 0;
    for (const Contact& c : candidates) {
        while (k < contacts.size() && contacts[k].key < c.key)
            ++k;
        bool isNew = k == contacts.size() || contacts[k].key != c.key;
        if (isNew)
            events.push_back(Event{c.trigger ? EventKind::Enter : EventKind::Collision, c.a->ref, c.b->ref,
                                   c.a->id, c.b->id});
    }
    contacts.swap(candidates);
}

namespace {

// Whether a collider is still the one that took part in the event, in the world and on a live object.
bool stillThere(const Ref<Collider>& ref, std::uint32_t id) {
    Collider* c = ref.get();
    if (!c || !c->handle) return false;
    return static_cast<const ColliderRec*>(c->handle)->id == id && !c->object().destroyed();
}

// Tells the components of `target` (those present when the event began) about `other`, for as long as
// both colliders stay in the world: a handler may disable or destroy either.
void tell(Object& target, Object& other, EventKind kind, const Event& e) {
    const auto& components = target.components();
    const std::size_t n = components.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!stillThere(e.a, e.idA) || !stillThere(e.b, e.idB)) return;
        Component& c = *components[i];
        if (!c.isActiveAndEnabled()) continue;
        switch (kind) {
        case EventKind::Enter:
            c.onTriggerEnter(other);
            break;
        case EventKind::Exit:
            c.onTriggerExit(other);
            break;
        case EventKind::Collision:
            c.onCollision(other);
            break;
        }
    }
}

} // namespace

void Physics::Impl::deliverEvents() {
    // Handlers may add, remove or move colliders; the list of events is ours until the next step.
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event e = events[i];
        if (!stillThere(e.a, e.idA) || !stillThere(e.b, e.idB)) continue;
        Object& a = e.a.get()->object();
        Object& b = e.b.get()->object();
        tell(a, b, e.kind, e);
        tell(b, a, e.kind, e);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The public face

Physics::Physics() : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() = default;

void Physics::step(float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f) return;
    impl_->step(std::min(dt, 0.1f));
}

Vec3 Physics::gravity() const {
    return impl_->gravity;
}

void Physics::setGravity(Vec3 g) {
    if (!finite(g)) return;
    g = clampLength(g, 1e4f);
    impl_->gravity = g;
    impl_->world.setGravity(bt(g));
    // Bullet skips sleeping bodies; every body that uses gravity gets it (and wakes to feel it).
    for (auto& b : impl_->bodies) {
        if (!b->body || b->kinematic || !b->gravity) continue;
        b->body->setGravity(bt(g));
        b->body->activate(true);
    }
}

bool Physics::raycast(Vec3 from, Vec3 direction, float maxDistance, RaycastHit& hit) const {
    if (!finite(from) || !finite(direction) || !(maxDistance > 0.0f)) return false;
    const float len = glm::length(direction);
    if (!(len > 1e-8f)) return false;
    maxDistance = std::min(maxDistance, 1e5f);
    const Vec3 dir = direction / len;
    impl_->sync();
    RayResult r;
    if (!impl_->castRay(bt(from), bt(from + dir * maxDistance), nullptr, r)) return false;
    const ColliderRec* c = impl_->colliderOf(r.object, r.part);
    if (!c) return false;
    hit.object = c->object;
    hit.distance = r.fraction * maxDistance;
    hit.point = from + dir * hit.distance;
    const Vec3 n = gl(r.normal);
    hit.normal = glm::length(n) > 0.0f ? glm::normalize(n) : Vec3(0, 1, 0);
    return true;
}

bool Physics::sphereCast(Vec3 from, float radius, Vec3 direction, float maxDistance, RaycastHit& hit) const {
    if (!finite(from) || !finite(direction) || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
    const float len = glm::length(direction);
    if (!(len > 1e-8f)) return false;
    maxDistance = std::min(maxDistance, 1e5f);
    radius = std::min(radius, 100.0f);
    const Vec3 dir = direction / len;
    // Against the scenery as of the last step: a camera does not need the colliders made since.
    const btVector3 a = bt(from), b = bt(from + dir * maxDistance);
    btCollisionWorld::ClosestConvexResultCallback result(a, b);
    result.m_collisionFilterGroup = physics::kQuery;
    result.m_collisionFilterMask = physics::kStatic;
    const btSphereShape sphere(radius);
    impl_->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), a),
                                 btTransform(btQuaternion::getIdentity(), b), result);
    if (!result.hasHit() || !result.m_hitCollisionObject) return false;
    const ColliderRec* c = impl_->colliderOf(result.m_hitCollisionObject, -1);
    if (!c || c->isTrigger()) return false;
    hit.object = c->object;
    hit.distance = result.m_closestHitFraction * maxDistance;
    hit.point = gl(result.m_hitPointWorld);
    const Vec3 n = gl(result.m_hitNormalWorld);
    hit.normal = glm::length(n) > 0.0f ? glm::normalize(n) : Vec3(0, 1, 0);
    return true;
}

int Physics::objectCount() const {
    impl_->sync();
    return impl_->world.getNumCollisionObjects();
}

void Physics::add(Collider& collider) {
    if (collider.handle) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &collider;
    rec->ref = Ref<Collider>(&collider);
    rec->object = &collider.object();
    rec->id = impl_->nextId++;
    rec->box = dynamic_cast<BoxCollider*>(&collider);
    rec->sphere = dynamic_cast<SphereCollider*>(&collider);
    rec->mesh = dynamic_cast<MeshCollider*>(&collider);
    rec->kind = rec->sphere ? ShapeKind::Sphere : rec->mesh ? ShapeKind::Mesh : ShapeKind::Box;
    rec->key.trigger = collider.isTrigger();
    rec->slot = impl_->colliders.size();
    impl_->watch(collider.object()).colliders.push_back(rec.get());
    collider.object().setTurnsFreely(false);
    collider.handle = rec.get();
    impl_->touch(*rec);
    impl_->colliders.push_back(std::move(rec));
    impl_->topologyDirty = true;
}

void Physics::remove(Collider& collider) {
    auto* rec = static_cast<ColliderRec*>(collider.handle);
    if (!rec) return;
    impl_->detach(*rec);
    impl_->purgeContacts(rec->id);
    if (auto* node = static_cast<physics::WatchNode*>(rec->object->watchNote()))
        std::erase(node->colliders, rec);
    if (rec->queued) std::erase(impl_->pending, rec);
    collider.handle = nullptr;
    eraseSlot(impl_->colliders, *rec);
}

void Physics::changed(Collider& collider) {
    auto* rec = static_cast<ColliderRec*>(collider.handle);
    if (!rec) return;
    rec->settingsDirty = true;
    // Read afresh as well: a sphere turned in place kept its last pose, which a new centre would show.
    rec->poseDirty = true;
    impl_->touch(*rec);
}

void Physics::add(RigidBody& body) {
    if (body.handle) return;
    auto rec = std::make_unique<BodyRec>();
    rec->world = impl_.get();
    rec->rb = &body;
    rec->object = &body.object();
    rec->slot = impl_->bodies.size();
    impl_->watch(body.object()).bodies.push_back(rec.get());
    body.object().setTurnsFreely(false);
    body.handle = rec.get();
    impl_->bodies.push_back(std::move(rec));
    impl_->topologyDirty = true;
}

void Physics::remove(RigidBody& body) {
    auto* rec = static_cast<BodyRec*>(body.handle);
    if (!rec) return;
    if (rec->vehicle) impl_->dropVehicle(*rec->vehicle);
    // Its colliders go back to static scenery (or to a body further up) at the next step.
    for (auto& c : impl_->colliders) {
        if (c->owner != rec) continue;
        c->owner = nullptr;
        c->relativeRead = false;
        c->poseVersion = 0;
        c->poseDirty = true;
        c->built = false;
        impl_->dropStandalone(*c);
    }
    rec->parts.clear();
    if (rec->body) {
        // Keep the speed it had should it come back.
        body.pendingVelocity_ =
            rec->body->isStaticOrKinematicObject() ? Vec3(0) : gl(rec->body->getLinearVelocity());
        body.pendingAngularVelocity_ =
            rec->body->isStaticOrKinematicObject() ? Vec3(0) : gl(rec->body->getAngularVelocity());
        impl_->world.removeRigidBody(rec->body.get());
    }
    if (auto* node = static_cast<physics::WatchNode*>(rec->object->watchNote()))
        std::erase(node->bodies, rec);
    body.handle = nullptr;
    if (rec->following) std::erase(impl_->bodiesToFollow, rec);
    eraseSlot(impl_->bodies, *rec);
    impl_->topologyDirty = true;
}

void Physics::add(VehicleController& vehicle) {
    if (vehicle.handle) return;
    auto rec = std::make_unique<VehicleRec>();
    rec->vc = &vehicle;
    rec->object = &vehicle.object();
    rec->slot = impl_->vehicles.size();
    vehicle.handle = rec.get();
    impl_->vehicles.push_back(std::move(rec));
}

void Physics::remove(VehicleController& vehicle) {
    auto* rec = static_cast<VehicleRec*>(vehicle.handle);
    if (!rec) return;
    impl_->dropVehicle(*rec);
    vehicle.handle = nullptr;
    eraseSlot(impl_->vehicles, *rec);
}

namespace {

// Whether two boxes overlap (touching counts), as Bullet's own test has it: unless one lies clear of the
// other along an axis, so bounds that are not numbers overlap everything.
bool overlap(const btDbvtVolume& a, const btDbvtVolume& b) {
    const btVector3 &aLow = a.Mins(), &aHigh = a.Maxs(), &bLow = b.Mins(), &bHigh = b.Maxs();
    return !(bHigh.x() < aLow.x() || aHigh.x() < bLow.x() || bHigh.y() < aLow.y() || aHigh.y() < bLow.y() ||
             bHigh.z() < aLow.z() || aHigh.z() < bLow.z());
}

// Whether a leaf of `tree` is a static solid collider (what a sphere cast looks for) whose bounds overlap
// `box`; also true for a tree too deep to walk here, so that the cast decides. Only nodes that overlap the
// box go on the stack.
bool staticSolidIn(const btDbvt& tree, const btDbvtVolume& box) {
    constexpr int kDepth = 64;
    const btDbvtNode* stack[kDepth];
    int n = 0;
    if (tree.m_root && overlap(tree.m_root->volume, box)) stack[n++] = tree.m_root;
    while (n > 0) {
        const btDbvtNode* node = stack[--n];
        if (node->isleaf()) {
            const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
            if ((proxy->m_collisionFilterGroup & physics::kStatic) &&
                (proxy->m_collisionFilterMask & physics::kQuery))
                return true;
            continue;
        }
        for (const btDbvtNode* child : node->childs) {
            if (!overlap(child->volume, box)) continue;
            if (n == kDepth) return true;
            stack[n++] = child;
        }
    }
    return false;
}

} // namespace

bool Physics::sphereCastMayHit(Vec3 from, float radius, Vec3 direction, float maxDistance) const {
    // The same checks and limits as the cast's own.
    if (!finite(from) || !finite(direction) || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
    const float len = glm::length(direction);
    if (!(len > 1e-8f)) return false;
    const Vec3 to = from + direction / len * std::min(maxDistance, 1e5f);
    // The cast only looks at colliders whose broadphase bounds come within its sphere's box of its path: a
    // box around the whole path and sphere, with room for rounding, holds all of them.
    const Vec3 size = glm::max(glm::abs(from), glm::abs(to));
    const float pad = std::min(radius, 100.0f) * 1.001f + 0.05f + 1e-5f * std::max({size.x, size.y, size.z});
    const btDbvtVolume box =
        btDbvtVolume::FromMM(bt(glm::min(from, to) - Vec3(pad)), bt(glm::max(from, to) + Vec3(pad)));
    for (const btDbvt& set : impl_->broadphase.m_sets)
        if (staticSolidIn(set, box)) return true;
    return false;
}

} // namespace platform
