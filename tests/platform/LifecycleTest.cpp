#include "platform/Engine.h"
#include "support/TestEngine.h"

#include <functional>
#include <gtest/gtest.h>

using platform::Engine;
using platform::Object;
using platform::Scene;

namespace {

std::vector<std::string>* g_calls = nullptr;

// Writes every hook it receives as "NAME:hook".
class Recorder : public platform::Component {
public:
    std::string id;
    explicit Recorder(std::string name) : id(std::move(name)) {}
    void note(const char* hook) const {
        if (g_calls) g_calls->push_back(id + ":" + hook);
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void fixedUpdate() override { note("fixed"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onGui() override { note("gui"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

struct LifecycleTest : ::testing::Test {
    std::vector<std::string> calls;
    TestEngine t;
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    void addScene(const std::string& name, std::function<void(Scene&)> build) {
        t.engine.scenes().add(name, build);
    }
};

} // namespace

TEST_F(LifecycleTest, HooksRunInOrderFromSceneLoadThroughAFrame) {
    addScene("A", [](Scene& s) {
        Object& a = s.createObject("a");
        a.addComponent<Recorder>("a");
        Object& b = s.createObject("b");
        b.addComponent<Recorder>("b").setEnabled(false);
    });
    ASSERT_TRUE(t.engine.start("A"));
    // Components wake after the whole scene is built, in creation order: every create before any enable,
    // and a disabled one is created only.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:create", "b:create", "a:enable"}));
    calls.clear();
    t.engine.runFrame(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:start", "a:fixed", "a:update", "a:late", "a:gui"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndReactivatingDoesNotCreateAgain) {
    Object* parent = nullptr;
    addScene("A", [&](Scene& s) {
        parent = &s.createObject("parent");
        Object& child = s.createObject("child", parent);
        child.addComponent<Recorder>("child");
    });
    t.engine.start("A");
    t.frames(1);
    calls.clear();
    parent->setActive(false);
    t.frames(1);
    parent->setActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"child:disable", "child:enable"}));
    EXPECT_EQ(t.scene().find("child"), parent->child("child"));
}

TEST_F(LifecycleTest, ObjectsOnInactiveParentsWakeWhenFirstActivated) {
    Object* panel = nullptr;
    addScene("A", [&](Scene& s) {
        panel = &s.createObject("panel");
        panel->setActive(false);
        s.createObject("button", panel).addComponent<Recorder>("button");
    });
    t.engine.start("A");
    t.frames(2);
    EXPECT_TRUE(calls.empty());
    panel->setActive(true);
    t.frames(1);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"button:create", "button:enable", "button:start", "button:fixed",
                                        "button:update", "button:late", "button:gui"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Object* doomed = nullptr;
    addScene("A", [&](Scene& s) {
        doomed = &s.createObject("doomed");
        doomed->addComponent<Recorder>("d");
        s.createObject("kid", doomed);
    });
    t.engine.start("A");
    t.frames(1);
    calls.clear();
    doomed->destroy();
    EXPECT_TRUE(t.scene().objects().empty()) << "destroyed objects are no longer listed";
    EXPECT_EQ(t.scene().findIncludingInactive("kid"), nullptr);
    t.frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"d:disable", "d:destroy"}));
    EXPECT_EQ(t.scene().findIncludingInactive("kid"), nullptr);
}

TEST_F(LifecycleTest, SceneSwitchReplacesEverythingButKeptObjects) {
    addScene("A", [](Scene& s) {
        s.createObject("keeper").addComponent<Recorder>("keeper");
        s.createObject("local").addComponent<Recorder>("local");
    });
    addScene("B", [](Scene& s) { s.createObject("fresh").addComponent<Recorder>("fresh"); });
    t.engine.start("A");
    t.scene().findIncludingInactive("keeper")->keepAcrossLoads();
    t.frames(1);
    calls.clear();
    ASSERT_TRUE(t.engine.scenes().load("B"));
    EXPECT_EQ(t.scene().name(), "A") << "the switch waits for the end of the frame";
    t.frames(1);
    EXPECT_EQ(t.scene().name(), "B");
    EXPECT_NE(t.scene().find("keeper"), nullptr);
    EXPECT_EQ(t.scene().find("local"), nullptr);
    EXPECT_NE(t.scene().find("fresh"), nullptr);
    // The frame's hooks, then the old scene's teardown and the new scene's wake.
    std::vector<std::string> tail(calls.end() - 4, calls.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"local:disable", "local:destroy", "fresh:create", "fresh:enable"}));
    EXPECT_EQ(t.sceneFrame("B"), 1);
}

TEST_F(LifecycleTest, UnknownSceneNameWritesOneErrorAndChangesNothing) {
    addScene("A", [](Scene& s) { s.createObject("x"); });
    t.engine.start("A");
    EXPECT_FALSE(t.engine.scenes().load("Nowhere"));
    t.frames(3);
    EXPECT_EQ(t.scene().name(), "A");
    ASSERT_EQ(t.count(platform::Log::Level::Error), 1);
    EXPECT_NE(t.events.back().text.find("Nowhere"), std::string::npos);
    EXPECT_FALSE(t.engine.start("Nowhere"));
}

TEST_F(LifecycleTest, FindingObjectsAndComponents) {
    addScene("A", [](Scene& s) {
        Object& a = s.createObject("car");
        a.setTag("Player");
        a.addComponent<Recorder>("1");
        Object& hidden = s.createObject("car");
        hidden.setTag("Player");
        hidden.setActive(false);
        hidden.addComponent<Recorder>("2");
        Object& c = s.createObject("other");
        c.setTag("Player");
        c.addComponent<Recorder>("3");
        c.addComponent<Recorder>("4");
    });
    t.engine.start("A");
    Scene& s = t.scene();
    EXPECT_EQ(s.find("car"), s.objects()[0]);
    EXPECT_EQ(s.findAllWithTag("Player").size(), 2u);
    std::vector<std::string> ids;
    for (Recorder* r : s.componentsOfType<Recorder>())
        ids.push_back(r->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_EQ(s.componentsOfType<Recorder>(true).size(), 4u);
    EXPECT_EQ(s.find("missing"), nullptr);
}

TEST_F(LifecycleTest, InstantiateBuildsATemplateAtAPosition) {
    addScene("A", [](Scene& s) { s.createObject("root"); });
    t.engine.start("A");
    platform::Template crate = [](Scene& s) -> Object& {
        Object& o = s.createObject("crate");
        s.createObject("lid", &o).transform().setLocalPosition(platform::Vec3(0, 1, 0));
        o.addComponent<Recorder>("crate");
        return o;
    };
    Object& copy = t.scene().instantiate(crate, platform::Vec3(5, 0, 2));
    EXPECT_EQ(calls, (std::vector<std::string>{"crate:create", "crate:enable"}));
    EXPECT_EQ(copy.child("lid")->transform().position(), platform::Vec3(5, 1, 2));
}

TEST_F(LifecycleTest, TransformsFollowTheirParents) {
    addScene("A", [](Scene& s) { s.createObject("root"); });
    t.engine.start("A");
    Object& parent = t.scene().createObject("p");
    Object& child = t.scene().createObject("c", &parent);
    parent.transform().setPosition(platform::Vec3(10, 0, 0));
    parent.transform().setLocalScale(platform::Vec3(2, 2, 2));
    child.transform().setLocalPosition(platform::Vec3(1, 0, 0));
    EXPECT_NEAR(child.transform().position().x, 12.0f, 1e-5f);
    parent.transform().rotateAround(platform::Vec3(0, 0, 0), platform::Vec3(0, 1, 0), 90.0f);
    platform::Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, -12.0f, 1e-4f);
    // Re-parenting keeps the world position unless asked otherwise.
    child.setParent(nullptr);
    EXPECT_NEAR(child.transform().position().z, -12.0f, 1e-4f);
    // A parent with zero scale leaves children finite.
    parent.transform().setLocalScale(platform::Vec3(0, 0, 1));
    child.setParent(&parent);
    EXPECT_TRUE(std::isfinite(child.transform().localPosition().x));
    // No cycles.
    parent.setParent(&child);
    EXPECT_EQ(parent.parent(), nullptr);
}

TEST_F(LifecycleTest, PhysicsStepsFollowScaledTimeWithABoundPerFrame) {
    addScene("A", [](Scene& s) { s.createObject("r").addComponent<Recorder>("r"); });
    t.engine.start("A");
    auto fixedSteps = [&] { return std::count(calls.begin(), calls.end(), std::string("r:fixed")); };
    struct Case {
        float dt;
        float timeScale;
        long steps;
    };
    // 50 steps a second of scaled time; none while paused; a stall of seconds is capped at the bound.
    for (Case c : {Case{1.0f / 60, 1, 50}, Case{1.0f / 60, 0, 0}, Case{0, 1, 0}, Case{5.0f, 1, 600},
                   Case{1.0f / 60, 0.5f, 25}}) {
        calls.clear();
        t.engine.time().timeScale = c.timeScale;
        for (int i = 0; i < 60; ++i)
            t.engine.runFrame(c.dt);
        EXPECT_NEAR(fixedSteps(), c.steps, 1) << "dt " << c.dt << " scale " << c.timeScale;
    }
}

TEST_F(LifecycleTest, BadFrameTimesAreHarmless) {
    addScene("A", [](Scene& s) { s.createObject("r").addComponent<Recorder>("r"); });
    t.engine.start("A");
    for (float dt : {0.0f, -1.0f, std::nanf(""), INFINITY, 1e30f})
        t.engine.runFrame(dt);
    EXPECT_TRUE(std::isfinite(t.engine.time().time));
    EXPECT_EQ(t.engine.time().frameCount, 5);
}

namespace {

// On start, adds a recorder named `adds` to the object named `to` (made anew when there is none).
class Spawner : public Recorder {
public:
    std::string to, adds;
    Spawner(std::string name, std::string target, std::string added)
        : Recorder(std::move(name)), to(std::move(target)), adds(std::move(added)) {}
    void onStart() override {
        Recorder::onStart();
        Object* o = scene().findIncludingInactive(to);
        if (!o) o = &scene().createObject(to);
        o->addComponent<Recorder>(adds);
    }
};

// A component with no per-frame hooks between two that have them.
class Quiet : public platform::Component {
public:
    void onStart() override {
        if (g_calls) g_calls->push_back("quiet:start");
    }
};

} // namespace

// A component woken while others start starts in the same pass when the walk over the objects is still to
// reach it, else in the next frame; per-frame hooks then run in object order, each object's components in
// the order they were added, whenever they were added.
TEST_F(LifecycleTest, ComponentsWokenDuringStartsStartWhereTheWalkOverTheObjectsWouldMeetThem) {
    addScene("A", [](Scene& s) {
        Object& first = s.createObject("first");
        first.addComponent<Recorder>("f");
        Object& middle = s.createObject("middle");
        middle.addComponent<Spawner>("m", "first", "early"); // an object the walk has passed
        middle.addComponent<Quiet>();
        middle.addComponent<Spawner>("m2", "middle", "same"); // the object being walked
        middle.addComponent<Spawner>("m3", "last", "later");  // an object still ahead
        middle.addComponent<Spawner>("m4", "fresh", "new");   // an object made during the pass
        s.createObject("last");
    });
    ASSERT_TRUE(t.engine.start("A"));
    calls.clear();
    t.engine.runFrame(0.0f);
    auto starts = [&] {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.ends_with(":start")) out.push_back(c);
        return out;
    };
    EXPECT_EQ(starts(), (std::vector<std::string>{"f:start", "m:start", "quiet:start", "m2:start", "m3:start",
                                                  "m4:start", "later:start"}));
    calls.clear();
    t.engine.runFrame(0.0f);
    EXPECT_EQ(starts(), (std::vector<std::string>{"early:start", "same:start", "new:start"}));
    calls.clear();
    t.engine.runFrame(0.0f);
    std::vector<std::string> updates;
    for (const std::string& c : calls)
        if (c.ends_with(":update")) updates.push_back(c);
    EXPECT_EQ(updates,
              (std::vector<std::string>{"f:update", "early:update", "m:update", "m2:update", "m3:update",
                                        "m4:update", "same:update", "later:update", "new:update"}));
}

// A component switched off or on an inactive object misses its hooks, and gets them again when back.
TEST_F(LifecycleTest, HooksFollowEnablingAndActivityAfterTheFirstFrames) {
    Recorder* r = nullptr;
    Object* o = nullptr;
    addScene("A", [&](Scene& s) {
        o = &s.createObject("o");
        r = &o->addComponent<Recorder>("r");
    });
    ASSERT_TRUE(t.engine.start("A"));
    t.engine.runFrame(0.0f);
    for (int round = 0; round < 2; ++round) {
        r->setEnabled(false);
        calls.clear();
        t.engine.runFrame(0.0f);
        EXPECT_EQ(calls, std::vector<std::string>{}) << round;
        r->setEnabled(true);
        o->setActive(false);
        calls.clear();
        t.engine.runFrame(0.0f);
        EXPECT_EQ(calls, std::vector<std::string>{}) << round;
        o->setActive(true);
        calls.clear();
        t.engine.runFrame(0.0f);
        EXPECT_EQ(calls, (std::vector<std::string>{"r:update", "r:late", "r:gui"})) << round;
    }
}

namespace {

// A recorder whose update also runs what the test gives it.
class Actor : public Recorder {
public:
    std::function<void()> onUpdate;
    using Recorder::Recorder;
    void update() override {
        Recorder::update();
        if (onUpdate) onUpdate();
    }
};

} // namespace

// A component put to sleep and woken again by another one's update, before or after it in the walk, gets the
// same hooks in the same order as if it had never been asleep.
TEST_F(LifecycleTest, ComponentsWokenDuringAPassMeetItWhereTheWalkWould) {
    Actor* first = nullptr;
    Actor* last = nullptr;
    Recorder* middle = nullptr;
    addScene("A", [&](Scene& s) {
        first = &s.createObject("first").addComponent<Actor>("first");
        middle = &s.createObject("middle").addComponent<Recorder>("middle");
        last = &s.createObject("last").addComponent<Actor>("last");
    });
    ASSERT_TRUE(t.engine.start("A"));
    t.engine.runFrame(0.0f);
    auto frame = [&] {
        calls.clear();
        t.engine.runFrame(0.0f);
        std::vector<std::string> seen;
        for (const std::string& c : calls)
            if (c.find(":disable") == std::string::npos && c.find(":enable") == std::string::npos)
                seen.push_back(c);
        return seen;
    };
    using Calls = std::vector<std::string>;

    // Asleep for two frames, then woken by the component before it: back in this very update pass.
    first->onUpdate = [&] { middle->setEnabled(false); };
    EXPECT_EQ(frame(),
              (Calls{"first:update", "last:update", "first:late", "last:late", "first:gui", "last:gui"}));
    first->onUpdate = nullptr;
    EXPECT_EQ(frame(),
              (Calls{"first:update", "last:update", "first:late", "last:late", "first:gui", "last:gui"}));
    first->onUpdate = [&] { middle->setEnabled(true); };
    EXPECT_EQ(frame(), (Calls{"first:update", "middle:update", "last:update", "first:late", "middle:late",
                              "last:late", "first:gui", "middle:gui", "last:gui"}));

    // Woken by the component after it: the update pass has passed it, the later passes meet it in its place.
    first->onUpdate = [&] { middle->setEnabled(false); };
    frame();
    first->onUpdate = nullptr;
    frame();
    last->onUpdate = [&] { middle->setEnabled(true); };
    EXPECT_EQ(frame(), (Calls{"first:update", "last:update", "first:late", "middle:late", "last:late",
                              "first:gui", "middle:gui", "last:gui"}));

    // Put to sleep and woken again within one pass, before the pass reaches it: met once, in its place.
    last->onUpdate = nullptr;
    first->onUpdate = [&] {
        middle->setEnabled(false);
        middle->setEnabled(true);
    };
    EXPECT_EQ(frame(), (Calls{"first:update", "middle:update", "last:update", "first:late", "middle:late",
                              "last:late", "first:gui", "middle:gui", "last:gui"}));
    first->onUpdate = nullptr;
    EXPECT_EQ(frame(), (Calls{"first:update", "middle:update", "last:update", "first:late", "middle:late",
                              "last:late", "first:gui", "middle:gui", "last:gui"}));
}
