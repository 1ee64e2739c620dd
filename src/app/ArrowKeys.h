#pragma once

namespace platform {
class VirtualInput;
}

// Lets the arrow keys and W A S D drive the car's axes: Left/Right and A/D steer ("Horizontal"), Down/Up and
// S/W brake and accelerate ("Vertical"); a game controller's left stick steers and its triggers accelerate
// (right) and brake (left).
void BindArrowKeys(platform::VirtualInput& input);
