/*
 * Checks simulated scene load times against a clock moved by hand: setLoadTime slows a scene,
 * advance adds seconds, and availability is the elapsed share of the load time, up to 1. A
 * background load follows the same share and hands out its switch once that is complete.
 */
#include "platform/SceneManager.h"

#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

// An engine with two scenes whose builders do nothing, so load times alone decide their
// availability.
struct TwoScenes {
    TestEngine t;
    platform::SceneManager& scenes() { return t.engine.scenes(); }
    TwoScenes() {
        scenes().add("Slow", [](platform::Scene&) {});
        scenes().add("Slower", [](platform::Scene&) {});
    }
};

} // namespace

TEST(SceneManagerTest, SlowedScenesBecomeAvailableInTheirOwnTimeAndCanBeSlowedAgain) {
    TwoScenes s;
    EXPECT_EQ(s.scenes().availability("Slow"), 1.0f);
    s.scenes().setLoadTime("Slow", 1.0f);
    s.scenes().setLoadTime("Slower", 2.0f);
    // One step counts for both scenes: 0.5 of 1 second is 0.5, 0.5 of 2 seconds is 0.25.
    s.scenes().advance(0.5f);
    EXPECT_FLOAT_EQ(s.scenes().availability("Slow"), 0.5f);
    EXPECT_FLOAT_EQ(s.scenes().availability("Slower"), 0.25f);
    s.scenes().advance(0.5f);
    EXPECT_EQ(s.scenes().availability("Slow"), 1.0f);
    EXPECT_FLOAT_EQ(s.scenes().availability("Slower"), 0.5f);
    s.scenes().advance(1.0f);
    EXPECT_EQ(s.scenes().availability("Slower"), 1.0f);
    // Nothing slowed for a while, then slowed again: it counts from then.
    for (int i = 0; i < 10; ++i)
        s.scenes().advance(1.0f);
    s.scenes().setLoadTime("Slow", 4.0f);
    s.scenes().advance(1.0f);
    EXPECT_FLOAT_EQ(s.scenes().availability("Slow"), 0.25f);
    EXPECT_EQ(s.scenes().availability("Slower"), 1.0f);
}

TEST(SceneManagerTest, BackgroundLoadOfASlowedSceneAsksForTheSwitchWhenItIsAvailable) {
    TwoScenes s;
    s.scenes().setLoadTime("Slower", 1.0f);
    const auto progress = s.scenes().loadInBackground("Slower");
    ASSERT_TRUE(progress);
    s.scenes().advance(0.5f);
    EXPECT_FLOAT_EQ(progress->progress, 0.5f);
    // The switch must not be offered while the scene is only half available.
    EXPECT_FALSE(s.scenes().takePendingSwitch());
    s.scenes().advance(0.5f);
    EXPECT_EQ(progress->progress, 1.0f);
    EXPECT_EQ(s.scenes().takePendingSwitch(), "Slower");
}
