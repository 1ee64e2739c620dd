#pragma once

#include "platform/AdNetworks.h"
#include "platform/Audio.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/LinkOpener.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/PreferenceStore.h"
#include "platform/RenderOptions.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Scheduler.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/VirtualInput.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct EngineSettings {
    std::filesystem::path prefsPath;
    int screenWidth = 1280;
    int screenHeight = 800;
    // Where log lines go from the start (the preference store reports while it loads).
    Log::Sink logSink;
};

// Runs the game: owns the clock, input, log, preference store, scenes, scheduler and tweens, and plays
// one frame at a time in a fixed order (starts, physics steps, update, tweens, named calls, routines,
// late update, GUI pass, end of frame).
class Engine {
public:
    explicit Engine(EngineSettings settings);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that is running, for class-wide code that has no object to ask.
    static Engine* current();

    Time& time() { return time_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    PreferenceStore& prefs() { return *prefs_; }
    SceneManager& scenes() { return scenes_; }
    Scene& scene() { return *scene_; }
    Scheduler& scheduler() { return scheduler_; }
    Tweens& tweens() { return tweens_; }
    Audio& audio() { return audio_; }
    Gui& gui() { return gui_; }
    AdNetworks& ads() { return ads_; }
    Physics& physics() { return physics_; }
    VirtualInput& virtualInput() { return virtualInput_; }
    LinkOpener& links() { return *links_; }
    // How the renderers draw the 3D scene (read every frame, so a change shows at once); until set, what
    // every front-end draws by itself: the High preset.
    const RenderOptions& renderOptions() const { return renderOptions_; }
    // Replaces the drawing options; values out of range are brought into it.
    void setRenderOptions(const RenderOptions& options);
    // Replaces the link opener (the default one only writes a log line); none keeps the current one.
    void setLinkOpener(std::unique_ptr<LinkOpener> opener) {
        if (opener) links_ = std::move(opener);
    }

    // Loads the first scene at once (no frame runs); false for an unknown name.
    bool start(const std::string& scene);
    // Plays one frame lasting `deltaTime` real seconds (0, negative or not finite counts as 0). When the
    // input's screen size, pixels per point or safe insets differ from those the elements were sized
    // for, they are resized first.
    void runFrame(float deltaTime);
    // The game is about to end: every live component hears it, then the preference store is written out.
    void notifyQuit();
    // The game goes to (true) or comes back from the background: the same, with the flag.
    void notifyBackground(bool inBackground);
    // How many scenes have loaded so far (each load starts the renderers' caches of scenery afresh).
    int sceneLoads() const { return sceneLoads_; }
    // Called once per physics step after the components' fixed updates; the physics world hooks in here.
    void setPhysicsStep(std::function<void(float)> step) { physicsStep_ = std::move(step); }

private:
    void switchScene(const std::string& name);

    Time time_;
    Input input_;
    Log log_;
    std::unique_ptr<PreferenceStore> prefs_;
    SceneManager scenes_{log_};
    Scheduler scheduler_;
    Tweens tweens_;
    Audio audio_{log_};
    Gui gui_;
    AdNetworks ads_{log_};
    std::unique_ptr<LinkOpener> links_ = std::make_unique<LogLinkOpener>(log_);
    // Declared before the scene so that the scene's bodies leave it before it goes.
    Physics physics_;
    VirtualInput virtualInput_;
    std::unique_ptr<Scene> scene_;
    std::function<void(float)> physicsStep_;
    double physicsAccumulator_ = 0.0;
    // The screen the live elements were last sized for.
    int sizedWidth_ = 0;
    int sizedHeight_ = 0;
    float sizedPixelsPerPoint_ = 1.0f;
    SafeInsets sizedInsets_;
    int sceneLoads_ = 0;
    RenderOptions renderOptions_ = renderOptionsFor(GraphicsQuality::High);
};

// For class-wide code with no component to ask: says once on the running engine's developer log that
// `what` is missing (as Component::missing does); always false.
bool missing(const char* what);
// Whether `part` is there; when not, says so as `missing` does (Component::wired, for code outside
// components).
template <class T> bool wired(const T& part, const char* what) {
    return static_cast<bool>(part) || missing(what);
}

} // namespace platform
