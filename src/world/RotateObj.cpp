/*
 * Scales the turn by frame time, keeping the speed independent of frame rate.
 */
#include "world/RotateObj.h"

#include "platform/Engine.h"

void RotateObj::update() {
    transform().rotate(platform::Vec3(0.0f, 1.0f, 0.0f), 80.0f * engine().time().deltaTime,
                       platform::Space::Self);
}
