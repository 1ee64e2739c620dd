#pragma once

// Private to the engine layer: the physics world's records of colliders, bodies and vehicles, and the
// Bullet objects they own. Nothing outside src/platform includes this.

#include "platform/Collider.h"
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/Ref.h"
#include "platform/RigidBody.h"
#include "platform/Vehicle.h"

#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::physics {

// Collision groups: what may touch what. Rays carry the query group, which triggers leave out of their mask.
enum Group : int {
    kDynamic = 1 << 0,
    kStatic = 1 << 1,
    kKinematic = 1 << 2,
    kTrigger = 1 << 4,
    kQuery = 1 << 6,
};

inline btVector3 toBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 toGl(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}

// What a collision object's user index says its user pointer is.
enum class Owner : int { None = 0, Collider = 1, Body = 2 };

// Position, rotation and scale of an object in the world (or relative to a body's object).
struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation = identityRotation();
    Vec3 scale{1, 1, 1};
    bool operator==(const Pose&) const = default;
};

enum class ShapeKind { Box, Sphere, Mesh };

// Everything a collider's shape is built from; a change in any of it rebuilds the shape.
struct ShapeKey {
    ShapeKind kind = ShapeKind::Box;
    bool trigger = false;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1}; // box size, or (radius, 0, 0)
    const Mesh* mesh = nullptr;
    bool convex = false;
    Pose relative; // pose relative to the owning body's object (scale: the full scale of the shape)
    float friction = 0.8f;
    float restitution = 0.0f;
    bool operator==(const ShapeKey&) const = default;
};

struct BodyRec;
struct VehicleRec;

// A collider in the world: its own collision object when static or a trigger, else a part of its body.
// What every step reads first (whether anything changed) comes first.
struct ColliderRec {
    Collider* collider = nullptr;
    BoxCollider* box = nullptr; // the typed collider (a plain Collider is a unit box)
    SphereCollider* sphere = nullptr;
    MeshCollider* mesh = nullptr;
    BodyRec* owner = nullptr; // the body it moves with, or null
    // A setter was called since its settings were last read (and none were read before the first step).
    bool settingsDirty = true;
    bool queued = false; // on the world's list of colliders to refresh at the next sync
    bool built = false;  // the standalone object (or the owner's part) matches `key`
    // Something up its parent chain moved since its pose was last read (the world watches the chain).
    bool poseDirty = true;
    bool following = false; // `current` was read anew: its standalone object follows at the next step
    // A built standalone sphere of no body about its object's origin: turning the object in place changes
    // nothing in Bullet (set when its standalone object is built, cleared when that is dropped).
    bool turnFree = false;
    ShapeKind kind = ShapeKind::Box;
    std::uint32_t id = 0;
    std::size_t slot = 0;
    Ref<Collider> ref;
    Object* object = nullptr;

    ShapeKey key;
    Pose current;  // world pose as last read (read again whenever something up its chain moved)
    Pose lastPose; // world pose last given to the standalone object
    // The largest transform stamp up its parent chain when `current` (and `relative`) were read: an
    // unchanged stamp means nothing in the chain moved, so the poses need no reading again.
    // 0 (and `poseDirty`) when the owner changed.
    std::uint64_t poseVersion = 0;
    Pose relative; // its pose in its owner's frame
    // When `relative` was worked out (for a part of a body): the largest stamp from the collider's object up
    // to its owner's object (the owner's own left out) and the owner's world scale. While both stay the
    // same, so does `relative`, however the body itself moves.
    bool relativeRead = false;
    std::uint64_t relativeVersion = 0;
    Vec3 ownerScale{1, 1, 1};

    // Standalone (static or trigger) objects only.
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object3d;

    // Nothing to do this step: unmoved, unchanged, and built (or a part of its body).
    bool settled() const {
        return !poseDirty && !settingsDirty && (built || (owner && !collider->isTrigger()));
    }
    bool isTrigger() const { return key.trigger; }
};

// A kinematic body's pose as its transform gave it; Bullet reads it each step to move the body smoothly.
struct BodyMotion : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform&) override {}
};

// A rigid body with the compound of its colliders.
struct BodyRec {
    Physics::Impl* world = nullptr;
    RigidBody* rb = nullptr;
    Object* object = nullptr;
    std::size_t slot = 0;
    std::vector<ColliderRec*> parts; // solid colliders, in compound child order
    bool dirty = true;               // the compound or its mass must be rebuilt

    std::unique_ptr<BodyMotion> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> shape; // the compound (or an empty shape)
    std::vector<std::unique_ptr<btCollisionShape>> partShapes;

    // As applied to Bullet.
    bool kinematic = false;
    float mass = 1.0f;
    bool gravity = true;
    Vec3 com{0, 0, 0}; // centre of mass offset in the object's (scaled) frame
    Vec3 scale{1, 1, 1};
    // The last full look found nothing to change, with the component's mass and centre of mass as they were
    // then (before any clamping).
    bool unchanged = false;
    float givenMass = 0.0f;
    Vec3 givenCom{0, 0, 0};
    Pose current;  // world pose as last read (read again whenever something up its chain moved)
    Pose lastPose; // the object's world pose last written or read
    bool poseDirty = true;
    bool following = false; // `current` was read anew: the body follows it at the next step
    VehicleRec* vehicle = nullptr;
};

// What the world has on one watched object: the colliders and bodies on it. Every parent of an object
// that has any is watched too, so that a move anywhere up a chain reaches them.
struct WatchNode {
    Object* object = nullptr;
    std::size_t slot = 0;
    std::vector<ColliderRec*> colliders;
    std::vector<BodyRec*> bodies;
};

// Casts a car's wheel rays past triggers and the car itself; a disabled wheel's ray meets nothing, so the
// car no longer stands on it. Bullet casts the wheels in order once per step, which `cursor` follows.
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(const Physics::Impl& world, const btCollisionObject* self) : world_(&world), self_(self) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

    std::vector<char> on; // per wheel: enabled
    int cursor = 0;

private:
    const Physics::Impl* world_;
    const btCollisionObject* self_;
};

// Bullet's raycast vehicle, idle while its chassis is kinematic (or static).
class CarVehicle : public btRaycastVehicle {
public:
    CarVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, WheelRaycaster* caster)
        : btRaycastVehicle(tuning, chassis, caster), caster_(caster) {}
    void updateVehicle(btScalar step) override {
        if (getRigidBody()->isStaticOrKinematicObject()) return;
        caster_->cursor = 0;
        btRaycastVehicle::updateVehicle(step);
    }

private:
    WheelRaycaster* caster_;
};

struct WheelSlot {
    Ref<VehicleWheel> wheel;
    Object* object = nullptr;
    Vec3 centre{0, 0, 0}; // wheel centre at rest in the car object's frame (scaled)
    bool on = false;
    float lastRotation = 0.0f;
};

// A car: a raycast vehicle on the body of the same object.
struct VehicleRec {
    VehicleController* vc = nullptr;
    Object* object = nullptr;
    std::size_t slot = 0;
    BodyRec* body = nullptr;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<CarVehicle> vehicle;
    std::vector<WheelSlot> wheels;
    bool grounded = false; // any enabled wheel touched the ground in the last step
    // The hand brake: held since how long (seconds, negative when not held), pulled at what speed (m/s).
    float handBrakeHeld = -1.0f;
    float handBrakeSpeed = 0.0f;
    // The tuning as the controller last gave it and its sane copy, made again only when the given one
    // changes (the game sets it once; every step reads it).
    bool tuningRead = false;
    VehicleTuning givenTuning;
    VehicleTuning tuning;
};

// A touching pair of colliders: for a trigger pair `a` is the trigger.
struct Contact {
    std::uint64_t key = 0;
    ColliderRec* a = nullptr;
    ColliderRec* b = nullptr;
    bool trigger = false;
    bool touching = false; // (all but) overlapping this step: starts a contact
};

enum class EventKind { Enter, Exit, Collision };

struct Event {
    EventKind kind = EventKind::Enter;
    Ref<Collider> a, b;
    std::uint32_t idA = 0, idB = 0;
};

struct RayResult {
    float fraction = 1.0f;
    btVector3 normal{0, 1, 0};
    const btCollisionObject* object = nullptr;
    int part = -1;
};

} // namespace platform::physics

namespace platform {

struct Physics::Impl final : TransformWatcher {
    Impl();
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Vec3 gravity{0, -9.81f, 0};

    std::vector<std::unique_ptr<physics::ColliderRec>> colliders;
    std::vector<std::unique_ptr<physics::BodyRec>> bodies;
    std::vector<std::unique_ptr<physics::VehicleRec>> vehicles;
    bool topologyDirty = false;
    std::uint32_t nextId = 1;
    // The watched objects, those moved since the last sync, and the standalone colliders to move along.
    std::vector<std::unique_ptr<physics::WatchNode>> nodes;
    std::vector<Object*> movedObjects;
    std::vector<physics::ColliderRec*> toFollow;
    std::vector<physics::BodyRec*> bodiesToFollow;
    // The colliders that may not be settled: moved, changed, new or not built yet (the rest are skipped).
    std::vector<physics::ColliderRec*> pending, refreshing;

    // Contacts of the last step (sorted by key) and scratch lists reused every step.
    std::vector<physics::Contact> contacts, candidates, merged;
    std::vector<physics::Event> events;

    void objectMoved(Object& object) override;
    void objectReparented(Object& object) override;
    void objectGone(Object& object) override;
    // Watches an object and its parents; its node.
    physics::WatchNode& watch(Object& object);
    // Marks the poses of everything on and below the moved objects as needing a read.
    void takeMoves();
    void markMoved(Object& object, bool onlyTurned);
    // Whether turning the object in place would change nothing here: marking it would find nothing to do.
    bool turnChangesNothing(const Object& object) const;
    // After a body's own move by the solver: marks what it carries (standalone colliders, other bodies), not
    // its own parts, which stay where they are on it.
    void markCarried(Object& object, const physics::BodyRec& mover);
    void stopFollowing(physics::ColliderRec& c);
    // Puts a collider on the list to refresh at the next sync.
    void touch(physics::ColliderRec& c);

    // Brings the Bullet objects in line with the components: owners, shapes, masses, vehicles.
    void sync();
    void step(float dt);

    void resolveOwners();
    void detach(physics::ColliderRec& c);
    void refreshCollider(physics::ColliderRec& c);
    void buildStandalone(physics::ColliderRec& c);
    void dropStandalone(physics::ColliderRec& c);
    void refreshBody(physics::BodyRec& b);
    void rebuildBody(physics::BodyRec& b);
    void addBodyToWorld(physics::BodyRec& b);
    void buildVehicle(physics::VehicleRec& v);
    void dropVehicle(physics::VehicleRec& v);

    void followTransforms();
    void applyDrag(float dt);
    void driveVehicles(float dt);
    void writeBack();
    void vehiclesAfterStep(float dt);
    void gatherContacts();
    void deliverEvents();
    void purgeContacts(std::uint32_t id);

    // The closest solid collider between two points (triggers left out), ignoring `skip`.
    bool castRay(const btVector3& from, const btVector3& to, const btCollisionObject* skip,
                 physics::RayResult& out) const;
    // The collider a collision object (and compound part) stands for.
    physics::ColliderRec* colliderOf(const btCollisionObject* object, int part) const;
    float forwardSpeed(const physics::VehicleRec& v) const;
};

} // namespace platform
