#pragma once

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/ScreenTexture.h"

// Sizes the screen texture on its own object for the screen, from the 1280 × 800 page it was drawn for.
class GuiTextureResolution : public platform::Component {
public:
    float GUIPageWidth = 1280.0f;
    float GUIPageHeight = 800.0f;
    platform::ScreenTexture* mgui_btn = nullptr;

    void onEnable() override;
    void onScreenResize() override;
    // Applies the reference rule to a texture.
    void GuiTextureSizer(platform::ScreenTexture* texture);

    // The reference rule: inset (0, 0, Iw ÷ 1280 × Sw, Ih ÷ 800 × Sh); no picture or no screen: unchanged.
    static void ApplyReferenceRule(platform::ScreenTexture& texture, const platform::Input& screen);
    // Moves an element that lies wholly on screen, and fits inside the screen's safe area, into that area by
    // its inset; elements off screen (sliding in or out) or larger than the area stay as they are.
    static void KeepInSafeArea(platform::ScreenTexture& texture, const platform::Input& screen);
};
