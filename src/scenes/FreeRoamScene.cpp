#include "scenes/Scenes.h"
#include "scenes/WorldKit.h"

// "FreeRoam": countryside for driving about, a village, a country road all round, a farm, a lake, an
// airfield and a jump park (resources/worlds/FreeRoam.json).
void BuildFreeRoamScene(platform::Scene& scene) {
    BuildShippedWorld(scene, "FreeRoam");
}
