/*
 * Runs the splash from two tweens, a repeating invoke and a turn each frame. onCreate() sets the
 * tweens and the caption's dots going, and the end of the badge's fade switches the colours.
 */
#include "boot/SplashLoading.h"

#include "platform/Engine.h"
#include "platform/Tween.h"

namespace {
const std::string kCaption = "Loading.";
} // namespace

void SplashLoading::onCreate() {
    if (loadingTxt) loadingTxt->text = kCaption;
    platform::Tweens& tweens = engine().tweens();
    // The colour change hangs on this fade, so without a badge the colours stay as the scene set
    // them. It comes at 0.5 s, before the logo starts to appear at 1 s.
    if (storebadge)
        tweens.start(platform::fadeTo(*storebadge, 0.0f).time(0.5f).then([this] { changeCamColor(); }));
    if (makerlogo) tweens.start(platform::fadeFrom(*makerlogo, 0.0f).time(0.5f).after(1.0f));
    invokeRepeating("loadingprogress", 1.0f, 0.5f, [this] { loadingprogress(); });
}

void SplashLoading::update() {
    // A spinner turning by frames, not by seconds.
    transform().rotate(platform::Vec3(0, 0, -1) * 3.0f, platform::Space::Self);
}

void SplashLoading::changeCamColor() {
    if (!wired(thisCam, "SplashLoading.thisCam")) return;
    thisCam->backgroundColor = platform::Color(1, 1, 1, 1);
    if (!wired(loadingTxt, "SplashLoading.loadingTxt")) return;
    loadingTxt->color = platform::Color(0, 0, 0, 1);
}

void SplashLoading::loadingprogress() {
    if (!wired(loadingTxt, "SplashLoading.loadingTxt")) return;
    loadingTxt->text += ".";
    // "Loading." has 8 characters, so two more dots fit; the third makes 11 and starts the caption
    // again.
    if (loadingTxt->text.size() > 10) loadingTxt->text = kCaption;
}
