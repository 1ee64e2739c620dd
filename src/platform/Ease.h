#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The Penner ease curves, plus linear.
enum class Ease {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
};

// The eased fraction for `t` in 0..1 (t is clamped); every curve gives 0 at 0 and 1 at 1.
float evaluateEase(Ease ease, float t);
// The curve of that name ("linear", "easeOutExpo", ...), or none.
std::optional<Ease> easeFromName(std::string_view name);
// The name of a curve.
std::string_view easeName(Ease ease);

} // namespace platform
