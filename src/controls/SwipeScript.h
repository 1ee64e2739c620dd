#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

// Slides its object sideways between two limits as the player swipes across the screen.
class SwipeScript : public platform::Component {
public:
    float _min = 0.0f; // limits of the object's x, world units
    float _max = 0.0f;
    platform::Vec3 _targetVal{0, 0, 0};

    void onEnable() override;
    void update() override;
};
