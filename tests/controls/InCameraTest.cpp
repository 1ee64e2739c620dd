/*
 * Checks how a follow camera settles five units behind its target. It stands still until a shared
 * flag lets it move, closes the gap by a share that grows with the frame time, and turns the short
 * way round. Each test builds a FollowRig, which creates both objects and starts the engine, then
 * sets the flag and the turning speed before it runs any frame.
 */
#include "controls/InCamera.h"

#include "state/StaticVariables.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using platform::Vec3;

namespace {

// A follow camera at (20, 5, -20) and its target at (0, 2, 10), each with its heading in degrees.
struct FollowRig {
    TestEngine t;
    InCamera* follow = nullptr;
    platform::Transform* target = nullptr;

    FollowRig(float cameraHeading, float targetHeading) {
        t.engine.scenes().add("Follow", [=, this](platform::Scene& s) {
            platform::Object& car = s.createObject("car");
            car.transform().setPosition(Vec3(0, 2, 10));
            car.transform().setEulerAngles(Vec3(0, targetHeading, 0));
            target = &car.transform();
            platform::Object& camera = s.createObject("camera");
            camera.transform().setPosition(Vec3(20, 5, -20));
            camera.transform().setEulerAngles(Vec3(0, cameraHeading, 0));
            follow = &camera.addComponent<InCamera>();
            follow->target = target;
        });
        t.engine.start("Follow");
    }
    Vec3 camera() { return follow->transform().position(); }
};

} // namespace

TEST(InCamera, StandsStillBeforeTheTourButKeepsSmoothingItsHeading) {
    FollowRig rig(0.0f, 90.0f);
    TestEngine& t = rig.t;
    InCamera* follow = rig.follow;
    StaticVariables::sv_cameraInPosi = false;
    t.frames(10);
    EXPECT_EQ(rig.camera(), Vec3(20, 5, -20));
    EXPECT_NE(follow->yVelocity, 2.0f);
}

TEST(InCamera, CatchesUpFifteenTimesTheFrameTimeAndSnapsOnLongFrames) {
    FollowRig rig(0.0f, 0.0f);
    TestEngine& t = rig.t;
    InCamera* follow = rig.follow;
    StaticVariables::sv_cameraInPosi = true;
    const Vec3 goal(0, 2, 5); // five behind the target along the shared heading, at its height
    // With equal headings and no leftover turning speed the heading stays at 0, so the goal does
    // not move during the test.
    follow->yVelocity = 0.0f;
    t.frames(1);
    // The share is 15 / 60 = 0.25, which takes the camera from (20, 5, -20) to (15, 4.25, -13.75).
    EXPECT_NEAR(glm::distance(rig.camera(), glm::mix(Vec3(20, 5, -20), goal, 15.0f / 60.0f)), 0.0f, 1e-4f);
    // At 1/15 s the share is exactly 1. At 0.5 s it would be 7.5, and without a cap at 1 the
    // camera would shoot far past the goal.
    for (float frame : {1.0f / 15.0f, 0.5f}) {
        follow->transform().setPosition(Vec3(-30, 0, 0));
        t.engine.runFrame(frame);
        EXPECT_NEAR(glm::distance(rig.camera(), goal), 0.0f, 1e-4f) << frame;
    }
}

TEST(InCamera, SwingsBehindTheTargetTheShortWayRound) {
    struct Case {
        float camera, target;
        float low, high; // where the smoothed heading must lie after one frame, unwrapped
    };
    // The first two cases cross north, so a plain blend of the numbers would swing through 180.
    // The last is exactly half a turn and has to go upwards from 90.
    for (Case c : {Case{350.0f, 10.0f, 350.0f, 370.0f}, Case{10.0f, 350.0f, -10.0f, 10.0f},
                   Case{90.0f, 270.0f, 90.0f, 270.0f}}) {
        FollowRig run(c.camera, c.target);
        run.follow->yVelocity = 0.0f;
        StaticVariables::sv_cameraInPosi = true;
        run.t.engine.runFrame(1.0f); // snaps the position, so the goal shows the heading
        const Vec3 behind = run.camera() - run.target->position();
        // The offset points away from the heading, so it is negated first. atan2 of x over z then
        // gives degrees from +z towards +x, between -180 and 180.
        float heading = glm::degrees(std::atan2(-behind.x, -behind.z));
        // Whole turns bring the result into the case's range, for example -5 to 355 for the range
        // 350 to 370. The small tolerance keeps a heading that sits on a limit from being pushed a
        // full turn away.
        while (heading < c.low - 1e-3f)
            heading += 360.0f;
        while (heading > c.high + 1e-3f)
            heading -= 360.0f;
        EXPECT_GT(heading, c.low) << c.camera << " to " << c.target;
        EXPECT_LT(heading, c.high) << c.camera << " to " << c.target;
        EXPECT_NEAR(glm::length(behind), 5.0f, 1e-4f);
        EXPECT_NEAR(behind.y, 0.0f, 1e-5f);
    }
}
