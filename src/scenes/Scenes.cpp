#include "scenes/Scenes.h"

#include "platform/Camera.h"
#include "state/SceneNames.h"

void RegisterScenes(platform::SceneManager& scenes) {
    scenes.add(SceneNames::Startup, BuildStartupScene);
    scenes.add(SceneNames::LoadingScene, BuildLoadingScene);
    scenes.add(SceneNames::MainMenu, BuildMainMenuScene);
    for (const std::string& mode : {SceneNames::Traffic, SceneNames::FreeRoam, SceneNames::CheckPoint})
        scenes.add(mode, BuildModeScene);
    for (std::size_t i = 0; i < SceneNames::StuntScenes.size(); ++i) {
        int course = static_cast<int>(i) + 1;
        scenes.add(SceneNames::StuntScenes[i], [course](platform::Scene& s) { BuildStuntScene(s, course); });
    }
}

platform::Object& AddMainCamera(platform::Scene& scene, bool orthographic) {
    platform::Object& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    auto& cam = camera.addComponent<platform::Camera>();
    cam.orthographic = orthographic;
    camera.transform().setPosition(platform::Vec3(0, 1, -10));
    return camera;
}

platform::ScreenTexture& AddScreenTexture(platform::Scene& scene, const std::string& name,
                                          platform::ImageRef image, platform::Rect inset,
                                          platform::Vec3 screenPosition, platform::Object* parent) {
    platform::Object& o = scene.createObject(name, parent);
    o.transform().setLocalScale(platform::Vec3(0, 0, 1));
    o.transform().setLocalPosition(screenPosition);
    auto& texture = o.addComponent<platform::ScreenTexture>();
    texture.texture = std::move(image);
    texture.pixelInset = inset;
    return texture;
}
