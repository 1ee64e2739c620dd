#pragma once

#include "platform/Scene.h"

// The best run's ghost in a drive with levels: the run recorder, the translucent ghost of the chosen car, the
// split under the timer, and the replay with "REPLAY" on the win and fail pages. The scene's play area
// ("PlayArea") and pages ("LevelWinPage", "LevelFailPage") must be built first.
void AddGhostRuns(platform::Scene& scene);
