#pragma once

#include "platform/Component.h"
#include "platform/Ease.h"
#include "platform/Tween.h"

// One entry of one element, played once when the component starts; it runs while the game is paused.
class UIAnimationForBetween : public platform::Component {
public:
    bool xDir = false;
    bool yDir = false;
    bool left = false;
    bool up = false;
    bool scale = false;
    float time = 0.0f;
    float delay = 0.0f;
    float _val = 0.0f;
    platform::Ease effectType = platform::Ease::EaseOutExpo;
    platform::LoopMode loopType = platform::LoopMode::None;
    int addValue = 0;
    bool alphaFade = false;

    void onStart() override;

    // Set-up and entry.
    void CallStart();
    // The entry tweens.
    void Animate();
    // An exit.
    void ReverseAnimate();
};
