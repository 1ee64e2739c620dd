#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vehicle.h"

#include <vector>

// The end of the menu's intro drive: freezes the player car and brings up the intro page.
class IntroCarStop : public platform::Component {
public:
    platform::Object* mg_playerCar = nullptr;
    std::vector<platform::VehicleWheel*> mscript_wheel; // back left, back right, front left, front right

    void onStart() override;
    void onTriggerEnter(platform::Object& other) override;

    void CarDeavtivator();
};
