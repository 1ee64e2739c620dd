/*
 * Runs an element's entry and exit as tweens. onCreate() replaces zero settings, moves the element
 * away and keeps its home coordinate in _val, which the slides in Call(), CallWithReverse() and
 * Reverse() are measured from. It must therefore run before them.
 */
#include "gui/MoveUIBase.h"

#include "gui/SlideOffset.h"
#include "platform/Engine.h"
#include "platform/Object.h"

platform::TweenRequest MoveUIBase::shaped(platform::TweenRequest request, float tweenDelay) const {
    return request.time(time).after(tweenDelay).looping(loopType).easing(effectType);
}

void MoveUIBase::onCreate() {
    // A distance of 0 would leave the element at home with nothing to slide.
    if (addValue == 0) addValue = 1;
    if (time == 0.0f) time = 1.0f;
    MoveAwayFromHome(transform(), xDir, yDir, left, up, addValue, _val);
    if (directPlay) CallStart();
}

void MoveUIBase::CallStart() {
    platform::Tweens& tweens = engine().tweens();
    platform::Object& o = object();
    if (popup) {
        if (_val == 0.0f) _val = -0.1f;
        platform::Vec3 s = transform().localScale();
        tweens.start(shaped(platform::scaleFrom(o, platform::Vec3(_val, _val, s.z)), delay));
    }
    if (scale) {
        if (_val == 0.0f) _val = -0.02f;
        tweens.start(shaped(platform::scaleAdd(o, platform::Vec3(_val, _val, 0)), delay));
    }
    if (alphaFade) tweens.start(platform::fadeTo(o, 1.0f).time(time).after(delay));
    if (moveToPos) tweens.start(shaped(platform::moveTo(o, _pos), delay));
    // A fading element gets no slide here; if it has a slide axis, a separate Call() has to bring
    // it home.
    if (!alphaFade) Call();
}

void MoveUIBase::Call() {
    platform::Tweens& tweens = engine().tweens();
    if (xDir) tweens.start(shaped(platform::moveX(object(), _val), delay));
    if (yDir) tweens.start(shaped(platform::moveY(object(), _val), delay));
}

void MoveUIBase::Reverse() {
    platform::Tweens& tweens = engine().tweens();
    // The exit always goes one whole screen away, whatever the entry distance was.
    if (xDir) tweens.start(shaped(platform::moveX(object(), left ? _val - 1.0f : _val + 1.0f), revdelay));
    // With home at 0.5, the exit ends at 1.5 when up is set and at -0.5 when not.
    if (yDir) tweens.start(shaped(platform::moveY(object(), up ? _val + 1.0f : _val - 1.0f), revdelay));
    if (alphaFade) tweens.start(platform::fadeTo(object(), 0.0f).time(0.5f).after(revdelay));
}

void MoveUIBase::CallWithReverse() {
    platform::Tweens& tweens = engine().tweens();
    if (xDir) tweens.start(shaped(platform::moveX(object(), _val), delay).ignoringTimeScale());
    if (yDir) tweens.start(shaped(platform::moveY(object(), _val), delay).ignoringTimeScale());
    // The wait leaves out delay: with time 1 and delay 0, the slide takes 1 second and the element
    // rests for 1 more before Reverse() is called.
    invoke("Reverse", time + 1.0f, [this] { Reverse(); });
}
