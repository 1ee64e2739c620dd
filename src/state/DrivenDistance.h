#pragma once

#include "gui/KeyedText.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ScreenText.h"
#include "platform/Vehicle.h"

#include <string>

// The distance readout of a drive: measures the player's car from its forward speed each physics step,
// hands each step's metres to the achievement handler and shows this drive's kilometres ("1.25 Km";
// the number 0 before the car has moved).
class DrivenDistance : public platform::Component {
public:
    platform::ScreenText* mtext_km = nullptr; // set by the scene; the text on this object when not
    float mf_distance = 0.0f;                 // this drive's distance, m
    platform::Ref<platform::VehicleController> mscript_car; // the car tagged "Player", found when it starts

    void onStart() override;
    void fixedUpdate() override;

    // Counts one physics step of `stepSeconds` at `forwardSpeed` m/s (either way; not-finite counts 0).
    void Drive(float forwardSpeed, float stepSeconds);
    // Shows mf_distance in kilometres.
    void ShowDistance();

private:
    KeyedText words_;
};

// Kilometres with two decimals and the unit, as the menu's total is shown: 1250 m → "1.25 Km".
std::string DrivenKilometresText(float metres);
