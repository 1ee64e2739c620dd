/*
 * Sends button names to the click dispatcher and checks what each one sets off: an advertisement
 * request, a choice stored in the shared game state, a scene change or a change of the clock. The
 * fixture's open() starts a scene with the boot object and, on request, the components the buttons
 * act on, so that both complete and incomplete scenes can be tried. Requests are read back from
 * the boot object, and scene changes are followed by running frames after the click. Many checks
 * use static state, so tests set or clear the values they depend on.
 */
#include "gui/ClickEventManager.h"

#include "boot/GameConfigs.h"
#include "controls/ForcedReset.h"
#include "menu/CarDisplay.h"
#include "menu/Credits.h"
#include "menu/MenuHandler.h"
#include "menu/ShowCarIntro.h"
#include "state/AchievementHandler.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "state/UnlockText.h"
#include "support/TestEngine.h"
#include "world/GameManager.h"
#include "world/LevelManager.h"

#include <gtest/gtest.h>

namespace {

// A scene with the boot object and, when asked, every target the dispatcher can reach.
struct DispatcherTest : ::testing::Test {
    TestEngine t;
    platform::Object* controls = nullptr;

    void open(bool withTargets) {
        t.engine.scenes().add("Bench", [this, withTargets](platform::Scene& s) {
            s.createObject("GameConfigs").addComponent<GameConfigs>();
            if (!withTargets) return;
            platform::Object& o = s.createObject("targets");
            o.addComponent<MenuHandler>();
            o.addComponent<ShowCarIntro>();
            o.addComponent<CarDisplay>();
            o.addComponent<UnlockText>();
            o.addComponent<Credits>();
            o.addComponent<GameManager>();
            o.addComponent<AchievementHandler>();
            o.addComponent<ForcedReset>();
            controls = &s.createObject("Newcontrols");
            // The stunt retries switch these controls on through the level manager, so the link
            // has to be set for their test.
            o.addComponent<LevelManager>().Newcontrols = controls;
        });
        // A failed assertion leaves open() but not the test that called it, so the test body would
        // still go on.
        ASSERT_TRUE(t.engine.start("Bench"));
        // One frame so the boot object starts; its own menu load would only get in the way here.
        t.frames(1);
        GameConfigs::mee->cancelInvoke("LoadMenu");
    }
    // The optional lets a test tell an absent name from an empty one, which the dispatcher treats
    // differently.
    void click(const std::optional<std::string>& name) { ClickEventManager::CheckGUIClick(name); }
    const std::vector<std::string>& ads() { return GameConfigs::mee->placementsAsked; }
    int infoLines() { return t.count(platform::Log::Level::Info); }
};

} // namespace

TEST_F(DispatcherTest, EveryRowAsksForItsPlacementOrNone) {
    open(true);
    struct Row {
        const char* button;
        const char* placement; // null: no advertisement
    };
    const Row rows[] = {
        {"Btn_Start", "menu"},
        {"Btn_Settings", "menu"},
        {"Btn_MoreGames", nullptr},
        {"Btn_slideUp", nullptr},
        {"Btn_slideDown", nullptr},
        {"Btn_About", nullptr},
        {"Btn_HomeMenu", "levelselection"},
        {"Btn_CheckPoint", "levelselection"},
        {"Btn_FreeMode", "levelselection"},
        {"Btn_Traffic", "levelselection"},
        {"Btn_BackGM", "levelselection"},
        {"Btn_Car01", nullptr},
        {"Btn_Car10", nullptr},
        {"Btn_Drive", "busselection"},
        {"Btn_BackCS", nullptr},
        {"Btn_Pause", "pause"},
        {"Btn_Resume", nullptr},
        {"Btn_Retry", "pause"},
        {"Btn_RetryTimer", "levelfail"},
        {"Btn_BackToGame", nullptr},
        {"Btn_HomeLevel", "levelcomplete"},
        {"Btn_Resetter", nullptr},
        {"Btn_PauseStunt", nullptr},
        {"Btn_ResumeStunt", nullptr},
        {"Btn_RetryStunt", "levelfail"},
        {"Btn_RetryStuntStart", "levelfail"},
        {"Btn_BackToGameStunt", nullptr},
    };
    for (const Row& row : rows) {
        // The list grows with each request, so it is emptied before every click to keep one row's
        // placement out of the next. All rows share one scene, and no frame runs between them.
        GameConfigs::mee->placementsAsked.clear();
        click(row.button);
        std::vector<std::string> expected;
        if (row.placement) expected.push_back(row.placement);
        EXPECT_EQ(ads(), expected) << row.button;
    }
}

TEST_F(DispatcherTest, NamesMatchExactlyAndAreLogged) {
    open(true);
    // Near misses with the wrong case, a space at either end or a digit left out, along with an
    // empty name. Each is logged once exactly as given and asks for nothing.
    for (const char* name : {"btn_Start", "Btn_Start ", " Btn_Start", "", "Setting", "Btn_Car1"}) {
        int before = infoLines();
        click(std::string(name));
        EXPECT_EQ(infoLines(), before + 1) << '"' << name << '"';
        EXPECT_EQ(t.events.back().text, name);
    }
    EXPECT_TRUE(ads().empty());
    // An absent name does nothing at all, not even a log line.
    int before = infoLines();
    click(std::nullopt);
    EXPECT_EQ(infoLines(), before);
}

TEST_F(DispatcherTest, CarButtonsChooseTheCarWhetherLockedOrNot) {
    open(false);
    // With no showroom in the scene the row stops after the choice lands in the game state.
    click("Btn_Car07");
    EXPECT_EQ(StaticVariables::sv_carSelected, "GreenJeep");
    // The stored number counts from zero, so button 07 gives 6 and button 10 gives 9.
    EXPECT_EQ(StaticVariables::sv_carSelectedNumber, 6);
    const std::pair<const char*, const char*> cars[] = {{"Btn_Car01", "Car01"},    {"Btn_Car04", "FastCar"},
                                                        {"Btn_Car05", "BlackSUV"}, {"Btn_Car06", "RedSUV"},
                                                        {"Btn_Car08", "RedJeep"},  {"Btn_Car09", "BlueJeep"},
                                                        {"Btn_Car10", "ArmyJeep"}};
    for (auto [button, car] : cars) {
        click(button);
        EXPECT_EQ(StaticVariables::sv_carSelected, car);
    }
    EXPECT_EQ(StaticVariables::sv_carSelectedNumber, 9);
}

TEST_F(DispatcherTest, ModeButtonsStopAtAMissingShowroom) {
    open(false);
    click("Btn_Traffic");
    // The order within the row shows here: the placement is asked for first, the showroom step
    // fails next, and the mode, which would be stored last, stays unset.
    EXPECT_EQ(ads(), (std::vector<std::string>{"levelselection"}));
    EXPECT_FALSE(StaticVariables::sv_gameModeSelected.has_value()) << "the step before it failed";
}

TEST_F(DispatcherTest, ModeButtonsStoreTheModeScene) {
    open(true);
    for (auto [button, scene] :
         {std::pair<const char*, std::string>{"Btn_CheckPoint", SceneNames::CheckPoint},
          {"Btn_FreeMode", SceneNames::FreeRoam},
          {"Btn_Traffic", SceneNames::Traffic}}) {
        click(button);
        EXPECT_EQ(StaticVariables::sv_gameModeSelected, scene);
    }
}

TEST_F(DispatcherTest, RetryReloadsTheModeThroughTheLoadingScreenUnpaused) {
    open(false);
    StaticVariables::sv_gameModeSelected = SceneNames::FreeRoam;
    t.engine.time().timeScale = 0.0f;
    click("Btn_Retry");
    // The click itself restores the clock and stores the scene to load, before any frame has run.
    EXPECT_EQ(t.engine.time().timeScale, 1.0f);
    EXPECT_EQ(StaticVariables::sv_LoadScene, SceneNames::FreeRoam);
    // The change takes two stages. One frame brings up the loading screen, which then opens the
    // scene named in sv_LoadScene within the second that follows.
    t.frames(1);
    EXPECT_EQ(t.scene().name(), SceneNames::LoadingScene);
    t.seconds(1);
    EXPECT_EQ(t.scene().name(), SceneNames::FreeRoam);
}

TEST_F(DispatcherTest, RetryWithNoModeChosenStaysPut) {
    open(false);
    // No mode is set in this test, so it depends on the selection being empty at the start. There
    // is then no scene to go to.
    click("Btn_Retry");
    t.frames(2);
    EXPECT_EQ(t.scene().name(), "Bench");
}

TEST_F(DispatcherTest, HomeGoesThroughTheLoadingScreenToTheMenu) {
    open(false);
    t.engine.time().timeScale = 0.0f;
    click("Btn_HomeLevel");
    t.seconds(2);
    long loading = t.sceneFrame(SceneNames::LoadingScene);
    // A negative number would mean the loading screen was never entered, and the sum below would
    // be meaningless. The 30 frames in that sum are half a second at 60 frames a second.
    ASSERT_GE(loading, 0);
    // The loading screen's first frame is the one after the switch.
    EXPECT_EQ(t.sceneFrame(SceneNames::MainMenu), loading + 1 + 30);
    EXPECT_EQ(StaticVariables::sv_LoadScene, SceneNames::MainMenu);
}

TEST_F(DispatcherTest, StuntRetriesLeaveTheDrivingControlsActive) {
    open(true);
    for (const char* button : {"Btn_RetryStunt", "Btn_RetryStuntStart"}) {
        // Both values are set wrong again for each button, so the second cannot pass on what the
        // first one did.
        controls->setActive(false);
        t.engine.time().timeScale = 0.0f;
        click(button);
        EXPECT_TRUE(controls->activeSelf()) << button;
        EXPECT_EQ(t.engine.time().timeScale, 1.0f);
    }
}

TEST_F(DispatcherTest, RowsNeedingTheBootObjectDoNothingWithoutIt) {
    t.engine.scenes().add("Empty", [](platform::Scene& s) { s.createObject("x"); });
    t.engine.start("Empty");
    // The pointer is static and could still hold a boot object from elsewhere, so it is cleared by
    // hand after the scene has started.
    GameConfigs::mee = nullptr;
    t.engine.time().timeScale = 0.0f;
    click("Btn_HomeLevel");
    t.frames(2);
    EXPECT_EQ(t.scene().name(), "Empty");
    // The clock stays stopped as well, so the row gives up before its first effect and not halfway
    // through.
    EXPECT_EQ(t.engine.time().timeScale, 0.0f);
}
