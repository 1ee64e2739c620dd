#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

// A fail volume of a stunt course (under a jump, say): driving into it loses the level.
class StuntLevelFail : public platform::Component {
public:
    void onTriggerEnter(platform::Object& other) override;
};
