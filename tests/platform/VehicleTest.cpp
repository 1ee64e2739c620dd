#include "platform/Vehicle.h"

#include "support/PhysicsCar.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using platform::BoxCollider;
using platform::Object;
using platform::Vec3;

namespace {

// A car standing on flat ground, settled for a second.
struct CarOnGround : PhysicsWorld {
    PhysicsCar car;
    explicit CarOnGround(int carNumber = 1, Vec3 at = Vec3(0)) {
        ground();
        car = PhysicsCar::build(scene(), at, carNumber);
        seconds(1.0f);
    }
    // Drives with the same input for `s` seconds.
    void drive(float steer, float accel, float s) {
        for (int i = 0; i < int(s / kStep + 0.5f); ++i) {
            car.vehicle->Move(steer, accel);
            steps(1);
        }
    }
    // Drives straight at full throttle until the car is at `speed` (or 20 s have passed).
    void speedUpTo(float speed) {
        for (int i = 0; i < 1000 && car.speed() < speed; ++i) {
            car.vehicle->Move(0, 1);
            steps(1);
        }
    }
};

} // namespace

TEST(VehicleTest, StandsStillOnItsWheelsWithoutCreepOrJitter) {
    CarOnGround w;
    // The springs carry the car at the height it is drawn at.
    EXPECT_NEAR(w.car.position().y, 0.0f, 0.005f);
    const Vec3 start = w.car.position();
    for (int i = 0; i < 250; ++i) {
        w.car.vehicle->Move(0, 0);
        w.steps(1);
        ASSERT_TRUE(w.car.allGrounded()) << "step " << i;
        ASSERT_LT(glm::length(w.car.body->velocity()), 1e-3f) << "step " << i;
    }
    EXPECT_LT(glm::length(w.car.position() - start), 1e-3f);
    EXPECT_GT(w.car.up().y, 0.99999f);
    EXPECT_TRUE(w.car.vehicle->anyWheelGrounded());
}

TEST(VehicleTest, FullThrottleDrivesForwardsAlongItsFacing) {
    CarOnGround w;
    w.drive(0, 1, 5.0f);
    EXPECT_GT(w.car.position().z, 30.0f);
    EXPECT_NEAR(w.car.position().x, 0.0f, 0.05f);
    EXPECT_GT(w.car.speed(), 15.0f);
    EXPECT_NEAR(w.car.speed(), w.car.body->velocity().z, 0.01f);

    // Turned to face +x, it drives along +x.
    CarOnGround turned;
    turned.car.root->transform().setEulerAngles(Vec3(0, 90, 0));
    turned.drive(0, 1, 3.0f);
    EXPECT_GT(turned.car.position().x, 10.0f);
    EXPECT_GT(turned.car.speed(), 0.0f);
}

TEST(VehicleTest, SteeringTurnsTowardsThatSide) {
    struct Case {
        float steer;
        float sign; // of the x it ends at (the car faces +z; +x is its right)
    };
    for (Case c : {Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}, Case{0.5f, 1.0f}}) {
        SCOPED_TRACE(c.steer);
        CarOnGround w;
        w.drive(c.steer, 1, 2.0f);
        EXPECT_GT(w.car.position().x * c.sign, 2.0f);
        EXPECT_GT(w.car.forward().x * c.sign, 0.3f);
        EXPECT_NEAR(w.car.vehicle->wheelSteerAngle() * c.sign, std::abs(w.car.vehicle->wheelSteerAngle()),
                    1e-6f);
        EXPECT_GT(w.car.up().y, 0.99f);
    }
}

TEST(VehicleTest, SteeringEasesTowardsAnAngleThatNarrowsWithSpeed) {
    CarOnGround w;
    const platform::VehicleTuning t = w.car.vehicle->tuning;
    w.car.vehicle->Move(1, 0);
    w.steps(1);
    const float first = w.car.vehicle->wheelSteerAngle();
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, t.maxSteerAngle * 0.5f); // eases, does not snap
    w.drive(1, 0, 2.0f);
    EXPECT_NEAR(w.car.vehicle->wheelSteerAngle(), t.maxSteerAngle, 0.5f);

    CarOnGround fast;
    fast.speedUpTo(t.topSpeed * 0.9f);
    fast.car.vehicle->Move(-1, 1);
    for (int i = 0; i < 25; ++i)
        fast.steps(1);
    const float atSpeed = -fast.car.vehicle->wheelSteerAngle();
    EXPECT_LT(atSpeed, t.maxSteerAngle * 0.5f);
    EXPECT_GT(atSpeed, t.highSpeedSteerAngle * 0.5f);
}

TEST(VehicleTest, BrakingBringsTheCarToAStop) {
    CarOnGround w;
    w.speedUpTo(20.0f);
    const float z = w.car.position().z;
    int steps = 0;
    while (w.car.speed() > 0.5f && steps < 500) {
        w.car.vehicle->Move(0, -1);
        w.steps(1);
        ++steps;
    }
    // About 1 g of braking: 20 m/s is gone in a little over 2 s, in some 20 m.
    EXPECT_LT(steps * PhysicsWorld::kStep, 3.0f);
    EXPECT_LT(w.car.position().z - z, 30.0f);
    w.drive(0, 0, 2.0f);
    EXPECT_LT(std::abs(w.car.speed()), 0.01f);
}

TEST(VehicleTest, ReverseDrivesBackwardsUpToItsTopReverseSpeed) {
    CarOnGround w;
    w.drive(0, -1, 1.0f);
    EXPECT_LT(w.car.speed(), -1.0f);
    EXPECT_LT(w.car.position().z, -0.5f);
    w.drive(0, -1, 6.0f);
    EXPECT_LT(w.car.speed(), -0.9f * w.car.vehicle->tuning.topReverseSpeed);
    EXPECT_GT(w.car.speed(), -w.car.vehicle->tuning.topReverseSpeed - 0.5f);
    // Throttle while rolling backwards brings it forwards again.
    w.drive(0, 1, 4.0f);
    EXPECT_GT(w.car.speed(), 1.0f);
}

TEST(VehicleTest, CoastingSlowsByRollingResistanceAndEngineBraking) {
    struct Case {
        float engineBraking, least, most; // m/s lost over 2 s from 20 m/s
    };
    for (Case c : {Case{0.0f, 0.5f, 2.0f}, Case{1.5f, 3.0f, 5.0f}}) {
        SCOPED_TRACE(c.engineBraking);
        CarOnGround w;
        w.car.vehicle->tuning.engineBraking = c.engineBraking;
        w.speedUpTo(20.0f);
        const float v = w.car.speed();
        w.drive(0, 0, 2.0f);
        EXPECT_LT(w.car.speed(), v - c.least);
        EXPECT_GT(w.car.speed(), v - c.most);
    }
}

TEST(VehicleTest, WheelsTellWhetherTheyTouchTheGround) {
    PhysicsWorld w;
    w.ground();
    PhysicsCar car = PhysicsCar::build(w.scene(), Vec3(0, 3, 0));
    w.steps(1);
    EXPECT_FALSE(car.vehicle->anyWheelGrounded());
    EXPECT_FALSE(car.wheel(0).grounded());
    w.seconds(2.0f);
    EXPECT_TRUE(car.vehicle->anyWheelGrounded());
    EXPECT_TRUE(car.allGrounded());
    // Found in the order of the children.
    ASSERT_EQ(car.vehicle->wheels().size(), 4u);
    EXPECT_EQ(car.vehicle->wheels()[2], &car.wheel(2));
    EXPECT_EQ(car.wheel(3).index, 3);
}

TEST(VehicleTest, WheelVisualsSpinWithTheRoadAndTurnWithTheSteering) {
    CarOnGround w;
    w.drive(0, 1, 1.0f);
    const platform::VehicleWheel& back = w.car.wheel(2);
    const float spin = glm::degrees(w.car.speed() / back.radius); // rolling without slip, degrees per second
    EXPECT_NEAR(back.spinSpeed(), spin, spin * 0.1f);
    w.drive(1, 0, 1.0f);
    // The front tyre's axle turns with the steering (to the car's right: its axle's z goes negative).
    Object* tyre = w.car.wheels[0]->children().front();
    const float angle = glm::radians(w.car.vehicle->wheelSteerAngle());
    EXPECT_GT(angle, 0.3f);
    const Vec3 axle = tyre->transform().localRotation() * Vec3(1, 0, 0);
    EXPECT_NEAR(axle.z, -std::sin(angle), 1e-4f);
    EXPECT_NEAR(axle.y, 0.0f, 1e-4f);
    Object* rearTyre = w.car.wheels[2]->children().front();
    EXPECT_NEAR((rearTyre->transform().localRotation() * Vec3(1, 0, 0)).x, 1.0f,
                1e-4f); // spins, never steers
}

TEST(VehicleTest, DisabledWheelsCarryNothing) {
    CarOnGround w;
    w.car.wheels[0]->getComponent<platform::VehicleWheel>()->setEnabled(false);
    w.drive(0, 0, 1.0f);
    EXPECT_FALSE(w.car.wheel(0).grounded());
    EXPECT_TRUE(w.car.wheel(1).grounded());
    EXPECT_TRUE(w.car.vehicle->anyWheelGrounded());
    // The front left corner drops onto the body.
    EXPECT_LT(w.car.position().y, -0.02f);

    for (int i = 1; i < 4; ++i)
        w.car.wheel(i).setEnabled(false);
    w.drive(0, 1, 2.0f);
    EXPECT_FALSE(w.car.vehicle->anyWheelGrounded());
    EXPECT_LT(w.car.position().z, 1.0f); // no drive either
    // The car lies on its body; the lower body's box bottom is at its clearance.
    EXPECT_NEAR(w.car.position().y, -MenuCarShape(1).clearance, 0.05f);
}

TEST(VehicleTest, KinematicCarDoesNothing) {
    CarOnGround w;
    w.speedUpTo(10.0f);
    w.car.body->setKinematic(true);
    for (int i = 1; i < 4; ++i)
        w.car.wheel(i).setEnabled(false);
    const Vec3 p = w.car.position();
    w.drive(1, 1, 2.0f);
    EXPECT_EQ(w.car.position(), p);
    EXPECT_EQ(w.car.speed(), 0.0f);
}

TEST(VehicleTest, LeavesTheGroundOffASteepRampAndLandsOnItsWheels) {
    CarOnGround w(1);
    // A ramp 12 m long rising at 20° towards +z, its top edge about 3 m up.
    Object& ramp = w.box("Ramp", Vec3(0, 1.0f, 60), Vec3(6, 0.5f, 12));
    ramp.transform().setEulerAngles(Vec3(-20, 0, 0));
    int airborne = 0;
    float highest = 0;
    for (int i = 0; i < 400; ++i) {
        w.car.vehicle->Move(0, 1);
        w.steps(1);
        airborne += !w.car.vehicle->anyWheelGrounded();
        highest = std::max(highest, w.car.position().y);
    }
    EXPECT_GT(airborne, 20); // at least 0.4 s in the air
    EXPECT_GT(highest, 3.5f);
    EXPECT_GT(w.car.position().z, 100.0f);
    EXPECT_GT(w.car.up().y, 0.9f);
    EXPECT_TRUE(w.car.allGrounded());
}

TEST(VehicleTest, CanBeRolledOverByARampUnderOneSide) {
    CarOnGround w(1);
    Object& ramp = w.box("Kerb", Vec3(-1.0f, 0.8f, 60), Vec3(1.5f, 0.3f, 6));
    ramp.transform().setEulerAngles(Vec3(-25, 0, 0));
    w.speedUpTo(20.0f);
    float lowest = 1;
    for (int i = 0; i < 300; ++i) {
        w.car.vehicle->Move(0, 0);
        w.steps(1);
        lowest = std::min(lowest, w.car.up().y);
    }
    EXPECT_LT(lowest, 0.0f); // over on its side or roof at some point
}

TEST(VehicleTest, LiftedOneMetreItDropsBackOntoItsWheelsAndSettles) {
    for (int carNumber : {1, 4, 10}) {
        SCOPED_TRACE(carNumber);
        CarOnGround w(carNumber);
        const Vec3 p = w.car.position();
        w.car.root->transform().setPosition(p + Vec3(0, 1, 0));
        w.steps(1);
        EXPECT_GT(w.car.position().y, p.y + 0.9f);
        w.drive(0, 0, 3.0f);
        EXPECT_NEAR(w.car.position().y, p.y, 0.01f);
        EXPECT_LT(glm::length(w.car.body->velocity()), 0.01f);
        EXPECT_GT(w.car.up().y, 0.9999f);
        EXPECT_TRUE(w.car.allGrounded());
    }
}

TEST(VehicleTest, TriggersOnTheRoadDoNotLiftTheWheels) {
    PhysicsWorld w;
    w.ground();
    Object& zone = w.box("Zone", Vec3(0, 0.5f, 0), Vec3(10, 1, 10));
    zone.getComponent<BoxCollider>()->setTrigger(true);
    PhysicsCar car = PhysicsCar::build(w.scene(), Vec3(0));
    w.seconds(2.0f);
    EXPECT_NEAR(car.position().y, 0.0f, 0.005f);
    EXPECT_TRUE(car.allGrounded());
}

namespace {

// A barrier that the car knocks loose: hit, it becomes a free body of (what counts as) 1 kg.
class Barrier : public platform::Component {
public:
    std::vector<std::string> hits;
    void onCollision(Object& other) override {
        hits.push_back(other.tag());
        if (!object().getComponent<platform::RigidBody>())
            object().addComponent<platform::RigidBody>().mass = 0;
    }
};

} // namespace

TEST(VehicleTest, DrivingIntoAStaticGateHitsItAndKnocksItLoose) {
    CarOnGround w;
    Object& gate = w.box("Gate", Vec3(0, 0.9f, 30), Vec3(5, 0.2f, 0.2f));
    auto& barrier = gate.addComponent<Barrier>();
    w.drive(0, 1, 8.0f);
    // The bar at 0.8 to 1.0 m meets the car (lower body "Player" or cabin "PlayerBody") first; once
    // loose it may land on the ground too.
    ASSERT_FALSE(barrier.hits.empty());
    EXPECT_TRUE(barrier.hits.front() == "Player" || barrier.hits.front() == "PlayerBody")
        << barrier.hits.front();
    EXPECT_NE(gate.getComponent<platform::RigidBody>(), nullptr);
    // Still a solid bar when first struck, it stops the car; loose, it is pushed aside as the car drives on.
    EXPECT_GT(glm::length(gate.transform().position() - Vec3(0, 0.9f, 30)), 1.0f);
    EXPECT_GT(w.car.position().z, 40.0f);
}

TEST(VehicleTest, NonFiniteInputsCountAsNone) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    CarOnGround w;
    const Vec3 p = w.car.position();
    w.car.vehicle->Move(kNaN, kInf);
    EXPECT_EQ(w.car.vehicle->steerInput(), 0.0f);
    EXPECT_EQ(w.car.vehicle->accelInput(), 0.0f);
    w.steps(50);
    EXPECT_LT(glm::length(w.car.position() - p), 1e-3f);
    w.car.vehicle->Move(7.0f, -3.0f); // beyond the range: clamped
    EXPECT_EQ(w.car.vehicle->steerInput(), 1.0f);
    EXPECT_EQ(w.car.vehicle->accelInput(), -1.0f);
    // A broken tuning drives on defaults instead of poisoning the body.
    w.car.vehicle->tuning.engineForce = kNaN;
    w.car.vehicle->tuning.suspensionStiffness = -kInf;
    w.car.vehicle->tuning.mass = 0.0f;
    w.car.vehicle->tuning.topSpeed = kInf;
    w.drive(0, 1, 2.0f);
    EXPECT_TRUE(std::isfinite(w.car.position().z));
    EXPECT_GT(w.car.position().z, 1.0f);
    EXPECT_GT(w.car.up().y, 0.99f);
}

TEST(VehicleTest, TuningChangedWhileDrivingTakesHoldAtTheNextStep) {
    CarOnGround w;
    w.speedUpTo(10.0f);
    // No engine any more: full throttle no longer speeds the car up (with it, a second adds metres a second).
    w.car.vehicle->tuning.engineForce = 0.0f;
    const float before = w.car.speed();
    w.drive(0, 1, 1.0f);
    EXPECT_LT(w.car.speed(), before + 0.01f);
    // Back, and stronger: it speeds up again.
    w.car.vehicle->tuning.engineForce = 20000.0f;
    const float coasted = w.car.speed();
    w.drive(0, 1, 0.5f);
    EXPECT_GT(w.car.speed(), coasted + 1.0f);
    // The body's mass follows the tuning's.
    w.car.vehicle->tuning.mass = 2000.0f;
    w.steps(1);
    EXPECT_EQ(w.car.body->mass, 2000.0f);
    w.car.vehicle->tuning.mass = -5.0f; // made sane: the default
    w.steps(1);
    EXPECT_EQ(w.car.body->mass, platform::VehicleTuning{}.mass);
}
