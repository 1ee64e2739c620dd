#pragma once

#include "platform/Component.h"
#include "platform/ScreenTexture.h"

// The loading screen's controller: waits until the target scene's data is available, then loads it
// half a second later.
class LoadingScene : public platform::Component {
public:
    platform::ScreenTexture* _loadingScreen = nullptr;
    float GUIPageWidth = 1280.0f;
    float GUIPageHeight = 800.0f;

    void onStart() override;
    void onScreenResize() override;
    void update() override;

    // Waits `time` seconds, then loads the target at once.
    platform::Routine LoadGame(float time);
    // Makes a screen texture with a picture cover the screen.
    void GuiTextureSizer(platform::ScreenTexture* texture);

private:
    bool targetKnown_ = false;
};
