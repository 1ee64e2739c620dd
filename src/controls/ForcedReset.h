#pragma once

#include "platform/Component.h"

namespace platform {
class Transform;
}

// The reset button's action: lifts the player's car by one unit, so a car stuck on its side or in a wall
// can drop free.
class ForcedReset : public platform::Component {
public:
    static inline ForcedReset* mscript_reset = nullptr;

    platform::Transform* mt_playerCar = nullptr; // the object tagged "Player" when this starts

    void onEnable() override;
    void onDisable() override;
    void onStart() override;

    void ResetVehicle();
};
