#include "controls/ForcedReset.h"

#include "platform/Object.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

void ForcedReset::onEnable() {
    if (!mscript_reset) mscript_reset = this;
}

void ForcedReset::onDisable() {
    if (mscript_reset == this) mscript_reset = nullptr;
}

void ForcedReset::onStart() {
    platform::Object* player = scene().findWithTag("Player");
    mt_playerCar = player ? &player->transform() : nullptr;
}

void ForcedReset::ResetVehicle() {
    if (!mt_playerCar) return;
    const platform::Vec3 p = mt_playerCar->position();
    mt_playerCar->setPosition(platform::Vec3(p.x, p.y + 1.0f, p.z));
}
