/*
 * Maps button names to actions through a table of rows, each a chain of steps that ends at the
 * first step whose target is missing. CheckGUIClick offers a name to the settings panel, then the
 * replay, then the table and last the scheme icons, and stops at the first that takes it. The
 * helpers menu, camera, showroom, level and stunt read their class-wide reference at the moment of
 * the press, so the table can be built once and still reach the current objects. An ad step, where
 * a row has one, comes first, so without GameConfigs::mee such a row does nothing.
 */
#include "gui/ClickEventManager.h"

#include "boot/GameConfigs.h"
#include "boot/LoadingProtocol.h"
#include "controls/ForcedReset.h"
#include "controls/SchemeIcons.h"
#include "menu/CarDisplay.h"
#include "menu/CarRoster.h"
#include "menu/Credits.h"
#include "menu/MenuHandler.h"
#include "menu/SettingsPanel.h"
#include "menu/ShowCarIntro.h"
#include "platform/Engine.h"
#include "state/AchievementHandler.h"
#include "state/ObjectNames.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "state/UnlockText.h"
#include "world/GameManager.h"
#include "world/LevelManager.h"
#include "world/RunReplay.h"

#include <functional>
#include <unordered_map>

namespace {

// Each step reports whether the row may go on: a step whose target is missing ends the row.
bool ad(const std::string& placement) {
    // True means the request was passed on, not that an ad was shown.
    if (!platform::wired(GameConfigs::mee, "GameConfigs::mee, which shows the ads")) return false;
    GameConfigs::mee->ShowAd(placement);
    return true;
}

bool timeScaleOne() {
    platform::Engine* engine = platform::Engine::current();
    if (!engine) return false;
    engine->time().timeScale = 1.0f;
    return true;
}

// `who` names the class-wide reference, for the developer log when it is empty.
template <class T> bool call(T* target, const char* who, const std::function<void(T&)>& step) {
    // The step runs only past this check, so it can take a plain reference.
    if (!target) return platform::missing((std::string(who) + ", which a button's row calls").c_str());
    step(*target);
    return true;
}

bool menu(const std::function<void(MenuHandler&)>& step) {
    return call(MenuHandler::mscript_menu, "MenuHandler::mscript_menu", step);
}
bool camera(const std::function<void(ShowCarIntro&)>& step) {
    return call(ShowCarIntro::mscript_camControl, "ShowCarIntro::mscript_camControl", step);
}
bool showroom(const std::function<void(CarDisplay&)>& step) {
    return call(CarDisplay::mscript_carShow, "CarDisplay::mscript_carShow", step);
}
bool level(const std::function<void(GameManager&)>& step) {
    return call(GameManager::mstatic_gameManager, "GameManager::mstatic_gameManager", step);
}
bool stunt(const std::function<void(LevelManager&)>& step) {
    return call(LevelManager::mscript_levelManager, "LevelManager::mscript_levelManager", step);
}

void chooseMode(const std::string& modeScene) {
    if (!ad("levelselection")) return;
    if (!showroom([](CarDisplay& c) { c.CarShow(1); })) return;
    if (!showroom([](CarDisplay& c) { c.ShowCars(); })) return;
    // Stored before the page step, so Btn_Retry finds a mode even if the menu step then fails.
    StaticVariables::sv_gameModeSelected = modeScene;
    if (!menu([](MenuHandler& m) { m.RemoveUI(2); })) return;
    camera([](ShowCarIntro& c) { c.CarSelection(); });
}

void chooseCar(const std::string& carName, int carNumber) {
    // The choice is stored before the showroom is checked, so it stands even when there is no
    // CarDisplay.
    StaticVariables::sv_carSelected = carName;
    // Stored counting from 0, while CarShow and TextChange take the number from 1: car 3 is stored
    // as 2 and shown as 3.
    StaticVariables::sv_carSelectedNumber = carNumber - 1;
    if (!showroom([carNumber](CarDisplay& c) { c.CarShow(carNumber); })) return;
    call<UnlockText>(UnlockText::mscript_lockText, "UnlockText::mscript_lockText",
                     [carNumber](UnlockText& u) { u.TextChange(carNumber); });
}

void activateControls() {
    // Having no level or no Newcontrols is accepted here without a log entry.
    LevelManager* stuntLevel = LevelManager::mscript_levelManager;
    if (stuntLevel && stuntLevel->Newcontrols) stuntLevel->Newcontrols->setActive(true);
}

using Row = std::function<void()>;

std::unordered_map<std::string, Row> buildTable() {
    // Assigning to a name already in the table would replace its row, so button names have to
    // differ.
    std::unordered_map<std::string, Row> rows;

    // Main menu: intro page and option slider.
    rows[ObjectNames::Btn_Start] = [] {
        if (!ad("menu")) return;
        if (!menu([](MenuHandler& m) { m.RemoveUI(0); })) return;
        camera([](ShowCarIntro& c) { c.GameModeCam(); });
    };
    rows[ObjectNames::Btn_Settings] = [] {
        if (!ad("menu")) return;
        if (!menu([](MenuHandler& m) { m.RemoveUI(0); })) return;
        camera([](ShowCarIntro& c) { c.SettingsCam(); });
    };
    rows[ObjectNames::Btn_MoreGames] = [] {
        if (!platform::wired(GameConfigs::mee, "GameConfigs::mee, which shows the ads")) return;
        GameConfigs::mee->ShowMoreGames();
        if (platform::Engine* engine = platform::Engine::current()) engine->log().info("Moregames...");
    };
    rows[ObjectNames::Btn_slideUp] = [] { menu([](MenuHandler& m) { m.OptionIn(); }); };
    rows[ObjectNames::Btn_slideDown] = [] { menu([](MenuHandler& m) { m.OptionOut(); }); };
    rows[ObjectNames::Btn_About] = [] {
        // A press while the flag is set is ignored, so ShowCredits is not called again.
        if (StaticVariables::sv_aboutPressed) return;
        call<Credits>(Credits::mscript_abt, "Credits::mscript_abt", [](Credits& c) { c.ShowCredits(); });
    };
    rows[ObjectNames::Btn_HomeMenu] = [] {
        if (!ad("levelselection")) return;
        // The camera comes first, so with no ShowCarIntro the menu page is not removed.
        if (!camera([](ShowCarIntro& c) { c.IntroCam(); })) return;
        menu([](MenuHandler& m) { m.RemoveUI(1); });
    };

    // Main menu: game-mode page.
    rows[ObjectNames::Btn_CheckPoint] = [] { chooseMode(SceneNames::CheckPoint); };
    rows[ObjectNames::Btn_FreeMode] = [] { chooseMode(SceneNames::FreeRoam); };
    rows[ObjectNames::Btn_Traffic] = [] { chooseMode(SceneNames::Traffic); };
    rows[ObjectNames::Btn_BackGM] = [] {
        // Differs from Btn_HomeMenu only in the page number given to RemoveUI.
        if (!ad("levelselection")) return;
        if (!camera([](ShowCarIntro& c) { c.IntroCam(); })) return;
        menu([](MenuHandler& m) { m.RemoveUI(2); });
    };

    // Main menu: car-selection page.
    for (const RosterCar& car : CarRoster()) {
        // The row keeps its own copies, so it does not depend on the loop's car after the table is
        // built.
        std::string name = car.name;
        int number = car.number;
        rows[car.button] = [name, number] { chooseCar(name, number); };
    }
    rows[ObjectNames::Btn_Drive] = [] {
        if (!ad("busselection")) return;
        menu([](MenuHandler& m) { m.StartGame(); });
    };
    rows[ObjectNames::Btn_BackCS] = [] {
        // A missing showroom stops the row here, before the camera or the page changes.
        if (!showroom([](CarDisplay& c) { c.HideCars(); })) return;
        if (!camera([](ShowCarIntro& c) { c.GameModeCam(); })) return;
        menu([](MenuHandler& m) { m.RemoveUI(3); });
    };

    // Levels of the open-world mode scenes.
    rows[ObjectNames::Btn_Pause] = [] {
        if (!ad("pause")) return;
        // Runs before the pause, and a missing handler ends the row before PauseGame is reached.
        if (!call<AchievementHandler>(AchievementHandler::mscript_achievements,
                                      "AchievementHandler::mscript_achievements",
                                      [](AchievementHandler& a) { a.addToPrefs(); }))
            return;
        level([](GameManager& g) { g.PauseGame(); });
    };
    rows[ObjectNames::Btn_Resume] = [] { level([](GameManager& g) { g.ResumeGame(); }); };
    rows[ObjectNames::Btn_Retry] = [] {
        if (!ad("pause")) return;
        // Set before loading, so whatever scale the level had is not carried into the load.
        if (!timeScaleOne()) return;
        // With no mode chosen yet there is no scene to retry.
        if (!StaticVariables::sv_gameModeSelected) return;
        LoadThroughLoadingScreen(*StaticVariables::sv_gameModeSelected);
    };
    rows[ObjectNames::Btn_RetryTimer] = [] {
        if (!ad("levelfail")) return;
        if (!timeScaleOne()) return;
        level([](GameManager& g) { g.RetryTimer(); });
    };
    rows[ObjectNames::Btn_BackToGame] = [] { level([](GameManager& g) { g.BackToGame(); }); };
    rows[ObjectNames::Btn_HomeLevel] = [] {
        if (!ad("levelcomplete")) return;
        if (!timeScaleOne()) return;
        LoadThroughLoadingScreen(SceneNames::MainMenu);
    };
    rows[ObjectNames::Btn_Resetter] = [] {
        call<ForcedReset>(ForcedReset::mscript_reset, "ForcedReset::mscript_reset",
                          [](ForcedReset& r) { r.ResetVehicle(); });
    };

    // Stunt levels.
    rows[ObjectNames::Btn_PauseStunt] = [] { stunt([](LevelManager& l) { l.PauseGame(); }); };
    rows[ObjectNames::Btn_ResumeStunt] = [] { stunt([](LevelManager& l) { l.ResumeGame(); }); };
    rows[ObjectNames::Btn_RetryStunt] = [] {
        if (!ad("levelfail")) return;
        if (!timeScaleOne()) return;
        if (!stunt([](LevelManager& l) { l.RetryStunt(); })) return;
        // Reached only when RetryStunt has run, since the return above ends the row without a
        // LevelManager.
        activateControls();
    };
    rows[ObjectNames::Btn_RetryStuntStart] = [] {
        if (!ad("levelfail")) return;
        if (!timeScaleOne()) return;
        if (!stunt([](LevelManager& l) { l.RetryWholeLevel(); })) return;
        activateControls();
    };
    rows[ObjectNames::Btn_BackToGameStunt] = [] {
        if (!timeScaleOne()) return;
        stunt([](LevelManager& l) { l.BackToGame(); });
    };
    return rows;
}

const std::unordered_map<std::string, Row>& table() {
    // Built on first use and kept for the rest of the program.
    static const std::unordered_map<std::string, Row> rows = buildTable();
    return rows;
}

void logLine(const std::string& line) {
    if (platform::Engine* engine = platform::Engine::current()) engine->log().info(line);
}

} // namespace

void ClickEventManager::CheckGUIClick(const std::optional<std::string>& clickedGUI) {
    if (!clickedGUI) return;
    logLine(*clickedGUI);
    // The settings panel's own buttons (leaving the settings page also closes it), and the driving
    // screen's scheme icons.
    if (SettingsPanel* settings = SettingsPanel::mscript_settings; settings && settings->Press(*clickedGUI))
        return;
    // A name taken here never reaches the table, so a replay button wins over a row of the same
    // name.
    if (RunReplay* replay = RunReplay::mstatic_replay; replay && replay->Press(*clickedGUI)) return;
    auto row = table().find(*clickedGUI);
    if (row != table().end()) {
        // A known name ends here even if its row stopped early; the icons are not tried.
        row->second();
        return;
    }
    // Last, so a table row wins over an icon of the same name; a name nothing knows has no effect
    // beyond the log line.
    if (SchemeIcons* icons = SchemeIcons::mstatic_schemeIcons) icons->Press(*clickedGUI);
}

void ClickEventManager::CheckGUIClick(const std::optional<std::string>& clickedGUI,
                                      platform::Object* /*_obj*/) {
    // Giving a second argument, even a null one, picks this overload, which runs no row.
    if (!clickedGUI) return;
    logLine(*clickedGUI);
    if (*clickedGUI == "Setting") logLine("setting clicked");
}
