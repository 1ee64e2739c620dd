// The builder of "MainMenu". Sections:
//   Where things stand in the world   the intro car's road, the showroom, the camera's points
//   Pages                             the intro, settings (and its second panel), game-mode and car pages
//   The world                         ground, road, scenery, the intro car, the showroom, the camera, light
//   BuildMainMenuScene                puts them together and wires the menu's controller

#include "controls/CarUserControl.h"
#include "controls/InCamera.h"
#include "gui/MoveUIBase.h"
#include "gui/UIparent.h"
#include "menu/CarDisplay.h"
#include "menu/CarRoster.h"
#include "menu/Credits.h"
#include "menu/IntroDrive.h"
#include "menu/MenuHandler.h"
#include "menu/SettingsPanel.h"
#include "menu/ShowCarIntro.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/Light.h"
#include "platform/MeshBuilder.h"
#include "platform/Renderer.h"
#include "platform/ScreenText.h"
#include "scenes/GameArt.h"
#include "scenes/MenuCars.h"
#include "scenes/PlayerCars.h"
#include "scenes/Scenes.h"
#include "scenes/SoundClips.h"
#include "state/DisplayDrivenDistance.h"
#include "state/LockCheck.h"
#include "state/ObjectNames.h"
#include "state/UnlockText.h"
#include "world/IntroCarStop.h"

#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

// "MainMenu": a car park by a road at dusk. The camera circles the intro car and flies to the views of the
// settings, game-mode and car-selection pages; the showroom's platform stands off the road to the right.
// The pages are drawn for the 1280 × 800 page: element positions below are the pixels of their bottom-left
// corners on that page.

namespace {

namespace mb = platform::MeshBuilder;
using platform::Color;
using platform::Object;
using platform::Scene;
using platform::ScreenTexture;
using platform::Vec3;

// ---- Where things stand in the world.

const Vec3 kIntroCarAt(0, 0, 0);
// How far down the road the intro car starts.
constexpr float kIntroRunUp = 18.5f;
const Vec3 kIntroCameraPoint(5.5f, 2.0f, 5.5f);
const Vec3 kCameraStart(0, 8, -22);
const Vec3 kPlatformAt(16, 0, 10);
const Vec3 kSettingsLookAt(-14, 3, 6);
const Vec3 kGameModeLookAt(0, 0, 40);
const Vec3 kCarSelectionLookAt(16, 0.9f, 10);

// ---- Pages.

// Entries and exits of the page elements.
constexpr float kSlideSeconds = 0.6f;
// Later elements of a page follow the first by this much each.
constexpr float kStagger = 0.08f;

enum class Edge { Left, Right, Top, Bottom };

// A page: its elements enter and leave together.
UIparent& AddPage(Scene& scene, const std::string& name) {
    return scene.createObject(name).addComponent<UIparent>();
}

// The element comes in from that edge when its page comes in, and goes back out when the page goes.
void SlideFrom(Object& element, Edge edge, float delay = 0.0f) {
    auto& slide = element.addComponent<MoveUIBase>();
    slide.xDir = edge == Edge::Left || edge == Edge::Right;
    slide.yDir = edge == Edge::Top || edge == Edge::Bottom;
    slide.left = edge == Edge::Left;
    slide.up = edge == Edge::Top;
    slide.time = kSlideSeconds;
    slide.delay = delay;
    slide.effectType = platform::Ease::EaseOutBack;
}

// A button of a page.
ScreenTexture& AddPageButton(Scene& scene, UIparent& page, const std::string& name, const std::string& label,
                             Vec3 at, int width, int height, Edge edge, float delay = 0.0f) {
    ScreenTexture& button = AddButton(scene, name, label, at, width, height, &page.object());
    SlideFrom(button.object(), edge, delay);
    return button;
}

// A page heading on a board, coming in from the top.
void AddHeading(Scene& scene, UIparent& page, const std::string& name, const std::string& title) {
    ScreenTexture& board =
        AddPicture(scene, name, GameArt::Board(title, 520, 110, 54), OnPage(380, 660, 1), &page.object());
    SlideFrom(board.object(), Edge::Top);
}

platform::ScreenText& AddText(Scene& scene, const std::string& name, Vec3 at, int fontSize, Color color) {
    Object& o = scene.createObject(name);
    o.transform().setLocalScale(Vec3(0, 0, 1));
    o.transform().setPosition(at);
    auto& text = o.addComponent<platform::ScreenText>();
    text.fontSize = fontSize;
    text.color = color;
    text.anchor = platform::TextAnchor::MiddleCenter;
    return text;
}

struct IntroPage {
    UIparent* page = nullptr;
    Object* slideUp = nullptr;
    Object* slideDown = nullptr;
    ScreenTexture* settings = nullptr;
    ScreenTexture* moreGames = nullptr;
    ScreenTexture* handle = nullptr;
};

// The title, the play button and, down the left edge, the option slider: its handle, its two arrows and the
// settings and more-games buttons beside it.
IntroPage BuildIntroPage(Scene& scene) {
    IntroPage intro;
    UIparent& page = AddPage(scene, "IntroPage");
    intro.page = &page;
    ScreenTexture& title = AddPicture(scene, "MenuTitle", GameArt::Board("TARMAC", 600, 160, 110),
                                      OnPage(340, 600, 1), &page.object());
    SlideFrom(title.object(), Edge::Top);
    AddPageButton(scene, page, ObjectNames::Btn_Start, "PLAY", OnPage(480, 70, 3), 320, 110, Edge::Bottom);

    ScreenTexture& handle =
        AddPicture(scene, "OptionSlider", GameArt::SliderHandle(true), OnPage(24, 250, 2), &page.object());
    SlideFrom(handle.object(), Edge::Left);
    intro.handle = &handle;
    // Each call that brings the page in toggles the up arrow. The opening makes two (the intro car's stop,
    // then the tour at four seconds), so the arrow starts shown and is shown once the opening is over; the
    // down arrow waits for the slider to open.
    ScreenTexture& up = AddPageButton(scene, page, ObjectNames::Btn_slideUp, "\u25B2", OnPage(24, 500, 3), 64,
                                      64, Edge::Left);
    up.setEnabled(true);
    intro.slideUp = &up.object();
    ScreenTexture& down = AddPageButton(scene, page, ObjectNames::Btn_slideDown, "\u25BC", OnPage(24, 176, 3),
                                        64, 64, Edge::Left);
    down.setEnabled(false);
    intro.slideDown = &down.object();
    intro.settings = &AddPageButton(scene, page, ObjectNames::Btn_Settings, "SETTINGS", OnPage(104, 400, 3),
                                    300, 84, Edge::Left, kStagger);
    intro.moreGames = &AddPageButton(scene, page, ObjectNames::Btn_MoreGames, "MORE GAMES",
                                     OnPage(104, 290, 3), 300, 84, Edge::Left, 2 * kStagger);
    return intro;
}

struct SettingsPage {
    UIparent* page = nullptr;
    Object* content = nullptr;
    Object* credits = nullptr;
};

// A board with the page's content, the sound switch and the about button under it, and the way back. The
// credits lie over the board, invisible until the about button calls them up.
SettingsPage BuildSettingsPage(Scene& scene) {
    SettingsPage settings;
    UIparent& page = AddPage(scene, "SettingsPage");
    settings.page = &page;
    ScreenTexture& content = AddPicture(
        scene, "SettingsContent",
        GameArt::Board("SETTINGS\n\nSwitch the sound on or off,\nor see who made the game.", 640, 300, 34),
        OnPage(320, 300, 1), &page.object());
    SlideFrom(content.object(), Edge::Top);
    settings.content = &content.object();

    ScreenTexture& credits =
        AddPicture(scene, "CreditsCard", GameArt::CreditsCard(), OnPage(320, 300, 4), &page.object());
    credits.color.a = 0.0f;
    SlideFrom(credits.object(), Edge::Top);
    settings.credits = &credits.object();

    Object& sound = AddSoundSwitch(scene, OnPage(448, 150, 3), &page.object());
    SlideFrom(sound, Edge::Bottom);
    AddPageButton(scene, page, ObjectNames::Btn_About, "ABOUT", OnPage(592, 150, 3), 240, 96, Edge::Bottom,
                  kStagger);
    AddPageButton(scene, page, ObjectNames::Btn_HomeMenu, "BACK", OnPage(24, 24, 3), 200, 84, Edge::Left);
    return settings;
}

// The second panel of the settings page, brought in by "Btn_MoreSettings": a board over the page with a row
// for each setting. Its elements come in from the right together.
SettingsPanel& BuildSettingsPanel(Scene& scene, UIparent& settingsPage) {
    AddPageButton(scene, settingsPage, ObjectNames::Btn_MoreSettings, "MORE", OnPage(856, 150, 3), 200, 96,
                  Edge::Bottom, 2 * kStagger);
    UIparent& panel = AddPage(scene, "SettingsPanel");
    Object& holder = scene.createObject("SettingsPanelControl");
    auto& settings = holder.addComponent<SettingsPanel>();
    settings.ms_panel = &panel;
    settings.buttonFace = [](const std::string& label, int width, int height) {
        return GameArt::ButtonFace(label, width, height);
    };
    // Over everything else on the settings page, and over the credits.
    constexpr float kLayer = 8;
    // Not a picture that touches pass through: a tap beside a row must not press what lies under the panel.
    ScreenTexture& board =
        AddScreenTexture(scene, "SettingsPanelBoard", GameArt::SolidBoard(1180, 660),
                         platform::Rect{0, 0, 1180, 660}, OnPage(50, 110, kLayer), &panel.object());
    SlideFrom(board.object(), Edge::Right);
    // A second sheet under it, so that the page behind hardly shows through.
    ScreenTexture& under = AddPicture(scene, "SettingsPanelShade", GameArt::Board("", 1180, 660, 30),
                                      OnPage(50, 110, kLayer - 0.5f), &panel.object());
    SlideFrom(under.object(), Edge::Right);
    auto add = [&](const std::string& name, const std::string& label, float x, float y, int w, int h) {
        ScreenTexture& b = AddButton(scene, name, label, OnPage(x, y, kLayer + 1), w, h, &panel.object());
        SlideFrom(b.object(), Edge::Right);
        settings.elements.push_back(&b);
        return &b;
    };
    // Left column: the sliders, each a bar to tap with a step down and up on its sides.
    const char* sliders[] = {"Effects", "Music", "Sensitivity", "DeadZone"};
    for (int i = 0; i < 4; ++i) {
        const float y = 660 - 100 * static_cast<float>(i);
        const std::string id = sliders[i];
        add("Btn_" + id + "Less", "-", 90, y, 76, 76);
        add("Slider_" + id, id, 178, y, 380, 76);
        add("Btn_" + id + "More", "+", 570, y, 76, 76);
    }
    // Right column: the schemes, the tilt's calibration and direction, the graphics and the readout.
    const std::pair<std::string, int> schemes[] = {{ObjectNames::Btn_SchemeButtons, 1},
                                                   {ObjectNames::Btn_SchemeWheel, 0},
                                                   {ObjectNames::Btn_SchemeTilt, 2}};
    for (int i = 0; i < 3; ++i) {
        platform::ImageRef icon = GameArt::SchemeIcon(schemes[i].second);
        const platform::Rect size{0, 0, static_cast<float>(icon->width), static_cast<float>(icon->height)};
        ScreenTexture& b =
            AddScreenTexture(scene, schemes[i].first, icon, size,
                             OnPage(720 + 130 * static_cast<float>(i), 650, kLayer + 1), &panel.object());
        SlideFrom(b.object(), Edge::Right);
        settings.elements.push_back(&b);
    }
    add(ObjectNames::Btn_Calibrate, "CALIBRATE", 720, 566, 200, 64);
    add(ObjectNames::Btn_TiltInvert, "INVERT: OFF", 932, 566, 260, 64);
    add(ObjectNames::Btn_GraphicsLow, "LOW", 720, 466, 150, 64);
    add(ObjectNames::Btn_GraphicsMedium, "MEDIUM", 881, 466, 150, 64);
    add(ObjectNames::Btn_GraphicsHigh, "HIGH", 1042, 466, 150, 64);
    add(ObjectNames::Btn_FpsSwitch, "FPS: OFF", 720, 366, 200, 64);
    add(ObjectNames::Btn_GhostSwitch, "GHOSTS: ON", 932, 366, 260, 64);
    add(ObjectNames::Btn_RestoreDefaults, "RESTORE DEFAULTS", 90, 260, 556, 76);
    add(ObjectNames::Btn_SettingsDone, "DONE", 962, 150, 230, 90);
    return settings;
}

// The three modes side by side, and the way back.
UIparent& BuildGameModePage(Scene& scene) {
    UIparent& page = AddPage(scene, "GameModePage");
    AddHeading(scene, page, "GameModeHeading", "SELECT MODE");
    AddPageButton(scene, page, ObjectNames::Btn_CheckPoint, "CHECKPOINT", OnPage(90, 340, 3), 340, 100,
                  Edge::Right);
    AddPageButton(scene, page, ObjectNames::Btn_FreeMode, "FREE ROAM", OnPage(470, 340, 3), 340, 100,
                  Edge::Right, kStagger);
    AddPageButton(scene, page, ObjectNames::Btn_Traffic, "TRAFFIC", OnPage(850, 340, 3), 340, 100,
                  Edge::Right, 2 * kStagger);
    AddPageButton(scene, page, ObjectNames::Btn_BackGM, "BACK", OnPage(24, 24, 3), 200, 84, Edge::Left);
    return page;
}

struct CarSelectionPage {
    UIparent* page = nullptr;
    ScreenTexture* finger = nullptr;
    Object* vehicleSlider = nullptr;
    Object* kmText = nullptr;
    Object* lockText = nullptr;
};

// The ten car buttons in a strip along the bottom edge. The strip is no part of the page's slide: the menu
// shows it a moment after the page has come in.
Object& BuildVehicleSlider(Scene& scene) {
    Object& slider = scene.createObject("VehicleSlider");
    const auto& cars = CarRoster();
    for (std::size_t i = 0; i < cars.size(); ++i)
        AddButton(scene, cars[i].button, "CAR " + std::to_string(cars[i].number),
                  OnPage(20.0f + 124.0f * static_cast<float>(i), 20, 3), 116, 64, &slider);
    return slider;
}

// The drive and back buttons, the hint pointing at the car buttons, and the two captions: the distance
// driven at the top right and the chosen car's lock caption above the strip.
CarSelectionPage BuildCarSelectionPage(Scene& scene) {
    CarSelectionPage cars;
    UIparent& page = AddPage(scene, "CarSelectionPage");
    cars.page = &page;
    AddHeading(scene, page, "CarSelectionHeading", "SELECT CAR");
    AddPageButton(scene, page, ObjectNames::Btn_BackCS, "BACK", OnPage(24, 692, 3), 200, 84, Edge::Left);
    AddPageButton(scene, page, ObjectNames::Btn_Drive, "DRIVE", OnPage(976, 300, 3), 280, 110, Edge::Right);
    ScreenTexture& finger =
        AddPicture(scene, "FingerHint", GameArt::PointingHand(), OnPage(30, 92, 2), &page.object());
    SlideFrom(finger.object(), Edge::Bottom);
    cars.finger = &finger;

    cars.vehicleSlider = &BuildVehicleSlider(scene);

    platform::ScreenText& km =
        AddText(scene, ObjectNames::KmText, MenuCaptions::KmText, 30, Color(1, 1, 1, 1));
    km.object().addComponent<DisplayDrivenDistance>();
    cars.kmText = &km.object();
    platform::ScreenText& lock =
        AddText(scene, ObjectNames::LockText, MenuCaptions::LockText, 28, Color(1, 0.86f, 0.4f, 1));
    lock.object().addComponent<UnlockText>()._levelDescription = &lock;
    cars.lockText = &lock.object();
    return cars;
}

// ---- The world.

platform::Object& AddModel(Scene& scene, const std::string& name, platform::Mesh mesh, Vec3 at) {
    Object& o = scene.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<platform::Renderer>().mesh = std::make_shared<const platform::Mesh>(std::move(mesh));
    return o;
}

platform::Mat4 placed(Vec3 at) {
    return glm::translate(platform::Mat4(1.0f), at);
}

// Grass all round, the road running along z past the intro car, and its centre dashes.
void AddGroundAndRoad(Scene& scene) {
    Object& ground =
        AddModel(scene, "Ground",
                 mb::plane(platform::Vec2(300, 300), platform::Vec2(30, 30), Color(0.2f, 0.34f, 0.18f, 1)),
                 Vec3(0, 0, 0));
    // What the intro car drives on: a slab whose top is the grass.
    auto& slab = ground.addComponent<platform::BoxCollider>();
    slab.setSize(Vec3(300, 1, 300));
    slab.setCenter(Vec3(0, -0.5f, 0));
    AddModel(scene, "Road",
             mb::plane(platform::Vec2(9, 300), platform::Vec2(1, 30), Color(0.17f, 0.17f, 0.19f, 1)),
             Vec3(0, 0.01f, 0));
    std::vector<mb::MeshPart> dashes;
    for (int i = -30; i < 30; ++i)
        dashes.push_back(
            {mb::box(Vec3(0.18f, 0.01f, 2.2f), Color(0.95f, 0.86f, 0.35f, 1)), placed(Vec3(0, 0, 5.0f * i))});
    AddModel(scene, "RoadDashes", mb::merge(dashes, "road_dashes"), Vec3(0, 0.02f, 0));
}

// Trees and lamp posts down both sides of the road, a garage with its sign on the left (the settings
// view) and a few blocks on the skyline.
void AddScenery(Scene& scene) {
    std::vector<mb::MeshPart> trees;
    for (int i = -8; i <= 12; ++i)
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * (9.0f + static_cast<float>((i * 7) % 3));
            const float z = 8.0f * static_cast<float>(i);
            // Leave the showroom and the garage their room.
            if ((side > 0 && z > 0 && z < 20) || (side < 0 && z > -4 && z < 16)) continue;
            trees.push_back(
                {mb::cylinder(0.22f, 1.6f, Color(0.38f, 0.25f, 0.14f, 1), 8), placed(Vec3(x, 0.8f, z))});
            trees.push_back(
                {mb::cone(1.4f, 3.2f, Color(0.12f, 0.4f, 0.16f, 1), 10), placed(Vec3(x, 1.3f, z))});
        }
    AddModel(scene, "Trees", mb::merge(trees, "trees"), Vec3(0, 0, 0));

    std::vector<mb::MeshPart> lamps;
    for (int i = -4; i <= 6; ++i)
        for (float side : {-1.0f, 1.0f}) {
            const float z = 12.0f * static_cast<float>(i) + 6.0f;
            lamps.push_back({mb::cylinder(0.08f, 4.0f, Color(0.3f, 0.3f, 0.33f, 1), 8),
                             placed(Vec3(side * 5.2f, 2.0f, z))});
            lamps.push_back(
                {mb::sphere(0.25f, Color(1.0f, 0.92f, 0.6f, 1), 10, 6), placed(Vec3(side * 5.2f, 4.1f, z))});
        }
    AddModel(scene, "LampPosts", mb::merge(lamps, "lamp_posts"), Vec3(0, 0, 0));

    std::vector<mb::MeshPart> garage;
    garage.push_back({mb::box(Vec3(8, 5, 10), Color(0.55f, 0.52f, 0.5f, 1)), placed(Vec3(0, 2.5f, 0))});
    garage.push_back(
        {mb::box(Vec3(0.2f, 3.2f, 5), Color(0.25f, 0.27f, 0.3f, 1)), placed(Vec3(4.05f, 1.6f, 0))});
    garage.push_back(
        {mb::box(Vec3(0.3f, 1.6f, 7), Color(0.98f, 0.55f, 0.1f, 1)), placed(Vec3(4.1f, 4.4f, 0))});
    AddModel(scene, "Garage", mb::merge(garage, "garage"), Vec3(-18, 0, 6));

    std::vector<mb::MeshPart> skyline;
    const float heights[] = {14, 22, 11, 30, 18, 25, 12, 20};
    for (int i = 0; i < 8; ++i)
        skyline.push_back({mb::box(Vec3(9, heights[i], 9), Color(0.3f, 0.32f, 0.4f, 1)),
                           placed(Vec3(-42.0f + 12.0f * static_cast<float>(i), heights[i] * 0.5f, 90.0f))});
    AddModel(scene, "Skyline", mb::merge(skyline, "skyline"), Vec3(0, 0, 0));
}

platform::Transform& AddMarker(Scene& scene, const std::string& name, Vec3 at);

// The car the camera circles, with the middle of its body that the camera looks at and the point above it
// that the follow camera trails. It drives in from down the road and is frozen by its stop, which brings
// the intro page in.
Object& AddIntroCar(Scene& scene) {
    Object& car = scene.instantiate(PlayerCarTemplate(1), kIntroCarAt - Vec3(0, 0, kIntroRunUp));
    car.setName("IntroCar");
    // Nobody steers it: the intro drive gives the throttle.
    if (auto* input = car.getComponent<CarUserControl>()) input->setEnabled(false);
    // The cabin's nose meets the stop's near face as the car's middle reaches its mark.
    float noseAhead = 0.0f;
    for (Object* part : car.children())
        if (part->tag() == Tags::PlayerBody)
            if (auto* cabin = part->getComponent<platform::BoxCollider>())
                noseAhead = part->transform().localPosition().z + cabin->center().z + cabin->size().z * 0.5f;
    Object& stop = scene.createObject("IntroCarStop");
    stop.transform().setPosition(kIntroCarAt + Vec3(0, 1.0f, noseAhead + 1.0f));
    auto& volume = stop.addComponent<platform::BoxCollider>();
    volume.setTrigger(true);
    volume.setSize(Vec3(6, 2, 2));
    stop.addComponent<IntroCarStop>();
    auto& drive = car.addComponent<IntroDrive>();
    drive.mt_stop = &AddMarker(scene, "IntroCarMark", kIntroCarAt);
    scene.createObject(ObjectNames::IntroCarCentre, &car).transform().setLocalPosition(Vec3(0, 0.8f, 0));
    scene.createObject(ObjectNames::FollowPoint, &car).transform().setLocalPosition(Vec3(0, 2.2f, 0));
    return car;
}

// The showroom: a turntable and the ten display cars standing on it, only one of them showing. The cars are
// not the turntable's children, so each turns only as fast as the turntable itself.
CarDisplay& AddShowroom(Scene& scene) {
    auto& showroom = scene.createObject("Showroom").addComponent<CarDisplay>();
    std::vector<mb::MeshPart> table;
    table.push_back({mb::cylinder(3.4f, 0.3f, Color(0.2f, 0.21f, 0.24f, 1), 40), placed(Vec3(0, 0.15f, 0))});
    table.push_back({mb::cylinder(3.0f, 0.02f, Color(0.98f, 0.6f, 0.12f, 1), 40), placed(Vec3(0, 0.31f, 0))});
    table.push_back(
        {mb::cylinder(2.8f, 0.03f, Color(0.32f, 0.33f, 0.37f, 1), 40), placed(Vec3(0, 0.32f, 0))});
    Object& platform = AddModel(scene, "ShowroomPlatform", mb::merge(table, "turntable"), kPlatformAt);
    platform.setActive(false);
    showroom.mt_platform = &platform.transform();
    for (const RosterCar& car : CarRoster()) {
        Object& display = AddMenuCar(scene, car.name, car.number, kPlatformAt + Vec3(0, 0.33f, 0), 150.0f);
        display.setActive(false);
        showroom.mg_carArray.push_back(&display);
    }
    return showroom;
}

platform::Transform& AddMarker(Scene& scene, const std::string& name, Vec3 at) {
    Object& o = scene.createObject(name);
    o.transform().setPosition(at);
    return o.transform();
}

// The flight routes of the camera, one per page view. Each starts wherever the camera is.
void AddCameraPaths(Scene& scene) {
    scene.addPath("CamSettings", {Vec3(-2, 3, 4), Vec3(-4, 3.4f, 1)});
    scene.addPath("CamGameMode", {Vec3(2, 4, -3), Vec3(0, 7, -12)});
    scene.addPath("CamCarSelection", {Vec3(8, 5, -2), Vec3(16, 3.0f, 2.6f)});
}

// The menu camera with its tour and its follow camera, and the points the tour looks at and glides to.
ShowCarIntro& AddMenuCamera(Scene& scene, Object& introCar) {
    Object& camera = AddMainCamera(scene, false);
    camera.getComponent<platform::Camera>()->backgroundColor = Color(0.95f, 0.6f, 0.4f, 1);
    camera.transform().setPosition(kCameraStart);
    camera.transform().lookAt(kIntroCarAt + Vec3(0, 0.8f, 0));

    auto& follow = camera.addComponent<InCamera>();
    follow.target = &introCar.findChild(ObjectNames::FollowPoint)->transform();
    // Far enough behind that the glide to the intro point passes well clear of the car.
    follow.distance = 7.0f;
    // The tour switches it on two seconds in.
    follow.setEnabled(false);

    auto& tour = camera.addComponent<ShowCarIntro>();
    tour.mt_car = &introCar.findChild(ObjectNames::IntroCarCentre)->transform();
    tour.mt_iniCam = &AddMarker(scene, "IntroCameraPoint", kIntroCameraPoint);
    tour.mt_settingsLook = &AddMarker(scene, "SettingsLook", kSettingsLookAt);
    tour.mt_GameModeLook = &AddMarker(scene, "GameModeLook", kGameModeLookAt);
    tour.mt_CarSelectionLook = &AddMarker(scene, "CarSelectionLook", kCarSelectionLookAt);
    tour.mscript_cam = &follow;
    tour.mt_dummy = &AddMarker(scene, "CameraTimer", kIntroCameraPoint);
    return tour;
}

void AddLight(Scene& scene) {
    Object& sun = scene.createObject("Directional Light");
    sun.transform().setEulerAngles(Vec3(40, -35, 0));
    auto& light = sun.addComponent<platform::Light>();
    light.color = Color(1.0f, 0.88f, 0.72f, 1);
}

} // namespace

// ---- BuildMainMenuScene.

void BuildMainMenuScene(Scene& scene) {
    AddLight(scene);
    AddGroundAndRoad(scene);
    AddScenery(scene);
    Object& introCar = AddIntroCar(scene);
    AddShowroom(scene);
    AddCameraPaths(scene);
    AddMenuCamera(scene, introCar);
    scene.createObject("LockCheck").addComponent<LockCheck>();

    const IntroPage intro = BuildIntroPage(scene);
    const SettingsPage settings = BuildSettingsPage(scene);
    BuildSettingsPanel(scene, *settings.page);
    UIparent& gameMode = BuildGameModePage(scene);
    const CarSelectionPage cars = BuildCarSelectionPage(scene);

    Object& controller = scene.createObject("MenuController");
    auto& menu = controller.addComponent<MenuHandler>();
    menu.ms_introUI = intro.page;
    menu.ms_settingsUI = settings.page;
    menu.ms_gameModeUI = &gameMode;
    menu.ms_carSelectUI = cars.page;
    menu.btn_slideUp = intro.slideUp;
    menu.btn_slideDown = intro.slideDown;
    menu.btn_Setting = intro.settings;
    menu.btn_MoreGame = intro.moreGames;
    menu.mgui_slider = intro.handle;
    menu.mtex_slider = GameArt::SliderHandle(true);
    menu.mtex_sliderBtn = GameArt::SliderHandle(false);
    menu.mg_vehicleSlider = cars.vehicleSlider;
    menu.mg_kmText = cars.kmText;
    menu.mg_lockText = cars.lockText;
    menu.mgui_finger = cars.finger;

    auto& credits = controller.addComponent<Credits>();
    credits.mg_settings = settings.content;
    credits.mg_about = settings.credits;

    AddScreenButtonSet(scene);
    AddSoundSet(scene);
    AddMusic(scene, GameSoundClips().menuMusic);
}
