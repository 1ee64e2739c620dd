#include "platform/Physics.h"

#include "platform/Collider.h"
#include "platform/RigidBody.h"
#include "support/PhysicsCar.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using platform::BoxCollider;
using platform::Object;
using platform::RaycastHit;
using platform::RigidBody;
using platform::SphereCollider;
using platform::Vec3;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Writes every physics event its object hears as "OBJECT enter|exit|hit OTHER".
class EventLog : public platform::Component {
public:
    explicit EventLog(std::vector<std::string>& lines) : lines_(&lines) {}
    void onTriggerEnter(Object& other) override { note("enter", other); }
    void onTriggerExit(Object& other) override { note("exit", other); }
    void onCollision(Object& other) override { note("hit", other); }

private:
    void note(const char* what, Object& other) {
        lines_->push_back(object().name() + " " + what + " " + other.name());
    }
    std::vector<std::string>* lines_;
};

// Destroys its own object when anything enters its trigger.
class SelfDestruct : public platform::Component {
public:
    void onTriggerEnter(Object&) override { object().destroy(); }
};

// Switches off the other collider's object when it enters.
class Disabler : public platform::Component {
public:
    void onTriggerEnter(Object& other) override { other.setActive(false); }
};

using Lines = std::vector<std::string>;

// A trigger zone 4 m wide at x = 10 and a body shaped like the player's car (a root collider tagged
// "Player" and a child collider tagged "PlayerBody") gliding through it at 5 m/s without gravity.
struct ZoneRun : PhysicsWorld {
    Lines lines;
    Object* zone = nullptr;
    Object* car = nullptr;
    Object* cabin = nullptr;

    ZoneRun() {
        zone = &box("Zone", Vec3(10, 0, 0), Vec3(4, 4, 4));
        zone->getComponent<BoxCollider>()->setTrigger(true);
        car = &scene().createObject("Player");
        car->setTag("Player");
        car->addComponent<BoxCollider>().setSize(Vec3(1, 0.5f, 2));
        cabin = &scene().createObject("PlayerBody", car);
        cabin->setTag("PlayerBody");
        cabin->transform().setLocalPosition(Vec3(0, 0.6f, 0));
        cabin->addComponent<BoxCollider>().setSize(Vec3(0.8f, 0.6f, 1));
        auto& rb = car->addComponent<RigidBody>();
        rb.useGravity = false;
        rb.setVelocity(Vec3(5, 0, 0));
    }
    void logAll() {
        zone->addComponent<EventLog>(lines);
        car->addComponent<EventLog>(lines);
        cabin->addComponent<EventLog>(lines);
    }
};

} // namespace

TEST(PhysicsTest, BodiesFallOntoStaticGroundAndRestOnIt) {
    struct Case {
        const char* name;
        bool sphere;
        Vec3 size; // box size, or radius in x
        float restY;
    };
    const Case cases[] = {{"1 m box", false, Vec3(1, 1, 1), 0.5f},
                          {"flat box", false, Vec3(2, 0.2f, 2), 0.1f},
                          {"ball", true, Vec3(0.3f, 0, 0), 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        w.ground();
        Object& o = w.scene().createObject("Falling");
        o.transform().setPosition(Vec3(0, 4, 0));
        if (c.sphere) {
            o.addComponent<SphereCollider>().setRadius(c.size.x);
        } else {
            o.addComponent<BoxCollider>().setSize(c.size);
        }
        auto& rb = o.addComponent<RigidBody>();
        rb.mass = 3.0f;
        w.steps(10);
        EXPECT_LT(o.transform().position().y, 3.9f); // falling
        EXPECT_LT(rb.velocity().y, -1.0f);
        w.seconds(4.0f);
        EXPECT_NEAR(o.transform().position().y, c.restY, 0.01f);
        EXPECT_NEAR(o.transform().position().x, 0.0f, 0.001f);
        EXPECT_LT(glm::length(rb.velocity()), 0.01f);
    }
}

TEST(PhysicsTest, ObjectCountCountsStaticMovingAndTriggerObjects) {
    ZoneRun w;
    w.ground();
    // Ground, zone and the car's body (its two colliders make one compound).
    EXPECT_EQ(w.physics().objectCount(), 3);
    w.zone->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(w.physics().objectCount(), 2);
}

TEST(PhysicsTest, TriggerTellsBothSidesOnceOfEachColliderEnteringAndLeaving) {
    ZoneRun w;
    w.logAll();
    w.seconds(5.0f); // from x = 0 to x = 25: in at about 1.5 s, out at about 3.5 s
    // Root and cabin enter in the same step; which of the two comes first is not part of the contract.
    const Lines enters = {"Zone enter Player", "Player enter Zone", "Zone enter PlayerBody",
                          "PlayerBody enter Zone"};
    const Lines exits = {"Zone exit Player", "Player exit Zone", "Zone exit PlayerBody",
                         "PlayerBody exit Zone"};
    ASSERT_EQ(w.lines.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(std::count(w.lines.begin(), w.lines.begin() + 4, enters[i]), 1) << enters[i];
        EXPECT_EQ(std::count(w.lines.begin() + 4, w.lines.end(), exits[i]), 1) << exits[i];
    }
}

// Contacts are followed for an object when any component on it has a hook of its own; one listening side is
// enough, and the other side's objects stay out of it.
TEST(PhysicsTest, OnlyObjectsWithAContactHookAreFollowedAndOneSideIsEnough) {
    struct Quiet : platform::Component {};
    struct LoudChild : EventLog {
        using EventLog::EventLog;
    };
    static_assert(!platform::hearsContacts<platform::Component>());
    static_assert(!platform::hearsContacts<Quiet>());
    static_assert(!platform::hearsContacts<BoxCollider>());
    static_assert(platform::hearsContacts<EventLog>());
    static_assert(platform::hearsContacts<LoudChild>());
    static_assert(platform::hearsContacts<SelfDestruct>());

    ZoneRun w;
    w.car->addComponent<Quiet>();
    w.cabin->addComponent<LoudChild>(w.lines);
    EXPECT_FALSE(w.zone->hearsContacts());
    EXPECT_FALSE(w.car->hearsContacts());
    EXPECT_TRUE(w.cabin->hearsContacts());
    w.seconds(5.0f);
    EXPECT_EQ(w.lines, (Lines{"PlayerBody enter Zone", "PlayerBody exit Zone"}));
}

TEST(PhysicsTest, TriggerEntersOnlyOnRealOverlap) {
    ZoneRun w;
    w.logAll();
    // The front of the car reaches the zone's face (x = 8) when the car is at x = 7.5, after 1.5 s at
    // 5 m/s. Bounding boxes meet a little before; the event waits for the shapes themselves.
    w.steps(73); // front at 7.8
    EXPECT_TRUE(w.lines.empty());
    w.steps(5); // front at 8.3
    EXPECT_EQ(w.lines.size(), 4u);
}

TEST(PhysicsTest, HandlerDestroyingTheTriggerDuringEnterIsSafe) {
    ZoneRun w;
    w.zone->addComponent<SelfDestruct>();
    w.logAll();
    w.seconds(2.0f);
    // The zone is told first and goes at once: nobody hears of it again, not even of an exit.
    EXPECT_TRUE(w.lines.empty());
    EXPECT_EQ(w.scene().find("Zone"), nullptr);
    EXPECT_EQ(w.physics().objectCount(), 1);
    w.seconds(3.0f);
    EXPECT_TRUE(w.lines.empty());
}

TEST(PhysicsTest, HandlerSwitchingOffTheEnteringObjectEndsItsEvents) {
    ZoneRun w;
    w.logAll();
    w.zone->addComponent<Disabler>();
    w.seconds(5.0f);
    // The car is switched off by the first enter it causes; no exit follows.
    EXPECT_FALSE(w.car->activeSelf());
    for (const std::string& line : w.lines)
        EXPECT_EQ(line.find("exit"), std::string::npos) << line;
    EXPECT_EQ(w.physics().objectCount(), 1); // the zone alone
}

TEST(PhysicsTest, TriggerOnAMovingBodyFollowsItAndNoticesScenery) {
    PhysicsWorld w;
    Lines lines;
    Object& post = w.box("Post", Vec3(10, 0, 0), Vec3(1, 3, 1));
    post.addComponent<EventLog>(lines);
    Object& car = w.scene().createObject("Car");
    car.addComponent<BoxCollider>().setSize(Vec3(1, 1, 1));
    Object& sensor = w.scene().createObject("Sensor", &car);
    sensor.transform().setLocalPosition(Vec3(0, -1.5f, 0)); // low enough to sweep the post's top (1.5)
    auto& zone = sensor.addComponent<BoxCollider>();
    zone.setSize(Vec3(1, 1, 1));
    zone.setTrigger(true);
    sensor.addComponent<EventLog>(lines);
    auto& rb = car.addComponent<RigidBody>();
    rb.useGravity = false;
    rb.setVelocity(Vec3(5, 0, 0));
    car.transform().setPosition(Vec3(0, 3, 0)); // the car's own box clears the post
    w.seconds(4.0f);
    const Lines expected = {"Sensor enter Post", "Post enter Sensor", "Sensor exit Post", "Post exit Sensor"};
    EXPECT_EQ(lines, expected);
}

TEST(PhysicsTest, CollisionReachesBothObjectsOnceWhenTheyStartTouching) {
    PhysicsWorld w;
    Lines lines;
    Object& ground = w.ground();
    ground.addComponent<EventLog>(lines);
    Object& box = w.body("Crate", Vec3(0, 2, 0), Vec3(1, 1, 1));
    box.addComponent<EventLog>(lines);
    w.seconds(3.0f); // lands, settles and rests: one touch only
    EXPECT_EQ(lines, (Lines{"Ground hit Crate", "Crate hit Ground"}));
}

TEST(PhysicsTest, HandMovingATransformMovesItsBody) {
    PhysicsWorld w;
    w.ground();
    // Dynamic: jumps there and keeps its velocity.
    Object& free = w.body("Free", Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    auto& freeBody = *free.getComponent<RigidBody>();
    freeBody.useGravity = false;
    w.steps(1);
    freeBody.setVelocity(Vec3(0, 0, 2));
    free.transform().setPosition(Vec3(50, 10, 0));
    w.steps(1);
    EXPECT_NEAR(free.transform().position().x, 50.0f, 1e-3f);
    EXPECT_NEAR(free.transform().position().y, 10.0f, 1e-3f);
    EXPECT_NEAR(freeBody.velocity().z, 2.0f, 1e-3f);

    // Static: the collider moves with its object (a falling box now lands on it up there).
    Object& shelf = w.box("Shelf", Vec3(-20, 0, 0), Vec3(4, 1, 4));
    w.steps(1);
    shelf.transform().setPosition(Vec3(-20, 5, 0));
    Object& crate = w.body("Crate", Vec3(-20, 8, 0), Vec3(1, 1, 1));
    w.seconds(3.0f);
    EXPECT_NEAR(crate.transform().position().y, 6.0f, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(w.physics().raycast(Vec3(-21, 20, 1), Vec3(0, -1, 0), 100.0f, hit));
    EXPECT_EQ(hit.object, &shelf);
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);

    // Kinematic: follows its transform and pushes a dynamic box aside.
    Object& pusher = w.body("Pusher", Vec3(20, 1, 0), Vec3(1, 2, 3));
    pusher.getComponent<RigidBody>()->isKinematic = true;
    Object& pushed = w.body("Pushed", Vec3(22, 0.5f, 0), Vec3(1, 1, 1));
    w.steps(5);
    for (int i = 0; i < 50; ++i) {
        pusher.transform().translate(Vec3(0.06f, 0, 0), platform::Space::World); // 3 m/s
        w.steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 23.0f, 1e-3f);
    EXPECT_NEAR(pusher.transform().position().y, 1.0f, 1e-4f); // gravity does not move it
    EXPECT_GT(pushed.transform().position().x, 23.9f);
    EXPECT_NEAR(pusher.getComponent<RigidBody>()->velocity().x, 3.0f, 0.01f);
}

TEST(PhysicsTest, BodyUnderAParentGetsItsWorldPose) {
    PhysicsWorld w;
    w.ground();
    Object& shelf = w.scene().createObject("Shelf");
    shelf.transform().setPosition(Vec3(5, 3, 0));
    shelf.transform().setEulerAngles(Vec3(0, 90, 0));
    shelf.transform().setLocalScale(Vec3(2, 2, 2));
    Object& crate = w.scene().createObject("Crate", &shelf);
    crate.transform().setLocalPosition(Vec3(1, 0, 0));                 // world (5, 3, -2)
    crate.addComponent<BoxCollider>().setSize(Vec3(0.5f, 0.5f, 0.5f)); // 1 m once scaled
    crate.addComponent<RigidBody>();
    w.seconds(3.0f);
    const Vec3 p = crate.transform().position();
    EXPECT_NEAR(p.x, 5.0f, 1e-3f);
    EXPECT_NEAR(p.y, 0.5f, 0.01f);
    EXPECT_NEAR(p.z, -2.0f, 1e-3f);
    EXPECT_EQ(crate.parent(), &shelf);
    EXPECT_EQ(shelf.transform().position(), Vec3(5, 3, 0));
}

TEST(PhysicsTest, BodyAddedAtRunTimeTakesOverTheStaticColliderAndFalls) {
    PhysicsWorld w;
    w.ground();
    Object& gate = w.box("Gate", Vec3(0, 5, 0), Vec3(4, 0.3f, 0.3f));
    w.seconds(1.0f);
    EXPECT_EQ(gate.transform().position().y, 5.0f);
    const int count = w.physics().objectCount();
    auto& rb = gate.addComponent<RigidBody>();
    rb.mass = 0.0f; // counts as 1 kg
    w.seconds(3.0f);
    EXPECT_NEAR(gate.transform().position().y, 0.15f, 0.03f); // fell and lies flat
    EXPECT_EQ(w.physics().objectCount(), count);              // the same collider, not a second one
    RaycastHit hit;
    ASSERT_TRUE(w.physics().raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20.0f, hit));
    EXPECT_EQ(hit.object, &gate);
}

TEST(PhysicsTest, RemovingABodyLeavesItsCollidersAsScenery) {
    PhysicsWorld w;
    Object& crate = w.body("Crate", Vec3(0, 5, 0), Vec3(1, 1, 1));
    w.seconds(0.5f);
    const float y = crate.transform().position().y;
    crate.getComponent<RigidBody>()->setEnabled(false);
    w.seconds(1.0f);
    EXPECT_EQ(crate.transform().position().y, y);
    RaycastHit hit;
    ASSERT_TRUE(w.physics().raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), 50.0f, hit));
    EXPECT_EQ(hit.object, &crate);
}

TEST(PhysicsTest, DragSlowsABodyInTheUsualWay) {
    PhysicsWorld w;
    Object& o = w.body("Puck", Vec3(0, 0, 0), Vec3(1, 1, 1));
    auto& rb = *o.getComponent<RigidBody>();
    rb.useGravity = false;
    rb.drag = 1.0f;
    rb.setVelocity(Vec3(10, 0, 0));
    w.steps(50);
    // Each 0.02 s step keeps 1 / (1 + 1 × 0.02) of the velocity.
    EXPECT_NEAR(rb.velocity().x, 10.0f * std::pow(1.0f / 1.02f, 50.0f), 1e-3f);
    rb.drag = kNaN; // no drag, not a broken body
    w.steps(10);
    EXPECT_NEAR(rb.velocity().x, 10.0f * std::pow(1.0f / 1.02f, 50.0f), 1e-3f);
}

TEST(PhysicsTest, KinematicFlagSetAtRunTimeFreezesTheBody) {
    PhysicsWorld w;
    Object& o = w.body("Crate", Vec3(0, 50, 0), Vec3(1, 1, 1));
    auto& rb = *o.getComponent<RigidBody>();
    w.seconds(1.0f);
    EXPECT_LT(rb.velocity().y, -5.0f);
    rb.setKinematic(true);
    EXPECT_EQ(rb.velocity(), Vec3(0));
    const float y = o.transform().position().y;
    w.seconds(1.0f);
    EXPECT_EQ(o.transform().position().y, y);
    rb.setKinematic(false);
    w.seconds(0.5f);
    EXPECT_LT(o.transform().position().y, y - 0.5f);
}

TEST(PhysicsTest, CentreOfMassOffsetMakesABodyTip) {
    PhysicsWorld w;
    w.ground();
    // A tall block stands on its base; with its weight moved out over the edge it falls over.
    Object& standing = w.body("Standing", Vec3(0, 1, 0), Vec3(0.5f, 2, 0.5f));
    Object& tipping = w.body("Tipping", Vec3(5, 1, 0), Vec3(0.5f, 2, 0.5f));
    tipping.getComponent<RigidBody>()->centerOfMass = Vec3(0.4f, 0.5f, 0);
    w.seconds(3.0f);
    EXPECT_GT(standing.transform().up().y, 0.999f);
    EXPECT_LT(tipping.transform().up().y, 0.2f);
    EXPECT_GT(tipping.transform().position().x, 5.3f); // fell towards +x
}

// A body that stood still for a while (asleep) still takes a new centre of mass or gravity setting at the
// next step.
TEST(PhysicsTest, SettingsOfABodyAtRestStillTakeHold) {
    PhysicsWorld w;
    w.ground();
    Object& block = w.body("Block", Vec3(0, 1, 0), Vec3(0.5f, 2, 0.5f));
    Object& floating = w.body("Floating", Vec3(10, 5, 0), Vec3(1, 1, 1));
    floating.getComponent<RigidBody>()->useGravity = false;
    w.seconds(3.0f); // long enough for the block to fall asleep
    EXPECT_GT(block.transform().up().y, 0.999f);
    EXPECT_NEAR(floating.transform().position().y, 5.0f, 1e-4f);
    block.getComponent<RigidBody>()->centerOfMass = Vec3(0.4f, 0.5f, 0);
    floating.getComponent<RigidBody>()->useGravity = true;
    w.seconds(3.0f);
    EXPECT_LT(block.transform().up().y, 0.2f);
    EXPECT_LT(floating.transform().position().y, 1.0f);
}

TEST(PhysicsTest, ForcesPushThroughTheCentreOfMassForOneStep) {
    PhysicsWorld w;
    Object& o = w.body("Puck", Vec3(0, 0, 0), Vec3(1, 1, 1), 2.0f);
    auto& rb = *o.getComponent<RigidBody>();
    rb.useGravity = false;
    rb.addForce(Vec3(100, 0, 0)); // before the body is built: kept for its first step
    w.steps(1);
    EXPECT_NEAR(rb.velocity().x, 100.0f / 2.0f * 0.02f, 1e-4f); // 1 m/s after one step
    rb.addForce(Vec3(0, 0, 50));
    w.steps(5);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rb.velocity().z, 0.5f, 1e-4f);
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 0.0f, 1e-6f);
}

TEST(PhysicsTest, RaycastFindsTheNearestSolidColliderAndPassesTriggers) {
    ZoneRun w;
    w.ground();
    w.zone->transform().setPosition(Vec3(0, 5, 0));
    w.car->getComponent<RigidBody>()->setVelocity(Vec3(0));
    w.car->transform().setPosition(Vec3(0, 2, 0));
    RaycastHit hit;
    // Down from above: through the trigger, onto the cabin (a child collider of the body).
    ASSERT_TRUE(w.physics().raycast(Vec3(0, 20, 0), Vec3(0, -3, 0), 100.0f, hit));
    EXPECT_EQ(hit.object, w.cabin);
    EXPECT_NEAR(hit.distance, 20.0f - 2.9f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // Beside the car, the ground's top exactly, far from the ground box's centre.
    ASSERT_TRUE(w.physics().raycast(Vec3(1500, 3, -1700), Vec3(0, -1, 0), 10.0f, hit));
    EXPECT_EQ(hit.object->name(), "Ground");
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    // Too short, or pointing away.
    EXPECT_FALSE(w.physics().raycast(Vec3(100, 3, 0), Vec3(0, -1, 0), 2.9f, hit));
    EXPECT_FALSE(w.physics().raycast(Vec3(100, 3, 0), Vec3(0, 1, 0), 100.0f, hit));
}

// A static collider already in the world, changed through each setter after a step: the next ray sees it.
TEST(PhysicsTest, SettingsChangedAfterASettledStepReshapeTheCollider) {
    struct Case {
        const char* change;
        std::function<void(Object&)> apply;
        bool hit;
        float top; // the height the ray from above meets
    };
    const std::vector<Case> cases = {
        {"nothing", [](Object&) {}, true, 1.0f},
        {"size", [](Object& o) { o.getComponent<BoxCollider>()->setSize(Vec3(2, 4, 2)); }, true, 2.0f},
        {"centre", [](Object& o) { o.getComponent<BoxCollider>()->setCenter(Vec3(0, 3, 0)); }, true, 4.0f},
        {"trigger", [](Object& o) { o.getComponent<BoxCollider>()->setTrigger(true); }, false, 0.0f},
        {"radius", [](Object& o) { o.getComponent<SphereCollider>()->setRadius(3.0f); }, true, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        PhysicsWorld w;
        Object& o = w.scene().createObject("Thing");
        if (std::string(c.change) == "radius") {
            o.addComponent<SphereCollider>().setRadius(1.0f);
        } else {
            o.addComponent<BoxCollider>().setSize(Vec3(2, 2, 2));
        }
        w.steps(2);
        c.apply(o);
        w.steps(1);
        RaycastHit hit;
        ASSERT_EQ(w.physics().raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), 100.0f, hit), c.hit);
        if (c.hit) {
            EXPECT_NEAR(hit.point.y, c.top, 1e-3f);
        }
    }
}

// A sphere turned in place needs nothing new in the world, but its turn still counts once it moves, is given
// a centre off its origin, or carries a child collider.
TEST(PhysicsTest, SphereTurnedInPlaceKeepsItsTurnForItsNextChange) {
    PhysicsWorld w;
    Object& o = w.scene().createObject("Ball");
    o.addComponent<SphereCollider>().setRadius(0.5f);
    Object& arm = w.box("Arm", Vec3(2, 0, 0), Vec3(0.2f, 0.2f, 0.2f), &o);
    w.steps(1);
    for (int i = 0; i < 9; ++i) {
        o.transform().rotate(Vec3(0, 1, 0), 10.0f, platform::Space::Self);
        w.steps(1);
    }
    RaycastHit hit;
    // The child went round with it; the sphere stayed at the origin.
    ASSERT_TRUE(w.physics().raycast(Vec3(0, 20, -2), Vec3(0, -1, 0), 100.0f, hit));
    EXPECT_EQ(hit.object, &arm);
    ASSERT_TRUE(w.physics().raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), 100.0f, hit));
    EXPECT_EQ(hit.object, &o);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    // A centre off the origin lies along the turned axes.
    o.getComponent<SphereCollider>()->setCenter(Vec3(0, 0, 2));
    w.steps(1);
    ASSERT_TRUE(w.physics().raycast(Vec3(2, 20, 0), Vec3(0, -1, 0), 100.0f, hit));
    EXPECT_EQ(hit.object, &o);
    EXPECT_FALSE(w.physics().raycast(Vec3(0, 20, 2), Vec3(0, -1, 0), 100.0f, hit));
}

TEST(PhysicsTest, BadInputIsRefused) {
    PhysicsWorld w;
    w.ground();
    Object& o = w.body("Crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    auto& rb = *o.getComponent<RigidBody>();
    rb.mass = kNaN;
    w.steps(5);
    rb.setVelocity(Vec3(kNaN, 0, 0));
    rb.setAngularVelocity(Vec3(0, kInf, 0));
    rb.addForce(Vec3(0, kNaN, 0));
    w.steps(5);
    EXPECT_EQ(rb.velocity(), rb.velocity()); // not NaN
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.01f);
    rb.setVelocity(Vec3(1e30f, 0, 0)); // capped, not exploding
    w.steps(2);
    EXPECT_TRUE(std::isfinite(o.transform().position().x));
    EXPECT_LE(glm::length(rb.velocity()), 1e4f + 1.0f);

    // A transform broken by hand is not followed; the body carries on from where it was.
    o.transform().setPosition(Vec3(kNaN, 0, 0));
    w.steps(1);
    EXPECT_TRUE(std::isfinite(o.transform().position().x));

    w.physics().setGravity(Vec3(0, kNaN, 0));
    EXPECT_EQ(w.physics().gravity(), Vec3(0, -9.81f, 0));
    RaycastHit hit;
    EXPECT_FALSE(w.physics().raycast(Vec3(kNaN, 0, 0), Vec3(0, -1, 0), 10.0f, hit));
    EXPECT_FALSE(w.physics().raycast(Vec3(0, 5, 0), Vec3(0, 0, 0), 10.0f, hit));
    EXPECT_FALSE(w.physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), kNaN, hit));
    EXPECT_TRUE(w.physics().raycast(Vec3(3, 5, 3), Vec3(0, -1, 0), kInf, hit));
    w.physics().step(kNaN);
    w.physics().step(-1.0f);
    w.physics().step(0.0f);

    // Shapes of no size or of NaN size still collide as small boxes.
    Object& thin = w.body("Thin", Vec3(10, 2, 0), Vec3(0, kNaN, 0));
    w.seconds(2.0f);
    EXPECT_TRUE(std::isfinite(thin.transform().position().y));
    EXPECT_GT(thin.transform().position().y, -0.1f);
}

TEST(PhysicsTest, GravityCanChangeWhileBodiesSleep) {
    PhysicsWorld w;
    w.ground();
    Object& o = w.body("Crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1));
    w.seconds(4.0f); // asleep by now
    w.physics().setGravity(Vec3(0, 9.81f, 0));
    w.seconds(1.0f);
    EXPECT_GT(o.transform().position().y, 3.0f);
}

// Where a downward ray at (x, z) first meets a solid collider (null object when it meets none).
RaycastHit hitBelow(PhysicsWorld& w, float x, float z) {
    RaycastHit hit;
    if (!w.physics().raycast(Vec3(x, 50, z), Vec3(0, -1, 0), 100.0f, hit)) hit = RaycastHit{};
    return hit;
}

TEST(PhysicsTest, SceneryFollowsEveryKindOfMoveUpItsParentChain) {
    // A 1 m plank two levels below a bare holder: moves of any object up the chain carry it along, also
    // several in one frame and a move put back before the next step.
    PhysicsWorld w;
    Object& holder = w.scene().createObject("Holder");
    Object& arm = w.scene().createObject("Arm", &holder);
    Object& plank = w.box("Plank", Vec3(0, 0, 0), Vec3(1, 1, 1), &arm);
    Object& other = w.scene().createObject("Other");
    other.transform().setPosition(Vec3(-30, 0, 0));
    struct Case {
        const char* what;
        std::function<void()> move;
        Vec3 centre; // where the plank's centre stands afterwards
        float top;   // its top face
    };
    const std::vector<Case> cases = {
        {"holder moved", [&] { holder.transform().setPosition(Vec3(10, 2, 0)); }, Vec3(10, 2, 0), 2.5f},
        {"arm moved", [&] { arm.transform().setLocalPosition(Vec3(0, 0, 5)); }, Vec3(10, 2, 5), 2.5f},
        {"holder scaled", [&] { holder.transform().setLocalScale(Vec3(2, 2, 2)); }, Vec3(10, 2, 10), 3.0f},
        {"holder turned", [&] { holder.transform().setEulerAngles(Vec3(0, 90, 0)); }, Vec3(20, 2, 0), 3.0f},
        {"moved twice",
         [&] {
             holder.transform().setPosition(Vec3(0, 0, 0));
             holder.transform().setPosition(Vec3(0, 4, 0));
         },
         Vec3(10, 4, 0), 5.0f},
        {"moved and put back",
         [&] {
             arm.transform().setLocalPosition(Vec3(0, 0, 9));
             arm.transform().setLocalPosition(Vec3(0, 0, 5));
         },
         Vec3(10, 4, 0), 5.0f},
        {"plank given another parent", [&] { plank.setParent(&other, false); }, Vec3(-30, 0, 0), 0.5f},
    };
    w.steps(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.move();
        w.steps(1);
        const RaycastHit hit = hitBelow(w, c.centre.x, c.centre.z);
        EXPECT_EQ(hit.object, &plank);
        EXPECT_NEAR(hit.point.y, c.top, 1e-3f);
    }
    EXPECT_EQ(hitBelow(w, 10, 0).object, nullptr);
}

TEST(PhysicsTest, ColliderBelowAnObjectMovedUnderABodyBecomesPartOfIt) {
    PhysicsWorld w;
    w.ground();
    Object& crate = w.body("Crate", Vec3(0, 5, 0), Vec3(1, 1, 1));
    Object& lid = w.scene().createObject("Lid");
    lid.transform().setPosition(Vec3(0, 5.75f, 0));
    Object& handle = w.box("Handle", Vec3(0, 5.75f, 0), Vec3(0.5f, 0.5f, 0.5f), &lid);
    w.steps(1);
    const int count = w.physics().objectCount();
    lid.setParent(&crate); // the handle's own parent stays the lid
    w.seconds(3.0f);
    EXPECT_EQ(w.physics().objectCount(), count - 1); // one body of two parts, no standalone handle
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    const RaycastHit hit = hitBelow(w, 0, 0);
    EXPECT_EQ(hit.object, &handle);
    EXPECT_NEAR(hit.point.y, 1.5f, 0.02f); // its top, having ridden down on the crate
}

TEST(PhysicsTest, BodyFrozenRightAfterAHandMoveStaysWhereItWasPut) {
    PhysicsWorld w;
    Object& o = w.body("Crate", Vec3(0, 50, 0), Vec3(1, 1, 1));
    auto& rb = *o.getComponent<RigidBody>();
    w.seconds(0.5f);
    o.transform().setPosition(Vec3(7, 20, 0));
    rb.setKinematic(true); // between frames, before any step saw the move
    w.seconds(1.0f);
    EXPECT_EQ(o.transform().position(), Vec3(7, 20, 0));
    EXPECT_EQ(hitBelow(w, 7, 0).object, &o);
}

TEST(PhysicsTest, ObjectsMovedAndDestroyedInTheSameFrameLeaveCleanly) {
    PhysicsWorld w;
    w.ground();
    Object& crate = w.body("Crate", Vec3(0, 3, 0), Vec3(1, 1, 1));
    Object& post = w.box("Post", Vec3(5, 1, 0), Vec3(1, 2, 1));
    Object& parent = w.scene().createObject("Parent");
    w.box("Child", Vec3(-5, 1, 0), Vec3(1, 2, 1), &parent);
    w.steps(1);
    crate.transform().setPosition(Vec3(0, 4, 0));
    post.transform().setPosition(Vec3(5, 2, 0));
    parent.transform().setPosition(Vec3(0, 0, 3));
    crate.destroy();
    post.destroy();
    parent.destroy();   // with its child
    const int left = 1; // the ground
    w.steps(3);
    EXPECT_EQ(w.physics().objectCount(), left);
    EXPECT_EQ(hitBelow(w, 5, 0).object->name(), "Ground");
}

TEST(PhysicsTest, PartsRideOnTheirMovingBodyAndFollowTheirOwnMovesAndItsScale) {
    PhysicsWorld w;
    Object& sled = w.body("Sled", Vec3(0, 0, 0), Vec3(1, 1, 1));
    Object& fin = w.box("Fin", Vec3(0, 0, 2), Vec3(1, 1, 1), &sled);
    auto& rb = *sled.getComponent<RigidBody>();
    rb.useGravity = false;
    rb.setVelocity(Vec3(5, 0, 0));
    w.seconds(1.0f);
    // Carried along by the solver: the fin is where it sits on the sled.
    float x = sled.transform().position().x;
    EXPECT_NEAR(x, 5.0f, 0.2f);
    EXPECT_EQ(hitBelow(w, x, 2).object, &fin);
    // Moved on the sled while it glides: the body takes the new place at the next step.
    fin.transform().setLocalPosition(Vec3(0, 0, -2));
    w.steps(1);
    x = sled.transform().position().x;
    EXPECT_EQ(hitBelow(w, x, -2).object, &fin);
    EXPECT_EQ(hitBelow(w, x, 2).object, nullptr);
    // The sled's own scale reaches its parts, however it moves.
    sled.transform().setLocalScale(Vec3(2, 2, 2));
    w.steps(3);
    x = sled.transform().position().x;
    EXPECT_EQ(hitBelow(w, x, -4).object, &fin);
    EXPECT_EQ(hitBelow(w, x, -2).object, nullptr); // between the sled (to 1) and the fin (from 3)
    EXPECT_EQ(hitBelow(w, x + 0.9f, 0).object, &sled);
}

TEST(PhysicsTest, SphereTurnedInPlaceThenMovedIsFoundWhereItWent) {
    PhysicsWorld w;
    Object& ball = w.scene().createObject("Ball");
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    w.steps(1);
    for (int i = 0; i < 5; ++i) {
        ball.transform().rotate(Vec3(0, 1, 0), 30.0f, platform::Space::Self);
        w.steps(1);
    }
    // A turn and a move in one frame, then a move alone after more turns: each is seen.
    ball.transform().rotate(Vec3(0, 1, 0), 30.0f, platform::Space::Self);
    ball.transform().setPosition(Vec3(4, 0, 0));
    w.steps(1);
    EXPECT_EQ(hitBelow(w, 4, 0).object, &ball);
    EXPECT_EQ(hitBelow(w, 0, 0).object, nullptr);
    for (int i = 0; i < 3; ++i) {
        ball.transform().rotate(Vec3(1, 0, 0), 45.0f, platform::Space::Self);
        w.steps(1);
    }
    ball.transform().setPosition(Vec3(-4, 0, 0));
    w.steps(1);
    EXPECT_EQ(hitBelow(w, -4, 0).object, &ball);
    EXPECT_EQ(hitBelow(w, 4, 0).object, nullptr);
    // Given a child with a collider, a turn in place swings the child round.
    ball.transform().setLocalRotation(platform::identityRotation());
    w.steps(1);
    Object& moon = w.box("Moon", Vec3(-4, 0, 2), Vec3(0.4f, 0.4f, 0.4f), &ball);
    w.steps(1);
    EXPECT_EQ(hitBelow(w, -4, 2).object, &moon);
    ball.transform().setLocalRotation(platform::angleAxis(180.0f, Vec3(0, 1, 0)));
    w.steps(1);
    EXPECT_EQ(hitBelow(w, -4, -2).object, &moon);
    EXPECT_EQ(hitBelow(w, -4, 2).object, nullptr);
}

TEST(PhysicsTest, SphereTurnedInPlaceIsHeardAgainOnceATurnMatters) {
    PhysicsWorld w;
    Object& ball = w.scene().createObject("Ball");
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    Object& rod = w.box("Rod", Vec3(0, 0, 3), Vec3(0.4f, 0.4f, 0.4f));
    w.steps(2);
    ball.transform().rotate(Vec3(0, 1, 0), 90.0f, platform::Space::Self);
    w.steps(1);
    // Something that turns with it, put under it: the next turn swings it round.
    rod.setParent(&ball, true);
    w.steps(1);
    EXPECT_EQ(hitBelow(w, 0, 3).object, &rod);
    ball.transform().rotate(Vec3(0, 1, 0), 180.0f, platform::Space::Self);
    w.steps(1);
    EXPECT_EQ(hitBelow(w, 0, -3).object, &rod);
    EXPECT_EQ(hitBelow(w, 0, 3).object, nullptr);
    // A body of its own: the body turns with it instead of turning it back.
    Object& wheel = w.scene().createObject("Wheel");
    wheel.transform().setPosition(Vec3(10, 0, 0));
    wheel.addComponent<SphereCollider>().setRadius(0.5f);
    w.steps(2);
    wheel.transform().rotate(Vec3(0, 1, 0), 30.0f, platform::Space::Self);
    w.steps(1);
    auto& rb = wheel.addComponent<RigidBody>();
    rb.useGravity = false;
    w.steps(2);
    const platform::Quat turned = platform::angleAxis(120.0f, Vec3(0, 1, 0));
    wheel.transform().setLocalRotation(turned);
    w.steps(2);
    EXPECT_NEAR(std::abs(glm::dot(wheel.transform().rotation(), turned)), 1.0f, 1e-5f);
}
