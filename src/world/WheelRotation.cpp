#include "world/WheelRotation.h"

#include "platform/Engine.h"

void WheelRotation::update() {
    transform().rotate(platform::Vec3(1.0f, 0.0f, 0.0f), 200.0f * engine().time().deltaTime,
                       platform::Space::Self);
}
