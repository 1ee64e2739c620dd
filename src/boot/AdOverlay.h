#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ScreenTexture.h"

// The full-screen advertisement over the game while a network shows an ad: the frontmost screen texture,
// so the game's buttons behind it take no presses, with a close button that this component handles.
class AdOverlay : public platform::Component {
public:
    // Above every screen element of the game.
    static constexpr float kLayer = 1000.0f;

    platform::Ref<platform::ScreenTexture> mgui_picture; // "AdOverlay"
    platform::Ref<platform::ScreenTexture> mgui_close;   // "AdClose"

    void update() override;
    // Whether the advertisement is on screen.
    bool shown() const;

private:
    bool wasShowing_ = false;
};
