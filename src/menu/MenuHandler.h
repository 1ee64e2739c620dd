#pragma once

#include "platform/Component.h"

// The main-menu controller: shows and hides the menu pages and starts a drive.
class MenuHandler : public platform::Component {
public:
    static inline MenuHandler* mscript_menu = nullptr;

    void onEnable() override;
    void onDisable() override;

    void RemoveUI(int page);
    void OptionIn();
    void OptionOut();
    void StartGame();
};
