// Frames per second of each scene drawn offscreen at 1280 × 800 (render, then wait for the GPU), with the
// CPU time spent submitting the frame; "RenderPhone/" draws "Traffic" at a landscape phone's 844 × 390 points
// at 1x and 2x, beside the browser's figures. Run by hand: build/default/bench
#include "BenchScenes.h"
#include "support/RenderProbe.h"
#include "support/TestEngine.h"

#include <benchmark/benchmark.h>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

void renderScene(benchmark::State& state, const std::string& scene, int width = kWidth,
                 int height = kHeight) {
    RenderProbe probe;
    if (!probe.ready()) {
        state.SkipWithError(probe.error().c_str());
        return;
    }
    TestEngine game(width, height);
    if (!game.engine.scenes().has(scene)) {
        state.SkipWithError(("no scene named " + scene).c_str());
        return;
    }
    game.engine.log().setSink([](platform::Log::Level, const std::string&) {});
    enterScene(game, scene);
    // Let start-up work, fades and first uploads settle before measuring.
    game.frames(20);
    platform::SceneRenderer& renderer = probe.renderer();
    renderer.renderOffscreen(game.engine, width, height);
    renderer.finish();

    double submitted = 0.0;
    for (auto _ : state) {
        renderer.renderOffscreen(game.engine, width, height);
        renderer.finish();
        submitted += renderer.stats().submitMilliseconds;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["scene_kept"] = game.scene().name() == scene;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["submit_ms"] = submitted / frames;
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = renderer.stats().triangles;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    {
        RenderProbe probe;
        benchmark::AddCustomContext("gl_renderer",
                                    probe.ready() ? probe.renderer().deviceName() : probe.error());
    }
    for (const std::string& scene : allScenes())
        benchmark::RegisterBenchmark(("Render/" + scene).c_str(),
                                     [scene](benchmark::State& state) { renderScene(state, scene); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1.0)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    for (const auto& [width, height] : {std::pair{844, 390}, std::pair{1688, 780}})
        benchmark::RegisterBenchmark(
            ("RenderPhone/Traffic/" + std::to_string(width) + "x" + std::to_string(height)).c_str(),
            [width, height](benchmark::State& state) { renderScene(state, "Traffic", width, height); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1.0)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
