#include "app/ArrowKeys.h"

#include "platform/VirtualInput.h"

void BindArrowKeys(platform::VirtualInput& input) {
    input.bindKeys("Horizontal", "Left", "Right");
    input.bindKeys("Vertical", "Down", "Up");
}
