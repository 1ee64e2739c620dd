#include "platform/Input.h"

namespace platform {

void Input::beginFrame() {
    keysDown.clear();
    for (int i = 0; i < 3; ++i)
        mouseDown[i] = mouseUp[i] = false;
    touches.clear();
}

} // namespace platform
