// The levels as they stand in the worlds: the ten entry zones of "Traffic" with their markers and locks,
// the checkpoint runs driven in the real world by a simple driver that aims along the routes, and the
// loop of gates round the circuit of "CheckPoint".
#include "scenes/LevelContent.h"

#include "controls/CarUserControl.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/RigidBody.h"
#include "platform/ScreenTexture.h"
#include "platform/Text3D.h"
#include "platform/Vehicle.h"
#include "state/ObjectNames.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/TestEngine.h"
#include "world/CheckPointDetector.h"
#include "world/CheckPointManager.h"
#include "world/CheckpointTrig.h"
#include "world/GameManager.h"
#include "world/LevelDetector.h"
#include "world/LevelLockManager.h"
#include "world/SetLevelObjectives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::Object;
using platform::Vec2;
using platform::Vec3;

// Kept in rising order, because the test of the gates compares each level with the one before it
// in this list.
const int kCheckpointLevels[] = {3, 5, 7, 9};

// Indexed by level - 1, so level 3 is at index 2.
const char* const kZoneNames[10] = {
    "StuntLvl1_Activator",      "StuntLvl2_Activator", "CheckPointLvl3_Activator", "StuntLvl4_Activator",
    "CheckPointLvl5_Activator", "StuntLvl6_Activator", "CheckPointLvl7_Activator", "StuntLvl8_Activator",
    "CheckPointLvl9_Activator", "StuntLvl10_Activator"};

// Drops the height, so that distances and angles are measured on the ground alone.
Vec3 flat(Vec3 v) {
    return Vec3(v.x, 0, v.z);
}

// Whether a world point lies inside an object's box collider (turned with its object).
bool insideBox(const Object& o, Vec3 p) {
    const auto* box = o.getComponent<platform::BoxCollider>();
    if (!box) return false;
    // The point is brought into the object's own axes by undoing first its position and then its
    // rotation; the box centre is an offset in those axes, so it comes off last. A box 12 wide
    // then holds local x from -6 to 6, borders included.
    const Vec3 local =
        glm::inverse(o.transform().rotation()) * (p - o.transform().position()) - box->center();
    return std::abs(local.x) <= box->size().x * 0.5f && std::abs(local.y) <= box->size().y * 0.5f &&
           std::abs(local.z) <= box->size().z * 0.5f;
}

// A world scene on the test engine with the chosen car and every level open.
struct World {
    TestEngine game;

    // The choices are written before the scene starts, so that it starts with them already in
    // place. Cars are counted from 1 here and from 0 in the game's variable, so car 10 is stored
    // as 9. The "z2" preference is the highest open level: with 5, levels 6 to 10 stay locked.
    explicit World(const std::string& scene, int car = 1, int unlocked = 11) {
        StaticVariables::sv_gameModeSelected = scene;
        StaticVariables::sv_carSelectedNumber = car - 1;
        StaticVariables::sv_btnController = true;
        game.engine.prefs().setInt("z2", unlocked);
        game.engine.start(scene);
        game.frames(2);
    }
    platform::Scene& scene() { return game.scene(); }
    // Inactive objects are searched too, since a checkpoint level's object is off until its zone
    // starts it. A missing name throws with that name in the message, so the reference returned is
    // always to a real object.
    Object& object(const std::string& name) {
        Object* o = scene().findIncludingInactive(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    Object& car() { return *scene().findWithTag(Tags::Player); }
    GameManager& controller() { return *GameManager::mstatic_gameManager; }

    // Clears the motion as well as moving the car; otherwise it would carry its old speed into the
    // new place and could roll out of a zone during the frames that follow.
    void place(Vec3 at) {
        car().transform().setPosition(at);
        if (auto* body = car().getComponent<platform::RigidBody>()) {
            body->setVelocity(Vec3(0));
            body->setAngularVelocity(Vec3(0));
        }
    }
    // One frame with a finger going down on the screen texture's middle, then one with it lifted.
    void tapOn(const platform::ScreenTexture& texture) {
        const platform::Rect r = texture.screenRect(1280, 800);
        const Vec2 at(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        // Both frames use the same finger id, 7, so that the press and the lift belong to one
        // touch.
        game.engine.input().touches = {platform::Touch{7, at, Vec2(0), platform::TouchPhase::Began}};
        game.frames(1);
        game.engine.input().touches = {platform::Touch{7, at, Vec2(0), platform::TouchPhase::Ended}};
        game.frames(1);
        // The list stays as it was set until changed, so the lifted finger is removed here and not
        // left for later frames.
        game.engine.input().touches.clear();
    }
    // Drives into the zone and presses the play button: the level's start.
    void startCheckpointLevel(int level) {
        // The frames between placing the car and tapping let the zone notice it: the play button
        // stays hidden until a car is inside.
        place(EntryZonePosition(level) + Vec3(0, 0.4f, 0));
        game.frames(10);
        tapOn(*object("PlayGame").getComponent<platform::ScreenTexture>());
        game.frames(2);
    }
};

// Drives a car along a polyline as a decent driver would: aims a little way ahead along the line, full
// throttle on the straights and down to a safe speed for the corner ahead, and pulls out into the other
// lane to pass a car or cone standing in its own.
struct RouteDriver {
    std::vector<Vec3> points;
    // The driver is always on the leg from points[next - 1] to points[next], so this starts at 1
    // and a usable route has at least two points.
    std::size_t next = 1;
    float passing = 0.0f; // metres left to drive in the other lane

    // The change of heading at point i, in radians: 0 where the route runs straight on, about 1.57
    // at a right-angled corner. The first and last points have no corner and give 0. Neighbouring
    // points must differ on the ground, or a leg has no direction to normalize.
    static float turnAt(const std::vector<Vec3>& p, std::size_t i) {
        if (i == 0 || i + 1 >= p.size()) return 0.0f;
        const Vec3 a = glm::normalize(flat(p[i] - p[i - 1])), b = glm::normalize(flat(p[i + 1] - p[i]));
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives no
        // number.
        return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    }
    // A quarter turn on the ground: heading along +z gives -x, heading along +x gives +z.
    static Vec3 leftOf(Vec3 d) {
        const Vec3 u = glm::normalize(flat(d));
        return Vec3(-u.z, 0, u.x);
    }

    bool done() const { return next >= points.size(); }

    // Something that stands in the way within `range` metres ahead of the car.
    static bool blocked(const platform::Physics& physics, const platform::Transform& car, float range) {
        const Vec3 forward = glm::normalize(flat(car.forward()));
        const Vec3 side = leftOf(forward);
        // Three parallel rays, 1 m apart, cover the car's path, so that a cone off the centre line
        // is seen too.
        for (float across : {-1.0f, 0.0f, 1.0f}) {
            platform::RaycastHit hit;
            // The rays start 2.6 m in front of the car's position, so with a range of 30 m they
            // reach things up to 32.6 m from it.
            const Vec3 from = car.position() + Vec3(0, 0.8f, 0) + forward * 2.6f + side * across;
            // Only traffic and obstacles count. A building straight ahead at a bend is no reason
            // to change lanes.
            if (physics.raycast(from, forward, range, hit) &&
                (hit.object->name() == "TrafficCar" || hit.object->tag() == Tags::Obstacle))
                return true;
        }
        return false;
    }

    // Works out steering and throttle for one step and hands them to the vehicle. The passing
    // distance is counted down by one fixed time step a call, so it must be called once for each
    // frame.
    void drive(platform::VehicleController& vehicle, const platform::Transform& car,
               const platform::Physics& physics) {
        const Vec3 at = flat(car.position());
        // A loop rather than a single test, because points that lie close together can be left
        // behind in one frame.
        while (next < points.size()) {
            const Vec3 goal = flat(points[next]), from = flat(points[next - 1]);
            const bool reached = glm::length(goal - at) < 6.0f;
            // The car is past a point once it crosses the line through it at right angles to the
            // leg. This keeps a car that misses the 6 m circle, for instance while in the other
            // lane, from turning back for the point.
            const bool passed = glm::dot(at - goal, goal - from) > 0.0f;
            if (!reached && !passed) break;
            ++next;
        }
        // With no point left to aim at, the wheel is straightened and the throttle pulled fully
        // back. This must come before the code below, which reads points[next].
        if (done()) {
            vehicle.Move(0.0f, -1.0f);
            return;
        }
        const float speed = vehicle.forwardSpeed();
        const float dt = TestEngine::kDt;
        // The distance shrinks by what was driven in the last step: 35 m at 14 m/s lasts 2.5 s. A
        // negative speed counts as 0, so rolling backwards does not lengthen it.
        passing = std::max(0.0f, passing - std::max(speed, 0.0f) * dt);
        // The look-ahead grows with speed, from 6 m at rest to 30 m at 20 m/s. While something is
        // still in the way the full 35 m is set again, so the count down starts only when the view
        // is clear.
        if (blocked(physics, car, 6.0f + std::max(speed, 0.0f) * 1.2f)) passing = 35.0f;

        // The point a little way ahead along the line from where the car is level with it.
        const Vec3 from = flat(points[next - 1]), goal = flat(points[next]);
        const Vec3 seg = goal - from;
        // The car's place along the leg as a fraction, 0 at its start and 1 at its end. Clamping
        // keeps the aim on the leg when the car stands before or beyond it.
        const float t = std::clamp(glm::dot(at - from, seg) / glm::dot(seg, seg), 0.0f, 1.0f);
        // 7 m at rest, 13 m at 20 m/s: a longer aim at speed keeps the steering calm.
        float ahead = 7.0f + 0.3f * std::max(speed, 0.0f);
        Vec3 aim = from + seg * t;
        std::size_t i = next;
        // Spends the look-ahead distance along the route, round corners if need be. With 13 m to
        // go and 5 m left on this leg, the aim lands 8 m into the next. If the route ends first,
        // the aim stays on its last point.
        while (ahead > 0.0f && i < points.size()) {
            const Vec3 leg = flat(points[i]) - aim;
            const float len = glm::length(leg);
            // The distance left is above 0 here, so a leg that passes this test has a length and
            // the division is sound.
            if (len >= ahead) {
                aim += leg * (ahead / len);
                break;
            }
            aim = flat(points[i]);
            ahead -= len;
            ++i;
        }
        // The shift is square to the leg being driven, even when the aim already lies on the next
        // one.
        if (passing > 0.0f) aim += leftOf(seg) * 6.0f;

        const Vec3 to = aim - at;
        const Vec3 forward = glm::normalize(flat(car.forward()));
        // The signed angle from the car's nose to the aim, positive to the right: facing +z with
        // the aim towards +x gives +90 degrees.
        const float angle = std::atan2(glm::cross(forward, to).y, glm::dot(forward, to));
        // Full lock from 20 degrees on; an aim 10 degrees to the right gives 0.5.
        const float steer = std::clamp(angle / glm::radians(20.0f), -1.0f, 1.0f);

        const float turn = turnAt(points, next);
        // 32 m/s where the route runs straight, 19 for a bend of 45 degrees, 6 for a right angle,
        // and never less than 6 for sharper ones.
        const float cornerSpeed = std::max(6.0f, 32.0f - 26.0f * turn / glm::radians(90.0f));
        // The highest speed from which braking at 5 m/s² still reaches the corner speed at the
        // corner. For a right angle 40 m ahead it is the root of 36 + 400, about 20.9 m/s.
        float wanted = std::sqrt(cornerSpeed * cornerSpeed + 2.0f * 5.0f * glm::length(goal - at));
        // Facing well away from the aim, the car slows down so that it can turn in a small space.
        if (std::abs(angle) > glm::radians(40.0f)) wanted = std::min(wanted, 7.0f);
        if (passing > 0.0f) wanted = std::min(wanted, 14.0f);
        // A band of 1.5 m/s without throttle keeps the car from switching between full power and
        // braking: with 14 wanted, it coasts between 14 and 15.5.
        const float throttle = speed < wanted ? 1.0f : (speed > wanted + 1.5f ? -1.0f : 0.0f);
        vehicle.Move(steer, throttle);
    }
};

// Takes the car from its input bridge for the driver.
platform::VehicleController& takeWheel(Object& car) {
    // The bridge is switched off so that its own input does not replace what the driver passes to
    // Move.
    if (auto* bridge = car.getComponent<CarUserControl>()) bridge->setEnabled(false);
    return *car.getComponent<platform::VehicleController>();
}

} // namespace

// ---- The zones.

TEST(LevelZones, TheTenZonesStandUnderTheLevelParentWithTheirNamesTagsAndTriggers) {
    World w(SceneNames::Traffic);
    GameManager& game = w.controller();
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        Object& zone = w.object(kZoneNames[level - 1]);
        EXPECT_EQ(zone.parent(), game.mg_levelParent);
        // Levels 1, 2, 4, 6, 8 and 10 are stunts and share one tag; 3, 5, 7 and 9 are checkpoint
        // runs, each with a tag of its own, such as "Level3".
        const bool stunt = level % 2 == 0 || level == 1;
        EXPECT_EQ(zone.tag(), stunt ? std::string("Stunt") : "Level" + std::to_string(level));
        const auto* box = zone.getComponent<platform::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        EXPECT_GE(box->size().x, 8.0f);
        EXPECT_GE(box->size().y, 4.0f);
        EXPECT_GE(box->size().z, 8.0f);
        auto* detector = zone.getComponent<LevelDetector>();
        ASSERT_NE(detector, nullptr);
        // Only the place on the ground is compared; the zone may stand at another height.
        EXPECT_EQ(flat(zone.transform().position()), flat(EntryZonePosition(level)));
        // A visible marker and the number over it.
        bool drawn = false, numbered = false;
        for (Object* c : zone.children()) {
            drawn = drawn || c->getComponent<platform::Renderer>() != nullptr;
            if (auto* text = c->getComponent<platform::Text3D>())
                numbered = text->text.find(std::to_string(level)) != std::string::npos;
        }
        EXPECT_TRUE(drawn);
        EXPECT_TRUE(numbered);
        if (!stunt) {
            ASSERT_NE(detector->mg_level, nullptr);
            EXPECT_EQ(detector->mg_level->name(), "Level" + std::to_string(level));
            ASSERT_NE(detector->mt_levelCarPosi, nullptr);
        } else {
            // A stunt zone has no level object in this world to switch on.
            EXPECT_EQ(detector->mg_level, nullptr);
        }
    }
}

// The arrow's targets lie each inside its own zone, and the zones are spread well apart.
TEST(LevelZones, TheArrowLeadsFromOneZoneToTheNext) {
    World w(SceneNames::Traffic);
    GameManager& game = w.controller();
    ASSERT_EQ(game.mt_lvlPosi.size(), 10u);
    for (int level = 1; level <= 10; ++level) {
        const Vec3 target = game.mt_lvlPosi[std::size_t(level - 1)]->position() + Vec3(0, 1, 0);
        EXPECT_TRUE(insideBox(w.object(kZoneNames[level - 1]), target)) << level;
        // Starting at level + 1 compares each of the 45 pairs once and never a zone with itself.
        for (int other = level + 1; other <= 10; ++other)
            EXPECT_GT(glm::length(EntryZonePosition(level) - EntryZonePosition(other)), 35.0f)
                << level << " and " << other;
    }
}

// Nine padlocks in level order, 2 to 10, each over its own zone; with level 5 open, 2 to 5 are gone.
TEST(LevelZones, NineLockMarkersOverTheZonesOfLevelsTwoToTen) {
    World w(SceneNames::Traffic, 1, 5);
    auto* locks = w.controller().object().getComponent<LevelLockManager>();
    ASSERT_NE(locks, nullptr);
    ASSERT_EQ(locks->mrend_lock.size(), 9u);
    for (int level = 2; level <= 10; ++level) {
        // Level 1 has no padlock, so the list starts with level 2 at index 0.
        platform::Renderer* lock = locks->mrend_lock[std::size_t(level - 2)];
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->object().parent()->name(), kZoneNames[level - 1]);
        EXPECT_EQ(lock->enabled(), level > 5) << level;
    }
}

TEST(LevelZones, ThePlayButtonAndTheBoardsAreHiddenUntilTheCarDrivesIntoAZone) {
    World w(SceneNames::Traffic);
    // Gives null for a missing tag or component, which the assertion below catches before the
    // pointers are used.
    auto texture = [&](const char* tag) {
        Object* o = w.scene().findWithTag(tag);
        return o ? o->getComponent<platform::ScreenTexture>() : nullptr;
    };
    platform::ScreenTexture *play = texture("PlayGame"), *stunt = texture("stuntBoard"),
                            *level = texture("levelBoard");
    ASSERT_TRUE(play && stunt && level);
    EXPECT_EQ(play->object().name(), "PlayGame");
    EXPECT_FALSE(play->enabled() || stunt->enabled() || level->enabled());

    // Zone 1 is a stunt and must bring up the stunt board; zone 3 is a checkpoint run and must
    // swap it for the level board. The last move, 30 m to the side, leaves the zone and must hide
    // everything again.
    w.place(EntryZonePosition(1) + Vec3(0, 0.4f, 0));
    w.game.frames(10);
    EXPECT_TRUE(play->enabled() && stunt->enabled());
    EXPECT_FALSE(level->enabled());
    w.place(EntryZonePosition(3) + Vec3(0, 0.4f, 0));
    w.game.frames(10);
    EXPECT_TRUE(play->enabled() && level->enabled());
    EXPECT_FALSE(stunt->enabled());
    w.place(EntryZonePosition(3) + Vec3(30, 0.4f, 0));
    w.game.frames(10);
    EXPECT_FALSE(play->enabled() || stunt->enabled() || level->enabled());
}

// ---- The checkpoint levels.

TEST(CheckpointLevels, EachLevelHoldsItsObjectivesItsManagerAndAtLeastFiveGatesInOrder) {
    World w(SceneNames::Traffic);
    // Both start at 0, so the first level passes the comparisons at the end of the loop, and each
    // later one is held against the level before.
    std::size_t lastGates = 0;
    float lastTime = 0.0f;
    for (int level : kCheckpointLevels) {
        SCOPED_TRACE(level);
        Object& object = w.object("Level" + std::to_string(level));
        EXPECT_FALSE(object.activeSelf()) << "off until its zone starts it";
        auto* objectives = object.getComponent<SetLevelObjectives>();
        auto* manager = object.getComponent<CheckPointManager>();
        ASSERT_TRUE(objectives && manager);
        const std::vector<Vec3> gates = CheckpointGates(level);
        ASSERT_GE(gates.size(), 5u);
        ASSERT_EQ(manager->mg_checkPoint.size(), gates.size());
        // One point a gate: passing them all is what reaches the level's target.
        EXPECT_EQ(objectives->mf_thisLevelPoints, static_cast<float>(gates.size()));
        EXPECT_TRUE(objectives->mb_timer);
        EXPECT_EQ(objectives->mf_setTime, CheckpointTime(level));
        auto* zone = w.object(kZoneNames[level - 1]).getComponent<LevelDetector>();
        // The same transform, not just an equal position, so the two cannot drift apart if the
        // start is moved.
        EXPECT_EQ(objectives->mt_startPosi, zone->mt_levelCarPosi);
        EXPECT_LT(glm::length(flat(zone->mt_levelCarPosi->position()) - CheckpointStart(level)), 0.01f);
        EXPECT_LT(glm::length(CheckpointStart(level) - EntryZonePosition(level)), 60.0f)
            << "the start is near the zone";
        for (std::size_t i = 0; i < gates.size(); ++i) {
            Object* gate = manager->mg_checkPoint[i];
            ASSERT_NE(gate, nullptr);
            EXPECT_EQ(gate->name(), "CheckPoint" + std::to_string(i + 1));
            EXPECT_EQ(gate->parent(), &object);
            // Just the first gate stands at the beginning; the others wait their turn.
            EXPECT_EQ(gate->activeSelf(), i == 0);
            EXPECT_NE(gate->getComponent<CheckPointDetector>(), nullptr);
            const auto* box = gate->getComponent<platform::BoxCollider>();
            ASSERT_TRUE(box && box->isTrigger());
            EXPECT_TRUE(insideBox(*gate, gates[i] + Vec3(0, 1.5f, 0)));
            EXPECT_GE(box->size().x, 12.0f) << "the gate spans the road";
            EXPECT_GE(box->size().y, 4.0f);
        }
        EXPECT_GT(gates.size(), lastGates) << "each level longer than the one before";
        EXPECT_GT(CheckpointTime(level), lastTime);
        lastGates = gates.size();
        lastTime = CheckpointTime(level);
    }
}

// Every route runs through its gates in order and along open road: nothing solid stands on a segment.
TEST(CheckpointLevels, TheRoutesPassEveryGateInOrderAlongOpenRoad) {
    World w(SceneNames::Traffic);
    platform::Physics& physics = w.game.engine.physics();
    // Casts rays along each leg, 1 m above the ground, and fails on the first solid thing. Things
    // that can move are stepped over, since they stand there only by chance at this moment.
    auto open = [&](const std::vector<Vec3>& route, const std::string& what) {
        for (std::size_t i = 0; i + 1 < route.size(); ++i) {
            const Vec3 a = flat(route[i]) + Vec3(0, 1.0f, 0), b = flat(route[i + 1]) + Vec3(0, 1.0f, 0);
            const float length = glm::length(b - a);
            float start = 0.0f;
            platform::RaycastHit hit;
            while (start < length &&
                   physics.raycast(a + (b - a) * (start / length), (b - a) / length, length - start, hit)) {
                const Object* o = hit.object;
                // The player's car may be hit through a child object that lacks the tag, so the
                // parent's tag is looked at as well.
                const bool moving = o->name() == "TrafficCar" || o->tag() == Tags::Obstacle ||
                                    o->tag() == Tags::Player ||
                                    (o->parent() && o->parent()->tag() == Tags::Player);
                EXPECT_TRUE(moving) << what << " leg " << i << ": " << o->name() << " at " << hit.point.x
                                    << ", " << hit.point.z;
                if (!moving) break;
                // The next ray starts half a metre beyond the hit: something met 12 m along the
                // leg is followed by a ray from 12.5 m. Without the extra step the same surface
                // could be hit over and over.
                start += hit.distance + 0.5f;
            }
        }
    };
    for (int level : kCheckpointLevels) {
        const std::vector<Vec3> route = CheckpointRoute(level);
        const std::vector<Vec3> gates = CheckpointGates(level);
        // Never reset between gates, so the search only moves forward and a gate lying out of
        // order on the route is not found.
        std::size_t at = 0;
        for (const Vec3& gate : gates) {
            while (at < route.size() && glm::length(flat(route[at]) - gate) > 5.0f)
                ++at;
            EXPECT_LT(at, route.size()) << "level " << level << " gate at " << gate.x << ", " << gate.z;
        }
        open(route, "level " + std::to_string(level));
    }
    for (int level = 1; level <= 10; ++level) {
        const std::vector<Vec3> route = RouteToZone(level);
        ASSERT_GE(route.size(), 2u);
        EXPECT_LT(glm::length(route.front() - flat(TrafficCarStart())), 0.01f);
        EXPECT_EQ(route.back(), EntryZonePosition(level));
        open(route, "to zone " + std::to_string(level));
    }
    // Numbers that are no checkpoint level, or no level at all, give empty lists and a time of 0
    // rather than an error.
    EXPECT_TRUE(CheckpointRoute(4).empty() && RouteToZone(11).empty() && CheckpointGates(0).empty());
    EXPECT_EQ(CheckpointTime(2), 0.0f);
}

namespace {

// Both flags false means that the drive ran out of frames with the level neither won nor lost.
struct RunResult {
    bool won = false, failed = false;
    float seconds = 0.0f;
};

// Starts the level from its zone and drives its route until the level is won or lost.
RunResult driveCheckpointLevel(int level, int car) {
    World w(SceneNames::Traffic, car);
    w.startCheckpointLevel(level);
    EXPECT_TRUE(w.object("Level" + std::to_string(level)).activeSelf());
    EXPECT_TRUE(w.controller().mb_timerSet);
    platform::VehicleController& vehicle = takeWheel(w.car());
    RouteDriver driver{CheckpointRoute(level)};
    RunResult result;
    // Five seconds more than the level allows, so the game's own timer can fail the run first and
    // the loop still ends if it does not.
    const int limit = static_cast<int>((CheckpointTime(level) + 5.0f) / TestEngine::kDt);
    for (int f = 0; f < limit && !StaticVariables::sv_levelComplete && !StaticVariables::sv_levelFailed;
         ++f) {
        // The controls are set before the frame runs, so that each frame moves the car with the
        // driver's latest decision.
        driver.drive(vehicle, w.car().transform(), w.game.engine.physics());
        w.game.frames(1);
        result.seconds += TestEngine::kDt;
    }
    if (!StaticVariables::sv_levelComplete)
        ADD_FAILURE() << "stopped near " << w.car().transform().position().x << ", "
                      << w.car().transform().position().z << " heading for route point " << driver.next;
    result.won = StaticVariables::sv_levelComplete;
    result.failed = StaticVariables::sv_levelFailed;
    if (result.won) {
        // Progress was already at 11 when the world was made, and winning an earlier level must
        // not lower it.
        EXPECT_EQ(w.game.engine.prefs().getInt("z2"), 11);
        EXPECT_NE(w.game.frameOf(platform::Log::Level::Info, "LevelComplete"), -1);
    }
    return result;
}

} // namespace

// The parameter is a pair: the level, then the car's number counted from 1.
class CheckpointDrive : public ::testing::TestWithParam<std::tuple<int, int>> {};

// Driven well, with the quick first car and the slow heavy last one, each run is won in its time.
TEST_P(CheckpointDrive, DrivingTheRouteWinsTheLevelWithinItsTime) {
    const auto [level, car] = GetParam();
    const RunResult r = driveCheckpointLevel(level, car);
    EXPECT_TRUE(r.won) << "level " << level << " car " << car << " after " << r.seconds << " s";
    EXPECT_FALSE(r.failed);
    // The time asks for a decent drive: a careless one at half the pace would not make it.
    EXPECT_LT(r.seconds * 1.4f, CheckpointTime(level)) << r.seconds;
    // Together the two bounds tie the level's time to the drive: with 100 s allowed, a run must
    // take between about 45.5 and 71.4 s. A change to the route, the cars or the driver can
    // therefore call for new level times.
    EXPECT_GT(r.seconds * 2.2f, CheckpointTime(level)) << r.seconds;
    std::printf("level %d car %d: %.2f s of %.0f\n", level, car, static_cast<double>(r.seconds),
                static_cast<double>(CheckpointTime(level)));
}

INSTANTIATE_TEST_SUITE_P(Levels, CheckpointDrive,
                         ::testing::Combine(::testing::ValuesIn(kCheckpointLevels), ::testing::Values(1, 10)),
                         [](const auto& info) {
                             // Names such as "Level3Car10". GoogleTest needs them unique and made
                             // of letters, digits and underscores.
                             return "Level" + std::to_string(std::get<0>(info.param)) + "Car" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Standing still, the clock runs out: the fail page comes at the level's time, not before.
TEST(CheckpointLevels, IdlingLetsTheTimerRunOut) {
    World w(SceneNames::Traffic);
    w.startCheckpointLevel(3);
    ASSERT_TRUE(w.controller().mb_timerSet);
    // Looks at the clock from both sides: 1 s before the end nothing has failed, and 1.5 s later,
    // half a second past it, the level has.
    w.game.seconds(CheckpointTime(3) - 1.0f);
    EXPECT_FALSE(StaticVariables::sv_levelFailed);
    w.game.seconds(1.5);
    EXPECT_TRUE(StaticVariables::sv_levelFailed);
    EXPECT_FALSE(StaticVariables::sv_levelComplete);
    EXPECT_NE(w.game.frameOf(platform::Log::Level::Info, "LevelFail"), -1);
}

// ---- The loop of "CheckPoint".

TEST(CheckpointLoop, EighteenGatesOnTheCircuitShownInTheLoopsOrder) {
    World w(SceneNames::CheckPoint);
    auto* manager = w.object("CheckPointLoop").getComponent<CheckPointManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->mg_checkPoint.size(), 18u);
    // The manager is also reached through this static pointer, which must lead to the loop's own
    // one.
    EXPECT_EQ(CheckPointManager::mscript_chckpnt, manager);
    const std::vector<Vec3>* sites = w.scene().path("CheckPointGateSites");
    ASSERT_TRUE(sites && sites->size() == 18u);
    for (std::size_t i = 0; i < 18; ++i) {
        Object* gate = manager->mg_checkPoint[i];
        EXPECT_EQ(gate->name(), "CheckPoint" + std::to_string(i + 1));
        EXPECT_NE(gate->getComponent<CheckpointTrig>(), nullptr);
        EXPECT_TRUE(insideBox(*gate, (*sites)[i] + Vec3(0, 1.5f, 0)));
        EXPECT_EQ(gate->activeSelf(), i == 0) << i;
    }

    // Through whichever gate stands, lap after lap: the first lap goes 1 to 18, the second every other.
    auto shown = [&] {
        // The numbers of the standing gates, counted from 1 and in rising order, so the last entry
        // is the highest.
        std::vector<int> out;
        for (std::size_t i = 0; i < 18; ++i)
            if (manager->mg_checkPoint[i]->activeSelf()) out.push_back(static_cast<int>(i) + 1);
        return out;
    };
    std::vector<int> passed;
    int gate = 1;
    // 27 passes are the 18 gates of the first lap and the 9 odd ones, 1 to 17, of the second.
    for (int pass = 0; pass < 27; ++pass) {
        w.place(manager->mg_checkPoint[std::size_t(gate - 1)]->transform().position() + Vec3(0, 0.5f, 0));
        w.game.frames(5);
        passed.push_back(gate);
        // Away from the gates before the next, so each entry is a new one.
        w.place(Vec3(-300, 0.5f, 300));
        w.game.frames(5);
        const std::vector<int> now = shown();
        ASSERT_FALSE(now.empty()) << "after pass " << pass;
        EXPECT_EQ(std::count(now.begin(), now.end(), gate), 0) << "a passed gate hides itself";
        // Should more than one gate stand, the highest is taken next.
        gate = now.back();
    }
    // The 19 entries are the whole first lap and the gate that opens the second, which must be 1
    // again.
    const std::vector<int> firstLap(passed.begin(), passed.begin() + 19);
    std::vector<int> expected;
    for (int k = 1; k <= 18; ++k)
        expected.push_back(k);
    expected.push_back(1);
    EXPECT_EQ(firstLap, expected);
    // Index 18 held gate 1 of the second lap, so 19 and 20 are its next two gates; 3 and 5 show
    // that the even ones are skipped.
    EXPECT_EQ(passed[19], 3) << "the second lap runs 1, 3, 5, ...";
    EXPECT_EQ(passed[20], 5);
}
