#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <vector>

// The crowns of a scene's trees, as spheres: not solid for cars, but a camera keeps out of them.
class TreeCrowns : public platform::Component {
public:
    struct Crown {
        platform::Vec3 centre;
        float radius;
    };
    std::vector<Crown> crowns;

    // How far along the ray from `from` (unit `direction`) one can go, up to `length`, before coming within
    // `margin` of a crown; `length` when the way is clear. A start inside a crown gives 0.
    float clearance(platform::Vec3 from, platform::Vec3 direction, float length, float margin) const;
};
