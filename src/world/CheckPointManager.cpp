#include "world/CheckPointManager.h"

void CheckPointManager::onEnable() {
    if (!mscript_chckpnt) mscript_chckpnt = this;
}

void CheckPointManager::onDisable() {
    if (mscript_chckpnt == this) mscript_chckpnt = nullptr;
}

void CheckPointManager::CheckPointControl(int /*checkpointNumber*/) {
    // The gates come with the checkpoint courses; until then there is no gate to show.
}
