/*
 * Drives the controls through whole engine frames: touches, keys or axis values go in, and the
 * tests read the virtual axes, the car's input, the body's drag and the pictures shown. One
 * fixture holds a bare car with its input bridge, and a second adds the steering pair and the
 * pedals. The hand brake needs a car with wheels on the ground, so it has its own rig with
 * physics. Scheme choice lives in static flags, which the tests set before running the frame that
 * should read them. Scheme icons and multi-touch are checked in small scenes of their own.
 */
#include "controls/AxisTouchButton.h"
#include "controls/BrakeLights.h"
#include "controls/CarUserControl.h"
#include "controls/ControlEnabled.h"
#include "controls/ControlsInGameChange.h"
#include "controls/SteeringGUI.h"
#include "platform/Engine.h"
#include "platform/RigidBody.h"
#include "platform/ScreenTexture.h"
#include "platform/Vehicle.h"
#include "state/ObjectNames.h"
#include "state/StaticVariables.h"
#include "support/PhysicsCar.h"
#include "support/TestEngine.h"
#include "world/GameManager.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

using platform::Object;
using platform::Rect;
using platform::Scene;
using platform::Touch;
using platform::TouchPhase;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kStep = 3.0f / 60.0f; // one frame of a button's response at 3 units a second

// A scene with the player's car (tagged "Player", body, vehicle controller, input bridge) and whatever
// on-screen controls a test adds.
struct DrivingControls : ::testing::Test {
    TestEngine t;
    platform::VehicleController* car = nullptr;
    platform::RigidBody* body = nullptr;
    CarUserControl* bridge = nullptr;

    void SetUp() override {
        // These are static and would carry a wheel position from one test into the next.
        SteeringGUI::SteerAngle = 0.0f;
        SteeringGUI::wheelAngle = 0.0f;
    }
    // The pointer may refer to a component inside this test's scene, which dies with the fixture.
    void TearDown() override { GameManager::mstatic_gameManager = nullptr; }

    // The extra controls are built after the player, so the tagged car already exists when they
    // are created. A failed start ends only this function, not the test that called it.
    void open(const std::function<void(Scene&)>& controls = {}) {
        t.engine.scenes().add("Drive", [this, controls](Scene& s) {
            Object& player = s.createObject("Car");
            player.setTag(Tags::Player);
            body = &player.addComponent<platform::RigidBody>();
            // The same value that releasing the hand brake writes back, so a release leaves this
            // body as it began.
            body->drag = 0.1f;
            car = &player.addComponent<platform::VehicleController>();
            bridge = &player.addComponent<CarUserControl>();
            if (controls) controls(s);
        });
        ASSERT_TRUE(t.engine.start("Drive"));
    }
    // A button on the 1280 × 800 screen at a pixel rectangle.
    static AxisTouchButton& button(Scene& s, const std::string& name, const std::string& axis, float value,
                                   Rect r) {
        Object& o = s.createObject(name);
        o.transform().setLocalScale(Vec3(0, 0, 1));
        // The position is a fraction of the screen and the inset holds only the size. A left edge
        // at pixel 1180 becomes 1180 / 1280 = 0.921875.
        o.transform().setPosition(Vec3(r.x / 1280.0f, r.y / 800.0f, 1));
        o.addComponent<platform::ScreenTexture>().pixelInset = Rect{0, 0, r.width, r.height};
        auto& b = o.addComponent<AxisTouchButton>();
        b.axisName = axis;
        b.axisValue = value;
        return b;
    }
    // Replaces the whole list of touches, so a finger that stays down has to be passed again on
    // every frame. A dt of zero is allowed and gives a frame in which no time passes.
    void frame(std::vector<Touch> touches, float dt = TestEngine::kDt) {
        t.engine.input().beginFrame();
        t.engine.input().touches = std::move(touches);
        t.engine.runFrame(dt);
    }
    // Static, so that the hand brake rig can use it without being a fixture.
    static Touch at(TouchPhase phase, float x, float y, int finger = 0) {
        Touch touch;
        touch.fingerId = finger;
        touch.phase = phase;
        touch.position = Vec2(x, y);
        return touch;
    }
    // Reads 0 for an axis that does not exist, so a zero alone does not prove that the axis is
    // there.
    float axis(const std::string& name) { return t.engine.virtualInput().value(name); }
    int lines(const std::string& text) const {
        int n = 0;
        for (const auto& e : t.events)
            n += e.text == text;
        return n;
    }
    // A world controller that only holds its flags (its object never wakes).
    GameManager& worldController(Scene& s) {
        Object& o = s.createObject("World");
        o.setActive(false);
        GameManager& gm = o.addComponent<GameManager>();
        // Set by hand because the object is inactive; TearDown clears it again.
        GameManager::mstatic_gameManager = &gm;
        return gm;
    }
};

// Steering pair and pedals, as the scene lays them out.
struct OnScreenButtons : DrivingControls {
    AxisTouchButton* left = nullptr;
    AxisTouchButton* right = nullptr;
    AxisTouchButton* accelerator = nullptr;
    AxisTouchButton* brake = nullptr;
    BrakeLights* lights = nullptr;
    // Pictures are compared by reference, so each state needs an image of its own even though the
    // sizes are equal.
    platform::ImageRef accUp = platform::makeImage("accUp", 64, 64),
                       accDown = platform::makeImage("accDown", 64, 64);
    platform::ImageRef brakeUp = platform::makeImage("brakeUp", 64, 64),
                       brakeDown = platform::makeImage("brakeDown", 64, 64);

    void SetUp() override {
        // The base part resets the wheel angles and has to run before the scene opens.
        DrivingControls::SetUp();
        open([this](Scene& s) {
            left = &button(s, "SteerLeft", "Horizontal", -1, Rect{0, 0, 100, 100});
            right = &button(s, "SteerRight", "Horizontal", 1, Rect{100, 0, 100, 100});
            accelerator = &button(s, "CarAccelerator", "Vertical", 1, Rect{1180, 0, 100, 100});
            accelerator->mgui_accUp = accUp;
            accelerator->mgui_accDown = accDown;
            accelerator->object().getComponent<platform::ScreenTexture>()->texture = accUp;
            brake = &button(s, "CarBrakePedal", "Vertical", -1, Rect{1080, 0, 100, 100});
            brake->mgui_brakeUp = brakeUp;
            brake->mgui_brakeDown = brakeDown;
            brake->object().getComponent<platform::ScreenTexture>()->texture = brakeUp;
            lights = &s.createObject("Lights").addComponent<BrakeLights>();
        });
        // One frame without touches comes first, so every test starts with buttons that have
        // already run once.
        frame({});
    }
    platform::ImageRef picture(AxisTouchButton* b) {
        return b->object().getComponent<platform::ScreenTexture>()->texture;
    }
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

// The input bridge.

TEST_F(DrivingControls, TheBridgeMarksTouchInputAndFindsItsCar) {
    open();
    EXPECT_TRUE(StaticVariables::forMobile);
    EXPECT_EQ(bridge->car, car);
}

TEST_F(DrivingControls, TheFirstStepOnlyMarksTheTutorialSeen) {
    StaticVariables::sv_btnController = true;
    open();
    // Writes the axis directly, in place of a button or a tilt sensor.
    t.engine.virtualInput().axis("Horizontal")->update(0.5f);
    // A frame exactly as long as a fixed step gives the bridge one step per call.
    t.engine.runFrame(platform::Time::fixedDeltaTime);
    EXPECT_TRUE(StaticVariables::sv_tutorialSeen);
    EXPECT_EQ(car->steerInput(), 0.0f);
    t.engine.runFrame(platform::Time::fixedDeltaTime);
    EXPECT_EQ(car->steerInput(), 0.5f);
}

TEST_F(DrivingControls, TheSchemesInOrderTiltThenWheelThenButtons) {
    struct Case {
        bool tilt, wheel, buttons;
        float h, v;
    };
    // Marked as seen beforehand, otherwise the first step would be spent on marking it and would
    // not steer.
    StaticVariables::sv_tutorialSeen = true;
    open();
    t.engine.virtualInput().axis("Horizontal")->update(0.4f);
    t.engine.virtualInput().axis("Vertical")->update(0.7f);
    SteeringGUI::SteerAngle = 0.6f;
    // The last two cases switch on several schemes at once: tilt wins over the wheel, and the
    // wheel over the buttons. The wheel's angle is negated, so 0.6 steers -0.6, while the pedals'
    // axis is used unchanged in every case.
    for (Case c : {Case{true, false, false, 0.4f, 0.7f}, Case{false, true, false, -0.6f, 0.7f},
                   Case{false, false, true, 0.4f, 0.7f}, Case{true, true, true, 0.4f, 0.7f},
                   Case{false, true, true, -0.6f, 0.7f}}) {
        StaticVariables::sv_tiltControl = c.tilt;
        StaticVariables::sv_steeringControl = c.wheel;
        StaticVariables::sv_btnController = c.buttons;
        t.engine.runFrame(platform::Time::fixedDeltaTime);
        EXPECT_FLOAT_EQ(car->steerInput(), c.h) << c.tilt << c.wheel << c.buttons;
        EXPECT_FLOAT_EQ(car->accelInput(), c.v) << c.tilt << c.wheel << c.buttons;
    }
    // Two of the five cases end up on the wheel, and each logs its steering once.
    EXPECT_EQ(lines("Steering: -0.6"), 2);
}

TEST_F(DrivingControls, WithNoSchemeChosenTheLastInputIsSentAgain) {
    StaticVariables::sv_tutorialSeen = true;
    StaticVariables::sv_btnController = true;
    open();
    t.engine.virtualInput().axis("Horizontal")->update(-0.3f);
    t.engine.runFrame(platform::Time::fixedDeltaTime);
    StaticVariables::sv_btnController = false;
    t.engine.virtualInput().axis("Horizontal")->update(0.9f);
    // Clears the car's own input, so that -0.3 can only come from the value kept by the bridge.
    // The axis has also moved on to 0.9, which must not be picked up.
    car->Move(0.0f, 0.0f);
    t.engine.runFrame(platform::Time::fixedDeltaTime);
    EXPECT_FLOAT_EQ(car->steerInput(), -0.3f);
    EXPECT_FLOAT_EQ(bridge->h, -0.3f);
}

TEST_F(DrivingControls, AWheelTurnedFullyAnticlockwiseSteersFullyLeft) {
    StaticVariables::sv_tutorialSeen = true;
    StaticVariables::sv_steeringControl = true;
    open();
    SteeringGUI::SteerAngle = 1.0f;
    t.engine.runFrame(platform::Time::fixedDeltaTime);
    EXPECT_EQ(car->steerInput(), -1.0f);
}

TEST_F(DrivingControls, TheArrowKeysStillSteerInTheWheelScheme) {
    StaticVariables::sv_tutorialSeen = true;
    StaticVariables::sv_steeringControl = true;
    t.engine.virtualInput().bindKeys("Horizontal", "Left", "Right");
    open();
    // The on-screen buttons' part of the axis is not the keys': the wheel scheme ignores it.
    t.engine.virtualInput().axis("Horizontal")->update(-1.0f);
    struct Case {
        float steerAngle;
        const char* key;
        float h;
    };
    // The steering is the key's value minus the wheel angle, held within ±1. A wheel at 1 and the
    // right key cancel to 0; a wheel at -0.5 with the same key gives 1.5, cut to 1.
    for (Case c : {Case{0.0f, "Right", 1.0f}, Case{0.0f, "Left", -1.0f}, Case{1.0f, "Right", 0.0f},
                   Case{-0.5f, "Right", 1.0f}, Case{0.5f, "", -0.5f}}) {
        SteeringGUI::SteerAngle = c.steerAngle;
        t.engine.input().keysHeld = {c.key};
        t.engine.runFrame(1.0f); // long enough for the keys to reach ±1 (then one step reads them)
        t.engine.runFrame(platform::Time::fixedDeltaTime);
        EXPECT_FLOAT_EQ(car->steerInput(), c.h) << c.steerAngle << " " << c.key;
    }
}

// On-screen buttons.

TEST_F(OnScreenButtons, ButtonsOnOneAxisPairUpAndPedalsAreKnownByName) {
    // Pairing goes by shared axis name and is mutual.
    EXPECT_EQ(left->pairedWith.get(), right);
    EXPECT_EQ(right->pairedWith.get(), left);
    EXPECT_EQ(accelerator->pairedWith.get(), brake);
    // The kind is 0 for a plain button, 1 for the accelerator, 2 for the brake pedal and 3 for the
    // hand brake.
    EXPECT_EQ(left->mi_accel, 0);
    EXPECT_EQ(accelerator->mi_accel, 1);
    EXPECT_EQ(brake->mi_accel, 2);
    EXPECT_EQ(left->rect, (Rect{0, 0, 100, 100}));
    EXPECT_EQ(left->axis, t.engine.virtualInput().find("Horizontal"));
    // Both buttons hold the very same axis object, which is how one can undo what the other did.
    EXPECT_EQ(left->axis, right->axis);
    EXPECT_EQ(left->car, car);
    EXPECT_EQ(left->mrb_car, body);
}

TEST_F(OnScreenButtons, ARestingFingerMovesTheAxisAtTheResponseSpeed) {
    frame({at(TouchPhase::Began, 150, 50)});
    // The frame in which the finger lands already counts: 3 units a second over a sixtieth is
    // 0.05.
    EXPECT_FLOAT_EQ(axis("Horizontal"), kStep);
    for (int i = 0; i < 9; ++i)
        frame({at(TouchPhase::Stationary, 150, 50)});
    EXPECT_NEAR(axis("Horizontal"), 10 * kStep, 1e-5f);
    for (int i = 0; i < 20; ++i)
        frame({at(TouchPhase::Stationary, 150, 50)});
    // Thirty frames would add up to 1.5; the axis stops at the button's own value of 1.
    EXPECT_EQ(axis("Horizontal"), 1.0f);
}

TEST_F(OnScreenButtons, TwoFingersOnOneButtonMoveItsAxisTwice) {
    frame({at(TouchPhase::Began, 1200, 50, 0), at(TouchPhase::Began, 1250, 20, 1)});
    // Each finger adds its own step, so one frame moves the axis by 0.1.
    EXPECT_FLOAT_EQ(axis("Vertical"), 2 * kStep);
}

TEST_F(OnScreenButtons, ASlidingFingerDoesNotPressAndThePairReturnsTheAxisAtFullSpeed) {
    for (int i = 0; i < 10; ++i)
        frame({at(TouchPhase::Stationary, 150, 50)});
    const float pressed = axis("Horizontal");
    frame({at(TouchPhase::Moved, 150, 60)});
    EXPECT_FALSE(right->pressedThisFrame);
    // Ten presses made 0.5, and one frame of return takes it to 0.45.
    EXPECT_NEAR(axis("Horizontal"), pressed - kStep, 1e-5f);
    // A press on either button of the pair holds the axis off the centre.
    frame({at(TouchPhase::Moved, 150, 60), at(TouchPhase::Stationary, 50, 50, 1)});
    // The left button's own press takes one step, from 0.45 to 0.40. If the return ran as well, it
    // would be 0.35.
    EXPECT_NEAR(axis("Horizontal"), pressed - 2 * kStep, 1e-5f);
    for (int i = 0; i < 60; ++i)
        frame({});
    // Eight frames would cover the remaining 0.4. The rest show that the axis settles exactly on
    // the centre and does not swing past it.
    EXPECT_EQ(axis("Horizontal"), 0.0f);
}

TEST_F(OnScreenButtons, TouchesOutsideTheButtonOrWithoutAPositionDoNothing) {
    // The right button spans 100 to 200, and x = 200 is already outside: the far edge does not
    // belong to the rectangle. A coordinate that is not a number lies in no rectangle.
    frame({at(TouchPhase::Began, 200, 50), at(TouchPhase::Began, 640, 400), at(TouchPhase::Began, kNaN, 50),
           at(TouchPhase::Began, 150, kNaN)});
    EXPECT_EQ(axis("Horizontal"), 0.0f);
    EXPECT_EQ(axis("Vertical"), 0.0f);
}

TEST_F(OnScreenButtons, AFrameOfNoTimeMovesNothing) {
    frame({at(TouchPhase::Began, 150, 50)}, 0.0f);
    EXPECT_EQ(axis("Horizontal"), 0.0f);
    // The press itself is noticed even though a step of zero length leaves the axis where it was.
    EXPECT_TRUE(right->pressedThisFrame);
}

TEST_F(OnScreenButtons, TheAcceleratorShowsItsPressedPictureUntilReleasedOnIt) {
    frame({at(TouchPhase::Began, 1200, 50)});
    EXPECT_EQ(picture(accelerator), accDown);
    frame({at(TouchPhase::Ended, 600, 50)}); // let go off the pedal: not a release
    EXPECT_EQ(picture(accelerator), accDown);
    // Pressed again before the release, this time to let go on the pedal itself.
    frame({at(TouchPhase::Began, 1200, 50)});
    frame({at(TouchPhase::Ended, 1200, 50)});
    EXPECT_EQ(picture(accelerator), accUp);
}

TEST_F(OnScreenButtons, TheBrakePedalLightsTheBrakeLightsWhileHeld) {
    frame({at(TouchPhase::Began, 1100, 50)});
    EXPECT_EQ(picture(brake), brakeDown);
    EXPECT_TRUE(lights->mb_brakeApplied);
    EXPECT_FLOAT_EQ(axis("Vertical"), -kStep);
    frame({at(TouchPhase::Canceled, 10, 700)}); // off the pedal: the lights stay on
    EXPECT_TRUE(lights->mb_brakeApplied);
    EXPECT_EQ(picture(brake), brakeDown);
    frame({at(TouchPhase::Began, 1100, 50)});
    // A cancelled touch counts as a release, but only when it ends on the pedal.
    frame({at(TouchPhase::Canceled, 1100, 50)});
    EXPECT_EQ(picture(brake), brakeUp);
    EXPECT_TRUE(lights->mb_noBrake);
    EXPECT_FALSE(lights->mb_brakeApplied);
}

TEST_F(OnScreenButtons, ADisabledButtonTakesItsAxisAway) {
    frame({at(TouchPhase::Stationary, 150, 50)});
    right->setEnabled(false);
    // Both users of the axis are switched off before it is looked up and found gone.
    left->setEnabled(false);
    EXPECT_EQ(t.engine.virtualInput().find("Horizontal"), nullptr);
    EXPECT_EQ(axis("Horizontal"), 0.0f);
    left->setEnabled(true);
    right->setEnabled(true);
    EXPECT_EQ(left->axis, right->axis);
    EXPECT_EQ(t.engine.virtualInput().find("Horizontal"), left->axis);
    // The press before had moved the axis to 0.05; after switching on again it starts from 0.
    EXPECT_EQ(axis("Horizontal"), 0.0f);
}

TEST_F(DrivingControls, ALoneButtonNeverReturnsAndKeepsLookingForAPartner) {
    AxisTouchButton* lone = nullptr;
    open([&](Scene& s) {
        lone = &button(s, "Lone", "Custom", 1, Rect{0, 0, 100, 100});
        lone->mi_accel = 0;
    });
    for (int i = 0; i < 5; ++i)
        frame({at(TouchPhase::Stationary, 50, 50)});
    for (int i = 0; i < 60; ++i)
        frame({});
    // Five presses give 0.25, and a second without fingers takes nothing back, because returning
    // to the centre needs a partner.
    EXPECT_NEAR(axis("Custom"), 5 * kStep, 1e-5f);
    EXPECT_FALSE(lone->pairedWith);
    // A partner that comes later is found on the next frame.
    AxisTouchButton* later = nullptr;
    t.engine.scene().instantiate(
        [&](Scene& s) -> Object& {
            later = &button(s, "Later", "Custom", -1, Rect{200, 0, 100, 100});
            return later->object();
        },
        Vec3(0.2f, 0.0f, 1.0f));
    frame({});
    EXPECT_EQ(lone->pairedWith.get(), later);
    // The two end values are 1 and -1, with the centre at 0 between them.
    EXPECT_EQ(lone->axisCentre, 0.0f);
}

TEST_F(DrivingControls, AKindSetByTheSceneStaysUnlessTheNameSaysOtherwise) {
    AxisTouchButton* pedal = nullptr;
    AxisTouchButton* handBrake = nullptr;
    open([&](Scene& s) {
        pedal = &button(s, "Pedal", "Vertical", -1, Rect{0, 0, 100, 100});
        // This name is not one the button knows, so the kind given here stays. The next button
        // gets no kind and receives 3 from its name.
        pedal->mi_accel = 2;
        handBrake = &button(s, "Btn_Break", "Jump", -1, Rect{100, 0, 100, 100});
    });
    EXPECT_EQ(pedal->mi_accel, 2);
    EXPECT_EQ(handBrake->mi_accel, 3);
}

TEST_F(DrivingControls, AtAStandstillTheHandBrakeDrivesItsAxisAndFlagsTheWorld) {
    AxisTouchButton* handBrake = nullptr;
    GameManager* world = nullptr;
    open([&](Scene& s) {
        handBrake = &button(s, "Btn_Break", "Vertical", 1, Rect{0, 0, 100, 100});
        world = &worldController(s);
    });
    // The car stands (0 mph): the axis value stays as it was and the axis moves towards it.
    frame({at(TouchPhase::Began, 50, 50)});
    EXPECT_TRUE(world->gb_handBrake);
    EXPECT_EQ(lines("HANDBRAKE"), 1);
    EXPECT_EQ(handBrake->axisValue, 1.0f);
    EXPECT_FLOAT_EQ(axis("Vertical"), kStep);
    EXPECT_TRUE(handBrake->pressedThisFrame);
    EXPECT_EQ(body->drag, 0.1f);

    // Raised by hand so that a reset to 0.1 shows: the release off the button must leave 3.0
    // alone.
    body->drag = 3.0f;
    frame({at(TouchPhase::Ended, 500, 500)}); // off the button: not a release
    EXPECT_EQ(body->drag, 3.0f);
    EXPECT_TRUE(world->gb_handBrake);
    frame({at(TouchPhase::Ended, 50, 50)});
    // The release writes 0.1 whatever the drag was before.
    EXPECT_EQ(body->drag, 0.1f);
    EXPECT_FALSE(world->gb_handBrake);
}

TEST_F(DrivingControls, TheHandBrakeWorksWithoutAWorldController) {
    open([&](Scene& s) { button(s, "Btn_Break", "Vertical", -1, Rect{0, 0, 100, 100}); });
    frame({at(TouchPhase::Began, 50, 50)});
    // The class-wide controller is null here, and the press still has to move the axis.
    EXPECT_FLOAT_EQ(axis("Vertical"), -kStep);
    frame({at(TouchPhase::Ended, 50, 50)});
    EXPECT_EQ(body->drag, 0.1f);
}

namespace {

// A real car settled on flat ground, and a hand brake button on "Horizontal" at the lower left.
struct HandBrakeOnTheRoad {
    PhysicsWorld world;
    PhysicsCar car;
    AxisTouchButton* handBrake = nullptr;

    HandBrakeOnTheRoad() {
        world.ground();
        // Dropped from 5 cm up; the two seconds at the end of the constructor let the car come to
        // rest on its wheels.
        car = PhysicsCar::build(world.scene(), Vec3(0, 0.05f, 0));
        Object& o = world.scene().createObject("Btn_Break");
        o.transform().setLocalScale(Vec3(0, 0, 1));
        o.addComponent<platform::ScreenTexture>().pixelInset = Rect{0, 0, 100, 100};
        handBrake = &o.addComponent<AxisTouchButton>(); // awake at once: it drives the default axis
        world.seconds(2.0f);
    }
    // Sets the speed just before the frame, so the button sees that speed whatever the last frame
    // left. Without a velocity the car is stopped dead.
    void press(int fingers, Vec3 velocity = Vec3(0)) {
        car.body->setVelocity(velocity);
        std::vector<Touch> touches;
        // Every finger rests on the same point but has its own id.
        for (int f = 0; f < fingers; ++f)
            touches.push_back(DrivingControls::at(TouchPhase::Stationary, 50, 50, f));
        world.t.engine.input().beginFrame();
        world.t.engine.input().touches = touches;
        world.t.engine.runFrame(PhysicsWorld::kStep);
    }
    float axis() { return world.t.engine.virtualInput().value("Horizontal"); }
};

} // namespace

TEST(HandBrake, OnTheMoveWithAWheelDownItDragsPerFingerAndLeavesTheAxis) {
    HandBrakeOnTheRoad road;
    ASSERT_TRUE(road.car.vehicle->anyWheelGrounded());
    ASSERT_EQ(road.handBrake->car, road.car.vehicle);
    // Read from the car instead of assumed, since only the amounts added are under test.
    const float drag = road.car.body->drag;
    road.press(1, Vec3(0, 0, 10));
    ASSERT_GT(road.car.speed(), 1.0f);
    // Moving forwards sets the value to -1, which the hand brake will use once the car stands.
    EXPECT_EQ(road.handBrake->axisValue, -1.0f);
    EXPECT_FLOAT_EQ(road.car.body->drag, drag + 0.5f);
    road.press(2, Vec3(0, 0, 10));
    // Drag builds up from frame to frame: 0.5 for one finger, then another 2 × 0.5, makes 1.5.
    EXPECT_FLOAT_EQ(road.car.body->drag, drag + 1.5f);
    EXPECT_EQ(road.axis(), 0.0f);
    EXPECT_FALSE(road.handBrake->pressedThisFrame);
}

TEST(HandBrake, AtAStandstillItPushesAgainstTheWayTheCarLastMoved) {
    struct Case {
        float velocity, towards;
    };
    for (Case c : {Case{10.0f, -1.0f}, Case{-5.0f, 1.0f}}) {
        // A new rig for each case, so no direction is remembered from the one before.
        HandBrakeOnTheRoad road;
        road.press(1, Vec3(0, 0, c.velocity));
        EXPECT_EQ(road.handBrake->axisValue, c.towards) << c.velocity;
        // The car now stands, so its direction can only come from the frame before.
        road.press(1);
        // The factor 2.237 turns metres a second into miles an hour; this confirms that the car
        // counts as standing.
        ASSERT_LE(std::abs(road.car.speed() * 2.237f), 0.05f);
        EXPECT_EQ(road.handBrake->axisValue, c.towards) << c.velocity;
        // The moving frame left the axis at 0, so this is a single step: 3 units a second for 0.02
        // s is 0.06.
        EXPECT_FLOAT_EQ(road.axis(), c.towards * 3.0f * PhysicsWorld::kStep) << c.velocity;
    }
}

// Scheme icons and multi-touch.

namespace {

struct Icons {
    TestEngine t;
    ControlEnabled* controls = nullptr;
    platform::ScreenTexture *steer = nullptr, *buttons = nullptr, *tilt = nullptr;

    // Separate from construction, so that a test can set the scheme flags before the scene starts.
    // The scene builder keeps a pointer to this object, which must therefore not be moved.
    void open() {
        t.engine.scenes().add("Icons", [this](Scene& s) {
            auto icon = [&s](const char* name) {
                auto& tex = s.createObject(name).addComponent<platform::ScreenTexture>();
                // Starts fully opaque, so a final alpha of 1 means that the icon was left alone.
                tex.color.a = 1.0f;
                return &tex;
            };
            steer = icon("Steer");
            buttons = icon("Buttons");
            tilt = icon("Tilt");
            controls = &s.createObject("Controls").addComponent<ControlEnabled>();
            controls->mgui_steer = steer;
            controls->mgui_btnTurn = buttons;
            controls->mgui_tilt = tilt;
        });
        t.engine.start("Icons");
    }
};

} // namespace

TEST(ControlEnabled, TheChosenSchemeStandsOutAtOnceEvenInAPausedGame) {
    struct Case {
        bool tilt, wheel, buttons;
        float steer, btn, tiltAlpha;
    };
    // The chosen icon goes to 0.5 and the other two to 0.3; with no scheme all stay at 1. When
    // several flags are set the buttons win, then the wheel, then tilt, the reverse of the order
    // in which the input bridge picks a scheme.
    for (Case c : {Case{false, false, true, 0.3f, 0.5f, 0.3f}, Case{false, true, false, 0.5f, 0.3f, 0.3f},
                   Case{true, false, false, 0.3f, 0.3f, 0.5f}, Case{true, true, true, 0.3f, 0.5f, 0.3f},
                   Case{true, true, false, 0.5f, 0.3f, 0.3f}, Case{false, false, false, 1.0f, 1.0f, 1.0f}}) {
        Icons run;
        StaticVariables::sv_tiltControl = c.tilt;
        StaticVariables::sv_steeringControl = c.wheel;
        StaticVariables::sv_btnController = c.buttons;
        run.open();
        // Game time stands still from here on, so a fade that ran on it would never finish.
        run.t.engine.time().timeScale = 0.0f;
        // A tween of no duration lands on the first frame after it is asked, on the real clock.
        run.t.frames(2);
        EXPECT_FLOAT_EQ(run.steer->color.a, c.steer) << c.tilt << c.wheel << c.buttons;
        EXPECT_FLOAT_EQ(run.buttons->color.a, c.btn) << c.tilt << c.wheel << c.buttons;
        EXPECT_FLOAT_EQ(run.tilt->color.a, c.tiltAlpha) << c.tilt << c.wheel << c.buttons;
        EXPECT_EQ(ControlEnabled::mstatic_controls, run.controls);
    }
    // Each rig is destroyed at the end of its pass, and the class-wide pointer must be cleared
    // with it.
    EXPECT_EQ(ControlEnabled::mstatic_controls, nullptr);
}

TEST(ControlEnabled, TheFirstEnabledInstanceIsTheClassWideOne) {
    Icons rig;
    TestEngine& t = rig.t;
    ControlEnabled* controls = rig.controls;
    rig.open();
    // The components exist only after the scene has opened, so the pointer has to be read here.
    controls = rig.controls;
    ControlEnabled& second = t.scene().createObject("More").addComponent<ControlEnabled>();
    EXPECT_EQ(ControlEnabled::mstatic_controls, controls);
    second.setEnabled(false);
    EXPECT_EQ(ControlEnabled::mstatic_controls, controls);
    // The second instance is already off, so nobody is left to hold the pointer.
    controls->setEnabled(false);
    EXPECT_EQ(ControlEnabled::mstatic_controls, nullptr);
}

TEST(ControlsInGameChange, TurnsMultiTouchOnWhenItStarts) {
    TestEngine t;
    // Switched off first, so that finding it on can only be the component's doing.
    t.engine.input().multiTouchEnabled = false;
    t.engine.scenes().add("Touch",
                          [](Scene& s) { s.createObject("Controls").addComponent<ControlsInGameChange>(); });
    ASSERT_TRUE(t.engine.start("Touch"));
    t.frames(1);
    EXPECT_TRUE(t.engine.input().multiTouchEnabled);
}
