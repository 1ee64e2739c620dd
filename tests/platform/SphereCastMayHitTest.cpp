#include "platform/Collider.h"
#include "platform/MeshBuilder.h"
#include "platform/Physics.h"
#include "platform/RigidBody.h"
#include "support/PhysicsCar.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>

using platform::Object;
using platform::RaycastHit;
using platform::Vec3;

namespace {

// A yard of scenery of every kind the cast looks at or passes: boxes turned and scaled, spheres, a ramp
// and a convex hull from meshes, a trigger, a box under a moving parent, and bodies (moving, asleep and
// kinematic), some moved by hand after they settled.
struct Yard : PhysicsWorld {
    std::mt19937 random{19};

    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
    Vec3 point(float half, float low, float high) {
        return Vec3(uniform(-half, half), uniform(low, high), uniform(-half, half));
    }

    Yard() {
        ground();
        for (int i = 0; i < 30; ++i) {
            Object& o =
                box("Block", point(60, 0, 6), Vec3(uniform(0.2f, 6), uniform(0.2f, 5), uniform(0.2f, 6)));
            o.transform().setRotation(platform::fromEuler(Vec3(uniform(-30, 30), uniform(0, 360), 0)));
            if (i % 5 == 0) o.transform().setLocalScale(Vec3(uniform(0.5f, 2), 1, uniform(0.5f, 2)));
        }
        for (int i = 0; i < 8; ++i) {
            Object& o = scene().createObject("Ball");
            o.transform().setPosition(point(60, 0, 5));
            o.addComponent<platform::SphereCollider>().setRadius(uniform(0.3f, 2.5f));
        }
        Object& ramp = scene().createObject("Ramp");
        ramp.transform().setPosition(Vec3(12, 0, -8));
        ramp.addComponent<platform::MeshCollider>().setMesh(
            std::make_shared<platform::Mesh>(platform::MeshBuilder::ramp(Vec3(6, 2, 10))));
        Object& hull = scene().createObject("Hull");
        hull.transform().setPosition(Vec3(-15, 1, 20));
        auto& hullShape = hull.addComponent<platform::MeshCollider>();
        hullShape.setMesh(std::make_shared<platform::Mesh>(
            platform::MeshBuilder::sphere(1.5f, platform::MeshBuilder::kWhite, 8, 6)));
        hullShape.setConvex(true);
        box("Zone", Vec3(0, 2, 10), Vec3(8, 4, 8)).getComponent<platform::BoxCollider>()->setTrigger(true);
        for (int i = 0; i < 6; ++i)
            body("Crate", point(40, 0.5f, 3), Vec3(uniform(0.5f, 1.5f)), uniform(1, 50));
        Object& lift = body("Lift", Vec3(-20, 2, -20), Vec3(3, 0.5f, 3));
        lift.getComponent<platform::RigidBody>()->isKinematic = true;
        Object& arm = scene().createObject("Arm");
        arm.transform().setPosition(Vec3(25, 3, 25));
        box("Sign", Vec3(25, 4, 25), Vec3(4, 2, 0.3f), &arm);
        steps(120); // the crates come to rest and sleep; the statics settle
        // Hand moves after settling: a block, the sign's parent, a crate (woken) and the lift.
        scene().find("Block")->transform().setPosition(Vec3(5, 1, 5));
        arm.transform().setPosition(Vec3(24, 3, 26));
        scene().find("Crate")->transform().setPosition(Vec3(-3, 4, -3));
        lift.transform().setPosition(Vec3(-19, 2.5f, -20));
        steps(1);
    }
};

} // namespace

// The test may only answer false where the cast itself meets nothing, and it should answer false where the
// way is clear, or asking first would save nothing.
TEST(SphereCastMayHitTest, NeverDeniesAHitAndClearsOpenWays) {
    Yard y;
    const platform::Physics& physics = y.physics();
    int clear = 0, hits = 0, open = 0;
    constexpr int kCasts = 12000;
    for (int i = 0; i < kCasts; ++i) {
        Vec3 from = y.point(70, 0.3f, 8);
        Vec3 direction = y.point(1, -1, 1);
        // Now and then along an axis, or not of unit length.
        if (i % 7 == 0) direction = i % 3 == 0 ? Vec3(1, 0, 0) : Vec3(0, -1, 0);
        if (i % 11 == 0) direction *= 3.7f;
        const float length = i % 13 == 0 ? y.uniform(20, 200) : y.uniform(0.1f, 9);
        const float radius = i % 17 == 0 ? y.uniform(1, 5) : y.uniform(0.05f, 0.8f);
        // Every fifth skims the ground, just touching it or just clear of it.
        if (i % 5 == 0 && i % 7 != 0) {
            from.y = radius + y.uniform(-0.1f, 0.15f);
            direction.y = 0.0f;
        }
        RaycastHit hit;
        const bool met = physics.sphereCast(from, radius, direction, length, hit);
        const bool may = physics.sphereCastMayHit(from, radius, direction, length);
        ASSERT_TRUE(may || !met) << "cast " << i << " met " << hit.object->name() << " at " << hit.distance;
        hits += met;
        clear += !may;
        open += !met;
    }
    EXPECT_GT(hits, kCasts / 10);
    EXPECT_GT(clear, open / 2) << "of " << open << " casts that met nothing";
}

TEST(SphereCastMayHitTest, CastsThatMakeNoSenseMeetNothing) {
    Yard y;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const Vec3 from(0, 3, 0), down(0, -1, 0);
    struct Case {
        Vec3 from, direction;
        float radius, length;
    };
    const Case cases[] = {
        {Vec3(kNaN, 3, 0), down, 0.5f, 10},
        {from, Vec3(0, kInf, 0), 0.5f, 10},
        {from, Vec3(0), 0.5f, 10},
        {from, down, 0.0f, 10},
        {from, down, kNaN, 10},
        {from, down, 0.5f, 0},
        {from, down, 0.5f, -1},
        {from, down, 0.5f, kNaN},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(y.physics().sphereCastMayHit(c.from, c.radius, c.direction, c.length));
    // Beside them, a sound cast down onto the ground may well hit.
    EXPECT_TRUE(y.physics().sphereCastMayHit(from, 0.5f, down, 10));
}
