/*
 * Adds up the distance the player's car covers, forwards or backwards, and at 25 m stores a
 * preference that makes later starts switch the hint off at once.
 */
#include "gui/ControlsHint.h"

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Scene.h"
#include "state/ObjectNames.h"

#include <cmath>

void ControlsHint::onStart() {
    if (engine().prefs().getInt(kDroveKey) == 1) {
        object().setActive(false);
        return;
    }
    platform::Object* player = scene().findWithTag(Tags::Player);
    mscript_car = player ? player->getComponent<platform::VehicleController>() : nullptr;
}

void ControlsHint::fixedUpdate() {
    platform::VehicleController* car = mscript_car.get();
    if (!car) return;
    const float metres = std::fabs(car->forwardSpeed()) * engine().time().deltaTime;
    // One NaN or infinite speed would otherwise spoil the running total for good.
    if (std::isfinite(metres)) mf_driven += metres;
    if (mf_driven < kDriveMetres) return;
    engine().prefs().setInt(kDroveKey, 1);
    object().setActive(false);
}
