/*
 * Runs the game binary as a separate process on short scripts and checks the screenshots it
 * writes, its output and its exit code. The fixture's run() writes the script, starts the binary
 * through the shell and collects the result; the tests then load the pictures back from the
 * temporary folder. Where graphics can't be opened the tests skip instead of failing, so that
 * check has to come before the ones on the exit code.
 */
#include "platform/ImageFile.h"
#include "support/RenderProbe.h"
#include "support/RenderTest.h"

#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

struct RunResult {
    // -1 can't come from a process that ended by itself, whose code is 0 to 255, so it marks one
    // that didn't.
    int exitCode = -1;
    std::string out, err;
};

// Runs the game binary headless on a script, in the test's own folder.
struct ScreenshotCommand : ::testing::Test {
    TempDir dir;

    // The environment text goes in front of the binary, so it can be an env command with its own
    // arguments. Output files are overwritten by each call, so a test can call this repeatedly.
    RunResult run(const std::string& options, const std::string& script,
                  const std::string& environment = "") {
        const std::filesystem::path scriptFile = dir.path / "script.txt";
        // The unnamed stream closes at the end of this statement, so the script is fully on disk
        // before the binary reads it.
        std::ofstream(scriptFile) << script;
        const std::string cmd = environment + " " + std::string(TARMAC_BINARY) + " --headless --prefs " +
                                (dir.path / "prefs.txt").string() + " " + options + " " +
                                scriptFile.string() + " >" + (dir.path / "out.txt").string() + " 2>" +
                                (dir.path / "err.txt").string();
        const int status = std::system(cmd.c_str());
        RunResult r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(dir.path / "out.txt");
        r.err = slurp(dir.path / "err.txt");
        return r;
    }
    // A file that can't be opened gives an empty string.
    static std::string slurp(const std::filesystem::path& p) {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Skips where this machine cannot draw at all (the runner says so with exit code 4).
    bool graphicsMissing(const RunResult& r) const {
        // Other screenshot failures also end with code 4, so the message has to match too.
        return r.exitCode == 4 && r.err.find("cannot open graphics") != std::string::npos;
    }
};

} // namespace

TEST_F(ScreenshotCommand, WritesAPictureOfTheScreenSizeAndSaysSo) {
    // The space in the name checks that the script takes the whole rest of the line as the path.
    const std::string shot = (dir.path / "start up.png").string();
    const RunResult r = run("--screen 320x200", "frames 2\nscreenshot " + shot + "\n");
    if (graphicsMissing(r)) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Two frames come to 2/60 s, printed as 0.033.
    EXPECT_NE(r.out.find("t=0.033 f=2 screenshot: " + shot + "\n"), std::string::npos) << r.out;
    const platform::ImageResult read = platform::loadImage(shot);
    ASSERT_TRUE(read.image) << read.error;
    EXPECT_EQ(read.image->width, 320);
    EXPECT_EQ(read.image->height, 200);
    // The start-up scene's dark background in the corner, its badge in the middle.
    const platform::Color sky(0.08f, 0.09f, 0.12f, 1);
    EXPECT_TRUE(sameColor(averageColor(*read.image, platform::Rect{0, 0, 10, 10}), sky, 0.01f));
    EXPECT_GT(countUnlike(*read.image, sky), 500);
}

TEST_F(ScreenshotCommand, LaterShotsShowLaterFrames) {
    const std::string first = (dir.path / "a.png").string(), second = (dir.path / "b.png").string();
    // The first shot is taken before any frame has run, hence t=0.000 f=0 below; the second
    // follows after 1.5 seconds of waiting.
    const RunResult r =
        run("--screen 160x100", "screenshot " + first + "\nwait 1.5\nscreenshot " + second + "\n");
    if (graphicsMissing(r)) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const platform::ImageResult a = platform::loadImage(first), b = platform::loadImage(second);
    ASSERT_TRUE(a.image && b.image);
    EXPECT_NE(a.image->rgba, b.image->rgba) << "the menu has replaced the splash";
    EXPECT_NE(r.out.find("t=0.000 f=0 screenshot: "), std::string::npos) << r.out;
}

TEST_F(ScreenshotCommand, FailuresStopTheScriptWithExitCodeFour) {
    struct Case {
        const char* what;
        std::string options, script, message, environment;
    };
    const std::string missingFolder = (dir.path / "no" / "such" / "folder" / "shot.png").string();
    const std::string shot = (dir.path / "x.png").string();
    // Each script goes on with a dump after the failing shot. A brace in the output would show
    // that the dump ran, so its absence proves that the script stopped.
    const Case cases[] = {
        {"a folder that does not exist", "--screen 64x64", "screenshot " + missingFolder + "\ndump\n",
         "cannot create", ""},
        {"a screen of no size", "--screen 0x0", "screenshot " + shot + "\ndump\n", "nothing to draw", ""},
        // A display driver asked for by name with no display behind it: graphics cannot open.
        {"no display", "--screen 64x64", "screenshot " + shot + "\ndump\n", "cannot open graphics",
         "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = run(c.options, c.script, c.environment);
        // The case that sets an environment expects this very failure, so it must not be taken as
        // a reason to skip.
        if (c.environment.empty() && graphicsMissing(r)) GTEST_SKIP() << r.err;
        EXPECT_EQ(r.exitCode, 4);
        EXPECT_NE(r.err.find("script line 1: screenshot: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("{"), std::string::npos) << "nothing after the failed shot runs";
    }
}
