#include "controls/ChaseCamera.h"

#include "platform/Camera.h"
#include "support/PhysicsCar.h"
#include "world/TreeCrowns.h"

#include <gtest/gtest.h>

using platform::Vec3;

namespace {

// A car on open ground with the chase camera behind it, and room for a wall or a tree.
struct Chase : PhysicsWorld {
    PhysicsCar car;
    ChaseCamera* chase = nullptr;
    platform::Camera* view = nullptr;

    explicit Chase(std::function<void(platform::Scene&)> extra = {}) {
        ground();
        if (extra) extra(scene());
        car = PhysicsCar::build(scene(), Vec3(0), 1);
        platform::Object& camera = scene().createObject("Camera");
        view = &camera.addComponent<platform::Camera>();
        view->fieldOfView = 58.0f;
        chase = &camera.addComponent<ChaseCamera>();
        steps(2);
    }
    Vec3 camera() { return chase->transform().position(); }
    float behind() { return -camera().z; } // the car faces +z from the origin
};

} // namespace

TEST(ChaseCameraTest, StandsBehindAndAboveTheCarWithNothingInTheWay) {
    Chase c;
    EXPECT_NEAR(c.behind(), c.chase->distance, 0.3f);
    EXPECT_NEAR(c.camera().y, c.chase->height, 0.3f);
}

TEST(ChaseCameraTest, AWallBehindTheCarPullsTheCameraInAndItEasesBackOut) {
    // A building's wall 3 m behind the car.
    Chase c([](platform::Scene& s) {
        platform::Object& wall = s.createObject("Wall");
        wall.transform().setPosition(Vec3(0, 5, -3.5f));
        wall.addComponent<platform::BoxCollider>().setSize(Vec3(40, 10, 1));
    });
    for (int i = 0; i < 30; ++i) {
        c.steps(1);
        EXPECT_LT(c.behind(), 3.0f - c.chase->radius + 0.05f) << "this side of the wall, frame " << i;
    }
    // The wall gone, the camera goes back to its place, not in one jump.
    c.scene().find("Wall")->destroy();
    c.steps(1);
    EXPECT_LT(c.behind(), 3.2f);
    c.steps(100);
    EXPECT_NEAR(c.behind(), c.chase->distance, 0.3f);
}

TEST(ChaseCameraTest, KeepsOutOfATreeCrownOverItsPlace) {
    const Vec3 crown(0, 2.5f, -6.0f);
    Chase c([&](platform::Scene& s) {
        s.createObject("Trees").addComponent<TreeCrowns>().add({crown, 1.8f});
    });
    c.steps(30);
    EXPECT_GT(glm::length(c.camera() - crown), 1.8f + c.chase->radius - 0.05f);
}

TEST(ChaseCameraTest, TheViewWidensWithSpeed) {
    Chase c;
    EXPECT_NEAR(c.view->fieldOfView, 58.0f, 0.1f);
    for (int i = 0; i < 300 && c.car.speed() < 30.0f; ++i) {
        c.car.vehicle->Move(0, 1);
        c.steps(1);
    }
    c.steps(20);
    EXPECT_GT(c.view->fieldOfView, 62.0f);
    EXPECT_LE(c.view->fieldOfView, 58.0f + c.chase->speedFieldOfView);
}
