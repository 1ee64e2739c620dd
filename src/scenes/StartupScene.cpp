/*
 * Builds the splash scene shown first. The boot object goes in before anything else, then a
 * camera, two screen images, a caption and a ring of dots are made, each put in place here. The
 * SplashLoading component on the spinner comes last, because it is handed pointers to the others
 * and they must exist by then.
 */
#include "boot/GameConfigs.h"
#include "boot/SplashLoading.h"
#include "platform/Camera.h"
#include "platform/MeshBuilder.h"
#include "platform/Renderer.h"
#include "platform/ScreenTexture.h"
#include "scenes/GameArt.h"
#include "scenes/Scenes.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

namespace {

// A ring of eight dots fading from the game's orange to dark, turned by the splash every frame.
platform::MeshRef SpinnerMesh() {
    std::vector<platform::MeshBuilder::MeshPart> parts;
    // Dots sit 45 degrees apart, each a tenth darker than the last: i = 2 lands at 90 degrees, (0,
    // 0.5), with shade 0.8, and i = 7 ends at 0.3. The ring is centred on the origin, so turning
    // its object spins it in place.
    for (int i = 0; i < 8; ++i) {
        const float angle = glm::radians(45.0f * static_cast<float>(i));
        const float shade = 1.0f - 0.1f * static_cast<float>(i);
        const platform::Color colour(0.98f * shade, 0.55f * shade, 0.12f * shade, 1.0f);
        const platform::Vec3 at(0.5f * std::cos(angle), 0.5f * std::sin(angle), 0.0f);
        parts.push_back(
            {platform::MeshBuilder::sphere(0.09f, colour, 12, 8), glm::translate(platform::Mat4(1.0f), at)});
    }
    return std::make_shared<const platform::Mesh>(platform::MeshBuilder::merge(parts, "spinner"));
}

} // namespace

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
    auto& dots = spinner.addComponent<platform::Renderer>();
    dots.mesh = SpinnerMesh();
    dots.unlit = true;
    auto& splash = spinner.addComponent<SplashLoading>();
    // These are plain pointers to things the scene owns, so they hold only as long as those
    // objects live.
    splash.makerlogo = &logo;
    splash.storebadge = &badge;
    splash.loadingTxt = &text;
    splash.thisCam = cam;
}
