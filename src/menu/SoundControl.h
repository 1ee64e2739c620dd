#pragma once

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/ScreenTexture.h"

// The sound switch: a release on its button turns all sound off or back on. The choice lasts for the
// whole run (it is not saved), so every scene's switch shows it.
class SoundControl : public platform::Component {
public:
    platform::ScreenTexture* Btn_Sound = nullptr;
    platform::ImageRef Sound_Off_Texture;
    platform::ImageRef Sound_On_Texture;
    static inline bool Sound = true;

    void onStart() override;
    void update() override;

    // Toggles the sound when a release at this screen point lands on the active button.
    void MouseButtonClick(platform::Vec3 MousePosi);

private:
    platform::ScreenTexture* picture() const;
};
