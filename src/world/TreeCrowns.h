#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <cstddef>
#include <vector>

// The crowns of a scene's trees, as spheres: not solid for cars, but a camera keeps out of them.
class TreeCrowns : public platform::Component {
public:
    struct Crown {
        platform::Vec3 centre;
        float radius;
    };

    // Adds a crown (the scene builder plants them).
    void add(Crown crown);
    // How many crowns there are.
    std::size_t size() const { return byX_.size() + odd_.size(); }

    // How far along the ray from `from` (unit `direction`) one can go, up to `length`, before coming within
    // `margin` of a crown; `length` when the way is clear. A start inside a crown gives 0.
    float clearance(platform::Vec3 from, platform::Vec3 direction, float length, float margin) const;

    // That question, worked out once for asking many groups of trees (a town has a group a block).
    struct Ray {
        Ray(platform::Vec3 from, platform::Vec3 direction, float length, float margin);
        platform::Vec3 from, direction;
        float length, margin;
        platform::Vec3 low, high; // the box around the ray's start and end
        float absMargin;          // |margin|
        float rounding;           // room for rounding in the coordinates
        float slack;              // room for a direction a little off unit length
        bool unit;                // the direction is of unit length
        // The box around the ray with more room than any group's own test needs: a quick first look.
        platform::Vec3 outerLow, outerHigh;
    };
    // The same as clearance(from, direction, length, margin) for the ray's question.
    float clearance(const Ray& ray) const;

private:
    // The crowns with finite centres and radii, by the x of their centres: a ray is tested only against
    // those near it (the camera asks several times a frame, and a town has hundreds of trees).
    std::vector<Crown> byX_;
    std::vector<Crown> odd_;   // the rest, tested every time
    float widest_ = 0.0f;      // the largest radius in byX_
    platform::Vec3 low_{0.0f}; // the corners of the box around byX_'s centres
    platform::Vec3 high_{0.0f};
    // The box around byX_'s crowns with room to spare, for the quick first look.
    platform::Vec3 outerLow_{0.0f};
    platform::Vec3 outerHigh_{0.0f};
};
