#include "boot/GameConfigs.h"
#include "boot/SplashLoading.h"
#include "platform/Camera.h"
#include "platform/ScreenTexture.h"
#include "scenes/GameArt.h"
#include "scenes/Scenes.h"

// The first scene: the boot object and the splash.
void BuildStartupScene(platform::Scene& scene) {
    AddBootObject(scene);

    platform::Object& camera = AddMainCamera(scene, true);
    auto* cam = camera.getComponent<platform::Camera>();
    cam->backgroundColor = platform::Color(0.08f, 0.09f, 0.12f, 1.0f);

    platform::Object& badge =
        AddScreenTexture(scene, "StoreBadge", GameArt::StoreBadge(), platform::Rect{-200, -60, 400, 120},
                         platform::Vec3(0.5f, 0.5f, 1))
            .object();
    platform::Object& logo =
        AddScreenTexture(scene, "MakerLogo", GameArt::MakerLogo(), platform::Rect{-160, -160, 320, 320},
                         platform::Vec3(0.5f, 0.55f, 2))
            .object();

    platform::Object& caption = scene.createObject("LoadingCaption");
    auto& text = caption.addComponent<platform::Text3D>();
    text.color = platform::Color(1, 1, 1, 1);
    caption.transform().setPosition(platform::Vec3(0, -3, 0));

    platform::Object& spinner = scene.createObject("Spinner");
    spinner.transform().setPosition(platform::Vec3(0, -1.5f, 0));
    auto& splash = spinner.addComponent<SplashLoading>();
    splash.makerlogo = &logo;
    splash.storebadge = &badge;
    splash.loadingTxt = &text;
    splash.thisCam = cam;
}
