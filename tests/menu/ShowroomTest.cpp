/*
 * Drives the car showroom by pressing menu buttons and by calling CarDisplay directly, then reads
 * back which cars are active and how far the cars and the platform have turned. The fixture brings
 * up the menu scene and runs one frame before each test body. The timed checks rest on two
 * figures: turning begins two seconds after opening and runs at 10 degrees a second. The last test
 * builds its own small scene, because it needs a car list with a gap in it.
 */
#include "menu/CarRoster.h"
#include "state/StaticVariables.h"
#include "support/MenuScene.h"

#include <gtest/gtest.h>

namespace {

constexpr double kFrame = TestEngine::kDt;

struct ShowroomTest : ::testing::Test {
    MenuScene m;

    ShowroomTest() { m.t.frames(1); }
    // The car numbers on show.
    std::vector<int> shown() {
        std::vector<int> cars;
        for (const RosterCar& car : CarRoster())
            if (m.object(car.name).activeSelf()) cars.push_back(car.number);
        return cars;
    }
    bool platformOn() { return m.object("ShowroomPlatform").activeSelf(); }
    float heading(const std::string& name) { return m.object(name).transform().eulerAngles().y; }
    float platformHeading() { return heading("ShowroomPlatform"); }
    // Expected turns here stay at 50 degrees or less, well short of the half circle at which the
    // difference between two headings becomes ambiguous.
    static float turn(float from, float to) { return platform::deltaAngle(from, to); }
};

} // namespace

TEST_F(ShowroomTest, StartsClosedAndOpensOnCarOne) {
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(platformOn());
    EXPECT_EQ(m.showroom().mi_carNumber, 1);
    m.showroom().ShowCars();
    EXPECT_EQ(shown(), std::vector<int>{1});
    EXPECT_TRUE(platformOn());
}

// One visit: a mode button opens the showroom, cars are swapped while it turns, and the back button closes
// it.
TEST_F(ShowroomTest, TurningScenario) {
    const double opened = m.now();
    m.press("Btn_Traffic");
    // The baselines are read after the press, so the table holds turns since opening and does not
    // depend on the heading a car starts with.
    const float car1 = heading("Car01"), car4 = heading("FastCar"), table = platformHeading();
    struct Moment {
        double at; // seconds after the mode button
        std::vector<int> cars;
        float car1, car4, table; // degrees each has turned since the mode button
        const char* press;       // pressed after the checks
    };
    // Rows must be in rising time order. By 5.0 the platform has turned for three seconds (30
    // degrees): car 1 made the first 10 before it was replaced at 3.0, and car 4 made the other
    // 20.
    const Moment moments[] = {
        {2.0 - kFrame, {1}, 0, 0, 0, nullptr}, // standing still for two seconds
        {3.0, {1}, 10, 0, 10, "Btn_Car04"},    // then both turning at 10 degrees a second
        {5.0, {4}, 10, 20, 30, nullptr},       // car 4 takes over the turning without a pause
        {6.0, {4}, 10, 30, 40, "Btn_Car01"},
        {7.0, {1}, 20, 30, 50, "Btn_BackCS"}, // car 1 went on from where it had stopped
        {9.0, {}, 20, 30, 50, nullptr},       // closed: nothing turns
    };
    for (const Moment& moment : moments) {
        // The checks come before the press, so a row describes the state before its own button
        // acts; the effect shows in the next row.
        m.until(opened + moment.at);
        const std::string when = "at " + std::to_string(moment.at);
        EXPECT_EQ(shown(), moment.cars) << when;
        EXPECT_NEAR(turn(car1, heading("Car01")), moment.car1, 0.2f) << when;
        EXPECT_NEAR(turn(car4, heading("FastCar")), moment.car4, 0.2f) << when;
        EXPECT_NEAR(turn(table, platformHeading()), moment.table, 0.2f) << when;
        if (moment.press) m.press(moment.press);
    }
    EXPECT_FALSE(platformOn());
    EXPECT_FALSE(m.showroom().mb_carRotate);
    EXPECT_EQ(m.showroom().mi_carNumber, 0);
}

// Opening at 0 and closing at 1.0 leaves the two-second start pending. At 2.5 it has fired with
// the showroom closed, so the flag is set although nothing turns.
TEST_F(ShowroomTest, BackWithinTwoSecondsLeavesTheTurningToStartAtOnceNextTime) {
    m.press("Btn_Traffic");
    m.wait(1.0);
    m.press("Btn_BackCS");
    m.wait(1.5);
    EXPECT_TRUE(m.showroom().mb_carRotate) << "the pending call was not called off";
    const float table = platformHeading();
    const float car1 = heading("Car01");
    m.wait(1.0);
    EXPECT_EQ(platformHeading(), table) << "nothing turns with no car on show";
    EXPECT_EQ(heading("Car01"), car1);
    m.press("Btn_CheckPoint");
    m.wait(0.5);
    // Half a second at 10 degrees a second gives 5 degrees; a fresh two-second wait would have
    // given 0.
    EXPECT_NEAR(turn(car1, heading("Car01")), 5.0f, 0.2f) << "car 1 turns at once";
    EXPECT_NEAR(turn(table, platformHeading()), 5.0f, 0.2f);
}

TEST_F(ShowroomTest, NumbersOutsideTheRosterHideEveryCarAndLeaveThePlatform) {
    m.showroom().ShowCars();
    for (int number : {0, 11, -3}) {
        // Showing car 4 first makes the empty list prove that the bad number hid a car.
        m.showroom().CarShow(4);
        m.showroom().CarShow(number);
        EXPECT_TRUE(shown().empty()) << number;
        EXPECT_TRUE(platformOn()) << number;
        EXPECT_EQ(m.showroom().mi_carNumber, number);
    }
    // The number is still -3 from the loop, so turning is switched on with no car to turn.
    m.showroom().RotateNow();
    const float table = platformHeading();
    m.wait(1.0);
    EXPECT_EQ(platformHeading(), table) << "no car on show: the platform stands still too";
}

TEST_F(ShowroomTest, CarButtonsChooseByRosterNameAndShowTheirCar) {
    m.press("Btn_FreeMode");
    for (const RosterCar& car : CarRoster()) {
        m.press(car.button);
        EXPECT_EQ(StaticVariables::sv_carSelected, car.name);
        // The stored number counts from 0 while the roster counts from 1.
        EXPECT_EQ(StaticVariables::sv_carSelectedNumber, car.number - 1);
        EXPECT_EQ(shown(), std::vector<int>{car.number}) << car.button;
    }
    // The loop compares against the roster itself; these fixed values also pin car 4 to the name
    // FastCar and the index 3.
    m.press("Btn_Car04");
    EXPECT_EQ(StaticVariables::sv_carSelected, "FastCar");
    EXPECT_EQ(StaticVariables::sv_carSelectedNumber, 3);
}

TEST(Showroom, AShortCarListStopsAtItsFirstGap) {
    TestEngine t;
    std::vector<platform::Object*> cars;
    t.engine.scenes().add("Short", [&](platform::Scene& s) {
        auto& showroom = s.createObject("showroom").addComponent<CarDisplay>();
        for (int i = 0; i < 4; ++i)
            cars.push_back(&s.createObject("car" + std::to_string(i + 1)));
        showroom.mg_carArray = {cars[0], cars[1], nullptr, cars[3]};
    });
    ASSERT_TRUE(t.engine.start("Short"));
    t.frames(1);
    CarDisplay& showroom = *CarDisplay::mscript_carShow;
    auto active = [&] {
        std::vector<bool> on;
        for (platform::Object* car : cars)
            on.push_back(car->activeSelf());
        return on;
    };
    // Objects start active. The walk hides car 1, keeps car 2 and ends at the null third entry, so
    // car 4 stays on merely because it was not reached.
    showroom.CarShow(2);
    EXPECT_EQ(active(), (std::vector<bool>{false, true, true, true})) << "stops at the gap in entry 3";
    showroom.CarShow(4);
    EXPECT_EQ(active(), (std::vector<bool>{false, false, true, true}));
    showroom.CarShow(3);
    EXPECT_EQ(active(), (std::vector<bool>{false, false, true, true})) << "car 3 is missing: nothing changes";
    showroom.CarShow(9);
    EXPECT_EQ(showroom.mi_carNumber, 9);
    showroom.RotateNow();
    t.frames(5); // car 9 is beyond the list: nothing to turn, no platform to turn
    showroom.HideCars();
    EXPECT_FALSE(showroom.mb_carRotate);
}
