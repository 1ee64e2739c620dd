// One frame of play without drawing (engine, game and physics) in every scene, each followed by a bare
// Bullet world stepping the same bodies on its own; "Traffic" with more traffic cars; the loading screen as
// it ages; building and switching scenes; how fast the game simulates headless. Run: build/default/bench
// --benchmark_filter=Frame
#include "BareWorld.h"
#include "BenchScenes.h"
#include "scenes/WorldScene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A scene on its engine with its bare twin, rebuilt from scratch whenever the scene leaves for another
// (the start-up and loading screens move on by themselves).
struct Twin {
    std::string scene;
    std::function<void(TestEngine&)> setUp; // after the scene starts, before it settles
    int settleFrames = 30;
    // Frames both worlds then play untimed before any is timed, the bare world from the engine's tape:
    // loose props dropped in at the start come to rest (and fall asleep) as they would in play.
    int warmFrames = 270;
    std::unique_ptr<BareWorld> bare;
    std::unique_ptr<TestEngine> game;
    int steps = 0;

    void build() {
        bare.reset();
        game = quietEngine();
        enterScene(*game, scene);
        if (setUp) setUp(*game);
        countSteps(*game, steps);
        for (int i = 0; i < settleFrames && game->scene().name() == scene; ++i)
            game->engine.runFrame(TestEngine::kDt);
        if (game->scene().name() != scene) {
            // Left during the settling: measure it from its first frames instead.
            game = quietEngine();
            enterScene(*game, scene);
            if (setUp) setUp(*game);
            countSteps(*game, steps);
        }
        bare = std::make_unique<BareWorld>(game->scene());
    }
};

// One timed frame, in a function of its own so a profiler can count just these (callgrind's
// --toggle-collect=timedFrame*), not the frames that settle the scene.
[[gnu::noinline]] void timedFrame(TestEngine& game) {
    game.engine.runFrame(TestEngine::kDt);
}

// One timed frame of a bare twin, likewise (--toggle-collect=*timedBareFrame*).
[[gnu::noinline]] void timedBareFrame(BareWorld& bare, std::size_t frame) {
    bare.playFrame(frame);
}

// Times one engine frame per iteration (manual time), nothing else run in between, after the warm-up.
void measureEngine(benchmark::State& state, Twin& twin) {
    auto buildAndWarm = [&twin] {
        twin.build();
        twin.bare.reset();
        for (int i = 0; i < twin.warmFrames && twin.game->scene().name() == twin.scene; ++i)
            twin.game->engine.runFrame(TestEngine::kDt);
    };
    buildAndWarm();
    long frames = 0, stepsTotal = 0, restarts = 0;
    for (auto _ : state) {
        double frame = 0.0;
        for (;;) {
            twin.steps = 0;
            const auto t0 = Clock::now();
            timedFrame(*twin.game);
            frame = since(t0);
            if (twin.game->scene().name() == twin.scene) break;
            ++restarts;
            buildAndWarm();
        }
        stepsTotal += twin.steps;
        ++frames;
        state.SetIterationTime(frame);
    }
    const double n = static_cast<double>(std::max(frames, 1L));
    state.counters["steps_per_frame"] = static_cast<double>(stepsTotal) / n;
    state.counters["objects"] = static_cast<double>(twin.game->scene().objects().size());
    state.counters["bodies"] = twin.game->engine.physics().objectCount();
    int grounded = 0;
    for (const platform::VehicleController* vc :
         twin.game->scene().componentsOfType<platform::VehicleController>())
        grounded += vc->handle && vc->anyWheelGrounded();
    state.counters["cars_grounded"] = grounded;
    int moving = 0;
    for (const platform::RigidBody* rb : twin.game->scene().componentsOfType<platform::RigidBody>())
        moving += rb->handle && !rb->isKinematic && glm::length(rb->velocity()) > 0.01f;
    state.counters["moving_dynamic"] = moving;
    state.counters["restarts"] = static_cast<double>(restarts);
}

// Frames of the bare twin alone, one per iteration: the engine first plays the warm-up and `tapeFrames`
// frames (untimed) while the bare world records where its objects went and the cars' inputs; the bare world
// then replays the warm-up untimed and the rest timed, one frame an iteration, with nothing else running in
// between, as a plain Bullet program would. A scene that moves on by itself is rebuilt and recorded afresh
// when its tape runs out.
void measureBare(benchmark::State& state, Twin& twin, int tapeFrames) {
    long restarts = 0;
    std::size_t next = 0;
    auto recordTape = [&] {
        twin.build();
        for (int i = 0; i < twin.warmFrames + tapeFrames; ++i) {
            twin.steps = 0;
            twin.game->engine.runFrame(TestEngine::kDt);
            if (twin.game->scene().name() != twin.scene) break;
            twin.bare->record(twin.steps);
        }
        next = 0;
        for (; next < std::size_t(twin.warmFrames) && next < twin.bare->recordedFrames(); ++next)
            twin.bare->playFrame(next);
    };
    recordTape();
    for (auto _ : state) {
        if (next >= twin.bare->recordedFrames()) {
            state.PauseTiming();
            ++restarts;
            recordTape();
            state.ResumeTiming();
        }
        const auto t0 = Clock::now();
        timedBareFrame(*twin.bare, next++);
        state.SetIterationTime(since(t0));
    }
    state.counters["bare_bodies"] = twin.bare->objectCount();
    state.counters["kinematic"] = twin.bare->kinematicCount();
    state.counters["dynamic"] = twin.bare->dynamicCount();
    state.counters["vehicles"] = twin.bare->vehicleCount();
    state.counters["bare_cars_grounded"] = twin.bare->carsGrounded();
    state.counters["moving_dynamic"] = twin.bare->movingDynamicCount();
    state.counters["tape_frames"] = static_cast<double>(twin.bare->recordedFrames());
    state.counters["restarts"] = static_cast<double>(restarts);
}

// Frames recorded for a bare world's tape, and so the iterations of its benchmark.
constexpr int kTapeFrames = 2000;

Twin twinOf(const std::string& scene) {
    Twin twin;
    twin.scene = scene;
    if (scene == SceneNames::Startup || scene == SceneNames::LoadingScene) {
        twin.settleFrames = 5;
        twin.warmFrames = 0;
    }
    return twin;
}

void frameOf(benchmark::State& state, const std::string& scene) {
    Twin twin = twinOf(scene);
    measureEngine(state, twin);
}

void bareOf(benchmark::State& state, const std::string& scene) {
    Twin twin = twinOf(scene);
    measureBare(state, twin, kTapeFrames);
}

constexpr int kGrowthTapeFrames = 600;

// "Traffic" with its own cars and more circling the player's start between 15 and 45 m away, inside the
// range where they drive (and within the 10 m hold for a few), to `state.range(0)` traffic cars in all.
Twin trafficTwin(int total, int& own) {
    Twin twin;
    twin.scene = SceneNames::Traffic;
    twin.settleFrames = 10;
    twin.setUp = [total, &own](TestEngine& game) {
        game.frames(20);
        own = 0;
        for (const platform::Object* o : game.scene().objects())
            own += o->name() == "TrafficCar";
        const platform::Vec3 centre = game.scene().findWithTag("Player")->transform().position();
        const int extra = std::max(total - own, 0);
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
    };
    return twin;
}

void trafficGrowth(benchmark::State& state) {
    const int total = static_cast<int>(state.range(0));
    int own = 0;
    Twin twin = trafficTwin(total, own);
    measureEngine(state, twin);
    state.counters["traffic_cars"] = std::max(total, own);
}

// The bare world of the same scene, on its own.
void bareTrafficGrowth(benchmark::State& state) {
    const int total = static_cast<int>(state.range(0));
    int own = 0;
    Twin twin = trafficTwin(total, own);
    measureBare(state, twin, kGrowthTapeFrames);
    state.counters["traffic_cars"] = std::max(total, own);
}

// The loading screen kept waiting (its target never becomes available) for `state.range(0)` seconds, then
// a quarter of a second of its frames: it adds one more repeating call every frame.
void loadingScreenAfter(benchmark::State& state) {
    auto game = quietEngine();
    prepareScene(SceneNames::LoadingScene);
    game->engine.scenes().setLoadTime(SceneNames::MainMenu, 1e9f);
    enterScene(*game, SceneNames::LoadingScene);
    game->seconds(static_cast<double>(state.range(0)));
    if (game->scene().name() != SceneNames::LoadingScene) {
        state.SkipWithError("the loading screen moved on");
        return;
    }
    const std::size_t callsBefore = game->engine.scheduler().callCount();
    for (auto _ : state)
        game->engine.runFrame(TestEngine::kDt);
    state.counters["calls_at_start"] = static_cast<double>(callsBefore);
    state.counters["calls_at_end"] = static_cast<double>(game->engine.scheduler().callCount());
}

// Building a scene on a fresh engine (Engine::start, no frame run).
void sceneBuild(benchmark::State& state, const std::string& scene) {
    for (auto _ : state) {
        auto game = quietEngine();
        prepareScene(scene);
        const auto t0 = Clock::now();
        game->engine.start(scene);
        state.SetIterationTime(since(t0));
    }
}

// Switching from the menu to a scene: the frame that asks for it, tears the menu down and builds the
// scene, plus the new scene's first frame (its starts).
void sceneSwitch(benchmark::State& state, const std::string& scene) {
    for (auto _ : state) {
        auto game = quietEngine();
        enterScene(*game, SceneNames::MainMenu);
        game->frames(5);
        prepareScene(scene);
        const auto t0 = Clock::now();
        game->engine.scenes().load(scene);
        game->engine.runFrame(TestEngine::kDt);
        game->engine.runFrame(TestEngine::kDt);
        state.SetIterationTime(since(t0));
        if (game->scene().name() != scene) state.SkipWithError("the switch did not land");
    }
}

// Ten simulated seconds of 1/60 s frames per iteration, nothing drawn: simulated seconds per wall second.
void headlessSpeed(benchmark::State& state, const std::string& scene) {
    auto game = quietEngine();
    enterScene(*game, scene);
    game->frames(30);
    constexpr int kFrames = 600;
    for (auto _ : state)
        game->frames(kFrames);
    state.counters["sim_per_wall"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames * TestEngine::kDt, benchmark::Counter::kIsRate);
    state.counters["still_in_scene"] = game->scene().name() == scene;
}

const bool registered = [] {
    for (const std::string& scene : allScenes()) {
        auto* b = benchmark::RegisterBenchmark(("Frame/" + scene).c_str(),
                                               [scene](benchmark::State& s) { frameOf(s, scene); });
        b->UseManualTime()->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
        // These two move on by themselves within a second (and are rebuilt): a fixed count of frames
        // keeps the rebuilding from taking minutes.
        if (scene == SceneNames::Startup || scene == SceneNames::LoadingScene) b->Iterations(3000);
        // A fixed count of timed frames in one run, for counting instructions under a profiler.
        if (const char* n = std::getenv("PROFILE_FRAMES")) b->Iterations(std::atoi(n))->Repetitions(1);
        // The bare twin right after, in its own benchmark: a frame of its tape an iteration.
        benchmark::RegisterBenchmark(("Frame/" + scene + "/bare").c_str(),
                                     [scene](benchmark::State& s) { bareOf(s, scene); })
            ->UseManualTime()
            ->Iterations(kTapeFrames)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMicrosecond);
    }
    for (const std::string& scene : allScenes()) {
        benchmark::RegisterBenchmark(("Build/" + scene).c_str(),
                                     [scene](benchmark::State& s) { sceneBuild(s, scene); })
            ->UseManualTime()
            ->Iterations(10)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
        if (scene == SceneNames::Startup || scene == SceneNames::MainMenu) continue;
        benchmark::RegisterBenchmark(("Switch/" + scene).c_str(),
                                     [scene](benchmark::State& s) { sceneSwitch(s, scene); })
            ->UseManualTime()
            ->Iterations(10)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    }
    for (const std::string& scene : {SceneNames::Traffic, SceneNames::MainMenu})
        benchmark::RegisterBenchmark(("Headless/" + scene).c_str(),
                                     [scene](benchmark::State& s) { headlessSpeed(s, scene); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK(trafficGrowth)
    ->Name("Growth/TrafficCars")
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(bareTrafficGrowth)
    ->Name("Growth/BareTrafficCars")
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(kGrowthTapeFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(loadingScreenAfter)
    ->Name("LoadingScreenAfter")
    ->Arg(1)
    ->Arg(10)
    ->Arg(60)
    ->Iterations(15)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
