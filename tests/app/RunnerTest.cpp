/*
 * Starts the game headless, once or several times per test, and judges it only by its exit code,
 * its two output streams and the files it leaves. A run gets its options and script through the
 * fixture, which also supplies the folder, so a second run in the same test starts from the
 * preferences the first one left. Many expected lines pair a game time with a frame number, which
 * ties them to the default step of 1/60 s; a change of step or an extra frame at startup breaks
 * them.
 */
#include "support/HeadlessRun.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace {

using RunResult = HeadlessRun;

// Runs the game binary headless with a script (or none) and options; prefs live in the test's folder.
struct RunnerTest : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so runs share this folder within a test but
    // not between tests.
    TempDir dir;
    // With useScript false the script argument is ignored and the run's length has to come from
    // the options, which is why those calls pass --seconds. An empty script with useScript true
    // still takes the script path.
    RunResult run(const std::string& options, const std::string& script = "", bool useScript = true) {
        return useScript ? runHeadless(dir, script, options) : runHeadlessArgs(dir, options);
    }
};

} // namespace

TEST_F(RunnerTest, BootsIntoTheMenuAfterOneSecondAndRemembersTheFirstStart) {
    RunResult first = run("--seconds 2", "", false);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // An ASSERT ends the test here, so the index below is not reached with no lines.
    ASSERT_FALSE(first.lines().empty());
    EXPECT_EQ(first.lines()[0], "t=0.000 f=0 scene: Startup");
    EXPECT_TRUE(first.has("t=1.000 f=60 scene: MainMenu")) << first.out;

    // Same folder as the first run, so the flag in this dump comes with the preferences that run
    // could save.
    RunResult second = run("", "dump\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("\"isFirstTime\":1"), std::string::npos) << second.out;
}

TEST_F(RunnerTest, ScriptsDriveFramesAndPrefsAndInspect) {
    RunResult r = run("--scene LoadingScene --screen 1920x1080", "pref int z2 4\n"
                                                                 "frames 2\n"
                                                                 "inspect LoadingScreen\n"
                                                                 "wait 0.5\n"
                                                                 "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // No target was set, so the loading screen says so once and stays.
    EXPECT_NE(r.out.find("error: loading screen: no target scene was set"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("inspect: LoadingScreen active=true position=(0,0,0) enabled=true "
                         "color=(0.5,0.5,0.5,0.5) inset=(0,0,1920,1080) rect=(0,0,1920,1080)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"z2\":4"), std::string::npos);
    // Two frames plus 0.5 s at 60 frames a second: 2 + 30 = 32.
    EXPECT_NE(r.out.find("\"frame\":32"), std::string::npos) << r.out;
}

TEST_F(RunnerTest, BadInputGivesClearErrorsAndExitCodes) {
    struct Case {
        std::string options;
        std::string script;
        int exitCode;
        std::string errPart;
    };
    // Exit code 2 goes with a script or option that is refused as written, 3 with a well-formed
    // command that fails while running, such as a name that isn't found or a finger that isn't
    // down. As a float, 1e-50 rounds to zero, so it has to be refused like a plain 0.
    const Case cases[] = {
        {"", "wait 1\nfly away\n", 2, "script line 2: unknown command"},
        {"--dt 0", "", 2, "--dt"},
        {"--dt 1e-50", "", 2, "--dt"},
        {"--screen 12", "", 2, "--screen"},
        {"--scene Nowhere", "", 2, "no scene named \"Nowhere\""},
        {"--frobnicate", "", 2, "unknown option"},
        {"", "press Btn_Nothing\n", 3, "Btn_Nothing"},
        {"", "place Player 0 0 0\n", 3, "Player"},
        {"", "up 3\n", 3, "finger 3 is not down"},
        {"", "down 1 10 10\nup 1\ndrag 1 5 5 1\n", 3, "finger 1 is not down"},
        {"", "down 2 Btn_Nothing\n", 3, "Btn_Nothing"},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.options, c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.options << " / " << c.script << "\n" << r.err;
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
    }
}

TEST_F(RunnerTest, ZeroSizedScreenAndHugeFrameTimesRunToTheEnd) {
    RunResult zero = run("--screen 0x0 --seconds 3", "", false);
    EXPECT_EQ(zero.exitCode, 0) << zero.err;
    EXPECT_NE(zero.out.find("scene: MainMenu"), std::string::npos);
    // One 5 s frame jumps past the menu's one-second delay, so the menu appears at frame 1 rather
    // than frame 60.
    RunResult stall = run("--dt 5 --seconds 20", "", false);
    EXPECT_EQ(stall.exitCode, 0) << stall.err;
    EXPECT_TRUE(stall.has("t=5.000 f=1 scene: MainMenu")) << stall.out;
}

TEST_F(RunnerTest, CorruptPreferencesAreSetAsideAndTheGameStartsFresh) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game reads it.
    std::ofstream(dir.path / "prefs.txt") << "this is not a preference file\n";
    RunResult r = run("", "frames 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("error: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"isFirstTime\":1"), std::string::npos);
    bool keptAside = false;
    for (auto& entry : std::filesystem::directory_iterator(dir.path))
        keptAside |= entry.path().filename().string().find("damaged") != std::string::npos;
    EXPECT_TRUE(keptAside);
}

TEST_F(RunnerTest, PressGoesThroughTheHitTestToTheDispatcher) {
    // The home button is on the pause page: the pause button (the game clock stops) brings it up.
    RunResult r =
        run("--scene StuntScene01", "frames 1\npress Btn_PauseStunt\npress Btn_HomeLevel\nwait 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The click sounds at frame 1 and the button's name is logged at frame 2, so a press spans
    // more than one frame.
    EXPECT_TRUE(r.has("t=0.017 f=1 sound: click")) << r.out;
    EXPECT_TRUE(r.has("t=0.033 f=2 log: Btn_PauseStunt")) << r.out;
    // Three steps of 1/60 s make 0.050, yet this is frame 4: frames go on counting while the pause
    // holds the game clock. By the menu line the gap is two, 33 steps against frame 35.
    EXPECT_TRUE(r.has("t=0.050 f=4 log: Btn_HomeLevel")) << r.out;
    EXPECT_TRUE(r.has("t=0.050 f=4 scene: LoadingScene")) << r.out;
    EXPECT_TRUE(r.has("t=0.550 f=35 scene: MainMenu")) << r.out;
}

TEST_F(RunnerTest, ButtonsAreSizedForTheScreenTheyShowOn) {
    // The pause button's face is drawn 96 x 96 for the 1280 x 800 page.
    struct Case {
        const char* screen;
        const char* inset;
    };
    // Width and height scale separately, so the face need not stay square: at 1920x1080 it is 96 *
    // 1920/1280 = 144 wide and 96 * 1080/800 = 129.6 high.
    const Case cases[] = {{"1280x800", "inset=(0,0,96,96)"},
                          {"1920x1080", "inset=(0,0,144,129.6)"},
                          {"1024x768", "inset=(0,0,76.8,92.16)"},
                          {"1280x720", "inset=(0,0,96,86.4)"}};
    for (const Case& c : cases) {
        RunResult r = run(std::string("--scene StuntScene01 --screen ") + c.screen,
                          "frames 1\ninspect Btn_PauseStunt\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(c.inset), std::string::npos) << c.screen << "\n" << r.out;
    }
}

TEST_F(RunnerTest, AdvertisementsShowOnlyWithTheAdsOption) {
    const std::string script = "wait 5.65\n"
                               "press Btn_Start\n"
                               "frames 2\n"
                               "inspect AdOverlay\n";
    RunResult off = run("", script);
    ASSERT_EQ(off.exitCode, 0) << off.err;
    EXPECT_TRUE(off.with("advertisement shown").empty()) << off.out;
    // The overlay is present and active in both runs; only its enabled flag tells whether an
    // advertisement shows.
    EXPECT_EQ(off.with("inspect: AdOverlay active=true position=(0,0,1000) enabled=false").size(), 1u)
        << off.out;

    RunResult on = run("--ads", script);
    ASSERT_EQ(on.exitCode, 0) << on.err;
    EXPECT_FALSE(on.with("advertisement shown (network A)").empty()) << on.out;
    EXPECT_EQ(on.with("inspect: AdOverlay active=true position=(0,0,1000) enabled=true").size(), 1u)
        << on.out;
}
