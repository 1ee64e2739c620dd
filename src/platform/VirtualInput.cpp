#include "platform/VirtualInput.h"

#include "platform/Input.h"

#include <algorithm>
#include <cmath>

namespace platform {
void VirtualAxis::update(float value) {
    if (std::isnan(value)) return;
    value_ = std::clamp(value, -1.0f, 1.0f);
}
std::shared_ptr<VirtualAxis> VirtualInput::axis(const std::string& name) {
    auto& slot = axes_[name];
    if (!slot) slot = std::make_shared<VirtualAxis>(name);
    return slot;
}
std::shared_ptr<VirtualAxis> VirtualInput::find(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? nullptr : it->second;
}
void VirtualInput::remove(const std::string& name) {
    axes_.erase(name);
}
void VirtualInput::remove(const std::shared_ptr<VirtualAxis>& axis) {
    if (!axis) return;
    auto it = axes_.find(axis->name());
    if (it != axes_.end() && it->second == axis) axes_.erase(it);
}
float VirtualInput::value(const std::string& name) const {
    // Read in place: a copy of the handle would count its holders up and down at every ask.
    auto it = axes_.find(name);
    const float axis = it != axes_.end() && it->second ? it->second->value() : 0.0f;
    return std::clamp(axis + keyValue(name), -1.0f, 1.0f);
}
float VirtualInput::keyValue(const std::string& name) const {
    auto it = keys_.find(name);
    return it == keys_.end() ? 0.0f : std::clamp(it->second.value + it->second.analogValue, -1.0f, 1.0f);
}
void VirtualInput::bindKeys(const std::string& axisName, std::string negative, std::string positive) {
    KeyBinding& binding = keys_[axisName];
    binding.negative.push_back(std::move(negative));
    binding.positive.push_back(std::move(positive));
}
void VirtualInput::bindAnalog(const std::string& axisName, std::string negative, std::string positive) {
    keys_[axisName].analog.emplace_back(std::move(negative), std::move(positive));
}
namespace {
// Keys ease in and out at this many units a second.
constexpr float kKeySpeed = 3.0f;

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// An analogue control's reading, 0 to 1 (0 when missing or broken).
float analog(const Input& input, const std::string& name) {
    auto it = input.analog.find(name);
    return it == input.analog.end() || !std::isfinite(it->second) ? 0.0f : std::clamp(it->second, 0.0f, 1.0f);
}

bool anyHeld(const Input& input, const std::vector<std::string>& keys) {
    return std::any_of(keys.begin(), keys.end(), [&input](const std::string& k) { return input.key(k); });
}
} // namespace

void VirtualInput::update(const Input& input, float deltaTime) {
    for (auto& [name, binding] : keys_) {
        float sum = 0.0f;
        for (const auto& [negative, positive] : binding.analog)
            sum += analog(input, positive) - analog(input, negative);
        binding.analogValue = std::clamp(sum, -1.0f, 1.0f);
    }
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    const float step = kKeySpeed * deltaTime;
    // No time passing (a paused game): the keys stay where they are, reversals too.
    if (step <= 0.0f) return;
    for (auto& [name, binding] : keys_) {
        const float target = (anyHeld(input, binding.positive) ? 1.0f : 0.0f) -
                             (anyHeld(input, binding.negative) ? 1.0f : 0.0f);
        // A reversal starts from the centre at once instead of first easing back through it.
        if (target != 0.0f && binding.value * target < 0.0f) binding.value = 0.0f;
        binding.value = moveTowards(binding.value, target, step);
    }
}
} // namespace platform
