/*
 * Starts the real game binary with bad arguments, scripts, fonts and environments, and checks the
 * exit code, the message and the files left behind. Each command line goes through runIn, which
 * runs it inside the test's own temporary folder, so relative names such as p.txt or folder
 * resolve there. In these tests a refused command line or script gives exit code 2, unusable
 * resources give 5, and a problem the game can work around gives 0 with a line in its output. The
 * resource test damages one copied folder step by step, so its order matters.
 */
#include "support/HeadlessRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Runs a shell command line, with the game binary as TARMAC, in the test's folder.
HeadlessRun runIn(const TempDir& dir, const std::string& command) {
    // The command sits inside single quotes, so it may hold double quotes but no single quote. The
    // quotes also leave $TARMAC for the inner bash to expand, after the assignment in front of it
    // has been made.
    return runCommand(dir, "bash -c 'cd " + dir.path.string() + " && TARMAC=" + TARMAC_BINARY + "; " +
                               command + "'");
}

// A copy of the game's resource folder to damage.
fs::path copyResources(const TempDir& dir) {
    const fs::path copy = dir.path / "resources";
    fs::copy(TARMAC_RESOURCE_DIR, copy, fs::copy_options::recursive);
    return copy;
}

} // namespace

TEST(InputHardening, BadCommandLinesAndScriptsStopWithExitCode2AndTheReason) {
    TempDir dir;
    // 70000 bytes is over the 65536 of 64 KiB, so this file fails on size. The next one, at about
    // 60006 bytes, stays below the limit and gets as far as the check of its word.
    std::ofstream(dir.path / "long-line.txt") << std::string(70000, 'w') << "\n";
    std::ofstream(dir.path / "bad-word.txt") << "wait " << std::string(60000, 'x') << "\n";
    fs::create_directories(dir.path / "folder");
    struct Case {
        const char* what;
        std::string command;
        std::string errPart;
    };
    // 4294967297 is 2^32 + 1, which would wrap to a harmless-looking 1 in 32 bits, so the size has
    // to be refused before it is narrowed. 16385 is one past the largest side allowed.
    const Case cases[] = {
        {"an empty preference path", "$TARMAC --headless --prefs \"\" --seconds 1", "path is empty"},
        {"a preference path ending in /", "$TARMAC --headless --prefs somewhere/ --seconds 1",
         "names a folder"},
        {"a preference path that is a folder", "$TARMAC --headless --prefs folder --seconds 1",
         "names a folder"},
        {"TARMAC_PREFS naming a folder", "TARMAC_PREFS=folder $TARMAC --headless --seconds 1",
         "names a folder"},
        {"the desktop game with an empty preference path", "$TARMAC --prefs \"\"", "path is empty"},
        {"a script that is a folder", "$TARMAC --headless --prefs p.txt folder", "Is a directory"},
        {"a script that never ends", "$TARMAC --headless --prefs p.txt /dev/zero", "over 64 KiB"},
        {"a script with a line over 64 KiB", "$TARMAC --headless --prefs p.txt long-line.txt", "over 64 KiB"},
        {"a script that is not there", "$TARMAC --headless --prefs p.txt nowhere.txt", "No such file"},
        {"a screen size that overflows", "$TARMAC --headless --prefs p.txt --screen 4294967297x800",
         "--screen"},
        {"a screen side over 16384", "$TARMAC --headless --prefs p.txt --screen 16385x800", "--screen"},
        {"a signed screen size", "$TARMAC --headless --prefs p.txt --screen +640x-480", "--screen"},
        {"a window size that overflows", "$TARMAC --window 4294967297x800", "--window"},
    };
    for (const Case& c : cases) {
        const HeadlessRun r = runIn(dir, c.command);
        EXPECT_EQ(r.exitCode, 2) << c.what << "\n" << r.err;
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << c.what << "\n" << r.err;
    }
    // Nothing in the working folder was touched by the refused preference paths.
    for (const char* name : {".tmp", ".bak", ".bak.tmp", "prefs.txt", "p.txt"})
        EXPECT_FALSE(fs::exists(dir.path / name)) << name;
    // A long bad word is quoted short.
    const HeadlessRun quoted = runIn(dir, "$TARMAC --headless --prefs p.txt bad-word.txt");
    EXPECT_EQ(quoted.exitCode, 2);
    EXPECT_NE(quoted.err.find("(60000 bytes)"), std::string::npos) << quoted.err.substr(0, 300);
    // The message must stay under 300 bytes although the word has 60000, so it can give the word's
    // length but not repeat it whole.
    EXPECT_LT(quoted.err.size(), 300u);
}

TEST(InputHardening, MissingOrUnusableResourcesAreReported) {
    TempDir dir;
    const fs::path resources = copyResources(dir);
    const fs::path bold = resources / "fonts" / "DejaVuSans-Bold.ttf";
    const std::string run = "$TARMAC --headless --prefs p.txt --seconds 2";

    // The message has to name both the folder tried and the variable that chose it, so that a
    // player can tell which setting to change.
    const HeadlessRun missing = runIn(dir, "TARMAC_RESOURCES=" + (dir.path / "nowhere").string() + " " + run);
    EXPECT_EQ(missing.exitCode, 5) << missing.err;
    EXPECT_NE(missing.err.find((dir.path / "nowhere").string()), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("TARMAC_RESOURCES"), std::string::npos) << missing.err;

    // An empty bold font: one line naming it, and the other font stands in.
    std::ofstream(bold, std::ios::trunc).close();
    const HeadlessRun empty = runIn(dir, "TARMAC_RESOURCES=" + resources.string() + " " + run);
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    // The search is for the full path of the damaged font, so exactly one match means the fault is
    // reported once and not again for each text drawn.
    const std::vector<std::string> lines = empty.with(bold.string());
    ASSERT_EQ(lines.size(), 1u) << empty.out;
    EXPECT_NE(lines[0].find("error: font \"DejaVuSans-Bold\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("DejaVuSans.ttf instead"), std::string::npos) << lines[0];
    EXPECT_TRUE(empty.has("t=1.000 f=60 scene: MainMenu")) << empty.out;

    // A bold font cut in half is reported the same way.
    std::vector<char> font(fs::file_size(resources / "fonts" / "DejaVuSans.ttf"));
    // The good font is read whole and its first half written over the bold one. Both streams are
    // temporaries that close at the end of their statement, so the file is complete on disk before
    // the game starts.
    std::ifstream(resources / "fonts" / "DejaVuSans.ttf", std::ios::binary).read(font.data(), font.size());
    std::ofstream(bold, std::ios::binary | std::ios::trunc).write(font.data(), font.size() / 2);
    const HeadlessRun broken = runIn(dir, "TARMAC_RESOURCES=" + resources.string() + " " + run);
    EXPECT_EQ(broken.exitCode, 0) << broken.err;
    EXPECT_EQ(broken.with(bold.string()).size(), 1u) << broken.out;

    // With no font left the game cannot show a word: it says so and stops.
    std::ofstream(resources / "fonts" / "DejaVuSans.ttf", std::ios::trunc).close();
    const HeadlessRun none = runIn(dir, "TARMAC_RESOURCES=" + resources.string() + " " + run);
    EXPECT_EQ(none.exitCode, 5) << none.err;
    EXPECT_NE(none.err.find("no usable font in " + (resources / "fonts").string()), std::string::npos)
        << none.err;
}

TEST(InputHardening, WithoutAHomeTheGameSaysWhereProgressIsKept) {
    TempDir dir;
    // TARMAC_PREFS is removed along with the two home variables, since it would name a file by
    // itself. What remains is prefs.txt in the working folder, which is the test's folder.
    const HeadlessRun r =
        runIn(dir, "env -u HOME -u XDG_DATA_HOME -u TARMAC_PREFS $TARMAC --headless --seconds 1");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = r.with("progress is kept in " + (dir.path / "prefs.txt").string());
    EXPECT_EQ(lines.size(), 1u) << r.out;
    EXPECT_TRUE(fs::exists(dir.path / "prefs.txt"));
}
