#pragma once

#include "platform/Transform.h"

// The shared set-up of the slide elements: records the home coordinate on the slide axis in `home` and moves
// the element `distance` screens away toward its edge (left or right, top or bottom). With both axes set
// the vertical home is the one kept, as the elements have always done.
inline void MoveAwayFromHome(platform::Transform& t, bool xDir, bool yDir, bool left, bool up, int distance,
                             float& home) {
    const float d = static_cast<float>(distance);
    if (xDir) {
        platform::Vec3 p = t.position();
        home = p.x;
        t.setPosition(platform::Vec3(left ? p.x - d : p.x + d, p.y, p.z));
    }
    if (yDir) {
        platform::Vec3 p = t.position();
        home = p.y;
        t.setPosition(platform::Vec3(p.x, up ? p.y + d : p.y - d, p.z));
    }
}
