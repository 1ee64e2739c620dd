#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <cstdint>
#include <string>

// A gate of the endless loop of up to 18 gates: each pass shows a later gate.
class CheckpointTrig : public platform::Component {
public:
    std::string chckpntName;
    std::int32_t chckpntNumber = 0;

    void onStart() override;
    void onTriggerEnter(platform::Object& other) override;
};
