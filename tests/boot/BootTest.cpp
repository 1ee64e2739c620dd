/*
 * Plays the startup scene in fixed steps of a sixtieth of a second and checks its timeline: the
 * badge fades until 0.5 s, the menu loads at 1 s, and the caption and logo go on from there. The
 * boot object outlives the scene and the splash does not. Tests that watch the splash past one
 * second therefore cancel the menu load first. To look at a given moment they run until() up to it
 * and then the one frame that falls on it.
 */
#include "boot/GameConfigs.h"
#include "boot/SplashLoading.h"
#include "platform/ScreenTexture.h"
#include "state/SceneNames.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

struct BootTest : ::testing::Test {
    TestEngine t;
    // Belongs to the startup scene and must not be used once the menu has loaded.
    SplashLoading* splash = nullptr;
    void start() {
        ASSERT_TRUE(t.engine.start(SceneNames::Startup));
        splash = t.scene().componentOfType<SplashLoading>();
        ASSERT_NE(splash, nullptr);
    }
    // Runs up to (not including) the frame at `seconds`.
    void until(double seconds) {
        // The small margin absorbs the rounding of many added frame steps. Without it, a time a
        // hair below `seconds` would let one frame too many run. Time only moves forward, so a
        // moment already passed runs nothing.
        while (t.engine.time().time + 1e-6 < seconds)
            t.engine.runFrame(TestEngine::kDt);
    }
};

} // namespace

TEST_F(BootTest, MenuLoadsAtOneSecondAndTheBootObjectLivesOn) {
    start();
    EXPECT_EQ(t.sceneFrame(SceneNames::Startup), 0);
    t.seconds(1.5);
    // One second at 60 frames per second, counted from the startup scene at frame 0.
    EXPECT_EQ(t.sceneFrame(SceneNames::MainMenu), 60);
    EXPECT_EQ(t.scene().name(), SceneNames::MainMenu);
    ASSERT_NE(GameConfigs::mee, nullptr);
    // The menu scene finds the very same object, so it was carried over and not created anew.
    EXPECT_EQ(&GameConfigs::mee->object(), t.scene().find("GameConfigs"));
    EXPECT_EQ(t.scene().componentOfType<SplashLoading>(), nullptr) << "the splash ends with its scene";
}

TEST_F(BootTest, FirstStartStoresIsFirstTimeAndLaterStartsLeaveIt) {
    EXPECT_FALSE(t.engine.prefs().hasKey("isFirstTime"));
    start();
    t.frames(1);
    EXPECT_EQ(t.engine.prefs().getInt("isFirstTime"), 1);
    // A later start finds the key on disk and leaves it as it is.
    t.engine.prefs().setInt("isFirstTime", 7);
    t.frames(1);
    platform::EngineSettings settings;
    // The second engine reads the first one's file, which is how a later start of the game sees
    // the stored key.
    settings.prefsPath = t.dir.path / "prefs.txt";
    platform::Engine again(settings);
    RegisterScenes(again.scenes());
    again.start(SceneNames::Startup);
    again.runFrame(TestEngine::kDt);
    EXPECT_EQ(again.prefs().getInt("isFirstTime"), 7);
}

TEST_F(BootTest, SplashCaptionDotsRunEveryHalfSecondAfterOneSecond) {
    // Keep the splash on screen past the menu load to see its cycle.
    t.engine.scenes().add(SceneNames::MainMenu, [](platform::Scene&) {});
    start();
    t.frames(1);
    // Has to happen before the call comes due at one second; otherwise the splash would go with
    // its scene and leave `splash` dangling.
    GameConfigs::mee->cancelInvoke("LoadMenu");
    struct Reading {
        double at;
        const char* caption;
    };
    // The times must rise, since until() can't go back. From 1.0 s the caption changes every half
    // second, so the three captions repeat every 1.5 s: two dots at 1.0 s and again at 2.5 s.
    for (Reading r : {Reading{0.0, "Loading."}, Reading{0.95, "Loading."}, Reading{1.0, "Loading.."},
                      Reading{1.5, "Loading..."}, Reading{2.0, "Loading."}, Reading{2.5, "Loading.."},
                      Reading{3.0, "Loading..."}, Reading{3.5, "Loading."}}) {
        until(r.at);
        t.engine.runFrame(TestEngine::kDt);
        EXPECT_EQ(splash->loadingTxt->text, r.caption) << "at " << r.at;
        // "Loading..." has ten characters, so more would mean that the dots pile up instead of
        // starting over.
        EXPECT_LE(splash->loadingTxt->text.size(), 10u);
    }
}

TEST_F(BootTest, BadgeFadeEndsAtHalfASecondAndOnlyThenChangesTheColours) {
    start();
    platform::ScreenTexture* badge = splash->storebadge->getComponent<platform::ScreenTexture>();
    platform::ScreenTexture* logo = splash->makerlogo->getComponent<platform::ScreenTexture>();
    const platform::Color startBackground = splash->thisCam->backgroundColor;
    // Stops short of the frame at 0.5 s, so the next one is still inside the fade and the one
    // after until(0.5) is the first past it.
    until(0.48);
    t.engine.runFrame(TestEngine::kDt);
    EXPECT_GT(badge->color.a, 0.0f);
    EXPECT_EQ(splash->thisCam->backgroundColor, startBackground);
    EXPECT_FLOAT_EQ(logo->color.a, 0.0f) << "the logo starts from transparent";
    until(0.5);
    t.engine.runFrame(TestEngine::kDt);
    EXPECT_FLOAT_EQ(badge->color.a, 0.0f);
    EXPECT_EQ(splash->thisCam->backgroundColor, platform::Color(1, 1, 1, 1));
    EXPECT_EQ(splash->loadingTxt->color, platform::Color(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(logo->color.a, 0.0f) << "the logo waits a second";
}

TEST_F(BootTest, LogoIsFullyFadedInAtOneAndAHalfSeconds) {
    t.engine.scenes().add(SceneNames::MainMenu, [](platform::Scene&) {});
    start();
    t.frames(1);
    GameConfigs::mee->cancelInvoke("LoadMenu");
    platform::ScreenTexture* logo = splash->makerlogo->getComponent<platform::ScreenTexture>();
    until(1.4);
    t.engine.runFrame(TestEngine::kDt);
    EXPECT_GT(logo->color.a, 0.0f);
    // The fade ends at 0.5, not at 1, so shortly before its end the alpha must still be below
    // that.
    EXPECT_LT(logo->color.a, 0.5f);
    until(1.5);
    t.engine.runFrame(TestEngine::kDt);
    EXPECT_FLOAT_EQ(logo->color.a, 0.5f) << "back to the alpha the scene gave it";
}

TEST_F(BootTest, SpinnerTurnsThreeDegreesPerFrame) {
    start();
    t.frames(10);
    platform::Vec3 euler = splash->transform().localEulerAngles();
    // Ten frames of three degrees make 30. The turn goes towards negative z and the angle is read
    // back as a positive one, so -30 appears as 330.
    EXPECT_NEAR(euler.z, 330.0f, 0.01f);
}

TEST_F(BootTest, DestroyedBootObjectSaysSo) {
    start();
    GameConfigs::mee->object().destroy();
    t.frames(1);
    EXPECT_GE(t.frameOf(platform::Log::Level::Info, "InterstitialAdTest was destroyed!"), 0);
    EXPECT_EQ(GameConfigs::mee, nullptr);
}
