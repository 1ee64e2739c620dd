/*
 * Tests the desktop front-end at three levels: its option, frame-time and Escape functions called
 * directly, a front-end on SDL's offscreen driver stepped by a simulated clock, and the built game
 * run through the shell. Results are read from outside, as names in the TestEngine's event log,
 * frame times handed out, preferences on disk, exit codes and captured output. In a window a frame
 * is beginFrame, then the engine's runFrame with the time it gave, then endFrame; a false from
 * beginFrame ends the game and skips the other two. Tests that lack graphics or a shell tool skip
 * instead of failing.
 */
#include "app/DesktopFrontend.h"

#include "app/ScreenButtons.h"
#include "scenes/Scenes.h"
#include "state/SceneNames.h"
#include "support/TestEngine.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

using platform::Log;

namespace {

// SDL reads its drivers when it starts: no display and no sound card needed.
void useDriversWithoutHardware() {
    // The last argument replaces a value already in the environment, so the tests run alike on a
    // machine that has a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// How many times the dispatcher was handed a name.
int dispatched(const TestEngine& t, const std::string& name) {
    int n = 0;
    // The comparison adds 0 or 1. The whole text must match, so a "Btn_PauseStunt" entry does not
    // count as "Btn_Pause".
    for (const LoggedEvent& e : t.events)
        n += e.level == Log::Level::Info && e.text == name;
    return n;
}

// A scene holding one screen texture of that name at a screen position, with its look adjusted.
void addButtonScene(TestEngine& t, const std::string& scene, const std::vector<std::string>& names,
                    std::function<void(platform::ScreenTexture&)> adjust = {}) {
    // Both are captured by copy because the builder runs later, when the scene starts, and the
    // caller's arguments may be gone by then.
    t.engine.scenes().add(scene, [names, adjust](platform::Scene& s) {
        // The textures share one spot on screen and differ in depth: the first name gets z 1, the
        // second z 2.
        float z = 1;
        for (const std::string& name : names) {
            auto& tex = AddScreenTexture(s, name, platform::makeImage(name, 64, 64),
                                         platform::Rect{0, 0, 64, 64}, platform::Vec3(0.9f, 0.9f, z++));
            if (adjust) adjust(tex);
        }
    });
}

} // namespace

// --- Without a window ---

TEST(DesktopOptions, ReadsTheWindowedModesOptions) {
    std::string error;
    auto o = parseDesktopOptions({}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->windowWidth, 1280);
    EXPECT_EQ(o->windowHeight, 800);
    EXPECT_FALSE(o->fullscreen || o->help || o->prefs || o->scene);
    EXPECT_FALSE(o->ads) << "no placeholder ads unless asked for";
    EXPECT_TRUE(parseDesktopOptions({"--ads"}, error)->ads);

    o = parseDesktopOptions({"--window", "640x360", "--fullscreen", "--prefs", "/tmp/p.txt"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->windowWidth, 640);
    EXPECT_EQ(o->windowHeight, 360);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_EQ(o->prefs, std::filesystem::path("/tmp/p.txt"));
    EXPECT_TRUE(parseDesktopOptions({"--help"}, error)->help);
    EXPECT_EQ(parseDesktopOptions({"--scene", "Traffic"}, error)->scene, "Traffic");

    // Each message is matched as a prefix, so the parser may add detail after it. The size cases
    // cover a zero side, a third number, a missing x and a width that is too large.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"--window"}, "--window needs a value"},
        {{"--window", "0x800"}, "--window takes WIDTHxHEIGHT"},
        {{"--window", "1280x800x2"}, "--window takes WIDTHxHEIGHT"},
        {{"--window", "1280 800"}, "--window takes WIDTHxHEIGHT"},
        {{"--window", "99999x800"}, "--window takes WIDTHxHEIGHT"},
        {{"--prefs"}, "--prefs needs a value"},
        {{"--scene"}, "--scene needs a value"},
        {{"--screen", "10x10"}, "unknown option --screen"},
        {{"script.txt"}, "unexpected argument \"script.txt\""},
    };
    for (const auto& [args, message] : bad) {
        // Cleared so that a message left by the case before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(parseDesktopOptions(args, error)) << args[0];
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

TEST(DesktopFrameTime, IsTheRealDurationWithinSaneBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 1/64 and 0.25 are exact in binary, so the results can be compared with plain equality.
    // 0.2500001 lies just past the upper bound and must come back as 0.25. NaN compares false with
    // any number, so a clamp has to be written with care to turn it into 0.
    const std::vector<std::pair<double, float>> cases = {
        {1.0 / 64, 1.0f / 64}, {0.25, 0.25f}, {0.2500001, 0.25f}, {10.0, 0.25f},
        {inf, 0.25f},          {0.0, 0.0f},   {-0.5, 0.0f},       {nan, 0.0f},
    };
    for (const auto& [elapsed, expected] : cases)
        EXPECT_EQ(frameSeconds(elapsed), expected) << elapsed;
}

TEST(DesktopEscape, PressesThePauseButtonOnScreenAndNothingElse) {
    struct Case {
        const char* what;
        std::vector<std::string> buttons;
        std::function<void(platform::ScreenTexture&)> adjust;
        bool escape;
        const char* expected; // the name dispatched, or null
    };
    // Clear but still enabled: the alpha alone must keep Escape from pressing it.
    auto hidden = [](platform::ScreenTexture& t) { t.color.a = 0; };
    // Turns off one button by name, so in a scene with both the stunt pause stays available.
    auto disabled = [](platform::ScreenTexture& t) {
        if (t.object().name() == "Btn_Pause") t.setEnabled(false);
    };
    // Positions are fractions of the screen, so x = 1.5 puts the button half a screen past the
    // right edge.
    auto offScreen = [](platform::ScreenTexture& t) { t.object().transform().setPosition({1.5f, 0.5f, 1}); };
    // In the case with both buttons the stunt pause is added first, yet "Btn_Pause" is expected:
    // the choice does not follow the order of creation.
    const std::vector<Case> cases = {
        {"open-world pause", {"Btn_Pause"}, {}, true, "Btn_Pause"},
        {"stunt pause", {"Btn_PauseStunt"}, {}, true, "Btn_PauseStunt"},
        {"both: one press only", {"Btn_PauseStunt", "Btn_Pause"}, {}, true, "Btn_Pause"},
        {"disabled pause, stunt pause shown",
         {"Btn_Pause", "Btn_PauseStunt"},
         disabled,
         true,
         "Btn_PauseStunt"},
        {"invisible", {"Btn_Pause"}, hidden, true, nullptr},
        {"off screen", {"Btn_Pause"}, offScreen, true, nullptr},
        {"another button", {"Btn_Resume"}, {}, true, nullptr},
        {"no Escape", {"Btn_Pause"}, {}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine t;
        addButtonScene(t, "Buttons", c.buttons, c.adjust);
        ASSERT_TRUE(t.engine.start("Buttons"));
        t.frames(1);
        platform::Input& in = t.engine.input();
        in.beginFrame();
        if (c.escape) in.keysDown.insert("Escape");
        in.keysHeld.insert("Escape"); // held from before does not count
        pauseOnEscape(t.engine);
        // Checking the three names in each case also catches a second or wrong dispatch. A null
        // expectation short-circuits before it could be made into a string, and then demands zero
        // for each name.
        for (const char* name : {"Btn_Pause", "Btn_PauseStunt", "Btn_Resume"})
            EXPECT_EQ(dispatched(t, name), c.expected && std::string(c.expected) == name ? 1 : 0) << name;
    }
}

// --- In a window (SDL's offscreen driver) ---

namespace {

// Owns an engine and a front-end that reads its time from `now`, so a test decides how long a
// frame lasted without waiting for it.
struct DesktopFrontendTest : ::testing::Test {
    TestEngine t{320, 200};
    double now = 100.0; // the simulated clock
    float lastDt = -1;  // what the last frame was given
    std::unique_ptr<DesktopFrontend> frontend;

    void SetUp() override {
        useDriversWithoutHardware();
        platform::GraphicsSettings settings;
        settings.width = 320;
        settings.height = 200;
        settings.hidden = true;
        std::string error;
        // The clock captures `this` and reads `now` at each call, so later changes to the member
        // reach the front-end.
        frontend = DesktopFrontend::open(t.engine, settings, error, [this] { return now; });
        // A skip in SetUp keeps the test body from running, so the tests can use `frontend`
        // without a null check.
        if (!frontend) GTEST_SKIP() << "no graphics here: " << error;
    }

    // One frame that really lasted `seconds`; false when the front-end ended the game.
    bool frame(double seconds = 1.0 / 64) {
        // The clock moves first, because beginFrame measures the time since its last reading.
        now += seconds;
        float dt = -1;
        // On this path lastDt keeps the value of the last frame that was played.
        if (!frontend->beginFrame(t.engine, dt)) return false;
        lastDt = dt;
        t.engine.runFrame(dt);
        frontend->endFrame(t.engine);
        return true;
    }

    // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
    // number on error. The event then waits for the next beginFrame.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event keyDown(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        return e;
    }
};

} // namespace

TEST_F(DesktopFrontendTest, PlaysTheStartupSceneIntoTheMainMenu) {
    EXPECT_TRUE(frontend->hasSound());
    EXPECT_TRUE(t.engine.audio().mixedByFrontend());
    ASSERT_TRUE(t.engine.start(SceneNames::Startup));
    // sceneFrame is negative until the scene has been loaded; the limit of 80 ends the loop if the
    // menu never comes.
    for (int i = 0; i < 80 && t.sceneFrame(SceneNames::MainMenu) < 0; ++i)
        ASSERT_TRUE(frame());
    // The first frame has nothing to measure from; then 1/64 s a frame, so one second is 64 frames.
    EXPECT_EQ(t.sceneFrame(SceneNames::MainMenu), 65);
    // The engine's screen size has to match the drawable size in pixels, which the buttons'
    // positions are worked out from.
    EXPECT_EQ(t.engine.input().screenWidth, frontend->graphics().drawableWidth());
    EXPECT_EQ(t.engine.input().screenHeight, frontend->graphics().drawableHeight());
    EXPECT_EQ(t.engine.input().screenWidth, 320);
}

TEST_F(DesktopFrontendTest, FrameTimesFollowTheClockAndAStallDoesNotFlingTheGame) {
    ASSERT_TRUE(t.engine.start(SceneNames::Startup));
    // The clock runs 105, 105.02, 105.02, 135.02, 132.02, 132.52. The last row shows that the
    // front-end measures from the latest reading even when it went back: from 135.02 the step
    // would be -2.5 and give 0, but from 132.02 it is 0.5 and is cut to the maximum.
    const std::vector<std::pair<double, float>> frames = {
        {5.0, 0.0f}, // the first frame
        {0.02, 0.02f},
        {0.0, 0.0f},
        {30.0, kMaxFrameSeconds},
        {-3.0, 0.0f}, // a clock that went back
        {0.5, kMaxFrameSeconds},
    };
    for (const auto& [seconds, expected] : frames) {
        ASSERT_TRUE(frame(seconds));
        EXPECT_FLOAT_EQ(lastDt, expected) << seconds;
    }
}

TEST_F(DesktopFrontendTest, EscapeWithAPauseButtonOnScreenDispatchesIt) {
    addButtonScene(t, "Drive", {"Btn_Pause"});
    ASSERT_TRUE(t.engine.start("Drive"));
    ASSERT_TRUE(frame());
    EXPECT_EQ(dispatched(t, "Btn_Pause"), 0);
    // No key-up follows, so the key stays held in the next frame and must not count as a second
    // press.
    push(keyDown(SDLK_ESCAPE));
    ASSERT_TRUE(frame());
    EXPECT_EQ(dispatched(t, "Btn_Pause"), 1);
    ASSERT_TRUE(frame());
    EXPECT_EQ(dispatched(t, "Btn_Pause"), 1) << "held, not pressed again";
}

TEST_F(DesktopFrontendTest, ClosingTheWindowEndsTheGame) {
    ASSERT_TRUE(t.engine.start(SceneNames::Startup));
    ASSERT_TRUE(frame());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // The quit is seen in beginFrame, so the frame is refused before the engine runs it.
    EXPECT_FALSE(frame());
}

TEST_F(DesktopFrontendTest, TerminalSignalsEndTheGameAfterSavingAsClosingTheWindowDoes) {
    ASSERT_TRUE(t.engine.start(SceneNames::Startup));
    // One front-end serves the three signals, so a request to end must be used up when reported;
    // otherwise the next round's first frame would fail.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_TRUE(frame());
        // Saving the signal's own number gives each round a different value, so a file left by the
        // round before cannot satisfy the check below.
        t.engine.prefs().setInt("z3", signal);
        ASSERT_TRUE(t.engine.prefs().dirty());
        // raise returns after the handler has run in this thread, so the request is in place
        // before the next frame. Without a handler the signal would end the test process itself.
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_FALSE(frame()) << signal;
        EXPECT_FALSE(t.engine.prefs().dirty()) << signal << ": the kilometres were not saved";
        // A second store loads the file afresh, which proves the value is on disk and not just in
        // the engine's memory.
        EXPECT_EQ(platform::PreferenceStore(t.engine.prefs().path()).getInt("z3"), signal);
    }
}

// --- The game binary ---

namespace {

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, so the check on its text fails rather than
// the read.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs the command to its end with both outputs sent to files in `dir`. A later call in the same
// folder overwrites those files, but the earlier result holds its own copy of the text.
RunResult runShell(const TempDir& dir, const std::string& command) {
    std::string full =
        command + " >" + (dir.path / "out.txt").string() + " 2>" + (dir.path / "err.txt").string();
    int status = std::system(full.c_str());
    RunResult r;
    // -1 means the shell did not exit normally; it equals none of the exit codes the tests expect.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(dir.path / "out.txt");
    r.err = slurp(dir.path / "err.txt");
    return r;
}

// The start of a command run on a virtual display. Each test starts looking for a free display number at a
// number of its own: tests running side by side would otherwise race for the same one.
std::string onXvfb(int firstDisplay) {
    // With -a, xvfb-run moves up from the given number until it finds a free display. The timeout
    // ends a run that hangs, and the trailing space lets the caller append the command directly.
    return "timeout 120 xvfb-run -a -n " + std::to_string(firstDisplay) + " -s '-screen 0 1280x800x24' ";
}

bool onPath(const char* tool) {
    // The shell's own `command -v` exits with 0 when it finds the tool; its output is discarded to
    // keep the test log clear.
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

TEST(DesktopBinary, WithoutADisplaySaysHowToPlayAnyway) {
    TempDir dir;
    // With both display variables and the driver choice removed, SDL has no screen to find even
    // when the test runs on a desktop.
    RunResult r =
        runShell(dir, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 " +
                          std::string(TARMAC_BINARY) + " --prefs " + (dir.path / "prefs.txt").string());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("no window can open"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("xvfb-run"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("tarmac --headless"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("scene:"), std::string::npos) << "nothing was played: " << r.out;
}

TEST(DesktopBinary, HelpAndBadOptions) {
    TempDir dir;
    RunResult help = runShell(dir, std::string(TARMAC_BINARY) + " --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: tarmac [--window WxH] [--fullscreen] [--prefs FILE]", 0), 0u)
        << help.out;
    RunResult bad = runShell(dir, std::string(TARMAC_BINARY) + " --window tiny");
    // A bad option exits with 2, apart from the 1 of a game that could not open its window.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err.rfind("tarmac: --window takes WIDTHxHEIGHT", 0), 0u) << bad.err;
}

// The game binary in a real window on a virtual display plays into the menu and ends cleanly when told to
// stop (SDL turns it into a quit).
TEST(DesktopBinary, UnderXvfbPlaysInAWindowAndQuitsWhenTold) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "needs xvfb-run";
    TempDir dir;
    const std::string out = (dir.path / "game.txt").string();
    // The script waits for the menu by polling the game's output, at most 1200 times 0.05 s, about
    // a minute and within the outer timeout of 120 s. `wait` comes last so that the game's exit
    // code becomes the script's. If the menu never shows, the game is still stopped and the check
    // on its output fails.
    std::ofstream(dir.path / "play.sh") << R"(game="$1" prefs="$2" out="$3"
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$game" --prefs "$prefs" >"$out" 2>/dev/null &
pid=$!
for i in $(seq 1200); do grep -q "scene: MainMenu" "$out" && break; sleep 0.05; done
kill -TERM $pid
wait $pid
)";
    RunResult r = runShell(dir, onXvfb(140) + "sh " + (dir.path / "play.sh").string() + " " + TARMAC_BINARY +
                                    " " + (dir.path / "prefs.txt").string() + " " + out);
    std::string game = slurp(out);
    EXPECT_EQ(r.exitCode, 0) << r.err << game;
    EXPECT_EQ(game.rfind("t=0.000 f=0 scene: Startup\n", 0), 0u) << game;
    EXPECT_NE(game.find("scene: MainMenu"), std::string::npos) << game;
}

// A click and Escape injected into a real window reach the button dispatcher. The test runs itself again
// under a virtual display, where the second run opens the window and clicks with xdotool.
TEST(DesktopWindow, UnderXvfbAClickAndEscapeReachTheDispatcher) {
    // Set in the second run only, so that run goes on to the window instead of starting a third.
    const char* inner = std::getenv("TARMAC_INSIDE_XVFB");
    if (!inner) {
        if (!onPath("xvfb-run") || !onPath("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
        TempDir dir;
        // On Linux this link names the running test program, wherever it was built.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        RunResult r =
            runShell(dir, "TARMAC_INSIDE_XVFB=1 " + onXvfb(160) + self + " --gtest_filter=DesktopWindow.*");
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        // A skipped test also exits with 0, so the count of passed tests is needed to prove that
        // the inner run really clicked.
        EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
        return;
    }

    // Without this, an inherited offscreen driver would open a window that xdotool cannot find.
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TestEngine t;
    t.engine.scenes().add("Clicks", [](platform::Scene& s) {
        AddScreenButtonSet(s);
        // Bottom-left corner at (320, 200) on the 1280 × 800 page: the centre is (448, 248).
        AddButton(s, "Btn_Test", "TEST", platform::Vec3(0.25f, 0.25f, 1), 256, 96);
        // Its corner is at (1152, 680) and it is 96 wide and high, so it ends at (1248, 776),
        // inside the page, where Escape can press it.
        AddButton(s, "Btn_Pause", "II", platform::Vec3(0.9f, 0.85f, 1), 96, 96);
    });
    platform::GraphicsSettings settings; // a visible 1280 × 800 window named "Tarmac"
    std::string error;
    double now = 0;
    auto frontend = DesktopFrontend::open(t.engine, settings, error, [&now] { return now; });
    ASSERT_TRUE(frontend) << error;
    ASSERT_TRUE(t.engine.start("Clicks"));
    auto frame = [&] {
        // The game's time moves by a fixed 1/60 s a frame, however long the real frame and the
        // delay below take.
        now += 1.0 / 60;
        float dt = 0;
        ASSERT_TRUE(frontend->beginFrame(t.engine, dt));
        t.engine.runFrame(dt);
        frontend->endFrame(t.engine);
    };
    for (int i = 0; i < 5; ++i)
        frame();
    // Input goes through the X server; wait for it in real time, frame by frame.
    auto frameUntil = [&](const std::string& name) {
        // Stops at the first dispatch, or gives up after 1000 frames, at least ten seconds of
        // delays; the check after the call then reports the missing press.
        for (int i = 0; i < 1000 && dispatched(t, name) == 0; ++i) {
            frame();
            SDL_Delay(10);
        }
    };
    // From the top-left, as the window sees it.
    ASSERT_EQ(
        std::system("w=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tarmac$' | head -1) && "
                    "xdotool mousemove --window \"$w\" 448 552 click 1"),
        0);
    // The click's y counts down from the top: 800 - 248 = 552, the button's centre.
    frameUntil("Btn_Test");
    EXPECT_EQ(dispatched(t, "Btn_Test"), 1);
    // The keyboard follows the pointer, which is over the window now.
    ASSERT_EQ(std::system("xdotool key Escape"), 0);
    frameUntil("Btn_Pause");
    EXPECT_EQ(dispatched(t, "Btn_Pause"), 1);
    // Still one: Escape pressed the pause button and did not repeat the click.
    EXPECT_EQ(dispatched(t, "Btn_Test"), 1);
}
