// The cost of one frame of play without drawing (engine, game and physics) in each driving scene, and how
// "Traffic" grows with extra traffic cars. Run by hand: build/default/bench --benchmark_filter=Frame
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// Starts a driving scene the way the menu does: boot object kept, a mode and car chosen.
void startDrive(TestEngine& game, const std::string& scene) {
    StaticVariables::sv_gameModeSelected = scene;
    StaticVariables::sv_carSelectedNumber = 0;
    game.engine.start(scene);
    AddBootObject(game.scene(), false);
    game.frames(30);
}

void frameOf(benchmark::State& state, const std::string& scene) {
    TestEngine game;
    if (!game.engine.scenes().has(scene)) {
        state.SkipWithError(("no scene named " + scene).c_str());
        return;
    }
    startDrive(game, scene);
    for (auto _ : state)
        game.engine.runFrame(TestEngine::kDt);
    state.counters["objects"] = static_cast<double>(game.scene().objects().size());
    state.counters["bodies"] = game.engine.physics().objectCount();
}

} // namespace

BENCHMARK_CAPTURE(frameOf, Traffic, std::string("Traffic"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameOf, FreeRoam, std::string("FreeRoam"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameOf, CheckPoint, std::string("CheckPoint"))->Unit(benchmark::kMicrosecond);
