#include "scenes/Scenes.h"
#include "scenes/SoundClips.h"

// The menu and the driving scenes, until their content is built: a camera, the screen-button set and the
// sound set, and the buttons that already lead somewhere.
void BuildMainMenuScene(platform::Scene& scene) {
    AddMainCamera(scene, false);
    AddScreenButtonSet(scene);
    AddSoundSet(scene);
    AddButton(scene, "Btn_Start", "PLAY", platform::Vec3(0.4f, 0.42f, 1), 256, 96);
    AddButton(scene, "Btn_Settings", "SETTINGS", platform::Vec3(0.4f, 0.28f, 1), 256, 96);
    AddButton(scene, "Btn_MoreGames", "MORE", platform::Vec3(0.4f, 0.14f, 1), 256, 96);
    AddSoundSwitch(scene, platform::Vec3(0.9f, 0.84f, 1));
}

namespace {

// What every driving scene has for now: a way back to the menu.
void BuildDrivingPlaceholder(platform::Scene& scene) {
    AddMainCamera(scene, false);
    AddScreenButtonSet(scene);
    AddSoundSet(scene);
    AddButton(scene, "Btn_HomeLevel", "HOME", platform::Vec3(0.02f, 0.82f, 1), 256, 128);
}

} // namespace

void BuildModeScene(platform::Scene& scene) {
    BuildDrivingPlaceholder(scene);
}

void BuildStuntScene(platform::Scene& scene, int /*course*/) {
    BuildDrivingPlaceholder(scene);
}
