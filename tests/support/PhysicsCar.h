#pragma once

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/RigidBody.h"
#include "platform/Vehicle.h"
#include "scenes/CarTunings.h"
#include "scenes/MenuCars.h"
#include "scenes/PlayerCars.h"
#include "state/ObjectNames.h"
#include "support/TestEngine.h"

#include <array>
#include <string>

// An empty scene on a test engine for physics tests, stepped one physics step per frame.
struct PhysicsWorld {
    static constexpr float kStep = 0.02f;

    TestEngine t;

    PhysicsWorld() {
        t.engine.scenes().add("Physics", [](platform::Scene&) {});
        t.engine.start("Physics");
    }
    platform::Scene& scene() { return t.scene(); }
    platform::Physics& physics() { return t.engine.physics(); }
    // Runs `n` frames of one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            t.engine.runFrame(kStep);
    }
    void seconds(float s) { steps(static_cast<int>(s / kStep + 0.5f)); }

    // A static box of full size `size` centred at `position`.
    platform::Object& box(const std::string& name, platform::Vec3 position, platform::Vec3 size,
                          platform::Object* parent = nullptr) {
        platform::Object& o = scene().createObject(name, parent);
        o.transform().setPosition(position);
        o.addComponent<platform::BoxCollider>().setSize(size);
        return o;
    }
    // Flat ground whose top is at height `y`: one big box, as the game's roads are.
    platform::Object& ground(float y = 0.0f, float size = 4000.0f) {
        return box("Ground", platform::Vec3(0, y - 0.5f, 0), platform::Vec3(size, 1, size));
    }
    // A dynamic box of `mass` kg.
    platform::Object& body(const std::string& name, platform::Vec3 position, platform::Vec3 size,
                           float mass = 1.0f) {
        platform::Object& o = box(name, position, size);
        o.addComponent<platform::RigidBody>().mass = mass;
        return o;
    }
};

// The parts of a test car: the car object stands on the ground at its origin and faces +z.
struct PhysicsCar {
    platform::Object* root = nullptr;          // tagged "Player": body, vehicle and the lower body's collider
    platform::Object* cabin = nullptr;         // "PlayerBody": the cabin's collider
    std::array<platform::Object*, 4> wheels{}; // front left, front right, back left, back right
    platform::RigidBody* body = nullptr;
    platform::VehicleController* vehicle = nullptr;

    // Builds car `carNumber` (its measures and tuning) at a world position, turned by `heading` degrees.
    static PhysicsCar build(platform::Scene& scene, platform::Vec3 position, int carNumber = 1,
                            float heading = 0.0f) {
        using platform::Vec3;
        const CarShape shape = MenuCarShape(carNumber);
        PhysicsCar car;
        platform::Object& root = scene.createObject("Car");
        root.setTag(Tags::Player);
        root.transform().setPosition(position);
        root.transform().setEulerAngles(Vec3(0, heading, 0));
        auto& lower = root.addComponent<platform::BoxCollider>();
        lower.setSize(Vec3(shape.width, shape.waist - shape.clearance, shape.length));
        lower.setCenter(Vec3(0, (shape.waist + shape.clearance) * 0.5f, 0));
        lower.setFriction(kCarBodyFriction);
        lower.setRestitution(kCarBodyBounce);
        platform::Object& cabin = scene.createObject("Cabin", &root);
        cabin.setTag(Tags::PlayerBody);
        auto& top = cabin.addComponent<platform::BoxCollider>();
        top.setSize(Vec3(shape.width * 0.85f, shape.roof - shape.waist, shape.length * 0.5f));
        top.setCenter(Vec3(0, (shape.roof + shape.waist) * 0.5f, -0.2f));
        top.setFriction(kCarBodyFriction);
        top.setRestitution(kCarBodyBounce);
        const char* names[4] = {"FrontLeft", "FrontRight", "BackLeft", "BackRight"};
        for (int i = 0; i < 4; ++i) {
            platform::Object& w = scene.createObject(names[i], &root);
            w.transform().setLocalPosition(shape.wheelCentres[std::size_t(i)]);
            auto& wheel = w.addComponent<platform::VehicleWheel>();
            wheel.radius = shape.wheelRadius;
            wheel.front = i < 2;
            scene.createObject("Tyre", &w);
            car.wheels[std::size_t(i)] = &w;
        }
        car.body = &root.addComponent<platform::RigidBody>();
        car.vehicle = &root.addComponent<platform::VehicleController>();
        car.vehicle->tuning = CarTuning(carNumber);
        car.root = &root;
        car.cabin = &cabin;
        return car;
    }

    platform::Vec3 position() const { return root->transform().position(); }
    platform::Vec3 forward() const { return root->transform().forward(); }
    platform::Vec3 up() const { return root->transform().up(); }
    float speed() const { return vehicle->forwardSpeed(); }
    platform::VehicleWheel& wheel(int i) const {
        return *wheels[std::size_t(i)]->getComponent<platform::VehicleWheel>();
    }
    bool allGrounded() const {
        for (int i = 0; i < 4; ++i)
            if (!wheel(i).grounded()) return false;
        return true;
    }
};
