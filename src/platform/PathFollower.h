#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <string>
#include <vector>

namespace platform {

// Moves its object along a waypoint path at a steady speed, facing the way it goes.
class PathFollower : public Component {
public:
    std::vector<Vec3> points; // world positions; when empty, the scene's path named `pathName`
    std::string pathName;
    float speed = 8.0f;        // m/s of game time
    bool loop = true;          // back to the first point after the last (else it stops at the end)
    bool playOnStart = true;   // starts from the beginning when the component starts
    bool faceAlongPath = true; // turns the object to look along its way

    // Starts again from the first point.
    void startFromBeginning();
    // Stops and forgets the place on the path.
    void stop();
    // Holds at the current place.
    void pause();
    // Goes on from where it was paused (a stopped follower stays stopped).
    void resume();
    bool moving() const { return moving_ && !paused_; }
    bool paused() const { return paused_; }
    // Distance travelled along the path since the start, m.
    float distanceAlong() const { return distance_; }

    void onStart() override;
    void update() override;

private:
    const std::vector<Vec3>* route() const;
    bool moving_ = false;
    bool paused_ = false;
    float distance_ = 0.0f;
};

} // namespace platform
