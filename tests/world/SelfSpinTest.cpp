#include "world/SelfSpin.h"

#include "support/TestEngine.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using platform::Quat;
using platform::Vec3;

namespace {

bool sameBits(Quat a, Quat b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Turned side by side, one by the shared turn and one by the transform's own rotation, over angles that
// repeat, change, are zero of either sign or not a number: the two stay the same to the bit.
TEST(SelfSpinTest, TurnsExactlyAsTheTransformsOwnRotation) {
    TestEngine t;
    platform::Object* spun = nullptr;
    platform::Object* rotated = nullptr;
    t.engine.scenes().add("Spins", [&](platform::Scene& s) {
        spun = &s.createObject("Spun");
        rotated = &s.createObject("Rotated");
    });
    ASSERT_TRUE(t.engine.start("Spins"));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Vec3 axis : {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0.3f, -2.0f, 0.5f)}) {
        SelfSpin spin(axis);
        const Quat start = platform::angleAxis(37.0f, glm::normalize(Vec3(1, 2, 3)));
        spun->transform().setLocalRotation(start);
        rotated->transform().setLocalRotation(start);
        for (const float degrees : {1.3333334f, 1.3333334f, 1.3333334f, 0.0f, -0.0f, 0.0f, 200.0f / 60.0f,
                                    -7.5f, 1e6f, 1.3333334f, nan, 2.0f}) {
            spin.turn(spun->transform(), degrees);
            rotated->transform().rotate(axis, degrees, platform::Space::Self);
            if (std::isnan(degrees)) {
                spun->transform().setLocalRotation(start);
                rotated->transform().setLocalRotation(start);
                continue;
            }
            ASSERT_TRUE(sameBits(spun->transform().localRotation(), rotated->transform().localRotation()))
                << "after a turn of " << degrees;
        }
    }
}

// Several things of a kind turned by one spin, some standing alike and some not, in turn, with the turn
// changing between frames: each ends as its own rotation would have left it, to the bit.
TEST(SelfSpinTest, ThingsStandingAlikeOrNotEachTurnAsTheirOwnRotation) {
    TestEngine t;
    std::vector<platform::Object*> spun, rotated;
    t.engine.scenes().add("Spins", [&](platform::Scene& s) {
        for (int i = 0; i < 5; ++i) {
            spun.push_back(&s.createObject("Spun"));
            rotated.push_back(&s.createObject("Rotated"));
        }
    });
    ASSERT_TRUE(t.engine.start("Spins"));
    // Three start square, two start turned (one of them like the other only after it is set again).
    const Quat starts[] = {platform::identityRotation(), platform::identityRotation(),
                           platform::angleAxis(20.0f, Vec3(0, 1, 0)), platform::identityRotation(),
                           platform::angleAxis(-45.0f, Vec3(1, 0, 0))};
    for (int i = 0; i < 5; ++i) {
        spun[i]->transform().setLocalRotation(starts[i]);
        rotated[i]->transform().setLocalRotation(starts[i]);
    }
    SelfSpin spin(Vec3(0, 1, 0));
    const float frames[] = {1.3333334f, 1.3333334f, 2.0f, 1.3333334f, 0.0f, 1.3333334f};
    for (int frame = 0; frame < 6; ++frame) {
        if (frame == 3) {
            // Someone else turns one of them in between.
            spun[1]->transform().setLocalRotation(starts[4]);
            rotated[1]->transform().setLocalRotation(starts[4]);
        }
        for (int i = 0; i < 5; ++i) {
            spin.turn(spun[i]->transform(), frames[frame]);
            rotated[i]->transform().rotate(Vec3(0, 1, 0), frames[frame], platform::Space::Self);
            ASSERT_TRUE(
                sameBits(spun[i]->transform().localRotation(), rotated[i]->transform().localRotation()))
                << "thing " << i << " in frame " << frame;
        }
    }
}
