/*
 * Checks the distance readout, which adds speed times step in metres, shows the sum as kilometres
 * and passes the same metres to the registered AchievementHandler. Most tests build a scene
 * through DriveReadout and call Drive with chosen speeds, so the sums can be worked out by hand.
 * The last one lets a simulated car move and compares the readout with the ground it covered.
 */
#include "state/DrivenDistance.h"

#include "platform/RigidBody.h"
#include "platform/ScreenText.h"
#include "platform/Vehicle.h"
#include "state/AchievementHandler.h"
#include "state/GameSaveData.h"
#include "state/ObjectNames.h"
#include "support/PhysicsCar.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

// The tests count 50 of these to a second, so one step is 0.02 s.
constexpr float kStep = platform::Time::fixedDeltaTime;

// A drive: the player's car (a vehicle on a body), a handler, and the readout on its own screen text.
struct DriveReadout : ::testing::Test {
    TestEngine t;
    DrivenDistance* readout = nullptr;
    platform::ScreenText* text = nullptr;
    platform::VehicleController* car = nullptr;

    void open(bool withCar = true, bool withHandler = true) {
        // The flags are captured by value because the builder runs again when a test reloads the
        // scene, after open() has returned.
        t.engine.scenes().add("Drive", [=, this](platform::Scene& s) {
            if (withHandler) s.createObject("Achievements").addComponent<AchievementHandler>();
            if (withCar) {
                platform::Object& root = s.createObject("Car");
                root.setTag(Tags::Player);
                root.addComponent<platform::RigidBody>();
                car = &root.addComponent<platform::VehicleController>();
            }
            platform::Object& km = s.createObject("KmText");
            text = &km.addComponent<platform::ScreenText>();
            // A text the readout would not write itself, so a test can tell that its start
            // replaced it.
            text->text = "scene text";
            readout = &km.addComponent<DrivenDistance>();
        });
        ASSERT_TRUE(t.engine.start("Drive"));
        t.frames(1);
    }
};

} // namespace

// Values are rounded, not cut off: 12347 m is 12.347 km and reads 12.35, and 999 m already reads
// 1.00.
TEST(DrivenKilometres, TwoDecimalsAndTheMenusUnit) {
    EXPECT_EQ(DrivenKilometresText(0.0f), "0.00 Km");
    EXPECT_EQ(DrivenKilometresText(1250.0f), "1.25 Km");
    EXPECT_EQ(DrivenKilometresText(12347.0f), "12.35 Km");
    EXPECT_EQ(DrivenKilometresText(999.0f), "1.00 Km");
}

TEST_F(DriveReadout, StartsAtZeroOnItsOwnTextAndFindsThePlayersCar) {
    open();
    EXPECT_EQ(readout->mtext_km, text);
    // The start value is a bare "0" without decimals or unit; the formatted text comes once some
    // distance has been added.
    EXPECT_EQ(text->text, "0");
    EXPECT_EQ(readout->mscript_car.get(), car);
    // A car standing still drives nothing.
    t.seconds(2.0);
    EXPECT_FLOAT_EQ(readout->mf_distance, 0.0f);
    EXPECT_EQ(text->text, "0");
}

TEST_F(DriveReadout, EachStepAddsSpeedTimesStepEitherWay) {
    open();
    for (int i = 0; i < 50; ++i)
        readout->Drive(25.0f, kStep); // 25 m/s for a second
    // 50 steps × 25 m/s × 0.02 s = 25 m. The reverse run adds 5 m by its absolute speed, and the
    // last call brings the 30 m to 1250 m.
    EXPECT_NEAR(readout->mf_distance, 25.0f, 1e-4f);
    for (int i = 0; i < 50; ++i)
        readout->Drive(-5.0f, kStep); // reversing counts as well
    EXPECT_NEAR(readout->mf_distance, 30.0f, 1e-4f);
    EXPECT_EQ(text->text, "0.03 Km");
    readout->Drive(1220.0f, 1.0f);
    EXPECT_EQ(text->text, "1.25 Km");
}

TEST_F(DriveReadout, StepsFeedTheHandlerInMetres) {
    // Must be set before open(), whose first frame lets the handler read it. The 100 m below are
    // 0.1 km and lift 49.9 to the 50 km threshold.
    t.engine.prefs().setFloat(GameSaveData::prefs_driven, 49.9f);
    open();
    AchievementHandler& handler = *AchievementHandler::mscript_achievements;
    readout->Drive(40.0f, 2.5f); // 100 m
    EXPECT_NEAR(handler.mf_achvDist, 50.0f, 1e-4f);
    // The flag is set by the handler's check in a frame, not by the Drive call.
    t.frames(1);
    EXPECT_TRUE(StaticVariables::sv_drivingTestPassed);
    // Leaving the drive keeps the kilometres.
    t.engine.scenes().load("Drive");
    t.frames(1);
    EXPECT_NEAR(t.engine.prefs().getFloat(GameSaveData::prefs_driven), 50.0f, 1e-4f);
}

TEST_F(DriveReadout, NotFiniteSpeedsAndStepsCountNothing) {
    open();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A bad value must stop at the readout: passed on, it could spoil the saved total too.
    const float before = AchievementHandler::mscript_achievements->mf_achvDist;
    for (auto [speed, step] : {std::pair{nan, kStep}, std::pair{inf, kStep}, std::pair{-inf, kStep},
                               std::pair{10.0f, nan}, std::pair{10.0f, -1.0f}, std::pair{0.0f, kStep}})
        readout->Drive(speed, step);
    EXPECT_FLOAT_EQ(readout->mf_distance, 0.0f);
    EXPECT_FLOAT_EQ(AchievementHandler::mscript_achievements->mf_achvDist, before);
    EXPECT_EQ(text->text, "0");
}

// The readout is not formatted every step, yet it always reads what the distance holds: across each
// rounding point, near 0, far out, after the distance is set back, and after something else wrote on it.
TEST_F(DriveReadout, AlwaysReadsTheDistanceItHolds) {
    open();
    // A fixed seed, so each run drives the same steps.
    std::mt19937 dice(7);
    // The expected text is formatted afresh from the distance, so a skipped update shows up at
    // once. A failed ASSERT leaves only this lambda, and the loops carry on.
    auto check = [&](const char* where) {
        ASSERT_EQ(text->text, DrivenKilometresText(readout->mf_distance))
            << where << " at " << readout->mf_distance << " m";
    };
    // Steps average 0.45 m, about 9 km in total, while the text changes every 10 m; most steps
    // therefore leave it as it is.
    for (int i = 0; i < 20000; ++i) {
        readout->Drive(std::uniform_real_distribution<float>(0.0f, 45.0f)(dice), kStep);
        check("driving");
    }
    // The text turns at 5 m, 15 m, 25 m and so on, so 5 and 125 are tried just below, on and just
    // above. At the large values the added 0.004 m is lost in the float, and the text must still
    // agree.
    for (const float metres :
         {0.0f, 4.99f, 5.0f, 5.001f, 124.99f, 125.0f, 125.01f, 1e7f, 123456789.0f, 3e38f}) {
        readout->mf_distance = metres;
        readout->ShowDistance();
        check("set");
        readout->Drive(0.004f, 1.0f);
        check("a step on");
    }
    readout->mf_distance = 12.0f;
    readout->ShowDistance();
    text->text = "written over";
    // The distance is unchanged here, so comparing distances alone would leave the foreign text
    // standing.
    readout->ShowDistance();
    check("written over");
    readout->mf_distance = -3.0f;
    readout->ShowDistance();
    check("below zero");
}

TEST_F(DriveReadout, WithoutCarOrHandlerNothingBreaks) {
    open(false, false);
    EXPECT_EQ(readout->mscript_car.get(), nullptr);
    t.seconds(1.0);
    // The sum and the text don't depend on a handler being there to receive the metres.
    readout->Drive(10.0f, 1.0f);
    EXPECT_FLOAT_EQ(readout->mf_distance, 10.0f);
    EXPECT_EQ(text->text, "0.01 Km");
}

TEST_F(DriveReadout, ACarThatGoesAwayIsLetGo) {
    open();
    car->object().destroy();
    // The frame carries out the removal; the fixture's car pointer must not be used from here on.
    t.frames(1);
    EXPECT_EQ(readout->mscript_car.get(), nullptr); // a car that went away is let go
    t.seconds(1.0);
    EXPECT_FLOAT_EQ(readout->mf_distance, 0.0f);
}

TEST(DrivenDistanceOnTheRoad, MeasuresWhatThePlayersCarDrives) {
    PhysicsWorld w;
    w.ground();
    PhysicsCar car = PhysicsCar::build(w.scene(), platform::Vec3(0, 0, 0));
    auto& handler = w.scene().createObject("Achievements").addComponent<AchievementHandler>();
    platform::Object& km = w.scene().createObject("KmText");
    auto& text = km.addComponent<platform::ScreenText>();
    auto& readout = km.addComponent<DrivenDistance>();
    w.steps(25); // settle on the springs
    const platform::Vec3 start = car.position();
    // Settling may already have added some distance, so only what comes after this point is
    // compared with the car's movement.
    const float before = readout.mf_distance;
    for (int i = 0; i < 250; ++i) {
        car.vehicle->Move(0.0f, 1.0f);
        w.steps(1);
    }
    const platform::Vec3 end = car.position();
    // Height is left out, so bouncing on the springs doesn't count as driving.
    const float moved = glm::length(platform::Vec2(end.x - start.x, end.z - start.z));
    ASSERT_GT(moved, 30.0f);
    // The car's path is summed step by step and compared with a straight line between two points,
    // so 3% is allowed: 0.9 m on 30 m.
    EXPECT_NEAR(readout.mf_distance - before, moved, 0.03f * moved);
    // The whole readout is compared here, settling included, because the handler has received the
    // same steps from the beginning.
    EXPECT_NEAR(handler.mf_achvDist * 1000.0f, readout.mf_distance, 0.01f);
    EXPECT_EQ(text.text, DrivenKilometresText(readout.mf_distance));
}
