#include "menu/MenuHandler.h"

void MenuHandler::onEnable() {
    if (!mscript_menu) mscript_menu = this;
}

void MenuHandler::onDisable() {
    mscript_menu = nullptr;
}

void MenuHandler::RemoveUI(int /*page*/) {}

void MenuHandler::OptionIn() {}

void MenuHandler::OptionOut() {}

void MenuHandler::StartGame() {}
