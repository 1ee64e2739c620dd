/*
 * Checks how a finished level is rated and remembered, and the short texts the player reads while
 * driving. Star ratings, time texts and HUD texts are pure functions, tried on edge values and on
 * NaN or infinity; best times go through a PreferenceStore backed by a temporary file. A sweep
 * compares each readout's key with its text, because the HUD redraws on the key alone. The last
 * test covers the rectangle in which a picture is drawn as against the one that is touched.
 */
#include "state/LevelResults.h"

#include "gui/Speedometer.h"
#include "platform/PreferenceStore.h"
#include "platform/ScreenTexture.h"
#include "support/TestEngine.h"
#include "world/GameManager.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <vector>

TEST(LevelResults, StarsByThreeThresholdsTheSlowestTheLimit) {
    struct Case {
        float seconds, limit;
        int stars;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With a limit of 60 the bounds are 36 (0.6 of it), 48 (0.8) and 60, and each bound still
    // earns the better rating. A time or limit that is zero, negative or NaN, where tried, earns
    // no stars.
    const Case cases[] = {{10, 60, 3},    {36, 60, 3}, {36.1f, 60, 2}, {48, 60, 2},
                          {48.1f, 60, 1}, {60, 60, 1}, {60.1f, 60, 0}, {0, 60, 0},
                          {-1, 60, 0},    {10, 0, 0},  {nan, 60, 0},   {10, nan, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(StarsFor(c.seconds, c.limit), c.stars) << c.seconds << " of " << c.limit;
    EXPECT_EQ(StarsText(2), "\u2605\u2605\u2606");
    EXPECT_EQ(StarsText(0), "\u2606\u2606\u2606");
}

TEST(LevelResults, TimesReadAsMinutesSecondsAndTenths) {
    EXPECT_EQ(LapTimeText(65.24f), "1:05.2");
    // Rounding comes before the split into minutes: 59.96 rounds to 600 tenths and reads 1:00.0,
    // where splitting first would give 0:60.0.
    EXPECT_EQ(LapTimeText(59.96f), "1:00.0");
    EXPECT_EQ(LapTimeText(9.0f), "0:09.0");
    EXPECT_EQ(LapTimeText(-3.0f), "0:00.0");
    EXPECT_EQ(LapTimeText(std::numeric_limits<float>::quiet_NaN()), "0:00.0");
}

TEST(LevelResults, ASlowerWinKeepsTheBestAndTheBestSurvivesARestart) {
    TempDir dir;
    const auto file = dir.path / "prefs.txt";
    {
        // The inner scope destroys this store before another opens the same file, so the second
        // can know only what reached the disk.
        platform::PreferenceStore prefs(file);
        prefs.setInt("z2", 4);
        // 40 of 60 is about 0.67 of the limit, between 0.6 and 0.8, hence two stars.
        const LevelResult first = RecordLevelTime(prefs, "Level3", 40.0f, 60.0f);
        EXPECT_TRUE(first.newBest);
        EXPECT_FLOAT_EQ(first.best, 40.0f);
        EXPECT_EQ(first.stars, 2);
        // The stars rate the run just driven, 50 of 60 or about 0.83, while best still reports the
        // earlier 40.
        const LevelResult slower = RecordLevelTime(prefs, "Level3", 50.0f, 60.0f);
        EXPECT_FALSE(slower.newBest);
        EXPECT_FLOAT_EQ(slower.best, 40.0f);
        EXPECT_EQ(slower.stars, 1);
        // A level without a stored time reads as 0, so 0 means no best yet and not an unbeatable
        // one.
        EXPECT_FLOAT_EQ(BestLevelTime(prefs, "Level5"), 0.0f) << "each level its own";
        ASSERT_TRUE(prefs.flush());
    }
    platform::PreferenceStore again(file);
    EXPECT_FLOAT_EQ(BestLevelTime(again, "Level3"), 40.0f);
    EXPECT_EQ(again.getInt("z2"), 4) << "the game's own keys are untouched";
    const LevelResult faster = RecordLevelTime(again, "Level3", 30.0f, 60.0f);
    EXPECT_TRUE(faster.newBest);
    EXPECT_EQ(faster.stars, 3);
    EXPECT_EQ(BestTimeKey("Level3"), "best.Level3");
}

TEST(HudTexts, SpeedAndGoalDistance) {
    // Speed comes in as metres per second: 10 × 3.6 = 36.
    EXPECT_EQ(SpeedText(10.0f), "36 km/h");
    EXPECT_EQ(SpeedText(-10.0f), "36 km/h") << "reversing reads as a speed too";
    EXPECT_EQ(SpeedText(std::numeric_limits<float>::infinity()), "0 km/h");
    EXPECT_EQ(GoalText(120.4f, 5.0f), "120 m");
    EXPECT_EQ(GoalText(120.4f, -100.0f), "120 m");
    // The sign of the angle does not matter, only its size: -100 above still counts as ahead,
    // while 170 and -120 are behind.
    EXPECT_EQ(GoalText(80.0f, 170.0f), "BEHIND YOU \u00B7 80 m");
    EXPECT_EQ(GoalText(80.0f, -120.0f), "BEHIND YOU \u00B7 80 m");
    // Nearness is decided before direction, so 180 degrees at 3 m does not read as behind.
    EXPECT_EQ(GoalText(3.0f, 180.0f), "HERE") << "in the zone there is no way to point";
    EXPECT_EQ(GoalText(std::numeric_limits<float>::quiet_NaN(), 0.0f), "HERE");
}

// The HUD formats a readout again only when its key changes: over a sweep of values, two with the same key
// read the same and two with different keys read differently.
TEST(HudTexts, TheKeysTellExactlyWhatTheWordsTell) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The odd values arrive by copy and the regular steps are appended to them, so the caller's
    // list stays as it was.
    auto sweep = [](float from, float to, float step, std::vector<float> odd) {
        for (float v = from; v < to; v += step)
            odd.push_back(v);
        return odd;
    };
    // Two maps check both directions: emplace keeps the first partner seen, and each later value
    // must agree with it. A failed ASSERT leaves only this lambda, so the remaining sweeps still
    // run.
    auto agree = [](const std::vector<float>& values, auto key, auto words) {
        std::map<long long, std::string> byKey;
        std::map<std::string, long long> byWords;
        for (const float v : values) {
            const auto [k, fresh] = byKey.emplace(key(v), words(v));
            ASSERT_EQ(k->second, words(v)) << v;
            const auto [w, freshWords] = byWords.emplace(words(v), key(v));
            ASSERT_EQ(w->second, key(v)) << v;
        }
    };
    // The steps are finer than the readouts' units, so neighbouring values share a key: 0.013 s
    // gives seven or eight samples for each tenth of a second.
    agree(sweep(-2.0f, 700.0f, 0.013f, {nan, inf, -inf, 1e12f}), LapTimeTenths, LapTimeText);
    agree(sweep(-2.0f, 4000.0f, 0.07f, {nan, inf, -inf, 1e12f}), CountdownSeconds, CountdownText);
    agree(sweep(-300.0f, 300.0f, 0.011f, {nan, inf, -inf, 1e9f}), SpeedKmh, SpeedText);
    // Each angle gets its own pair of maps, so these sweeps compare distances at one angle; the
    // check after the loop compares two angles. The angles lie close on both sides of 110.
    for (const float degrees : {0.0f, 109.9f, 110.0f, 110.1f, -110.1f, 180.0f, nan})
        agree(
            sweep(-5.0f, 2000.0f, 0.09f, {nan, inf, -inf, 2e7f}),
            [degrees](float m) { return GoalKey(m, degrees); },
            [degrees](float m) { return GoalText(m, degrees); });
    EXPECT_NE(GoalKey(80.0f, 170.0f), GoalKey(80.0f, 5.0f));
}

TEST(RoundPictures, KeepTheirAspectCentredInTheRectangleTheyAreTouchedIn) {
    TestEngine t(2400, 1080);
    t.engine.scenes().add("Bare", [](platform::Scene& s) {
        platform::Object& o = s.createObject("round");
        // With no scale in x and y, the size on screen comes from pixelInset alone.
        o.transform().setLocalScale(platform::Vec3(0, 0, 1));
        auto& p = o.addComponent<platform::ScreenTexture>();
        p.texture = platform::makeImage("disc", 100, 100);
        p.pixelInset = platform::Rect{0, 0, 187.5f, 135.0f}; // a 100 px picture sized for 2400 x 1080
    });
    ASSERT_TRUE(t.engine.start("Bare"));
    auto& p = *t.scene().find("round")->getComponent<platform::ScreenTexture>();
    EXPECT_EQ(p.drawRect(2400, 1080), p.screenRect(2400, 1080)) << "stretched unless asked";
    p.keepAspect = true;
    // The square picture is limited by the shorter side, 135, and centred in the width: (187.5 -
    // 135) / 2 = 26.25.
    const platform::Rect r = p.drawRect(2400, 1080);
    EXPECT_FLOAT_EQ(r.width, 135.0f);
    EXPECT_FLOAT_EQ(r.height, 135.0f);
    EXPECT_FLOAT_EQ(r.x, 26.25f);
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    EXPECT_EQ(p.screenRect(2400, 1080), (platform::Rect{0, 0, 187.5f, 135.0f})) << "touches hit the whole";
}
