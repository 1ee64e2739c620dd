#pragma once

#include "platform/Component.h"

namespace platform {
class ScreenTexture;
}

// Highlights the icon of the chosen control scheme among the three scheme icons.
class ControlEnabled : public platform::Component {
public:
    static inline ControlEnabled* mstatic_controls = nullptr;

    platform::ScreenTexture* mgui_steer = nullptr;
    platform::ScreenTexture* mgui_btnTurn = nullptr;
    platform::ScreenTexture* mgui_tilt = nullptr;

    void onEnable() override;
    void onDisable() override;

    // Makes the icon of the scheme in use stand out: the player's choice, else the game-state flags.
    void Highlight();
};
