/*
 * Checks how checkpoint gates are shown, counted and won, for both gate kinds. Each test builds a
 * CourseWorld, which hands a level builder to the level world, opens it and runs one frame. From
 * there a test either calls the manager's CheckPointControl directly or sends a body through a
 * gate with pass(). What happened is read back from the gates' on/off string, the game manager's
 * fields, the level-over flags and the logged lines. Those flags and the manager's registration
 * are static, so they are shared state and not part of one course.
 */
#include "state/GameSaveData.h"
#include "support/LevelWorld.h"
#include "world/CheckPointDetector.h"
#include "world/CheckPointManager.h"
#include "world/CheckpointTrig.h"
#include "world/SetLevelObjectives.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::Vec3;

namespace {

// The number follows ten leading characters, and the gate reads it back from its own name: gate 12
// is "CheckPoint12".
std::string gateName(int number) {
    return "CheckPoint" + std::to_string(number);
}

// The level world with one checkpoint level object "Level3" (off until switched on) carrying its
// objectives, its manager and `gates` gates of the given kind; gate 1 starts on, the others off.
template <class Gate> struct CourseWorld {
    LevelWorld w;

    // The level is off by default, so a test can watch the first enabling. The loop gate tests
    // pass "CheckPoint" as the mode in place of "Traffic".
    explicit CourseWorld(int gates, float points = 3.0f, bool timer = true, bool levelOn = false,
                         std::optional<std::string> mode = std::string("Traffic"))
        : w(std::move(mode)) {
        // The builder captures the arguments by value, and has to be in place before open() below.
        w.extra = [=](platform::Scene& s) {
            platform::Object& level = s.createObject("Level3");
            level.setActive(levelOn);
            auto& objectives = level.addComponent<SetLevelObjectives>();
            objectives.mf_thisLevelPoints = points;
            objectives.mb_timer = timer;
            objectives.mf_setTime = 90.0f;
            // The lookup is dereferenced unchecked, so "LevelStart" must already exist in the
            // scene when this builder runs.
            objectives.mt_startPosi = &s.find("LevelStart")->transform();
            auto& manager = level.addComponent<CheckPointManager>();
            for (int k = 1; k <= gates; ++k) {
                platform::Object& gate = s.createObject(gateName(k), &level);
                gate.transform().setPosition(Vec3(10.0f * static_cast<float>(k), 0.0f, 50.0f));
                gate.addComponent<Gate>();
                gate.setActive(k == 1);
                // Pushed in number order, so gate k sits at index k - 1. shown() depends on this
                // for its digits.
                manager.mg_checkPoint.push_back(&gate);
            }
        };
        w.open();
        w.t.frames(1);
    }

    CheckPointManager& manager() { return *w.object("Level3").getComponent<CheckPointManager>(); }
    platform::Object& gate(int number) { return w.object(gateName(number)); }
    // Which gates are shown, as a string of '1' and '0' in gate order.
    std::string shown() {
        std::string out;
        for (platform::Object* g : manager().mg_checkPoint)
            out += g->activeSelf() ? '1' : '0';
        return out;
    }
    // Switches the gates without going through the manager, so a test can choose the state that a
    // CheckPointControl call starts from.
    void setAll(bool on) {
        for (platform::Object* g : manager().mg_checkPoint)
            g->setActive(on);
    }
    // The player's child object. The world gate reacts to this one and the loop gate to the
    // player's root.
    platform::Object& cabin() { return *w.player()->child("Body"); }
    // The car drives through gate `number`, then a frame passes.
    void pass(int number, platform::Object& body) {
        // Calls the trigger handler directly, so the body needs no position or physics contact. It
        // would also reach a gate that is off, which is why a test must check for itself that the
        // gate was showing.
        for (Gate* g : gate(number).template getComponents<Gate>())
            g->onTriggerEnter(body);
        w.t.frames(1);
    }
    int lines(const std::string& text) {
        int n = 0;
        for (const auto& e : w.t.events)
            n += e.level == platform::Log::Level::Info && e.text == text;
        return n;
    }
};

using WorldCourse = CourseWorld<CheckPointDetector>;
using LoopCourse = CourseWorld<CheckpointTrig>;

} // namespace

TEST(CheckPointManager, GateOneHidesGatesTwoToFiveOnly) {
    WorldCourse c(8, 3.0f, true, true);
    c.setAll(true);
    c.manager().CheckPointControl(1);
    // With all eight on beforehand, gates 2 to 5 go off while 6 to 8 keep the state they had.
    EXPECT_EQ(c.shown(), "10000111");
}

TEST(CheckPointManager, ShowsOnlyTheNumberedGate) {
    struct Case {
        int number;
        const char* shown;
    };
    // A number n from 1 to 18 puts its '1' at index n - 1, so 15 gives fourteen zeros first. Zero,
    // negatives, 19 and the largest int match no gate and must leave every gate off.
    const Case cases[] = {
        {15, "000000000000001000"},         {2, "010000000000000000"}, {18, "000000000000000001"},
        {19, "000000000000000000"},         {0, "000000000000000000"}, {-3, "000000000000000000"},
        {2147483647, "000000000000000000"},
    };
    for (const Case& k : cases) {
        LoopCourse c(18, 3.0f, false, true, std::string("CheckPoint"));
        // Everything starts off, so a '1' in the result can only come from the call.
        c.setAll(false);
        c.manager().CheckPointControl(k.number);
        EXPECT_EQ(c.shown(), k.shown) << k.number;
    }
    // Gates past the end of a shorter list are not there to show.
    LoopCourse c(5, 3.0f, false, true, std::string("CheckPoint"));
    c.manager().CheckPointControl(12);
    // Gate 1 is still on from the building of the course.
    EXPECT_EQ(c.shown(), "10000");
}

TEST(CheckPointManager, IgnoresEveryCallWhileTheLevelIsWonOrFailed) {
    // Turn 0 sets the complete flag and turn 1 the failed flag; either one alone must block the
    // call.
    for (int flag = 0; flag < 2; ++flag) {
        WorldCourse c(6, 3.0f, true, true);
        c.setAll(true);
        (flag ? StaticVariables::sv_levelFailed : StaticVariables::sv_levelComplete) = true;
        const std::int32_t before = c.manager().mi_chkpointCount;
        c.manager().CheckPointControl(1);
        c.manager().CheckPointControl(6);
        EXPECT_EQ(c.shown(), "111111") << flag;
        EXPECT_EQ(c.manager().mi_chkpointCount, before) << flag;
    }
}

TEST(CheckPointManager, RegistersWhileEnabledAndCountsFromItsStart) {
    WorldCourse c(6);
    EXPECT_EQ(CheckPointManager::mscript_chckpnt, nullptr);
    c.w.object("Level3").setActive(true);
    // Registration is expected at once, before another frame runs.
    EXPECT_EQ(CheckPointManager::mscript_chckpnt, &c.manager());
    EXPECT_EQ(c.shown(), "100000");
    c.w.t.frames(1);
    // The call of the first enabling is not counted; a later enabling is.
    EXPECT_EQ(c.manager().mi_chkpointCount, 0);
    c.w.object("Level3").setActive(false);
    EXPECT_EQ(CheckPointManager::mscript_chckpnt, nullptr);
    c.w.object("Level3").setActive(true);
    EXPECT_EQ(c.manager().mi_chkpointCount, 1);
    EXPECT_EQ(CheckPointManager::mscript_chckpnt, &c.manager());
}

TEST(CheckPointManager, CollectorMilestoneOnTheThirtySixthCountedCallOnce) {
    WorldCourse c(6, 3.0f, true, true);
    platform::PreferenceStore& prefs = c.w.t.engine.prefs();
    ASSERT_EQ(c.manager().mi_chkpointCount, 0);
    // The count goes by calls, not by different gates, so repeating gate 1 brings it to 35, one
    // short of the milestone.
    for (int call = 1; call <= 35; ++call)
        c.manager().CheckPointControl(1);
    // Calls while the level is over do not count.
    StaticVariables::sv_levelFailed = true;
    c.manager().CheckPointControl(1);
    StaticVariables::sv_levelFailed = false;
    EXPECT_FALSE(prefs.hasKey(GameSaveData::prefs_chckPoint));
    EXPECT_EQ(c.lines("CheckPoint collector"), 0);
    // The 36th counted call: 35 from the loop plus this one, with the call made while failed left
    // out.
    c.manager().CheckPointControl(2);
    EXPECT_EQ(prefs.getInt(GameSaveData::prefs_chckPoint), 36);
    EXPECT_EQ(c.lines("CheckPoint collector"), 1);
    for (int call = 0; call < 10; ++call)
        c.manager().CheckPointControl(3);
    EXPECT_EQ(c.lines("CheckPoint collector"), 1);
    // 36 and the ten further calls.
    EXPECT_EQ(c.manager().mi_chkpointCount, 46);

    // Stored already: never written again, whatever the count.
    WorldCourse again(6, 3.0f, true, true);
    // Set after the course has opened and run its frame, so the stored value has to be noticed
    // later, by the time the count passes 36.
    again.w.t.engine.prefs().setInt(GameSaveData::prefs_chckPoint, 36);
    for (int call = 0; call < 50; ++call)
        again.manager().CheckPointControl(1);
    EXPECT_EQ(again.lines("CheckPoint collector"), 0);
}

// Five gates but a target of three points, so the win comes from the points and not from running
// out of gates.
TEST(CheckPointDetector, ThreeGateLevelIsWonOnTheThirdPass) {
    WorldCourse c(5, 3.0f);
    GameManager& gm = c.w.game();
    c.w.object("Level3").setActive(true);
    c.w.t.frames(1);
    EXPECT_FLOAT_EQ(gm.mf_CheckPoints, 3.0f);
    EXPECT_TRUE(gm.mb_timerSet);
    // One frame has run since the level was switched on, so one frame's time is gone from the 90
    // seconds.
    EXPECT_FLOAT_EQ(gm.mf_timerLevel, 90.0f - TestEngine::kDt);
    EXPECT_EQ(gm.mt_latestPosi, &c.w.startMarker());
    EXPECT_EQ(c.shown(), "10000");
    EXPECT_EQ(gm.mt_driveDirection, &c.gate(1).transform());
    EXPECT_TRUE(gm.mb_showDirection);
    EXPECT_EQ(c.gate(1).getComponent<CheckPointDetector>()->chckpntName, "1");
    EXPECT_EQ(c.gate(1).getComponent<CheckPointDetector>()->chckpntNumber, 1);

    // The car's root collider is not what a world gate waits for.
    c.pass(1, *c.w.player());
    EXPECT_EQ(c.shown(), "10000");
    EXPECT_EQ(c.lines("Car Passed"), 0);

    c.pass(1, c.cabin());
    EXPECT_EQ(c.shown(), "01000");
    EXPECT_EQ(gm.mt_driveDirection, &c.gate(2).transform());
    c.pass(2, c.cabin());
    EXPECT_EQ(c.shown(), "00100");
    EXPECT_FALSE(StaticVariables::sv_levelComplete);
    c.pass(3, c.cabin());
    EXPECT_TRUE(StaticVariables::sv_levelComplete);
    // Gate 4 exists but stays hidden, because the third pass won the level.
    EXPECT_EQ(c.shown(), "00000");
    EXPECT_EQ(c.lines("Car Passed"), 3);
    // frameOf gives the first "Car Passed", from gate 1. Each pass runs one frame, so the third
    // falls two frames later, and the win must be logged in that same frame.
    EXPECT_EQ(c.w.t.frameOf(platform::Log::Level::Info, "LevelComplete"),
              c.w.t.frameOf(platform::Log::Level::Info, "Car Passed") + 2);
}

TEST(CheckPointDetector, GateNumberIsReadAtEveryEnabling) {
    WorldCourse c(5, 5.0f, false, true);
    EXPECT_EQ(c.w.game().mt_latestPosi, &c.w.startMarker());
    EXPECT_FALSE(c.w.game().mb_timerSet);
    platform::Object& gate = c.gate(4);
    gate.setName("CheckPoint12");
    gate.setActive(true);
    EXPECT_EQ(gate.getComponent<CheckPointDetector>()->chckpntNumber, 12);
    gate.setActive(false);
    // A name with no number after the ten leading characters reads as 0: its pass shows gate 1.
    for (const char* name : {"CheckPoint", "Gate", "CheckPointX7", "CheckPoint99999999999"}) {
        // The gate is off while it is renamed, so each switching on is a new enabling that reads
        // the name again. The four names cover nothing after the prefix, a name shorter than it, a
        // letter before the digit and a number too big for 32 bits.
        gate.setName(name);
        gate.setActive(true);
        EXPECT_EQ(gate.getComponent<CheckPointDetector>()->chckpntNumber, 0) << name;
        gate.setActive(false);
    }
}

TEST(CheckpointTrig, LoopLapsEachShowALaterGate) {
    LoopCourse c(18, 0.0f, false, true, std::string("CheckPoint"));
    // The loop gate waits for the car's root collider, not its cabin.
    c.pass(1, c.cabin());
    EXPECT_EQ(c.shown(), "100000000000000000");

    // First lap 1..18 then 1; second 1, 3, 5, ..., 17, 1; third begins 1, 4, 6, ..., 18, 2, 4.
    std::vector<int> order;
    for (int k = 1; k <= 18; ++k)
        order.push_back(k);
    for (int k = 1; k <= 17; k += 2)
        order.push_back(k);
    for (int k : {1, 4, 6, 8, 10, 12, 14, 16, 18, 2})
        order.push_back(k);
    // The gate expected after each pass is the next entry of the order, so this is the order moved
    // up by one. The last entry, gate 2 on the third lap, has no successor in the list and gets 4.
    const std::vector<int> expectNext = [&] {
        std::vector<int> next(order.begin() + 1, order.end());
        next.push_back(4);
        return next;
    }();
    for (std::size_t step = 0; step < order.size(); ++step) {
        const int at = order[step];
        // Stops the test at the first wrong gate, since pass() would work on a hidden gate too and
        // the later steps would mean nothing.
        ASSERT_TRUE(c.gate(at).activeSelf()) << "step " << step;
        c.pass(at, *c.w.player());
        EXPECT_FALSE(c.gate(at).activeSelf() && at != expectNext[step]) << "step " << step;
        EXPECT_TRUE(c.gate(expectNext[step]).activeSelf()) << "step " << step << " gate " << at;
    }
    // The 19th pass (gate 1 on the second lap) showed gate 3.
    EXPECT_EQ(order[18], 1);
    EXPECT_EQ(expectNext[18], 3);
}
