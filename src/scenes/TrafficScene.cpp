#include "scenes/GhostContent.h"
#include "scenes/Scenes.h"
#include "scenes/WorldKit.h"

// "Traffic": a town on a grid of streets inside a ring road, an airport to the east, fields and wind
// turbines beyond, and the ten level zones by the roads (resources/worlds/Traffic.json).
void BuildTrafficScene(platform::Scene& scene) {
    BuildShippedWorld(scene, "Traffic");
    AddGhostRuns(scene);
}
