#pragma once

#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "platform/Light.h"
#include "platform/Object.h"

// Rain that comes and goes every `mf_rainTime` seconds, with its sound and a dimmer light while it rains.
class RainInScene : public platform::Component {
public:
    platform::Object* mg_rain = nullptr;            // the first child: the rain effect
    platform::Light* ml_environmentLight = nullptr; // on the object tagged "Light"
    float mf_rainTime = 30.0f;                      // seconds to the next change of weather
    float mf_saveTime = 0.0f;                       // the period
    bool mb_rain = false;                           // a change of weather is being made
    bool mb_dark = false;                           // raining: the light dims
    platform::AudioSource* maudio_rain = nullptr;   // on the object tagged "RainSound"
    float mf_rainLevel = 0.0f;                      // the rain sound's loudness, eased in and out over 1 s
    float mf_rainVolume = 1.0f;                     // the sound's full volume, as the scene set it

    void onStart() override;
    void update() override;

    void RainControll();
};
