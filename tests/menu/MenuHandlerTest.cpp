/*
 * Calls the menu handler directly and checks what its page, slider and drive operations leave
 * behind. Choices go in through StaticVariables and the saved preferences, the engine runs some
 * frames, and results are read back from the scene name, textures, captions and the same statics.
 * Wherever a test calls the handler itself, at least one frame has run first, so its start code is
 * done. The last test swaps the full menu for a bare scene with two handlers that have nothing
 * set.
 */
#include "scenes/GameArt.h"
#include "state/GameSaveData.h"
#include "state/StaticVariables.h"
#include "support/MenuScene.h"

#include <gtest/gtest.h>

namespace {

constexpr double kFrame = TestEngine::kDt;
// One element's 0.6 s slide plus two stagger steps of 0.08 s: 0.76 s until a page's last element
// stops.
constexpr double kPageSlide = 0.6 + 2 * 0.08;

// Everything a page operation could change: where each page element is and which textures are on.
std::vector<std::string> snapshot(MenuScene& m) {
    std::vector<std::string> out;
    for (const char* page : {"IntroPage", "SettingsPage", "GameModePage", "CarSelectionPage"})
        for (platform::Object* child : m.object(page).children()) {
            const platform::Vec3 p = child->transform().position();
            // An element without a texture is recorded as "off", just like one whose texture is
            // disabled.
            auto* texture = child->getComponent<platform::ScreenTexture>();
            out.push_back(child->name() + " " + std::to_string(p.x) + "," + std::to_string(p.y) +
                          (texture && texture->enabled() ? " on" : " off"));
        }
    out.push_back(std::string("strip ") + (m.object("VehicleSlider").activeSelf() ? "on" : "off"));
    return out;
}

} // namespace

TEST(MenuHandler, DriveStartsOnlyWithCarOneOrACarWhoseMarkHoldsOne) {
    // An empty optional means the value is never set, which is a different case from a stored 0.
    struct Case {
        std::optional<std::string> car;
        std::optional<int> mark; // stored under the car's unlock key
        std::optional<std::string> mode;
        bool drives;
        const char* why;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, SceneNames::Traffic, true, "no car chosen drives car 1"},
        {"Car01", 0, SceneNames::FreeRoam, true, "car 1 never needs its key"},
        {"Car02", std::nullopt, SceneNames::Traffic, false, "a missing key is locked"},
        {"Car02", 0, SceneNames::Traffic, false, "0 is locked"},
        {"FastCar", 2, SceneNames::Traffic, false, "only exactly 1 unlocks"},
        {"FastCar", 1, SceneNames::CheckPoint, true, "an unlocked car drives"},
        {"ArmyJeep", 1, SceneNames::Traffic, true, "the last car of the roster"},
        {"Car04", 1, SceneNames::Traffic, false, "not a name of the roster"},
        {"blacksuv", 1, SceneNames::Traffic, false, "names are compared exactly"},
        {"Car01", std::nullopt, std::nullopt, false, "no mode chosen: nowhere to drive"},
    };
    // "Car04" shares the key of "FastCar", so its case stores a 1 where an unlocked car would have
    // it. The refusal can then only come from the name.
    const std::pair<const char*, const std::string*> keys[] = {
        {"Car02", &GameSaveData::prefs_v2},     {"FastCar", &GameSaveData::prefs_v4},
        {"ArmyJeep", &GameSaveData::prefs_v10}, {"Car01", &GameSaveData::prefs_v1},
        {"Car04", &GameSaveData::prefs_v4},     {"blacksuv", &GameSaveData::prefs_v5}};
    for (const Case& c : cases) {
        // Each case needs its own scene, because a case that drives leaves the main menu.
        MenuScene m;
        m.t.frames(1);
        StaticVariables::sv_carSelected = c.car;
        StaticVariables::sv_gameModeSelected = c.mode;
        if (c.mark && c.car)
            for (auto [name, key] : keys)
                if (*c.car == name) m.t.engine.prefs().setInt(*key, *c.mark);
        m.menu().StartGame();
        // One frame is enough for the scene change, and short enough that the loading screen has
        // not yet given way to the chosen mode.
        m.t.frames(1);
        EXPECT_EQ(m.t.scene().name(), c.drives ? SceneNames::LoadingScene : SceneNames::MainMenu) << c.why;
        EXPECT_EQ(StaticVariables::sv_LoadScene, c.drives ? c.mode : std::nullopt) << c.why;
        // With no car chosen, StartGame itself writes car 1 into the static.
        if (!c.car) {
            EXPECT_EQ(StaticVariables::sv_carSelected, "Car01") << c.why;
        }
    }
}

TEST(MenuHandler, DriveOnALockedCarBlinksItsUnlockCaptionAndStays) {
    MenuScene m;
    m.t.frames(1);
    StaticVariables::sv_carSelected = "Car02";
    StaticVariables::sv_gameModeSelected = SceneNames::Traffic;
    auto& caption = *m.object("LockText").getComponent<platform::ScreenText>();
    // The resting colour has to be read before StartGame, since the flash begins at once.
    const platform::Color ink = caption.color;
    m.menu().StartGame();
    m.t.frames(2);
    EXPECT_EQ(m.t.scene().name(), SceneNames::MainMenu);
    EXPECT_NE(caption.color, ink) << "the caption flashes at once";
    // Seeing the resting colour again while the flashing runs tells a blink from one lasting
    // colour change. Once seen it stays noted, whatever later frames show.
    bool backInBetween = false;
    for (int frame = 0; frame < 50; ++frame) {
        m.t.frames(1);
        backInBetween = backInBetween || caption.color == ink;
    }
    EXPECT_TRUE(backInBetween) << "it blinks";
    m.wait(1.0);
    EXPECT_EQ(caption.color, ink) << "and ends as it was";
}

TEST(MenuHandler, PagesOutsideZeroToThreeChangeNothing) {
    MenuScene m;
    // After the opening: the tour's call at 4 s and the intro car's stop a moment later.
    m.until(4.3 + kPageSlide + kFrame);
    // Taken with the intro page at rest; during its slide the positions would differ without any
    // call.
    const std::vector<std::string> before = snapshot(m);
    // The nearest number on either side of the valid range, and one far beyond it.
    for (int page : {4, -1, 100}) {
        m.menu().RemoveUI(page);
        // Asked right after the call, while a delayed removal would still be pending.
        EXPECT_FALSE(m.menu().isInvoking("RemoveSlider")) << page;
        // Longer than the 0.76 s slide, so a page wrongly sent away would show in the snapshot.
        m.wait(1.0);
        EXPECT_EQ(snapshot(m), before) << page;
    }
}

TEST(MenuHandler, RemovingAPageShowsTheOptionButtonsAgain) {
    for (int page : {0, 1, 2, 3}) {
        MenuScene m;
        m.t.frames(1);
        // The buttons are hidden first, so that finding them shown afterwards is the work of
        // RemoveUI.
        m.menu().RemoveOptionBtn();
        ASSERT_FALSE(m.shown("Btn_Settings"));
        m.menu().RemoveUI(page);
        EXPECT_TRUE(m.shown("Btn_Settings")) << page;
        EXPECT_TRUE(m.shown("Btn_MoreGames")) << page;
        // Only page 0 leaves through a delayed call; the other pages schedule none.
        EXPECT_EQ(m.menu().isInvoking("RemoveSlider"), page == 0) << page;
    }
}

TEST(MenuHandler, EachIntroCallTogglesTheUpArrowSoTwoCallsLeaveItAsItWas) {
    MenuScene m;
    // The opening makes two calls, the tour's at 4 s and the intro car's stop just after: the arrow, shown
    // from the start, is hidden by the first and back by the second.
    m.until(4.0 + kFrame);
    EXPECT_FALSE(m.shown("Btn_slideUp"));
    m.until(4.3);
    ASSERT_TRUE(m.shown("Btn_slideUp"));
    m.menu().IntroUI();
    EXPECT_FALSE(m.shown("Btn_slideUp"));
    m.menu().IntroUI();
    EXPECT_TRUE(m.shown("Btn_slideUp"));
    // Four calls in all have brought the page in, and it still ends at its home place.
    m.wait(kPageSlide + kFrame);
    EXPECT_EQ(m.page("IntroPage"), PagePlace::Home);
}

TEST(MenuHandler, OptionSliderButtonsAndHandle) {
    MenuScene m;
    m.until(4.0 + kPageSlide + kFrame);
    const std::vector<std::string> before = snapshot(m);
    m.press("Btn_slideUp");
    EXPECT_EQ(snapshot(m), before) << "the up arrow changes nothing";
    m.press("Btn_slideDown");
    EXPECT_EQ(m.lastLine(), "Out");
    EXPECT_EQ(snapshot(m), before);

    auto* handle = m.object("OptionSlider").getComponent<platform::ScreenTexture>();
    // RemoveOptionBtn hides both buttons and swaps the handle's picture; SliderBtnDown below
    // undoes both and shows the down arrow.
    m.menu().RemoveOptionBtn();
    EXPECT_FALSE(m.shown("Btn_Settings"));
    EXPECT_FALSE(m.shown("Btn_MoreGames"));
    EXPECT_EQ(handle->texture->name, GameArt::SliderHandle(false)->name);
    m.menu().SliderBtnDown();
    EXPECT_TRUE(m.shown("Btn_slideDown"));
    EXPECT_TRUE(m.shown("Btn_Settings"));
    EXPECT_TRUE(m.shown("Btn_MoreGames"));
    EXPECT_EQ(handle->texture->name, GameArt::SliderHandle(true)->name);
}

TEST(MenuHandler, ButtonSchemeIsTheDefaultOnlyWhenNoSchemeIsChosen) {
    struct Case {
        bool buttons, tilt, wheel;
    };
    const Case cases[] = {
        {false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (const Case& c : cases) {
        MenuScene m;
        // Set before the first frame, because the handler's start looks at the schemes there and
        // fills in the default.
        StaticVariables::sv_btnController = c.buttons;
        StaticVariables::sv_tiltControl = c.tilt;
        StaticVariables::sv_steeringControl = c.wheel;
        m.t.frames(1);
        // With tilt alone chosen this is false, so the button scheme must stay off; with all three
        // off it is true and the button scheme must come on.
        const bool none = !c.buttons && !c.tilt && !c.wheel;
        EXPECT_EQ(StaticVariables::sv_btnController, c.buttons || none);
        EXPECT_EQ(StaticVariables::sv_tiltControl, c.tilt);
        EXPECT_EQ(StaticVariables::sv_steeringControl, c.wheel);
    }
}

TEST(MenuHandler, StartHidesTheStripAndBothCaptions) {
    MenuScene m;
    m.t.frames(2);
    EXPECT_FALSE(m.object("VehicleSlider").activeSelf());
    // The captions are judged by their alpha, which the car page later fades up to 1.
    EXPECT_EQ(m.alpha("KmText"), 0.0f);
    EXPECT_EQ(m.alpha("LockText"), 0.0f);
}

TEST(MenuHandler, AMenuWithNothingSetDoesNothingAndStaysRegisteredAlone) {
    TestEngine t;
    MenuHandler* first = nullptr;
    MenuHandler* second = nullptr;
    // Both pointers are filled only when the engine builds the scene, so they stay null until
    // start has succeeded.
    t.engine.scenes().add("Bare", [&](platform::Scene& s) {
        first = &s.createObject("first").addComponent<MenuHandler>();
        second = &s.createObject("second").addComponent<MenuHandler>();
    });
    ASSERT_TRUE(t.engine.start("Bare"));
    t.frames(1);
    // The second handler does not take over a registration that is already held.
    EXPECT_EQ(MenuHandler::mscript_menu, first);
    EXPECT_FALSE(StaticVariables::sv_btnController) << "start stops where the strip is missing";
    for (MenuHandler* menu : {first, second}) {
        menu->IntroUI();
        menu->SettingsPage();
        menu->GameMode();
        menu->CarSelection();
        menu->SliderBtnUp();
        menu->SliderBtnDown();
        menu->RemoveOptionBtn();
        menu->VehicleInVisible();
        menu->CarSelecttionTextShow();
        // Covers the four pages and one number beyond each end.
        for (int page = -1; page <= 4; ++page)
            menu->RemoveUI(page);
    }
    StaticVariables::sv_gameModeSelected = SceneNames::Traffic;
    // Gives delayed calls, such as the one page 0 schedules, time to run with nothing set.
    t.seconds(1);
    EXPECT_FALSE(StaticVariables::sv_carSelected.has_value()) << "the car page stopped before the choice";
    // The second goes first: once the registration is cleared, disabling it would prove nothing.
    second->object().setActive(false);
    EXPECT_EQ(MenuHandler::mscript_menu, first) << "only the registered menu's own disable clears it";
    first->object().setActive(false);
    EXPECT_EQ(MenuHandler::mscript_menu, nullptr);
}
