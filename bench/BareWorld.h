#pragma once

// Bullet alone, holding the same bodies as a scene in the engine's physics world: the yardstick for what
// the engine adds on top of the physics.

#include "platform/Collider.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Vehicle.h"

#include <cstddef>
#include <memory>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btConstraintSolver;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btMotionState;
class btRaycastVehicle;
class btRigidBody;
class btTriangleMesh;
class btVehicleRaycaster;

// A plain Bullet world built once from what a scene has in the engine's physics world (its colliders,
// bodies and vehicles, with the same shapes, masses, collision groups and car tuning). Kinematic bodies
// and standalone colliders (scenery and triggers) follow their objects: readPoses() takes where the objects
// stand (outside any timing), the next step() moves the bodies there as the engine would.
class BareWorld {
public:
    explicit BareWorld(platform::Scene& scene);
    ~BareWorld();
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    // Reads the poses of the objects that bodies follow, and the cars' inputs.
    void readPoses();
    // One physics step: moves what follows its object, drives the cars, steps the world.
    void step(float dt);

    // Reads the poses and inputs as readPoses() does and keeps them, with the engine's step count for the
    // frame, as the next frame of a tape, so the world can later run on its own (nothing else in the cache).
    void record(int steps);
    std::size_t recordedFrames() const;
    // Plays frame `i` of the tape (cycling once past its end): applies its poses and inputs, runs its steps.
    void playFrame(std::size_t i);

    int objectCount() const;
    int kinematicCount() const;
    int dynamicCount() const { return dynamicCount_; }
    int vehicleCount() const;
    // Cars with a wheel on the ground after the last step, or frozen (a check that the twin stands where
    // ours does).
    int carsGrounded() const;
    // Dynamic bodies moving faster than 1 cm/s after the last step.
    int movingDynamicCount() const;

private:
    struct Follower;
    struct Car;
    struct TapeFrame;

    void addCollider(platform::Collider& collider, bool riding);
    void addBody(platform::RigidBody& body, const std::vector<platform::Collider*>& parts);
    void addCar(platform::VehicleController& vc);
    void freeze(Car& car);
    btCollisionShape* keep(std::unique_ptr<btCollisionShape> shape);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<std::unique_ptr<btTriangleMesh>> meshes_; // before the shapes that read them
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btMotionState>> motions_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<Follower> followers_; // kinematic bodies and standalone colliders
    std::vector<Follower*> moved_;    // those whose object moved since the last step
    std::vector<Car> cars_;
    std::vector<TapeFrame> tape_;
    std::vector<std::pair<const platform::RigidBody*, btRigidBody*>> bodies_;
    int dynamicCount_ = 0;
};
