/*
 * Smooths the camera's heading towards the target's, finds the point behind the target along that
 * heading and moves part of the way there each frame.
 */
#include "controls/InCamera.h"

#include "platform/Engine.h"
#include "state/StaticVariables.h"

void InCamera::lateUpdate() {
    if (!wired(target, "InCamera.target")) return;
    const float dt = engine().time().deltaTime;
    const float heading = transform().eulerAngles().y;
    const float targetHeading = target->eulerAngles().y;
    const float smoothed = platform::smoothDampAngle(heading, targetHeading, yVelocity, smooth, dt);
    // At a smoothed heading of 0 and distance 5 this is (0, 0, -5).
    const platform::Vec3 behind =
        platform::angleAxis(smoothed, platform::Vec3(0, 1, 0)) * platform::Vec3(0, 0, -distance);
    const platform::Vec3 goal = target->position() + behind;
    if (!StaticVariables::sv_cameraInPosi) return;
    transform().setPosition(
        platform::lerp(transform().position(), goal, platform::followFraction(smooth * 5.0f, dt)));
}
