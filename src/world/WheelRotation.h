#pragma once

#include "platform/Component.h"

// Spins its object about its own x axis at 200 degrees a second.
class WheelRotation : public platform::Component {
public:
    void update() override;
};
