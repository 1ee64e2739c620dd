// The cost of one frame of play without drawing (engine, game and physics) in each driving scene, and how
// "Traffic" grows with extra traffic cars. Run by hand: build/default/bench --benchmark_filter=Frame
#include "scenes/WorldScene.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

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

// "Traffic" with `state.range(0)` more traffic cars circling the player's start between 15 and 45 m away,
// inside the range where they drive (and within the 10 m hold for a few).
void trafficGrowth(benchmark::State& state) {
    TestEngine game;
    startDrive(game, "Traffic");
    const platform::Vec3 centre = game.scene().findWithTag("Player")->transform().position();
    const int extra = static_cast<int>(state.range(0));
    for (int i = 0; i < extra; ++i) {
        const float radius = 15.0f + 30.0f * static_cast<float>(i % 16) / 16.0f;
        std::vector<platform::Vec3> loop;
        for (int k = 0; k < 24; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / 24.0f;
            loop.push_back(centre + platform::Vec3(radius * std::cos(a), 0.0f, radius * std::sin(a)));
        }
        OpenWorld::AddTrafficCar(game.scene(), 1 + i % 10, loop, 8.0f,
                                 static_cast<float>(i) / static_cast<float>(extra));
    }
    game.frames(10);
    for (auto _ : state)
        game.engine.runFrame(TestEngine::kDt);
    state.counters["traffic_cars"] = extra + 8;
    state.counters["bodies"] = game.engine.physics().objectCount();
}

} // namespace

BENCHMARK(trafficGrowth)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameOf, Traffic, std::string("Traffic"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameOf, FreeRoam, std::string("FreeRoam"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameOf, CheckPoint, std::string("CheckPoint"))->Unit(benchmark::kMicrosecond);
