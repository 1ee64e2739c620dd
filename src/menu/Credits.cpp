#include "menu/Credits.h"

void Credits::onEnable() {
    if (!mscript_abt) mscript_abt = this;
}

void Credits::onDisable() {
    mscript_abt = nullptr;
}

void Credits::ShowCredits() {}
