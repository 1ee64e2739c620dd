/*
 * Turns on multi-touch in the engine's shared input at start.
 */
#include "controls/ControlsInGameChange.h"

#include "platform/Engine.h"

void ControlsInGameChange::onStart() {
    engine().input().multiTouchEnabled = true;
}
