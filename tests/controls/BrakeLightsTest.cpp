/*
 * Runs the brake lights in a small scene and reads the result from three places: the component's
 * flags, the number of running tweens and the scale of the two light objects. Each test builds its
 * own rig, steps frames of a sixtieth of a second and calls Brake or NoBrake between them. The
 * class-wide pointer is checked as instances are switched off and on.
 */
#include "controls/BrakeLights.h"

#include "platform/Engine.h"
#include "state/ObjectNames.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using platform::Object;
using platform::Scene;
using platform::Vec3;

namespace {

// The player car's brake lights at full size, and the component that switches them.
struct Lights {
    TestEngine t;
    Object* left = nullptr;
    Object* right = nullptr;
    BrakeLights* lights = nullptr;

    // With tagged false both lights still exist but carry no tag, so the component has no way to
    // find them.
    explicit Lights(bool tagged = true) {
        t.engine.scenes().add("Lights", [this, tagged](Scene& s) {
            left = &s.createObject("Left");
            right = &s.createObject("Right");
            if (tagged) {
                left->setTag(Tags::LBrakeLight);
                right->setTag(Tags::RBrakeLight);
            }
            lights = &s.createObject("Car").addComponent<BrakeLights>();
        });
        t.engine.start("Lights");
    }
    float leftScale() const { return left->transform().localScale().x; }
    float rightScale() const { return right->transform().localScale().x; }
};

} // namespace

TEST(BrakeLights, GoOutWithinATenthOfASecondOfTheStart) {
    Lights l;
    l.t.frames(1);
    EXPECT_EQ(l.lights->mg_LeftBL, l.left);
    EXPECT_EQ(l.lights->mg_RightBL, l.right);
    EXPECT_TRUE(l.lights->mb_noBrake);
    EXPECT_FALSE(l.lights->mb_brakeApplied);
    EXPECT_EQ(l.t.engine.tweens().count(), 2u);
    // Four frames have run and the first only starts the clock, so three of the six frames in a
    // tenth of a second have passed.
    l.t.frames(3);
    EXPECT_GT(l.leftScale(), 0.0f);
    EXPECT_LT(l.leftScale(), 1.0f);
    l.t.frames(3);
    EXPECT_EQ(l.leftScale(), 0.0f);
    EXPECT_EQ(l.rightScale(), 0.0f);
    EXPECT_EQ(l.t.engine.tweens().count(), 0u);
}

TEST(BrakeLights, HoldingTheBrakeStartsOnePairOfTweensAndLightsThemToEightyFivePercent) {
    Lights l;
    l.t.seconds(0.5);
    l.lights->Brake();
    EXPECT_EQ(l.t.engine.tweens().count(), 2u);
    // Brake is called every frame, as a held pedal would. A call that started new tweens would
    // push the count past two.
    for (int i = 0; i < 30; ++i) {
        l.lights->Brake();
        EXPECT_LE(l.t.engine.tweens().count(), 2u);
        l.t.frames(1);
    }
    EXPECT_EQ(l.t.engine.tweens().count(), 0u);
    EXPECT_FLOAT_EQ(l.leftScale(), 0.85f);
    EXPECT_FLOAT_EQ(l.rightScale(), 0.85f);
    // A tenth of a second, linear: halfway after half of it.
    l.lights->NoBrake();
    l.t.frames(4); // the first frame only starts the clock
    EXPECT_NEAR(l.leftScale(), 0.85f * (1.0f - 3.0f / 6.0f), 1e-4f);
    l.lights->NoBrake();
    // Three more frames are enough only if the second NoBrake left the running tweens alone; a
    // restart would stop short of zero.
    l.t.frames(3);
    EXPECT_EQ(l.leftScale(), 0.0f);
}

TEST(BrakeLights, ReleasedWhileStillGrowingTheyEndUpOut) {
    Lights l;
    l.t.seconds(0.5);
    l.lights->Brake();
    l.t.frames(3);
    l.lights->NoBrake();
    EXPECT_TRUE(l.lights->mb_noBrake);
    EXPECT_FALSE(l.lights->mb_brakeApplied);
    l.t.seconds(0.5);
    EXPECT_EQ(l.leftScale(), 0.0f);
    EXPECT_EQ(l.rightScale(), 0.0f);
}

TEST(BrakeLights, WithoutTaggedLightsThereIsNothingToScale) {
    Lights l(false);
    l.t.frames(1);
    EXPECT_EQ(l.lights->mg_LeftBL, nullptr);
    l.lights->Brake();
    EXPECT_TRUE(l.lights->mb_brakeApplied);
    EXPECT_EQ(l.t.engine.tweens().count(), 0u);
    l.t.frames(10);
    EXPECT_EQ(l.leftScale(), 1.0f);
}

TEST(BrakeLights, TheFirstEnabledInstanceIsTheClassWideOne) {
    Lights l;
    EXPECT_EQ(BrakeLights::mscript_blight, l.lights);
    BrakeLights& spare = l.t.scene().createObject("Spare").addComponent<BrakeLights>();
    // Switching off an instance that does not hold the pointer must not clear it.
    spare.setEnabled(false);
    EXPECT_EQ(BrakeLights::mscript_blight, l.lights);
    l.lights->setEnabled(false);
    EXPECT_EQ(BrakeLights::mscript_blight, nullptr);
    spare.setEnabled(true);
    EXPECT_EQ(BrakeLights::mscript_blight, &spare);
}
