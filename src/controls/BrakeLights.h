#pragma once

#include "platform/Component.h"

namespace platform {
class Object;
}

// Grows the player car's two brake lights while the brake pedal is held and shrinks them to nothing when
// it is let go. Each operation works only on a change, so a pedal may call it every frame.
class BrakeLights : public platform::Component {
public:
    static inline BrakeLights* mscript_blight = nullptr;

    platform::Object* mg_LeftBL = nullptr;  // tagged "LBrakeLight"
    platform::Object* mg_RightBL = nullptr; // tagged "RBrakeLight"
    bool mb_brakeApplied = false;
    bool mb_noBrake = false;

    void onEnable() override;
    void onDisable() override;
    void onStart() override;

    void Brake();
    void NoBrake();
};
