#pragma once

#include "platform/Component.h"
#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/Tween.h"

// How one screen element enters and leaves: slides from beyond a screen edge, pops, pulses or fades.
class MoveUIBase : public platform::Component {
public:
    bool xDir = false;
    bool yDir = false;
    bool left = false;
    bool up = false;
    bool scale = false;
    bool popup = false;
    bool directPlay = false;
    float time = 0.0f;
    float delay = 0.0f;
    float revdelay = 0.0f;
    float _val = 0.0f;
    platform::Ease effectType = platform::Ease::EaseOutExpo;
    platform::LoopMode loopType = platform::LoopMode::None;
    int addValue = 0;
    platform::Vec3 _pos{0, 0, 0};
    bool alphaFade = false;
    bool moveToPos = false;

    void onCreate() override;

    // The element's entry.
    void CallStart();
    // The slide back home.
    void Call();
    // The element's exit.
    void Reverse();
    // A slide home that runs while the game is paused, then the exit.
    void CallWithReverse();

private:
    platform::TweenRequest shaped(platform::TweenRequest request, float tweenDelay) const;
};
