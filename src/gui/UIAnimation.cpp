#include "gui/UIAnimation.h"

void UIAnimation::onStart() {
    if (!_target) _target = &object();
    if (fromStart) startRoutine(ChangeTexture(), "ChangeTexture");
}

void UIAnimation::AnimateTexture() {
    startRoutine(ChangeTexture(), "ChangeTexture");
}

void UIAnimation::ChangeTexture(int number) {
    if (number < 0 || static_cast<std::size_t>(number) >= _loading.size()) return;
    if (auto* texture = targetTexture()) texture->texture = _loading[static_cast<std::size_t>(number)];
}

platform::Routine UIAnimation::ChangeTexture() {
    for (std::size_t i = 0; i < _loading.size(); ++i) {
        show(_loading[i]);
        co_await platform::WaitForSeconds{delay};
    }
    // An empty list would restart within the same frame forever.
    if (loop && !_loading.empty()) startRoutine(ChangeTexture(), "ChangeTexture");
}

void UIAnimation::show(const platform::ImageRef& frame) {
    if (sprites) {
        if (_spriteTarget) _spriteTarget(frame);
        return;
    }
    if (auto* texture = targetTexture()) texture->texture = frame;
}

platform::ScreenTexture* UIAnimation::targetTexture() const {
    // Before the start has filled in the target, the own object stands in for it.
    const platform::Object& target = _target ? *_target : object();
    return target.getComponent<platform::ScreenTexture>();
}
