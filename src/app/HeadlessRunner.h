#pragma once

#include "app/InputTape.h"
#include "app/KeyActions.h"
#include "app/Script.h"
#include "app/ScriptedDriver.h"
#include "platform/Frontend.h"
#include "world/RunRecording.h"

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
class GraphicsContext;
class SceneRenderer;
} // namespace platform

// Settings of a headless run, from the command line.
struct RunnerOptions {
    int screenWidth = 1280;
    int screenHeight = 800;
    float dt = 1.0f / 60.0f;
    std::optional<std::filesystem::path> prefs;
    std::optional<std::string> scene;
    std::optional<double> seconds;
    std::optional<std::string> script; // a path, or "-" for standard input
    bool ads = false;                  // --ads: the simulated advertising networks are on
};

// Reads the runner's options (after --headless); on a bad option returns none and says why in `error`.
std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& args, std::string& error);

// Plays the game with scripted input on a fixed frame time and prints what happens, one line per event.
class HeadlessRunner : public platform::Frontend {
public:
    HeadlessRunner(std::vector<ScriptCommand> commands, float dt, std::ostream& out, std::ostream& err);
    ~HeadlessRunner() override;

    // Plays frames until the script ends; without a script, for `seconds`.
    void runFor(double seconds) { idleFrames_ = frameCount(seconds); }
    bool beginFrame(platform::Engine& engine, float& deltaTime) override;
    void endFrame(platform::Engine& engine) override;
    // 0 when the script ran to its end; 3 when a command found nothing to act on or timed out; 4 when a
    // screenshot failed.
    int exitCode() const { return exitCode_; }
    // An event line as printed without its time stamp ("log: TEXT", "scene: NAME"), for the commands that
    // wait for one.
    void noteEvent(const std::string& event);
    // How long `drive` and `waitfor` wait when their script gives no `max`.
    static constexpr double kDefaultMaxSeconds = 120.0;
    // Everything given to the game from its start, for `record`: begun before the first frame.
    InputTape& tape() { return tape_; }
    // Plays the recording's tape before the script's other commands, then checks the run against it.
    void startReplay(TapePlayer player, RunRecording recording) {
        replay_ = std::move(player);
        replayed_ = std::move(recording);
    }

private:
    KeyActions keyActions_;
    struct PlannedFrame {
        std::vector<platform::Touch> touches;
        bool mouseDown = false;
        bool mouseUp = false;
        platform::Vec2 mouse{0, 0};
        long repeat = 1;
    };

    long frameCount(double seconds) const;
    // Runs commands that act between frames until one plans frames; false when the script is over.
    bool planNext(platform::Engine& engine);
    void execute(platform::Engine& engine, const ScriptCommand& cmd);
    void planTouch(int finger, platform::TouchPhase phase, platform::Vec2 at);
    void planHold(int finger, platform::Vec2 at, double seconds);
    void planDrag(int finger, platform::Vec2 to, double seconds);
    // The centre of the on-screen part of the frontmost visible button of that name, or none.
    std::optional<platform::Vec2> buttonCentre(platform::Engine& engine, const std::string& name);
    void stop(const ScriptCommand& cmd, const std::string& message);
    // Feeds the next frame of the tape being replayed; false once it is over.
    bool replayFrame(platform::Engine& engine, float& deltaTime);
    // The replayed run against its recording, said in one line.
    void checkReplay(platform::Engine& engine);
    void record(platform::Engine& engine, const ScriptCommand& cmd);
    void inspect(platform::Engine& engine, const std::string& what);
    // Draws the frame that last ran offscreen and writes it as a PNG (graphics open on the first one).
    void screenshot(platform::Engine& engine, const ScriptCommand& cmd);
    std::string stamp(platform::Engine& engine) const;
    // `drive` and `waitfor` plan their frames one at a time until they are done.
    void startActive(const ScriptCommand& cmd);
    void stepActive(platform::Engine& engine);
    std::string activeTimeout() const;

    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    float dt_;
    std::ostream& out_;
    std::ostream& err_;
    std::deque<PlannedFrame> planned_;
    std::map<int, platform::Vec2> fingers_; // last position of each finger, for movement
    std::map<int, platform::Vec2> resting_; // fingers put down with `down`: they rest until `up`
    std::map<std::string, long> heldKeys_;  // keys held for a number of frames
    std::vector<std::string> pendingKeys_;
    long idleFrames_ = 0;
    struct Active {
        const ScriptCommand* cmd = nullptr;
        long framesLeft = 0;
        bool seen = false; // its `until` event came
    };
    std::optional<Active> active_;
    ScriptedDriver driver_;
    InputTape tape_;
    std::optional<TapePlayer> replay_;
    std::optional<RunRecording> replayed_;
    int exitCode_ = 0;
    bool stopped_ = false;
    // The renderer goes before the context it draws with.
    std::unique_ptr<platform::GraphicsContext> graphics_;
    std::unique_ptr<platform::SceneRenderer> renderer_;
};

// Starts the game in a registered scene as a launch would; straight into a mode or stunt scene it first sets
// what the menu would have chosen, and the boot object comes without its menu load.
void startInScene(platform::Engine& engine, const std::string& first);
// Whether the game can start: the resource folder is there and a font loads (if not, says so on `err`); also
// logs where progress is kept when the default preference file falls back to the working folder.
bool checkStart(platform::Engine& engine, bool defaultPrefs, std::ostream& err);
// Whether `name` is a registered scene; if not, says so on `err` with the names there are.
bool checkSceneName(platform::Engine& engine, const std::string& name, std::ostream& err);

// The whole headless mode: options, script, engine, run. Returns the process exit code.
int runHeadless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
