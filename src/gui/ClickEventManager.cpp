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
    if (!GameConfigs::mee) return false;
    GameConfigs::mee->ShowAd(placement);
    return true;
}

bool timeScaleOne() {
    platform::Engine* engine = platform::Engine::current();
    if (!engine) return false;
    engine->time().timeScale = 1.0f;
    return true;
}

template <class T> bool call(T* target, const std::function<void(T&)>& step) {
    if (!target) return false;
    step(*target);
    return true;
}

bool menu(const std::function<void(MenuHandler&)>& step) {
    return call(MenuHandler::mscript_menu, step);
}
bool camera(const std::function<void(ShowCarIntro&)>& step) {
    return call(ShowCarIntro::mscript_camControl, step);
}
bool showroom(const std::function<void(CarDisplay&)>& step) {
    return call(CarDisplay::mscript_carShow, step);
}
bool level(const std::function<void(GameManager&)>& step) {
    return call(GameManager::mstatic_gameManager, step);
}
bool stunt(const std::function<void(LevelManager&)>& step) {
    return call(LevelManager::mscript_levelManager, step);
}

void chooseMode(const std::string& modeScene) {
    if (!ad("levelselection")) return;
    if (!showroom([](CarDisplay& c) { c.CarShow(1); })) return;
    if (!showroom([](CarDisplay& c) { c.ShowCars(); })) return;
    StaticVariables::sv_gameModeSelected = modeScene;
    if (!menu([](MenuHandler& m) { m.RemoveUI(2); })) return;
    camera([](ShowCarIntro& c) { c.CarSelection(); });
}

void chooseCar(const std::string& carName, int carNumber) {
    StaticVariables::sv_carSelected = carName;
    StaticVariables::sv_carSelectedNumber = carNumber - 1;
    if (!showroom([carNumber](CarDisplay& c) { c.CarShow(carNumber); })) return;
    call<UnlockText>(UnlockText::mscript_lockText, [carNumber](UnlockText& u) { u.TextChange(carNumber); });
}

void activateControls() {
    LevelManager* stuntLevel = LevelManager::mscript_levelManager;
    if (stuntLevel && stuntLevel->Newcontrols) stuntLevel->Newcontrols->setActive(true);
}

using Row = std::function<void()>;

std::unordered_map<std::string, Row> buildTable() {
    std::unordered_map<std::string, Row> rows;

    // Main menu: intro page and option slider.
    rows["Btn_Start"] = [] {
        if (!ad("menu")) return;
        if (!menu([](MenuHandler& m) { m.RemoveUI(0); })) return;
        camera([](ShowCarIntro& c) { c.GameModeCam(); });
    };
    rows["Btn_Settings"] = [] {
        if (!ad("menu")) return;
        if (!menu([](MenuHandler& m) { m.RemoveUI(0); })) return;
        camera([](ShowCarIntro& c) { c.SettingsCam(); });
    };
    rows["Btn_MoreGames"] = [] {
        if (!GameConfigs::mee) return;
        GameConfigs::mee->ShowMoreGames();
        if (platform::Engine* engine = platform::Engine::current()) engine->log().info("Moregames...");
    };
    rows["Btn_slideUp"] = [] { menu([](MenuHandler& m) { m.OptionIn(); }); };
    rows["Btn_slideDown"] = [] { menu([](MenuHandler& m) { m.OptionOut(); }); };
    rows["Btn_About"] = [] {
        if (StaticVariables::sv_aboutPressed) return;
        call<Credits>(Credits::mscript_abt, [](Credits& c) { c.ShowCredits(); });
    };
    rows["Btn_HomeMenu"] = [] {
        if (!ad("levelselection")) return;
        if (!camera([](ShowCarIntro& c) { c.IntroCam(); })) return;
        menu([](MenuHandler& m) { m.RemoveUI(1); });
    };

    // Main menu: game-mode page.
    rows["Btn_CheckPoint"] = [] { chooseMode(SceneNames::CheckPoint); };
    rows["Btn_FreeMode"] = [] { chooseMode(SceneNames::FreeRoam); };
    rows["Btn_Traffic"] = [] { chooseMode(SceneNames::Traffic); };
    rows["Btn_BackGM"] = [] {
        if (!ad("levelselection")) return;
        if (!camera([](ShowCarIntro& c) { c.IntroCam(); })) return;
        menu([](MenuHandler& m) { m.RemoveUI(2); });
    };

    // Main menu: car-selection page.
    for (const RosterCar& car : CarRoster()) {
        std::string name = car.name;
        int number = car.number;
        rows[car.button] = [name, number] { chooseCar(name, number); };
    }
    rows["Btn_Drive"] = [] {
        if (!ad("busselection")) return;
        menu([](MenuHandler& m) { m.StartGame(); });
    };
    rows["Btn_BackCS"] = [] {
        if (!showroom([](CarDisplay& c) { c.HideCars(); })) return;
        if (!camera([](ShowCarIntro& c) { c.GameModeCam(); })) return;
        menu([](MenuHandler& m) { m.RemoveUI(3); });
    };

    // Levels of the open-world mode scenes.
    rows["Btn_Pause"] = [] {
        if (!ad("pause")) return;
        if (!call<AchievementHandler>(AchievementHandler::mscript_achievements,
                                      [](AchievementHandler& a) { a.addToPrefs(); }))
            return;
        level([](GameManager& g) { g.PauseGame(); });
    };
    rows["Btn_Resume"] = [] { level([](GameManager& g) { g.ResumeGame(); }); };
    rows["Btn_Retry"] = [] {
        if (!ad("pause")) return;
        if (!timeScaleOne()) return;
        // With no mode chosen yet there is no scene to retry.
        if (!StaticVariables::sv_gameModeSelected) return;
        LoadThroughLoadingScreen(*StaticVariables::sv_gameModeSelected);
    };
    rows["Btn_RetryTimer"] = [] {
        if (!ad("levelfail")) return;
        if (!timeScaleOne()) return;
        level([](GameManager& g) { g.RetryTimer(); });
    };
    rows["Btn_BackToGame"] = [] { level([](GameManager& g) { g.BackToGame(); }); };
    rows["Btn_HomeLevel"] = [] {
        if (!ad("levelcomplete")) return;
        if (!timeScaleOne()) return;
        LoadThroughLoadingScreen(SceneNames::MainMenu);
    };
    rows["Btn_Resetter"] = [] {
        call<ForcedReset>(ForcedReset::mscript_reset, [](ForcedReset& r) { r.ResetVehicle(); });
    };

    // Stunt levels.
    rows["Btn_PauseStunt"] = [] { stunt([](LevelManager& l) { l.PauseGame(); }); };
    rows["Btn_ResumeStunt"] = [] { stunt([](LevelManager& l) { l.ResumeGame(); }); };
    rows["Btn_RetryStunt"] = [] {
        if (!ad("levelfail")) return;
        if (!timeScaleOne()) return;
        if (!stunt([](LevelManager& l) { l.RetryStunt(); })) return;
        activateControls();
    };
    rows["Btn_RetryStuntStart"] = [] {
        if (!ad("levelfail")) return;
        if (!timeScaleOne()) return;
        if (!stunt([](LevelManager& l) { l.RetryWholeLevel(); })) return;
        activateControls();
    };
    rows["Btn_BackToGameStunt"] = [] {
        if (!timeScaleOne()) return;
        stunt([](LevelManager& l) { l.BackToGame(); });
    };
    return rows;
}

const std::unordered_map<std::string, Row>& table() {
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
    if (RunReplay* replay = RunReplay::mstatic_replay; replay && replay->Press(*clickedGUI)) return;
    auto row = table().find(*clickedGUI);
    if (row != table().end()) {
        row->second();
        return;
    }
    if (SchemeIcons* icons = SchemeIcons::mstatic_schemeIcons) icons->Press(*clickedGUI);
}

void ClickEventManager::CheckGUIClick(const std::optional<std::string>& clickedGUI,
                                      platform::Object* /*_obj*/) {
    if (!clickedGUI) return;
    logLine(*clickedGUI);
    if (*clickedGUI == "Setting") logLine("setting clicked");
}
