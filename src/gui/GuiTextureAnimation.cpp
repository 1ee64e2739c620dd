#include "gui/GuiTextureAnimation.h"

void GuiTextureAnimation::onStart() {
    if (loopAnim) SplashNow();
}

void GuiTextureAnimation::SplashNow() {
    if (!loopAnim) {
        if (auto* own = object().getComponent<platform::ScreenTexture>()) {
            own->pixelInset.x = -own->pixelInset.width / 2.0f;
            own->pixelInset.y = -own->pixelInset.height / 2.0f;
        }
    }
    startRoutine(ChangeTexture(), "ChangeTexture");
}

platform::Routine GuiTextureAnimation::ChangeTexture() {
    // Index by position: a scene may change the list while the animation runs.
    for (std::size_t i = 0; i < _loading.size(); ++i) {
        if (auto* texture = targetTexture()) texture->texture = _loading[i];
        co_await platform::WaitForSeconds{delay};
    }
    // With no frames a new run would end at once and start another within the same frame.
    if (loopAnim && !_loading.empty()) startRoutine(ChangeTexture(), "ChangeTexture");
}

platform::ScreenTexture* GuiTextureAnimation::targetTexture() const {
    return _target ? _target->getComponent<platform::ScreenTexture>() : nullptr;
}
