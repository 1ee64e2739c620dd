// Frames per second of each scene drawn offscreen at 1280 × 800 (render, then wait for the GPU), with the
// CPU time spent submitting the frame. Run by hand: build/default/bench
#include "BenchScenes.h"
#include "support/RenderProbe.h"
#include "support/TestEngine.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

void renderScene(benchmark::State& state, const std::string& scene) {
    RenderProbe probe;
    if (!probe.ready()) {
        state.SkipWithError(probe.error().c_str());
        return;
    }
    TestEngine game(kWidth, kHeight);
    if (!game.engine.scenes().has(scene)) {
        state.SkipWithError(("no scene named " + scene).c_str());
        return;
    }
    game.engine.log().setSink([](platform::Log::Level, const std::string&) {});
    enterScene(game, scene);
    // Let start-up work, fades and first uploads settle before measuring.
    game.frames(20);
    platform::SceneRenderer& renderer = probe.renderer();
    renderer.renderOffscreen(game.engine, kWidth, kHeight);
    renderer.finish();

    double submitted = 0.0;
    for (auto _ : state) {
        renderer.renderOffscreen(game.engine, kWidth, kHeight);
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
