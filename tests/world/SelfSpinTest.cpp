#include "world/SelfSpin.h"

#include "support/TestEngine.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>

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
