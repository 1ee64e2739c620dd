/*
 * Checks how held keys, analogue controls and device tilt become named axis values between -1 and
 * 1. The key tests feed held keys and a frame time straight into the layer's update, without an
 * engine, while one test lets the engine's own frames do it. The tilt tests need a running scene,
 * because a reading goes from the input's acceleration through a component into the axis that the
 * layer shares by name. Eased values carry over from one update to the next, so the steps within a
 * test depend on their order.
 */
#include "platform/VirtualInput.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/TiltInput.h"
#include "support/TestEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using platform::Input;
using platform::VirtualAxis;
using platform::VirtualInput;

namespace {

// A layer with "Left"/"Right" bound to "Horizontal", and the keys it sees.
struct Keys {
    VirtualInput layer;
    Input input;
    Keys() { layer.bindKeys("Horizontal", "Left", "Right"); }
    // Holds exactly these keys for one update of `dt` seconds.
    float hold(std::initializer_list<const char*> keys, float dt) {
        input.keysHeld.clear();
        for (const char* k : keys)
            input.keysHeld.insert(k);
        layer.update(input, dt);
        // Reads the keys' share alone, so a value a test has put on the axis itself does not show
        // up here.
        return layer.keyValue("Horizontal");
    }
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(VirtualAxis, ClampsToUnitRangeAndIgnoresNaN) {
    VirtualAxis axis("Vertical");
    axis.update(0.25f);
    EXPECT_EQ(axis.value(), 0.25f);
    // NaN keeps the last value rather than resetting to zero; an infinity, below, is clamped like
    // any number beyond the range.
    axis.update(kNaN);
    EXPECT_EQ(axis.value(), 0.25f);
    axis.update(7.0f);
    EXPECT_EQ(axis.value(), 1.0f);
    axis.update(-std::numeric_limits<float>::infinity());
    EXPECT_EQ(axis.value(), -1.0f);
}

TEST(VirtualInput, AxesAreSharedByNameAndRemovedOnlyByTheirHolder) {
    VirtualInput layer;
    EXPECT_EQ(layer.find("Horizontal"), nullptr);
    auto first = layer.axis("Horizontal");
    EXPECT_EQ(layer.axis("Horizontal"), first);
    EXPECT_EQ(layer.find("Horizontal"), first);

    layer.remove(first);
    EXPECT_EQ(layer.find("Horizontal"), nullptr);
    // The test still holds the removed axis, so the new one cannot be given the same address and
    // comparing the pointers is meaningful.
    auto second = layer.axis("Horizontal");
    EXPECT_NE(second, first);
    layer.remove(first); // a stale holder leaves the new axis alone
    EXPECT_EQ(layer.find("Horizontal"), second);
    layer.remove(std::shared_ptr<VirtualAxis>());
    EXPECT_EQ(layer.find("Horizontal"), second);
    layer.remove("Horizontal");
    EXPECT_EQ(layer.find("Horizontal"), nullptr);
    EXPECT_EQ(layer.value("Horizontal"), 0.0f);
}

TEST(VirtualInput, HeldKeysEaseInAtThreeUnitsASecondAndBackOut) {
    Keys k;
    EXPECT_FLOAT_EQ(k.hold({"Right"}, 0.1f), 0.3f);
    EXPECT_FLOAT_EQ(k.hold({"Right"}, 0.2f), 0.9f);
    // From 0.9 another 0.1 s would give 1.2; the value stops at exactly 1. Easing back likewise
    // ends at exactly 0, however long the frame.
    EXPECT_EQ(k.hold({"Right"}, 0.1f), 1.0f);
    EXPECT_EQ(k.hold({"Right"}, 5.0f), 1.0f);
    EXPECT_FLOAT_EQ(k.hold({}, 0.1f), 0.7f);
    EXPECT_EQ(k.hold({}, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(k.hold({"Left"}, 0.1f), -0.3f);
    // Both keys together pull back to the centre.
    EXPECT_EQ(k.hold({"Left", "Right"}, 0.1f), 0.0f);
    // Keys of other axes and unbound keys do nothing.
    EXPECT_EQ(k.hold({"Up", "A"}, 0.5f), 0.0f);
}

TEST(VirtualInput, AReversalStartsFromTheCentre) {
    Keys k;
    k.hold({"Right"}, 0.2f); // 0.6
    // The held 0.6 is dropped to 0 first and then eased by 0.3 to the left. Easing on from 0.6
    // would give +0.3 instead.
    EXPECT_FLOAT_EQ(k.hold({"Left"}, 0.1f), -0.3f);
    EXPECT_FLOAT_EQ(k.hold({"Right"}, 0.1f), 0.3f);
}

TEST(VirtualInput, FrameTimesOfNothingOrNonsenseLeaveTheKeysWhereTheyAre) {
    Keys k;
    k.hold({"Right"}, 0.1f);
    // As the engine counts them: not a moment.
    for (float dt : {0.0f, -1.0f, kNaN, std::numeric_limits<float>::infinity()}) {
        EXPECT_FLOAT_EQ(k.hold({}, dt), 0.3f) << dt;
        // The opposite key matters here: with no time passed, even the jump to the centre on a
        // reversal must not happen.
        EXPECT_FLOAT_EQ(k.hold({"Left"}, dt), 0.3f) << dt;
    }
}

TEST(VirtualInput, ValueAddsTheKeysToTheAxisWithinUnitRange) {
    Keys k;
    k.layer.axis("Horizontal")->update(0.8f);
    k.hold({"Right"}, 0.2f);
    EXPECT_FLOAT_EQ(k.layer.keyValue("Horizontal"), 0.6f);
    // 0.8 from the axis and 0.6 from the keys make 1.4, held to 1. With the axis at -0.5 the same
    // keys leave 0.1.
    EXPECT_EQ(k.layer.value("Horizontal"), 1.0f);
    k.layer.axis("Horizontal")->update(-0.5f);
    EXPECT_FLOAT_EQ(k.layer.value("Horizontal"), 0.1f);
    // Keys count even without an axis of that name.
    k.layer.remove("Horizontal");
    EXPECT_FLOAT_EQ(k.layer.value("Horizontal"), 0.6f);
    EXPECT_EQ(k.layer.keyValue("Vertical"), 0.0f);
}

TEST(VirtualInput, TheEngineEasesBoundKeysEachFrame) {
    TestEngine t;
    t.engine.virtualInput().bindKeys("Vertical", "Down", "Up");
    // The scene is empty, so no component can be what moves the axis.
    t.engine.scenes().add("Empty", [](platform::Scene&) {});
    ASSERT_TRUE(t.engine.start("Empty"));
    t.engine.input().keysHeld = {"Up"};
    t.frames(10);
    // Ten frames of 1/60 s are a sixth of a second, which at three units a second gives 0.5.
    EXPECT_NEAR(t.engine.virtualInput().value("Vertical"), 0.5f, 1e-5f);
}

namespace {

// A scene holding one tilt source on "Horizontal".
struct TiltSource : ::testing::Test {
    TestEngine t;
    platform::TiltInput* tilt = nullptr;

    void SetUp() override {
        // The builder runs while the engine starts, so the pointer is null until then.
        t.engine.scenes().add("Tilt", [this](platform::Scene& s) {
            tilt = &s.createObject("Tilt").addComponent<platform::TiltInput>();
        });
        ASSERT_TRUE(t.engine.start("Tilt"));
    }
    // Sets the sideways reading and runs one frame, so that the component has passed it on before
    // the axis is read.
    float reading(float sensorX) {
        t.engine.input().acceleration = platform::Vec3(sensorX, 0.0f, -1.0f);
        t.frames(1);
        return t.engine.virtualInput().value("Horizontal");
    }
};

float sinDegrees(float degrees) {
    return std::sin(degrees * 3.14159265f / 180.0f);
}

} // namespace

TEST_F(TiltSource, MapsSidewaysTiltOverTheFullTiltAngle) {
    struct Case {
        float sensorX, offset, fullTilt, expected;
    };
    // The sine of the tilt is turned back into degrees, less the offset, over the full tilt: 12.5
    // of 25 degrees gives 0.5. A reading of -3 lies outside what a sine can be and counts as a
    // full tilt. The NaN cases follow nonzero results, so their 0 must be freshly written; an axis
    // handed NaN would have kept the old value.
    for (Case c : {Case{0.0f, 0.0f, 25.0f, 0.0f}, Case{sinDegrees(12.5f), 0.0f, 25.0f, 0.5f},
                   Case{sinDegrees(-5.0f), 0.0f, 25.0f, -0.2f}, Case{sinDegrees(40.0f), 0.0f, 25.0f, 1.0f},
                   Case{-3.0f, 0.0f, 25.0f, -1.0f}, Case{sinDegrees(10.0f), 10.0f, 25.0f, 0.0f},
                   Case{sinDegrees(30.0f), 0.0f, 60.0f, 0.5f}, Case{kNaN, 0.0f, 25.0f, 0.0f},
                   Case{sinDegrees(3.0f), 0.0f, 0.0f, 1.0f}, Case{sinDegrees(3.0f), kNaN, 25.0f, 0.0f}}) {
        tilt->centreAngleOffset = c.offset;
        tilt->fullTiltAngle = c.fullTilt;
        EXPECT_NEAR(reading(c.sensorX), c.expected, 1e-4f)
            << c.sensorX << " " << c.offset << " " << c.fullTilt;
    }
}

TEST_F(TiltSource, RemovesOnlyTheAxisItHoldsWhenDisabled) {
    reading(sinDegrees(25.0f));
    auto held = t.engine.virtualInput().find("Horizontal");
    ASSERT_NE(held, nullptr);
    tilt->setEnabled(false);
    EXPECT_EQ(t.engine.virtualInput().find("Horizontal"), nullptr);

    tilt->setEnabled(true);
    reading(0.0f);
    // Someone else takes the axis out and puts up their own: the tilt source writes into the live one.
    t.engine.virtualInput().remove("Horizontal");
    EXPECT_NEAR(reading(sinDegrees(25.0f)), 1.0f, 1e-5f);
    auto other = t.engine.virtualInput().find("Horizontal");
    t.engine.virtualInput().remove(other);
    auto theirs = t.engine.virtualInput().axis("Horizontal");
    // No frame has run since the axes were swapped, so the source has not taken up the new axis
    // and disabling it must leave that one in place.
    tilt->setEnabled(false);
    EXPECT_EQ(t.engine.virtualInput().find("Horizontal"), theirs);
}

TEST_F(TiltSource, ADeadZoneIsCutOutAndInvertTurnsItRound) {
    struct Case {
        float degrees, deadZone;
        bool inverted;
        float expected;
    };
    // 25 degrees is a full tilt: a dead zone of 0.2 leaves 5 degrees still, and what lies beyond it is
    // stretched back to the full range.
    for (Case c :
         {Case{4.0f, 0.2f, false, 0.0f}, Case{-4.0f, 0.2f, false, 0.0f}, Case{15.0f, 0.2f, false, 0.5f},
          Case{25.0f, 0.2f, false, 1.0f}, Case{-15.0f, 0.2f, true, 0.5f}, Case{10.0f, 0.0f, true, -0.4f},
          Case{10.0f, kNaN, false, 0.4f}}) {
        tilt->deadZone = c.deadZone;
        tilt->inverted = c.inverted;
        EXPECT_NEAR(reading(sinDegrees(c.degrees)), c.expected, 1e-4f)
            << c.degrees << " " << c.deadZone << " " << c.inverted;
    }
}

TEST(VirtualInput, SeveralKeyPairsAndAnalogueControlsShareAnAxis) {
    platform::VirtualInput layer;
    layer.bindKeys("Horizontal", "Left", "Right");
    layer.bindKeys("Horizontal", "A", "D");
    layer.bindAnalog("Horizontal", "LeftStickLeft", "LeftStickRight");
    platform::Input in;
    in.keysHeld = {"D"};
    // Twenty frames of 1/60 s are a third of a second, just enough to ease from 0 to 1.
    for (int i = 0; i < 20; ++i)
        layer.update(in, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(layer.value("Horizontal"), 1.0f);

    // A stick passes on as it reads, at once; with a key it stays within the unit range.
    in.keysHeld.clear();
    // Lets the key ease fully back to 0, so that the stick's reading is not added to a remainder.
    for (int i = 0; i < 20; ++i)
        layer.update(in, 1.0f / 60.0f);
    in.analog["LeftStickLeft"] = 0.4f;
    layer.update(in, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(layer.keyValue("Horizontal"), -0.4f);
    in.analog["LeftStickLeft"] = 7.0f; // out of range: a full push
    layer.update(in, 0.0f);            // read even while the game is paused
    EXPECT_FLOAT_EQ(layer.value("Horizontal"), -1.0f);
    // Unlike an axis, which keeps its last value on NaN, an analogue control reading NaN counts as
    // not pushed.
    in.analog["LeftStickLeft"] = kNaN;
    layer.update(in, 0.0f);
    EXPECT_FLOAT_EQ(layer.value("Horizontal"), 0.0f);
}
