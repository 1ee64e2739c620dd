#include "platform/Input.h"

#include <gtest/gtest.h>
#include <limits>

using platform::Rect;

TEST(TouchTarget, ControlsSmallerThanAFingertipGrowAboutTheirCentre) {
    struct Case {
        float pixelsPerPoint;
        Rect drawn;
        Rect target;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1.0f, {100, 200, 50, 40}, {100, 198, 50, 44}},   // only the height is short
        {2.0f, {100, 200, 42, 31}, {77, 171.5f, 88, 88}}, // a slider arrow on a 2x phone
        {2.0f, {0, 0, 200, 100}, {0, 0, 200, 100}},       // large enough: unchanged
        {0.5f, {10, 10, 30, 30}, {10, 10, 30, 30}},       // 22 pixels are enough here
        {0.0f, {0, 0, 10, 10}, {-17, -17, 44, 44}},       // no sane ratio counts as one pixel a point
        {nan, {0, 0, 10, 10}, {-17, -17, 44, 44}},
    };
    for (const Case& c : cases) {
        platform::Input in;
        in.pixelsPerPoint = c.pixelsPerPoint;
        EXPECT_EQ(in.touchTarget(c.drawn), c.target) << c.pixelsPerPoint << " " << c.drawn.width;
    }
}
