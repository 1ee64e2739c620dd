#include "support/HeadlessRun.h"

#include <gtest/gtest.h>

namespace {

// The frame number of a printed line ("t=5.700 f=342 ...").
long frameOf(const std::string& line) {
    const std::size_t f = line.find(" f=");
    return f == std::string::npos ? -1 : std::stol(line.substr(f + 3));
}

// The first line with `part`, or "" (which has no frame).
std::string first(const HeadlessRun& r, const std::string& part) {
    const std::vector<std::string> found = r.with(part);
    return found.empty() ? "" : found.front();
}

// From a fresh start to the car-selection page through "Btn_Start" and "Btn_Traffic". The menu's first frame
// is frame 61 (1.017 s); its tour brings the intro page in 4 s later, at frame 301, and the intro car's
// stop calls it in again a moment later.
const char* const kToCarSelection = R"(wait 5.0
inspect Btn_Start
wait 0.9
inspect Btn_Start
press Btn_Start
frames 118
inspect Btn_Traffic
wait 0.8
inspect Btn_Traffic
press Btn_Traffic
frames 178
inspect Btn_Car01
frames 2
inspect Btn_Car01
inspect Btn_Drive
)";

} // namespace

TEST(MenuRun, FreshStartReachesTheCarPageOnTimeAndDrivesCarOneIntoTraffic) {
    TempDir dir;
    const HeadlessRun r = runHeadless(dir, std::string(kToCarSelection) + "press Btn_Drive\nwait 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> start = r.with("inspect: Btn_Start");
    ASSERT_EQ(start.size(), 2u) << r.out;
    EXPECT_NE(start[0].find("position=(0.375,-0.913,3)"), std::string::npos)
        << "away before 4 s: " << start[0];
    EXPECT_NE(start[1].find("position=(0.375,0.087,3)"), std::string::npos)
        << "home 0.9 s after: " << start[1];

    // The game-mode page comes in as the camera lands, two seconds after the release.
    const long started = frameOf(first(r, "log: Btn_Start"));
    EXPECT_EQ(frameOf(first(r, "sound: afterStart")), started + 120) << r.out;
    const std::vector<std::string> traffic = r.with("inspect: Btn_Traffic");
    ASSERT_EQ(traffic.size(), 2u);
    EXPECT_EQ(frameOf(traffic[0]), started + 119);
    EXPECT_NE(traffic[0].find("position=(1.664,0.425,3)"), std::string::npos) << traffic[0];
    EXPECT_NE(traffic[1].find("position=(0.664,0.425,3)"), std::string::npos) << traffic[1];

    // The car page lands two seconds after "Btn_Traffic" and shows its car buttons a second after that.
    const long mode = frameOf(first(r, "log: Btn_Traffic"));
    const std::vector<std::string> car1 = r.with("inspect: Btn_Car01");
    ASSERT_EQ(car1.size(), 2u);
    EXPECT_EQ(frameOf(car1[0]), mode + 179);
    EXPECT_NE(car1[0].find("active=false"), std::string::npos) << car1[0];
    EXPECT_NE(car1[1].find("active=true"), std::string::npos) << car1[1];
    EXPECT_NE(first(r, "inspect: Btn_Drive").find("position=(0.762,0.375,3)"), std::string::npos) << r.out;

    // Car 1 drives: the loading screen at once, "Traffic" half a second later.
    const long drive = frameOf(first(r, "log: Btn_Drive"));
    EXPECT_EQ(frameOf(first(r, "scene: LoadingScene")), drive) << r.out;
    EXPECT_EQ(frameOf(first(r, "scene: Traffic")), drive + 31) << r.out;
    EXPECT_NE(r.out.find(R"("scene":"Traffic")"), std::string::npos);
    EXPECT_NE(r.out.find(R"("sv_carSelected":"Car01")"), std::string::npos);
    EXPECT_NE(r.out.find(R"("sv_LoadScene":"Traffic")"), std::string::npos);
}

TEST(MenuRun, ALockedCarDoesNotDrive) {
    TempDir dir;
    const HeadlessRun r =
        runHeadless(dir, std::string(kToCarSelection) +
                             "press Btn_Car02\ninspect LockText\npress Btn_Drive\nwait 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(first(r, "inspect: LockText").find(R"(text=" Drive 100 km \n to unlock this car\n")"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.with("scene: ").size(), 2u) << "no scene after the menu: " << r.out;
    EXPECT_NE(r.out.find(R"("scene":"MainMenu")"), std::string::npos);
    EXPECT_NE(r.out.find(R"("sv_carSelected":"Car02")"), std::string::npos);
    EXPECT_NE(r.out.find(R"("sv_LoadScene":null)"), std::string::npos);
    // After the press itself nothing is logged, played or loaded until the dump two seconds on.
    const long drive = frameOf(first(r, "log: Btn_Drive"));
    for (const std::string& line : r.lines()) {
        if (line.rfind("{", 0) == 0) break;
        if (frameOf(line) > drive) ADD_FAILURE() << "after the locked drive: " << line;
    }
}

TEST(MenuRun, FourHundredAndFiftyKilometresUnlockCarsFiveTwoSixAndEight) {
    TempDir dir;
    std::string script = "pref float HOME 450\n" + std::string(kToCarSelection) + "inspect KmText\n";
    for (int car = 1; car <= 10; ++car) {
        const std::string button = car < 10 ? "Btn_Car0" + std::to_string(car) : "Btn_Car10";
        script += "press " + button + "\ninspect LockText\n";
    }
    script += "dump\npress Btn_Car08\npress Btn_Drive\nwait 1\n";
    const HeadlessRun r = runHeadless(dir, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.has("t=1.017 f=61 log: Distance Travelled: 450")) << r.out;
    EXPECT_NE(first(r, "inspect: KmText").find(R"(text="450.00 Km")"), std::string::npos) << r.out;

    const char* const unlocked = R"(text="CAR UNLOCKED")";
    const std::vector<std::string> captions = {
        unlocked,
        R"(text="CAR UNLOCKED ")",
        R"(text=" Drive 500 km \n to unlock this car\n")",
        R"(text=" Drive 2000 km \n to unlock this car\n")",
        unlocked,
        unlocked,
        R"(text=" Drive 600 km \n to unlock this car\n")",
        unlocked,
        R"(text=" Drive 1000 km \n to unlock this car\n")",
        R"(text=" Drive 1450 km \n to unlock this car\n")",
    };
    const std::vector<std::string> shown = r.with("inspect: LockText");
    ASSERT_EQ(shown.size(), captions.size()) << r.out;
    for (std::size_t i = 0; i < captions.size(); ++i)
        EXPECT_NE(shown[i].find(captions[i]), std::string::npos) << "car " << i + 1 << ": " << shown[i];

    const std::string prefs = first(r, R"("prefs":)");
    EXPECT_NE(prefs.find(R"("prefs":{"HOME":450,"c2":1,"c5":1,"c6":1,"c8":1,"isFirstTime":1})"),
              std::string::npos)
        << prefs;
    EXPECT_FALSE(first(r, "scene: Traffic").empty()) << "the unlocked car 8 drives: " << r.out;
}
