/*
 * Drives an on-screen steering wheel with made-up touches and checks its layout, grabbing,
 * turning, spring return and drawing. The Wheel helper builds one scene with one wheel, and its
 * frame() replaces the touch list and runs a single engine frame, so a test reads as a sequence of
 * finger positions. While held, the wheel turns by the change in the finger's angle since the
 * frame before; once released it runs back to zero at a fixed speed. The wheel angle and the
 * steering value are static, so they are shared by the wheels of all tests.
 */
#include "controls/SteeringGUI.h"

#include "platform/Engine.h"
#include "support/TestEngine.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using platform::Touch;
using platform::TouchPhase;
using platform::Vec2;

namespace {

// A wheel on a screen of the given size, with touches fed one frame at a time.
struct Wheel {
    TestEngine t;
    SteeringGUI* wheel = nullptr;

    explicit Wheel(int width = 1280, int height = 720) : t(width, height) {
        // Both angles are class-wide and outlast a Wheel, so they are cleared before the scene is
        // built. Several tests also build a new Wheel on each pass of a loop.
        SteeringGUI::wheelAngle = 0.0f;
        SteeringGUI::SteerAngle = 0.0f;
        t.engine.scenes().add("Wheel", [this](platform::Scene& s) {
            wheel = &s.createObject("Wheel").addComponent<SteeringGUI>();
            wheel->wheelTexture = platform::makeImage("wheel", 256, 256);
        });
        t.engine.start("Wheel");
    }
    void frame(std::vector<Touch> touches, float dt = TestEngine::kDt) {
        // beginFrame comes before the new touches are stored, and the engine frame that reads them
        // comes last. An empty list stands for no finger on the screen.
        t.engine.input().beginFrame();
        t.engine.input().touches = std::move(touches);
        t.engine.runFrame(dt);
    }
    // A finger at an offset from the wheel's centre, in touch pixels.
    Touch at(TouchPhase phase, Vec2 offset, int finger = 3) const {
        Touch touch;
        touch.fingerId = finger;
        touch.phase = phase;
        // The centre is held in touch coordinates, where y grows upwards, so a positive y offset
        // lies above the centre.
        touch.position = wheel->wheelCenter + offset;
        return touch;
    }
    // Grabs the wheel at its top, 100 pixels above the centre.
    void grab() { frame({at(TouchPhase::Began, Vec2(0, 100))}); }
    float angle() const { return SteeringGUI::wheelAngle; }
    // Compares whole log texts, so a trailing space in the expected text matters.
    int lines(const std::string& text) const {
        int n = 0;
        for (const auto& e : t.events)
            n += e.text == text;
        return n;
    }
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(SteeringGUI, SitsInTheLowerLeftSizedByTheScreen) {
    struct Case {
        int width, height;
        float x, y, size, centreX, centreY;
    };
    // At 1280 by 720 the left edge is 1280 / 18 = 71.1, cut to 71, the top is 720 / 1.8 = 400 and
    // the size is 1280 / 4.5 = 284.444. The centre is then 71 + 142.222 = 213.222 across and,
    // counted from the bottom, 720 - 400 - 142.222 = 177.778 up. Negative screen sizes count as
    // zero.
    for (Case c : {Case{1280, 720, 71, 400, 284.444f, 213.222f, 177.778f},
                   Case{1280, 800, 71, 444.444f, 284.444f, 213.222f, 213.333f},
                   Case{1000, 600, 55, 333.333f, 222.222f, 166.111f, 155.556f}, Case{0, 0, 0, 0, 0, 0, 0},
                   Case{-40, -10, 0, 0, 0, 0, 0}}) {
        Wheel w(c.width, c.height);
        const platform::Rect r = w.wheel->wheelPosition;
        EXPECT_EQ(r.x, c.x) << c.width;
        EXPECT_NEAR(r.y, c.y, 1e-3f) << c.width;
        EXPECT_NEAR(r.width, c.size, 1e-3f) << c.width;
        EXPECT_EQ(r.height, r.width) << c.width;
        EXPECT_NEAR(w.wheel->wheelCenter.x, c.centreX, 1e-3f) << c.width;
        EXPECT_NEAR(w.wheel->wheelCenter.y, c.centreY, 1e-3f) << c.width;
        EXPECT_TRUE(w.t.engine.input().multiTouchEnabled);
    }
}

TEST(SteeringGUI, AZeroSizedScreenHasAWheelNoTouchCanGrab) {
    Wheel w(0, 0);
    // The first point sits exactly on the corner of the empty rectangle, so it would be a hit if
    // both edges counted as inside. NaN fails every ordered comparison, so a test written as "not
    // outside" would let it through.
    for (Vec2 p : {Vec2(0, 0), Vec2(-1, 1), Vec2(kNaN, kNaN)}) {
        Touch touch;
        touch.position = p;
        w.frame({touch});
        w.frame({});
    }
    EXPECT_FALSE(w.wheel->wheelBeingHeld);
    EXPECT_EQ(w.angle(), 0.0f);
    EXPECT_EQ(SteeringGUI::SteerAngle, 0.0f);
}

TEST(SteeringGUI, ARestingOrLandingFingerGrabsButASlidingOneDoesNot) {
    struct Case {
        TouchPhase phase;
        bool grabs;
    };
    for (Case c :
         {Case{TouchPhase::Began, true}, Case{TouchPhase::Stationary, true}, Case{TouchPhase::Moved, false},
          Case{TouchPhase::Ended, false}, Case{TouchPhase::Canceled, false}}) {
        Wheel w;
        w.frame({w.at(c.phase, Vec2(30, -40), 5)});
        EXPECT_EQ(w.wheel->wheelBeingHeld, c.grabs) << int(c.phase);
        // A grab writes one "steer" line, and a touch that does not grab writes none.
        EXPECT_EQ(w.lines("steer"), c.grabs ? 1 : 0);
        if (c.grabs) {
            EXPECT_EQ(w.wheel->touchId, 5);
            // Measured from straight up: (30, -40) is 180 − atan(30 / 40) degrees round.
            EXPECT_NEAR(w.wheel->wheelTempAngle, 143.130f, 1e-3f);
        }
    }
}

TEST(SteeringGUI, GrabsOnlyInsideTheRectangleMeasuredFromTheTop) {
    Wheel w;
    const platform::Rect r = w.wheel->wheelPosition; // x 71, y 400 from the top, 284.44 square
    auto touchAt = [](float x, float y) {
        Touch touch;
        touch.phase = TouchPhase::Began;
        touch.position = Vec2(x, y);
        return touch;
    };
    // Touch y counts from the bottom: the rectangle spans 720 − 400 − 284.44 to 720 − 400.
    w.frame({touchAt(r.x - 0.5f, 200), touchAt(r.x + 10, 720 - 400 + 0.5f), touchAt(r.x + 10, 30)});
    // The three touches miss to the left, above and below. The bottom edge lies at 35.56, so y =
    // 30 is just under it.
    EXPECT_FALSE(w.wheel->wheelBeingHeld);
    // The left edge itself counts as inside, and 319.5 from the bottom is half a pixel below the
    // top edge.
    w.frame({touchAt(r.x, 720 - 400 - 0.5f)});
    EXPECT_TRUE(w.wheel->wheelBeingHeld);
}

TEST(SteeringGUI, TheLastQualifyingTouchOfTheFrameHoldsTheWheel) {
    Wheel w;
    w.frame({w.at(TouchPhase::Began, Vec2(0, 50), 1), w.at(TouchPhase::Moved, Vec2(0, 60), 2),
             w.at(TouchPhase::Stationary, Vec2(50, 0), 4), w.at(TouchPhase::Began, Vec2(5000, 0), 6)});
    // Fingers 1 and 4 qualify, while 2 is sliding and 6 is outside the rectangle. Both grabs are
    // logged, and the later one overwrites the finger and its angle.
    EXPECT_EQ(w.wheel->touchId, 4);
    EXPECT_EQ(w.lines("steer"), 2);
    // The stored angle is measured from straight up without a sign, so a finger straight to the
    // right gives 90, just as one straight to the left does.
    EXPECT_NEAR(w.wheel->wheelTempAngle, 90.0f, 1e-4f);
}

TEST(SteeringGUI, TheAngleFollowsTheFingerRoundBothHalves) {
    Wheel w;
    w.grab();
    struct Step {
        Vec2 offset;
        float angle;
    };
    // Anticlockwise raises the angle and clockwise lowers it, whichever half the finger is on.
    for (Step s :
         {Step{{-100, 0}, 90}, Step{{-100, 100}, 45}, Step{{0, 100}, 0}, Step{{100, 100}, -45},
          Step{{100, 0}, -90}, Step{{100, -100}, -100}, Step{{100, 0}, -55}, Step{{100, 100}, -10}}) {
        // Each frame adds the change in the finger's angle, so after a stop at the limit the wheel
        // no longer lines up with the finger. The move to (100, -100) would give -135 but stops at
        // -100; coming back 45 degrees gives -55, not -90, and 45 more gives -10.
        w.frame({w.at(TouchPhase::Moved, s.offset)});
        EXPECT_NEAR(w.angle(), s.angle, 1e-3f) << s.offset.x << ", " << s.offset.y;
    }
}

TEST(SteeringGUI, NeverLeavesItsLimitsWhateverTheFingerDoes) {
    Wheel w;
    w.grab();
    // Three times round anticlockwise, then three times clockwise, in 10 degree steps.
    for (int step = 0; step < 216; ++step) {
        // Climbs from 0 to 1070 degrees, then runs from 1080 down to 10, so both limits are pushed
        // against for several turns.
        const float degrees = (step < 108 ? step : 216 - step) * 10.0f;
        const float radians = degrees * 3.14159265f / 180.0f;
        // The minus sign on the sine makes growing degrees run anticlockwise. A radius of 120
        // keeps the finger out of the 20 pixel dead zone, where the wheel would not turn.
        w.frame({w.at(TouchPhase::Moved, Vec2(-std::sin(radians), std::cos(radians)) * 120.0f)});
        EXPECT_LE(std::abs(w.angle()), 100.0f);
        EXPECT_LE(std::abs(SteeringGUI::SteerAngle), 1.0f);
    }
}

TEST(SteeringGUI, TheDeadZoneRemembersTheAngleSoLeavingItCausesNoJump) {
    Wheel w;
    w.grab();
    w.frame({w.at(TouchPhase::Moved, Vec2(-15, 0))}); // within 20 pixels, a quarter turn round
    EXPECT_EQ(w.angle(), 0.0f);
    // The stored angle moves from 0 to 90 although the wheel stays at 0. Were it left at 0, the
    // next move out to (-100, 0) would turn the wheel by 90 at once.
    EXPECT_NEAR(w.wheel->wheelTempAngle, 90.0f, 1e-4f);
    w.frame({w.at(TouchPhase::Moved, Vec2(-100, 0))}); // out again at the same angle
    EXPECT_NEAR(w.angle(), 0.0f, 1e-4f);
    w.frame({w.at(TouchPhase::Moved, Vec2(-100, -100))});
    // The finger goes from 90 to 135 degrees round, and the wheel turns by just that difference.
    EXPECT_NEAR(w.angle(), 45.0f, 1e-4f);
    // Exactly on the centre is no angle and no turn.
    w.frame({w.at(TouchPhase::Stationary, Vec2(0, 0))});
    EXPECT_NEAR(w.angle(), 45.0f, 1e-4f);
    EXPECT_EQ(w.wheel->wheelTempAngle, 0.0f);
}

TEST(SteeringGUI, AHeldWheelStaysPutUnderAStillFinger) {
    Wheel w;
    w.grab();
    w.frame({w.at(TouchPhase::Moved, Vec2(-100, 0))});
    // Two seconds at the return speed of 220 degrees a second would bring the wheel to zero, so
    // the 90 below shows that the return does not run while the wheel is held.
    for (int i = 0; i < 120; ++i)
        w.frame({w.at(TouchPhase::Stationary, Vec2(-100, 0))});
    EXPECT_NEAR(w.angle(), 90.0f, 1e-4f);
    // Other fingers do not disturb it.
    w.frame({w.at(TouchPhase::Stationary, Vec2(-100, 0)), w.at(TouchPhase::Moved, Vec2(100, 0), 9)});
    EXPECT_NEAR(w.angle(), 90.0f, 1e-4f);
}

TEST(SteeringGUI, ReleasedAtTheLimitItSpringsBackToExactlyZeroInAboutAHalfSecond) {
    Wheel w;
    w.grab();
    w.frame({w.at(TouchPhase::Moved, Vec2(-100, -100))});
    // The finger is 135 degrees round, which is cut to the limit of 100. The frame count below
    // starts from this exact value.
    ASSERT_EQ(w.angle(), 100.0f);
    w.frame({w.at(TouchPhase::Ended, Vec2(-100, -100))});
    EXPECT_FALSE(w.wheel->wheelBeingHeld);
    EXPECT_EQ(w.lines("false "), 1);
    EXPECT_EQ(w.angle(), 100.0f); // the release frame still belongs to the held wheel
    // 220 degrees a second at 60 frames a second: 100 / (220 / 60) = 27.3 frames.
    float last = w.angle();
    for (int i = 0; i < 27; ++i) {
        w.frame({});
        EXPECT_NEAR(last - w.angle(), 220.0f / 60.0f, 1e-3f);
        last = w.angle();
    }
    // Twenty-seven steps take off 99 degrees and leave about 1, less than the full step of 3.67.
    // The next frame has to stop at zero instead of crossing to -2.67.
    EXPECT_GT(w.angle(), 0.0f);
    w.frame({});
    EXPECT_EQ(w.angle(), 0.0f);
    w.frame({});
    EXPECT_EQ(w.angle(), 0.0f);
    EXPECT_EQ(SteeringGUI::SteerAngle, 0.0f);
}

TEST(SteeringGUI, ACancelledTouchLetsGoAndTheWheelReturnsFromEitherSide) {
    Wheel w;
    w.grab();
    w.frame({w.at(TouchPhase::Moved, Vec2(100, 0))});
    w.frame({w.at(TouchPhase::Canceled, Vec2(100, 0))});
    EXPECT_FALSE(w.wheel->wheelBeingHeld);
    w.frame({});
    EXPECT_NEAR(w.angle(), -90.0f + 220.0f / 60.0f, 1e-3f);
    // A full second is worth 220 degrees, far more than the 86.3 that remain, so a long frame must
    // also end at zero and not swing to the other side.
    w.frame({}, 1.0f);
    EXPECT_EQ(w.angle(), 0.0f);
}

TEST(SteeringGUI, SteerAngleIsLastFramesWheelOverAHundred) {
    Wheel w;
    w.grab();
    w.frame({w.at(TouchPhase::Moved, Vec2(-100, 0))});
    EXPECT_NEAR(w.angle(), 90.0f, 1e-4f);
    // The steering value is taken from the wheel angle before the frame's touches are applied, so
    // it trails by one frame: 0 here, then 90 / 100 = 0.9 after the next.
    EXPECT_EQ(SteeringGUI::SteerAngle, 0.0f);
    w.frame({w.at(TouchPhase::Stationary, Vec2(-100, 0))});
    EXPECT_NEAR(SteeringGUI::SteerAngle, 0.9f, 1e-6f);
    EXPECT_EQ(w.wheel->GetAngle(), w.angle());
}

TEST(SteeringGUI, AFrameOfNoTimeOrAnUnmeasuredFingerChangesNothing) {
    Wheel w;
    SteeringGUI::wheelAngle = 50.0f;
    // With no finger down the wheel would spring back, but the step is 220 times the frame time,
    // which is zero here.
    w.frame({}, 0.0f);
    EXPECT_EQ(w.angle(), 50.0f);
    w.grab();
    w.frame({w.at(TouchPhase::Moved, Vec2(-100, 0))});
    const float before = w.angle();
    Touch lost = w.at(TouchPhase::Moved, Vec2(0, 0));
    // One unusable coordinate is enough for the touch to be passed over. If NaN got into the
    // stored angle, every later difference taken from it would be NaN as well.
    lost.position = Vec2(kNaN, 3.0f);
    w.frame({lost});
    EXPECT_EQ(w.angle(), before);
    EXPECT_FALSE(std::isnan(w.wheel->wheelTempAngle));
    EXPECT_TRUE(w.wheel->wheelBeingHeld);
    // Far off the screen is still a direction.
    w.frame({w.at(TouchPhase::Moved, Vec2(-3e38f, -3e38f))});
    // Squaring 3e38 overflows a float to infinity, so the angle cannot rest on a plain length. The
    // direction is still 135 degrees, and the wheel stays at its limit.
    EXPECT_EQ(w.angle(), 100.0f);
}

TEST(SteeringGUI, EnablingResetsDisablingKeepsTheAngle) {
    Wheel w;
    w.grab();
    w.frame({w.at(TouchPhase::Moved, Vec2(-100, 0))});
    // The repeated position does not turn the wheel. It gives the steering value, which is one
    // frame behind, the time to reach 0.9.
    w.frame({w.at(TouchPhase::Moved, Vec2(-100, 0))});
    w.wheel->setEnabled(false);
    w.frame({});
    EXPECT_NEAR(w.angle(), 90.0f, 1e-4f);
    EXPECT_NEAR(SteeringGUI::SteerAngle, 0.9f, 1e-6f);
    // The layout is worked out again on enabling, so the new width shows up as 1800 / 18 = 100.
    w.t.engine.input().screenWidth = 1800;
    w.wheel->setEnabled(true);
    EXPECT_EQ(w.angle(), 0.0f);
    EXPECT_FALSE(w.wheel->wheelBeingHeld);
    EXPECT_EQ(w.wheel->wheelPosition.x, 100.0f);
}

TEST(SteeringGUI, DrawsTheWheelTurnedAboutItsPivotAndRestoresTheMatrix) {
    Wheel w;
    w.wheel->wheelFreeSpeed = 0.0f; // stays where it is put
    w.wheel->deltaPivot = Vec2(4, -6);
    SteeringGUI::wheelAngle = 90.0f;
    w.frame({});
    const platform::Gui& gui = w.t.engine.gui();
    ASSERT_EQ(gui.commands().size(), 1u);
    const platform::GuiCommand& cmd = gui.commands()[0];
    EXPECT_EQ(cmd.kind, platform::GuiCommand::Kind::Texture);
    EXPECT_EQ(cmd.rect, w.wheel->wheelPosition);
    EXPECT_EQ(cmd.image, w.wheel->wheelTexture);
    const platform::Rect r = w.wheel->wheelPosition;
    // GUI coordinates count y from the top, so the -6 moves the pivot up. It is added to the
    // middle of the rectangle.
    const Vec2 pivot(r.x + r.width / 2 + 4, r.y + r.height / 2 - 6);
    // A rotation leaves its own pivot in place, so this point comes back unchanged only if the
    // matrix turns about the shifted pivot.
    const Vec2 fixed = platform::guiTransform(cmd.matrix, pivot);
    EXPECT_NEAR(fixed.x, pivot.x, 1e-3f);
    EXPECT_NEAR(fixed.y, pivot.y, 1e-3f);
    // A quarter turn anticlockwise on screen carries the point above the pivot to its left.
    const Vec2 top = platform::guiTransform(cmd.matrix, pivot - Vec2(0, 50));
    EXPECT_NEAR(top.x, pivot.x - 50, 1e-3f);
    EXPECT_NEAR(top.y, pivot.y, 1e-3f);
    // The matrix is back to the identity after the frame, so later drawing is not turned along
    // with the wheel.
    EXPECT_EQ(gui.matrix, glm::mat3(1.0f));
}

// Frame after frame at rest, then turned, then with its pivot moved: each frame draws with the matrix that
// turning the pass's matrix afresh gives, to the bit.
TEST(SteeringGUI, EachFrameDrawsWithTheMatrixOfItsOwnAngleAndPivot) {
    Wheel w;
    w.wheel->wheelFreeSpeed = 0.0f;
    struct Step {
        float angle;
        Vec2 deltaPivot;
    };
    // Repeats the same values, changes the angle alone, then the pivot alone, then both, so a
    // matrix carried over from an earlier frame would be noticed. The last step differs from the
    // one before it only in the sign of zero.
    const Step steps[] = {{30, Vec2(0)},        {30, Vec2(0)},    {30, Vec2(0)}, {-12.5f, Vec2(0)},
                          {-12.5f, Vec2(3, 1)}, {30, Vec2(3, 1)}, {0, Vec2(0)},  {-0.0f, Vec2(0)}};
    for (const Step& step : steps) {
        SteeringGUI::wheelAngle = step.angle;
        w.wheel->deltaPivot = step.deltaPivot;
        w.frame({});
        const platform::Rect r = w.wheel->wheelPosition;
        platform::Gui expected;
        // The sign is turned round because a positive wheel angle is anticlockwise, while this
        // rotation is clockwise on screen.
        expected.rotateAroundPivot(-step.angle, Vec2(r.x + r.width * 0.5f + step.deltaPivot.x,
                                                     r.y + r.height * 0.5f + step.deltaPivot.y));
        const platform::Gui& gui = w.t.engine.gui();
        ASSERT_EQ(gui.commands().size(), 1u);
        // A comparison of bytes tells 0.0 from -0.0, which == treats as equal.
        EXPECT_EQ(std::memcmp(&gui.commands()[0].matrix, &expected.matrix, sizeof expected.matrix), 0)
            << "at " << step.angle << " degrees";
        EXPECT_EQ(gui.matrix, glm::mat3(1.0f));
    }
}
