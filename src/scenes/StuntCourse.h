#pragma once

#include "platform/Math.h"

#include <string>
#include <vector>

// The six stunt courses as plain data: the raised decks and planks, the kickers, the gaps, the fail
// volumes, save points and finish, and the centre line a driver follows. The scene builder turns a layout
// into objects; tests and the runner's scripted driver read the same layout.
namespace StuntCourse {

using platform::Vec3;

// How high the course runs above the grass: high enough that falling off is plainly falling.
inline constexpr float kDeckHeight = 4.0f;
inline constexpr float kDeckThickness = 0.6f;

// A flat box of the course: `centre` is its middle, `size` (across, thick, along), turned by `heading`
// degrees about y.
struct Slab {
    Vec3 centre;
    Vec3 size;
    float heading = 0.0f;
    bool plank = false;
};

// A kicker or a step: a wedge standing on a deck, rising along `heading` to `size.y` over `size.z`.
struct Wedge {
    Vec3 at; // the middle of its base
    float heading = 0.0f;
    Vec3 size;
};

// A trigger box: `centre`, full `size` (across, high, along), turned by `heading` degrees.
struct Volume {
    Vec3 centre;
    Vec3 size;
    float heading = 0.0f;
};

// A point on the road with the way it faces: where a save point (or the start) puts the car.
struct Spot {
    Vec3 at;
    float heading = 0.0f;
    float width = 0.0f; // of the road there
};

enum class ObstacleKind { Cone, Barrel };
struct Obstacle {
    ObstacleKind kind;
    Vec3 at;
};

struct Layout {
    int course = 0;
    Spot start;
    std::vector<Slab> slabs;
    std::vector<Wedge> wedges;
    std::vector<Volume> failVolumes; // the grass under the whole course first
    std::vector<Spot> savePoints;    // in course order
    Spot finish;
    std::vector<Obstacle> obstacles;
    std::vector<Vec3> line; // the centre line from the start to beyond the finish, on the road surface
    Vec3 min, max;          // the ground the course stands over
};

// Course 1 to 6 (anything else counts as 1).
Layout LayOut(int course);

} // namespace StuntCourse
