/*
 * Finds the player's car once at the start, then reads its forward speed each frame. The rounded
 * km/h serves as the key for KeyedText, so new words are made only when the visible number
 * changes.
 */
#include "gui/Speedometer.h"

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Scene.h"
#include "state/ObjectNames.h"

#include <cmath>

long long SpeedKmh(float metresPerSecond) {
    // Reversing reads as positive: -12.5 m/s gives 45. NaN must be caught before the cap, because
    // fmin would turn it into 9999.
    const float kmh = std::fabs(metresPerSecond) * 3.6f;
    // Past 9999 km/h something has gone wrong; the readout does not grow wider for it.
    return std::isfinite(kmh) ? platform::roundHalfAway(std::fmin(kmh, 9999.0f)) : 0;
}

std::string SpeedText(float metresPerSecond) {
    return std::to_string(SpeedKmh(metresPerSecond)) + " km/h";
}

void Speedometer::onStart() {
    if (!mtext_speed) mtext_speed = object().getComponent<platform::ScreenText>();
    platform::Object* player = scene().findWithTag(Tags::Player);
    mscript_car = player ? player->getComponent<platform::VehicleController>() : nullptr;
    if (mtext_speed) mtext_speed->text = SpeedText(0.0f);
}

void Speedometer::update() {
    platform::VehicleController* car = mscript_car.get();
    if (!car || !mtext_speed) return;
    const float speed = car->forwardSpeed();
    words_.show(*mtext_speed, SpeedKmh(speed), [speed] { return SpeedText(speed); });
}
