#include "world/WheelRotation.h"

#include "platform/Engine.h"
#include "world/SelfSpin.h"

namespace {

// Every one of them turns alike in a frame.
SelfSpin g_spin(platform::Vec3(1.0f, 0.0f, 0.0f));

} // namespace

void WheelRotation::update() {
    g_spin.turn(transform(), 200.0f * engine().time().deltaTime);
}
