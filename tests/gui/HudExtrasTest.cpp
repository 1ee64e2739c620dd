// The driving screens' extras: achievement banners, the first drive's controls hint and the stunt clock.
#include "gui/AchievementBanner.h"
#include "gui/ControlsHint.h"
#include "platform/RigidBody.h"
#include "platform/ScreenText.h"
#include "state/AchievementHandler.h"
#include "state/LevelResults.h"
#include "state/ObjectNames.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"
#include "world/LevelManager.h"

#include <gtest/gtest.h>

namespace {

// "Traffic" with the tutorial picture tapped away, so the driving controls show.
void openTraffic(TestEngine& t) {
    StaticVariables::sv_gameModeSelected = SceneNames::Traffic;
    ASSERT_TRUE(t.engine.start(SceneNames::Traffic));
    t.frames(2);
}

// Also finds inactive objects, since the tests ask for boards and hints that are hidden at the
// time. A missing name throws, so the test fails with that name in the message instead of
// following a null pointer.
platform::Object& named(TestEngine& t, const std::string& name) {
    platform::Object* o = t.scene().findIncludingInactive(name);
    if (!o) throw std::runtime_error("no " + name);
    return *o;
}

} // namespace

// The repeated score call must add no second banner, so the queue holds two titles. Were the
// duplicate queued, the first title would still be showing when "Second" is expected.
TEST(AchievementBanners, EachEarnedAchievementShowsOnceForAFewSecondsInTurn) {
    TestEngine t;
    openTraffic(t);
    platform::Object& board = named(t, "AchievementBoard");
    auto& title = *board.getComponent<platform::ScreenText>();
    EXPECT_FALSE(board.activeInHierarchy());
    AchievementHandler& achievements = *AchievementHandler::mscript_achievements;
    achievements.DaimondAchievements(60000.0f); // the first score milestone
    achievements.DaimondAchievements(60000.0f); // already earned: nothing more
    AchievementBanner::Announce("Second");
    t.frames(1);
    EXPECT_TRUE(board.activeInHierarchy());
    EXPECT_EQ(title.text, "Novice Treasure Hunter");
    t.seconds(AchievementBanner::kShowSeconds - 0.1);
    EXPECT_EQ(title.text, "Novice Treasure Hunter");
    // The two waits add up to 0.1 s more than one showing, just enough to pass from the first
    // banner to the second.
    t.seconds(0.2);
    EXPECT_EQ(title.text, "Second");
    EXPECT_TRUE(board.activeInHierarchy());
    t.seconds(AchievementBanner::kShowSeconds + 0.1);
    EXPECT_FALSE(board.activeInHierarchy()) << "nothing else was earned";
}

TEST(ControlsHint, ShowsWithTheControlsUntilTheCarHasDrivenThenNeverAgain) {
    TestEngine t;
    openTraffic(t);
    platform::Object& hint = named(t, "ControlsHint");
    named(t, "DrivingControls").setActive(true);
    t.frames(1);
    EXPECT_TRUE(hint.activeInHierarchy());
    platform::Object& car = *t.scene().findWithTag(Tags::Player);
    auto& body = *car.getComponent<platform::RigidBody>();
    // Gives up after 300 frames if the hint stays. activeSelf looks at the hint's own switch, so a
    // hidden parent cannot end the loop early.
    for (int frame = 0; frame < 60 * 5 && hint.activeSelf(); ++frame) {
        // Set again on each frame, so that whatever the physics step does to the speed, the car
        // goes on driving forward.
        body.setVelocity(car.transform().forward() * 10.0f);
        t.frames(1);
    }
    EXPECT_FALSE(hint.activeSelf()) << "gone after a short drive";
    EXPECT_EQ(t.engine.prefs().getInt(ControlsHint::kDroveKey), 1);

    // Starts the scene again on the same engine, so the stored preference carries over. Objects
    // are looked up anew, because the earlier references belong to the previous run.
    openTraffic(t);
    named(t, "DrivingControls").setActive(true);
    t.frames(1);
    EXPECT_FALSE(named(t, "ControlsHint").activeInHierarchy()) << "the next drive has no hint";
}

TEST(StuntClock, RunsFromTheStartStopsAtTheWinAndKeepsTheBestTime) {
    TestEngine t;
    StaticVariables::sv_gameModeSelected = SceneNames::Traffic;
    StaticVariables::sv_levelTypeStunt = true;
    StaticVariables::sv_levelName = "StuntScene01";
    ASSERT_TRUE(t.engine.start("StuntScene01"));
    t.seconds(2.0);
    auto& clock = *named(t, "RunTime").getComponent<platform::ScreenText>();
    EXPECT_EQ(clock.text, "0:02.0");
    LevelManager& level = *named(t, "LevelManager").getComponent<LevelManager>();
    level.LevelWinPage(true);
    // The clock must ignore this second; if it kept running it would read 0:03.0.
    t.seconds(1.0);
    EXPECT_EQ(clock.text, "0:02.0") << "stopped at the win";
    // The time is summed from frame steps, hence the tolerance.
    EXPECT_NEAR(BestLevelTime(t.engine.prefs(), "StuntScene01"), 2.0f, 0.05f);
    const std::string result = named(t, "LevelResultBoard").getComponent<platform::ScreenText>()->text;
    EXPECT_EQ(result, "TIME 0:02.0    BEST 0:02.0\nNEW BEST!");
    level.RetryWholeLevel();
    t.frames(1);
    // One frame after the retry the run time is exactly one step, so it restarted from zero rather
    // than from the stopped 2 seconds.
    EXPECT_EQ(level.mf_runTime, TestEngine::kDt) << "a restart starts the clock again";
}
