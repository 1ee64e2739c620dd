/*
 * Alternates front-end and engine; when beginFrame returns false, no further engine frame is run.
 */
#include "platform/Frontend.h"

#include "platform/Engine.h"

namespace platform {

void runGame(Engine& engine, Frontend& frontend) {
    float deltaTime = 0.0f;
    while (frontend.beginFrame(engine, deltaTime)) {
        engine.runFrame(deltaTime);
        frontend.endFrame(engine);
    }
}

} // namespace platform
