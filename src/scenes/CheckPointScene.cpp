#include "scenes/GhostContent.h"
#include "scenes/Scenes.h"
#include "scenes/WorldKit.h"

// "CheckPoint": a motor-racing circuit in open country with a loop of eighteen checkpoint gates
// (resources/worlds/CheckPoint.json).
void BuildCheckPointScene(platform::Scene& scene) {
    BuildShippedWorld(scene, "CheckPoint");
    AddGhostRuns(scene);
}
