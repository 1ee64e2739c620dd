#include "world/TreeCrowns.h"

#include <algorithm>
#include <cmath>

float TreeCrowns::clearance(platform::Vec3 from, platform::Vec3 direction, float length, float margin) const {
    float reach = length;
    for (const Crown& c : crowns) {
        // The ray meets the grown sphere where |from + t d - centre| = radius + margin.
        const platform::Vec3 m = from - c.centre;
        const float r = c.radius + margin;
        const float b = glm::dot(m, direction);
        const float q = glm::dot(m, m) - r * r;
        if (q <= 0.0f) return 0.0f;
        if (b > 0.0f) continue; // moving away from it
        const float disc = b * b - q;
        if (disc < 0.0f) continue;
        const float t = -b - std::sqrt(disc);
        if (t >= 0.0f) reach = std::min(reach, t);
    }
    return reach;
}
