#include "world/TreeCrowns.h"

#include <algorithm>
#include <cmath>

namespace {

bool finite(platform::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The ray's reach past the crowns [first, last), starting from `reach`; 0 at once from inside one.
// Independent of the crowns' order: a minimum, or 0.
float reachPast(const TreeCrowns::Crown* first, const TreeCrowns::Crown* last, platform::Vec3 from,
                platform::Vec3 direction, float reach, float margin) {
    for (const TreeCrowns::Crown* c = first; c != last; ++c) {
        // The ray meets the grown sphere where |from + t d - centre| = radius + margin.
        const platform::Vec3 m = from - c->centre;
        const float r = c->radius + margin;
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

} // namespace

void TreeCrowns::add(Crown crown) {
    if (!finite(crown.centre) || !std::isfinite(crown.radius)) {
        odd_.push_back(crown);
        return;
    }
    if (byX_.empty()) {
        low_ = high_ = crown.centre;
    } else {
        low_ = glm::min(low_, crown.centre);
        high_ = glm::max(high_, crown.centre);
    }
    widest_ = std::max(widest_, std::fabs(crown.radius));
    const float room = widest_ * 1.00001f + 0.2f;
    outerLow_ = low_ - platform::Vec3(room);
    outerHigh_ = high_ + platform::Vec3(room);
    const auto at = std::upper_bound(byX_.begin(), byX_.end(), crown.centre.x,
                                     [](float x, const Crown& c) { return x < c.centre.x; });
    byX_.insert(at, crown);
}

TreeCrowns::Ray::Ray(platform::Vec3 from, platform::Vec3 direction, float length, float margin)
    : from(from), direction(direction), length(length), margin(margin) {
    const platform::Vec3 end = from + direction * length;
    low = glm::min(from, end);
    high = glm::max(from, end);
    const platform::Vec3 size = glm::max(glm::abs(low), glm::abs(high));
    absMargin = std::fabs(margin);
    rounding = 1e-4f * std::max(std::max(size.x, size.y), size.z);
    slack = 1e-3f * std::fabs(length);
    unit = std::fabs(glm::dot(direction, direction) - 1.0f) <= 1e-6f;
    const float room = absMargin * 1.00001f + 2.0f * (rounding + slack) + 0.1f;
    outerLow = low - platform::Vec3(room);
    outerHigh = high + platform::Vec3(room);
}

float TreeCrowns::clearance(platform::Vec3 from, platform::Vec3 direction, float length, float margin) const {
    return clearance(Ray(from, direction, length, margin));
}

float TreeCrowns::clearance(const Ray& ray) const {
    // Together the two boxes have more room than the test below by over 0.2 m, a ten-thousandth of the
    // coordinates and a hundred-thousandth of the radii and margin, far more than rounding can take away:
    // a group they keep apart is one that test passes over as well, with the whole length clear.
    if (odd_.empty() && ray.unit &&
        (ray.outerHigh.x < outerLow_.x || ray.outerHigh.y < outerLow_.y || ray.outerHigh.z < outerLow_.z ||
         ray.outerLow.x > outerHigh_.x || ray.outerLow.y > outerHigh_.y || ray.outerLow.z > outerHigh_.z))
        return ray.length;
    const platform::Vec3 from = ray.from, direction = ray.direction;
    const float length = ray.length, margin = ray.margin;
    float reach = odd_.empty()
                      ? length
                      : reachPast(odd_.data(), odd_.data() + odd_.size(), from, direction, length, margin);
    if (reach == 0.0f || byX_.empty()) return reach;
    const Crown* first = byX_.data();
    const Crown* last = first + byX_.size();

    // A crown whose centre lies farther than its grown radius, plus room for rounding, from every point
    // between the ray's start and end is neither around the start nor met before `length`: leaving it out
    // changes nothing. The room grows with the coordinates (their rounding) and the length (a direction a
    // little off unit length). The comparisons are false for numbers that are not, so those take every crown.
    const float pad = widest_ + ray.absMargin + 0.1f + ray.rounding + ray.slack;
    const platform::Vec3 near = ray.low - platform::Vec3(pad);
    const platform::Vec3 far = ray.high + platform::Vec3(pad);
    if (ray.unit && (far.x < low_.x || far.y < low_.y || far.z < low_.z || near.x > high_.x ||
                     near.y > high_.y || near.z > high_.z))
        return reach;
    if (!ray.unit || !finite(near) || !finite(far))
        return reachPast(first, last, from, direction, reach, margin);

    first = std::lower_bound(first, last, near.x, [](const Crown& c, float x) { return c.centre.x < x; });
    for (const Crown* c = first; c != last && c->centre.x <= far.x; ++c) {
        if (c->centre.y < near.y || c->centre.y > far.y || c->centre.z < near.z || c->centre.z > far.z)
            continue;
        reach = reachPast(c, c + 1, from, direction, reach, margin);
        if (reach == 0.0f) return reach;
    }
    return reach;
}
