#include "gui/GuiTextureResolution.h"

#include "platform/Engine.h"
#include "platform/Object.h"

void GuiTextureResolution::onEnable() {
    mgui_btn = object().getComponent<platform::ScreenTexture>();
    GuiTextureSizer(mgui_btn);
}

void GuiTextureResolution::GuiTextureSizer(platform::ScreenTexture* texture) {
    if (texture) ApplyReferenceRule(*texture, engine().input());
}

void GuiTextureResolution::ApplyReferenceRule(platform::ScreenTexture& texture,
                                              const platform::Input& screen) {
    if (!texture.texture) return;
    // A screen of no width or height would squash the element to nothing: keep what it has.
    if (screen.screenWidth <= 0 || screen.screenHeight <= 0) return;
    const float sw = static_cast<float>(screen.screenWidth);
    const float sh = static_cast<float>(screen.screenHeight);
    const float w = static_cast<float>(texture.texture->width) / 1280.0f * sw;
    const float h = static_cast<float>(texture.texture->height) / 800.0f * sh;
    texture.pixelInset = platform::Rect{0, 0, w, h};
}
