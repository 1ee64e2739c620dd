#include "app/web/WebAudioOutput.h"

#include <gtest/gtest.h>
#include <limits>

TEST(WebAudioLead, SlowFramesGetLeadAtOnceAndFastOnesEaseItBack) {
    struct Case {
        double lead;
        double frame;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0.1, 1.0 / 60, 0.1},                      // a smooth 60 fps keeps the least lead
        {0.1, 0.125, 0.25},                        // an 8 fps frame: two frames' worth at once
        {0.25, 1.0 / 60, 0.2475},                  // then back down by 1% a frame
        {0.1, 0.25, 0.5},         {0.1, 2.0, 0.6}, // a stall is capped
        {0.1, -1.0, 0.1},         {0.1, nan, 0.1}, {nan, 1.0 / 60, 0.1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WebAudioOutput::nextLead(c.lead, c.frame), c.expected, 1e-9) << c.lead << " " << c.frame;
}

TEST(WebAudioLead, ASteadySlowRateSettlesAtTwoFrames) {
    double lead = WebAudioOutput::kAheadSeconds;
    for (int i = 0; i < 600; ++i)
        lead = WebAudioOutput::nextLead(lead, 0.2);
    EXPECT_NEAR(lead, 0.4, 1e-9);
}
