#pragma once

#include "app/KeyActions.h"
#include "platform/Frontend.h"
#include "platform/desktop/GraphicsContext.h"
#include "platform/desktop/SdlAudioOutput.h"
#include "platform/desktop/SdlInput.h"
#include "platform/render/FrameFences.h"
#include "platform/render/SceneRenderer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Settings of a windowed run, from the command line.
struct DesktopOptions {
    int windowWidth = 1280;
    int windowHeight = 800;
    bool fullscreen = false;
    std::optional<std::filesystem::path> prefs;
    std::optional<std::string> scene; // start there instead of the start-up scene
    bool help = false;
    bool ads = false; // the simulated advertising networks, off unless asked for
};

// Reads the windowed mode's options; on a bad option returns none and says why in `error`.
std::optional<DesktopOptions> parseDesktopOptions(const std::vector<std::string>& args, std::string& error);

// The longest a single frame may last: a stall (a dragged window, a breakpoint) does not fling the game.
inline constexpr float kMaxFrameSeconds = 0.25f;
// The game's duration for a frame that really took `elapsed` seconds.
float frameSeconds(double elapsed);

// The game in a desktop window: SDL events in, the rendered frame and the mixed sound out.
class DesktopFrontend : public platform::Frontend {
public:
    // Seconds on a steady clock; tests give a simulated one.
    using Clock = std::function<double()>;
    // The real clock.
    static Clock steadyClock();

    // Opens the window, renderer and sound; null with the reason in `error` when no window can open.
    static std::unique_ptr<DesktopFrontend> open(platform::Engine& engine,
                                                 const platform::GraphicsSettings& settings,
                                                 std::string& error, Clock clock = steadyClock());

    // Polls the window's events into the engine's input and measures the frame; false once it closes.
    bool beginFrame(platform::Engine& engine, float& deltaTime) override;
    // Draws the frame at the drawable size, tops the sound queue up and shows the frame.
    void endFrame(platform::Engine& engine) override;
    // The window.
    platform::GraphicsContext& graphics() { return *graphics_; }
    // Whether sound reaches a device.
    bool hasSound() const { return audio_->isOpen(); }

private:
    DesktopFrontend() = default;
    platform::WindowSize windowSize() const;

    // The renderer goes before the context it draws with.
    std::unique_ptr<platform::GraphicsContext> graphics_;
    std::unique_ptr<platform::SceneRenderer> renderer_;
    platform::render::FrameFences inFlight_{2}; // at most two frames queued: bounded memory and input lag
    std::unique_ptr<platform::SdlAudioOutput> audio_;
    // SDL's game controllers, hot-plugged; the subsystem outlives the controllers the input opened.
    struct ControllerSubsystem {
        bool on = false;
        ~ControllerSubsystem();
    } controllers_;
    platform::SdlInput input_;
    KeyActions keyActions_;
    Clock clock_;
    std::optional<double> lastFrame_;
};

// The whole windowed mode: options, engine, window, play. Returns the process exit code.
int runDesktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
