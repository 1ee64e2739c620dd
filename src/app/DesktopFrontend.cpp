/*
 * Runs the game in an SDL window, from the command line to the exit code. runDesktop checks the
 * options and the preference path, builds the engine, opens the frontend on it and hands both to
 * the game loop. Each frame then has two halves: beginFrame turns SDL events into the engine's
 * input and works out the frame time, endFrame draws at the size beginFrame stored, feeds the
 * sound and presents. A hang-up signal only sets a flag, which the next beginFrame treats like a
 * closed window.
 */
#include "app/DesktopFrontend.h"

#include "app/Arguments.h"
#include "app/ArrowKeys.h"
#include "app/HeadlessRunner.h"
#include "app/LogLines.h"
#include "app/ScreenButtons.h"
#include "gui/ClickEventManager.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/desktop/SystemLinkOpener.h"
#include "scenes/Scenes.h"
#include "scenes/SoundClips.h"
#include "state/SceneNames.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// Frames closer together than about 4.17 ms are held back in beginFrame.
constexpr double kMinFrameSeconds = 1.0 / 240;

const char* const kUsage =
    "usage: tarmac [--window WxH] [--fullscreen] [--prefs FILE] [--scene NAME] [--ads]\n"
    "       tarmac --headless [--screen WxH] [--dt SECONDS] [--prefs FILE]\n"
    "                         [--scene NAME] [--seconds S] [--ads] [SCRIPT]\n";

// A display server to show a window on, or a video driver the player chose (a console's own, say).
bool hasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

// SDL falls back to drivers that draw into memory when there is no display; they count only when asked for.
bool showsAWindow() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    std::string name = driver;
    if (name != "offscreen" && name != "dummy") return true;
    // An in-memory driver counts as wanted when the variable names exactly that driver.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && name == asked;
}

// SDL turns SIGINT and SIGTERM into a quit event; a closed terminal's SIGHUP ends the game the same way, so
// the kilometres driven are saved first.
volatile std::sig_atomic_t g_hangUp = 0;

void onHangUp(int) {
    // A signal handler may do very little, so it leaves a flag and beginFrame does the quitting in
    // the normal flow of the loop.
    g_hangUp = 1;
}

void quitOnHangUp() {
    struct sigaction action {};
    action.sa_handler = onHangUp;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGHUP, &action, nullptr);
}

} // namespace

std::optional<DesktopOptions> parseDesktopOptions(const std::vector<std::string>& args, std::string& error) {
    DesktopOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` onto the value, so the loop's own increment then passes it by. The next
        // argument is taken whatever it looks like: after `--prefs`, "--ads" is a file name.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--ads") {
            o.ads = true;
        } else if (a == "--window") {
            auto v = value();
            if (!v) return std::nullopt;
            const std::optional<PixelSize> size = parsePixelSize(*v, 1);
            if (!size) {
                error = "--window takes WIDTHxHEIGHT in pixels, each 1 to 16384, such as 1280x800, not " +
                        platform::quoted(*v);
                return std::nullopt;
            }
            o.windowWidth = size->width;
            o.windowHeight = size->height;
        } else if (a == "--prefs") {
            auto v = value();
            if (!v) return std::nullopt;
            o.prefs = *v;
        } else if (a == "--scene") {
            auto v = value();
            if (!v) return std::nullopt;
            o.scene = *v;
        } else {
            error = a.rfind("-", 0) == 0 ? "unknown option " + platform::shortened(a)
                                         : "unexpected argument " + platform::quoted(a);
            return std::nullopt;
        }
    }
    return o;
}

float frameSeconds(double elapsed) {
    // Written as a negated comparison so that NaN gives 0 as well as zero and negative times.
    // 0.016 passes through; a 3 s stall becomes 0.25.
    if (!(elapsed > 0.0)) return 0.0f;
    return static_cast<float>(std::min(elapsed, static_cast<double>(kMaxFrameSeconds)));
}

DesktopFrontend::Clock DesktopFrontend::steadyClock() {
    return [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
}

DesktopFrontend::ControllerSubsystem::~ControllerSubsystem() {
    // SDL counts the starts of a subsystem, so only a start that succeeded is paired with a quit.
    if (on) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::unique_ptr<DesktopFrontend> DesktopFrontend::open(platform::Engine& engine,
                                                       const platform::GraphicsSettings& settings,
                                                       std::string& error, Clock clock) {
    // A hidden window needs no display, so both display checks leave it out. This one comes before
    // the context is opened; the second has to wait until afterwards, because SDL names no driver
    // before its video has started.
    if (!settings.hidden && !hasDisplay()) {
        error = "no display to show a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    // The constructor is private, which make_unique cannot reach. Every early return below
    // destroys the half-built frontend and what it has opened so far.
    std::unique_ptr<DesktopFrontend> f(new DesktopFrontend());
    f->graphics_ = platform::GraphicsContext::open(settings, error);
    if (!f->graphics_) return nullptr;
    if (!settings.hidden && !showsAWindow()) {
        error = std::string("no display to show a window on (SDL found only its \"") +
                SDL_GetCurrentVideoDriver() + "\" video driver)";
        return nullptr;
    }
    // Controllers plugged in now or later announce themselves as events; without the subsystem the game
    // plays on with touch, mouse and keys.
    f->controllers_.on = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    f->renderer_ = platform::SceneRenderer::create(error);
    if (!f->renderer_) return nullptr;
    f->audio_ = std::make_unique<platform::SdlAudioOutput>(engine.audio(), engine.log());
    f->clock_ = std::move(clock);
    quitOnHangUp();
    return f;
}

platform::WindowSize DesktopFrontend::windowSize() const {
    platform::WindowSize s;
    // SDL gives the window size in its own units, and on a high-density display the drawable can
    // have more pixels than that, so both are kept.
    SDL_GetWindowSize(graphics_->window(), &s.width, &s.height);
    s.pixelWidth = graphics_->drawableWidth();
    s.pixelHeight = graphics_->drawableHeight();
    return s;
}

bool DesktopFrontend::beginFrame(platform::Engine& engine, float& deltaTime) {
    platform::Input& in = engine.input();
    input_.beginFrame(in);
    bool quit = false;
    platform::WindowSize size = windowSize();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) quit = true;
        if (event.type == SDL_APP_WILLENTERBACKGROUND) engine.notifyBackground(true);
        if (event.type == SDL_APP_DIDENTERFOREGROUND) engine.notifyBackground(false);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED)
            engine.notifyBackground(true);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESTORED)
            engine.notifyBackground(false);
        input_.handleEvent(event, size, in);
        // Events later in this same poll are placed by the new size, and so is the frame drawn
        // afterwards.
        if (event.type == SDL_WINDOWEVENT) size = windowSize();
    }
    input_.endFrame(in);
    if (g_hangUp) {
        g_hangUp = 0;
        quit = true;
    }
    // The drawable size is what the frame is drawn at; a minimised window may report nothing.
    in.screenWidth = std::max(size.pixelWidth, 1);
    in.screenHeight = std::max(size.pixelHeight, 1);
    if (quit) {
        // Quitting skips the key actions and the timing; the engine hears of it before the loop is
        // told to end.
        engine.notifyQuit();
        return false;
    }
    keyActions_.apply(engine);

    double now = clock_();
    if (lastFrame_ && now - *lastFrame_ < kMinFrameSeconds) {
        // Without vertical sync (a virtual display, a driver setting) frames would spin a core for nothing.
        double rest = std::clamp(kMinFrameSeconds - (now - *lastFrame_), 0.0, kMinFrameSeconds);
        // SDL_Delay takes whole milliseconds, so the remainder is cut: 1 ms after the last frame,
        // 3.17 ms of rest becomes a delay of 3. The clock is read again so that the pause counts
        // into this frame's time.
        SDL_Delay(static_cast<Uint32>(rest * 1000.0));
        now = clock_();
    }
    // The first frame has no frame before it to measure from.
    deltaTime = lastFrame_ ? frameSeconds(now - *lastFrame_) : 0.0f;
    // Holds the real time, not the capped one, so what a stall lost is dropped and not made up by
    // later frames.
    lastFrame_ = now;
    return true;
}

void DesktopFrontend::endFrame(platform::Engine& engine) {
    const platform::Input& in = engine.input();
    // The screen size is the one beginFrame put into the input, at least 1 by 1, so layout and
    // drawing agree within the frame.
    renderer_->render(engine, in.screenWidth, in.screenHeight);
    audio_->pump();
    graphics_->present();
    inFlight_.frameSubmitted();
    // With a speaker, the game's sounds are made one a frame while the splash plays, not when first heard.
    if (audio_->isOpen()) MakeNextSoundClip();
}

int runDesktop(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<DesktopOptions> options = parseDesktopOptions(args, error);
    if (!options) {
        err << "tarmac: " << error << "\n" << kUsage;
        return 2;
    }
    if (options->help) {
        out << kUsage << "With no options the game opens a window and plays from the start.\n";
        return 0;
    }

    const std::filesystem::path prefs =
        options->prefs ? *options->prefs : platform::PreferenceStore::defaultPath();
    if (std::string problem = prefsPathProblem(prefs); !problem.empty()) {
        err << "tarmac: " << problem << "\n";
        return kExitBadInput;
    }

    platform::EngineSettings settings;
    settings.prefsPath = prefs;
    settings.screenWidth = options->windowWidth;
    settings.screenHeight = options->windowHeight;
    // Still null while the engine is being built, so lines logged by its constructor carry a
    // default time in place of reading an engine that does not exist yet.
    platform::Engine* running = nullptr;
    settings.logSink = [&](platform::Log::Level level, const std::string& line) {
        out << logLine(running ? running->time() : platform::Time{}, level, line) << std::endl;
    };
    platform::Engine engine(settings);
    running = &engine;
    engine.log().setDeveloperLines(developerLogWanted());
    if (!checkStart(engine, !options->prefs, err)) return kExitNoResources;
    BindArrowKeys(engine.virtualInput());
    // There is no real network: the placeholders only show when asked for.
    engine.ads().settings.enabled = options->ads;
    engine.setLinkOpener(std::make_unique<platform::SystemLinkOpener>(engine.log()));

    platform::GraphicsSettings graphics;
    graphics.width = options->windowWidth;
    graphics.height = options->windowHeight;
    graphics.fullscreen = options->fullscreen;
    // Declared after the engine and so destroyed before it, while the audio and log that the sound
    // output was given still exist.
    std::unique_ptr<DesktopFrontend> frontend = DesktopFrontend::open(engine, graphics, error);
    if (!frontend) {
        err << "tarmac: no window can open: " << error << "\n"
            << "To play anyway, run it under a virtual display (xvfb-run -a tarmac), or watch the game's "
               "event lines with tarmac --headless.\n";
        return 1;
    }
    RegisterScenes(engine.scenes());
    const std::string first = options->scene.value_or(SceneNames::Startup);
    // Names are known only once the scenes are registered, and the check has to come before the
    // scene starts.
    if (!checkSceneName(engine, first, err)) return 2;
    startInScene(engine, first);
    platform::runGame(engine, *frontend);
    out.flush();
    return 0;
}
