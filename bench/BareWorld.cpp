/*
 * Builds a plain Bullet copy of a scene's live colliders, bodies and cars, and steps it without
 * the engine. The constructor gathers the bodies, sorts colliders into parts of a body or
 * standalone objects, and adds cars last because they look up their chassis among the bodies.
 * Followers tie kinematic bodies and standalone objects to scene objects. Poses and inputs arrive
 * live through readPoses(), or from the tape that record() fills and playFrame() replays; either
 * way step() finds the moves in moved_. It applies them, drives the cars, then advances Bullet
 * once. Since moved_ points into followers_, that vector must not grow after construction.
 */
#include "BareWorld.h"

#include "platform/Collider.h"
#include "platform/Object.h"
#include "platform/RigidBody.h"
#include "platform/Vehicle.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>

using platform::Quat;
using platform::Vec3;

namespace {

// The same collision groups as the engine's world, so the broadphase pairs the same objects.
enum Group : int {
    kDynamic = 1 << 0,
    kStatic = 1 << 1,
    kKinematic = 1 << 2,
    kTrigger = 1 << 4,
    // The group of the wheel rays, not of an object. Bullet pairs two things only if each one's
    // mask holds the other's group, so whatever a wheel should meet needs this bit in its mask;
    // triggers are added without it.
    kQuery = 1 << 6
};

btVector3 bt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
btQuaternion bt(Quat q) {
    // Bullet takes w last, while glm's own constructor takes it first, so the components are
    // passed by name.
    return btQuaternion(q.x, q.y, q.z, q.w);
}
btTransform pose(Vec3 position, Quat rotation) {
    return btTransform(bt(rotation), bt(position));
}

// The nearest body in the world at or above an object: the one its colliders move with.
platform::RigidBody* ownerOf(const platform::Object& o) {
    // Starts with the object itself, then climbs. A body without a handle does not stop the
    // search, so a collider may end up with a body further up.
    for (const platform::Object* a = &o; a; a = a->parent())
        for (const auto& c : a->components())
            if (auto* rb = dynamic_cast<platform::RigidBody*>(c.get()); rb && rb->handle) return rb;
    return nullptr;
}

// An object's pose relative to an ancestor, in the ancestor's frame scaled by its scale.
struct Relative {
    Vec3 position{0, 0, 0};
    Quat rotation = platform::identityRotation();
    Vec3 scale{1, 1, 1};
};
// Climbs from the object to just below root, folding in one local transform per level. Root's own
// position and rotation are left out and its scale comes in at the end, so the result can be
// placed directly in a body's compound shape.
Relative relativeTo(const platform::Object& o, const platform::Object& root, Vec3 rootScale) {
    Relative p;
    for (const platform::Object* a = &o; a && a != &root; a = a->parent()) {
        const platform::Transform& u = a->transform();
        // Scale first, then rotate, then translate. A point at (1, 0, 0) under an unrotated parent
        // of scale 2 standing at (0, 0, 3) becomes (2, 0, 3).
        p.position = u.localPosition() + u.localRotation() * (u.localScale() * p.position);
        // Renormalised at each level so that rounding does not build up along a deep chain.
        p.rotation = glm::normalize(u.localRotation() * p.rotation);
        p.scale = u.localScale() * p.scale;
    }
    p.position *= rootScale;
    p.scale = glm::abs(p.scale * rootScale);
    return p;
}

// Keeps a half extent or radius positive and finite in size: a flat box side of 0 becomes 0.005,
// and a negative size counts by its magnitude.
float extent(float v) {
    return std::clamp(std::abs(v), 0.005f, 1e5f);
}

// A collider's shape at a scale, as the engine builds it; concave meshes only for static scenery.
std::unique_ptr<btCollisionShape> shapeOf(const platform::Collider& c, Vec3 scale, bool allowConcave,
                                          std::vector<std::unique_ptr<btTriangleMesh>>& meshes) {
    scale = glm::abs(scale);
    // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 at scale
    // (1, 2, 3) gives 1.5.
    if (auto* sphere = dynamic_cast<const platform::SphereCollider*>(&c))
        return std::make_unique<btSphereShape>(
            extent(sphere->radius() * std::max({scale.x, scale.y, scale.z})));
    if (auto* m = dynamic_cast<const platform::MeshCollider*>(&c)) {
        const platform::Mesh* mesh = m->mesh().get();
        if (!mesh || mesh->vertices.empty()) return nullptr;
        // Bullet's triangle mesh shape is for bodies that do not move dynamically, so parts of a
        // body get the hull of their vertices even when the collider is not marked convex.
        if (m->convex() || !allowConcave) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const platform::Vertex& v : mesh->vertices)
                hull->addPoint(bt(v.position * scale), false);
            // The points were added with the bounds update turned off, to avoid recomputing them
            // per vertex, so the bounds must be computed once here.
            hull->recalcLocalAabb();
            if (hull->getNumPoints() > 8) hull->optimizeConvexHull();
            return hull;
        }
        auto tris = std::make_unique<btTriangleMesh>(true, false);
        const auto& idx = mesh->indices;
        // Three indices make a triangle; one or two left over at the end are ignored.
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
            tris->addTriangle(bt(mesh->vertices[idx[i]].position * scale),
                              bt(mesh->vertices[idx[i + 1]].position * scale),
                              bt(mesh->vertices[idx[i + 2]].position * scale), false);
        if (tris->getNumTriangles() == 0) return nullptr;
        // The shape keeps a pointer to the triangles instead of copying them. Moving the
        // unique_ptr into the caller's list leaves their address unchanged, and that list must
        // outlive the shape.
        auto shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
        meshes.push_back(std::move(tris));
        return shape;
    }
    // A collider that is neither a sphere, a mesh nor a box falls through to here and becomes a
    // unit box.
    Vec3 size{1, 1, 1};
    if (auto* box = dynamic_cast<const platform::BoxCollider*>(&c)) size = box->size();
    const Vec3 s = glm::abs(size) * scale * 0.5f;
    auto box = std::make_unique<btBoxShape>(btVector3(extent(s.x), extent(s.y), extent(s.z)));
    const float minHalf = std::min({extent(s.x), extent(s.y), extent(s.z)});
    // Bullet's default margin of 0.04 is large against a thin box, so below twice that the margin
    // becomes half the smallest half extent: 0.05 gives 0.025. The box keeps its outer size, as
    // the margin lies inside it.
    if (minHalf < 0.08f) box->setMargin(minHalf * 0.5f);
    return box;
}

// Where a ray from `from` to `to` enters a box, as a fraction of the way (with the box face's normal in the
// world); nothing when it starts inside or misses.
bool rayIntoBox(const btCollisionObject& o, const btBoxShape& box, const btVector3& from, const btVector3& to,
                btScalar& fraction, btVector3& normal) {
    const btTransform& t = o.getWorldTransform();
    // The ray is taken into the box's own frame, where the faces are axis-aligned. The margin is
    // included because it is part of the box's real size.
    const btVector3 h = box.getHalfExtentsWithMargin();
    const btTransform inv = t.inverse();
    const btVector3 a = inv * from;
    const btVector3 d = inv * to - a;
    // The part of the ray still inside the slabs seen so far, narrowed axis by axis. With a = -3,
    // d = 4 and h = 1 on one axis, it enters at 0.5 and leaves at 1.
    btScalar t0 = 0, t1 = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, so the ray either misses
        // outright or the axis sets no limit.
        if (std::abs(d[i]) < btScalar(1e-12)) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        btScalar tn = (-h[i] - a[i]) / d[i];
        btScalar tf = (h[i] - a[i]) / d[i];
        // Travelling in the positive direction, the ray enters through the negative face, whose
        // normal points back at it. Travelling the other way swaps both the distances and the
        // sign.
        btScalar s = -1;
        if (tn > tf) {
            std::swap(tn, tf);
            s = 1;
        }
        // Strictly greater, so an entry at or behind the start does not count. A ray that begins
        // inside the box leaves axis at -1 and is reported as no hit below.
        if (tn > t0) {
            t0 = tn;
            axis = i;
            sign = s;
        }
        t1 = std::min(t1, tf);
        if (t0 > t1) return false;
    }
    if (axis < 0) return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = t0;
    // Only the rotation applies to a direction; the box's position must not be added.
    normal = t.getBasis() * n;
    return true;
}

// Skips the car's own chassis and every trigger, and meets static boxes exactly, as the engine's wheels do
// (the exact test is also cheaper than Bullet's convex one).
struct WheelRays : btVehicleRaycaster {
    // Neither pointer is owned; the world and the chassis must outlive the ray caster.
    btDiscreteDynamicsWorld* world;
    const btCollisionObject* self;
    WheelRays(btDiscreteDynamicsWorld* w, const btCollisionObject* s) : world(w), self(s) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Closest : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* self;
            // Starts beyond 1, the end of the ray, so the first box hit replaces it. These fields
            // are mutable because Bullet's filter below, which is const, is where the box hits are
            // collected.
            mutable btScalar boxFraction = 2;
            mutable btVector3 boxNormal{0, 1, 0};
            mutable const btCollisionObject* boxObject = nullptr;
            Closest(const btVector3& a, const btVector3& b, const btCollisionObject* s)
                : ClosestRayResultCallback(a, b), self(s) {
                m_collisionFilterGroup = kQuery;
                m_collisionFilterMask = kDynamic | kStatic | kKinematic;
            }
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                // The base class applies the group and mask test first, which already drops
                // triggers because their mask lacks the query bit.
                if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (o == self || !o->hasContactResponse()) return false;
                if (o->isStaticObject() && o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                    btScalar f = 0;
                    btVector3 n;
                    if (rayIntoBox(*o, static_cast<const btBoxShape&>(*o->getCollisionShape()),
                                   m_rayFromWorld, m_rayToWorld, f, n) &&
                        f < boxFraction) {
                        boxFraction = f;
                        boxNormal = n;
                        boxObject = o;
                    }
                    // The box has been dealt with here, so Bullet is told to skip its own test;
                    // its result then covers everything except static boxes.
                    return false;
                }
                return true;
            }
        } ray(from, to, self);
        world->rayTest(from, to, ray);
        // Both results are fractions of the same ray, so they compare directly. On a tie Bullet's
        // hit wins.
        const bool bulletHit = ray.hasHit() && ray.m_closestHitFraction <= ray.boxFraction;
        if (!bulletHit && !ray.boxObject) return nullptr;
        const btScalar fraction = bulletHit ? ray.m_closestHitFraction : ray.boxFraction;
        result.m_hitPointInWorld = from.lerp(to, fraction);
        result.m_hitNormalInWorld = (bulletHit ? ray.m_hitNormalWorld : ray.boxNormal).normalized();
        result.m_distFraction = fraction;
        // The vehicle takes a non-null pointer to mean that the wheel found ground.
        return const_cast<btRigidBody*>(
            btRigidBody::upcast(bulletHit ? ray.m_collisionObject : ray.boxObject));
    }
};

// A kinematic body's target pose, read by Bullet each step.
struct TargetMotion : btMotionState {
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = target; }
    // Bullet's writes are dropped so that the scene alone decides the target.
    void setWorldTransform(const btTransform&) override {}
};

} // namespace

// A kinematic body or a standalone collider: follows its object.
struct BareWorld::Follower {
    const platform::Object* object = nullptr;
    btCollisionObject* collision = nullptr;
    TargetMotion* motion = nullptr; // kinematic bodies only
    Vec3 offset{0, 0, 0};           // centre of mass or shape centre, in the object's scaled frame
    // The newest pose taken from the scene or the tape, and below it the last one handed to
    // Bullet. They differ while a move is waiting for step(); while recording, only the first
    // advances.
    btTransform read = btTransform::getIdentity();
    btTransform applied = btTransform::getIdentity();

    // Whether `to` is a move Bullet would see: a sphere about its object's origin that only turned is the
    // same to it (the spinning pick-ups), as the engine knows too.
    bool movesTo(const btTransform& to) const {
        if (to == read) return false;
        // A turn matters for a kinematic body, for a shape off its object's origin and for
        // anything but a sphere. What is left, a centred sphere, matters only when its origin
        // changes.
        return motion || offset != Vec3(0) ||
               collision->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE ||
               !(to.getOrigin() == read.getOrigin());
    }
};

// The player's car: a raycast vehicle with the controller's tuning and inputs.
struct BareWorld::Car {
    const platform::VehicleController* controller = nullptr;
    // The engine's body, watched for turning kinematic; the Bullet one is the chassis below.
    const platform::RigidBody* body = nullptr;
    bool frozen = false; // the engine's body turned kinematic (the menu's car at its stop)
    platform::VehicleTuning tuning;
    btRigidBody* chassis = nullptr;
    // Declared before the vehicle, which holds a raw pointer to it, so it is destroyed after the
    // vehicle.
    std::unique_ptr<WheelRays> rays;
    std::unique_ptr<btRaycastVehicle> vehicle;
    // Indexed like the vehicle's wheels, one entry per wheel in the order they were added.
    std::vector<bool> front;
    float accel = 0.0f, steerAngle = 0.0f;
    // The wheel contact found in the last step, which decides whether the next one applies
    // downforce.
    bool grounded = false;
};

BareWorld::BareWorld(platform::Scene& scene)
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
    world_->setGravity(btVector3(0, -9.81f, 0));
    // As the engine does: only moving objects get new bounds each step; what is moved by hand is refreshed
    // where it is moved (step()).
    world_->setForceUpdateAllAabbs(false);
    // Only what the engine has in its world (a collider or body in it carries a handle).
    std::vector<std::pair<platform::RigidBody*, std::vector<platform::Collider*>>> bodies;
    // Bodies are listed before any collider is looked at, so a collider finds its owner whatever
    // the order of the scene's objects. A body is built only once its parts are complete, because
    // its shape and inertia depend on them.
    for (platform::Object* o : scene.objects())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<platform::RigidBody*>(c.get()); rb && rb->handle)
                bodies.push_back({rb, {}});
    for (platform::Object* o : scene.objects())
        for (const auto& c : o->components()) {
            auto* collider = dynamic_cast<platform::Collider*>(c.get());
            if (!collider || !collider->handle) continue;
            platform::RigidBody* owner = ownerOf(*o);
            // A trigger stays an object of its own even below a body, since it must not add to
            // that body's solid shape.
            if (!owner || collider->isTrigger()) {
                addCollider(*collider, owner != nullptr);
                continue;
            }
            for (auto& [rb, parts] : bodies)
                if (rb == owner) parts.push_back(collider);
        }
    for (auto& [rb, parts] : bodies)
        addBody(*rb, parts);
    for (platform::Object* o : scene.objects())
        for (const auto& c : o->components())
            if (auto* vc = dynamic_cast<platform::VehicleController*>(c.get()); vc && vc->handle) addCar(*vc);
}

// Objects are declared after the world and so are destroyed before it; taking them out first keeps
// the world from holding pointers to dead objects.
BareWorld::~BareWorld() {
    for (auto& o : objects_)
        world_->removeCollisionObject(o.get());
}

int BareWorld::objectCount() const {
    return world_->getNumCollisionObjects();
}

int BareWorld::kinematicCount() const {
    int n = 0;
    for (const Follower& f : followers_)
        n += f.motion != nullptr;
    return n;
}

int BareWorld::vehicleCount() const {
    return static_cast<int>(cars_.size());
}

int BareWorld::carsGrounded() const {
    int n = 0;
    for (const Car& car : cars_)
        n += car.grounded || car.frozen;
    return n;
}

int BareWorld::movingDynamicCount() const {
    int n = 0;
    for (int i = 0; i < world_->getNumCollisionObjects(); ++i) {
        // Triggers are plain collision objects, for which the upcast gives null.
        const btRigidBody* b = btRigidBody::upcast(world_->getCollisionObjectArray()[i]);
        n += b && !b->isStaticOrKinematicObject() && b->getLinearVelocity().length() > 0.01f;
    }
    return n;
}

// Takes ownership and returns a plain pointer, which stays valid as the list grows because the
// shape itself does not move.
btCollisionShape* BareWorld::keep(std::unique_ptr<btCollisionShape> shape) {
    shapes_.push_back(std::move(shape));
    return shapes_.back().get();
}

void BareWorld::addCollider(platform::Collider& c, bool riding) {
    const platform::Transform& t = c.object().transform();
    const Vec3 scale = glm::abs(t.lossyScale());
    std::unique_ptr<btCollisionShape> shape = shapeOf(c, scale, true, meshes_);
    // A mesh collider without usable geometry adds nothing, so the object count can be lower than
    // the number of live colliders.
    if (!shape) return;
    const Vec3 offset = c.center() * scale;
    // The shape is placed at the collider's centre, not the object's origin, so the same scaled
    // offset is stored in the follower for later poses.
    const btTransform at = pose(t.position() + t.rotation() * offset, t.rotation());
    if (c.isTrigger()) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(keep(std::move(shape)));
        o->setWorldTransform(at);
        o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->forceActivationState(DISABLE_DEACTIVATION);
        // A trigger carried by a body also pairs with static scenery, which it can run into; one
        // standing on its own does not.
        world_->addCollisionObject(o.get(), kTrigger, kDynamic | kKinematic | (riding ? kStatic : 0));
        followers_.push_back(Follower{&c.object(), o.get(), nullptr, offset, at, at});
        objects_.push_back(std::move(o));
        return;
    }
    // Zero mass makes the body static in Bullet.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, keep(std::move(shape)));
    info.m_startWorldTransform = at;
    info.m_friction = c.friction();
    info.m_restitution = c.restitution();
    auto body = std::make_unique<btRigidBody>(info);
    world_->addRigidBody(body.get(), kStatic, kDynamic | kTrigger | kQuery);
    // Scenery may be moved by hand (spinning pick-ups, opening gates): it follows its object too.
    followers_.push_back(Follower{&c.object(), body.get(), nullptr, offset, at, at});
    objects_.push_back(std::move(body));
}

// Bullet puts a body's origin at its centre of mass, so the parts are shifted by minus that offset
// and the start pose by plus it, which leaves the shapes where the scene has them.
void BareWorld::addBody(platform::RigidBody& rb, const std::vector<platform::Collider*>& parts) {
    const platform::Object& object = rb.object();
    const platform::Transform& t = object.transform();
    const Vec3 scale = glm::abs(t.lossyScale());
    const Vec3 com = rb.centerOfMass * scale;
    const float mass = rb.mass > 0.0f ? rb.mass : 1.0f;
    std::unique_ptr<btCollisionShape> shape;
    if (parts.empty()) {
        shape = std::make_unique<btEmptyShape>();
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (platform::Collider* c : parts) {
            const Relative rel = relativeTo(c->object(), object, scale);
            std::unique_ptr<btCollisionShape> part = shapeOf(*c, rel.scale, false, meshes_);
            // A part without geometry becomes an empty child, so the body is still built.
            if (!part) part = std::make_unique<btEmptyShape>();
            compound->addChildShape(
                pose(rel.position + rel.rotation * (c->center() * rel.scale) - com, rel.rotation),
                keep(std::move(part)));
        }
        shape = std::move(compound);
    }
    btVector3 inertia(0, 0, 0);
    if (!rb.isKinematic) {
        shape->calculateLocalInertia(mass, inertia);
        // Bullet reads a zero inertia as an axis that cannot turn, so thin shapes get a floor: at
        // mass 1000 it is 0.1 per axis.
        for (int i = 0; i < 3; ++i)
            inertia[i] = std::max(inertia[i], btScalar(1e-4f * mass));
    }
    const btTransform at = pose(t.position() + t.rotation() * com, t.rotation());
    std::unique_ptr<btMotionState> motion;
    TargetMotion* target = nullptr;
    if (rb.isKinematic) {
        auto m = std::make_unique<TargetMotion>();
        m->target = at;
        // A plain pointer for the follower; ownership goes to motions_ below.
        target = m.get();
        motion = std::move(m);
    } else {
        motion = std::make_unique<btDefaultMotionState>(at);
    }
    btRigidBody::btRigidBodyConstructionInfo info(rb.isKinematic ? 0.0f : mass, motion.get(),
                                                  keep(std::move(shape)), inertia);
    // A Bullet body has one friction and one restitution for its whole compound, so the first
    // collider's values stand for all parts.
    if (!parts.empty()) {
        info.m_friction = parts.front()->friction();
        info.m_restitution = parts.front()->restitution();
    }
    // The engine's drag, 1 / (1 + drag × step) a step, as Bullet's own damping for 0.02 s steps.
    auto damping = [](float drag) {
        // Bullet multiplies velocity by (1 - damping) to the power of the step, so this inverts
        // that. A drag of 1 should leave 1 / 1.02 = 0.98 per step; over the 50 steps of a second
        // that is 0.37, so the damping is 0.63.
        return drag > 0.0f ? 1.0f - std::pow(1.0f + drag * 0.02f, -1.0f / 0.02f) : 0.0f;
    };
    info.m_linearDamping = damping(rb.drag);
    info.m_angularDamping = damping(rb.angularDrag);
    auto body = std::make_unique<btRigidBody>(info);
    // The flag must be set before the body is added, because adding it otherwise gives it the
    // world's gravity.
    if (!rb.useGravity) {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    if (rb.isKinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        world_->addRigidBody(body.get(), kKinematic, kDynamic | kTrigger | kQuery);
        // A kinematic body must not fall asleep, or Bullet would stop reading its target.
        body->forceActivationState(DISABLE_DEACTIVATION);
        followers_.push_back(Follower{&object, body.get(), target, com, at, at});
    } else {
        world_->addRigidBody(body.get(), kDynamic, kDynamic | kStatic | kKinematic | kTrigger | kQuery);
        body->setDeactivationTime(0.0f);
        // Moving as the engine's body moves now (the menu's car drives in).
        body->setLinearVelocity(bt(rb.velocity()));
        body->setAngularVelocity(bt(rb.angularVelocity()));
        ++dynamicCount_;
    }
    bodies_.push_back({&rb, body.get()});
    motions_.push_back(std::move(motion));
    objects_.push_back(std::move(body));
}

// Runs after the bodies exist, as it finds the chassis by matching the scene object. A controller
// whose body is missing or kinematic is skipped and not counted as a vehicle.
void BareWorld::addCar(platform::VehicleController& vc) {
    btRigidBody* chassis = nullptr;
    for (auto& [rb, body] : bodies_)
        if (&rb->object() == &vc.object()) chassis = body;
    if (!chassis || chassis->isStaticOrKinematicObject()) return;
    Car car;
    car.controller = &vc;
    for (auto& [rb, body] : bodies_)
        if (body == chassis) car.body = rb;
    // The car drives by this copy of the tuning, so later changes on the controller do not reach
    // it.
    car.tuning = vc.tuning;
    car.chassis = chassis;
    car.rays = std::make_unique<WheelRays>(world_.get(), chassis);
    btRaycastVehicle::btVehicleTuning tune;
    // The vehicle is not registered with the world, so Bullet does not update it; step() must.
    car.vehicle = std::make_unique<btRaycastVehicle>(tune, chassis, car.rays.get());
    // Right is x, up is y and forward is z, which is why step() reads columns 1 and 2 of the
    // chassis basis.
    car.vehicle->setCoordinateSystem(0, 1, 2);
    const platform::VehicleTuning& t = car.tuning;
    const Vec3 scale = glm::abs(vc.object().transform().lossyScale());
    const Vec3 com = [&] {
        for (auto& [rb, body] : bodies_)
            if (body == chassis) return rb->centerOfMass * scale;
        return Vec3(0);
    }();
    const int wheels = static_cast<int>(vc.wheels().size());
    // Springs preloaded by the car's weight, as the engine sets them.
    const float sag =
        wheels > 0 ? std::min(9.81f / (float(wheels) * t.suspensionStiffness), t.suspensionRest) : 0;
    for (const platform::VehicleWheel* w : vc.wheels()) {
        // The wheel hangs from a point one rest length above its centre, measured from the centre
        // of mass because that is the chassis origin.
        const Vec3 centre = relativeTo(w->object(), vc.object(), scale).position;
        btWheelInfo& wi =
            car.vehicle->addWheel(bt(centre + Vec3(0, t.suspensionRest, 0) - com), btVector3(0, -1, 0),
                                  btVector3(-1, 0, 0), t.suspensionRest + sag, w->radius, tune, w->front);
        // Bullet wants centimetres here. A travel equal to the whole spring length lets the wheel
        // be pushed right up to its mounting point.
        wi.m_maxSuspensionTravelCm = (t.suspensionRest + sag) * 100.0f;
        wi.m_suspensionStiffness = t.suspensionStiffness;
        wi.m_wheelsDampingCompression = t.suspensionCompression;
        wi.m_wheelsDampingRelaxation = t.suspensionDamping;
        wi.m_frictionSlip = t.tyreGrip;
        wi.m_rollInfluence = t.rollInfluence;
        // Caps one wheel's spring force at eight times the weight given by the tuning's mass.
        wi.m_maxSuspensionForce = t.mass * 9.81f * 8.0f;
        car.front.push_back(w->front);
    }
    // A sleeping chassis would not respond to the wheel forces, so the car must stay awake.
    chassis->forceActivationState(DISABLE_DEACTIVATION);
    cars_.push_back(std::move(car));
}

void BareWorld::readPoses() {
    moved_.clear();
    for (Follower& f : followers_) {
        const platform::Transform& t = f.object->transform();
        f.read = pose(t.position() + t.rotation() * f.offset, t.rotation());
        // Compared with the pose last applied, so calling this twice before a step still keeps the
        // move.
        if (!(f.read == f.applied)) moved_.push_back(&f);
    }
    for (Car& car : cars_) {
        car.accel = car.controller->accelInput();
        car.steerAngle = car.controller->wheelSteerAngle();
        // Freezing is one-way: nothing here turns a frozen car back into a dynamic one.
        if (!car.frozen && car.body->isKinematic) freeze(car);
    }
}

void BareWorld::freeze(Car& car) {
    // Frozen where it stands, as the engine's car is.
    car.frozen = true;
    // Bullet sorts a body by group and mobility when it is added, so it must leave the world
    // before its mass and flags change and come back under the kinematic group.
    world_->removeRigidBody(car.chassis);
    car.chassis->setLinearVelocity(btVector3(0, 0, 0));
    car.chassis->setAngularVelocity(btVector3(0, 0, 0));
    car.chassis->setMassProps(0.0f, btVector3(0, 0, 0));
    car.chassis->setCollisionFlags(car.chassis->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    world_->addRigidBody(car.chassis, kKinematic, kDynamic | kTrigger | kQuery);
}

// One frame of the engine as the bare world replays it.
struct BareWorld::TapeFrame {
    struct CarInput {
        float accel = 0.0f, steerAngle = 0.0f;
        bool kinematic = false;
    };
    int steps = 0;
    std::vector<std::pair<std::size_t, btTransform>> moved; // follower index, where its object stands
    std::vector<CarInput> cars;
};

// Stores only changes, so a frame in which nothing moved holds no poses. The inputs are stored for
// each car, moved or not, in the order of cars_.
void BareWorld::record(int steps) {
    TapeFrame frame;
    frame.steps = steps;
    // Against the pose last recorded (`read`): nothing is applied while recording.
    for (std::size_t i = 0; i < followers_.size(); ++i) {
        Follower& f = followers_[i];
        const platform::Transform& t = f.object->transform();
        const btTransform now = pose(t.position() + t.rotation() * f.offset, t.rotation());
        if (!f.movesTo(now)) continue;
        f.read = now;
        frame.moved.emplace_back(i, now);
    }
    for (const Car& car : cars_)
        frame.cars.push_back(
            {car.controller->accelInput(), car.controller->wheelSteerAngle(), car.body->isKinematic});
    tape_.push_back(std::move(frame));
}

std::size_t BareWorld::recordedFrames() const {
    return tape_.size();
}

void BareWorld::playFrame(std::size_t i) {
    if (tape_.empty()) return;
    // Past the end the tape starts over: with 600 frames, index 600 plays frame 0.
    const TapeFrame& frame = tape_[i % tape_.size()];
    moved_.clear();
    for (const auto& [index, at] : frame.moved) {
        followers_[index].read = at;
        moved_.push_back(&followers_[index]);
    }
    // Cars are matched by position in the list; the second bound guards against a frame with fewer
    // inputs.
    for (std::size_t k = 0; k < cars_.size() && k < frame.cars.size(); ++k) {
        Car& car = cars_[k];
        car.accel = frame.cars[k].accel;
        car.steerAngle = frame.cars[k].steerAngle;
        if (!car.frozen && frame.cars[k].kinematic) freeze(car);
    }
    // The first step applies the frame's moves and empties the list, so further steps find the
    // followers already in place.
    for (int k = 0; k < frame.steps; ++k)
        step(platform::Time::fixedDeltaTime);
}

// Needs readPoses() or playFrame() beforehand to supply moves and inputs. Without new ones, the
// followers stay put and the cars keep their last inputs.
void BareWorld::step(float dt) {
    // Only what moved: a plain Bullet program knows what it moves.
    for (Follower* moved : moved_) {
        Follower& f = *moved;
        if (f.motion) {
            // A jump of over 10 m is a placement, as in the engine: no push on the way.
            const bool placed = (f.read.getOrigin() - f.motion->target.getOrigin()).length() > 10.0f;
            // Bullet picks the target up during the world step and derives the body's velocity
            // from the change, which is how a moving platform pushes what it touches.
            f.motion->target = f.read;
            if (placed) f.collision->setWorldTransform(f.read);
        } else {
            f.collision->setWorldTransform(f.read);
            if (auto* body = btRigidBody::upcast(f.collision)) body->setInterpolationWorldTransform(f.read);
            // Automatic bounds updates are off for inactive objects, so without this the
            // broadphase would keep looking for the object at its old place.
            world_->updateSingleAabb(f.collision);
        }
        f.applied = f.read;
    }
    moved_.clear();
    for (Car& car : cars_) {
        if (car.frozen) continue;
        const platform::VehicleTuning& t = car.tuning;
        const btRigidBody& body = *car.chassis;
        // Speed along the car's own forward axis, in metres per second: negative when rolling
        // backwards and near zero when sliding sideways.
        const float speed = body.getLinearVelocity().dot(body.getWorldTransform().getBasis().getColumn(2));
        float engine = 0.0f, brake = 0.0f;
        if (car.accel > 0.0f) {
            if (speed < t.topSpeed) engine = t.engineForce * car.accel;
        } else if (car.accel < 0.0f) {
            // Negative input brakes while the car rolls forward and reverses once it has nearly
            // stopped. At 10 m/s an input of -0.5 gives half the brake force; at 0.2 m/s it gives
            // half the reverse force instead.
            if (speed > 0.5f)
                brake = t.brakeForce * -car.accel;
            else if (-speed < t.topReverseSpeed)
                engine = -t.reverseForce * -car.accel;
        } else {
            // Bullet's brake is an impulse per wheel and step, so the resisting force is
            // multiplied by dt and shared out: 0.2 × 1000 × 0.02 / 4 = 1. The lower bound of 1
            // avoids dividing by zero wheels.
            brake = t.rollingResistance * t.mass * dt / float(std::max<std::size_t>(car.front.size(), 1));
        }
        int driven = 0;
        // Without all-wheel drive, a wheel drives if its end matches the driven end: with rear
        // drive the flag is false, which matches the wheels that are not front.
        for (bool front : car.front)
            driven += t.allWheelDrive || front == t.frontWheelDrive;
        for (int i = 0; i < car.vehicle->getNumWheels(); ++i) {
            const bool front = car.front[std::size_t(i)];
            const bool drives = t.allWheelDrive || front == t.frontWheelDrive;
            // The engine force is split between the driven wheels: 4000 over two of them is 2000
            // each. Undriven ones are set to zero.
            car.vehicle->applyEngineForce(drives && driven > 0 ? engine / float(driven) : 0.0f, i);
            car.vehicle->setBrake(brake, i);
            // Converts degrees to the radians Bullet expects, so 30 becomes about 0.52; rear
            // wheels stay straight.
            car.vehicle->setSteeringValue(front ? car.steerAngle * 0.0174533f : 0.0f, i);
        }
        if (car.grounded && t.downforce > 0.0f) {
            // Downforce grows with the square of speed, so doubling the speed gives four times the
            // push; the cap at 200 bounds it.
            const float s = std::min(std::abs(speed), 200.0f);
            car.chassis->applyCentralForce(-body.getWorldTransform().getBasis().getColumn(1) *
                                           (t.downforce * s * s));
        }
        // Before the world step, as the engine drives its cars.
        car.vehicle->updateVehicle(dt);
        // updateVehicle() has just cast the wheel rays, so the contact flags are fresh; one
        // touching wheel is enough.
        car.grounded = false;
        for (int i = 0; i < car.vehicle->getNumWheels(); ++i)
            car.grounded = car.grounded || car.vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
    }
    // With zero substeps Bullet takes one step of exactly dt instead of cutting time into its own
    // fixed steps, which keeps the two worlds' step counts equal.
    world_->stepSimulation(dt, 0);
}
