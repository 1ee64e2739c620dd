#pragma once

#include "platform/Component.h"

// Puts the player's car back on its wheels.
class ForcedReset : public platform::Component {
public:
    static inline ForcedReset* mscript_reset = nullptr;

    void onEnable() override;
    void onDisable() override;

    void ResetVehicle();
};
