#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <cstdint>
#include <string>

// A gate of a checkpoint level in the world: each pass counts toward the level's goal.
class CheckPointDetector : public platform::Component {
public:
    std::string chckpntName;
    std::int32_t chckpntNumber = 0;
    platform::Object* mg_checkPointEffect = nullptr; // set by the scene; decoration only

    void onEnable() override;
    void onTriggerEnter(platform::Object& other) override;

    // Reads the gate's number from its name.
    void CheckPointCount();
};
