#include "menu/CarDisplay.h"

void CarDisplay::onEnable() {
    if (!mscript_carShow) mscript_carShow = this;
}

void CarDisplay::onDisable() {
    mscript_carShow = nullptr;
}

void CarDisplay::CarShow(int /*carNumber*/) {}

void CarDisplay::ShowCars() {}

void CarDisplay::HideCars() {}
