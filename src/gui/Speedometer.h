#pragma once

#include "gui/KeyedText.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ScreenText.h"
#include "platform/Vehicle.h"

#include <string>

// The driving HUD's speed readout: the player's car's forward speed in km/h, shown each frame.
class Speedometer : public platform::Component {
public:
    platform::ScreenText* mtext_speed = nullptr; // set by the scene; the text on this object when not
    platform::Ref<platform::VehicleController> mscript_car; // the car tagged "Player", found when it starts

    void onStart() override;
    void update() override;

private:
    KeyedText words_;
};

// A speed in m/s as the HUD shows it, whole km/h either way: 10 m/s → "36 km/h".
std::string SpeedText(float metresPerSecond);
// The whole km/h SpeedText shows for that speed (it tells only these).
long long SpeedKmh(float metresPerSecond);
