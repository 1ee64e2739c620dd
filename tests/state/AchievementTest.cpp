/*
 * Runs an AchievementHandler inside a small test engine and judges it by what it leaves behind:
 * log lines, static flags, and the driven distance in the preference store. Saved values go into
 * the store before the engine starts, because the handler picks them up at its start on the first
 * frame. After that, metres are fed through DistanceDriven and kept as kilometres in mf_achvDist,
 * while scores go straight to DaimondAchievements. Saving is then checked on a direct request, on
 * a scene change, in the background and at quit.
 */
#include "platform/Format.h"
#include "platform/PreferenceStore.h"
#include "state/AchievementHandler.h"
#include "state/GameSaveData.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace {

struct Achievements : ::testing::Test {
    TestEngine t;
    // The scene owns the component. The scene builder points this at the new one when the scene is
    // built again.
    AchievementHandler* handler = nullptr;

    // Opens a scene that carries a handler, with these saved values, and runs its first frame.
    void open(float home, float score = 0.0f, int z2 = 0) {
        platform::PreferenceStore& prefs = t.engine.prefs();
        // A zero is not written, so the key stays absent and the handler starts from the store's
        // default.
        if (home != 0.0f) prefs.setFloat(GameSaveData::prefs_driven, home);
        if (score != 0.0f) prefs.setFloat(GameSaveData::prefs_score, score);
        if (z2 != 0) prefs.setInt(GameSaveData::prefs_unlockedLevels, z2);
        t.engine.scenes().add("Drive", [this](platform::Scene& s) {
            handler = &s.createObject("Achievements").addComponent<AchievementHandler>();
        });
        ASSERT_TRUE(t.engine.start("Drive"));
        t.frames(1);
    }
    void reload() {
        t.engine.scenes().load("Drive");
        // Two frames are needed: the first leaves the old scene, which saves its distance, and the
        // second runs the new handler's start, which reads that distance back.
        t.frames(2);
    }
    // The achievement lines so far, in order.
    std::vector<std::string> announced() {
        // Only these texts count, so other log lines, such as the "Check Distance: " ones, don't
        // disturb the comparisons.
        static const std::set<std::string> names = {"Driving Test passed",      "Novice Driver",
                                                    "Mediocre Driver",          "Pro Driver",
                                                    "All Car unlocked",         "Novice Treasure Hunter",
                                                    "Mediocre Treasure Hunter", "All levels complete",
                                                    "Game Complete Achievement"};
        std::vector<std::string> out;
        for (const auto& e : t.events)
            if (names.count(e.text)) out.push_back(e.text);
        return out;
    }
    // Reads the engine's own store, so it doesn't tell whether the value has reached the file.
    float savedHome() { return t.engine.prefs().getFloat(GameSaveData::prefs_driven); }
};

using Lines = std::vector<std::string>;

} // namespace

TEST(AchievementStart, EarnsWhatTheSavedValuesMeet) {
    struct Case {
        float home;
        float score;
        int z2;
        Lines lines;
    };
    // The second row stays just short: 49.99 km earns nothing while 50 km earns the driving test,
    // and 10 levels are too few while 11 are enough.
    const Case cases[] = {
        {0.0f, 0.0f, 0, {}},
        {49.99f, 49999.0f, 10, {}},
        {50.0f, 0.0f, 0, {"Driving Test passed"}},
        {400.0f,
         60000.0f,
         0,
         {"Driving Test passed", "Novice Driver", "Mediocre Driver", "Novice Treasure Hunter"}},
        {2000.0f,
         125000.0f,
         11,
         {"Driving Test passed", "Novice Driver", "Mediocre Driver", "Pro Driver", "All Car unlocked",
          "Novice Treasure Hunter", "Mediocre Treasure Hunter", "All levels complete"}},
    };
    for (const Case& c : cases) {
        // A new engine for each row keeps saved values and events apart. The static flags are
        // shared by the whole program, so the handler's start has to set them anew.
        TestEngine fresh;
        platform::PreferenceStore& prefs = fresh.engine.prefs();
        prefs.setFloat(GameSaveData::prefs_driven, c.home);
        prefs.setFloat(GameSaveData::prefs_score, c.score);
        prefs.setInt(GameSaveData::prefs_unlockedLevels, c.z2);
        fresh.engine.scenes().add("Drive", [](platform::Scene& s) {
            s.createObject("Achievements").addComponent<AchievementHandler>();
        });
        fresh.engine.start("Drive");
        fresh.frames(1);
        Lines got;
        // Stricter than announced(): an Info line that doesn't begin with "Check " has to be in
        // the expected list, so an unexpected message fails the row.
        for (const auto& e : fresh.events)
            if (e.text.rfind("Check ", 0) != 0 && e.level == platform::Log::Level::Info)
                got.push_back(e.text);
        EXPECT_EQ(got, c.lines) << c.home << " km, score " << c.score;
        EXPECT_NE(
            fresh.frameOf(platform::Log::Level::Info, "Check Distance: " + platform::formatDecimal(c.home)),
            -1);
        EXPECT_NE(
            fresh.frameOf(platform::Log::Level::Info, "Check Score: " + platform::formatDecimal(c.score)),
            -1);
        EXPECT_EQ(StaticVariables::sv_allLevelsComplete, c.z2 > 10);
    }
}

// Earned achievements are worked out again from the saved values at each start, so a reload turns
// four lines into eight.
TEST_F(Achievements, EveryHandlerStartAnnouncesThemAgain) {
    open(400.0f, 60000.0f);
    const Lines once = {"Driving Test passed", "Novice Driver", "Mediocre Driver", "Novice Treasure Hunter"};
    EXPECT_EQ(announced(), once);
    reload();
    Lines twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(announced(), twice);
}

TEST_F(Achievements, TwoThresholdsPassedAtOnceComeOnTwoFrames) {
    open(40.0f);
    handler->DistanceDriven(120000.0f); // 40 km → 160 km
    EXPECT_FLOAT_EQ(handler->mf_achvDist, 160.0f);
    // DistanceDriven only adds to the total; the lines come from the frame's own check, which
    // gives one distance achievement at a time. At a handler's start, by contrast, several come in
    // the same frame.
    t.frames(1);
    EXPECT_EQ(announced(), (Lines{"Driving Test passed"}));
    const long first = t.frameOf(platform::Log::Level::Info, "Driving Test passed");
    t.frames(1);
    EXPECT_EQ(announced(), (Lines{"Driving Test passed", "Novice Driver"}));
    EXPECT_EQ(t.frameOf(platform::Log::Level::Info, "Novice Driver"), first + 1);
    // Further frames add nothing: 160 km is still short of "Mediocre Driver", and lines already
    // given are not repeated.
    t.frames(5);
    EXPECT_EQ(announced().size(), 2u);
}

TEST_F(Achievements, ScoreAboveBothThresholdsEarnsOneACall) {
    open(0.0f);
    // The line appears inside the call, with no frame in between. 200000 is above both score
    // thresholds, yet the second has to wait for another call.
    handler->DaimondAchievements(200000.0f);
    EXPECT_EQ(announced(), (Lines{"Novice Treasure Hunter"}));
    EXPECT_FALSE(StaticVariables::sv_mediocreTH);
    handler->DaimondAchievements(200000.0f);
    EXPECT_EQ(announced(), (Lines{"Novice Treasure Hunter", "Mediocre Treasure Hunter"}));
    handler->DaimondAchievements(200000.0f);
    EXPECT_EQ(announced().size(), 2u);
    handler->DaimondAchievements(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(announced().size(), 2u);
}

TEST_F(Achievements, GameCompleteOnlyWhileAllLevelsIsNotYetEarned) {
    open(0.0f, 0.0f, 5);
    // The call looks at the static flag and not at the saved level count, so it announces even
    // with 5 levels saved.
    handler->CompletedAllLevels();
    EXPECT_EQ(announced(), (Lines{"Game Complete Achievement"}));
    t.engine.prefs().setInt(GameSaveData::prefs_unlockedLevels, 11);
    handler->CompletedAllLevels(); // the flag comes only with the next handler start
    EXPECT_EQ(announced().size(), 2u);
    reload();
    EXPECT_TRUE(StaticVariables::sv_allLevelsComplete);
    // With the flag now set, this call adds nothing; the third line expected below comes from the
    // reload.
    AchievementHandler::mscript_achievements->CompletedAllLevels();
    EXPECT_EQ(announced(),
              (Lines{"Game Complete Achievement", "Game Complete Achievement", "All levels complete"}));
}

TEST_F(Achievements, PauseSavesTheRunningDistanceTwiceTheSame) {
    open(12.5f);
    handler->DistanceDriven(2500.0f);
    // Writes the running total instead of adding to the saved one: 12.5 km + 2500 m gives 15 km,
    // however often it is called.
    handler->addToPrefs();
    EXPECT_FLOAT_EQ(savedHome(), 15.0f);
    handler->addToPrefs();
    EXPECT_FLOAT_EQ(savedHome(), 15.0f);
}

TEST_F(Achievements, LeavingTheSceneSavesTheDistance) {
    open(12.5f);
    handler->DistanceDriven(1000.0f);
    // The load takes effect during the next frame, and the outgoing handler saves 12.5 + 1 = 13.5
    // km as it goes.
    t.engine.scenes().load("Drive");
    t.frames(1);
    EXPECT_FLOAT_EQ(savedHome(), 13.5f);
    // The next visit reads it.
    t.frames(1);
    EXPECT_FLOAT_EQ(AchievementHandler::mscript_achievements->mf_achvDist, 13.5f);
}

TEST_F(Achievements, QuitAndBackgroundSaveTheDistanceToDiskAtOnce) {
    open(1.0f);
    t.frames(1); // the frame's end writes the file as it stands
    handler->DistanceDriven(500.0f);
    auto onDisk = [&] {
        // A second store opened on the same file sees only what has been written out, not what the
        // engine still holds in memory.
        platform::PreferenceStore reread(t.dir.path / "prefs.txt", [](const std::string&) {});
        return reread.getFloat(GameSaveData::prefs_driven);
    };
    // The 500 m are so far only in the handler; the file changes at the notification below.
    EXPECT_FLOAT_EQ(onDisk(), 1.0f);
    t.engine.notifyBackground(true);
    EXPECT_FLOAT_EQ(onDisk(), 1.5f);
    handler->DistanceDriven(500.0f);
    // Coming back to the foreground saves as well, so the second 500 m reach the file here.
    t.engine.notifyBackground(false);
    EXPECT_FLOAT_EQ(onDisk(), 2.0f);
    handler->DistanceDriven(1000.0f);
    t.engine.notifyQuit();
    EXPECT_FLOAT_EQ(onDisk(), 3.0f);
}

TEST_F(Achievements, HandlerThatNeverStartedDoesNotOverwriteTheSavedDistance) {
    t.engine.prefs().setFloat(GameSaveData::prefs_driven, 321.0f);
    t.engine.scenes().add("Drive", [this](platform::Scene& s) {
        handler = &s.createObject("Achievements").addComponent<AchievementHandler>();
    });
    ASSERT_TRUE(t.engine.start("Drive"));
    // The handler registers while the scene is being set up, before a frame has run and before it
    // has read the saved distance. Saving in that state would replace 321 km with a total that was
    // not loaded.
    ASSERT_EQ(AchievementHandler::mscript_achievements, handler);
    t.engine.notifyQuit();
    handler->setEnabled(false); // gone before its first frame
    EXPECT_EQ(AchievementHandler::mscript_achievements, nullptr);
    EXPECT_FLOAT_EQ(savedHome(), 321.0f);
}

TEST_F(Achievements, OnlyTheRegisteredHandlerSaves) {
    t.engine.prefs().setFloat(GameSaveData::prefs_driven, 10.0f);
    AchievementHandler* second = nullptr;
    t.engine.scenes().add("Drive", [&](platform::Scene& s) {
        handler = &s.createObject("A").addComponent<AchievementHandler>();
        second = &s.createObject("B").addComponent<AchievementHandler>();
    });
    ASSERT_TRUE(t.engine.start("Drive"));
    t.frames(1);
    // The first handler created keeps the registration; the second one neither replaces it nor,
    // when disabled, clears it.
    ASSERT_EQ(AchievementHandler::mscript_achievements, handler);
    handler->DistanceDriven(5000.0f);
    handler->addToPrefs();
    second->setEnabled(false); // a stale copy of 10 km must not undo the 15
    EXPECT_FLOAT_EQ(savedHome(), 15.0f);
    EXPECT_EQ(AchievementHandler::mscript_achievements, handler);
}

TEST_F(Achievements, BadDistancesAreIgnoredAndLongTotalsKeepCounting) {
    open(20000.0f);
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -500.0f})
        handler->DistanceDriven(bad);
    // NaN, infinity and negative metres must leave the total alone, since a single NaN or infinity
    // added to it would spoil it for good.
    EXPECT_FLOAT_EQ(handler->mf_achvDist, 20000.0f);
    // 0.6 m a step is far below a float's step at 20000 km; the sum must not round it away.
    for (int i = 0; i < 5000; ++i)
        handler->DistanceDriven(0.6f);
    // Near 20000 a float moves in steps of about 0.00195 km, so adding 0.0006 km to a float total
    // would change nothing each time. The 5000 steps make 3000 m, hence 20003 km, within about one
    // float step.
    EXPECT_NEAR(handler->mf_achvDist, 20003.0f, 0.002f);
}
