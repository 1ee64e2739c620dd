/*
 * Drives the ten roster cars on a simulated flat ground and checks that their tunings give
 * believable and distinct handling. Each drive builds its own world and car, lets the car settle,
 * then calls Move() before every step, because the controls are given step by step. The
 * straight-line runs are costly, so they are made once and shared by the tests that compare top
 * speed and acceleration. Steps are 0.02 s long, so counts of steps in the loops stand for times:
 * 100 steps are 2 s.
 */
#include "scenes/CarTunings.h"

#include "menu/CarRoster.h"
#include "support/PhysicsCar.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>

using platform::Vec3;
using platform::VehicleTuning;

namespace {

// How a car does on a flat straight from a standstill at full throttle.
struct Run {
    // Stays 0 if the car never gets to 20 m/s; the lower bound in the top speed test then fails.
    float zeroTo20 = 0; // seconds
    float top = 0;      // highest forward speed within 40 s
};

Run straightRun(int carNumber) {
    PhysicsWorld w;
    w.ground();
    PhysicsCar car = PhysicsCar::build(w.scene(), Vec3(0), carNumber);
    // Gives the car time to come to rest on its wheels before the throttle opens.
    w.seconds(0.5f);
    Run r;
    for (int i = 1; i <= 2000; ++i) {
        car.vehicle->Move(0, 1);
        w.steps(1);
        // The 0 marks that the speed has not been reached yet, so only the first crossing is kept.
        // Counting starts at 1, so i is the number of steps done: step 150 gives 3 s.
        if (r.zeroTo20 == 0 && car.speed() >= 20.0f) r.zeroTo20 = i * PhysicsWorld::kStep;
        r.top = std::max(r.top, car.speed());
    }
    return r;
}

// All ten runs happen at the first call, 2000 steps each, and the static keeps them for every
// later test in the process.
const std::array<Run, 10>& runs() {
    static const std::array<Run, 10> all = [] {
        std::array<Run, 10> r;
        for (int n = 1; n <= 10; ++n)
            r[std::size_t(n - 1)] = straightRun(n);
        return r;
    }();
    return all;
}

// Takes a roster number from 1 to 10; the array starts at 0.
const Run& run(int carNumber) {
    return runs()[std::size_t(carNumber - 1)];
}

} // namespace

TEST(CarTuningsTest, EveryCarReachesABelievableTopSpeedAndNoMore) {
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(CarRoster()[std::size_t(n - 1)].name);
        const VehicleTuning t = CarTuning(n);
        EXPECT_GE(t.topSpeed, 30.0f);
        EXPECT_LE(t.topSpeed, 56.0f);
        // For a tuned top speed of 50, the car has to reach more than 48.5 and stay under 51.
        EXPECT_GT(run(n).top, t.topSpeed * 0.97f);
        EXPECT_LT(run(n).top, t.topSpeed + 1.0f);
        EXPECT_GT(run(n).zeroTo20, 1.5f);
        EXPECT_LT(run(n).zeroTo20, 7.0f);
    }
}

TEST(CarTuningsTest, TheCarsFeelDifferentInTheWaysTheirLooksPromise) {
    // The sports car: fastest, quickest off the line; the coupe next.
    EXPECT_GE(CarTuning(4).topSpeed, 45.0f);
    for (int n = 1; n <= 10; ++n) {
        if (n == 4) continue;
        EXPECT_GT(CarTuning(4).topSpeed, CarTuning(n).topSpeed) << n;
        EXPECT_LT(run(4).zeroTo20, run(n).zeroTo20) << n;
        // Car 3 is not compared with itself, and car 4 was passed over above, so the order comes
        // out as 4, then 3, then the rest.
        if (n != 3) {
            EXPECT_LT(run(3).zeroTo20, run(n).zeroTo20) << n;
        }
    }
    // The light starter car: lightest, quicker and grippier than the heavy SUVs and jeeps.
    for (int n = 2; n <= 10; ++n)
        EXPECT_LT(CarTuning(1).mass, CarTuning(n).mass) << n;
    for (int n = 5; n <= 10; ++n) {
        EXPECT_LT(run(1).zeroTo20, run(n).zeroTo20) << n;
        // Grip is compared for cars 5 and 6 alone: car 10 must out-grip every other car, as
        // checked below, so the claim cannot hold for the whole range.
        if (n <= 6) {
            EXPECT_GT(CarTuning(1).tyreGrip, CarTuning(n).tyreGrip) << n;
        }
    }
    // The army jeep: heaviest, most grip, lowest top speed, slowest to 20 m/s, drives on all wheels.
    for (int n = 1; n <= 9; ++n) {
        EXPECT_GT(CarTuning(10).mass, CarTuning(n).mass) << n;
        EXPECT_GT(CarTuning(10).tyreGrip, CarTuning(n).tyreGrip) << n;
        EXPECT_LT(CarTuning(10).topSpeed, CarTuning(n).topSpeed) << n;
        EXPECT_GT(run(10).zeroTo20, run(n).zeroTo20) << n;
    }
    EXPECT_TRUE(CarTuning(10).allWheelDrive);
    // No two cars alike.
    for (int a = 1; a <= 10; ++a)
        for (int b = a + 1; b <= 10; ++b) {
            const VehicleTuning ta = CarTuning(a), tb = CarTuning(b);
            // Two cars count as alike only if mass, engine force and top speed all agree; sharing
            // one or two of them is allowed.
            EXPECT_FALSE(ta.mass == tb.mass && ta.engineForce == tb.engineForce && ta.topSpeed == tb.topSpeed)
                << a << " and " << b;
        }
}

TEST(CarTuningsTest, EveryCarStaysOnItsWheelsInAFullLockTurnAtSpeed) {
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        PhysicsWorld w;
        w.ground();
        PhysicsCar car = PhysicsCar::build(w.scene(), Vec3(0), n);
        w.seconds(0.5f);
        // The limit of 1000 steps, 20 s, keeps a car that never gets to 28 m/s from looping for
        // ever.
        for (int i = 0; i < 1000 && car.speed() < 28.0f; ++i) {
            car.vehicle->Move(0, 1);
            w.steps(1);
        }
        float lowest = 1;
        for (int i = 0; i < 150; ++i) {
            // Odd cars steer one way and even cars the other, so both directions are tried over
            // the roster.
            car.vehicle->Move(n % 2 ? 1.0f : -1.0f, 1);
            w.steps(1);
            // The height of the car's up direction is the cosine of its tilt: 1 is level, and 0.95
            // is a lean of about 18 degrees. The worst moment counts, not the last.
            lowest = std::min(lowest, car.up().y);
        }
        EXPECT_GT(lowest, 0.95f);
        // Straightened out, it runs true again.
        for (int i = 0; i < 100; ++i) {
            car.vehicle->Move(0, 0.5f);
            w.steps(1);
        }
        // The vertical part is dropped so that bobbing on the springs does not count as drifting.
        // A dot product above 0.99 means moving within about 8 degrees of where the car points.
        Vec3 v = car.body->velocity();
        v.y = 0;
        EXPECT_GT(glm::dot(glm::normalize(v), car.forward()), 0.99f);
        EXPECT_TRUE(car.allGrounded());
    }
}

TEST(CarTuningsTest, NumbersOutsideTheRosterGiveTheFirstCar) {
    for (int n : {0, -3, 11, 1000}) {
        const VehicleTuning t = CarTuning(n);
        EXPECT_EQ(t.mass, CarTuning(1).mass) << n;
        EXPECT_EQ(t.topSpeed, CarTuning(1).topSpeed) << n;
    }
}

namespace {

// Brings a car on flat ground up to `speed` at full throttle, heading +z.
void speedUp(PhysicsWorld& w, PhysicsCar& car, float speed) {
    w.seconds(0.5f);
    // Gives up after 1500 steps, 30 s, without telling the caller, so the speed asked for has to
    // be one the car can reach.
    for (int i = 0; i < 1500 && car.speed() < speed; ++i) {
        car.vehicle->Move(0, 1);
        w.steps(1);
    }
}

// Degrees from +z towards +x: a car facing +z gives 0, one facing +x gives 90. The result jumps
// from 180 to -180, so differences need wrapping.
float headingOf(const PhysicsCar& car) {
    const Vec3 f = car.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

} // namespace

TEST(CarTuningsTest, LiftingOffAt26MetresASecondRollsEveryCarToRestWithin150To250Metres) {
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(CarRoster()[std::size_t(n - 1)].name);
        PhysicsWorld w;
        w.ground();
        PhysicsCar car = PhysicsCar::build(w.scene(), Vec3(0), n);
        speedUp(w, car, 26.0f);
        const Vec3 from = car.position();
        int steps = 0;
        for (; steps < 2000 && car.speed() > 0.05f; ++steps) {
            car.vehicle->Move(0, 0);
            w.steps(1);
        }
        const float distance = glm::length(car.position() - from);
        // Also fails if the loop ran out of its 2000 steps with the car still rolling.
        EXPECT_LT(car.speed(), 0.05f) << "at rest";
        EXPECT_GE(distance, 150.0f);
        EXPECT_LE(distance, 250.0f);
    }
}

TEST(CarTuningsTest, AHandBrakeTurnAt15MetresASecondSwingsTheCarRoundAQuarterTurnWithin2Seconds) {
    for (int n : {1, 4, 5, 10}) {
        SCOPED_TRACE(n);
        PhysicsWorld w;
        w.ground();
        PhysicsCar car = PhysicsCar::build(w.scene(), Vec3(0), n);
        speedUp(w, car, 15.0f);
        const float start = headingOf(car);
        float turned = 0;
        // The hand brake's drag grows by 0.5 a frame at 60 frames a second while it is held on the move.
        for (int i = 0; i < 100; ++i) {
            car.vehicle->handBrake = true;
            // A frame at 60 a second adding 0.5 makes 30 a second; these steps come 50 a second,
            // so each adds 0.6 for the same growth.
            car.body->drag += 0.6f;
            car.vehicle->Move(1, 0);
            w.steps(1);
            // Wrapped into -180 to 180: from a heading of 100 to one of -170 the difference is
            // -270, which becomes a turn of 90.
            float d = headingOf(car) - start;
            while (d < -180.0f)
                d += 360.0f;
            while (d > 180.0f)
                d -= 360.0f;
            // Keeps the furthest turn, since the car may swing back, or pass half a turn, where
            // the wrapped value becomes negative.
            turned = std::max(turned, d);
        }
        EXPECT_GE(turned, 90.0f);
        EXPECT_GT(car.up().y, 0.9f) << "on its wheels";
    }
}

TEST(CarTuningsTest, AThirtyDegreeGlancingHitOnAWallAt20MetresASecondSlidesOnAlongIt) {
    for (int n : {1, 4, 10}) {
        SCOPED_TRACE(n);
        PhysicsWorld w;
        w.ground();
        // A wall along +z at x = 8, met by a car heading 30° off it.
        w.box("Wall", Vec3(8.5f, 1.5f, 100), Vec3(1, 3, 300));
        PhysicsCar car = PhysicsCar::build(w.scene(), Vec3(0, 0, -40), n, 0.0f);
        speedUp(w, car, 20.0f);
        // Turned 30° towards the wall and set going at 20 m/s, as a driver drifting into it would.
        const Vec3 at = car.position();
        // Starts the car 12 m short of the wall along its new heading: 12 times sin 30° is 6, so x
        // = 2 while the wall's face is at 8.
        car.root->transform().setPosition(Vec3(8.0f - 12.0f * std::sin(glm::radians(30.0f)), at.y, at.z));
        car.root->transform().setEulerAngles(Vec3(0, 30, 0));
        // Velocity has to be turned along with the car, or it would go on sliding along +z. This
        // makes 10 m/s towards the wall and about 17.3 along it.
        car.body->setVelocity(Vec3(std::sin(glm::radians(30.0f)), 0, std::cos(glm::radians(30.0f))) * 20.0f);
        int sinceHit = -1;
        for (int i = 0; i < 100 && sinceHit < 25; ++i) {
            car.vehicle->Move(0, 0);
            w.steps(1);
            // The hit is taken as the step where the car's middle passes x = 6, 2 m from the wall.
            // That step sets the count to 0, and from then on every step counts, even if the car
            // bounces back.
            if (sinceHit >= 0 || car.position().x > 6.0f) ++sinceHit;
        }
        ASSERT_EQ(sinceHit, 25) << "it reached the wall";
        // Half a second after the hit.
        EXPECT_GE(car.body->velocity().z, 10.0f) << "moving along the wall";
        EXPECT_LT(car.position().x, 8.0f) << "this side of the wall";
    }
}
