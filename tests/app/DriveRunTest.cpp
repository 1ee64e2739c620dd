// Drives through the headless runner: menu to a mode, the on-screen pedals and steer buttons, pause and
// resume, and the kilometres that reach the menu after a restart.
#include "support/HeadlessRun.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// The first line with `part`, or "".
std::string first(const HeadlessRun& r, const std::string& part) {
    const std::vector<std::string> found = r.with(part);
    return found.empty() ? "" : found.front();
}

// The position printed by an inspect line ("... position=(x,y,z) ...").
struct Position {
    float x = 0, y = 0, z = 0;
    bool ok = false;
};
Position positionIn(const std::string& line) {
    Position p;
    const std::size_t at = line.find("position=(");
    if (at == std::string::npos) return p;
    p.ok = std::sscanf(line.c_str() + at, "position=(%f,%f,%f)", &p.x, &p.y, &p.z) == 3;
    return p;
}
std::vector<Position> playerPositions(const HeadlessRun& r) {
    std::vector<Position> out;
    for (const std::string& line : r.with("inspect: #Player"))
        out.push_back(positionIn(line));
    return out;
}

// From a fresh start through the intro and game-mode pages to the car page, choosing `modeButton`.
std::string toCarPage(const std::string& modeButton) {
    return "wait 5.7\npress Btn_Start\nwait 3\npress " + modeButton + "\nwait 3\n";
}

// Taps the tutorial picture that hides the driving controls at first.
const char* const kRevealControls = "press Tutorial\nwait 0.5\n";

float prefFloat(const HeadlessRun& r, const std::string& key) {
    const std::string prefs = first(r, R"("prefs":)");
    const std::size_t at = prefs.find("\"" + key + "\":");
    if (at == std::string::npos) return -1.0f;
    return std::stof(prefs.substr(at + key.size() + 3));
}

} // namespace

struct ModeCase {
    const char* modeButton;
    const char* scene;
};
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.scene;
}

// One mode a test: each runs the whole menu, so on its own core each stays far inside its time limit.
class DriveRunMode : public testing::TestWithParam<ModeCase> {};

TEST_P(DriveRunMode, PlacesTheChosenCarAndTheAcceleratorDrivesItForward) {
    const ModeCase& c = GetParam();
    TempDir dir;
    // 60 km driven unlock car 5, so the test can tell the chosen car from the first one.
    const std::string script = "pref float HOME 60\n" + toCarPage(c.modeButton) +
                               "press Btn_Car05\npress Btn_Drive\nwait 3\n" + kRevealControls +
                               "inspect BlackSUV\ninspect Car01\ninspect #Player\npress CarAccelerator 5\n"
                               "inspect #Player\n";
    const HeadlessRun r = runHeadless(dir, script);
    ASSERT_EQ(r.exitCode, 0) << c.scene << ": " << r.err;
    EXPECT_FALSE(first(r, std::string("scene: ") + c.scene).empty()) << r.out;
    EXPECT_NE(first(r, "inspect: BlackSUV").find("active=true"), std::string::npos) << c.scene << r.out;
    EXPECT_NE(first(r, "inspect: Car01").find("not found"), std::string::npos)
        << c.scene << ": only the chosen car is placed\n"
        << first(r, "inspect: Car01");
    const std::vector<Position> at = playerPositions(r);
    ASSERT_EQ(at.size(), 2u) << r.out;
    ASSERT_TRUE(at[0].ok && at[1].ok) << r.out;
    EXPECT_GT(at[1].z - at[0].z, 30.0f) << c.scene << ": five seconds on the accelerator";
    EXPECT_LT(std::abs(at[1].x - at[0].x), 3.0f) << c.scene << ": and straight ahead";
}

INSTANTIATE_TEST_SUITE_P(EachMode, DriveRunMode,
                         testing::Values(ModeCase{"Btn_Traffic", "Traffic"},
                                         ModeCase{"Btn_FreeMode", "FreeRoam"},
                                         ModeCase{"Btn_CheckPoint", "CheckPoint"}),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                             return std::string(info.param.scene);
                         });

TEST(DriveRun, TheSteerButtonsTurnTheCarWhileTheAcceleratorIsHeld) {
    struct Case {
        const char* button;
        float sign; // the car starts facing +z, so its right is +x
    };
    for (const Case& c : {Case{"SteerRight", 1.0f}, Case{"SteerLeft", -1.0f}}) {
        TempDir dir;
        const std::string script = std::string(kRevealControls) +
                                   "inspect #Player\ndown 1 CarAccelerator\ndown 2 " + c.button +
                                   "\nwait 3\nup 2\nup 1\ninspect #Player\n";
        const HeadlessRun r = runHeadless(dir, script, "--scene Traffic");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<Position> at = playerPositions(r);
        ASSERT_EQ(at.size(), 2u) << r.out;
        EXPECT_GT((at[1].x - at[0].x) * c.sign, 5.0f) << c.button << ": " << r.out;
    }
}

TEST(DriveRun, PauseFreezesTheDriveAndSavesItsKilometresAndResumeGoesOn) {
    TempDir dir;
    const std::string script = std::string(kRevealControls) +
                               "press CarAccelerator 3\npress Btn_Pause\nwait 0.2\ninspect #Player\n"
                               "inspect PausePage\nwait 1\ninspect #Player\ndump\npress Btn_Resume\nwait 1\n"
                               "inspect #Player\ninspect PausePage\ndump\n";
    const HeadlessRun r = runHeadless(dir, script, "--scene Traffic");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<Position> at = playerPositions(r);
    ASSERT_EQ(at.size(), 3u) << r.out;
    EXPECT_EQ(at[0].z, at[1].z) << "nothing moves while paused";
    EXPECT_GT(at[2].z, at[1].z) << "the car rolls on after resuming";
    const std::vector<std::string> pages = r.with("inspect: PausePage");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("active=true"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("active=false"), std::string::npos) << pages[1];
    const std::vector<std::string> dumps = r.with(R"("timeScale":)");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_NE(dumps[0].find(R"("timeScale":0)"), std::string::npos);
    EXPECT_NE(dumps[1].find(R"("timeScale":1)"), std::string::npos);
    // The pause button saved the kilometres driven so far (some tens of metres).
    const float km = prefFloat(r, "HOME");
    EXPECT_GT(km, 0.02f) << first(r, R"("prefs":)");
    EXPECT_LT(km, 0.2f);
}

TEST(DriveRun, AKilometreDrivenReachesTheMenuAfterARestartAndUnlocksCarFive) {
    TempDir dir;
    // 49.4 km before, then two minutes in circles on the open fields (over a kilometre); quitting saves the
    // total, which passes car 5's 50 km.
    const HeadlessRun drive = runHeadless(dir,
                                          std::string("pref float HOME 49.4\n") + kRevealControls +
                                              "down 1 CarAccelerator\ndown 2 SteerRight\nwait 120\nup 2\n"
                                              "up 1\ninspect DistanceDriven\n",
                                          "--scene FreeRoam");
    ASSERT_EQ(drive.exitCode, 0) << drive.err;
    const HeadlessRun menu = runHeadless(dir, toCarPage("Btn_Traffic") + "inspect KmText\npress Btn_Car05\n"
                                                                         "inspect LockText\ndump\n");
    ASSERT_EQ(menu.exitCode, 0) << menu.err;
    const float km = prefFloat(menu, "HOME");
    EXPECT_GE(km, 50.0f) << first(menu, R"("prefs":)");
    EXPECT_LT(km, 52.0f);
    EXPECT_NE(first(menu, "log: Distance Travelled: 5").find("Distance Travelled: 5"), std::string::npos)
        << menu.out;
    EXPECT_NE(first(menu, "inspect: LockText").find(R"(text="CAR UNLOCKED")"), std::string::npos)
        << first(menu, "inspect: LockText");
    EXPECT_NE(first(menu, R"("prefs":)").find(R"("c5":1)"), std::string::npos) << first(menu, R"("prefs":)");
}

TEST(DriveRun, SavedDistanceAndScoreEarnTheirAchievementsInEveryDrivingScene) {
    TempDir dir;
    const HeadlessRun r =
        runHeadless(dir, "pref float HOME 400\npref float z1 60000\nwait 0.1\n", "--scene FreeRoam");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> expected = {"log: Check Distance: 400", "log: Check Score: 60000",
                                               "log: Driving Test passed", "log: Novice Driver",
                                               "log: Mediocre Driver",     "log: Novice Treasure Hunter"};
    std::size_t at = 0;
    for (const std::string& line : r.lines())
        if (at < expected.size() && line.find(expected[at]) != std::string::npos) ++at;
    EXPECT_EQ(at, expected.size()) << "in this order:\n" << r.out;
    EXPECT_TRUE(r.with("Pro Driver").empty());
}
