#include "menu/ShowCarIntro.h"

void ShowCarIntro::onEnable() {
    if (!mscript_camControl) mscript_camControl = this;
}

void ShowCarIntro::onDisable() {
    mscript_camControl = nullptr;
}

void ShowCarIntro::IntroCam() {}

void ShowCarIntro::SettingsCam() {}

void ShowCarIntro::GameModeCam() {}

void ShowCarIntro::CarSelection() {}
