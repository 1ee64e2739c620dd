#include "menu/CarRoster.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/PathFollower.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/RigidBody.h"
#include "platform/TiltInput.h"
#include "platform/Vehicle.h"
#include "scenes/CarTunings.h"
#include "state/ObjectNames.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"
#include "world/CarAIMovementController.h"
#include "world/DaimondTrig.h"
#include "world/GameManager.h"
#include "world/RainInScene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The three open worlds as the game's components meet them: what they find by tag and name, the chosen car
// in its place, and enough diamonds, traffic and weather to drive in.
namespace {

using platform::Object;
using platform::Vec3;

// The middle of a lane, to the right of a road's centre line.
constexpr float kLaneOffset = 3.0f;

const std::vector<std::string> kWorlds = {SceneNames::Traffic, SceneNames::FreeRoam, SceneNames::CheckPoint};

// Every object, active or not, with that tag or name.
std::vector<Object*> tagged(platform::Scene& scene, const std::string& tag) {
    std::vector<Object*> found;
    for (Object* o : scene.objects())
        if (!o->destroyed() && o->tag() == tag) found.push_back(o);
    return found;
}
std::vector<Object*> named(platform::Scene& scene, const std::string& name) {
    std::vector<Object*> found;
    for (Object* o : scene.objects())
        if (!o->destroyed() && o->name() == name) found.push_back(o);
    return found;
}

// A world loaded as the menu leaves it: the mode, the car and the control scheme chosen.
struct World {
    TestEngine game;
    explicit World(const std::string& scene, int car = 0, bool wheel = false, int width = 1280,
                   int height = 800)
        : game(width, height) {
        StaticVariables::sv_gameModeSelected = scene;
        StaticVariables::sv_carSelectedNumber = car;
        StaticVariables::sv_btnController = !wheel;
        StaticVariables::sv_steeringControl = wheel;
        EXPECT_TRUE(game.engine.start(scene));
    }
    platform::Scene& scene() { return game.scene(); }
    template <class T> int count() { return static_cast<int>(scene().componentsOfType<T>(true).size()); }
};

class WorldScene : public ::testing::TestWithParam<std::string> {};

// What a car may meet on the road: other cars, obstacles, the airport's barrier.
bool meantToBeHit(const Object& o) {
    return o.tag() == Tags::Obstacle || o.tag() == Tags::Player || o.tag() == Tags::PlayerBody ||
           o.name() == "TrafficCar" || o.name() == "AirportGate" ||
           (o.parent() && o.parent()->tag() == Tags::Player);
}

TEST_P(WorldScene, HoldsWhatTheGamesComponentsLookFor) {
    World w(GetParam());
    w.game.frames(2);
    const bool traffic = GetParam() == SceneNames::Traffic;
    struct Wanted {
        bool byTag;
        const char* text;
        bool everyWorld; // else only in "Traffic", the world with timed levels
    };
    const Wanted wanted[] = {
        {true, "Player", true},
        {true, "PlayerBody", true},
        {true, "MainCamera", true},
        {true, "PausePage", true},
        {true, "PlayAreaUI", true},
        {true, "ArrowDirection", true},
        {true, "Tuts", true},
        {true, "Light", true},
        {true, "RainSound", true},
        {true, "LBrakeLight", true},
        {true, "RBrakeLight", true},
        {true, "FrontLeft", true},
        {true, "FrontRight", true},
        {true, "BackLeft", true},
        {true, "BackRight", true},
        {true, "Obstacle", true},
        {true, "Timer", false},
        {false, "Tutorial", true},
        {false, "CarAccelerator", true},
        {false, "CarBrakePedal", true},
        {false, "Btn_Break", true},
        {false, "SteerLeft", true},
        {false, "SteerRight", true},
        {false, "SteeringWheel", true},
        {false, "Btn_Pause", true},
        {false, "Btn_Resetter", true},
        {false, "Btn_Resume", true},
        {false, "Btn_Retry", true},
        {false, "Btn_HomeLevel", true},
        {false, "AirportGate", true},
        {false, "LevelParent", true},
        {false, "Btn_RetryTimer", false},
        {false, "Btn_BackToGame", false},
    };
    for (const Wanted& want : wanted) {
        const auto found = want.byTag ? tagged(w.scene(), want.text) : named(w.scene(), want.text);
        if (want.everyWorld || traffic)
            EXPECT_FALSE(found.empty()) << (want.byTag ? "tag " : "name ") << want.text;
        else
            EXPECT_TRUE(found.empty()) << (want.byTag ? "tag " : "name ") << want.text;
    }
    // One car to drive, one camera to see it by.
    EXPECT_EQ(tagged(w.scene(), "Player").size(), 1u);
    EXPECT_EQ(tagged(w.scene(), "MainCamera").size(), 1u);

    GameManager* game = GameManager::mstatic_gameManager;
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->mg_carArray.size(), 10u);
    EXPECT_EQ(game->mg_carChosen, w.scene().findWithTag(Tags::Player));
    EXPECT_EQ(game->mt_lvlPosi.size(), traffic ? 10u : 0u);
    ASSERT_NE(game->mg_levelParent, nullptr);
    EXPECT_TRUE(game->mg_levelParent->activeSelf());
    EXPECT_NE(game->mtext_dCount, nullptr);
    EXPECT_NE(game->mgui_tuts, nullptr);
    ASSERT_NE(game->newcontrols, nullptr);
    EXPECT_EQ(traffic, game->mtext_timer != nullptr);
    EXPECT_EQ(traffic, game->mscript_levelWinUI != nullptr && game->mscript_levelFailUI != nullptr);
    // The pages as the controller leaves them: pause page away, play area up, controls waiting for the tap.
    EXPECT_FALSE(game->mg_pausePage->activeSelf());
    EXPECT_TRUE(game->mg_playArea->activeInHierarchy());
    EXPECT_FALSE(game->newcontrols->activeSelf());
    EXPECT_NE(platform::Resources::shared().findTemplate("DaimondEffect"), nullptr);
}

TEST_P(WorldScene, HasDiamondsTrafficObstaclesAndWeather) {
    World w(GetParam());
    const int diamonds = w.count<DaimondTrig>();
    if (GetParam() == SceneNames::Traffic)
        EXPECT_GT(diamonds, 35);
    else
        EXPECT_GE(diamonds, 10);
    const int traffic = w.count<CarAIMovementController>();
    EXPECT_GE(traffic, 5);
    EXPECT_LE(traffic, 12);
    EXPECT_GE(tagged(w.scene(), "Obstacle").size(), 10u);
    ASSERT_EQ(w.count<RainInScene>(), 1);
    // The rain's effect is its first child, something drawn; the sound loops.
    Object& rain = w.scene().componentsOfType<RainInScene>(true).front()->object();
    ASSERT_FALSE(rain.children().empty());
    EXPECT_NE(rain.children().front()->getComponentInChildren<platform::Renderer>(true), nullptr);
    // Every diamond is a trigger a car drives through at body height.
    for (DaimondTrig* d : w.scene().componentsOfType<DaimondTrig>(true)) {
        auto* trigger = d->object().getComponent<platform::SphereCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        EXPECT_GT(d->transform().position().y, 0.5f);
    }
}

TEST_P(WorldScene, TheCarSitsOnTheGroundAndDrivesForward) {
    World w(GetParam());
    // Tap-free: the accelerator's axis held straight through the input layer.
    auto throttle = w.game.engine.virtualInput().axis("Vertical");
    w.game.frames(60);
    Object* car = w.scene().findWithTag(Tags::Player);
    ASSERT_NE(car, nullptr);
    const Vec3 rested = car->transform().position();
    EXPECT_NEAR(rested.y, 0.0f, 0.25f) << "the car stands on the ground tiles";
    throttle->update(1.0f);
    w.game.frames(150);
    const Vec3 driven = car->transform().position();
    EXPECT_GT(driven.z - rested.z, 5.0f) << "starts facing +z along its road";
    EXPECT_NEAR(driven.y, 0.0f, 0.3f);
    // The camera trails it, behind and above.
    Object* camera = w.scene().findWithTag(Tags::MainCamera);
    EXPECT_LT(camera->transform().position().z, driven.z);
    EXPECT_GT(camera->transform().position().y, driven.y + 1.0f);
    EXPECT_LT(glm::length(camera->transform().position() - driven), 12.0f);
}

// Nothing solid stands across a traffic car's lane, nor in the first stretch of road ahead of the start:
// only the things meant to be hit there (other cars, obstacles, the airport's barrier).
TEST_P(WorldScene, LanesAndTheStartRunClearOfScenery) {
    World w(GetParam());
    w.game.frames(1);
    platform::Physics& physics = w.game.engine.physics();
    auto clear = [&](Vec3 a, Vec3 b, const std::string& what) {
        for (float height : {0.6f, 1.6f}) {
            const Vec3 from = Vec3(a.x, height, a.z), to = Vec3(b.x, height, b.z);
            const float length = glm::length(to - from);
            if (length < 0.01f) continue;
            float start = 0.0f;
            platform::RaycastHit hit;
            // Walk on past what may be hit, looking for anything else.
            while (start < length && physics.raycast(from + (to - from) * (start / length),
                                                     (to - from) / length, length - start, hit)) {
                EXPECT_TRUE(meantToBeHit(*hit.object))
                    << what << ": " << hit.object->name() << " at " << hit.point.x << ", " << hit.point.z;
                if (!meantToBeHit(*hit.object)) return;
                start += hit.distance + 0.5f;
            }
        }
    };
    for (platform::PathFollower* route : w.scene().componentsOfType<platform::PathFollower>(true))
        for (std::size_t i = 0; i < route->points.size(); ++i)
            clear(route->points[i], route->points[(i + 1) % route->points.size()], "traffic lane");
    const Vec3 start = w.scene().find("CarStart")->transform().position();
    clear(start, start + Vec3(0, 0, 60), "the road ahead of the start");
}

// Diamonds, level sites and the start have open sky above them: nothing solid stands over or around them.
TEST_P(WorldScene, DiamondsLevelSitesAndTheStartStandInTheOpen) {
    World w(GetParam());
    w.game.frames(1);
    std::vector<std::pair<Vec3, std::string>> spots;
    for (DaimondTrig* d : w.scene().componentsOfType<DaimondTrig>(true))
        spots.emplace_back(d->transform().position(), "diamond");
    if (GameManager* game = GameManager::mstatic_gameManager)
        for (platform::Transform* site : game->mt_lvlPosi)
            spots.emplace_back(site->position(), "level site");
    spots.emplace_back(w.scene().find("CarStart")->transform().position(), "start");
    for (const auto& [at, what] : spots) {
        platform::RaycastHit hit;
        float top = 120.0f;
        // Down through any car or obstacle passing by, to what stands for good.
        while (w.game.engine.physics().raycast(Vec3(at.x, top, at.z), Vec3(0, -1, 0), top + 10.0f, hit) &&
               meantToBeHit(*hit.object))
            top = hit.point.y - 0.05f;
        EXPECT_EQ(hit.object->name(), "Ground")
            << what << " at " << at.x << ", " << at.z << " is under " << hit.object->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, WorldScene, ::testing::ValuesIn(kWorlds),
                         [](const auto& info) { return info.param; });

// The barrier across the airport's gate stands in the way until the car drives into it, then falls free.
TEST(WorldAirport, TheBarrierIsKnockedLooseByTheCar) {
    World w(SceneNames::Traffic);
    w.game.frames(5);
    Object* gate = w.scene().find("AirportGate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->getComponent<platform::RigidBody>(), nullptr);
    // Put the car on the airport road, facing the gate, and drive on.
    Object* car = w.scene().findWithTag(Tags::Player);
    const Vec3 at = gate->transform().position();
    // Heading +x, the right-hand lane lies toward −z.
    car->transform().setPosition(Vec3(at.x - 25.0f, 0.3f, at.z - kLaneOffset));
    car->transform().setRotation(platform::lookRotation(Vec3(1, 0, 0)));
    w.game.engine.virtualInput().axis("Vertical")->update(1.0f);
    w.game.frames(240);
    EXPECT_NE(gate->getComponent<platform::RigidBody>(), nullptr);
    EXPECT_GT(car->transform().position().x, at.x - 4.0f) << "the car got to the gate";
}

// Each of the ten cars, chosen in the showroom, is the one placed at the start: its roster name, its
// tuning's mass, four wheels (the front two steered), its body and brake lights.
TEST(WorldCars, TheChosenCarIsTheOnePlaced) {
    for (int index = 0; index < 10; ++index) {
        World w(SceneNames::Traffic, index);
        const RosterCar& roster = CarRoster()[static_cast<std::size_t>(index)];
        const auto players = tagged(w.scene(), "Player");
        ASSERT_EQ(players.size(), 1u) << roster.name;
        Object& car = *players.front();
        EXPECT_EQ(car.name(), roster.name);
        EXPECT_EQ(car.transform().position(), w.scene().find("CarStart")->transform().position());
        auto* body = car.getComponent<platform::RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->mass, CarTuning(roster.number).mass) << roster.name;
        EXPECT_NE(car.getComponent<platform::BoxCollider>(), nullptr);
        auto* vehicle = car.getComponent<platform::VehicleController>();
        ASSERT_NE(vehicle, nullptr);
        EXPECT_FLOAT_EQ(vehicle->tuning.engineForce, CarTuning(roster.number).engineForce);
        const auto wheels = car.getComponentsInChildren<platform::VehicleWheel>(true);
        ASSERT_EQ(wheels.size(), 4u);
        for (platform::VehicleWheel* wheel : wheels) {
            const bool front = wheel->object().tag().rfind("Front", 0) == 0;
            EXPECT_EQ(wheel->front, front) << wheel->object().tag();
            // The wheel's visual is its first child, standing on the ground at rest.
            ASSERT_FALSE(wheel->object().children().empty());
            EXPECT_NE(wheel->object().children().front()->getComponent<platform::Renderer>(), nullptr);
            EXPECT_NEAR(wheel->object().transform().localPosition().y, wheel->radius, 1e-4f);
        }
        Object* shell = car.findChild("Body");
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->tag(), "PlayerBody");
        EXPECT_NE(shell->getComponent<platform::BoxCollider>(), nullptr);
        EXPECT_NE(shell->getComponent<platform::Renderer>(), nullptr);
        for (const char* lamp : {"LBrakeLight", "RBrakeLight"}) {
            Object* light = car.findChild(lamp);
            ASSERT_NE(light, nullptr) << lamp;
            EXPECT_EQ(light->tag(), lamp);
            EXPECT_LT(light->transform().localPosition().z, 0.0f) << "at the rear";
        }
    }
}

// The wheel shows only in the wheel scheme, the steer buttons otherwise, and the tilt source listens only
// in the tilt scheme.
TEST(WorldControls, TheChosenSchemesControlsAreTheOnesShown) {
    struct Case {
        bool tilt, wheel, buttons;
        bool wheelShown;
    };
    const Case cases[] = {
        {false, false, true, false}, {false, true, false, true}, {true, false, false, false},
        {true, true, false, false},  {false, true, true, true},
    };
    for (const Case& c : cases) {
        TestEngine game;
        StaticVariables::sv_gameModeSelected = SceneNames::FreeRoam;
        StaticVariables::sv_tiltControl = c.tilt;
        StaticVariables::sv_steeringControl = c.wheel;
        StaticVariables::sv_btnController = c.buttons;
        ASSERT_TRUE(game.engine.start(SceneNames::FreeRoam));
        const std::string label =
            std::string("tilt ") + (c.tilt ? "on" : "off") + ", wheel " + (c.wheel ? "on" : "off");
        EXPECT_EQ(named(game.scene(), "SteeringWheel").front()->activeSelf(), c.wheelShown) << label;
        EXPECT_EQ(named(game.scene(), "SteerButtons").front()->activeSelf(), !c.wheelShown) << label;
        auto* tilt = game.scene().componentOfType<platform::TiltInput>(true);
        ASSERT_NE(tilt, nullptr);
        EXPECT_EQ(tilt->enabled(), c.tilt) << label;
    }
}

// Odd starts still make a world that runs: no car chosen that exists, a screen of no size, a frame of
// no time and a frame of seconds.
TEST(WorldRobustness, OddStartsStillRun) {
    struct Case {
        int car;
        int width, height;
        float dt;
    };
    const Case cases[] = {{10, 1280, 800, 1.0f / 60}, {-1, 1280, 800, 1.0f / 60}, {0, 0, 0, 1.0f / 60},
                          {2, 1280, 800, 0.0f},       {4, 1280, 800, 3.0f},       {9, 320, 200, 1.0f / 60}};
    for (const std::string& scene : kWorlds)
        for (const Case& c : cases) {
            World w(scene, c.car, false, c.width, c.height);
            w.game.frames(30, c.dt);
            const bool placed = c.car >= 0 && c.car < 10;
            EXPECT_EQ(w.scene().findWithTag(Tags::Player) != nullptr, placed) << scene << " car " << c.car;
            if (Object* car = w.scene().findWithTag(Tags::Player)) {
                const Vec3 p = car->transform().position();
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << scene;
                EXPECT_GT(p.y, -1.0f) << scene << " dt " << c.dt;
            }
        }
}

} // namespace

// Every kind of scenery a car can reach is solid or knocked over: driven into from a clear run-up, a heavy
// prop stops the car where it stands, a light one is sent flying.
TEST(WorldProps, EachKindOfPropStopsTheCarOrIsKnockedOver) {
    struct Kind {
        std::string holder; // the object holding the prop's colliders
        bool knockedOver;
    };
    // One world for every kind: the car is put at each run-up in turn, at rest.
    World w(SceneNames::Traffic);
    w.game.frames(2);
    Object* car = w.scene().findWithTag(Tags::Player);
    auto* body = car->getComponent<platform::RigidBody>();
    for (const Kind& kind : {Kind{"Lamps", false}, Kind{"SignPole", false}, Kind{"TyreSignPost", false},
                             Kind{"Trees_", false}, Kind{"Cone", true}, Kind{"Barrel", true}}) {
        SCOPED_TRACE(kind.holder);
        Object* holder = nullptr;
        for (Object* o : w.scene().objects())
            if (!holder && o->name().rfind(kind.holder, 0) == 0 && o->getComponent<platform::BoxCollider>())
                holder = o;
        ASSERT_NE(holder, nullptr);
        const platform::BoxCollider* box = holder->getComponent<platform::BoxCollider>();
        std::vector<Vec3> ways;
        for (int i = 0; i < 16; ++i) {
            const float a = glm::radians(22.5f * static_cast<float>(i));
            ways.emplace_back(std::sin(a), 0, std::cos(a));
        }
        if (kind.holder == "Lamps") {
            // Along the lamp line, from between the first two posts towards the second.
            const auto posts = holder->getComponents<platform::BoxCollider>();
            ASSERT_GE(posts.size(), 2u);
            box = posts[1];
            Vec3 d = posts[1]->center() - posts[0]->center();
            d.y = 0;
            ways = {glm::normalize(d)};
        }
        Vec3 target = holder->transform().position() + box->center();
        target.y = 0.0f;
        // A run-up of 18 m from whichever side has nothing else in the way.
        platform::Physics& physics = w.game.engine.physics();
        Vec3 from(0), heading(0);
        for (const Vec3& d : ways) {
            if (heading != Vec3(0)) break;
            // Open ground where the car is put, and nothing but the prop on the way.
            platform::RaycastHit below;
            bool clear = physics.raycast(target - d * 18.0f + Vec3(0, 60, 0), Vec3(0, -1, 0), 70.0f, below) &&
                         below.object->name() == "Ground";
            for (float side : {-0.9f, 0.0f, 0.9f}) {
                const Vec3 offset = Vec3(d.z, 0, -d.x) * side;
                platform::RaycastHit hit;
                const Vec3 start = target - d * 18.0f + offset + Vec3(0, 0.6f, 0);
                // Nothing but the prop itself within the run-up and a car's length past it.
                clear = clear && (!physics.raycast(start, d, 22.0f, hit) || hit.object == holder);
            }
            if (clear) {
                from = target - d * 18.0f;
                heading = d;
            }
        }
        ASSERT_NE(heading, Vec3(0)) << "a clear run-up";
        car->transform().setPosition(from + Vec3(0, 0.3f, 0));
        car->transform().setRotation(platform::lookRotation(heading));
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
        w.game.engine.virtualInput().axis("Vertical")->update(1.0f);
        w.game.frames(210);
        const float reached = glm::dot(car->transform().position() - target, heading);
        if (kind.knockedOver) {
            EXPECT_GT(glm::length(holder->transform().position() + box->center() - target), 1.0f)
                << "knocked away";
            EXPECT_GT(reached, 0.0f) << "the car drove on through";
        } else {
            EXPECT_LT(reached, -1.0f) << "stopped in front of it";
            EXPECT_LT(std::abs(car->getComponent<platform::VehicleController>()->forwardSpeed()), 3.0f);
        }
    }
}
