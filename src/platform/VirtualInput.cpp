#include "platform/VirtualInput.h"

#include "platform/Input.h"

#include <algorithm>

namespace platform {
void VirtualAxis::update(float value) {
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
    auto a = find(name);
    return std::clamp((a ? a->value() : 0.0f) + keyValue(name), -1.0f, 1.0f);
}
float VirtualInput::keyValue(const std::string& name) const {
    auto it = keys_.find(name);
    return it == keys_.end() ? 0.0f : it->second.value;
}
void VirtualInput::bindKeys(const std::string& axisName, std::string negative, std::string positive) {
    keys_[axisName] = KeyBinding{std::move(negative), std::move(positive), 0.0f};
}
void VirtualInput::update(const Input&, float) {}
} // namespace platform
