#pragma once

#include "platform/Component.h"

// The menu camera tour: the intro circle and the flights to the menu pages.
class ShowCarIntro : public platform::Component {
public:
    static inline ShowCarIntro* mscript_camControl = nullptr;

    void onEnable() override;
    void onDisable() override;

    void IntroCam();
    void SettingsCam();
    void GameModeCam();
    void CarSelection();
};
