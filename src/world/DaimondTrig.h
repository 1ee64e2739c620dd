#pragma once

#include "platform/Component.h"
#include "platform/Scene.h"

// A diamond pick-up: spins in place; the player's car collects it once per visit of the scene.
class DaimondTrig : public platform::Component {
public:
    // The pick-up effect, from the game's resources by the name "DaimondEffect"; empty when there is none.
    platform::Template mg_effectPrefab;

    void onStart() override;
    void update() override;
    void onTriggerEnter(platform::Object& other) override;
};
