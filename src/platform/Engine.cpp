/*
 * Drives the game one frame at a time and owns the services that the scene's components use. The
 * constructor wires the log before the preference store and the scene; start then loads a first
 * scene, and each runFrame call cleans its delta, runs the services in a fixed order and ends with
 * any pending scene switch. All engines share g_current, which names the one last built or driven
 * and is what missing and Engine::current read.
 */
#include "platform/Engine.h"

#include "platform/Resources.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
Engine* g_current = nullptr;
} // namespace

Engine::Engine(EngineSettings settings) {
    g_current = this;
    input_.screenWidth = settings.screenWidth;
    input_.screenHeight = settings.screenHeight;
    sizedWidth_ = settings.screenWidth;
    sizedHeight_ = settings.screenHeight;
    log_.setSink(std::move(settings.logSink));
    prefs_ = std::make_unique<PreferenceStore>(settings.prefsPath,
                                               [this](const std::string& line) { log_.error(line); });
    scene_ = std::make_unique<Scene>(*this);
    Resources::shared().setErrorSink([this](const std::string& line) { log_.error(line); });
}

Engine::~Engine() {
    // The scene goes first: its components' onDestroy may still use the other services.
    scene_.reset();
    // Written after the scene has gone, so preferences set in an onDestroy are kept.
    if (prefs_ && prefs_->dirty()) prefs_->flush();
    if (g_current == this) {
        g_current = nullptr;
        Resources::shared().setErrorSink({});
    }
}

void Engine::setRenderOptions(const RenderOptions& options) {
    RenderOptions o = options;
    // The finite test comes first because clamp lets a NaN through. A scale of 0.3 becomes 0.5, 2
    // becomes 1, and NaN or infinity becomes 1.
    o.renderScale = std::isfinite(o.renderScale) ? std::clamp(o.renderScale, 0.5f, 1.0f) : 1.0f;
    o.msaaSamples = o.msaaSamples > 0 ? 4 : 0;
    o.drawDistance = std::isfinite(o.drawDistance) && o.drawDistance > 0.0f ? o.drawDistance : 0.0f;
    renderOptions_ = o;
}

Engine* Engine::current() {
    return g_current;
}

bool missing(const char* what) {
    if (Engine* engine = g_current; engine && engine->log().developerLines())
        engine->log().developer(std::string("missing ") + what);
    return false;
}

bool Engine::start(const std::string& scene) {
    if (!scenes_.has(scene)) {
        log_.error("cannot start in scene \"" + scene + "\": no scene of that name");
        return false;
    }
    switchScene(scene);
    return true;
}

void Engine::switchScene(const std::string& name) {
    const SceneManager::Builder* build = scenes_.builder(name);
    if (!build) return;
    // Copy the builder: a scene's build may register scenes and invalidate the pointer.
    SceneManager::Builder copy = *build;
    scene_->replace(name, copy);
    ++sceneLoads_;
    log_.event(Log::Level::Scene, name);
}

void Engine::notifyQuit() {
    g_current = this;
    scene_->applicationQuit();
    // Comes after the components, so that what they save on quitting is written too.
    if (prefs_->dirty()) prefs_->flush();
}

void Engine::notifyBackground(bool inBackground) {
    g_current = this;
    scene_->applicationPause(inBackground);
    // Flushed even when coming back: a phone may end a backgrounded game without another word.
    if (prefs_->dirty()) prefs_->flush();
}

void Engine::runFrame(float deltaTime) {
    g_current = this;
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    // Written back to the clock, so a bad scale stops scaled time until the game sets another.
    if (!std::isfinite(time_.timeScale) || time_.timeScale < 0.0f) time_.timeScale = 0.0f;
    time_.unscaledDeltaTime = deltaTime;
    time_.deltaTime = deltaTime * time_.timeScale;

    tweens_.setClock(time_.time, time_.unscaledTime);
    input_.emulatePointer();
    if (input_.screenWidth != sizedWidth_ || input_.screenHeight != sizedHeight_ ||
        input_.pixelsPerPoint != sizedPixelsPerPoint_ || !(input_.safeInsets == sizedInsets_)) {
        sizedWidth_ = input_.screenWidth;
        sizedHeight_ = input_.screenHeight;
        sizedPixelsPerPoint_ = input_.pixelsPerPoint;
        sizedInsets_ = input_.safeInsets;
        scene_->screenResized();
    }
    scene_->startPending();
    virtualInput_.update(input_, time_.deltaTime);

    // Physics in fixed slices of scaled time; a long stall runs a bounded number of steps and drops the rest.
    physicsAccumulator_ += time_.deltaTime;
    int steps = 0;
    const float frameDelta = time_.deltaTime;
    // Runs whole slices only; the remainder waits for the next frame. If the slice were 0.02 s
    // with 0.05 s owed, two steps would run and 0.01 s stay. The small tolerance counts a sum that
    // rounding left just short.
    while (physicsAccumulator_ + 1e-7 >= Time::fixedDeltaTime && steps < Time::maxStepsPerFrame) {
        time_.inFixedStep = true;
        // Code that reads deltaTime during a fixed update sees the slice; the frame's own value is
        // put back after the loop.
        time_.deltaTime = Time::fixedDeltaTime;
        scene_->fixedUpdate();
        physics_.step(Time::fixedDeltaTime);
        if (physicsStep_) physicsStep_(Time::fixedDeltaTime);
        physicsAccumulator_ -= Time::fixedDeltaTime;
        ++steps;
    }
    // Drops the debt only when the step bound was hit and a whole slice is still owed; a smaller
    // remainder is kept.
    if (steps == Time::maxStepsPerFrame && physicsAccumulator_ >= Time::fixedDeltaTime)
        physicsAccumulator_ = 0.0;
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;

    scene_->update();
    tweens_.update(*scene_);
    ads_.advance(time_.deltaTime, time_.unscaledDeltaTime);
    scheduler_.runCalls(time_);
    scheduler_.resumeRoutines(time_);
    scene_->lateUpdate();
    gui_.beginPass(input_);
    scene_->gui();

    // End of frame: destroys, the frame's preference writes, then a scene switch.
    scene_->removeDestroyed();
    if (prefs_->dirty()) prefs_->flush();
    scenes_.advance(time_.unscaledDeltaTime);
    if (!audio_.mixedByFrontend()) audio_.advance(time_.unscaledDeltaTime);
    // Switching after the component passes means none of them is cut off halfway; the new scene's
    // starts run in the next frame.
    if (auto next = scenes_.takePendingSwitch()) switchScene(*next);

    // The clock moves only now, so it holds the frame's starting time until here. A 0.1 s frame at
    // scale 0.5 adds 0.05 here and 0.1 below.
    time_.time += time_.deltaTime;
    time_.unscaledTime += time_.unscaledDeltaTime;
    ++time_.frameCount;
    // Tweens asked between frames count from the next frame's start, as routine waits do.
    tweens_.setClock(time_.time, time_.unscaledTime);
}

} // namespace platform
