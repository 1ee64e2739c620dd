/*
 * Drives the level controller through a whole level in a test world: scene start, direction arrow,
 * countdown, win, fail, retry, pause and the on-screen tutorial. Each test opens a world, calls
 * the controller's methods directly or lets frames run, then checks its fields, the static level
 * flags, the pages and the event log. Choices such as the selected car or the stored unlock number
 * are made before the scene opens, because the controller reads them as it starts. A frame lasts
 * 1/60 s, which is why some times carry that much extra.
 */
#include "state/GameSaveData.h"
#include "state/ObjectNames.h"
#include "support/LevelWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using platform::Vec3;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// How far (degrees) the arrow's forward axis is from the direction to `target`, both along the ground.
float arrowMiss(LevelWorld& w, Vec3 target) {
    platform::Transform& arrow = w.object("Arrow").transform();
    // Multiplying by this sets the height to zero, so a target above or below the arrow does not
    // count as a miss. The target must not lie straight above it, as a zero-length vector cannot
    // be normalized.
    const Vec3 flat(1, 0, 1);
    const Vec3 want = glm::normalize((target - arrow.position()) * flat);
    // Rounding can put the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    const float cosine = std::clamp(glm::dot(glm::normalize(arrow.forward() * flat), want), -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

// A world opened with "z2" stored, its first frame run.
struct Opened {
    // Built before the constructor's body runs, so the preference and `before` below take effect
    // after its reset and are not wiped by it.
    LevelWorld w;
    // `before` sets game state after the test engine's reset and before the scene opens.
    explicit Opened(std::optional<std::string> mode = std::string("Traffic"), std::optional<int> z2 = {},
                    const std::function<void()>& before = {})
        : w(std::move(mode)) {
        // Without a value nothing is stored, which is how a new player starts.
        if (z2) w.t.engine.prefs().setInt(GameSaveData::prefs_unlockedLevels, *z2);
        if (before) before();
        w.open();
        w.t.frames(1);
    }
};

} // namespace

TEST(Countdown, RoundsToWholeSecondsBeforeSplittingMinutes) {
    struct Case {
        float seconds;
        const char* shown;
    };
    // Rounding comes first: 59.6 becomes 60 and shows "1:00", never "0:60", and 119.5 becomes 120.
    // Half a second rounds up. Negative times and NaN show zero, and anything too large stops at
    // 99999:59, which is 99999 * 60 + 59 = 5999999 seconds.
    const Case cases[] = {
        {65.4f, "1:05"},  {59.6f, "1:00"},    {59.4f, "0:59"},     {0.3f, "0:00"}, {0.5f, "0:01"},
        {119.5f, "2:00"}, {600.0f, "10:00"},  {3599.4f, "59:59"},  {0.0f, "0:00"}, {-4.0f, "0:00"},
        {kNaN, "0:00"},   {kInf, "99999:59"}, {1e12f, "99999:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountdownText(c.seconds), c.shown) << c.seconds;
}

TEST(GameManager, SceneStartPlacesTheChosenCarAndFindsItsPages) {
    Opened o(std::string("Traffic"), std::nullopt, [] {
        // The index counts from zero, so 3 places "Car4".
        StaticVariables::sv_carSelectedNumber = 3;
        StaticVariables::sv_levelComplete = true; // left over from the last scene
        StaticVariables::sv_levelFailed = true;
    });
    LevelWorld& w = o.w;
    GameManager& gm = w.game();
    ASSERT_NE(w.player(), nullptr);
    EXPECT_EQ(w.player()->name(), "Car4");
    EXPECT_EQ(gm.mg_carChosen, w.player());
    EXPECT_EQ(w.player()->transform().position(), LevelWorld::kStart);
    EXPECT_EQ(gm.mg_pausePage, &w.object("PausePage"));
    EXPECT_EQ(gm.mg_playArea, &w.object("PlayArea"));
    EXPECT_EQ(gm.mtext_timer, w.object("TimerText").getComponent<platform::ScreenText>());
    EXPECT_EQ(gm._locks, w.object("GameManager").getComponent<LevelLockManager>());
    EXPECT_EQ(gm.mscript_posiTuts, w.object("Hand").getComponent<FingerPosi>());
    EXPECT_TRUE(StaticVariables::forMobile);
    // A new scene starts neither won nor lost.
    EXPECT_FALSE(StaticVariables::sv_levelComplete);
    EXPECT_FALSE(StaticVariables::sv_levelFailed);
    EXPECT_FALSE(w.object("PausePage").activeSelf());
    EXPECT_FALSE(w.object("TimerUI").activeSelf());
    EXPECT_FALSE(w.object("Controls").activeSelf());
    EXPECT_FLOAT_EQ(w.t.engine.time().timeScale, 1.0f);
    // The first drive marks the tutorial seen and hides the hand at its spot.
    EXPECT_EQ(gm.mi_tutsteps, 1);
    EXPECT_TRUE(StaticVariables::sv_tutorialSeen);
    EXPECT_FALSE(w.object("Hand").activeSelf());
    EXPECT_EQ(w.object("Hand").transform().position(), TutorialHand::Start);
    w.t.engine.input().keysDown.insert("Q");
    w.t.frames(1);
    // The key press moves the tutorial from step 1 to 2. The next frame, with input begun afresh,
    // must leave it there: one press, one step.
    EXPECT_EQ(gm.mi_tutsteps, 2);
    w.t.engine.input().beginFrame();
    w.t.frames(1);
    EXPECT_EQ(gm.mi_tutsteps, 2);
}

TEST(GameManager, CarIndexOutsideTheArrayPlacesNoCar) {
    // One below the first index, one at 10 and one far beyond; all of them must leave the player
    // unset instead of reading past the array.
    for (int index : {-1, 10, 1000}) {
        Opened o(std::string("Traffic"), std::nullopt,
                 [index] { StaticVariables::sv_carSelectedNumber = index; });
        EXPECT_EQ(o.w.player(), nullptr) << index;
        // The rest of the start still happens.
        EXPECT_FALSE(o.w.object("PausePage").activeSelf()) << index;
    }
}

TEST(GameManager, TrafficArrowTurnsTowardTheNextOpenLevel) {
    struct Case {
        int z2;
        std::optional<int> zoneLevel; // none: hidden
    };
    // Numbers below 1 lead to the first zone, so both 0 and -5 point at zone 1. From 1 to 10 the
    // number names the zone itself. 11 means that level 10 is done too, so there is nothing left
    // to point at and the arrow is hidden.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{7, 7}, Case{10, 10}, Case{11, std::nullopt},
                         Case{-5, 1}}) {
        Opened o(std::string("Traffic"), c.z2);
        LevelWorld& w = o.w;
        // Time for the arrow to ease round. Each frame closes 25/60 of the remaining angle, so
        // after 60 frames next to nothing is left and half a degree is a generous limit.
        w.t.seconds(1.0);
        if (c.zoneLevel) {
            EXPECT_TRUE(w.arrowRenderer().enabled()) << c.z2;
            EXPECT_LT(arrowMiss(w, w.zone(*c.zoneLevel).position()), 0.5f) << c.z2;
        } else {
            EXPECT_FALSE(w.arrowRenderer().enabled()) << c.z2;
            // A hidden arrow is not turned either.
            EXPECT_EQ(w.object("Arrow").transform().rotation(), platform::identityRotation()) << c.z2;
        }
    }
}

TEST(GameManager, ArrowEasesAtTwentyFiveTimesTheFrameTime) {
    Opened o(std::string("Traffic"), 7);
    platform::Transform& arrow = o.w.object("Arrow").transform();
    const platform::Quat before = platform::identityRotation();
    // The frame run while opening has already turned the arrow, so it is put back to a known
    // start.
    arrow.setRotation(before);
    o.w.t.frames(1);
    const platform::Quat goal = platform::lookRotation(o.w.zone(7).position() - arrow.position());
    // One frame of 1/60 s times 25 gives a blend of about 0.417 of the way to the goal.
    const platform::Quat expected = platform::slerp(before, goal, 25.0f / 60.0f);
    EXPECT_NEAR(glm::dot(arrow.rotation(), expected), 1.0f, 1e-5f);
}

TEST(GameManager, FreeRoamHidesTheArrowUntilATimedLevelStartsAndCheckPointShowsIt) {
    for (const char* mode : {"FreeRoam", "CheckPoint"}) {
        Opened o{std::string(mode)};
        LevelWorld& w = o.w;
        w.t.seconds(1.0);
        // The checkpoint lap's arrow leads to its next gate (none in this world, so it stays put).
        EXPECT_EQ(w.arrowRenderer().enabled(), std::string(mode) == "CheckPoint") << mode;
        EXPECT_EQ(w.game().mtext_timer, nullptr) << mode;
        EXPECT_TRUE(w.object("TimerUI").activeSelf()) << mode; // only "Traffic" hides it at start
        EXPECT_EQ(w.object("Arrow").transform().rotation(), platform::identityRotation()) << mode;

        // The target is given first; starting the timed level is then what shows the arrow, in
        // both modes.
        w.game().PointDirection(&w.zone(3));
        w.game().SetTimerInLevel(30.0f, &w.startMarker());
        w.t.seconds(1.0);
        EXPECT_TRUE(w.arrowRenderer().enabled()) << mode;
        EXPECT_LT(arrowMiss(w, w.zone(3).position()), 0.5f) << mode;
    }
}

TEST(GameManager, TimedLevelShowsTheCountdownAndFailsAtZero) {
    Opened o;
    LevelWorld& w = o.w;
    GameManager& gm = w.game();
    gm.LevelInfo(&w.object("Zone5"), &w.object("LevelStart"));
    // The extra 1/60 s is used up by the first frame, leaving 65.4, which reads "1:05".
    gm.SetTimerInLevel(65.4f + 1.0f / 60.0f, &w.startMarker());
    EXPECT_FALSE(w.object("LevelParent").activeSelf());
    EXPECT_FALSE(w.object("Zone5").activeSelf());
    EXPECT_FALSE(w.object("LevelNotUI").activeSelf());
    EXPECT_TRUE(w.object("TimerUI").activeSelf());
    EXPECT_TRUE(gm.mb_showDirection);
    EXPECT_EQ(gm.mt_latestPosi, &w.startMarker());
    EXPECT_FLOAT_EQ(gm.mf_retryTime, 65.4f + 1.0f / 60.0f);

    w.t.frames(1);
    EXPECT_EQ(w.timerText(), "1:05");
    gm.mf_timerLevel = 59.6f + 1.0f / 60.0f;
    w.t.frames(1);
    EXPECT_EQ(w.timerText(), "1:00");
    gm.mf_timerLevel = 0.3f + 1.0f / 60.0f;
    w.t.frames(1);
    // 0.3 rounds to "0:00" on screen, yet the level has not failed: failing goes by the real time
    // left and not by the text.
    EXPECT_EQ(w.timerText(), "0:00");
    EXPECT_EQ(w.t.frameOf(platform::Log::Level::Info, "LevelFail"), -1);
    // -0.5 is the page's place off screen and 0.5 its place in view.
    EXPECT_FLOAT_EQ(w.panelX("FailPage"), -0.5f);

    // Slightly more than the 0.3 s still on the clock.
    w.t.seconds(0.35);
    EXPECT_NE(w.t.frameOf(platform::Log::Level::Info, "LevelFail"), -1);
    EXPECT_TRUE(StaticVariables::sv_levelFailed);
    EXPECT_FALSE(gm.mb_timerSet);
    EXPECT_FALSE(w.object("TimerUI").activeSelf());
    EXPECT_FALSE(w.object("PlayArea").activeSelf());
    // The page slides in, so its position is checked after a second and not at once.
    w.t.seconds(1.0);
    EXPECT_FLOAT_EQ(w.panelX("FailPage"), 0.5f);
    EXPECT_NE(w.t.frameOf(platform::Log::Level::Sound, GameSoundClips().levelFail->name), -1);
    // A second fail is ignored.
    gm.levelFail();
    int fails = 0;
    for (const auto& e : w.t.events)
        fails += e.text == "LevelFail";
    // The log shows that the second call returned before doing its work again.
    EXPECT_EQ(fails, 1);
}

TEST(GameManager, WinRaisesTheUnlockNumberOnlyUpward) {
    struct Case {
        const char* levelName;
        bool stunt;
        std::optional<int> z2Before;
        int z2After;
    };
    // Winning level N stores N + 1, but only if that is higher: level 5 raises 5 to 6 and leaves 8
    // alone. A stunt level changes nothing, nor does a name without a number directly after
    // "Level". 2147483647 is the largest int, so adding one would overflow; it too leaves the
    // stored number as it was.
    const Case cases[] = {
        {"Level5", false, 5, 6},    {"Level5", false, 8, 8},    {"Level5", false, std::nullopt, 6},
        {"Level10", false, 11, 11}, {"Level10", false, 10, 11}, {"Level9", true, 3, 3},
        {"Lvl", false, 3, 3},       {"Levelx9", false, 3, 3},   {"Level2147483647", false, 3, 3},
    };
    for (const Case& c : cases) {
        Opened o(std::string("Traffic"), c.z2Before);
        LevelWorld& w = o.w;
        GameManager& gm = w.game();
        StaticVariables::sv_levelName = c.levelName;
        StaticVariables::sv_levelTypeStunt = c.stunt;
        // Three gates are needed, so the first two calls below must not win and the third must.
        gm.mf_CheckPoints = 3.0f;
        gm.SetTimerInLevel(60.0f, &w.startMarker());
        // Given a speed so that the check after the win shows the car being stopped.
        w.player()->getComponent<platform::RigidBody>()->setVelocity(Vec3(3, 0, 4));
        gm.CheckPointsCount();
        gm.CheckPointsCount();
        EXPECT_FALSE(StaticVariables::sv_levelComplete) << c.levelName;
        gm.CheckPointsCount();
        EXPECT_TRUE(StaticVariables::sv_levelComplete) << c.levelName;
        EXPECT_FALSE(gm.mb_timerSet) << c.levelName;
        EXPECT_FALSE(w.object("PlayArea").activeSelf()) << c.levelName;
        EXPECT_EQ(w.player()->getComponent<platform::RigidBody>()->velocity(), Vec3(0.0f)) << c.levelName;
        EXPECT_EQ(w.t.engine.prefs().getInt(GameSaveData::prefs_unlockedLevels), c.z2After) << c.levelName;
        EXPECT_NE(w.t.frameOf(platform::Log::Level::Info, "LevelComplete"), -1) << c.levelName;
        w.t.seconds(1.0);
        EXPECT_FLOAT_EQ(w.panelX("WinPage"), 0.5f) << c.levelName;
    }
}

TEST(GameManager, CountdownStopsOnAWinButAFailedLevelCannotBeWon) {
    Opened o;
    GameManager& gm = o.w.game();
    gm.mf_CheckPoints = 1.0f;
    // 0.05 s is three frames and 0.1 s about six, so the level has failed before the gate is
    // counted.
    gm.SetTimerInLevel(0.05f, &o.w.startMarker());
    o.w.t.seconds(0.1);
    ASSERT_TRUE(StaticVariables::sv_levelFailed);
    // One gate is all this level needs, so this call would win it if the fail did not block it.
    gm.CheckPointsCount();
    EXPECT_FALSE(StaticVariables::sv_levelComplete);
}

TEST(GameManager, RetryPutsTheCarAtTheZonesPositionWithTheFullTime) {
    Opened o;
    LevelWorld& w = o.w;
    GameManager& gm = w.game();
    gm.mv_retryPosi = Vec3(-20.0f, 0.5f, 30.0f);
    gm.LevelInfo(&w.object("Zone5"), &w.object("LevelStart"));
    gm.SetTimerInLevel(1.0f, &w.startMarker());
    w.player()->transform().setPosition(Vec3(100.0f, 0.5f, 100.0f)); // driven on to a later gate
    w.player()->transform().setRotation(platform::angleAxis(90.0f, Vec3(0, 1, 0)));
    // 0.2 s past the limit, so the fail has happened and its page is on the way in.
    w.t.seconds(1.2);
    ASSERT_TRUE(StaticVariables::sv_levelFailed);
    w.player()->getComponent<platform::RigidBody>()->setVelocity(Vec3(5, 0, 0));

    gm.RetryTimer();
    EXPECT_NE(w.t.frameOf(platform::Log::Level::Info, "Retry Checkpoint"), -1);
    EXPECT_FALSE(StaticVariables::sv_levelFailed);
    EXPECT_FALSE(StaticVariables::sv_levelComplete);
    EXPECT_EQ(w.player()->transform().position(), gm.mv_retryPosi);
    // The start marker is moved as well, not just the car.
    EXPECT_EQ(w.startMarker().position(), gm.mv_retryPosi);
    // Retry moves the car but keeps the way it was facing.
    EXPECT_NEAR(glm::dot(w.player()->transform().rotation(), platform::angleAxis(90.0f, Vec3(0, 1, 0))), 1.0f,
                1e-6f);
    EXPECT_EQ(w.player()->getComponent<platform::RigidBody>()->velocity(), Vec3(0.0f));
    EXPECT_TRUE(gm.mb_timerSet);
    EXPECT_FLOAT_EQ(gm.mf_timerLevel, 1.0f);
    // Gates passed before the fail do not count towards the new attempt.
    EXPECT_FLOAT_EQ(gm.mf_collectedChck, 0.0f);
    EXPECT_TRUE(w.object("PlayArea").activeSelf());
    EXPECT_TRUE(w.object("TimerUI").activeSelf());
    EXPECT_FALSE(w.object("LevelNotUI").activeSelf());
    // Long enough for the fail page to slide out, yet short of the 1 s limit.
    w.t.seconds(0.6);
    EXPECT_FLOAT_EQ(w.panelX("FailPage"), -0.5f);
    EXPECT_FALSE(StaticVariables::sv_levelFailed); // 0.6 of the second left to run
}

TEST(GameManager, RetryAfterOnlyUntimedLevelsHasNoTimeAndFailsNextFrame) {
    Opened o;
    GameManager& gm = o.w.game();
    gm.SetStartPosition(&o.w.startMarker());
    EXPECT_EQ(gm.mt_latestPosi, &o.w.startMarker());
    EXPECT_FALSE(gm.mb_timerSet);
    gm.RetryTimer();
    // No timed level has set the retry time, so it is still zero and the next frame finds the
    // countdown finished.
    EXPECT_FLOAT_EQ(gm.mf_timerLevel, 0.0f);
    o.w.t.frames(1);
    EXPECT_TRUE(StaticVariables::sv_levelFailed);
}

TEST(GameManager, RetryAfterAnUntimedLevelReusesTheLastTimedLevelsTime) {
    Opened o;
    GameManager& gm = o.w.game();
    gm.SetTimerInLevel(42.0f, &o.w.startMarker());
    gm.BackToGame();
    // An untimed level changes the start position but not the remembered time, so the 42 seconds
    // are used again.
    gm.SetStartPosition(&o.w.zone(2));
    gm.RetryTimer();
    EXPECT_FLOAT_EQ(gm.mf_timerLevel, 42.0f);
}

TEST(GameManager, BackToGameLeavesTheCountdownRunning) {
    Opened o;
    LevelWorld& w = o.w;
    GameManager& gm = w.game();
    gm.LevelInfo(&w.object("Zone3"), &w.object("LevelStart"));
    gm.SetTimerInLevel(0.5f, &w.startMarker());
    const Vec3 carAt = w.player()->transform().position();
    // Puts back the level's zone and the roaming display and leaves the car where it is. The
    // countdown is not cleared, so the half second runs out during the 0.6 s below and the fail
    // page still appears.
    gm.BackToGame();
    EXPECT_TRUE(w.arrowRenderer().enabled()) << "back to leading to the next open level";
    EXPECT_FALSE(gm.mb_showDirection);
    EXPECT_TRUE(w.object("LevelParent").activeSelf());
    EXPECT_TRUE(w.object("Zone3").activeSelf());
    EXPECT_FALSE(w.object("LevelStart").activeSelf());
    EXPECT_TRUE(w.object("LevelNotUI").activeSelf());
    EXPECT_FALSE(w.object("TimerUI").activeSelf());
    EXPECT_TRUE(gm.mb_timerSet);
    EXPECT_EQ(w.player()->transform().position(), carAt);
    w.t.seconds(0.6);
    EXPECT_TRUE(StaticVariables::sv_levelFailed);
    w.t.seconds(1.0);
    EXPECT_FLOAT_EQ(w.panelX("FailPage"), 0.5f);
}

TEST(GameManager, BadTimesFailRatherThanHang) {
    Opened o;
    GameManager& gm = o.w.game();
    // Comparisons with NaN are false, so a plain test for zero or less would never end the level.
    // It has to count as run out.
    gm.SetTimerInLevel(kNaN, &o.w.startMarker());
    o.w.t.frames(1);
    EXPECT_TRUE(StaticVariables::sv_levelFailed);
}

TEST(GameManager, ControlsStayHiddenUntilTheTutorialPictureIsTapped) {
    Opened o;
    LevelWorld& w = o.w;
    platform::Input& in = w.t.engine.input();
    // Input is begun afresh before the touches are set, so each call gives the game exactly the
    // touches of one frame.
    auto frame = [&](std::vector<platform::Touch> touches) {
        in.beginFrame();
        in.touches = std::move(touches);
        w.t.frames(1);
    };
    // A whole tap by finger 0: down in one frame, up in the next, then a frame without touches so
    // that the next tap starts clean.
    auto tap = [&](float x, float y) {
        frame({platform::Touch{0, platform::Vec2(x, y), platform::Vec2(0, 0), platform::TouchPhase::Began}});
        frame({platform::Touch{0, platform::Vec2(x, y), platform::Vec2(0, 0), platform::TouchPhase::Ended}});
        frame({});
    };
    // Just outside each edge (right and top are exclusive).
    for (auto [x, y] : {std::pair{99.0f, 650.0f}, std::pair{300.0f, 650.0f}, std::pair{150.0f, 599.0f},
                        std::pair{150.0f, 700.0f}}) {
        tap(x, y);
        EXPECT_FALSE(w.object("Controls").activeSelf()) << x << "," << y;
    }
    EXPECT_EQ(w.t.frameOf(platform::Log::Level::Info, "Tutorial"), -1);
    // The near corner itself does belong to the picture.
    tap(100.0f, 600.0f);
    EXPECT_TRUE(w.object("Controls").activeSelf());
    EXPECT_FALSE(w.object("Tutorial").getComponent<platform::ScreenTexture>()->enabled());
    EXPECT_NE(w.t.frameOf(platform::Log::Level::Info, "Tutorial"), -1);
}

TEST(GameManager, PauseStopsTheClockAndResumeStartsIt) {
    Opened o;
    LevelWorld& w = o.w;
    GameManager& gm = w.game();
    gm.SetTimerInLevel(10.0f, &w.startMarker());
    gm.PauseGame();
    EXPECT_TRUE(w.object("PausePage").activeSelf());
    EXPECT_FALSE(w.object("PlayArea").activeSelf());
    EXPECT_FLOAT_EQ(w.t.engine.time().timeScale, 0.0f);
    // Frames still run here, but at time scale 0 they take nothing off the countdown.
    w.t.seconds(2.0);
    EXPECT_FLOAT_EQ(gm.mf_timerLevel, 10.0f);
    gm.ResumeGame();
    EXPECT_FALSE(w.object("PausePage").activeSelf());
    EXPECT_TRUE(w.object("PlayArea").activeSelf());
    EXPECT_FLOAT_EQ(w.t.engine.time().timeScale, 1.0f);
}

TEST(GameManager, ShortPauseHoldsOnTheGameClock) {
    Opened o;
    GameManager& gm = o.w.game();
    gm.Pause();
    EXPECT_FLOAT_EQ(o.w.t.engine.time().timeScale, 0.0f);
    EXPECT_TRUE(gm.isInvoking("UnPause"));
    // The named call counts game time, which stands still at time scale 0.
    o.w.t.seconds(2.0);
    EXPECT_FLOAT_EQ(o.w.t.engine.time().timeScale, 0.0f);
    // Called by hand in place of the named call, which is still waiting.
    gm.UnPause();
    o.w.t.seconds(1.1);
    EXPECT_FLOAT_EQ(o.w.t.engine.time().timeScale, 1.0f);
}

TEST(GameManager, RetryFromCheckPointPutsTheCarAtTheStartMarker) {
    Opened o;
    GameManager& gm = o.w.game();
    gm.RetryFromCheckPoint(); // no marker yet: nothing
    EXPECT_EQ(o.w.player()->transform().position(), LevelWorld::kStart);
    gm.SetStartPosition(&o.w.startMarker());
    o.w.player()->getComponent<platform::RigidBody>()->setVelocity(Vec3(1, 2, 3));
    gm.RetryFromCheckPoint();
    EXPECT_EQ(o.w.player()->transform().position(), o.w.startMarker().position());
    EXPECT_EQ(o.w.player()->getComponent<platform::RigidBody>()->velocity(), Vec3(0.0f));
}

TEST(GameManager, ClassWideReferenceIsTheFirstControllerAndClearsWithIt) {
    LevelWorld w;
    GameManager* second = nullptr;
    // The world adds its own controller first, so this one is the later of the two and must not
    // take over the class-wide reference.
    w.extra = [&](platform::Scene& s) { second = &s.createObject("Second").addComponent<GameManager>(); };
    w.open();
    GameManager* first = GameManager::mstatic_gameManager;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // A controller that does not hold the reference must not clear it when it is disabled.
    second->setEnabled(false);
    EXPECT_EQ(GameManager::mstatic_gameManager, first);
    first->setEnabled(false);
    EXPECT_EQ(GameManager::mstatic_gameManager, nullptr);
}
