/*
 * Registers a builder for each scene and supplies the pieces those builders share. The on-screen
 * pieces other than text go through AddScreenTexture, which gives the object no x or y scale, so
 * the pixel inset alone sets its size. Callers get back a reference to the new object or component
 * and can adjust it further. AddBootObject depends on its order of calls, because the settings are
 * applied while its components are being added.
 */
#include "scenes/Scenes.h"

#include "boot/AdOverlay.h"
#include "boot/GameConfigs.h"
#include "gui/FPSDisplay.h"
#include "menu/SoundControl.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "scenes/GameArt.h"
#include "scenes/SoundClips.h"
#include "state/GameSettings.h"
#include "state/ObjectNames.h"
#include "state/SceneNames.h"

void RegisterScenes(platform::SceneManager& scenes) {
    scenes.add(SceneNames::Startup, BuildStartupScene);
    scenes.add(SceneNames::LoadingScene, BuildLoadingScene);
    scenes.add(SceneNames::MainMenu, BuildMainMenuScene);
    scenes.add(SceneNames::Traffic, BuildTrafficScene);
    scenes.add(SceneNames::FreeRoam, BuildFreeRoamScene);
    scenes.add(SceneNames::CheckPoint, BuildCheckPointScene);
    for (std::size_t i = 0; i < SceneNames::StuntScenes.size(); ++i) {
        // Courses count from 1 and the array from 0, so StuntScenes[0] builds course 1. The lambda
        // copies the number because it runs long after this loop has ended.
        int course = static_cast<int>(i) + 1;
        scenes.add(SceneNames::StuntScenes[i], [course](platform::Scene& s) { BuildStuntScene(s, course); });
    }
}

// Pixel (640, 200) becomes (0.5, 0.25), and the layer passes through unchanged as z.
platform::Vec3 OnPage(float x, float y, float layer) {
    return platform::Vec3(x / kPageWidth, y / kPageHeight, layer);
}

platform::ScreenText& AddText(platform::Scene& scene, const std::string& name, platform::Vec3 screenPosition,
                              int fontSize, platform::Color color, platform::Object* parent) {
    platform::Object& o = scene.createObject(name, parent);
    o.transform().setLocalScale(platform::Vec3(0, 0, 1));
    o.transform().setLocalPosition(screenPosition);
    auto& text = o.addComponent<platform::ScreenText>();
    text.font = "DejaVuSans-Bold";
    text.fontSize = fontSize;
    text.color = color;
    // The position is the middle of the text, unlike textures, which are placed by their
    // bottom-left corner.
    text.anchor = platform::TextAnchor::MiddleCenter;
    return text;
}

platform::ScreenTexture& AddPicture(platform::Scene& scene, const std::string& name, platform::ImageRef image,
                                    platform::Vec3 screenPosition, platform::Object* parent) {
    // The size is read before the image reference is moved away below; reading it inside that call
    // could find an empty reference. The image must not be null.
    const platform::Rect size{0, 0, static_cast<float>(image->width), static_cast<float>(image->height)};
    platform::ScreenTexture& picture =
        AddScreenTexture(scene, name, std::move(image), size, screenPosition, parent);
    picture.object().setTag("BG");
    return picture;
}

platform::Object& AddMainCamera(platform::Scene& scene, bool orthographic) {
    platform::Object& camera = scene.createObject("Main Camera");
    camera.setTag(Tags::MainCamera);
    auto& cam = camera.addComponent<platform::Camera>();
    cam.orthographic = orthographic;
    // The starting place is one unit up and ten back from the origin; a builder can move the
    // camera through the returned object.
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

GUIClickEvent& AddScreenButtonSet(platform::Scene& scene) {
    platform::Object& gui = scene.createObject("GUI");
    // The set, the selection picture and the click source are siblings under "GUI". No pointers
    // join them here, so their names and shared parent are what tie them together.
    auto& set = scene.createObject("ButtonSet", &gui).addComponent<GUIClickEvent>();
    AddScreenTexture(scene, "SelectionEffect", GameArt::Selection(), platform::Rect{0, 0, 128, 64},
                     platform::Vec3(0, 0, 0), &gui);
    auto& click = scene.createObject("AudioEffect", &gui).addComponent<platform::AudioSource>();
    click.clip = GameSoundClips().click;
    return set;
}

platform::ScreenTexture& AddButton(platform::Scene& scene, const std::string& name, const std::string& label,
                                   platform::Vec3 screenPosition, int width, int height,
                                   platform::Object* parent) {
    // The face is drawn at the same width and height as its inset, so it fits its rectangle
    // without stretching on the reference page.
    return AddScreenTexture(scene, name, GameArt::ButtonFace(label, width, height),
                            platform::Rect{0, 0, static_cast<float>(width), static_cast<float>(height)},
                            screenPosition, parent);
}

platform::Object& AddSoundSwitch(platform::Scene& scene, platform::Vec3 screenPosition,
                                 platform::Object* parent) {
    auto& texture = AddScreenTexture(scene, ObjectNames::Btn_Sound, GameArt::SoundOn(),
                                     platform::Rect{0, 0, 96, 96}, screenPosition, parent);
    auto& sound = texture.object().addComponent<SoundControl>();
    // The switch points at the texture on its own object, so the two live and die together. It
    // receives both faces, and the button starts with the "on" one.
    sound.Btn_Sound = &texture;
    sound.Sound_On_Texture = GameArt::SoundOn();
    sound.Sound_Off_Texture = GameArt::SoundOff();
    return texture.object();
}

platform::Object& AddBootObject(platform::Scene& scene, bool loadMenu) {
    platform::Object& boot = scene.createObject("GameConfigs");
    // The frame-rate readout, on screen in every scene once the player switches it on; before the boot
    // component, which applies the settings as it comes alive.
    platform::Object& readout = scene.createObject(GameSettings::kFpsReadout, &boot);
    readout.addComponent<FPSDisplay>();
    // Hiding the readout has to come before GameConfigs is added: done later, it would undo a
    // setting that had just switched the readout on.
    readout.setActive(false);
    // The flag is set on the reference addComponent returns, so the component's constructor cannot
    // see it yet.
    boot.addComponent<GameConfigs>().mb_loadMenu = loadMenu;
    boot.addComponent<VideoAdInit>();
    // The advertisement, hidden until a network shows an ad; kept across loads with the boot object.
    auto& overlay = boot.addComponent<AdOverlay>();
    overlay.mgui_picture =
        &AddScreenTexture(scene, "AdOverlay", GameArt::Board("Advertisement", 1280, 800, 64.0f),
                          platform::Rect{0, 0, 1280, 800}, platform::Vec3(0, 0, AdOverlay::kLayer), &boot);
    // The close button sits one layer up from the picture, so the two never share a layer.
    overlay.mgui_close =
        &AddScreenTexture(scene, "AdClose", GameArt::ButtonFace("X", 96, 96), platform::Rect{0, 0, 96, 96},
                          platform::Vec3(0, 0, AdOverlay::kLayer + 1.0f), &boot);
    // Only the two texture components are switched off; their objects stay active under the boot
    // object.
    overlay.mgui_picture->setEnabled(false);
    overlay.mgui_close->setEnabled(false);
    return boot;
}
