#include "scenes/Scenes.h"

// The menu and the driving scenes, until their content is built: a camera, so each loads and shows.
void BuildMainMenuScene(platform::Scene& scene) {
    AddMainCamera(scene, false);
}

void BuildModeScene(platform::Scene& scene) {
    AddMainCamera(scene, false);
}

void BuildStuntScene(platform::Scene& scene, int /*course*/) {
    AddMainCamera(scene, false);
}
