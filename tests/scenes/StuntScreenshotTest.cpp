/*
 * Runs once per stunt course: starts the scene, steers the car along the course line by hand,
 * writes the frame as a PNG, then compares average colours within it and against a second frame
 * without the controls. The scene choice passes through the StaticVariables, which are set before
 * the engine starts.
 */
#include "controls/CarUserControl.h"
#include "platform/Camera.h"
#include "platform/ImageFile.h"
#include "platform/Renderer.h"
#include "platform/Vehicle.h"
#include "scenes/StuntScenes.h"
#include "state/ObjectNames.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/RenderTest.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

// A few seconds into each stunt course, drawn at 1280 × 800 and kept as its picture in docs/screenshots.
namespace {

std::filesystem::path screenshotFolder() {
    // A folder beside the resource folder's parent contents; a trailing slash on
    // TARMAC_RESOURCE_DIR would make parent_path drop only the slash.
    return std::filesystem::path(TARMAC_RESOURCE_DIR).parent_path() / "docs" / "screenshots";
}

class StuntScreenshot : public RenderTestAt<1280, 800>, public ::testing::WithParamInterface<int> {};

TEST_P(StuntScreenshot, TheCourseIsDrawnWithTheCarAndTheControls) {
    const int course = GetParam();
    const std::string name = SceneNames::StuntScenes[static_cast<std::size_t>(course - 1)];
    // Courses 1 to 6 get car indices 3, 6, 9, 2, 5 and 8, so no two pictures share one.
    StaticVariables::sv_carSelectedNumber = (course * 3) % 10;
    StaticVariables::sv_levelTypeStunt = true;
    StaticVariables::sv_levelName = name;
    ASSERT_TRUE(game.engine.start(name));
    game.frames(10);

    // Along the course line for a few seconds, so the picture shows the road ahead from the chase camera.
    platform::Object* car = game.scene().findWithTag(Tags::Player);
    ASSERT_NE(car, nullptr);
    car->getComponent<CarUserControl>()->setEnabled(false);
    auto* vehicle = car->getComponent<platform::VehicleController>();
    const std::vector<platform::Vec3> line = StuntCourseLine(course);
    // The third point of the line, or the last if the line is shorter: two points give index 1.
    const platform::Vec3 goal = line[std::min<std::size_t>(2, line.size() - 1)];
    for (int f = 0; f < 150; ++f) {
        const platform::Vec3 to = goal - car->transform().position();
        const platform::Vec3 right = car->transform().rotation() * platform::Vec3(1, 0, 0);
        const platform::Vec3 forward = car->transform().rotation() * platform::Vec3(0, 0, 1);
        // The goal's bearing from the car's nose, positive to the right. Tripled and clamped, it
        // reaches full lock at a third of a radian, about 19 degrees.
        const float steer = std::atan2(glm::dot(to, right), glm::dot(to, forward)) * 3.0f;
        vehicle->Move(std::clamp(steer, -1.0f, 1.0f), vehicle->forwardSpeed() < 12.0f ? 1.0f : 0.0f);
        game.engine.runFrame(TestEngine::kDt);
    }

    // Written before the colour checks, so a failed check still leaves a picture to look at.
    const platform::Image shot = frame();
    std::filesystem::create_directories(screenshotFolder());
    const std::filesystem::path file = screenshotFolder() / (name + ".png");
    ASSERT_EQ(platform::writePng(shot, file), "") << file;

    // A course, not a clear colour: the sky differs from the ground below the road, and the pedals are drawn.
    const platform::Color sky = averageColor(shot, platform::Rect{300, 760, 680, 30});
    const platform::Color ground = averageColor(shot, platform::Rect{500, 20, 280, 60});
    EXPECT_GT(glm::length(platform::Vec3(sky) - platform::Vec3(ground)), 0.1f);
    if (platform::Object* controls = game.scene().findIncludingInactive("DrivingControls"))
        controls->setActive(false);
    // The same view without the controls; were they not found, the two pedal averages would match
    // and the last check would fail.
    const platform::Image bare = frame();
    const platform::Color pedal = averageColor(shot, platform::Rect{1110, 60, 120, 170});
    const platform::Color under = averageColor(bare, platform::Rect{1110, 60, 120, 170});
    EXPECT_GT(glm::length(platform::Vec3(pedal) - platform::Vec3(under)), 0.05f);
}

// Range leaves out its end, so the courses are 1 to 6.
INSTANTIATE_TEST_SUITE_P(Courses, StuntScreenshot, ::testing::Range(1, 7),
                         [](const auto& info) { return "StuntScene0" + std::to_string(info.param); });

} // namespace
