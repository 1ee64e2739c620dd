#include "app/ArrowKeys.h"

#include "platform/VirtualInput.h"

void BindArrowKeys(platform::VirtualInput& input) {
    input.bindKeys("Horizontal", "Left", "Right");
    input.bindKeys("Horizontal", "A", "D");
    input.bindKeys("Vertical", "Down", "Up");
    input.bindKeys("Vertical", "S", "W");
    // A game controller: the left stick (or the d-pad, as arrow keys) steers, the right trigger accelerates
    // and the left trigger brakes and reverses.
    input.bindAnalog("Horizontal", "LeftStickLeft", "LeftStickRight");
    input.bindAnalog("Vertical", "LeftTrigger", "RightTrigger");
}
