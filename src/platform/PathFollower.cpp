/*
 * Turns a travelled distance into a position and heading on a polyline of waypoints. Each update
 * fetches the route again, measures it, advances the distance by speed and frame time, then wraps
 * or clamps it before placing the object. The distance is the only progress kept, so a route
 * edited while moving takes effect on the next update.
 */
#include "platform/PathFollower.h"

#include "platform/Engine.h"

#include <cmath>

namespace platform {

namespace {

// Where a point `along` metres down a route lies, and the direction of the leg it lies on.
struct Place {
    Vec3 position{0, 0, 0};
    Vec3 heading{0, 0, 0};
};

float routeLength(const std::vector<Vec3>& points, bool loop) {
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += glm::distance(points[i - 1], points[i]);
    if (loop && points.size() > 1) total += glm::distance(points.back(), points.front());
    return total;
}

// Needs at least one point. With legs of 3 and 4 and `along` at 5, the first leg leaves 2, so the
// place is 2 into the second.
Place placeAt(const std::vector<Vec3>& points, bool loop, float along) {
    Place place{points.front(), Vec3(0, 0, 0)};
    const std::size_t legs = loop ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < legs; ++i) {
        const Vec3 a = points[i];
        const Vec3 b = points[(i + 1) % points.size()];
        const float leg = glm::distance(a, b);
        // A repeated point gives no direction and would divide by zero, so the previous heading
        // stands.
        if (leg <= 0.0f) continue;
        place.heading = (b - a) / leg;
        if (along <= leg || i + 1 == legs) {
            place.position = a + place.heading * std::min(along, leg);
            return place;
        }
        along -= leg;
    }
    return place;
}

} // namespace

void PathFollower::startFromBeginning() {
    moving_ = true;
    paused_ = false;
    distance_ = 0.0f;
    const std::vector<Vec3>* points = route();
    // The follower already counts as moving here, so it sets off once a route has points.
    if (!points || points->empty()) return;
    const Place place = placeAt(*points, loop, 0.0f);
    transform().setPosition(place.position);
    if (faceAlongPath && glm::length(place.heading) > 0.0f)
        transform().setRotation(lookRotation(place.heading));
}

void PathFollower::stop() {
    moving_ = false;
    paused_ = false;
    distance_ = 0.0f;
}

void PathFollower::pause() {
    paused_ = true;
}

void PathFollower::resume() {
    paused_ = false;
}

void PathFollower::onStart() {
    if (playOnStart) startFromBeginning();
}

void PathFollower::update() {
    if (!moving()) return;
    const std::vector<Vec3>* points = route();
    if (!points || points->empty()) return;
    const float total = routeLength(*points, loop);
    // Written as a negation so that a NaN length is rejected too.
    if (!(total > 0.0f) || !std::isfinite(total)) return;

    const float step = std::isfinite(speed) ? std::max(speed, 0.0f) * engine().time().deltaTime : 0.0f;
    distance_ += step;
    if (loop) {
        // On a route of 10, a distance of 10.5 wraps to 0.5, keeping the overshoot.
        distance_ = std::fmod(distance_, total);
    } else if (distance_ >= total) {
        distance_ = total;
        moving_ = false;
    }
    const Place place = placeAt(*points, loop, distance_);
    transform().setPosition(place.position);
    if (faceAlongPath && glm::length(place.heading) > 0.0f)
        transform().setRotation(lookRotation(place.heading));
}

const std::vector<Vec3>* PathFollower::route() const {
    if (!points.empty()) return &points;
    return scene().path(pathName);
}

} // namespace platform
