#include "platform/Math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

// The inline rounding gives std::llround's answer: at the halves of either sign, just inside and outside
// them, at zero of either sign, where floats have no fraction left, and at the ends of the ranges the game
// packs into.
TEST(MathTest, RoundHalfAwayMatchesTheLibrary) {
    const float below = std::nextafter(0.5f, 0.0f);
    const float cases[] = {0.0f,
                           -0.0f,
                           0.5f,
                           -0.5f,
                           below,
                           -below,
                           1.5f,
                           -1.5f,
                           2.5f,
                           -2.5f,
                           0.49999997f,
                           2.4999998f,
                           32766.5f,
                           -32766.5f,
                           32767.0f,
                           -32767.0f,
                           126.5f,
                           -127.0f,
                           8388607.5f,
                           -8388607.5f,
                           8388608.0f,
                           16777217.0f,
                           1e7f,
                           -1e7f,
                           1e-30f,
                           -1e-30f,
                           3e18f,
                           -3e18f,
                           std::numeric_limits<float>::denorm_min()};
    for (const float x : cases)
        EXPECT_EQ(platform::roundHalfAway(x), std::llround(x)) << x;
}

// Every float between -2^24 and 2^24 a few thousand apart, and the floats around each half below 200.
TEST(MathTest, RoundHalfAwayMatchesTheLibraryAcrossTheRange) {
    for (float x = -16777216.0f; x <= 16777216.0f; x += 4099.37f)
        ASSERT_EQ(platform::roundHalfAway(x), std::llround(x)) << x;
    for (int i = -400; i <= 400; ++i) {
        const float half = static_cast<float>(i) + 0.5f;
        for (const float x : {std::nextafter(half, -1e9f), half, std::nextafter(half, 1e9f)})
            ASSERT_EQ(platform::roundHalfAway(x), std::llround(x)) << x;
    }
}

// The double one too, at the halves, beside them and where doubles have no fraction left.
TEST(MathTest, RoundHalfAwayOfADoubleMatchesTheLibrary) {
    const double below = std::nextafter(0.5, 0.0);
    for (const double x : {0.0,
                           -0.0,
                           0.5,
                           -0.5,
                           below,
                           -below,
                           1.5,
                           -1.5,
                           2.5,
                           599.5,
                           599.49999999999989,
                           59999399.5,
                           59999400.0,
                           5999998.5,
                           4503599627370495.5,
                           4503599627370496.0,
                           9007199254740993.0,
                           -9007199254740993.0,
                           1e18,
                           -1e18,
                           1e-300})
        EXPECT_EQ(platform::roundHalfAway(x), std::llround(x)) << x;
    for (double x = -1e7; x <= 1e7; x += 4099.37)
        ASSERT_EQ(platform::roundHalfAway(x), std::llround(x)) << x;
}
