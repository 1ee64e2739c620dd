/*
 * Follows a menu camera through its opening, its circling round a car and its flights between page
 * views, checking flags, position and direction at chosen moments. The opening waits two seconds,
 * follows the car for two, glides for one and a half and then circles. Pressing a button starts a
 * flight to a page view or the way home, which ends in circling again. The tests drive this
 * through MenuScene, with until() for times on the scene's clock and wait() for spans, and some
 * call the tour's methods directly. Moments are checked a frame or more to either side of a
 * change, not on it.
 */
#include "controls/InCamera.h"
#include "state/ObjectNames.h"
#include "state/StaticVariables.h"
#include "support/MenuScene.h"

#include <cmath>
#include <gtest/gtest.h>

using platform::Vec3;

namespace {

constexpr double kFrame = TestEngine::kDt;

// The tour's flags as one value, in the order of the state table.
struct Flags {
    // flags() and the constants below fill these by position, so a change of order here has to be
    // made there too.
    bool introDisplay, rotateArnd, iniCamPosi, lookSettings, lookGM, lookCS;
    bool operator==(const Flags&) const = default;
};

// GoogleTest uses this to print both sides of a failed comparison flag by flag instead of as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Flags& f) {
    return out << "intro=" << f.introDisplay << " circle=" << f.rotateArnd << " glide=" << f.iniCamPosi
               << " settings=" << f.lookSettings << " gm=" << f.lookGM << " cs=" << f.lookCS;
}

constexpr Flags kWaiting{false, false, false, false, false, false};
constexpr Flags kFollowing{true, false, false, false, false, false};
// The same state serves the end of the opening and the way back from a page. The intro flag stays
// set through following, gliding and circling, and is down during a flight to a page view.
constexpr Flags kGlidingHome{true, false, true, false, false, false};
constexpr Flags kCircling{true, true, false, false, false, false};
constexpr Flags kToSettings{false, false, false, true, false, false};
constexpr Flags kToGameMode{false, false, false, false, true, false};
constexpr Flags kToCarSelection{false, false, false, false, false, true};

Flags flags(MenuScene& m) {
    ShowCarIntro& c = m.tour();
    return {c.mb_introDisplay, c.mb_rotateArnd, c.mb_iniCamPosi, c.mb_lookSettings, c.mb_lookGM, c.mb_lookCS};
}

// The camera's bearing round the car, in degrees, and how far it is from the vertical through the middle of
// the car's body (what the circling turns about).
float bearing(MenuScene& m) {
    // With x before z the bearing is 0 towards +z and 90 towards +x. Height is left out, so only
    // movement round the car counts.
    const Vec3 d = m.camera().position() - m.object(ObjectNames::IntroCarCentre).transform().position();
    return glm::degrees(std::atan2(d.x, d.z));
}
float radius(MenuScene& m) {
    const Vec3 d = m.camera().position() - m.object(ObjectNames::IntroCarCentre).transform().position();
    return std::hypot(d.x, d.z);
}
// How far the camera turned about the car, clockwise seen from above, since `before`.
float turnedSince(MenuScene& m, float before) {
    // Bearings jump between -180 and 180, so the difference is wrapped. From 5 to -10 it is 5 + 10
    // + 540 = 555, which leaves 195 and then 15; from -175 to 170 it is 195, again 15. Adding 540
    // keeps the value positive for fmod. Turns of half a circle or more can't be told from shorter
    // ones the other way.
    return std::fmod(before - bearing(m) + 540.0f, 360.0f) - 180.0f;
}

struct CameraTourTest : ::testing::Test {
    MenuScene m;

    Flags flags() { return ::flags(m); }
    bool following() { return m.tour().mscript_cam->enabled(); }
    Vec3 camera() { return m.camera().position(); }
    Vec3 point(const std::string& name) { return m.object(name).transform().position(); }
    // Degrees between where the camera looks and the direction to that point.
    float lookError(const std::string& target) {
        const Vec3 to = glm::normalize(point(target) - camera());
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
        // the clamp prevents that.
        return glm::degrees(std::acos(std::clamp(glm::dot(m.camera().forward(), to), -1.0f, 1.0f)));
    }
    void circling() {
        m.until(5.5 + 2 * kFrame);
        ASSERT_EQ(flags(), kCircling);
    }
};

} // namespace

TEST_F(CameraTourTest, OpeningTimeline) {
    const Vec3 start = camera();
    struct Moment {
        double at;
        Flags flags;
        bool follow;
        const char* intro; // the intro page: away, moving or home
    };
    // The times have to rise, because the loop below only runs the one scene forward. The changes
    // fall at 2.0, at 2.0 + 2.0 = 4.0 and at 4.0 + 1.5 = 5.5, and the page is home before the
    // circling begins.
    const Moment timeline[] = {
        {0.0 + kFrame, kWaiting, false, "away"},           {2.0 - kFrame, kWaiting, false, "away"},
        {2.0 + kFrame, kFollowing, true, "away"},          {4.0 - kFrame, kFollowing, true, "away"},
        {4.0 + 2 * kFrame, kGlidingHome, false, "moving"}, {5.5 - kFrame, kGlidingHome, false, "home"},
        {5.5 + kFrame, kCircling, false, "home"},          {30.0, kCircling, false, "home"},
    };
    for (const Moment& moment : timeline) {
        m.until(moment.at);
        const std::string when = "at " + std::to_string(moment.at);
        EXPECT_EQ(flags(), moment.flags) << when;
        EXPECT_EQ(following(), moment.follow) << when;
        EXPECT_STREQ(placeName(m.page("IntroPage")), moment.intro) << when;
        if (moment.at < 2.0) {
            EXPECT_EQ(camera(), start) << "the camera stays put for two seconds";
        }
    }
    EXPECT_TRUE(StaticVariables::sv_cameraInPosi);
}

TEST_F(CameraTourTest, FollowCameraBringsTheCameraBehindTheCarThenTheGlideTakesItToTheIntroPoint) {
    m.until(4.0);
    // Seven units behind the point above the car (the car faces +z), and facing it.
    EXPECT_NEAR(glm::distance(camera(), point("FollowPoint") + Vec3(0, 0, -7)), 0.0f, 0.3f);
    EXPECT_LT(lookError("IntroCarCentre"), 5.0f);
    m.until(5.5);
    const float left = glm::distance(camera(), point("IntroCameraPoint"));
    // The glide closes 1.25 × frame time of what is left each frame: about 85 % in 1.5 s.
    const float before = glm::distance(point("FollowPoint") + Vec3(0, 0, -7), point("IntroCameraPoint"));
    // What is left shrinks by the same factor each frame: 1 - 1.25 / 60 is about 0.979, and over
    // the 90 frames of 1.5 s that leaves about 0.15. The starting distance is taken from the ideal
    // follow point, which the camera only comes close to, hence the tolerance.
    EXPECT_NEAR(left / before, std::pow(1.0 - 1.25 * kFrame, 90), 0.02);
}

TEST_F(CameraTourTest, CirclingTurnsFifteenDegreesASecondForeverFacingTheCar) {
    circling();
    const float circle = radius(m);
    const float height = camera().y;
    // Thirty seconds make 450 degrees, more than a full turn, so the bearing's jump is crossed.
    // Radius and height are compared with the values from before the loop, so a slow drift would
    // add up and show.
    for (int second = 0; second < 30; ++second) {
        const float before = bearing(m);
        m.wait(1.0);
        EXPECT_NEAR(turnedSince(m, before), 15.0f, 1e-2f) << "second " << second;
        EXPECT_NEAR(radius(m), circle, 1e-3f);
        EXPECT_NEAR(camera().y, height, 1e-4f);
    }
    EXPECT_LT(lookError("IntroCarCentre"), 2.0f);
}

TEST(CameraTour, LongFramesReachTheIntroPointAndTurnFullyInOneFrame) {
    struct Case {
        float frame;
        bool glide;
    };
    // 0.8 s makes the glide's fraction 1; 0.2 s the turn's.
    for (Case c : {Case{0.8f, true}, Case{0.2f, false}}) {
        // A scene for each case, stepped once and then put into the wanted state by hand, so that
        // the opening's timers play no part.
        MenuScene m;
        m.t.frames(1);
        const Vec3 start = m.camera().position();
        m.tour().mb_introDisplay = true;
        m.tour().mb_iniCamPosi = c.glide;
        // The glide covers 1.25 × 0.8 = 1 of its way, and the turn reaches 1 at 0.2 s, a rate of 5
        // a second. At 0.8 s the turn's fraction would be 4, so it has to stop at 1 for the camera
        // to face the car exactly.
        m.t.engine.runFrame(c.frame);
        const Vec3 at = m.camera().position();
        EXPECT_EQ(at, c.glide ? m.object("IntroCameraPoint").transform().position() : start) << c.frame;
        const Vec3 to = glm::normalize(m.object(ObjectNames::IntroCarCentre).transform().position() - at);
        EXPECT_NEAR(glm::dot(m.camera().forward(), to), 1.0f, 1e-6f) << c.frame;
    }
}

// Each flight: the press that starts it, where it lands, what the camera faces and the state it is in.
TEST_F(CameraTourTest, FlightsLandAtTheirPathsEndFacingTheirViews) {
    struct Flight {
        const char* button;
        // Null means there is no path: the camera glides home, so the checks of the flight's start
        // and landing are skipped.
        const char* path;
        const char* look;
        Flags flags;
    };
    // The rows form one round trip, and each button belongs to the page the row before has brought
    // in: settings and home, then game mode, car selection and back the same way. Reordering them
    // would press buttons on pages that are away.
    const Flight flights[] = {
        {"Btn_Settings", "CamSettings", "SettingsLook", kToSettings},
        {"Btn_HomeMenu", nullptr, "IntroCarCentre", kGlidingHome},
        {"Btn_Start", "CamGameMode", "GameModeLook", kToGameMode},
        {"Btn_Traffic", "CamCarSelection", "CarSelectionLook", kToCarSelection},
        {"Btn_BackCS", "CamGameMode", "GameModeLook", kToGameMode},
        {"Btn_BackGM", nullptr, "IntroCarCentre", kGlidingHome},
    };
    circling();
    for (const Flight& f : flights) {
        const double pressed = m.now();
        const Vec3 from = camera();
        m.press(f.button);
        EXPECT_EQ(flags(), f.flags) << f.button;
        m.t.frames(1);
        if (f.path) {
            EXPECT_LT(glm::distance(camera(), from), 0.1f)
                << f.button << ": the flight starts where the camera was";
            m.until(pressed + 2.0 - kFrame);
            EXPECT_GT(glm::distance(camera(), m.t.scene().path(f.path)->back()), 1e-3f) << f.button;
            m.until(pressed + 2.0 + kFrame);
            // Exact equality holds only once the flight has put the camera on the path's last
            // point; one frame before two seconds it is still measurably short of it.
            EXPECT_EQ(camera(), m.t.scene().path(f.path)->back()) << f.button;
            EXPECT_FALSE(m.t.engine.tweens().isTweening(m.tour().object())) << f.button;
        }
        // Past the page's arrival; going home, past the start of the circling too.
        m.until(pressed + 4.0);
        EXPECT_LT(lookError(f.look), 1.0f) << f.button;
        EXPECT_EQ(flags(), f.path ? f.flags : kCircling) << f.button;
    }
}

TEST(CameraTour, GoingBackHomeBringsTheIntroPageAtTwoSecondsAndCirclingAtThreeAndAHalf) {
    for (const char* away : {"Btn_Settings", "Btn_Start"}) {
        MenuScene tour;
        tour.until(5.5 + kFrame);
        tour.press(away);
        tour.wait(3.0);
        // Compared as std::string, since == on two C strings would compare their addresses.
        const char* back = std::string(away) == "Btn_Settings" ? "Btn_HomeMenu" : "Btn_BackGM";
        const double pressed = tour.now();
        tour.press(back);
        EXPECT_TRUE(tour.tour().mb_iniCamPosi) << back;
        tour.until(pressed + 2.0 - kFrame);
        EXPECT_EQ(tour.page("IntroPage"), PagePlace::Away) << back;
        tour.until(pressed + 2.0 + 2 * kFrame);
        EXPECT_EQ(tour.page("IntroPage"), PagePlace::Moving) << back;
        // Circling follows the page by 1.5 s, the same gap as in the opening: 2.0 + 1.5 = 3.5.
        tour.until(pressed + 3.5 - kFrame);
        EXPECT_FALSE(tour.tour().mb_rotateArnd) << back;
        EXPECT_TRUE(tour.tour().mb_iniCamPosi) << back;
        tour.until(pressed + 3.5 + kFrame);
        EXPECT_TRUE(tour.tour().mb_rotateArnd) << back;
        EXPECT_FALSE(tour.tour().mb_iniCamPosi) << back;
    }
}

TEST_F(CameraTourTest, FlightToTheGameModeViewHidesTheStripAndCaptionsBeforeMoving) {
    circling();
    // Strip, captions and follow camera are all switched on first, so that each has something to
    // lose when the flight starts.
    m.object("VehicleSlider").setActive(true);
    m.menu().CarSelecttionTextShow();
    m.wait(1.0);
    ASSERT_EQ(m.alpha("KmText"), 1.0f);
    m.tour().mscript_cam->setEnabled(true);
    m.tour().GameModeCam();
    EXPECT_FALSE(m.object("VehicleSlider").activeSelf());
    EXPECT_FALSE(m.tour().mscript_cam->enabled()) << "the follow camera goes first";
    // Asked between frames, the instant fades land on the second frame.
    m.t.frames(2);
    EXPECT_EQ(m.alpha("KmText"), 0.0f);
    EXPECT_EQ(m.alpha("LockText"), 0.0f);
}

TEST_F(CameraTourTest, LookingAtTheCarWhileCirclingKeepsCircling) {
    circling();
    const float before = bearing(m);
    const float circle = radius(m);
    m.tour().LookAtCar();
    // Circling and gliding are both set here. The circling has to win, or the glide would pull the
    // camera off its circle, which the unchanged radius rules out.
    EXPECT_EQ(flags(), (Flags{true, true, true, false, false, false}));
    m.wait(1.0);
    EXPECT_NEAR(turnedSince(m, before), 15.0f, 1e-2f);
    EXPECT_NEAR(radius(m), circle, 1e-3f) << "no glide while circling";
}

TEST_F(CameraTourTest, ReturnTimerAtOnceBringsTheIntroWithoutTouchingTheFlags) {
    m.t.frames(1);
    // Called directly, this skips the flight and its wait. The flags stay as they were until the
    // timer lands, within the next two frames, and the circling comes 1.5 s after that.
    m.tour().MoveCameraFront();
    EXPECT_EQ(flags(), kWaiting);
    m.t.frames(2);
    EXPECT_TRUE(m.tour().mb_iniCamPosi) << "the timer's landing starts the glide home";
    m.wait(1.5);
    EXPECT_TRUE(m.tour().mb_rotateArnd);
    m.tour().RevolveNow();
    EXPECT_EQ(flags(), kCircling);
}

TEST_F(CameraTourTest, ATourWithoutItsFollowCameraNeverLeavesTheOpening) {
    m.t.frames(1);
    // At two seconds the opening needs this camera to follow the car. Without it the flags must
    // not move on, since the later steps build on that one.
    m.tour().mscript_cam = nullptr;
    // The tour alone: the intro car's stop would bring the page in by itself.
    m.object("IntroCarStop").setActive(false);
    m.wait(10.0);
    EXPECT_EQ(flags(), kWaiting);
    EXPECT_EQ(m.page("IntroPage"), PagePlace::Away);
    m.tour().GameModeCam();
    EXPECT_EQ(flags(), kWaiting) << "the flight needs the follow camera to switch off first";
}

TEST(CameraTour, LeavingTheIntroViewBeforeTheCirclingBeginsCallsTheCirclingOff) {
    // Pressed as soon as the page is in, and again soon after coming back: the waits that would start the
    // circling die with the flight, so the page views stand still.
    MenuScene m;
    // After the glide's start at 4.0 and before the circling at 5.5, so that wait is still pending
    // and would run out 0.8 s into the flight.
    m.until(4.7);
    m.press("Btn_Start");
    m.wait(3.0);
    EXPECT_EQ(flags(m), kToGameMode);
    const platform::Vec3 view = m.camera().position();
    m.wait(1.0);
    EXPECT_EQ(m.camera().position(), view);
    m.press("Btn_BackGM");
    // On the way home the page is back at 2.0 s and circling is due at 3.5 s, so this press falls
    // between the two again. The 4 s waited afterwards run well past the time it was due.
    m.wait(2.7);
    ASSERT_TRUE(m.tour().mb_iniCamPosi);
    m.press("Btn_Settings");
    m.wait(4.0);
    EXPECT_EQ(flags(m), kToSettings);
    EXPECT_EQ(m.camera().position(), m.t.scene().path("CamSettings")->back());
}
