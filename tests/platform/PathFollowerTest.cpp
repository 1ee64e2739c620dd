/*
 * Drives a path follower through a real engine and scene, frame by frame, and checks where its
 * object ends up. FollowWorld builds the scene in open(), which a test calls first, optionally
 * changing the follower before it runs. Tests then advance time and compare position, facing and
 * distance with values worked out from the path. A frame lasts 1/60 s, so one frame at 10 m/s
 * covers 10/60 m, the odd fraction in many expected values.
 */
#include "platform/PathFollower.h"

#include "support/TestEngine.h"

#include <gtest/gtest.h>
#include <limits>

using platform::Vec3;

namespace {

// A follower on a 40 × 30 rectangle (140 m around), 10 m/s.
struct FollowWorld {
    TestEngine t;
    // Both pointers stay null until open() has run the scene builder.
    platform::PathFollower* f = nullptr;
    platform::Object* car = nullptr;

    void open(const std::function<void(platform::PathFollower&)>& setup = {}) {
        t.engine.scenes().add("Path", [this, &setup](platform::Scene& s) {
            s.addPath("Ring", {Vec3(0, 0, 0), Vec3(40, 0, 0), Vec3(40, 0, 30), Vec3(0, 0, 30)});
            car = &s.createObject("Car");
            car->transform().setPosition(Vec3(7, 7, 7));
            f = &car->addComponent<platform::PathFollower>();
            f->pathName = "Ring";
            f->speed = 10.0f;
            // Runs after the defaults, so a test can override any of them before the first frame.
            if (setup) setup(*f);
        });
        if (!t.engine.start("Path")) ADD_FAILURE() << "no scene";
    }
    Vec3 at() { return car->transform().position(); }
};

// FollowWorld is kept apart from the gtest fixture so that a test can also build several worlds of
// its own.
struct Follow : ::testing::Test, FollowWorld {};

void expectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(glm::distance(got, want), 0.0f, 1e-3f) << got.x << "," << got.y << "," << got.z;
}

} // namespace

TEST_F(Follow, StartsAtTheFirstPointAndMovesAtItsSpeedFacingItsWay) {
    open();
    t.frames(1); // starts and takes its first step
    expectNear(at(), Vec3(10.0f / 60.0f, 0, 0));
    t.seconds(1.0);
    expectNear(at(), Vec3(10.0f + 10.0f / 60.0f, 0, 0));
    expectNear(car->transform().forward(), Vec3(1, 0, 0));
    t.seconds(3.5); // past the first corner
    // 45.17 m travelled less the 40 m first leg leaves 5.17 m up the second.
    expectNear(at(), Vec3(40, 0, 5.0f + 10.0f / 60.0f));
    expectNear(car->transform().forward(), Vec3(0, 0, 1));
    EXPECT_NEAR(f->distanceAlong(), 45.0f + 10.0f / 60.0f, 1e-3f);
}

TEST_F(Follow, LoopsBackThroughTheClosingLeg) {
    open();
    t.frames(1);
    t.seconds(13.5); // 135 m: on the way from the last point back to the first
    // The closing leg starts at 110 m; 135.17 m is 25.17 m into it, so z = 30 - 25.17 = 4.83.
    expectNear(at(), Vec3(0, 0, 5.0f - 10.0f / 60.0f));
    expectNear(car->transform().forward(), Vec3(0, 0, -1));
    t.seconds(1.0); // round again
    expectNear(at(), Vec3(5.0f + 10.0f / 60.0f, 0, 0));
    EXPECT_TRUE(f->moving());
}

TEST_F(Follow, WithoutLoopItStopsAtTheLastPoint) {
    open([](platform::PathFollower& p) { p.loop = false; });
    t.seconds(20.0);
    expectNear(at(), Vec3(0, 0, 30));
    EXPECT_FALSE(f->moving());
    // The three open legs, 40 + 30 + 40; the 200 m that 20 s would allow is cut off there.
    EXPECT_NEAR(f->distanceAlong(), 110.0f, 1e-3f);
}

TEST_F(Follow, PauseHoldsResumeGoesOnStopForgets) {
    open();
    t.seconds(1.0);
    f->pause();
    const Vec3 held = at();
    t.seconds(1.0);
    EXPECT_EQ(at(), held);
    EXPECT_TRUE(f->paused());
    EXPECT_FALSE(f->moving());
    f->resume();
    t.seconds(1.0);
    // Straight-line distance equals path distance here because 10 m and 20 m both lie on the first
    // leg.
    EXPECT_NEAR(glm::distance(at(), held), 10.0f, 1e-3f);
    f->stop();
    EXPECT_FLOAT_EQ(f->distanceAlong(), 0.0f);
    const Vec3 stopped = at();
    f->resume(); // a stopped follower stays stopped
    t.seconds(1.0);
    EXPECT_EQ(at(), stopped);
    f->pause();
    f->resume();
    EXPECT_FALSE(f->moving());
    f->startFromBeginning();
    // No frame has run since the restart, so the call itself must put the car on the first point.
    expectNear(at(), Vec3(0, 0, 0));
    EXPECT_TRUE(f->moving());
}

TEST_F(Follow, OwnPointsWinOverTheNamedPath) {
    // pathName is still "Ring" here, so both sources are set and compete.
    open([](platform::PathFollower& p) { p.points = {Vec3(100, 0, 0), Vec3(100, 0, 100)}; });
    t.seconds(1.0);
    expectNear(at(), Vec3(100, 0, 10));
}

TEST_F(Follow, WaitsWhenNotPlayingOnStart) {
    open([](platform::PathFollower& p) { p.playOnStart = false; });
    t.seconds(1.0);
    // The car's initial place lies off the path, so even a jump to the first point would show.
    EXPECT_EQ(at(), Vec3(7, 7, 7));
    EXPECT_FALSE(f->moving());
}

TEST_F(Follow, GameClockDrivesIt) {
    open();
    t.frames(1);
    const Vec3 before = at();
    t.engine.time().timeScale = 0.0f;
    t.seconds(1.0);
    EXPECT_EQ(at(), before);
}

TEST_F(Follow, BadPathsAndSpeedsStandStill) {
    struct Case {
        const char* why;
        std::function<void(platform::PathFollower&)> setup;
    };
    const Case cases[] = {
        {"missing path", [](platform::PathFollower& p) { p.pathName = "Nowhere"; }},
        {"one point", [](platform::PathFollower& p) { p.points = {Vec3(3, 0, 3)}; }},
        {"all one point",
         [](platform::PathFollower& p) {
             // Two points but no length, which a check on the number of points alone would let
             // through.
             p.points = {Vec3(3, 0, 3), Vec3(3, 0, 3)};
         }},
        {"speed not a number",
         [](platform::PathFollower& p) { p.speed = std::numeric_limits<float>::quiet_NaN(); }},
        {"negative speed", [](platform::PathFollower& p) { p.speed = -5.0f; }},
    };
    for (const Case& c : cases) {
        FollowWorld fixture;
        fixture.open(c.setup);
        fixture.t.frames(1);
        // Taken after one frame, so a case may place the car at first but must not move it
        // afterwards.
        const Vec3 first = fixture.at();
        fixture.t.seconds(1.0);
        EXPECT_EQ(fixture.at(), first) << c.why;
        EXPECT_TRUE(std::isfinite(first.x) && std::isfinite(first.z)) << c.why;
    }
}
