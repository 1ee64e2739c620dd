#pragma once

#include "platform/Math.h"

#include <vector>

class LevelManager;
namespace platform {
class Scene;
}

// The centre line of stunt course 1 to 6 ("StuntScene01" to "StuntScene06"), from where the car starts to
// beyond the finish line, on the road surface: the points a driver steers through in turn.
std::vector<platform::Vec3> StuntCourseLine(int course);
// A stunt course's screen and its level controller wired to the win, fail and control pages, with the
// vehicle reset and the achievement handler.
LevelManager& AddStuntController(platform::Scene& scene);
