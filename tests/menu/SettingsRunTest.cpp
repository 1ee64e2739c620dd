#include "support/HeadlessRun.h"

#include <algorithm>
#include <gtest/gtest.h>

// The settings panel played through the headless runner, across restarts of the game.
namespace {

// From a fresh start to the settings page's second panel.
const std::string kToPanel = "wait 6\npress Btn_Settings\nwait 3\npress Btn_MoreSettings\nwait 1.5\n";

// The sensor reads a phone tilted about 25 degrees to the right: a full tilt.
const std::string kTiltRight = "tilt 0.42 0 -0.9\n";

// Drives for 2.5 s with the accelerator key held (after tapping the tutorial picture in a world) and prints
// where the car got to.
std::string drive(bool world) {
    return kTiltRight + "wait 1\n" + (world ? "press Tutorial\nwait 0.3\n" : "") +
           "key Up 2.5\nwait 2.5\ninspect #Player\n";
}

// The x of the car's position in the last "inspect: #Player" line.
float carX(const HeadlessRun& r) {
    const std::vector<std::string> lines = r.with("inspect: #Player");
    if (lines.empty()) return -1000.0f;
    const std::string& l = lines.back();
    return std::stof(l.substr(l.find("position=(") + 10));
}

} // namespace

TEST(SettingsRun, TiltChosenInTheSettingsSteersInTrafficAndAStuntCourseAfterARestart) {
    TempDir dir;
    HeadlessRun r = runHeadless(dir, kToPanel + "press Btn_SchemeTilt\nframes 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"settings.v1.controlScheme\":3"), std::string::npos) << r.out;

    // Restarted: the phone tilted right turns the car off its straight start in both kinds of scene, and the
    // stunt course's rule of the wheel no longer applies.
    r = runHeadless(dir, drive(true), "--scene Traffic");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GT(carX(r), 3.0f + 3.0f) << r.out; // the start lies at x = 3
    r = runHeadless(dir, drive(false), "--scene StuntScene01");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GT(carX(r), 3.0f) << r.out; // the start lies at x = 0
    EXPECT_TRUE(r.with("Steering: ").empty());
}

TEST(SettingsRun, RestoreDefaultsBringsBackTheButtonsInTheWorldsAndTheWheelOnTheCourses) {
    TempDir dir;
    HeadlessRun r = runHeadless(dir, kToPanel + "press Btn_SchemeTilt\npress Btn_EffectsLess\n"
                                                "press Btn_RestoreDefaults\nframes 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.with("log: settings: defaults restored").empty()) << r.out;
    EXPECT_NE(r.out.find("\"settings.v1.controlScheme\":0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"settings.v1.effectsVolume\":1"), std::string::npos) << r.out;

    // The tilted phone steers nothing in the world (the buttons are the scheme), and the course is driven by
    // the wheel, which writes its steering line every step.
    r = runHeadless(dir, drive(true), "--scene Traffic");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NEAR(carX(r), 3.0f, 0.05f) << r.out;
    r = runHeadless(dir, drive(false), "--scene StuntScene01");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NEAR(carX(r), 0.0f, 0.05f) << r.out;
    EXPECT_FALSE(r.with("Steering: 0").empty());
}

TEST(SettingsRun, HalfTheSensitivityHalvesWhatAFullInputSteers) {
    TempDir dir;
    HeadlessRun r =
        runHeadless(dir, kToPanel + "press Btn_SensitivityLess\npress Btn_SensitivityLess\n"
                                    "press Btn_SensitivityLess\npress Btn_SensitivityLess\n"
                                    "press Btn_SensitivityLess\npress Btn_SensitivityLess\nframes 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Five steps of 10 % from 100 %, and no further: 50 % is the least.
    EXPECT_NE(r.out.find("\"settings.v1.steeringSensitivity\":0.5"), std::string::npos) << r.out;

    // On a course the wheel is the scheme; the left arrow key, held, is a full turn to the left.
    r = runHeadless(dir, "wait 1\nkey Left 1\nwait 1\n", "--scene StuntScene01");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    float least = 0.0f;
    for (const std::string& line : r.with("log: Steering: "))
        least = std::min(least, std::stof(line.substr(line.find("Steering: ") + 10)));
    EXPECT_FLOAT_EQ(least, -0.5f) << r.out;
}

TEST(SettingsRun, CalibratingAtThirtyDegreesMakesThatAttitudeStraightAhead) {
    TempDir dir;
    // sin 30° = 0.5: the phone held tilted 30 degrees to the right.
    HeadlessRun r = runHeadless(
        dir, kToPanel +
                 "press Btn_SchemeTilt\ntilt 0.5 0 -0.866\nframes 1\npress Btn_Calibrate\nframes 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.with("log: settings: tilt calibrated at 30 degrees").empty()) << r.out;

    // Held so, the car drives straight; held level, it is tilted 30 degrees left of straight, a full turn.
    r = runHeadless(
        dir, "tilt 0.5 0 -0.866\nwait 1\npress Tutorial\nwait 0.3\nkey Up 2.5\nwait 2.5\ninspect #Player\n",
        "--scene Traffic");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NEAR(carX(r), 3.0f, 0.05f) << r.out;
    r = runHeadless(dir,
                    "tilt 0 0 -1\nwait 1\npress Tutorial\nwait 0.3\nkey Up 2.5\nwait 2.5\ninspect #Player\n",
                    "--scene Traffic");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_LT(carX(r), 3.0f - 3.0f) << r.out;
}

TEST(SettingsRun, DamagedValuesLoadTheirDefaultsWithOneLineEach) {
    TempDir dir;
    HeadlessRun r =
        runHeadless(dir, "pref float settings.v1.musicVolume 7\npref int settings.v1.controlScheme 9\n"
                         "pref int settings.v1.effectsVolume 1\npref float settings.v1.tiltCentre 12.5\n"
                         "frames 2\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = runHeadless(dir, kToPanel + "inspect Slider_Music\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.with("settings: ").size(), 3u) << r.out;
    EXPECT_EQ(
        r.with("log: settings: settings.v1.musicVolume holds 7, not a number from 0 to 1; using 1").size(),
        1u)
        << r.out;
    EXPECT_EQ(r.with("log: settings: settings.v1.controlScheme holds 9").size(), 1u) << r.out;
    EXPECT_EQ(r.with("log: settings: settings.v1.effectsVolume holds 1").size(), 1u) << r.out;
    // The good value next to them stays.
    r = runHeadless(dir, "frames 1\ndump\n");
    EXPECT_NE(r.out.find("\"settings.v1.tiltCentre\":12.5"), std::string::npos) << r.out;
}

TEST(SettingsRun, TheDrivingScreensSchemeIconsSwitchAtOnceAndSave) {
    TempDir dir;
    HeadlessRun r =
        runHeadless(dir,
                    "wait 1\npress Tutorial\nwait 0.3\n"
                    "inspect SteeringWheel\ninspect SteerButtons\n"
                    "press SchemeWheel\nframes 2\ninspect SteeringWheel\ninspect SteerButtons\n"
                    "inspect SchemeWheel\ninspect SchemeButtons\n"
                    "press SchemeTilt\nframes 2\ninspect SteeringWheel\ninspect SteerButtons\ndump\n",
                    "--scene Traffic");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> wheel = r.with("inspect: SteeringWheel");
    const std::vector<std::string> buttons = r.with("inspect: SteerButtons");
    ASSERT_EQ(wheel.size(), 3u);
    ASSERT_EQ(buttons.size(), 3u);
    // Buttons by the game's rules, then the wheel, then neither (the phone steers).
    EXPECT_NE(wheel[0].find("active=false"), std::string::npos);
    EXPECT_NE(buttons[0].find("active=true"), std::string::npos);
    EXPECT_NE(wheel[1].find("active=true"), std::string::npos);
    EXPECT_NE(buttons[1].find("active=false"), std::string::npos);
    EXPECT_NE(wheel[2].find("active=false"), std::string::npos);
    EXPECT_NE(buttons[2].find("active=false"), std::string::npos);
    // The chosen icon stands out.
    EXPECT_NE(r.with("inspect: SchemeWheel").front().find(",0.5) inset"), std::string::npos) << r.out;
    EXPECT_NE(r.with("inspect: SchemeButtons").front().find(",0.3) inset"), std::string::npos) << r.out;
    EXPECT_FALSE(r.with("log: Steering: ").empty());
    EXPECT_NE(r.out.find("\"settings.v1.controlScheme\":3"), std::string::npos) << r.out;
}

TEST(SettingsRun, TheFrameRateReadoutComesOnWithItsSwitchAndStaysOnAfterARestart) {
    TempDir dir;
    HeadlessRun r = runHeadless(
        dir, kToPanel + "inspect FPSReadout\npress Btn_FpsSwitch\nframes 1\ninspect FPSReadout\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> readout = r.with("inspect: FPSReadout");
    ASSERT_EQ(readout.size(), 2u);
    EXPECT_NE(readout[0].find("active=false"), std::string::npos);
    EXPECT_NE(readout[1].find("active=true"), std::string::npos);
    r = runHeadless(dir, "frames 2\ninspect FPSReadout\n", "--scene Traffic");
    EXPECT_NE(r.with("inspect: FPSReadout").front().find("active=true"), std::string::npos) << r.out;
}

TEST(SettingsRun, KeysMoveThroughTheMenusButtonsAndTheSettingsRows) {
    TempDir dir;
    // On the intro page the first key lands on the topmost button (the slider's arrow), the next one down
    // on "SETTINGS"; Return presses it. On the panel, Down and Right turn the music down a step.
    HeadlessRun r =
        runHeadless(dir, "wait 6\nkey Down\nframes 1\nkey Down\nframes 1\nkey Return\nwait 3\n"
                         "press Btn_MoreSettings\nwait 1.5\nkey Down\nframes 1\nkey Left\nframes 1\n"
                         "key Return\nframes 1\nkey Down\nframes 1\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.with("log: Btn_Settings").empty()) << r.out;
    EXPECT_NE(r.out.find("\"settings.v1.musicVolume\":0.9"), std::string::npos) << r.out;
}

TEST(SettingsRun, TheGhostSwitchTurnsGhostsOffAndOnAndIsKept) {
    TempDir dir;
    HeadlessRun r = runHeadless(dir, kToPanel + "press Btn_GhostSwitch\nframes 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"settings.v1.ghosts\":0"), std::string::npos) << r.out;
    r = runHeadless(dir, kToPanel + "press Btn_GhostSwitch\nframes 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"settings.v1.ghosts\":1"), std::string::npos) << r.out;
}
