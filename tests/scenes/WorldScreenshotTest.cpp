#include "platform/Camera.h"
#include "platform/ImageFile.h"
#include "platform/Renderer.h"
#include "state/ObjectNames.h"
#include "state/StaticVariables.h"
#include "support/RenderTest.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

// A short drive in each open world, drawn at 1280 × 800 and kept as the world's picture in docs/screenshots.
namespace {

enum class Scheme { Buttons, Wheel };

struct Drive {
    const char* scene;
    int car; // index, 0 to 9
    Scheme scheme;
    float seconds;    // with the accelerator held
    float steerFrom;  // of those, steering right from this second
    float steerUntil; // to this one
};

void PrintTo(const Drive& d, std::ostream* os) {
    *os << d.scene;
}

// Where the pictures live, beside the README that shows them.
std::filesystem::path screenshotFolder() {
    return std::filesystem::path(TARMAC_RESOURCE_DIR).parent_path() / "docs" / "screenshots";
}

platform::Touch touch(int finger, platform::TouchPhase phase, platform::Vec2 at) {
    platform::Touch t;
    t.fingerId = finger;
    t.phase = phase;
    t.position = at;
    return t;
}

class WorldScreenshot : public RenderTestAt<1280, 800>, public ::testing::WithParamInterface<Drive> {
protected:
    void play(std::vector<platform::Touch> touches) {
        game.engine.input().beginFrame();
        game.engine.input().touches = std::move(touches);
        game.engine.runFrame(TestEngine::kDt);
    }

    // Every renderer of the player's car and the driving controls on or off.
    void showCarAndControls(bool visible) {
        if (platform::Object* car = game.scene().findWithTag(Tags::Player))
            for (platform::Renderer* r : car->getComponentsInChildren<platform::Renderer>())
                r->visible = visible;
        if (platform::Object* controls = game.scene().findIncludingInactive("DrivingControls"))
            controls->setActive(visible);
    }

    // The car's middle on the screen, in pixels from the bottom-left.
    platform::Vec2 carOnScreen() {
        platform::Object* car = game.scene().findWithTag(Tags::Player);
        auto* camera = game.scene().findWithTag(Tags::MainCamera)->getComponent<platform::Camera>();
        const platform::Vec4 clip =
            camera->projectionMatrix(static_cast<float>(kWidth) / kHeight) * camera->viewMatrix() *
            platform::Vec4(car->transform().position() + platform::Vec3(0, 0.8f, 0), 1);
        return platform::Vec2((clip.x / clip.w * 0.5f + 0.5f) * kWidth,
                              (clip.y / clip.w * 0.5f + 0.5f) * kHeight);
    }
};

TEST_P(WorldScreenshot, AShortDriveIsDrawnWithTheCarTheWorldAndTheControls) {
    const Drive& drive = GetParam();
    StaticVariables::sv_gameModeSelected = drive.scene;
    StaticVariables::sv_carSelectedNumber = drive.car;
    StaticVariables::sv_btnController = drive.scheme == Scheme::Buttons;
    StaticVariables::sv_steeringControl = drive.scheme == Scheme::Wheel;
    ASSERT_TRUE(game.engine.start(drive.scene));
    game.frames(30);

    // Tap the tutorial picture to bring up the controls, then hold the accelerator (and steer a little).
    const platform::Vec2 tutorial(640, 385), accelerator(1170, 145);
    const platform::Vec2 steer =
        drive.scheme == Scheme::Wheel ? platform::Vec2(213, 214) : platform::Vec2(321, 125);
    play({touch(0, platform::TouchPhase::Began, tutorial)});
    play({touch(0, platform::TouchPhase::Ended, tutorial)});
    play({touch(1, platform::TouchPhase::Began, accelerator)});
    const int frames = static_cast<int>(drive.seconds * 60.0f);
    const int steerFrom = static_cast<int>(drive.steerFrom * 60.0f);
    const int steerUntil = static_cast<int>(drive.steerUntil * 60.0f);
    for (int i = 0; i < frames; ++i) {
        std::vector<platform::Touch> held = {touch(1, platform::TouchPhase::Stationary, accelerator)};
        if (i >= steerFrom && i < steerUntil)
            held.push_back(touch(
                2, i == steerFrom ? platform::TouchPhase::Began : platform::TouchPhase::Stationary, steer));
        else if (i == steerUntil && steerUntil > steerFrom)
            held.push_back(touch(2, platform::TouchPhase::Ended, steer));
        play(held);
    }

    const platform::Image shot = frame();
    std::filesystem::create_directories(screenshotFolder());
    const std::filesystem::path file = screenshotFolder() / (std::string(drive.scene) + ".png");
    ASSERT_EQ(platform::writePng(shot, file), "") << file;

    // The car stands where the camera looks, and the controls are drawn over the world: leaving them out
    // changes those parts of the picture.
    const platform::Vec2 car = carOnScreen();
    EXPECT_GT(car.x, 440);
    EXPECT_LT(car.x, 840);
    EXPECT_GT(car.y, 150);
    EXPECT_LT(car.y, 560);
    showCarAndControls(false);
    const platform::Image bare = frame();
    auto changed = [&](platform::Rect r) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const platform::Vec3 d =
                    glm::abs(platform::Vec3(pixelAt(shot, x, y)) - platform::Vec3(pixelAt(bare, x, y)));
                n += std::max({d.r, d.g, d.b}) > 0.03f;
            }
        return static_cast<float>(n) / (r.width * r.height);
    };
    EXPECT_GT(changed(platform::Rect{car.x - 40, car.y - 30, 80, 60}), 0.6f) << "the car";
    EXPECT_GT(changed(platform::Rect{1110, 60, 120, 170}), 0.6f) << "the accelerator";
    EXPECT_GT(changed(platform::Rect{910, 60, 130, 130}), 0.6f) << "the brake pedal";

    // A world, not a clear colour: the sky above differs from the ground below (above the speed panel).
    const platform::Color sky = averageColor(shot, platform::Rect{300, 760, 680, 30});
    const platform::Color ground = averageColor(shot, platform::Rect{500, 96, 280, 40});
    EXPECT_GT(glm::length(platform::Vec3(sky) - platform::Vec3(ground)), 0.15f);
}

INSTANTIATE_TEST_SUITE_P(Worlds, WorldScreenshot,
                         ::testing::Values(Drive{"Traffic", 0, Scheme::Buttons, 5.0f, 4.3f, 4.8f},
                                           Drive{"FreeRoam", 6, Scheme::Wheel, 6.0f, 5.2f, 5.8f},
                                           Drive{"CheckPoint", 3, Scheme::Buttons, 6.0f, 5.5f, 5.8f}),
                         [](const auto& info) { return std::string(info.param.scene); });

} // namespace
