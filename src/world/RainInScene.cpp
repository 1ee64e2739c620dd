#include "world/RainInScene.h"

#include "platform/Engine.h"

#include <algorithm>

void RainInScene::onStart() {
    mf_saveTime = mf_rainTime;
    mb_rain = false;
    mb_dark = false;
    mg_rain = object().children().empty() ? nullptr : object().children().front();
    if (mg_rain) mg_rain->setActive(false);
    platform::Object* light = scene().findWithTag("Light");
    ml_environmentLight = light ? light->getComponent<platform::Light>() : nullptr;
    platform::Object* sound = scene().findWithTag("RainSound");
    maudio_rain = sound ? sound->getComponent<platform::AudioSource>() : nullptr;
}

void RainInScene::update() {
    const float dt = engine().time().deltaTime;
    mf_rainTime -= dt;
    // A period of no time (or not a number) would turn the weather every frame: it stays as it is.
    if (mf_saveTime > 0.0f && mf_rainTime <= 0.0f && !mb_rain) {
        mb_rain = true;
        RainControll();
    }
    if (!ml_environmentLight) return;
    const float target = mb_dark ? 0.1f : 0.5f;
    const float t = std::clamp(dt, 0.0f, 1.0f);
    ml_environmentLight->intensity += (target - ml_environmentLight->intensity) * t;
}

void RainInScene::RainControll() {
    if (mg_rain && mg_rain->activeSelf()) {
        mg_rain->setActive(false);
        mb_dark = false;
        if (maudio_rain) maudio_rain->stop();
    } else if (mg_rain) {
        mg_rain->setActive(true);
        mb_dark = true;
        if (maudio_rain) maudio_rain->play();
    }
    mb_rain = false;
    mf_rainTime = mf_saveTime;
}
