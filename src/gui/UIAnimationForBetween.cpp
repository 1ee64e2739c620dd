/*
 * Slides, pulses or fades an element in as soon as it starts, and slides it out on request.
 * CallStart() moves the element away and stores its home in _val; Animate() and ReverseAnimate()
 * both aim from that value, so they need CallStart() to have run.
 */
#include "gui/UIAnimationForBetween.h"

#include "gui/SlideOffset.h"
#include "platform/Engine.h"
#include "platform/Object.h"

void UIAnimationForBetween::onStart() {
    CallStart();
}

void UIAnimationForBetween::CallStart() {
    if (addValue == 0) addValue = 1;
    if (time == 0.0f) time = 1.0f;
    // Takes the current position as home, so a second CallStart() while the element is away would
    // record the wrong place.
    MoveAwayFromHome(transform(), xDir, yDir, left, up, addValue, _val);
    Animate();
}

void UIAnimationForBetween::Animate() {
    platform::Tweens& tweens = engine().tweens();
    platform::Object& o = object();
    auto slide = [&](platform::TweenRequest r) {
        return r.after(delay).looping(loopType).time(time).easing(effectType).ignoringTimeScale();
    };
    if (xDir) tweens.start(slide(platform::moveX(o, _val)));
    if (yDir) tweens.start(slide(platform::moveY(o, _val)));
    if (scale)
        tweens.start(platform::scaleAdd(o, platform::Vec3(_val, _val, 0))
                         .time(time)
                         .after(delay)
                         .looping(loopType)
                         .easing(effectType));
    // The fade has its own fixed length and ignores both time and delay.
    if (alphaFade) tweens.start(platform::fadeFrom(o, 0.0f).time(0.5f));
}

void UIAnimationForBetween::ReverseAnimate() {
    platform::Tweens& tweens = engine().tweens();
    platform::Object& o = object();
    // Unlike the entry, the exit leaves out delay and starts at once.
    auto exit = [&](platform::TweenRequest r) {
        return r.looping(loopType).time(time).easing(effectType).ignoringTimeScale();
    };
    if (xDir) tweens.start(exit(platform::moveX(o, left ? _val - 1.0f : _val + 1.0f)));
    if (yDir) tweens.start(exit(platform::moveY(o, up ? _val + 1.0f : _val - 1.0f)));
}
