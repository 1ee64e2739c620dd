#include "scenes/GhostContent.h"

#include "gui/MoveUIBase.h"
#include "gui/UIparent.h"
#include "platform/Renderer.h"
#include "platform/ScreenText.h"
#include "scenes/MenuCars.h"
#include "scenes/Scenes.h"
#include "state/StaticVariables.h"
#include "world/GhostCar.h"
#include "world/RunRecorder.h"
#include "world/RunReplay.h"

#include <algorithm>

namespace {

using platform::Color;
using platform::Object;
using platform::Scene;
using platform::Vec3;

// See-through enough to drive into, clear enough to follow.
constexpr float kGhostAlpha = 0.55f;

// The chosen car's body and wheels, tinted `tint`, with no collider, body, vehicle or sound. A glowing car
// (unlit) stands out of the road in any light, as a ghost should.
GhostCar& addShowCar(Scene& scene, const std::string& name, Color tint, bool glowing) {
    const int carNumber = std::clamp(StaticVariables::sv_carSelectedNumber + 1, 1, 10);
    const CarShape shape = MenuCarShape(carNumber);
    Object& car = scene.createObject(name);
    auto& ghost = car.addComponent<GhostCar>();
    auto& body = scene.createObject("Body", &car).addComponent<platform::Renderer>();
    body.mesh = MenuCarBodyMesh(carNumber);
    body.color = tint;
    body.unlit = glowing;
    const platform::MeshRef wheel = MenuCarWheelMesh(carNumber);
    for (std::size_t i = 0; i < 4; ++i) {
        Object& hub = scene.createObject("Wheel" + std::to_string(i + 1), &car);
        hub.transform().setLocalPosition(shape.wheelCentres[i]);
        auto& tyre = scene.createObject("Tyre", &hub).addComponent<platform::Renderer>();
        tyre.mesh = wheel;
        tyre.color = tint;
        tyre.unlit = glowing;
        if (i < 2) ghost.mg_frontWheels.push_back(&hub);
    }
    return ghost;
}

// "REPLAY" under the page's other buttons, coming up from the bottom with them.
void addReplayButton(Scene& scene, UIparent& page) {
    platform::ScreenTexture& b =
        AddButton(scene, "Btn_Replay", "REPLAY", OnPage(500, 130, 35), 280, 100, &page.object());
    auto& slide = b.object().addComponent<MoveUIBase>();
    slide.yDir = true;
    slide.up = false;
    slide.time = 0.6f;
    slide.delay = 0.34f;
    slide.effectType = platform::Ease::EaseOutBack;
}

// The replay: its car, its buttons along the top and the caption under them.
void addReplay(Scene& scene) {
    Object& o = scene.createObject("RunReplay");
    auto& replay = o.addComponent<RunReplay>();
    replay.mscript_car = &addShowCar(scene, "ReplayCar", Color(1, 1, 1, 1), false);
    Object& controls = scene.createObject("ReplayControls");
    AddButton(scene, "Btn_ReplayBack", "BACK", OnPage(24, 680, 36), 160, 96, &controls);
    AddButton(scene, "Btn_ReplayCamera", "CAMERA", OnPage(720, 680, 36), 200, 96, &controls);
    AddButton(scene, "Btn_ReplayPause", "PAUSE", OnPage(932, 680, 36), 160, 96, &controls);
    AddButton(scene, "Btn_ReplaySpeed", "\u00D72", OnPage(1104, 680, 36), 152, 96, &controls);
    replay.mtext_caption =
        &AddText(scene, "ReplayCaption", OnPage(640, 630, 36), 30, Color(1, 1, 1, 1), &controls);
    replay.mg_controls = &controls;
    for (const char* name : {"LevelWinPage", "LevelFailPage"})
        if (Object* page = scene.find(name))
            if (auto* group = page->getComponent<UIparent>()) {
                addReplayButton(scene, *group);
                replay.mscript_pages.push_back(group);
            }
}

} // namespace

void AddGhostRuns(Scene& scene) {
    Object& o = scene.createObject("RunRecorder");
    auto& recorder = o.addComponent<RunRecorder>();
    recorder.mscript_ghost = &addShowCar(scene, "GhostCar", Color(0.62f, 0.9f, 1.0f, kGhostAlpha), true);

    // The split, under the timer: over the play area, so it goes with it.
    recorder.mtext_split =
        &AddText(scene, "GhostSplit", OnPage(640, 596, 8), 44, Color(1, 1, 1, 1), scene.find("PlayArea"));
    addReplay(scene);
}
