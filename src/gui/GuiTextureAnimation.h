#pragma once

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Object.h"
#include "platform/ScreenTexture.h"

#include <vector>

// Flips a screen texture through a list of pictures, once (a splash) or over and over (a spinner).
class GuiTextureAnimation : public platform::Component {
public:
    platform::Object* _target = nullptr;
    std::vector<platform::ImageRef> _loading; // the frames
    float delay = 0.1f;
    bool loopAnim = false;

    void onStart() override;

    // Plays the frames; a one-off splash first centres its own picture on its position.
    void SplashNow();
    // Shows each frame for `delay` seconds; a looping animation then starts again.
    platform::Routine ChangeTexture();

private:
    platform::ScreenTexture* targetTexture() const;
};
