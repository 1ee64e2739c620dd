/*
 * Adds the sideways movement of each moving finger to a target x, keeps it within the limits and
 * eases the object towards it every frame. Enabling sets the target to _min.
 */
#include "controls/SwipeScript.h"

#include "platform/Engine.h"
#include "state/StaticVariables.h"

#include <cmath>

void SwipeScript::onEnable() {
    const platform::Vec3 p = transform().position();
    _targetVal = platform::Vec3(_min, p.y, p.z);
    StaticVariables::forMobile = true;
}

void SwipeScript::update() {
    const float dt = engine().time().deltaTime;
    // Summed in double: opposite swipes of huge size must not add up to an unmeasurable target.
    double x = _targetVal.x;
    // A 10 pixel move in a 0.02 s frame shifts the target by 1 unit.
    for (const platform::Touch& t : engine().input().touches)
        if (t.phase == platform::TouchPhase::Moved && std::isfinite(t.deltaPosition.x))
            x += double(t.deltaPosition.x) * dt * 5.0;
    if (x < _min)
        x = _min;
    else if (x > _max)
        x = _max;
    _targetVal.x = static_cast<float>(x);
    transform().setPosition(
        platform::lerp(transform().position(), _targetVal, platform::followFraction(4.0f, dt)));
}
