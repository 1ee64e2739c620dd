/*
 * Runs tweens on a real engine with fixed frame lengths and checks on which frame each one begins,
 * what it shows halfway and where it lands. Most tests ask for tweens, run a counted number of
 * frames, then compare the object's state, the completion callbacks and the number of tweens still
 * held. A frame shows the time at its start, so a common pattern is to stop one frame short of the
 * goal, check that it is not reached, and run one more. The groups go from moves and replacement
 * through loops, callbacks, clocks, colours and paths to stopping and destroyed objects.
 */
#include "platform/Tween.h"

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/ScreenText.h"
#include "platform/ScreenTexture.h"
#include "platform/Text3D.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::Color;
using platform::Ease;
using platform::Engine;
using platform::EngineSettings;
using platform::LoopMode;
using platform::Object;
using platform::Renderer;
using platform::Scene;
using platform::ScreenText;
using platform::ScreenTexture;
using platform::Text3D;
using platform::Tweens;
using platform::Vec3;
using platform::WaitForSeconds;

namespace {

// Every test runs on this fixed frame, so times are counted in whole frames.
constexpr float kFrame = 1.0f / 60.0f;
// Tweens, like routine waits, see the clock as it stood at the start of each frame. The first frame run
// after a request starts at the time the request was made (0 s for requests made before any frame), so it
// moves nothing; a tween of n frames lands on the (n + 1)-th frame run after it was asked: a one-second
// tween asked before the first frame lands on frame 60, after 61 calls of runFrame. A long frame is seen
// only by the frame after it.

::testing::AssertionResult near(Vec3 actual, Vec3 expected, float tolerance) {
    // The comparison is negated rather than written with >, so that a NaN coordinate fails: every
    // comparison with NaN is false.
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within "
                   << tolerance << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult exactly(Vec3 actual, Vec3 expected) {
    // With a tolerance of zero this demands equal values, though 0.0 and -0.0 still count as
    // equal.
    return near(actual, expected, 0.0f);
}

// Builds a path and creates nothing on disk. The process id keeps test processes running at the
// same time apart, and the counter separates the fixtures within one process.
fs::path freshPrefsPath() {
    static int counter = 0;
    return fs::temp_directory_path() /
           ("tarmac-tween-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)) / "prefs.txt";
}

EngineSettings settingsFor(const fs::path& prefs) {
    EngineSettings settings;
    settings.prefsPath = prefs;
    // Scene switches are routine here; anything else is worth seeing.
    settings.logSink = [](platform::Log::Level level, const std::string& line) {
        if (level != platform::Log::Level::Scene) std::fprintf(stderr, "%s\n", line.c_str());
    };
    return settings;
}

class TweenTest : public ::testing::Test {
protected:
    // The scene is started but no frame is run, so requests made at the top of a test are made at
    // 0 s.
    TweenTest() : prefs_(freshPrefsPath()), engine_(settingsFor(prefs_)) {
        engine_.scenes().add("T", [](Scene&) {});
        engine_.start("T");
    }
    ~TweenTest() override {
        // The overload with an error code does not throw on file system errors, which matters in a
        // destructor, where an escaping exception would end the program. A directory that was
        // never created is not an error.
        std::error_code ec;
        fs::remove_all(prefs_.parent_path(), ec);
    }

    Scene& scene() { return engine_.scene(); }
    Tweens& tweens() { return engine_.tweens(); }
    // The position is local: under a parent it is measured in the parent's space, scale included.
    Object& make(const std::string& name, Vec3 position = {0, 0, 0}, Object* parent = nullptr) {
        Object& o = scene().createObject(name, parent);
        o.transform().setLocalPosition(position);
        return o;
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            engine_.runFrame(dt);
    }

    // Must stay declared before the engine. Members are initialized in order of declaration, and
    // the engine's settings are made from this path.
    fs::path prefs_;
    Engine engine_;
};

// --- Moves -------------------------------------------------------------------------------------------------

TEST_F(TweenTest, MoveLandsExactlyOnItsGoalAtTheEndOfItsDuration) {
    Object& o = make("o", {1, 2, 3});
    int completions = 0;
    // No duration is given, so the move takes the default of one second.
    tweens().start(platform::moveTo(o, {4, -5, 6}).then([&] { ++completions; }));
    EXPECT_TRUE(tweens().isTweening(o));

    frames(60);                                  // frames 0 to 59 (start times 0 s to 59/60 s)
    EXPECT_GT(o.transform().position().x, 3.9f); // the default curve is nearly there...
    EXPECT_FALSE(exactly(o.transform().position(), {4, -5, 6}));
    EXPECT_EQ(completions, 0);

    frames(1); // frame 60 starts at 1 s
    EXPECT_TRUE(exactly(o.transform().position(), {4, -5, 6}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tweens().isTweening(o));
    EXPECT_EQ(tweens().count(), 0u);

    // Frames after the landing must not call the completion a second time.
    frames(30);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DelayHoldsTheTweenAndItsStartIsReadWhenItBegins) {
    Object& o = make("o");
    // The delay ends on frame 30 and the move takes the default second. Its start has to be read
    // then, at x = -10, which puts the halfway point at 0; a start read at the request would give
    // 5 on frame 60.
    tweens().start(platform::moveTo(o, {10, 0, 0}).after(0.5f).easing(Ease::Linear));

    frames(10);
    o.transform().setPosition({-10, 0, 0}); // moved by someone else while the tween waits
    frames(20);                             // up to frame 29, still inside the delay
    EXPECT_TRUE(exactly(o.transform().position(), {-10, 0, 0}));
    EXPECT_TRUE(tweens().isTweening(o));

    frames(31); // frame 60, 0.5 s after the delay: halfway from where it stood at the begin
    EXPECT_TRUE(near(o.transform().position(), {0, 0, 0}, 1e-3f));
    frames(29);
    // Frame 89 is 59/60 of the way, at about 9.67.
    EXPECT_FALSE(exactly(o.transform().position(), {10, 0, 0}));
    frames(1); // frame 90, at 1.5 s
    EXPECT_TRUE(exactly(o.transform().position(), {10, 0, 0}));
}

TEST_F(TweenTest, DurationOfZeroOrLessCompletesOnTheFirstFrameAfterItWasAsked) {
    // On the second pass the engine has already run two frames, so the rule is also checked for a
    // request made later than 0 s.
    for (float duration : {0.0f, -1.0f}) {
        Object& o = make("o");
        int completions = 0;
        tweens().start(platform::moveTo(o, {3, 3, 3}).time(duration).then([&] { ++completions; }));
        frames(1); // starts at the time it was asked: no time has passed yet
        EXPECT_TRUE(exactly(o.transform().position(), {0, 0, 0})) << duration;
        EXPECT_EQ(completions, 0) << duration;
        frames(1);
        EXPECT_TRUE(exactly(o.transform().position(), {3, 3, 3})) << duration;
        EXPECT_EQ(completions, 1) << duration;
        EXPECT_EQ(tweens().count(), 0u) << duration;
    }
}

TEST_F(TweenTest, MovesUnderAParentUseWorldOrParentSpace) {
    Object& parent = make("parent", {10, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
    Object& local = make("local", {0, 0, 0}, &parent);
    Object& world = make("world", {0, 0, 0}, &parent);

    tweens().start(platform::moveTo(local, {1, 0, 0}).inLocalSpace());
    tweens().start(platform::moveTo(world, {3, 0, 0}));
    frames(61);
    EXPECT_TRUE(exactly(local.transform().localPosition(), {1, 0, 0}));
    // The parent stands at 10 with a scale of 2, so local x = 1 is world x = 10 + 2 * 1 = 12. The
    // other child has to end at local x = (3 - 10) / 2 = -3.5 to stand at world x = 3, so it is
    // compared with a tolerance.
    EXPECT_TRUE(near(local.transform().position(), {12, 0, 0}, 1e-5f));
    EXPECT_TRUE(near(world.transform().position(), {3, 0, 0}, 1e-5f));
}

TEST_F(TweenTest, SingleAxisMovesOnDifferentAxesRunTogether) {
    Object& o = make("o", {1, 2, 3});
    tweens().start(platform::moveX(o, 5));
    tweens().start(platform::moveY(o, 7).time(0.5f));
    frames(1);
    EXPECT_EQ(tweens().count(), 2u);
    // The y move landed on frame 30 and the x move lands on frame 60. No tween touches z, which
    // keeps its 3.
    frames(60);
    EXPECT_TRUE(exactly(o.transform().position(), {5, 7, 3}));
}

TEST_F(TweenTest, SingleAxisMoveReplacesOnlyItsOwnAxis) {
    Object& o = make("o");
    bool firstDone = false;
    tweens().start(platform::moveX(o, 10).then([&] { firstDone = true; }));
    tweens().start(platform::moveZ(o, 4));
    // Begins on frame 15, while the first x move is running, and ends that one without its
    // completion. The z move is left alone and lands on frame 60; this one lands on frame 75.
    tweens().start(platform::moveX(o, -10).after(0.25f));
    frames(120);
    EXPECT_TRUE(exactly(o.transform().position(), {-10, 0, 4}));
    EXPECT_FALSE(firstDone);
}

TEST_F(TweenTest, WholeMoveReplacesSingleAxisMovesButNotTheOtherWayRound) {
    Object& a = make("a");
    tweens().start(platform::moveX(a, 10));
    tweens().start(platform::moveY(a, 10));
    tweens().start(platform::moveTo(a, {0, 5, 0}).after(0.5f).time(0.5f));
    frames(31);
    // The whole move began on frame 30, the last one run, and removed both axis moves. They would
    // have lasted until frame 60, so they did not just run out.
    EXPECT_EQ(tweens().count(), 1u);
    frames(60);
    EXPECT_TRUE(exactly(a.transform().position(), {0, 5, 0}));

    Object& b = make("b");
    tweens().start(platform::moveTo(b, {0, 5, 0}));
    tweens().start(platform::moveX(b, 10).after(0.5f).time(0.25f));
    frames(31);
    // The x move has begun beside the whole move, which still has half a second to go. A single
    // axis does not push out a move of all three.
    EXPECT_EQ(tweens().count(), 2u);
}

TEST_F(TweenTest, ScaleKindsReadTheScaleWhenTheyBeginButScaleFromWhenAsked) {
    struct Case {
        const char* what;
        std::function<platform::TweenRequest(Object&)> request;
        Vec3 halfway;
        Vec3 end;
    };
    // The scale is 2 when each one is asked and 4 by the time it begins; scale-from took its goal when asked.
    const Case cases[] = {
        {"to",
         [](Object& o) {
             return platform::scaleTo(o, {1, 1, 1});
         },
         {2.5f, 2.5f, 2.5f},
         {1, 1, 1}},
        {"from",
         [](Object& o) {
             return platform::scaleFrom(o, {0, 0, 0});
         },
         {1, 1, 1},
         {2, 2, 2}},
        {"add",
         [](Object& o) {
             return platform::scaleAdd(o, {1, 2, 3});
         },
         {4.5f, 5, 5.5f},
         {5, 6, 7}},
    };
    // Worked values on frame 45, halfway: "to" runs from 4 to 1 and shows 2.5; "from" runs from 0
    // to the remembered 2 and shows 1; "add" runs from 4 to 4 + 1 on x and shows 4.5.
    for (const Case& c : cases) {
        Object& o = make(c.what);
        o.transform().setLocalScale({2, 2, 2});
        tweens().start(c.request(o).after(0.25f).easing(Ease::Linear));
        frames(10);
        o.transform().setLocalScale({4, 4, 4});
        frames(36); // frame 45 of this case: 0.5 s into the tween
        EXPECT_TRUE(near(o.transform().localScale(), c.halfway, 1e-3f)) << c.what;
        frames(30);
        EXPECT_TRUE(exactly(o.transform().localScale(), c.end)) << c.what;
    }
}

TEST_F(TweenTest, FromKindsShowTheirStartAtOnceAndHoldItThroughTheDelay) {
    struct Case {
        const char* what;
        // Sets the object's own value first and only then builds the request, because a from-tween
        // takes that value as its goal when it is asked.
        std::function<platform::TweenRequest(Object&)> prepareAndRequest;
        std::function<float(const Object&)> read;
        float start;
        float goal;
    };
    const Case cases[] = {
        {"fade",
         [](Object& o) {
             o.addComponent<ScreenTexture>().color = {1, 1, 1, 0.6f};
             return platform::fadeFrom(o, 0.0f);
         },
         [](const Object& o) { return o.getComponent<ScreenTexture>()->color.a; }, 0.0f, 0.6f},
        {"scale",
         [](Object& o) {
             o.transform().setLocalScale({2, 2, 2});
             return platform::scaleFrom(o, {0.5f, 0.5f, 0.5f});
         },
         [](const Object& o) { return o.transform().localScale().x; }, 0.5f, 2.0f},
    };
    for (const Case& c : cases) {
        Object& o = make(c.what);
        tweens().start(c.prepareAndRequest(o).after(1.0f).easing(Ease::Linear));
        // Checked before any frame has run, so that the object is not drawn even once with its own
        // value.
        EXPECT_EQ(c.read(o), c.start) << c.what << ", as soon as it is asked";

        // Frames 0 to 59 after the request are the delay.
        int heldThrough = -1;
        // Stops at the first frame that shows something other than the start, so the number kept
        // is the last frame of an unbroken hold and a failure tells when it ended.
        for (int f = 0; f < 60; ++f) {
            frames(1);
            if (c.read(o) != c.start) break;
            heldThrough = f;
        }
        EXPECT_EQ(heldThrough, 59) << c.what;

        frames(1); // frame 60: the delay is over and the tween begins from its start
        EXPECT_NEAR(c.read(o), c.start, 1e-5f) << c.what;
        frames(30);
        // Halfway, the fade shows (0 + 0.6) / 2 = 0.3 and the scale (0.5 + 2) / 2 = 1.25.
        EXPECT_NEAR(c.read(o), (c.start + c.goal) / 2, 1e-3f) << c.what;
        frames(29);
        EXPECT_NE(c.read(o), c.goal) << c.what;
        frames(1); // frame 120: back at the value it had when asked
        EXPECT_EQ(c.read(o), c.goal) << c.what;
        EXPECT_FALSE(tweens().isTweening(o)) << c.what;
    }
}

// --- Replacement between families --------------------------------------------------------------------------

TEST_F(TweenTest, OfTwoScaleTweensTheLaterToBeginDecides) {
    struct Case {
        const char* what;
        float firstDelay;
        float secondDelay;
        Vec3 expected;
    };
    const Case cases[] = {
        {"second begins later", 0.0f, 0.5f, {3, 3, 3}},
        {"first begins later", 0.5f, 0.0f, {2, 2, 2}},
        {"same frame, second requested later", 0.0f, 0.0f, {3, 3, 3}},
    };
    // Each tween lasts one second and the delays differ by half a second at most, so the two
    // overlap in every case. The latest possible landing is at 1.5 s on frame 90, well inside the
    // 120 frames.
    for (const Case& c : cases) {
        Object& o = make(c.what);
        int completions = 0;
        tweens().start(platform::scaleTo(o, {2, 2, 2}).after(c.firstDelay).then([&] { ++completions; }));
        tweens().start(platform::scaleTo(o, {3, 3, 3}).after(c.secondDelay).then([&] { ++completions; }));
        frames(120);
        EXPECT_TRUE(exactly(o.transform().localScale(), c.expected)) << c.what;
        EXPECT_EQ(completions, 1) << c.what; // the replaced one never completes
        EXPECT_EQ(tweens().count(), 0u) << c.what;
    }
}

TEST_F(TweenTest, MoveReplacesARunningMove) {
    Object& o = make("o");
    bool firstDone = false;
    tweens().start(platform::moveTo(o, {10, 0, 0}).then([&] { firstDone = true; }));
    // Begins on frame 30 and lands on frame 45, before the first move would have landed. The
    // frames after that show that the replaced move does not come back to write its own goal.
    tweens().start(platform::moveTo(o, {0, 0, 10}).after(0.5f).time(0.25f));
    frames(120);
    EXPECT_TRUE(exactly(o.transform().position(), {0, 0, 10}));
    EXPECT_FALSE(firstDone);
}

TEST_F(TweenTest, DifferentFamiliesOnOneObjectAllComplete) {
    Object& o = make("o");
    auto& tex = o.addComponent<ScreenTexture>();
    std::vector<float> a, b;
    // Each begins while the others run, so a wrong replacement in either direction leaves a goal unmet.
    tweens().start(platform::valueTo(o, 0, 1, [&](float v) { a.push_back(v); }));
    // A second value tween on the same object: each has its own callback, so neither replaces the
    // other.
    tweens().start(platform::valueTo(o, 0, 2, [&](float v) { b.push_back(v); }).after(0.1f));
    tweens().start(platform::fadeTo(o, 0.0f).after(0.2f));
    tweens().start(platform::scaleTo(o, {2, 2, 2}).after(0.3f));
    tweens().start(platform::moveTo(o, {1, 1, 1}).after(0.4f));
    // The last to begin waits 0.4 s and lands at 1.4 s, on frame 84.
    frames(120);
    EXPECT_TRUE(exactly(o.transform().position(), {1, 1, 1}));
    EXPECT_TRUE(exactly(o.transform().localScale(), {2, 2, 2}));
    EXPECT_EQ(tex.color.a, 0.0f);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a.back(), 1.0f);
    EXPECT_EQ(b.back(), 2.0f);
}

// --- Loops -------------------------------------------------------------------------------------------------

TEST_F(TweenTest, LoopAndPingPongPositionsOverTime) {
    struct Case {
        LoopMode mode;
        int frames;
        float frameTime;
        float expectedX;
    };
    // A linear 1 s move of x from 0 to 10, seen on the last of the frames: n frames of 1/60 s show it
    // (n - 1)/60 s in; the long frames are seen by the second of two.
    const Case cases[] = {
        {LoopMode::Loop, 16, kFrame, 2.5f},
        {LoopMode::Loop, 76, kFrame, 2.5f},  // restarted from the start, not from the goal
        {LoopMode::Loop, 151, kFrame, 5.0f}, // third cycle
        {LoopMode::Loop, 2, 2.25f, 2.5f},    // the overshoot of a long frame carries over
        {LoopMode::PingPong, 16, kFrame, 2.5f},
        {LoopMode::PingPong, 61, kFrame, 10.0f},
        {LoopMode::PingPong, 76, kFrame, 7.5f}, // on the way back
        {LoopMode::PingPong, 121, kFrame, 0.0f},
        {LoopMode::PingPong, 136, kFrame, 2.5f}, // out again
        {LoopMode::PingPong, 2, 3.25f, 7.5f},
    };
    for (const Case& c : cases) {
        Object& o = make("o");
        int completions = 0;
        tweens().start(
            platform::moveX(o, 10).easing(Ease::Linear).looping(c.mode).then([&] { ++completions; }));
        // For example, 76 frames end 75/60 = 1.25 s in: a loop is 0.25 s into its second cycle, at
        // 2.5, while a ping-pong is 0.25 s into its way back, at 7.5. Two frames of 3.25 s show
        // 3.25 s; a ping-pong repeats every 2 s, so that is the same as 1.25 s, at 7.5.
        frames(c.frames, c.frameTime);
        const std::string what = (c.mode == LoopMode::Loop ? "loop, " : "ping-pong, ") +
                                 std::to_string(c.frames) + " frames of " + std::to_string(c.frameTime);
        // The loop cases stay away from whole seconds, where x jumps from 10 to 0 and a rounding
        // error in the clock could pick either side. A ping-pong has no jump, so it can be checked
        // right at its turning points.
        EXPECT_NEAR(o.transform().position().x, c.expectedX, 2e-3f) << what;
        EXPECT_TRUE(tweens().isTweening(o)) << what;
        EXPECT_EQ(completions, 0) << what;
        // A looping tween does not end by itself, so it is stopped here before the next case.
        tweens().stopAll(o);
        o.destroy();
    }
}

// --- Completion callbacks ----------------------------------------------------------------------------------

TEST_F(TweenTest, CompletionMayChainAnotherTweenOnTheSameObject) {
    Object& o = make("o");
    int completions = 0;
    tweens().start(platform::moveTo(o, {1, 0, 0}).then([&] {
        ++completions;
        // Asked from inside a completion, while the tweens are being advanced. Its clock starts at
        // the 1 s at which frame 60 began, so no frame is lost between the two moves and it lands
        // on frame 120.
        tweens().start(platform::moveTo(o, {1, 1, 0}).then([&] { ++completions; }));
    }));
    frames(61); // the first lands on frame 60, and the second is asked at its start time
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(exactly(o.transform().position(), {1, 0, 0}));
    // The first move is finished, so this can only be the one the callback started.
    EXPECT_TRUE(tweens().isTweening(o));
    frames(59);
    EXPECT_FALSE(exactly(o.transform().position(), {1, 1, 0}));
    frames(1); // frame 120
    EXPECT_TRUE(exactly(o.transform().position(), {1, 1, 0}));
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, CompletionMayStopTweensIncludingOnesDueThisFrame) {
    Object& o = make("o");
    Object& other = make("other");
    bool otherDone = false;
    tweens().start(platform::moveTo(o, {1, 0, 0}).time(0.5f).then([&] {
        // Ends the scale tween of the same object, which is only half done.
        tweens().stopAll(o);
        tweens().stopByName("other");
    }));
    tweens().start(platform::scaleTo(o, {2, 2, 2}));
    tweens().start(
        platform::moveTo(other, {5, 0, 0}).time(0.5f).named("other").then([&] { otherDone = true; }));

    frames(31); // both moves are due on frame 30
    EXPECT_EQ(tweens().count(), 0u);
    // The named move was due on the very same frame, but its request came second. The first
    // completion stopped it before its own could be called.
    EXPECT_FALSE(otherDone);
    // Remembered as it stands and compared exactly after 60 more frames, by which time a surviving
    // scale tween would have reached 2.
    const Vec3 scale = o.transform().localScale();
    EXPECT_GT(scale.x, 1.0f);
    EXPECT_LT(scale.x, 2.0f);
    frames(60);
    EXPECT_TRUE(exactly(o.transform().localScale(), scale)); // left where it stood
}

// --- Clocks ------------------------------------------------------------------------------------------------

TEST_F(TweenTest, IgnoringTheTimeScaleRunsWhileTheGameIsPaused) {
    Object& menu = make("menu");
    Object& car = make("car");
    tweens().start(platform::moveX(menu, 1).after(0.5f).ignoringTimeScale());
    tweens().start(platform::moveX(car, 1));
    engine_.time().timeScale = 0.0f;
    frames(90);
    // Delay and duration come to 1.5 s, and the last frame run, frame 89, starts at 89/60 s.
    EXPECT_NE(menu.transform().position().x, 1.0f);
    frames(1); // frame 90, at 1.5 s of real time
    EXPECT_EQ(menu.transform().position().x, 1.0f);
    // Game time has not moved, so the car's tween is still waiting at its start rather than lost.
    EXPECT_EQ(car.transform().position().x, 0.0f);
    EXPECT_TRUE(tweens().isTweening(car));

    engine_.time().timeScale = 0.5f; // and half speed takes twice as long
    frames(120);                     // the first of them still starts at 0 s of game time
    // At half speed a frame adds 1/120 s of game time. The last of the 120 frames starts at
    // 119/120 s and the next one at exactly 1 s.
    EXPECT_NE(car.transform().position().x, 1.0f);
    frames(1);
    EXPECT_EQ(car.transform().position().x, 1.0f);
}

// Starts a 0.5 s tween and a 0.5 s wait together, between frames or from its update, and notes the frames.
class TweenAndWait : public platform::Component {
public:
    bool startInUpdate = false;
    // The frame numbers start at -1, which no frame has, so a value that was never written can be
    // told from frame 0.
    long askedOn = -1;
    long tweenDoneOn = -1;
    long waitDoneOn = -1;

    void startBoth() {
        askedOn = engine().time().frameCount;
        // Both are asked within one call and so on one frame, which lets their end frames be
        // compared directly.
        engine().tweens().start(platform::moveX(object(), 1).time(0.5f).then([this] {
            tweenDoneOn = engine().time().frameCount;
        }));
        startRoutine(waitHalfASecond());
    }
    void update() override {
        if (!startInUpdate) return;
        // Cleared before starting, so that later updates do not start a second pair.
        startInUpdate = false;
        startBoth();
    }

private:
    platform::Routine waitHalfASecond() {
        co_await WaitForSeconds{0.5f};
        waitDoneOn = engine().time().frameCount;
    }
};

TEST_F(TweenTest, TweenAndRoutineWaitOfTheSameLengthEndOnTheSameFrame) {
    // Between frames, the next frame to run starts at the time of the request; in an update, the
    // current frame does. Either way the end is due 30 frames after the noted one.
    for (bool inUpdate : {false, true}) {
        const char* what = inUpdate ? "asked in an update" : "asked between frames";
        auto& c = make(what).addComponent<TweenAndWait>();
        frames(7);
        if (inUpdate) {
            c.startInUpdate = true;
        } else {
            c.startBoth();
        }
        // Ten frames more than needed, so a late end shows up as a wrong number rather than as one
        // never written.
        frames(40);
        // Also catches the case where nothing was started: the two end frames would then both be
        // -1 and compare equal.
        ASSERT_GE(c.askedOn, 7) << what;
        EXPECT_EQ(c.tweenDoneOn, c.askedOn + 30) << what;
        EXPECT_EQ(c.waitDoneOn, c.tweenDoneOn) << what;
    }
}

TEST_F(TweenTest, ZeroLengthFramesChangeNothing) {
    Object& o = make("o");
    tweens().start(platform::moveX(o, 1).after(0.25f));
    tweens().start(platform::moveY(o, 1).time(0.0f));
    frames(100, 0.0f);
    EXPECT_TRUE(exactly(o.transform().position(), {0, 0, 0}));
    // Even the tween of zero duration is still there, since it needs time to pass after the
    // request and the clock has stood at 0 s for all 100 frames.
    EXPECT_EQ(tweens().count(), 2u);
    // These frames start at 0 to 74/60 s, just short of the 0.25 s delay plus the 1 s duration.
    frames(75);
    EXPECT_NE(o.transform().position().x, 1.0f);
    frames(1); // the 76th frame starts 1.25 s after the request
    EXPECT_TRUE(exactly(o.transform().position(), {1, 1, 0}));
}

TEST_F(TweenTest, AHugeFrameFinishesCleanly) {
    Object& o = make("o");
    int completions = 0;
    tweens().start(
        platform::moveTo(o, {2, 0, 0}).after(3.0f).easing(Ease::EaseOutElastic).then([&] { ++completions; }));
    // The whole delay and the whole tween fall inside this one frame, so the next has to begin and
    // finish the move in a single step. The elastic curve makes sure that the landing is set to
    // the goal itself, whatever the curve does on the way.
    frames(1, 1e6f);
    EXPECT_TRUE(exactly(o.transform().position(), {0, 0, 0})); // the frame started at the request
    EXPECT_EQ(completions, 0);
    frames(1); // starts 1e6 s later
    EXPECT_TRUE(exactly(o.transform().position(), {2, 0, 0}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens().count(), 0u);
}

// --- Colours -----------------------------------------------------------------------------------------------

class TweenFadeTest : public TweenTest {
protected:
    // Builds panel, label and hidden as a chain of parent and child, with a different starting
    // alpha on each element. The references are bound in the order they are declared in the class,
    // so the objects must stay declared ahead of the components that are added to them.
    TweenFadeTest()
        : panel(make("panel")), label(make("label", {}, &panel)), hidden(make("hidden", {}, &label)),
          texture(panel.addComponent<ScreenTexture>()), text(label.addComponent<ScreenText>()),
          renderer(hidden.addComponent<Renderer>()), text3d(label.addComponent<Text3D>()) {
        texture.color = {0.5f, 0.5f, 0.5f, 0.5f};
        text.color = {1.0f, 0.0f, 0.0f, 1.0f};
        renderer.color = {0.0f, 1.0f, 0.0f, 0.8f};
        text3d.color = {0.2f, 0.2f, 0.2f, 0.4f};
        // Switched off only after the renderer has been added and coloured. The fades below are
        // expected to reach it all the same.
        hidden.setActive(false);
    }
    std::vector<float> alphas() const {
        // The order is fixed as texture, text, renderer, text3d, and the lists of expected values
        // in the tests follow it.
        return {texture.color.a, text.color.a, renderer.color.a, text3d.color.a};
    }
    void expectAlphas(std::vector<float> expected, float tolerance) const {
        const std::vector<float> actual = alphas();
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
    }

    Object& panel;
    Object& label;
    Object& hidden;
    ScreenTexture& texture;
    ScreenText& text;
    Renderer& renderer;
    Text3D& text3d;
};

TEST_F(TweenFadeTest, FadeToTakesEveryElementFromItsOwnAlpha) {
    tweens().start(platform::fadeTo(panel, 0.0f).easing(Ease::Linear));
    // Up to frame 30, half of the default second: each alpha is half of its own start, from 0.5,
    // 1, 0.8 and 0.4.
    frames(31);
    expectAlphas({0.25f, 0.5f, 0.4f, 0.2f}, 1e-4f);
    frames(30);
    expectAlphas({0, 0, 0, 0}, 0.0f);
    // Only the alpha moves.
    EXPECT_EQ(Color(texture.color.r, texture.color.g, texture.color.b, 1), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color(text.color.r, text.color.g, text.color.b, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(Color(renderer.color.r, renderer.color.g, renderer.color.b, 1), Color(0, 1, 0, 1));
}

TEST_F(TweenFadeTest, FadeFromStartsAtTheAmountWhenAskedAndReturnsToEachOwnAlpha) {
    tweens().start(platform::fadeFrom(panel, 0.0f).after(0.5f).easing(Ease::Linear));
    expectAlphas({0, 0, 0, 0}, 0.0f); // at once, the hidden grandchild too
    frames(30);                       // to frame 29, the last of the delay
    expectAlphas({0, 0, 0, 0}, 0.0f);
    texture.color.a = 0.9f; // changed by someone else before the tween begins: not its goal
    frames(1);              // frame 30: begins from the amount
    expectAlphas({0, 0, 0, 0}, 1e-6f);
    frames(30); // frame 60, 0.5 s after the delay
    // The texture shows half of 0.5, the alpha it had when the fade was asked. Had the later 0.9
    // become its goal, this would read 0.45.
    expectAlphas({0.25f, 0.5f, 0.4f, 0.2f}, 1e-3f);
    frames(30);
    expectAlphas({0.5f, 1.0f, 0.8f, 0.4f}, 0.0f);
}

TEST_F(TweenFadeTest, ColorToSetsTheWholeColourOfEveryElement) {
    const Color blue{0, 0, 1, 1};
    // Unlike a fade, this also takes the alpha to the goal's, so four elements that began with
    // different alphas end up equal.
    tweens().start(platform::colorTo(panel, blue));
    frames(61);
    EXPECT_EQ(texture.color, blue);
    EXPECT_EQ(text.color, blue);
    EXPECT_EQ(renderer.color, blue);
    EXPECT_EQ(text3d.color, blue);
}

TEST_F(TweenFadeTest, DestroyedChildLeavesTheRestOfTheFadeRunning) {
    tweens().start(platform::fadeTo(panel, 0.0f));
    frames(30);
    // The references to the label, to the hidden object and to their components must not be used
    // after this; only the panel's own texture is read below.
    label.destroy(); // takes the hidden grandchild with it
    frames(31);
    EXPECT_EQ(texture.color.a, 0.0f);
    // The fade as a whole still ends, although some of its elements went away halfway through.
    EXPECT_EQ(tweens().count(), 0u);
}

// --- Values and paths --------------------------------------------------------------------------------------

TEST_F(TweenTest, ValueTweenReportsEveryFrameEndingOnItsTarget) {
    Object& o = make("o");
    std::vector<float> values;
    bool completedAfterLastValue = false;
    tweens().start(
        platform::valueTo(o, 10, 20, [&](float v) { values.push_back(v); }).easing(Ease::Linear).then([&] {
            // The count is taken inside the completion, so it proves that the final value had been
            // reported before the completion was called.
            completedAfterLastValue = values.size() == 60;
        }));
    frames(90);
    // Frame 0 reports nothing, as no time has passed. Frames 1 to 60 give one value each, and the
    // frames after the end add none. Index 29 is therefore frame 30, halfway from 10 to 20.
    ASSERT_EQ(values.size(), 60u);
    EXPECT_NEAR(values[29], 15.0f, 1e-4f);
    EXPECT_EQ(values.back(), 20.0f);
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_GT(values[i], values[i - 1]);
    EXPECT_TRUE(completedAfterLastValue);
}

TEST_F(TweenTest, PathStartsWhereTheObjectIsPassesEveryPointAndEndsOnTheLast) {
    const std::vector<Vec3> points{{10, 0, 0}, {10, 10, 0}, {0, 10, 5}};
    scene().addPath("loop", points);
    Object& o = make("o", {0, 0, 0});
    tweens().start(platform::pathTo(o, "loop").time(2.0f).easing(Ease::Linear));

    std::vector<Vec3> trail;
    // Frames 0 to 120, the last of which starts at the full 2 s.
    for (int i = 0; i < 121; ++i) {
        frames(1);
        trail.push_back(o.transform().position());
    }
    EXPECT_LT(glm::length(trail.front()), 0.5f);
    // The last point is left out here because it is compared exactly below.
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        float closest = 1e9f;
        for (Vec3 p : trail)
            closest = std::min(closest, glm::length(p - points[k]));
        // Measured straight, the legs are 10, 10 and about 11.2 long, some 31 units over 120 steps
        // or about 0.26 a step. The object can pass a point between two frames, so only closeness
        // is asked for.
        EXPECT_LT(closest, 0.3f) << "point " << k;
    }
    EXPECT_TRUE(exactly(trail.back(), points.back()));
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, RequestsThatCannotRunAreIgnored) {
    Object& o = make("o", {1, 1, 1});
    Object& doomed = make("doomed");
    doomed.destroy();
    bool called = false;
    platform::TweenRequest noTarget;
    // A request with a completion but no object to act on.
    noTarget.then([&] { called = true; });

    tweens().start(noTarget);
    tweens().start(platform::pathTo(o, "nowhere").then([&] { called = true; }));
    tweens().start(platform::moveTo(doomed, {5, 5, 5}).then([&] { called = true; }));
    // Checked before any frame runs: all three requests are turned away by start() itself, not
    // dropped later. Their completions are not called either.
    EXPECT_EQ(tweens().count(), 0u);
    frames(90);
    EXPECT_FALSE(called);
    EXPECT_TRUE(exactly(o.transform().position(), {1, 1, 1}));
}

// --- Stopping and object lifetime --------------------------------------------------------------------------

TEST_F(TweenTest, StopAllEndsWaitingAndRunningTweensWhereTheyStand) {
    Object& o = make("o");
    Object& bystander = make("bystander");
    bool called = false;
    tweens().start(platform::moveX(o, 10).then([&] { called = true; }));
    // Still in its delay when it is stopped, so both a running and a waiting tween are covered.
    tweens().start(platform::scaleTo(o, {3, 3, 3}).after(5.0f).then([&] { called = true; }));
    tweens().start(platform::moveX(bystander, 10));
    frames(30);
    const float x = o.transform().position().x;

    tweens().stopAll(o);
    EXPECT_FALSE(tweens().isTweening(o));
    EXPECT_EQ(tweens().count(), 1u);
    // Reaches beyond the 6 s at which the waiting scale tween would have ended.
    frames(400);
    EXPECT_EQ(o.transform().position().x, x);
    EXPECT_TRUE(exactly(o.transform().localScale(), {1, 1, 1}));
    EXPECT_FALSE(called);
    EXPECT_EQ(bystander.transform().position().x, 10.0f);
}

TEST_F(TweenTest, StopByNameStopsOnlyThatName) {
    Object& a = make("a");
    Object& b = make("b");
    tweens().start(platform::moveX(a, 1).named("intro"));
    tweens().start(platform::moveX(b, 1).named("intro"));
    tweens().start(platform::moveY(b, 1).named("outro"));
    tweens().start(platform::moveZ(b, 1));
    // One name may be shared by tweens of several objects, and all of them stop. The differently
    // named y move and the unnamed z move remain, which gives the count of 2 and the final
    // position (0, 1, 1).
    tweens().stopByName("intro");
    tweens().stopByName(""); // unnamed tweens have no name to stop by
    EXPECT_FALSE(tweens().isTweening(a));
    EXPECT_EQ(tweens().count(), 2u);
    frames(61);
    EXPECT_TRUE(exactly(b.transform().position(), {0, 1, 1}));
}

TEST_F(TweenTest, DestroyedTargetsAreNeverTouchedAgain) {
    Object& running = make("running");
    Object& waiting = make("waiting");
    Object& parent = make("parent");
    Object& child = make("child", {}, &parent);
    bool called = false;
    tweens().start(platform::moveTo(running, {5, 5, 5}).then([&] { called = true; }));
    tweens().start(platform::scaleTo(waiting, {2, 2, 2}).after(2.0f).then([&] { called = true; }));
    // Its target is not destroyed directly but goes with its parent.
    tweens().start(platform::valueTo(child, 0, 1, [&](float) {}).then([&] { called = true; }));
    frames(30);

    running.destroy();
    waiting.destroy();
    parent.destroy(); // and its child with it
    // The count is read only after a frame has run, so the test does not demand that destroy()
    // removes the tweens on the spot.
    frames(1);
    EXPECT_EQ(tweens().count(), 0u);
    // Passes 3 s, when the waiting tween would have completed.
    frames(200);
    EXPECT_FALSE(called);
}

TEST_F(TweenTest, InactiveTargetKeepsTweening) {
    Object& o = make("o");
    tweens().start(platform::moveTo(o, {1, 2, 3}));
    frames(10);
    o.setActive(false);
    // With the 10 frames before, this makes 61 and ends on frame 60, so being inactive did not
    // even delay the landing.
    frames(51);
    EXPECT_TRUE(exactly(o.transform().position(), {1, 2, 3}));
}

TEST_F(TweenTest, TensOfThousandsOfTweensKeepTheirBookkeeping) {
    constexpr int n = 20000;
    std::vector<Object*> objects;
    int completions = 0;
    for (int i = 0; i < n; ++i) {
        Object& o = make("o" + std::to_string(i));
        objects.push_back(&o);
        tweens().start(platform::moveX(o, static_cast<float>(i)).then([&] { ++completions; }));
        // The delays of 0, 0.1 and 0.2 s make tweens begin on different frames, so running and
        // waiting ones are mixed when half of the objects go.
        tweens().start(platform::scaleTo(o, {2, 2, 2}).after(static_cast<float>(i % 3) * 0.1f));
    }
    frames(30);
    // Destroys the even half while all the moves are still running. Its pointers stay in the list
    // but are not used again.
    for (int i = 0; i < n; i += 2)
        objects[static_cast<std::size_t>(i)]->destroy();
    frames(1);
    EXPECT_EQ(tweens().count(), static_cast<std::size_t>(n)); // two each on the odd half
    // Ends on frame 90 at 1.5 s, after the latest scale tween has landed at 1.2 s.
    frames(60);
    EXPECT_EQ(tweens().count(), 0u);
    // Only the moves carry a completion, one for each of the 10000 objects left.
    EXPECT_EQ(completions, n / 2);
    for (int i = 1; i < n; i += 2) {
        const Object& o = *objects[static_cast<std::size_t>(i)];
        // Whole numbers below 20000 are exact in a float, so equality is fair here. The fatal form
        // stops at the first wrong object instead of reporting thousands.
        ASSERT_EQ(o.transform().position().x, static_cast<float>(i));
        ASSERT_TRUE(exactly(o.transform().localScale(), {2, 2, 2}));
    }
}

} // namespace
