/*
 * Turns linear progress into eased progress and maps curves to and from their text names.
 * evaluateEase settles both ends and NaN itself, then hands values strictly between 0 and 1 to
 * curve, which works in double. No state is kept, so calls may come in any order. Both name
 * lookups share kNames, whose rows must stay in enum order because easeName indexes it while
 * easeFromName scans it.
 */
#include "platform/Ease.h"

#include <array>
#include <cmath>
#include <utility>

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Sets how far the Back curves overshoot: EaseInBack dips to about -0.1 near t = 0.42 before it
// climbs to 1.
constexpr double kBack = 1.70158;

double cube(double t) {
    return t * t * t;
}
double quart(double t) {
    return t * t * t * t;
}
double quint(double t) {
    return t * t * t * t * t;
}

// Curves work in double so that the in-out halves meet without a visible step.
double outBounce(double t) {
    // n is d squared, so the first arc reaches 1 at t = 1/d. The later arcs are the same parabola,
    // moved and lifted to meet their neighbours at 1: the second spans 0.5/d either side of 1.5/d,
    // where 0.25 + 0.75 = 1.
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

double curve(Ease ease, double t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::EaseInQuad:
        return t * t;
    case Ease::EaseOutQuad:
        return t * (2.0 - t);
    case Ease::EaseInOutQuad:
        // Both halves give 0.5 in the middle. The factor is 2 to the power n - 1 for degree n, so
        // the cubic below has 4 * 0.125 = 0.5.
        return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);
    case Ease::EaseInCubic:
        return t * t * t;
    case Ease::EaseOutCubic:
        return 1.0 - cube(1.0 - t);
    case Ease::EaseInOutCubic:
        return t < 0.5 ? 4.0 * cube(t) : 1.0 - 4.0 * cube(1.0 - t);
    case Ease::EaseInQuart:
        return quart(t);
    case Ease::EaseOutQuart:
        return 1.0 - quart(1.0 - t);
    case Ease::EaseInOutQuart:
        return t < 0.5 ? 8.0 * quart(t) : 1.0 - 8.0 * quart(1.0 - t);
    case Ease::EaseInQuint:
        return quint(t);
    case Ease::EaseOutQuint:
        return 1.0 - quint(1.0 - t);
    case Ease::EaseInOutQuint:
        return t < 0.5 ? 16.0 * quint(t) : 1.0 - 16.0 * quint(1.0 - t);
    case Ease::EaseInSine:
        return 1.0 - std::cos(t * kPi / 2.0);
    case Ease::EaseOutSine:
        return std::sin(t * kPi / 2.0);
    case Ease::EaseInOutSine:
        return 0.5 * (1.0 - std::cos(kPi * t));
    case Ease::EaseInExpo:
        return std::exp2(10.0 * (t - 1.0));
    case Ease::EaseOutExpo:
        return 1.0 - std::exp2(-10.0 * t);
    case Ease::EaseInOutExpo:
        return t < 0.5 ? 0.5 * std::exp2(20.0 * t - 10.0) : 1.0 - 0.5 * std::exp2(10.0 - 20.0 * t);
    case Ease::EaseInCirc:
        return 1.0 - std::sqrt(1.0 - t * t);
    case Ease::EaseOutCirc:
        return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
    case Ease::EaseInOutCirc:
        return t < 0.5 ? 0.5 * (1.0 - std::sqrt(1.0 - 4.0 * t * t))
                       : 0.5 * (1.0 + std::sqrt(1.0 - (2.0 - 2.0 * t) * (2.0 - 2.0 * t)));
    case Ease::EaseInBack:
        return t * t * ((kBack + 1.0) * t - kBack);
    case Ease::EaseOutBack: {
        const double u = t - 1.0;
        return 1.0 + u * u * ((kBack + 1.0) * u + kBack);
    }
    case Ease::EaseInOutBack: {
        // Each half is drawn at half height, which would halve the overshoot too; the larger s
        // brings the dip back to about 0.1.
        const double s = kBack * 1.525;
        const double u = 2.0 * t;
        if (u < 1.0) return 0.5 * u * u * ((s + 1.0) * u - s);
        const double v = u - 2.0;
        return 0.5 * (v * v * ((s + 1.0) * v + s) + 2.0);
    }
    case Ease::EaseInElastic: {
        // p is the length of one swing in t. The shift by p / 4 puts the sine at -1 when u is 0,
        // so the curve arrives at 1.
        constexpr double p = 0.3;
        const double u = t - 1.0;
        return -std::exp2(10.0 * u) * std::sin((u - p / 4.0) * 2.0 * kPi / p);
    }
    case Ease::EaseOutElastic: {
        constexpr double p = 0.3;
        return std::exp2(-10.0 * t) * std::sin((t - p / 4.0) * 2.0 * kPi / p) + 1.0;
    }
    case Ease::EaseInOutElastic: {
        constexpr double p = 0.3 * 1.5;
        // u runs from -1 to 1 and the wave is -1 at u = 0, so both branches give 0.5 there.
        const double u = 2.0 * t - 1.0;
        const double wave = std::sin((u - p / 4.0) * 2.0 * kPi / p);
        if (u < 0.0) return -0.5 * std::exp2(10.0 * u) * wave;
        return 0.5 * std::exp2(-10.0 * u) * wave + 1.0;
    }
    case Ease::EaseInBounce:
        return 1.0 - outBounce(1.0 - t);
    case Ease::EaseOutBounce:
        return outBounce(t);
    case Ease::EaseInOutBounce:
        return t < 0.5 ? 0.5 * (1.0 - outBounce(1.0 - 2.0 * t)) : 0.5 * (1.0 + outBounce(2.0 * t - 1.0));
    }
    // Reached only by a value that is no enumerator, such as a cast integer; it is then treated as
    // linear.
    return t;
}

// In enum order, so a curve's name is found by its index.
constexpr std::array<std::pair<Ease, std::string_view>, 31> kNames{{
    {Ease::Linear, "linear"},
    {Ease::EaseInQuad, "easeInQuad"},
    {Ease::EaseOutQuad, "easeOutQuad"},
    {Ease::EaseInOutQuad, "easeInOutQuad"},
    {Ease::EaseInCubic, "easeInCubic"},
    {Ease::EaseOutCubic, "easeOutCubic"},
    {Ease::EaseInOutCubic, "easeInOutCubic"},
    {Ease::EaseInQuart, "easeInQuart"},
    {Ease::EaseOutQuart, "easeOutQuart"},
    {Ease::EaseInOutQuart, "easeInOutQuart"},
    {Ease::EaseInQuint, "easeInQuint"},
    {Ease::EaseOutQuint, "easeOutQuint"},
    {Ease::EaseInOutQuint, "easeInOutQuint"},
    {Ease::EaseInSine, "easeInSine"},
    {Ease::EaseOutSine, "easeOutSine"},
    {Ease::EaseInOutSine, "easeInOutSine"},
    {Ease::EaseInExpo, "easeInExpo"},
    {Ease::EaseOutExpo, "easeOutExpo"},
    {Ease::EaseInOutExpo, "easeInOutExpo"},
    {Ease::EaseInCirc, "easeInCirc"},
    {Ease::EaseOutCirc, "easeOutCirc"},
    {Ease::EaseInOutCirc, "easeInOutCirc"},
    {Ease::EaseInBack, "easeInBack"},
    {Ease::EaseOutBack, "easeOutBack"},
    {Ease::EaseInOutBack, "easeInOutBack"},
    {Ease::EaseInElastic, "easeInElastic"},
    {Ease::EaseOutElastic, "easeOutElastic"},
    {Ease::EaseInOutElastic, "easeInOutElastic"},
    {Ease::EaseInBounce, "easeInBounce"},
    {Ease::EaseOutBounce, "easeOutBounce"},
    {Ease::EaseInOutBounce, "easeInOutBounce"},
}};

} // namespace

float evaluateEase(Ease ease, float t) {
    // The ends are answered exactly: expo and elastic only approach them, and a tween must land on its goal.
    // A NaN counts as the start.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // The result is not clamped: Back and Elastic leave 0..1 on the way.
    return static_cast<float>(curve(ease, static_cast<double>(t)));
}

// Compares the whole name, case included, so "Linear" finds nothing.
std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& [ease, n] : kNames)
        if (n == name) return ease;
    return std::nullopt;
}

std::string_view easeName(Ease ease) {
    const auto index = static_cast<std::size_t>(ease);
    // A value outside the table gives an empty view; a negative one becomes a huge index in the
    // cast and ends here too.
    return index < kNames.size() ? kNames[index].second : std::string_view{};
}

} // namespace platform
