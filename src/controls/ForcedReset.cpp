#include "controls/ForcedReset.h"

void ForcedReset::onEnable() {
    if (!mscript_reset) mscript_reset = this;
}

void ForcedReset::onDisable() {
    mscript_reset = nullptr;
}

void ForcedReset::ResetVehicle() {}
