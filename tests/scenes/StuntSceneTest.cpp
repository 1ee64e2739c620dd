#include "controls/CarUserControl.h"
#include "gui/UIparent.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/RigidBody.h"
#include "platform/Vehicle.h"
#include "scenes/StuntCourse.h"
#include "scenes/StuntScenes.h"
#include "state/ObjectNames.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"
#include "world/LevelManager.h"
#include "world/SavePoint.h"
#include "world/StuntComplete.h"
#include "world/StuntLevelFail.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The six stunt scenes as the stunt controller and the drivers meet them: the named objects and pages, and
// each course driven from start to finish by a plain steer-toward-the-line driver with a light, a fast and
// the heaviest car.
namespace {

using platform::Object;
using platform::Vec3;

std::string sceneName(int course) {
    return SceneNames::StuntScenes[static_cast<std::size_t>(course - 1)];
}

// A stunt scene loaded as its entry zone leaves it.
struct Stunt {
    TestEngine game;
    explicit Stunt(int course, int car = 0) {
        StaticVariables::sv_carSelectedNumber = car;
        StaticVariables::sv_levelTypeStunt = true;
        StaticVariables::sv_levelName = sceneName(course);
        EXPECT_TRUE(game.engine.start(sceneName(course)));
    }
    platform::Scene& scene() { return game.scene(); }
    Object* car() { return scene().findWithTag(Tags::Player); }
};

int countNamed(platform::Scene& scene, const std::string& name) {
    int n = 0;
    for (Object* o : scene.objects())
        n += !o->destroyed() && o->name() == name;
    return n;
}

class StuntScene : public ::testing::TestWithParam<int> {};

TEST_P(StuntScene, HoldsTheCourseThePagesAndTheControls) {
    const int course = GetParam();
    Stunt s(course);
    s.game.frames(2);
    platform::Scene& scene = s.scene();
    struct Wanted {
        const char* name;
        bool visibleAtStart; // in the hierarchy
    };
    const Wanted wanted[] = {
        {"FinishLine", true},     {"SavePoint1", true},       {"FailVolume1", true},
        {"Btn_PauseStunt", true}, {"Btn_Resetter", true},     {"DistanceDriven", true},
        {"CarAccelerator", true}, {"CarBrakePedal", true},    {"Btn_Break", true},
        {"SteeringWheel", true},  {"Btn_ResumeStunt", false}, {"Btn_RetryStuntStart", false},
        {"Btn_HomeLevel", false}, {"Btn_RetryStunt", true},   {"Btn_BackToGameStunt", true},
        {"LevelManager", true},   {"VehicleReset", true},     {"AchievementHandler", true},
    };
    for (const Wanted& w : wanted) {
        Object* o = scene.findIncludingInactive(w.name);
        ASSERT_NE(o, nullptr) << w.name;
        EXPECT_EQ(o->activeInHierarchy(), w.visibleAtStart) << w.name;
    }
    EXPECT_EQ(countNamed(scene, "FinishLine"), 1);
    EXPECT_EQ(countNamed(scene, "Player"), 0);
    int players = 0;
    for (Object* o : scene.objects())
        players += !o->destroyed() && o->tag() == Tags::Player;
    EXPECT_EQ(players, 1);

    // The finish: a trigger that wins, drawn on the same object.
    Object* finish = scene.find("FinishLine");
    ASSERT_NE(finish->getComponent<StuntComplete>(), nullptr);
    ASSERT_NE(finish->getComponent<platform::BoxCollider>(), nullptr);
    EXPECT_TRUE(finish->getComponent<platform::BoxCollider>()->isTrigger());
    EXPECT_NE(finish->getComponent<platform::Renderer>(), nullptr);

    // Save points and fail volumes numbered from 1 without holes, each a trigger with its component.
    const StuntCourse::Layout layout = StuntCourse::LayOut(course);
    for (std::size_t i = 0; i < layout.savePoints.size(); ++i) {
        Object* o = scene.find("SavePoint" + std::to_string(i + 1));
        ASSERT_NE(o, nullptr);
        EXPECT_NE(o->getComponent<SavePoint>(), nullptr);
        EXPECT_TRUE(o->getComponent<platform::BoxCollider>()->isTrigger());
    }
    EXPECT_EQ(scene.find("SavePoint" + std::to_string(layout.savePoints.size() + 1)), nullptr);
    EXPECT_GE(layout.savePoints.size(), course == 1 ? 2u : 2u);
    for (std::size_t i = 0; i < layout.failVolumes.size(); ++i) {
        Object* o = scene.find("FailVolume" + std::to_string(i + 1));
        ASSERT_NE(o, nullptr);
        EXPECT_NE(o->getComponent<StuntLevelFail>(), nullptr);
        EXPECT_TRUE(o->getComponent<platform::BoxCollider>()->isTrigger());
    }
    EXPECT_EQ(scene.find("FailVolume" + std::to_string(layout.failVolumes.size() + 1)), nullptr);

    // The controller has its pages and the controls with the wheel, and found the car.
    LevelManager* level = LevelManager::mscript_levelManager;
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level->mscript_levelWinUI, nullptr);
    EXPECT_NE(level->mscript_levelFailUI, nullptr);
    ASSERT_NE(level->Newcontrols, nullptr);
    EXPECT_TRUE(level->Newcontrols->activeInHierarchy());
    EXPECT_EQ(level->mg_playerCar, s.car());
    EXPECT_TRUE(StaticVariables::sv_steeringControl);
}

// Harder courses are longer and narrower, with more jumps and planks.
TEST(StuntCourses, GrowHarderFromTheFirstToTheSixth) {
    auto length = [](const StuntCourse::Layout& l) {
        float sum = 0;
        for (std::size_t i = 1; i < l.line.size(); ++i)
            sum += glm::length(l.line[i] - l.line[i - 1]);
        return sum;
    };
    auto narrowest = [](const StuntCourse::Layout& l) {
        float w = 1e9f;
        for (const auto& s : l.slabs)
            w = std::min(w, s.size.x);
        return w;
    };
    for (int course = 2; course <= 6; ++course) {
        const StuntCourse::Layout easier = StuntCourse::LayOut(course - 1),
                                  harder = StuntCourse::LayOut(course);
        EXPECT_GE(length(harder), length(easier)) << course;
        EXPECT_LE(narrowest(harder), narrowest(easier)) << course;
        EXPECT_GE(harder.wedges.size(), easier.wedges.size()) << course;
    }
    EXPECT_EQ(StuntCourse::LayOut(1).wedges.size(), 1u) << "one small jump";
    EXPECT_GE(StuntCourse::LayOut(6).wedges.size(), 5u);
    // Out of range counts as the first course.
    EXPECT_EQ(StuntCourse::LayOut(0).line, StuntCourseLine(1));
    EXPECT_EQ(StuntCourse::LayOut(99).line, StuntCourseLine(1));
}

// The road a car drives on is clear of fail volumes: from just above the centre line to roof height,
// nowhere along the course (gaps included, where the car flies over) is inside one.
TEST_P(StuntScene, TheRoadRunsClearOfFailVolumes) {
    const StuntCourse::Layout layout = StuntCourse::LayOut(GetParam());
    auto inside = [](const StuntCourse::Volume& v, Vec3 p) {
        const float a = glm::radians(v.heading);
        const Vec3 d = p - v.centre;
        const Vec3 local(d.x * std::cos(a) - d.z * std::sin(a), d.y, d.x * std::sin(a) + d.z * std::cos(a));
        return std::abs(local.x) <= v.size.x * 0.5f && std::abs(local.y) <= v.size.y * 0.5f &&
               std::abs(local.z) <= v.size.z * 0.5f;
    };
    for (std::size_t i = 1; i < layout.line.size(); ++i) {
        const Vec3 a = layout.line[i - 1], b = layout.line[i];
        const int steps = std::max(1, static_cast<int>(glm::length(b - a)));
        for (int k = 0; k <= steps; ++k) {
            const Vec3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
            for (float up : {0.1f, 1.0f, 2.0f})
                for (const StuntCourse::Volume& v : layout.failVolumes)
                    ASSERT_FALSE(inside(v, p + Vec3(0, up, 0))) << "at " << p.x << " " << p.y << " " << p.z;
        }
    }
}

// A plain driver: steers for a point a few metres ahead on the course line and holds a steady speed,
// slower where the line bends. It calls the car's vehicle controller directly, in place of the controls.
struct DriveResult {
    bool won = false;
    bool failed = false;
    float seconds = 0;
    Vec3 at{0};
    float topSpeed = 0;
};

DriveResult driveCourse(Stunt& s, const std::vector<Vec3>& line, float cruise, float seconds) {
    DriveResult result;
    Object* car = s.car();
    auto* vehicle = car->getComponent<platform::VehicleController>();
    car->getComponent<CarUserControl>()->setEnabled(false);
    std::size_t segment = 1;
    const int frames = static_cast<int>(seconds / TestEngine::kDt);
    for (int f = 0; f < frames; ++f) {
        const Vec3 p = car->transform().position();
        const Vec3 flat(p.x, 0, p.z);
        auto flatten = [](Vec3 v) { return Vec3(v.x, 0, v.z); };
        // Move on along the line once past the end of the current piece.
        while (segment + 1 < line.size()) {
            const Vec3 a = flatten(line[segment - 1]), b = flatten(line[segment]);
            if (glm::dot(flat - a, b - a) < glm::dot(b - a, b - a)) break;
            ++segment;
        }
        // The point 9 m ahead of the car's place on the line.
        const Vec3 a = flatten(line[segment - 1]), b = flatten(line[segment]);
        const Vec3 along = glm::normalize(b - a);
        float ahead = std::max(0.0f, glm::dot(flat - a, along)) + 9.0f;
        Vec3 target = b;
        float bend = 0;
        for (std::size_t k = segment; k < line.size(); ++k) {
            const Vec3 from = flatten(line[k - 1]), to = flatten(line[k]);
            const float len = glm::length(to - from);
            if (ahead <= len) {
                target = from + (to - from) * (ahead / len);
                break;
            }
            ahead -= len;
            target = to;
        }
        // How much the line turns over the next stretch sets the speed: the faster, the further ahead, so
        // there is room to brake.
        const float now = vehicle->forwardSpeed();
        float look = 20.0f + now * now / 10.0f;
        for (std::size_t k = segment; k + 1 < line.size() && look > 0; ++k) {
            const Vec3 d0 = flatten(line[k] - line[k - 1]), d1 = flatten(line[k + 1] - line[k]);
            if (glm::length(d0) < 0.01f || glm::length(d1) < 0.01f) continue;
            bend += std::acos(std::clamp(glm::dot(glm::normalize(d0), glm::normalize(d1)), -1.0f, 1.0f));
            look -= glm::length(d1);
        }
        const Vec3 forward = car->transform().rotation() * Vec3(0, 0, 1);
        const Vec3 right = car->transform().rotation() * Vec3(1, 0, 0);
        const Vec3 to = target - flat;
        const float angle = std::atan2(glm::dot(to, right), glm::dot(to, forward));
        const float speed = vehicle->forwardSpeed();
        const float wanted = bend > 0.3f ? std::min(cruise, 13.0f) : cruise;
        const float throttle = speed < wanted ? 1.0f : (speed > wanted + 3.0f ? -0.6f : 0.0f);
        vehicle->Move(std::clamp(angle * 3.0f, -1.0f, 1.0f), throttle);
        s.game.engine.runFrame(TestEngine::kDt);
        result.topSpeed = std::max(result.topSpeed, speed);
        if (StaticVariables::sv_levelFailed) result.failed = true;
        if (StaticVariables::sv_levelComplete) result.won = true;
        if (result.won || result.failed) {
            result.seconds = static_cast<float>(f) * TestEngine::kDt;
            break;
        }
    }
    result.at = car->transform().position();
    return result;
}

struct Winner {
    int course;
    int car; // number, 1 to 10
    float cruise;
};
void PrintTo(const Winner& w, std::ostream* os) {
    *os << "course " << w.course << " car " << w.car << " at " << w.cruise;
}
class StuntWin : public ::testing::TestWithParam<Winner> {};

TEST_P(StuntWin, TheCourseLineLeadsToTheFinishWithoutAFall) {
    const Winner w = GetParam();
    Stunt s(w.course, w.car - 1);
    s.game.frames(10);
    const DriveResult r = driveCourse(s, StuntCourseLine(w.course), w.cruise, 150.0f);
    EXPECT_TRUE(r.won) << "stopped at " << r.at.x << " " << r.at.y << " " << r.at.z;
    EXPECT_FALSE(r.failed) << "fell at " << r.at.x << " " << r.at.y << " " << r.at.z;
    EXPECT_TRUE(LevelManager::mscript_levelManager && LevelManager::mscript_levelManager->mb_win);
}

std::vector<Winner> winners() {
    std::vector<Winner> all;
    for (int course = 1; course <= 6; ++course)
        for (int car : {1, 4, 7, 10})
            all.push_back({course, car, 18.0f});
    // The jumps at full throttle, braking only for the bends: the fastest car and the heaviest.
    for (int course = 1; course <= 6; ++course)
        for (int car : {4, 10})
            all.push_back({course, car, 60.0f});
    return all;
}
INSTANTIATE_TEST_SUITE_P(Drivers, StuntWin, ::testing::ValuesIn(winners()), [](const auto& info) {
    return "Course" + std::to_string(info.param.course) + "Car" + std::to_string(info.param.car) +
           (info.param.cruise > 40.0f ? "FullThrottle" : "");
});

// Steering off the side of the course lands in a fail volume: the level fails, and the win never comes.
TEST_P(StuntScene, DrivingOffTheSideFails) {
    Stunt s(GetParam());
    s.game.frames(10);
    Object* car = s.car();
    car->getComponent<CarUserControl>()->setEnabled(false);
    auto* vehicle = car->getComponent<platform::VehicleController>();
    for (int f = 0; f < 20 * 60 && !StaticVariables::sv_levelFailed; ++f) {
        vehicle->Move(f > 60 ? 1.0f : 0.0f, 1.0f);
        s.game.engine.runFrame(TestEngine::kDt);
    }
    EXPECT_TRUE(StaticVariables::sv_levelFailed);
    EXPECT_FALSE(StaticVariables::sv_levelComplete);
    ASSERT_NE(LevelManager::mscript_levelManager, nullptr);
    EXPECT_TRUE(LevelManager::mscript_levelManager->mb_failed);
    EXPECT_LT(car->transform().position().y, StuntCourse::kDeckHeight);
}

INSTANTIATE_TEST_SUITE_P(Courses, StuntScene, ::testing::Range(1, 7),
                         [](const auto& info) { return "Course" + std::to_string(info.param); });

} // namespace
