/*
 * Shows the picture that matches the shared sound flag and, on a release inside the active button,
 * flips the flag together with the engine's listener volume. The frame step redraws from the flag
 * and passes releases on.
 */
#include "menu/SoundControl.h"

#include "platform/Engine.h"
#include "platform/Object.h"

platform::ScreenTexture* SoundControl::picture() const {
    return object().getComponent<platform::ScreenTexture>();
}

void SoundControl::onStart() {
    if (platform::ScreenTexture* own = picture()) own->texture = Sound_On_Texture;
}

void SoundControl::update() {
    platform::ScreenTexture* own = picture();
    if (!wired(own, "SoundControl's own picture")) return;
    // Set from the flag each frame, because the flag is shared and may have been changed before
    // this scene's switch existed, while onStart shows the on picture.
    own->texture = Sound ? Sound_On_Texture : Sound_Off_Texture;
    const platform::Input& input = engine().input();
    if (input.mouseUp[0]) MouseButtonClick(platform::Vec3(input.mousePosition, 0.0f));
}

void SoundControl::MouseButtonClick(platform::Vec3 MousePosi) {
    if (!wired(Btn_Sound, "SoundControl.Btn_Sound")) return;
    const platform::Input& input = engine().input();
    const platform::Rect area =
        input.touchTarget(Btn_Sound->screenRect(input.screenWidth, input.screenHeight));
    if (!area.contains(MousePosi.x, MousePosi.y) || !Btn_Sound->object().activeInHierarchy()) return;
    // The volume lives in the engine, so it stays as set across scene loads, like the flag.
    if (Sound) {
        Sound = false;
        platform::ScreenTexture* own = picture();
        if (!wired(own, "SoundControl's own picture")) return;
        own->texture = Sound_Off_Texture;
        // This lowers the output gain and stops no voice: voices keep advancing while muted, so a
        // loop is heard further along when the sound returns.
        engine().audio().setListenerVolume(0.0f);
        engine().log().info("Sound Off");
    } else {
        Sound = true;
        platform::ScreenTexture* own = picture();
        if (!wired(own, "SoundControl's own picture")) return;
        own->texture = Sound_On_Texture;
        engine().audio().setListenerVolume(1.0f);
        engine().log().info("Sound On");
    }
}
