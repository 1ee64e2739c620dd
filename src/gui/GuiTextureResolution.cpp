/*
 * Scales a texture from its picture's size to the current screen, then shifts it clear of the
 * unsafe screen edges. The component does this for its own object when enabled and after each
 * resize; GUIClickEvent uses the same two static steps. ApplyReferenceRule() sets the inset's x
 * and y to 0, so KeepInSafeArea() must follow it or its shift would be lost.
 */
#include "gui/GuiTextureResolution.h"

#include "platform/Engine.h"
#include "platform/Object.h"

void GuiTextureResolution::onEnable() {
    mgui_btn = object().getComponent<platform::ScreenTexture>();
    GuiTextureSizer(mgui_btn);
}

void GuiTextureResolution::onScreenResize() {
    GuiTextureSizer(mgui_btn);
}

void GuiTextureResolution::GuiTextureSizer(platform::ScreenTexture* texture) {
    if (!texture) return;
    ApplyReferenceRule(*texture, engine().input());
    KeepInSafeArea(*texture, engine().input());
}

void GuiTextureResolution::KeepInSafeArea(platform::ScreenTexture& texture, const platform::Input& screen) {
    const platform::SafeInsets& safe = screen.safeInsets;
    if (safe == platform::SafeInsets{}) return;
    const float sw = static_cast<float>(screen.screenWidth), sh = static_cast<float>(screen.screenHeight);
    const platform::Rect r = texture.screenRect(screen.screenWidth, screen.screenHeight);
    const bool onScreen = r.x >= 0.0f && r.y >= 0.0f && r.x + r.width <= sw && r.y + r.height <= sh;
    const float left = safe.left, right = sw - safe.right, bottom = safe.bottom, top = sh - safe.top;
    if (!onScreen || r.width > right - left || r.height > top - bottom) return;
    // The element fits between the limits, so at most one shift per axis applies and r needs no
    // second measuring. With left = 40 and r.x = 10, the inset moves by 30.
    if (r.x < left) texture.pixelInset.x += left - r.x;
    if (r.x + r.width > right) texture.pixelInset.x -= r.x + r.width - right;
    if (r.y < bottom) texture.pixelInset.y += bottom - r.y;
    if (r.y + r.height > top) texture.pixelInset.y -= r.y + r.height - top;
}

void GuiTextureResolution::ApplyReferenceRule(platform::ScreenTexture& texture,
                                              const platform::Input& screen) {
    if (!texture.texture) return;
    // A screen of no width or height would squash the element to nothing: keep what it has.
    if (screen.screenWidth <= 0 || screen.screenHeight <= 0) return;
    const float sw = static_cast<float>(screen.screenWidth);
    const float sh = static_cast<float>(screen.screenHeight);
    // Each axis scales on its own: a 256 × 80 picture becomes 384 × 120 on a 1920 × 1200 screen,
    // and other proportions stretch it.
    const float w = static_cast<float>(texture.texture->width) / 1280.0f * sw;
    const float h = static_cast<float>(texture.texture->height) / 800.0f * sh;
    texture.pixelInset = platform::Rect{0, 0, w, h};
}
