#pragma once

#include "platform/Component.h"

namespace platform {
class Transform;
}

// The reset button's action: lifts the player's car by one unit, so a car stuck in a wall can drop free;
// a car on its side or roof is also turned back onto its wheels.
class ForcedReset : public platform::Component {
public:
    static inline ForcedReset* mscript_reset = nullptr;

    platform::Transform* mt_playerCar = nullptr; // the object tagged "Player" when this starts

    void onEnable() override;
    void onDisable() override;
    void onStart() override;

    void ResetVehicle();
};
