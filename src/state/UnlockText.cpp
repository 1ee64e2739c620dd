#include "state/UnlockText.h"

void UnlockText::onEnable() {
    if (!mscript_lockText) mscript_lockText = this;
}

void UnlockText::onDisable() {
    mscript_lockText = nullptr;
}

void UnlockText::TextChange(int /*carNumber*/) {}
