#pragma once

#include "platform/Component.h"

// Spins its object about its own up axis at 80 degrees a second.
class RotateObj : public platform::Component {
public:
    void update() override;
};
