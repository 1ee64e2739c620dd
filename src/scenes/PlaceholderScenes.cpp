#include "scenes/Scenes.h"
#include "scenes/SoundClips.h"

// The stunt courses, until their content is built.
namespace {

// What every stunt course has for now: a way back to the menu.
void BuildDrivingPlaceholder(platform::Scene& scene) {
    AddMainCamera(scene, false);
    AddScreenButtonSet(scene);
    AddSoundSet(scene);
    AddButton(scene, "Btn_HomeLevel", "HOME", platform::Vec3(0.02f, 0.82f, 1), 256, 128);
}

} // namespace

void BuildStuntScene(platform::Scene& scene, int /*course*/) {
    BuildDrivingPlaceholder(scene);
}
