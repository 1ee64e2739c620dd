// Frames per second of each scene drawn offscreen at 1280 × 800 (render, then wait for the GPU) at each
// graphics preset, with the CPU time spent submitting the frame and the draw calls (those of merged scenery
// apart); "RenderPhone/" draws "Traffic" at a landscape phone's 844 × 390 points at 1x and 2x (the High
// preset), beside the browser's figures. The 20 frames of play before measuring are each drawn, so the
// renderer sees what moves and what stays (and merges the scenery) as in a game. Run by hand:
// build/default/bench; with TARMAC_RENDER_SHOTS=DIR each benchmark's last frame goes to DIR/NAME.png, to
// look at what a preset draws. "fragments" counts the fragments the rasteriser shaded in one frame drawn
// after the timed ones (hidden ones too): unlike the frame rate it does not move with the machine's load.
#include "BenchScenes.h"
#include "platform/ImageFile.h"
#include "platform/render/Gl.h"
#include "support/RenderProbe.h"
#include "support/TestEngine.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// Fragment shader invocations over one frame, or -1 where the driver cannot count them.
double fragmentsOfOneFrame(platform::SceneRenderer& renderer, platform::Engine& engine, int width,
                           int height) {
    if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) return -1.0;
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query);
    renderer.renderOffscreen(engine, width, height);
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    renderer.finish();
    GLuint64 count = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return static_cast<double>(count);
}

// CPU time of the calling thread so far.
double threadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The last frame drawn, as a PNG file named after the benchmark, when TARMAC_RENDER_SHOTS names a folder.
void keepFrame(RenderProbe& probe, const std::string& name, int width, int height) {
    const char* folder = std::getenv("TARMAC_RENDER_SHOTS");
    if (!folder || !*folder) return;
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '-');
    std::filesystem::create_directories(folder);
    platform::writePng(probe.renderer().capture(width, height),
                       std::filesystem::path(folder) / (file + ".png"));
}

void renderScene(benchmark::State& state, const std::string& scene, platform::GraphicsQuality quality,
                 int width = kWidth, int height = kHeight) {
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
    game.engine.setRenderOptions(platform::renderOptionsFor(quality));
    platform::SceneRenderer& renderer = probe.renderer();
    // Let start-up work, fades, first uploads and the merging of scenery settle before measuring.
    for (int i = 0; i < 20; ++i) {
        game.frames(1);
        renderer.renderOffscreen(game.engine, width, height);
    }
    renderer.finish();

    double submitted = 0.0;
    const double threadBefore = threadCpuMilliseconds();
    const std::clock_t before = std::clock();
    for (auto _ : state) {
        renderer.renderOffscreen(game.engine, width, height);
        renderer.finish();
        submitted += renderer.stats().submitMilliseconds;
    }
    const double processCpu = static_cast<double>(std::clock() - before) * 1000.0 / CLOCKS_PER_SEC;
    const double threadCpu = threadCpuMilliseconds() - threadBefore;
    const double fragments = fragmentsOfOneFrame(renderer, game.engine, width, height);
    keepFrame(probe, scene + "-" + std::to_string(static_cast<int>(quality)) + "-" + std::to_string(width),
              width, height);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["scene_kept"] = game.scene().name() == scene;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["submit_ms"] = submitted / frames;
    // CPU time of every thread (the rasteriser's too): steadier than the frame time on a busy machine.
    state.counters["cpu_all_ms"] = processCpu / frames;
    // CPU time of the submitting thread alone (ours and the driver's work on it, no waiting).
    state.counters["cpu_main_ms"] = threadCpu / frames;
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["batch_draws"] = renderer.stats().batchDrawCalls;
    state.counters["batched"] = renderer.stats().batchedRenderers;
    state.counters["triangles"] = renderer.stats().triangles;
    state.counters["flushes"] = renderer.stats().flushes;
    state.counters["msaa"] = renderer.stats().multisamples;
    state.counters["smoothed"] = renderer.stats().smoothedEdges;
    state.counters["fragments"] = fragments;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    {
        RenderProbe probe;
        benchmark::AddCustomContext("gl_renderer",
                                    probe.ready() ? probe.renderer().deviceName() : probe.error());
    }
    const std::pair<const char*, platform::GraphicsQuality> presets[] = {
        {"high", platform::GraphicsQuality::High},
        {"medium", platform::GraphicsQuality::Medium},
        {"low", platform::GraphicsQuality::Low}};
    for (const auto& [presetName, quality] : presets)
        for (const std::string& scene : allScenes())
            benchmark::RegisterBenchmark(
                ("Render/" + scene + "/" + presetName).c_str(),
                [scene, quality](benchmark::State& state) { renderScene(state, scene, quality); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(1.0)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
    for (const auto& [width, height] : {std::pair{844, 390}, std::pair{1688, 780}})
        benchmark::RegisterBenchmark(
            ("RenderPhone/Traffic/" + std::to_string(width) + "x" + std::to_string(height)).c_str(),
            [width, height](benchmark::State& state) {
                renderScene(state, "Traffic", platform::GraphicsQuality::High, width, height);
            })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1.0)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
