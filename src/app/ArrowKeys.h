#pragma once

namespace platform {
class VirtualInput;
}

// Lets the arrow keys drive the car's axes: Left/Right steer ("Horizontal"), Down/Up brake and accelerate
// ("Vertical").
void BindArrowKeys(platform::VirtualInput& input);
