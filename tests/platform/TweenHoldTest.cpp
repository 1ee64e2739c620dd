/*
 * Checks that holding an object's tweens stops their clocks, delay included, and that letting go
 * resumes them where they stood. Holding is asked for by object, so a second object with the same
 * move serves as the running reference. A hold applies to the tweens present at the time and
 * leaves no mark on an object that has none.
 */
#include "platform/Tween.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using platform::Vec3;

namespace {

struct Hold : ::testing::Test {
    TestEngine t;
    platform::Object* box = nullptr;
    platform::Object* other = nullptr;
    void SetUp() override {
        t.engine.scenes().add("Hold", [this](platform::Scene& s) {
            box = &s.createObject("Box");
            other = &s.createObject("Other");
        });
        // A fatal failure here keeps the test body from running with null objects.
        ASSERT_TRUE(t.engine.start("Hold"));
    }
    platform::Tweens& tweens() { return t.engine.tweens(); }
};

} // namespace

TEST_F(Hold, HeldTweenKeepsItsPlaceAndTimeThenGoesOn) {
    tweens().start(platform::moveTo(*box, Vec3(10, 0, 0)).time(2.0f).easing(platform::Ease::Linear));
    tweens().start(platform::moveTo(*other, Vec3(10, 0, 0)).time(2.0f).easing(platform::Ease::Linear));
    t.seconds(0.5);
    tweens().setPaused(*box, true);
    EXPECT_TRUE(tweens().isPaused(*box));
    EXPECT_FALSE(tweens().isPaused(*other));
    const float held = box->transform().position().x;
    EXPECT_GT(held, 2.0f);
    // Both moves were asked together and are alike, so they agree until the hold takes effect.
    EXPECT_FLOAT_EQ(other->transform().position().x, held);
    t.seconds(1.0);
    EXPECT_FLOAT_EQ(box->transform().position().x, held);
    // A linear move of 10 units in 2 s covers 5 units a second.
    EXPECT_NEAR(other->transform().position().x, held + 5.0f, 1e-3f);
    tweens().setPaused(*box, false);
    EXPECT_FALSE(tweens().isPaused(*box));
    t.seconds(1.0);
    EXPECT_NEAR(box->transform().position().x, held + 5.0f, 1e-3f); // the held second was not counted
    t.seconds(1.0);
    EXPECT_FLOAT_EQ(box->transform().position().x, 10.0f);
    EXPECT_FALSE(tweens().isTweening(*box));
}

TEST_F(Hold, HeldDelayDoesNotRunOut) {
    bool done = false;
    tweens().start(platform::scaleTo(*box, Vec3(2.0f)).time(0.5f).after(0.5f).then([&] { done = true; }));
    tweens().setPaused(*box, true);
    t.seconds(3.0);
    EXPECT_FALSE(done);
    EXPECT_EQ(box->transform().localScale(), Vec3(1.0f));
    tweens().setPaused(*box, false);
    // Delay and duration make 1.0 s together; the extra 0.1 s leaves room for the frame on which
    // the tween lands.
    t.seconds(1.1);
    EXPECT_TRUE(done);
}

TEST_F(Hold, ObjectWithoutTweensIsNeverHeld) {
    tweens().setPaused(*box, true);
    EXPECT_FALSE(tweens().isPaused(*box));
    tweens().start(platform::moveTo(*box, Vec3(1, 0, 0)).time(5.0f));
    EXPECT_FALSE(tweens().isPaused(*box)); // holding is not remembered for later tweens
    tweens().setPaused(*box, true);
    // Stopping the tweens takes the hold away with them.
    tweens().stopAll(*box);
    EXPECT_FALSE(tweens().isPaused(*box));
    EXPECT_FALSE(tweens().isTweening(*box));
}
