/*
 * Checks the developer log from a single line up to whole games. The first two tests call logLine
 * and developerLogWanted in this process. The other two start the game binary with
 * TARMAC_DEV_LOG=1 set on its command line, and pass only if the output holds no line with " dev:
 * ". The variable is given to the child process alone, so those runs do not depend on what the
 * second test does to this process's environment.
 */
#include "app/Arguments.h"
#include "app/LogLines.h"
#include "support/HeadlessRun.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(DeveloperLogRun, DeveloperLinesAreWrittenWithTheirOwnWord) {
    platform::Time time;
    time.time = 1.5;
    time.frameCount = 90;
    EXPECT_EQ(logLine(time, platform::Log::Level::Developer, "Menu: missing MenuHandler.mg_kmText"),
              "t=1.500 f=90 dev: Menu: missing MenuHandler.mg_kmText");
}

TEST(DeveloperLogRun, TheEnvironmentVariableAsksForTheDeveloperLines) {
    const char* before = std::getenv("TARMAC_DEV_LOG");
    // The text is copied because changing the variable can invalidate the pointer getenv returned.
    // The pointer itself is later tested only for null, which tells a variable that was unset from
    // one that was set but empty.
    const std::string kept = before ? before : "";
    ::unsetenv("TARMAC_DEV_LOG");
    EXPECT_FALSE(developerLogWanted());
    // Being set is not enough: empty and "0" both count as off, while a word such as "yes" counts
    // as on.
    const std::pair<const char*, bool> cases[] = {{"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& [value, wanted] : cases) {
        ::setenv("TARMAC_DEV_LOG", value, 1);
        EXPECT_EQ(developerLogWanted(), wanted) << '"' << value << '"';
    }
    if (before)
        ::setenv("TARMAC_DEV_LOG", kept.c_str(), 1);
    else
        ::unsetenv("TARMAC_DEV_LOG");
}

// The scenes as the game builds them lack nothing their components look for: asked for the developer log,
// a drive through each prints the same lines as without it, and no developer line.
TEST(DeveloperLogRun, EveryBuiltSceneIsWiredAndTheEventLinesStayTheSame) {
    const std::string drive = "key Up 1.5\nkey Q\nwait 0.5\nkey Escape\nwait 0.5\n";
    const std::pair<const char*, std::string> runs[] = {{"Traffic", "wait 1\npress Tutorial\n" + drive},
                                                        {"FreeRoam", "wait 1\npress Tutorial\n" + drive},
                                                        {"CheckPoint", "wait 1\npress Tutorial\n" + drive},
                                                        {"StuntScene01", "wait 1\n" + drive}};
    for (const auto& [scene, script] : runs) {
        // Two folders keep the preferences saved by the first run from changing the second, whose
        // output must match it exactly.
        TempDir plain, asked;
        const HeadlessRun without = runHeadless(plain, script, std::string("--scene ") + scene);
        std::ofstream(asked.path / "script.txt") << script;
        const HeadlessRun with =
            runCommand(asked, "TARMAC_DEV_LOG=1 " + std::string(TARMAC_BINARY) + " --headless --prefs " +
                                  (asked.path / "prefs.txt").string() + " --scene " + scene + " " +
                                  (asked.path / "script.txt").string());
        EXPECT_EQ(without.exitCode, 0) << scene << without.err;
        EXPECT_EQ(with.exitCode, 0) << scene << with.err;
        EXPECT_TRUE(with.with(" dev: ").empty()) << scene << ":\n" << with.out;
        EXPECT_EQ(with.out, without.out) << scene;
    }
}

TEST(DeveloperLogRun, TheMenuFlowIsWiredToo) {
    const std::string script = "waitfor scene: MainMenu\nwait 6\npress Btn_Start\nwait 3\npress Btn_Traffic\n"
                               "wait 3\npress Btn_Drive\nwaitfor scene: Traffic\nwait 0.5\n";
    TempDir dir;
    std::ofstream(dir.path / "script.txt") << script;
    const HeadlessRun run =
        runCommand(dir, "TARMAC_DEV_LOG=1 " + std::string(TARMAC_BINARY) + " --headless --prefs " +
                            (dir.path / "prefs.txt").string() + " " + (dir.path / "script.txt").string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.with(" dev: ").empty()) << run.out;
}
