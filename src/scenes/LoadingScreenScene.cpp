/*
 * Builds the loading scene: the camera, the background, the picture and the caption first, then a
 * controller whose two components are given pointers to that picture and caption. The controller
 * comes last because the things it points to must already exist.
 */
#include "boot/BackGroundLoad.h"
#include "boot/LoadGame.h"
#include "boot/LoadingScene.h"
#include "platform/ScreenText.h"
#include "platform/ScreenTexture.h"
#include "scenes/GameArt.h"
#include "scenes/Scenes.h"

// "LoadingScene": a full-screen picture, a progress caption and the background quad.
void BuildLoadingScene(platform::Scene& scene) {
    AddMainCamera(scene, true);

    platform::Object& background = scene.createObject("Background");
    background.addComponent<BackGroundLoad>();
    background.transform().setPosition(platform::Vec3(0, 1, 0));

    auto& texture = AddScreenTexture(scene, "LoadingScreen", GameArt::LoadingPicture(),
                                     platform::Rect{0, 0, 1280, 800}, platform::Vec3(0, 0, 0));
    texture.object().setTag("BG");

    platform::Object& caption = scene.createObject("LoadingText");
    caption.transform().setLocalScale(platform::Vec3(0, 0, 1));
    auto& text = caption.addComponent<platform::ScreenText>();
    text.text = "Loading.";
    text.fontSize = 32;
    text.anchor = platform::TextAnchor::MiddleCenter;
    // The position is a fraction of the screen: centred across, 12% up from the bottom. Depth 5
    // puts the caption over the picture, which lies at 0.
    caption.transform().setPosition(platform::Vec3(0.5f, 0.12f, 5));

    platform::Object& controller = scene.createObject("LoadingController");
    auto& loading = controller.addComponent<LoadingScene>();
    // Both components point at the same picture object, so a change made to it through one is seen
    // by the other.
    loading._loadingScreen = &texture;
    auto& progress = controller.addComponent<LoadGame>();
    progress.LoadingScreen = &texture;
    progress.Text_Per = &text;
    progress.mf_load = 0.3f;
}
