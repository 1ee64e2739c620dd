/*
 * Switches between dry and rainy weather on a countdown and eases sound and light towards the
 * current state. RainControll flips the state and restarts the countdown; update does the easing
 * every frame from mb_dark.
 */
#include "world/RainInScene.h"

#include "platform/Engine.h"
#include "state/ObjectNames.h"

#include <algorithm>
#include <cmath>

void RainInScene::onStart() {
    // The countdown's starting value is kept as the period, because mf_rainTime itself is used up
    // in update.
    mf_saveTime = mf_rainTime;
    mb_rain = false;
    mb_dark = false;
    mg_rain = object().children().empty() ? nullptr : object().children().front();
    if (mg_rain) mg_rain->setActive(false);
    platform::Object* light = scene().findWithTag(Tags::Light);
    ml_environmentLight = light ? light->getComponent<platform::Light>() : nullptr;
    platform::Object* sound = scene().findWithTag(Tags::RainSound);
    maudio_rain = sound ? sound->getComponent<platform::AudioSource>() : nullptr;
    if (maudio_rain) mf_rainVolume = maudio_rain->volume;
    mf_rainLevel = 0.0f;
}

void RainInScene::update() {
    const float dt = engine().time().deltaTime;
    mf_rainTime -= dt;
    // A period of no time (or not a number) would turn the weather every frame: it stays as it is.
    if (mf_saveTime > 0.0f && mf_rainTime <= 0.0f && !mb_rain) {
        mb_rain = true;
        RainControll();
    }
    if (maudio_rain) {
        // The rain fades rather than cuts, on game time, and is silent while the game is paused.
        constexpr float kFadeSeconds = 1.0f;
        const float step = std::isfinite(dt) ? std::max(dt, 0.0f) / kFadeSeconds : 0.0f;
        // At 0.02 s a frame the level moves by 0.02, so a full fade takes 50 frames.
        mf_rainLevel = std::clamp(mf_rainLevel + (mb_dark ? step : -step), 0.0f, 1.0f);
        const bool paused = !(engine().time().timeScale > 0.0f);
        maudio_rain->volume = paused ? 0.0f : mf_rainVolume * mf_rainLevel;
        if (mf_rainLevel <= 0.0f && !mb_dark && maudio_rain->isPlaying()) maudio_rain->stop();
    }
    if (!ml_environmentLight) return;
    const float target = mb_dark ? 0.1f : 0.5f;
    const float t = std::clamp(dt, 0.0f, 1.0f);
    // Closes a share of the gap each frame: from 0.5 towards 0.1 with 0.02 s, the first step is
    // 0.008. The clamp of t to 1 prevents overshoot on a long frame.
    ml_environmentLight->intensity += (target - ml_environmentLight->intensity) * t;
}

// The effect's own active state decides the direction. Without an effect only the countdown
// restarts.
void RainInScene::RainControll() {
    if (mg_rain && mg_rain->activeSelf()) {
        mg_rain->setActive(false);
        mb_dark = false;
    } else if (mg_rain) {
        mg_rain->setActive(true);
        mb_dark = true;
        if (maudio_rain && !maudio_rain->isPlaying()) {
            // Starts silent, so that update can fade it in.
            maudio_rain->volume = 0.0f;
            maudio_rain->play();
        }
    }
    mb_rain = false;
    mf_rainTime = mf_saveTime;
}
