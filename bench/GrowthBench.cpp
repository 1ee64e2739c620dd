// How the engine's per-frame services grow with their load: running tweens, pending waits and repeating
// calls, and the screen-button hit test over many screen textures. Run: build/default/bench
// --benchmark_filter=Growth
#include "BenchScenes.h"
#include "gui/GUIClickEvent.h"
#include "platform/Routine.h"
#include "platform/Scheduler.h"
#include "platform/ScreenTexture.h"
#include "platform/Tween.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using platform::Vec3;

// An empty scene on a quiet engine, built by `fill`.
std::unique_ptr<TestEngine> sceneOf(const std::function<void(platform::Scene&)>& fill) {
    auto game = quietEngine();
    game->engine.scenes().add("Bench", fill);
    game->engine.start("Bench");
    game->frames(2);
    return game;
}

// One frame of an otherwise empty scene with N objects, each moving back and forth on a tween.
void Tweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto game = sceneOf([](platform::Scene&) {});
    for (int i = 0; i < n; ++i) {
        platform::Object& o = game->scene().createObject("Tweened");
        game->engine.tweens().start(platform::moveTo(o, Vec3(1, 2, 3))
                                        .time(5.0f)
                                        .easing(platform::Ease::Linear)
                                        .looping(platform::LoopMode::PingPong));
    }
    game->frames(2);
    for (auto _ : state)
        game->engine.runFrame(TestEngine::kDt);
    state.counters["tweens"] = static_cast<double>(game->engine.tweens().count());
    state.SetComplexityN(n);
}

// The same frame with the N objects and no tweens: what the objects alone cost the engine.
void Objects(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto game = sceneOf([](platform::Scene&) {});
    for (int i = 0; i < n; ++i)
        game->scene().createObject("Still");
    game->frames(2);
    for (auto _ : state)
        game->engine.runFrame(TestEngine::kDt);
    state.SetComplexityN(n);
}

// A routine that waits far longer than any benchmark runs.
platform::Routine waitLong() {
    co_await platform::WaitForSeconds{1e6f};
}

// One frame's scheduler work (due calls, then routines) with N routines waiting on a long wait.
void SchedulerWaits(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    platform::Scheduler scheduler;
    platform::Time now;
    int owners[1];
    for (int i = 0; i < n; ++i)
        scheduler.startRoutine(&owners[0], waitLong(), "wait", now);
    for (auto _ : state) {
        now.time += TestEngine::kDt;
        ++now.frameCount;
        scheduler.runCalls(now);
        scheduler.resumeRoutines(now);
    }
    state.counters["routines"] = static_cast<double>(scheduler.routineCount());
    state.SetComplexityN(n);
}

// The same with N repeating calls every 0.01 s (as the loading screen's counter), each run once or twice
// a frame.
void SchedulerRepeating(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    platform::Scheduler scheduler;
    platform::Time now;
    int owners[1];
    long runs = 0;
    for (int i = 0; i < n; ++i)
        scheduler.schedule(
            &owners[0], "tick", [&runs] { ++runs; }, 0.01f, 0.01f, now);
    for (auto _ : state) {
        now.time += TestEngine::kDt;
        ++now.frameCount;
        scheduler.runCalls(now);
        scheduler.resumeRoutines(now);
    }
    state.counters["calls"] = static_cast<double>(scheduler.callCount());
    state.counters["runs_per_frame"] = static_cast<double>(runs) / static_cast<double>(state.iterations());
    state.SetComplexityN(n);
}

// A screen-button set over N screen textures, all covering the centre of the 1280 × 800 screen.
struct Buttons {
    std::unique_ptr<TestEngine> game;
    GUIClickEvent* set = nullptr;

    explicit Buttons(int n) {
        game = sceneOf([this, n](platform::Scene& s) {
            platform::Object& gui = s.createObject("GUI");
            set = &s.createObject("ButtonSet", &gui).addComponent<GUIClickEvent>();
            s.createObject("SelectionEffect", &gui).addComponent<platform::ScreenTexture>();
            for (int i = 0; i < n; ++i) {
                platform::Object& o = s.createObject("Button" + std::to_string(i % 7));
                o.transform().setLocalScale(Vec3(0, 0, 1));
                o.transform().setPosition(Vec3(0.25f, 0.25f, static_cast<float>(i % 13)));
                o.addComponent<platform::ScreenTexture>().pixelInset = platform::Rect{0, 0, 640, 400};
            }
        });
    }
    void frame(platform::TouchPhase phase) {
        platform::Input& in = game->engine.input();
        in.beginFrame();
        platform::Touch t;
        t.phase = phase;
        t.position = platform::Vec2(640, 400);
        in.touches = {t};
        game->engine.runFrame(TestEngine::kDt);
    }
};

// The release hit test of one touch: which of the N textures under the finger is frontmost.
void HitTest(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buttons b(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.set->CheckClick(platform::Vec2(640, 400)));
    state.SetComplexityN(n);
}

// A whole tap on the N textures: the frame the finger lands (press hit test, highlight) and the frame it
// lifts (release hit test, dispatch), with everything else the engine does in those frames.
void TapFrames(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Buttons b(n);
    for (auto _ : state) {
        b.frame(platform::TouchPhase::Began);
        b.frame(platform::TouchPhase::Ended);
    }
    state.SetComplexityN(n);
}

// Sizes 10, 30, 100, 300, … up to a limit, enough points for a plot.
void upTo(benchmark::internal::Benchmark* b, long limit) {
    for (long n = 10; n <= limit; n *= 10) {
        b->Arg(n);
        if (n * 3 <= limit) b->Arg(n * 3);
    }
    b->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
}
void upTo100k(benchmark::internal::Benchmark* b) {
    upTo(b, 100000);
}
void upTo10k(benchmark::internal::Benchmark* b) {
    upTo(b, 10000);
}

} // namespace

BENCHMARK(Tweens)->Name("Growth/Tweens")->Apply(upTo100k);
BENCHMARK(Objects)->Name("Growth/Objects")->Apply(upTo100k);
BENCHMARK(SchedulerWaits)->Name("Growth/SchedulerWaits")->Apply(upTo100k);
BENCHMARK(SchedulerRepeating)->Name("Growth/SchedulerRepeating")->Apply(upTo100k);
BENCHMARK(HitTest)->Name("Growth/HitTest")->Apply(upTo10k);
BENCHMARK(TapFrames)->Name("Growth/TapFrames")->Apply(upTo10k);
