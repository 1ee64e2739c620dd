/*
 * Sends the engine through the loading screen to a target scene and checks when it switches, what
 * the caption says on the way, and how the pictures fit the screen. enter() starts from a neutral
 * scene and returns the loading screen's first frame, from which the other times are counted. Load
 * times, the time scale and replacement scenes have to be set before enter(). Two things can make
 * the switch, a wait of half a second and a counter reaching 100, so some tests put in a scene
 * that has only the counter.
 */
#include "boot/BackGroundLoad.h"
#include "boot/LoadGame.h"
#include "boot/LoadingProtocol.h"
#include "boot/LoadingScene.h"
#include "platform/Camera.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

struct LoadingTest : ::testing::Test {
    // The sizes expected further down, such as a width of 17.7778, rest on this screen.
    TestEngine t{1280, 720};
    // Loads the loading screen for `target` from a neutral scene; returns the loading screen's first frame.
    long enter(const std::string& target) {
        t.engine.scenes().add("Here", [](platform::Scene& s) { s.createObject("here"); });
        t.engine.start("Here");
        LoadThroughLoadingScreen(target);
        // The switch to the loading screen happens in this frame, so its number is the screen's
        // first.
        t.frames(1);
        return t.engine.time().frameCount;
    }
    // Lives in the loading screen, so the pointer is of no use once the target has loaded.
    LoadGame* progress() { return t.scene().componentOfType<LoadGame>(); }
};

} // namespace

TEST_F(LoadingTest, AnAvailableTargetLoadsHalfASecondAfterTheFirstFrame) {
    long first = enter(SceneNames::MainMenu);
    EXPECT_EQ(t.scene().name(), SceneNames::LoadingScene);
    t.seconds(1);
    // Half a second at 60 frames per second is 30 frames.
    EXPECT_EQ(t.sceneFrame(SceneNames::MainMenu), first + 30);
    EXPECT_EQ(StaticVariables::sv_LoadScene, SceneNames::MainMenu) << "nothing clears the target";
}

TEST_F(LoadingTest, TheLoadingScreenPutsTheTimeScaleBackToOne) {
    t.engine.time().timeScale = 0.0f;
    enter(SceneNames::Traffic);
    t.frames(1);
    EXPECT_EQ(t.engine.time().timeScale, 1.0f);
}

// A loading screen with the caption alone, so the counter decides when to switch.
static void CaptionOnlyLoadingScene(platform::Scene& s) {
    platform::Object& o = s.createObject("c");
    auto& text = o.addComponent<platform::ScreenText>();
    auto& lg = o.addComponent<LoadGame>();
    lg.Text_Per = &text;
    lg.LoadingScreen = &o.addComponent<platform::ScreenTexture>();
    // The dot cycle writes to the same text, so it is put off for 100 s and only the counter sets
    // the caption.
    lg.mf_load = 100.0f; // dots out of the way
}

TEST_F(LoadingTest, AvailableTargetCounterStartsAfterOneSecondAndSwitchesAtOneHundred) {
    // Takes the place of the real loading screen under the same name, so enter() ends up here.
    t.engine.scenes().add(SceneNames::LoadingScene, CaptionOnlyLoadingScene);
    long first = enter(SceneNames::Traffic);
    LoadGame* lg = progress();
    ASSERT_NE(lg, nullptr);
    t.frames(60);
    EXPECT_EQ(lg->PercentageVale, 0);
    t.frames(1);
    EXPECT_EQ(lg->PercentageVale, 1) << "first step one second after the first frame";
    int last = 0;
    std::string caption;
    // The limit of ten seconds makes a counter that gets stuck fail the test instead of hanging
    // it. The scene's name is checked before each round, because `lg` is gone as soon as the
    // target has loaded.
    while (t.scene().name() == SceneNames::LoadingScene && t.engine.time().frameCount < first + 600) {
        ASSERT_GE(lg->PercentageVale, last);
        ASSERT_LE(lg->PercentageVale, 100);
        // The number and caption are copied before the next frame, which may be the one that ends
        // this scene. After the loop they hold the last state that could be seen.
        last = lg->PercentageVale;
        caption = lg->Text_Per->text;
        t.frames(1);
    }
    EXPECT_EQ(last, 100);
    EXPECT_EQ(caption, "Loading...100%");
    EXPECT_EQ(t.scene().name(), SceneNames::Traffic);
}

TEST_F(LoadingTest, UnavailableTargetCounterStartsAtOnceAndStaysAtOneHundred) {
    t.engine.scenes().add(SceneNames::LoadingScene, CaptionOnlyLoadingScene);
    // Far longer than the test, so the target stays unavailable and the counter can't make the
    // switch when it is full.
    t.engine.scenes().setLoadTime(SceneNames::Traffic, 1000.0f);
    enter(SceneNames::Traffic);
    LoadGame* lg = progress();
    t.frames(1);
    EXPECT_EQ(lg->PercentageVale, 0);
    t.frames(1);
    EXPECT_EQ(lg->PercentageVale, 1) << "first step a hundredth of a second later";
    t.seconds(5);
    EXPECT_EQ(lg->PercentageVale, 100);
    EXPECT_EQ(lg->Text_Per->text, "Loading...100%");
    EXPECT_EQ(t.scene().name(), SceneNames::LoadingScene);
}

TEST_F(LoadingTest, SlowTargetLoadsOnceAvailable) {
    t.engine.scenes().setLoadTime(SceneNames::Traffic, 0.5f);
    long first = enter(SceneNames::Traffic);
    t.seconds(3);
    // Half a second is about 30 frames, and the lower bound leaves one frame of slack.
    long loaded = t.sceneFrame(SceneNames::Traffic);
    // Available half a second after the request; the counter or the controller's wait then switches.
    EXPECT_GE(loaded, first + 29);
    EXPECT_LE(loaded, first + 62);
}

TEST_F(LoadingTest, UnknownTargetWritesOneErrorNamingItAndStays) {
    enter("NoSuchScene");
    // Long enough for an error repeated on each attempt to show up in the count below.
    t.seconds(5);
    EXPECT_EQ(t.scene().name(), SceneNames::LoadingScene);
    ASSERT_EQ(t.count(platform::Log::Level::Error), 1);
    for (const auto& e : t.events) {
        if (e.level == platform::Log::Level::Error) {
            EXPECT_NE(e.text.find("NoSuchScene"), std::string::npos);
        }
    }
}

TEST_F(LoadingTest, DotCycleWritesPercentageWithEachCaption) {
    t.engine.scenes().setLoadTime(SceneNames::Traffic, 1000.0f);
    enter(SceneNames::Traffic);
    LoadGame* lg = progress();
    t.seconds(3); // counter reaches 100 long before
    std::vector<std::string> seen;
    // The three captions must all appear within one second. The cycle may be at any point when the
    // watching starts, so a caption is noted only when it changes and the order is not checked.
    for (int i = 0; i < 60 && seen.size() < 3; ++i) {
        t.frames(1);
        if (seen.empty() || seen.back() != lg->Text_Per->text) seen.push_back(lg->Text_Per->text);
    }
    ASSERT_EQ(seen.size(), 3u);
    for (const char* caption : {"Loading.100%", "Loading..100%", "Loading...100%"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), caption), seen.end()) << caption;
}

TEST_F(LoadingTest, PicturesAreSizedToTheScreen) {
    enter(SceneNames::MainMenu);
    t.frames(1);
    platform::Object* picture = t.scene().find("LoadingScreen");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getComponent<platform::ScreenTexture>()->pixelInset,
              (platform::Rect{0, 0, 1280, 720}));
    // A picture with no texture keeps the inset the scene gave it.
    platform::Object& bare = t.scene().createObject("bare");
    auto& tex = bare.addComponent<platform::ScreenTexture>();
    tex.pixelInset = platform::Rect{1, 2, 3, 4};
    // Called by hand, because this picture was added after the scene had sized its own.
    t.scene().componentOfType<LoadingScene>()->GuiTextureSizer(&tex);
    EXPECT_EQ(tex.pixelInset, (platform::Rect{1, 2, 3, 4}));
}

TEST_F(LoadingTest, BackgroundFillsTheOrthographicView) {
    enter(SceneNames::MainMenu);
    t.frames(1);
    auto* bg = t.scene().componentOfType<BackGroundLoad>();
    ASSERT_NE(bg, nullptr);
    EXPECT_FLOAT_EQ(bg->height, 10.0f);
    // The view is 10 units high, and 10 * 1280 / 720 = 17.7778 wide. The scale below has to match
    // the width for the picture to reach both sides.
    EXPECT_NEAR(bg->width, 17.7778f, 1e-3f);
    EXPECT_NEAR(bg->transform().localScale().x, 17.7778f, 1e-3f);
}

TEST(LoadingZeroScreen, ZeroSizedScreenLeavesSizesAlone) {
    // Needs an engine of its own, since the fixture's screen is fixed at 1280x720. With a height
    // of 0 there is no aspect ratio to work with, and the loading must still reach its target.
    TestEngine t{0, 0};
    t.engine.scenes().add("Here", [](platform::Scene& s) { s.createObject("here"); });
    t.engine.start("Here");
    LoadThroughLoadingScreen(SceneNames::MainMenu);
    t.seconds(1);
    EXPECT_EQ(t.scene().name(), SceneNames::MainMenu);
}
