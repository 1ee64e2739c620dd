#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Vehicle.h"

#include <string>

// The first drive's hint of the controls, beside them: it goes once the player has driven a little, and
// never comes again (the preference "hint.drove" remembers it).
class ControlsHint : public platform::Component {
public:
    static inline const std::string kDroveKey = "hint.drove";
    static constexpr float kDriveMetres = 25.0f;

    float mf_driven = 0.0f;
    platform::Ref<platform::VehicleController> mscript_car; // the car tagged "Player", found when it starts

    void onStart() override;
    void fixedUpdate() override;
};
