#include "support/HeadlessRun.h"

#include <gtest/gtest.h>

namespace {

// The part of an inspect line after its time stamp, which differs between runs that wait differently.
std::string state(const HeadlessRun& r, const std::string& what) {
    const std::vector<std::string> found = r.with("inspect: " + what + " ");
    if (found.empty()) return "";
    const std::string& line = found.back();
    return line.substr(line.find("inspect: "));
}

} // namespace

// A turned phone or a resized window: every element on screen takes the size it would have had if the
// scene had started at the new size, and nothing else restarts.
TEST(ScreenResize, ElementsTakeTheSizeOfAStartAtTheNewSize) {
    struct Case {
        const char* scene; // empty: the game's own start
        const char* from;
        const char* to;
        std::vector<std::string> elements;
    };
    const Case cases[] = {
        {"", "390x844", "844x390", {"Btn_Start", "Btn_Settings", "KmText"}},
        {"", "1280x800", "1920x1080", {"Btn_Start", "KmText"}},
        {"StuntScene01", "780x1688", "1688x780", {"Btn_PauseStunt"}},
    };
    for (const Case& c : cases) {
        const std::string options = std::string(*c.scene ? "--scene " + std::string(c.scene) + " " : "");
        std::string inspect;
        for (const std::string& e : c.elements)
            inspect += "inspect " + e + "\n";
        TempDir straightDir, turnedDir;
        const HeadlessRun straight =
            runHeadless(straightDir, "wait 2\n" + inspect, options + "--screen " + std::string(c.to));
        const HeadlessRun turned =
            runHeadless(turnedDir, "wait 1.5\nscreen " + std::string(c.to) + "\nwait 0.5\n" + inspect,
                        options + "--screen " + std::string(c.from));
        ASSERT_EQ(straight.exitCode, 0) << straight.err;
        ASSERT_EQ(turned.exitCode, 0) << turned.err;
        EXPECT_TRUE(turned.has("t=1.500 f=90 screen: " + std::string(c.to))) << turned.out;
        for (const std::string& e : c.elements) {
            ASSERT_NE(state(straight, e), "") << straight.out;
            EXPECT_EQ(state(turned, e), state(straight, e)) << c.from << " to " << c.to;
        }
        // The scenes ran on: the same scene lines at the same frames, none started again.
        EXPECT_EQ(turned.with("scene: "), straight.with("scene: ")) << turned.out;
    }
}

TEST(ScreenResize, AfterATurnMidDriveThePedalsAndSteerButtonsAnswerWhereTheyNowShow) {
    TempDir dir;
    // Upright when the controls come up, turned before a finger touches them: the touches land on the
    // buttons' new places, so the car only moves if the buttons took those places too.
    const HeadlessRun r = runHeadless(dir,
                                      "press Tutorial\nwait 0.5\ninspect #Player\nscreen 1688x780\nframes 1\n"
                                      "down 1 CarAccelerator\ndown 2 SteerRight\nwait 3\nup 2\nup 1\n"
                                      "inspect #Player\n",
                                      "--scene Traffic --screen 780x1688");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.with("scene: Traffic").size(), 1u) << r.out;
    const std::vector<std::string> at = r.with("inspect: #Player");
    ASSERT_EQ(at.size(), 2u) << r.out;
    auto x = [](const std::string& line) { return std::stof(line.substr(line.find("position=(") + 10)); };
    // The car starts facing +z, so steering right takes it towards +x.
    EXPECT_GT(x(at[1]) - x(at[0]), 5.0f) << r.out;
}

TEST(ScreenResize, TheScreenCommandRefusesWhatIsNoSize) {
    for (const char* bad : {"screen", "screen 844", "screen 844x", "screen -1x390", "screen 844x390x2",
                            "screen 200000x390", "screen 844x390 1"}) {
        TempDir dir;
        const HeadlessRun r = runHeadless(dir, std::string(bad) + "\n");
        EXPECT_EQ(r.exitCode, 2) << bad << "\n" << r.err;
        EXPECT_NE(r.err.find("line 1"), std::string::npos) << bad << "\n" << r.err;
    }
}
