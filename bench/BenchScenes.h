#pragma once

// Starting any scene of the game directly, as the headless runner's --scene does, for the benchmarks.

#include "platform/Component.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Every scene of the game, in the order the tables list them.
inline std::vector<std::string> allScenes() {
    std::vector<std::string> v = {SceneNames::Startup, SceneNames::LoadingScene, SceneNames::MainMenu,
                                  SceneNames::Traffic, SceneNames::FreeRoam,     SceneNames::CheckPoint};
    v.insert(v.end(), SceneNames::StuntScenes.begin(), SceneNames::StuntScenes.end());
    return v;
}

// Counts the physics steps the engine runs (one fixed update per step).
struct StepCounter : platform::Component {
    int* steps = nullptr;
    void fixedUpdate() override { ++*steps; }
};

// A test engine whose log lines go nowhere (a benchmark must not pile them up).
inline std::unique_ptr<TestEngine> quietEngine(int width = 1280, int height = 800) {
    auto game = std::make_unique<TestEngine>(width, height);
    game->engine.log().setSink([](platform::Log::Level, const std::string&) {});
    return game;
}

// Sets the game state a direct start needs: the mode and the menu's default controls and car; the loading
// screen heads for the menu; a stunt course plays as if its zone had started it.
inline void prepareScene(const std::string& scene) {
    using SV = StaticVariables;
    if (scene == SceneNames::Traffic || scene == SceneNames::FreeRoam || scene == SceneNames::CheckPoint)
        SV::sv_gameModeSelected = scene;
    SV::sv_btnController = true;
    SV::sv_carSelectedNumber = 0;
    if (scene == SceneNames::LoadingScene) SV::sv_LoadScene = SceneNames::MainMenu;
    if (std::find(SceneNames::StuntScenes.begin(), SceneNames::StuntScenes.end(), scene) !=
        SceneNames::StuntScenes.end()) {
        SV::sv_levelName = scene;
        SV::sv_levelTypeStunt = true;
    }
}

// Starts a scene directly (with the boot object, as after a launch) without running a frame.
inline void enterScene(TestEngine& game, const std::string& scene) {
    prepareScene(scene);
    game.engine.start(scene);
    if (scene != SceneNames::Startup) AddBootObject(game.scene(), false);
}

// Adds a step counter to the running scene.
inline void countSteps(TestEngine& game, int& steps) {
    game.scene().createObject("BenchStepCounter").addComponent<StepCounter>().steps = &steps;
}
