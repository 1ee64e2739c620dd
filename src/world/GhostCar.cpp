/*
 * Poses a car from one recorded step at a time, staying hidden after onStart until Show is called.
 */
#include "world/GhostCar.h"

#include "platform/Transform.h"
#include "world/RunRecording.h"

void GhostCar::onStart() {
    // Nothing to show until a run gives it a pose.
    Hide();
}

void GhostCar::Show(const RunStep& step) {
    object().setActive(true);
    transform().setPosition(StepPosition(step));
    transform().setRotation(StepRotation(step));
    // The steer is stored in half degrees: 30 means 15 degrees.
    const float degrees = static_cast<float>(step.wheelSteer) * 0.5f;
    for (platform::Object* wheel : mg_frontWheels)
        if (wheel) wheel->transform().setLocalRotation(platform::angleAxis(degrees, platform::Vec3(0, 1, 0)));
}

void GhostCar::Hide() {
    object().setActive(false);
}
