/*
 * Checks the easing curves and their names. Most tests loop over the whole enum and assert
 * properties shared by the curves: exact end points, clamping, continuity and, for those that
 * qualify, steady growth. A table of worked values then pins down the individual formulas, and the
 * last tests cover conversion between enum values and names.
 */
#include "platform/Ease.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>
#include <vector>

using platform::Ease;
using platform::easeFromName;
using platform::easeName;
using platform::evaluateEase;

namespace {

std::vector<Ease> allEases() {
    std::vector<Ease> out;
    // Relies on the enum values being contiguous with these two as first and last. A curve added
    // after EaseInOutBounce is skipped by every looping test until this bound is moved.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::EaseInOutBounce); ++i)
        out.push_back(static_cast<Ease>(i));
    return out;
}

std::string label(Ease e) {
    return std::string(easeName(e));
}

} // namespace

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (Ease e : allEases()) {
        // Exact equality is meant. The exponential formula gives 2^-10, about 0.001, at zero, so
        // such curves need their end points handled separately.
        EXPECT_EQ(evaluateEase(e, 0.0f), 0.0f) << label(e);
        EXPECT_EQ(evaluateEase(e, 1.0f), 1.0f) << label(e);
    }
}

TEST(EaseTest, InputOutsideTheRangeIsClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (Ease e : allEases()) {
        EXPECT_EQ(evaluateEase(e, -0.5f), 0.0f) << label(e);
        EXPECT_EQ(evaluateEase(e, -inf), 0.0f) << label(e);
        EXPECT_EQ(evaluateEase(e, 1.5f), 1.0f) << label(e);
        EXPECT_EQ(evaluateEase(e, inf), 1.0f) << label(e);
        // Every ordered comparison with NaN is false, so a plain pair of range checks would let it
        // through; it has to end up at the start value.
        EXPECT_EQ(evaluateEase(e, nan), 0.0f) << label(e);
    }
}

TEST(EaseTest, KnownValuesInsideTheRange) {
    const double s = 1.70158;
    struct Case {
        Ease ease;
        float t;
        double expected;
    };
    // Most rows follow from the "in" curve: out(t) = 1 - in(1 - t), and the first half of in-out
    // is in(2t) / 2. For EaseInOutQuad at 0.25 that is 0.5 * 0.5 / 2 = 0.125. EaseInBack at 0.5
    // gives 0.25 * (1.35079 - 1.70158), about -0.088, so it dips below zero. The two EaseOutBounce
    // rows fall in different arches of the curve.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25},
        {Ease::EaseInQuad, 0.5f, 0.25},
        {Ease::EaseOutQuad, 0.5f, 0.75},
        {Ease::EaseInOutQuad, 0.25f, 0.125},
        {Ease::EaseInOutQuad, 0.75f, 0.875},
        {Ease::EaseInCubic, 0.5f, 0.125},
        {Ease::EaseOutCubic, 0.5f, 0.875},
        {Ease::EaseInOutCubic, 0.5f, 0.5},
        {Ease::EaseInOutCubic, 0.25f, 0.0625},
        {Ease::EaseInQuart, 0.5f, 0.0625},
        {Ease::EaseOutQuart, 0.5f, 0.9375},
        {Ease::EaseInOutQuart, 0.25f, 0.03125},
        {Ease::EaseInQuint, 0.5f, 0.03125},
        {Ease::EaseOutQuint, 0.5f, 0.96875},
        {Ease::EaseInOutQuint, 0.75f, 0.984375},
        {Ease::EaseInSine, 0.5f, 1.0 - std::sqrt(0.5)},
        {Ease::EaseOutSine, 0.5f, std::sqrt(0.5)},
        {Ease::EaseInOutSine, 0.5f, 0.5},
        {Ease::EaseInOutSine, 0.25f, 0.5 - 0.5 * std::sqrt(0.5)},
        {Ease::EaseInExpo, 0.5f, 0.03125},
        {Ease::EaseOutExpo, 0.5f, 0.96875},
        {Ease::EaseInOutExpo, 0.5f, 0.5},
        {Ease::EaseInOutExpo, 0.25f, 0.015625},
        {Ease::EaseInCirc, 0.5f, 1.0 - std::sqrt(0.75)},
        {Ease::EaseOutCirc, 0.5f, std::sqrt(0.75)},
        {Ease::EaseInOutCirc, 0.5f, 0.5},
        {Ease::EaseInBack, 0.5f, 0.25 * ((s + 1.0) * 0.5 - s)},
        {Ease::EaseOutBack, 0.5f, 1.0 - 0.25 * ((s + 1.0) * 0.5 - s)},
        {Ease::EaseInOutBack, 0.5f, 0.5},
        {Ease::EaseInElastic, 0.5f, -0.015625},
        {Ease::EaseOutElastic, 0.5f, 1.015625},
        {Ease::EaseInOutElastic, 0.5f, 0.5},
        {Ease::EaseOutBounce, 0.25f, 0.47265625},
        {Ease::EaseOutBounce, 0.5f, 0.765625},
        {Ease::EaseInBounce, 0.5f, 0.234375},
        {Ease::EaseInOutBounce, 0.5f, 0.5},
        {Ease::EaseInOutBounce, 0.25f, 0.1171875},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-5) << label(c.ease) << " at " << c.t;
}

// A wrong branch in a piecewise curve shows up as a jump; the steepest curve moves about 0.02 per step.
TEST(EaseTest, EveryCurveIsContinuous) {
    // The step count and the 0.05 limit belong together. EaseInCirc is vertical at its end and
    // climbs from about 0.955 to 1 in the last step, so noticeably fewer steps would fail a
    // correct curve.
    constexpr int steps = 1000;
    for (Ease e : allEases()) {
        float previous = evaluateEase(e, 0.0f);
        for (int i = 1; i <= steps; ++i) {
            const float v = evaluateEase(e, static_cast<float>(i) / steps);
            ASSERT_LT(std::abs(v - previous), 0.05f) << label(e) << " at step " << i;
            previous = v;
        }
    }
}

TEST(EaseTest, CurvesWithoutOvershootStayInRangeAndNeverTurnBack) {
    for (Ease e : allEases()) {
        const std::string name = label(e);
        // Back and elastic curves leave the 0 to 1 range, and bounce curves reverse direction. The
        // choice goes by name, so a new curve of this sort needs one of these words in its name or
        // another entry here.
        if (name.find("Back") != std::string::npos || name.find("Elastic") != std::string::npos ||
            name.find("Bounce") != std::string::npos)
            continue;
        float previous = 0.0f;
        for (int i = 1; i <= 200; ++i) {
            const float v = evaluateEase(e, static_cast<float>(i) / 200);
            // Equal neighbours are allowed, because a flat start can round to the same float.
            // Starting from 0 also makes this the lower bound check.
            EXPECT_GE(v, previous) << name << " at step " << i;
            EXPECT_LE(v, 1.0f) << name;
            previous = v;
        }
    }
}

TEST(EaseTest, NamesRoundTripAndAreDistinct) {
    std::set<std::string> seen;
    for (Ease e : allEases()) {
        const std::string_view name = easeName(e);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(easeFromName(name), e) << name;
        // The insert reports false for a name already in the set, which catches two curves sharing
        // one.
        EXPECT_TRUE(seen.insert(std::string(name)).second) << name;
    }
}

TEST(EaseTest, NamesAreLowerCamelAndMatchedExactly) {
    EXPECT_EQ(easeFromName("linear"), Ease::Linear);
    EXPECT_EQ(easeFromName("easeInQuad"), Ease::EaseInQuad);
    EXPECT_EQ(easeFromName("easeOutExpo"), Ease::EaseOutExpo);
    EXPECT_EQ(easeFromName("easeInOutBounce"), Ease::EaseInOutBounce);
    // Case, stray spaces and partial names all count as mismatches. An unknown name gives nullopt
    // rather than a default curve, so callers can tell a typo from a real "linear".
    for (const char* wrong :
         {"", "Linear", "EaseInQuad", "easeinquad", "easeInQuad ", " linear", "easeIn", "quad"})
        EXPECT_EQ(easeFromName(wrong), std::nullopt) << '"' << wrong << '"';
}
