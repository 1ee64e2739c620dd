#include "boot/AdOverlay.h"

#include "platform/Engine.h"
#include "platform/Object.h"

bool AdOverlay::shown() const {
    platform::ScreenTexture* picture = mgui_picture.get();
    return picture && picture->enabled();
}

void AdOverlay::update() {
    platform::AdNetworks& ads = engine().ads();
    const platform::Input& input = engine().input();
    // Follow the networks as they stood at the start of this frame: a close below hides the overlay only
    // next frame, so the release that closed it cannot reach a button behind it.
    const bool showing = ads.showing();
    if (showing != wasShowing_)
        engine().log().info(showing ? "advertisement shown (network " + ads.showingNetwork() + ")"
                                    : "advertisement closed");
    wasShowing_ = showing;
    if (platform::ScreenTexture* picture = mgui_picture.get()) {
        picture->pixelInset = platform::Rect{0, 0, static_cast<float>(input.screenWidth),
                                             static_cast<float>(input.screenHeight)};
        picture->setEnabled(showing);
    }
    platform::ScreenTexture* close = mgui_close.get();
    if (!wired(close, "AdOverlay.mgui_close")) return;
    const float side = close->pixelInset.width;
    close->pixelInset.x = static_cast<float>(input.screenWidth) - side - 16.0f;
    close->pixelInset.y = static_cast<float>(input.screenHeight) - side - 16.0f;
    close->setEnabled(showing);
    if (!showing || !input.mouseUp[0]) return;
    if (input.touchTarget(close->screenRect(input.screenWidth, input.screenHeight))
            .contains(input.mousePosition.x, input.mousePosition.y))
        ads.closeShowing();
    else
        ads.clickShowing();
}
