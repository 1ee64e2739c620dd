/*
 * Drives the engine frame by frame and checks when coroutines and named calls run, and what ends
 * them. The fixture's scene holds one component that notes "what@frame" whenever it is resumed or
 * called, so a test can compare a whole timeline with a list of marks. Frames count from 0, and a
 * test sets up its work before running the first of them. The later tests turn from timing to
 * lifetime, asking the scheduler how many routines and calls it still holds.
 */
#include "platform/Engine.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using platform::NextFrame;
using platform::Object;
using platform::Routine;
using platform::Scene;
using platform::WaitForSeconds;

namespace {

// Records the frames on which its routines and calls ran.
class Clockwork : public platform::Component {
public:
    std::vector<std::string> marks;

    void mark(const std::string& what) {
        marks.push_back(what + "@" + std::to_string(engine().time().frameCount));
    }

    // The text is taken by value because it must live in the coroutine's own frame; a reference
    // could dangle once the wait suspends and the caller has gone on.
    Routine waitThenMark(float seconds, std::string what) {
        co_await WaitForSeconds{seconds};
        mark(what);
    }
    Routine everyFrame(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            mark("tick");
        }
    }
};

struct SchedulerTest : ::testing::Test {
    TestEngine t;
    Clockwork* c = nullptr;
    Object* holder = nullptr;
    void SetUp() override {
        // The scene's builder fills in both pointers, so they are usable only once start() has run
        // it.
        t.engine.scenes().add("S", [this](Scene& s) {
            holder = &s.createObject("holder");
            c = &holder->addComponent<Clockwork>();
        });
        t.engine.start("S");
    }
};

} // namespace

TEST_F(SchedulerTest, WaitsCountScaledGameTime) {
    c->startRoutine(c->waitThenMark(1.0f, "one"));
    c->startRoutine(c->waitThenMark(0.0f, "zero"));
    t.frames(61);
    // 60 frames of 1/60 s make exactly one second; a zero wait still lasts one frame.
    EXPECT_EQ(c->marks, (std::vector<std::string>{"zero@1", "one@60"}));
}

TEST_F(SchedulerTest, TimeScaleZeroFreezesWaitsAndCallsButNotFrameWaits) {
    t.engine.time().timeScale = 0.0f;
    c->startRoutine(c->waitThenMark(0.5f, "wait"));
    c->startRoutine(c->everyFrame(2));
    // Game time stands at 0 through frames 0 to 119. Once the scale is 1 again, frame 120 still
    // starts at 0 s, so 0.25 s is reached 15 frames later on frame 135, and 0.5 s on frame 150.
    c->invoke("call", 0.25f, [this] { c->mark("call"); });
    t.frames(120);
    EXPECT_EQ(c->marks, (std::vector<std::string>{"tick@1", "tick@2"}));
    t.engine.time().timeScale = 1.0f;
    t.frames(40);
    EXPECT_EQ(c->marks, (std::vector<std::string>{"tick@1", "tick@2", "call@135", "wait@150"}));
}

TEST_F(SchedulerTest, RepeatingCallsCatchUpWithinAFrameAndCancelByName) {
    int fast = 0, slow = 0;
    c->invokeRepeating("fast", 0.01f, 0.01f, [&] { ++fast; });
    c->invokeRepeating("slow", 1.0f, 0.5f, [&] { ++slow; });
    t.frames(61);
    EXPECT_EQ(slow, 1);
    EXPECT_EQ(fast, 100) << "a 0.01 s interval runs 100 times a second, at any frame rate";
    EXPECT_TRUE(c->isInvoking("fast"));
    c->cancelInvoke("fast");
    EXPECT_FALSE(c->isInvoking("fast"));
    int before = fast;
    t.frames(60);
    EXPECT_EQ(fast, before);
    // The 61 frames before and these 60 bring the clock to 2 s, so the slow call has run at 1.0,
    // 1.5 and 2.0 s.
    EXPECT_EQ(slow, 3);
    // A zero or negative interval cannot hang the frame.
    int zero = 0;
    c->invokeRepeating("zero", 0.0f, 0.0f, [&] { ++zero; });
    t.frames(1);
    EXPECT_GT(zero, 0);
    EXPECT_LE(zero, 200);
}

TEST_F(SchedulerTest, DisablingKeepsRoutinesDeactivatingEndsThemDestroyingEndsAll) {
    c->startRoutine(c->everyFrame(1000));
    c->invokeRepeating("rep", 0.1f, 0.1f, [this] { c->mark("rep"); });
    c->setEnabled(false);
    t.frames(3);
    // Frames 0 to 2 have run and the first tick falls on frame 1, hence two. Only marks that begin
    // with "tick" are counted, since the repeating call writes to the same list.
    EXPECT_EQ(
        std::count_if(c->marks.begin(), c->marks.end(), [](auto& m) { return m.rfind("tick", 0) == 0; }), 2);
    holder->setActive(false);
    c->marks.clear();
    t.frames(12);
    EXPECT_TRUE(
        std::all_of(c->marks.begin(), c->marks.end(), [](auto& m) { return m.rfind("rep", 0) == 0; }));
    EXPECT_FALSE(c->marks.empty()) << "named calls outlive deactivation";
    EXPECT_EQ(t.engine.scheduler().routineCount(), 0u);
    holder->destroy();
    t.frames(1);
    EXPECT_EQ(t.engine.scheduler().callCount(), 0u);
}

TEST_F(SchedulerTest, RoutinesStartingRoutinesAndStoppingByName) {
    struct Chain : platform::Component {
        int steps = 0;
        Routine link(int left) {
            co_await NextFrame{};
            ++steps;
            // Each link starts its successor under the same name before it ends, so stopping
            // "chain" has to catch whichever link is waiting at that moment. With 100 links left
            // to go, the chain cannot run out by itself during the test.
            if (left > 0) startRoutine(link(left - 1), "chain");
        }
    };
    auto& chain = holder->addComponent<Chain>();
    chain.startRoutine(chain.link(100), "chain");
    t.frames(10);
    EXPECT_EQ(chain.steps, 9) << "one step a frame, from the frame after the start";
    chain.stopRoutine("chain");
    t.frames(10);
    EXPECT_EQ(chain.steps, 9);
    EXPECT_EQ(t.engine.scheduler().routineCount(), 0u);
}

TEST_F(SchedulerTest, SceneChangeEndsEverythingOfTheOldScene) {
    c->startRoutine(c->waitThenMark(5.0f, "late"));
    c->invoke("late", 5.0f, [] { FAIL() << "a call of a scene that is gone ran"; });
    t.engine.scenes().add("Other", [](Scene& s) { s.createObject("x"); });
    t.engine.scenes().load("Other");
    t.frames(1);
    EXPECT_EQ(t.engine.scheduler().routineCount(), 0u);
    EXPECT_EQ(t.engine.scheduler().callCount(), 0u);
    // Runs past the 5 s mark, where a surviving call would reach FAIL(). The marks are not looked
    // at, because the component went with its scene.
    t.seconds(6);
}
