#include "platform/TiltInput.h"

namespace platform {
void TiltInput::onEnable() {}
void TiltInput::onDisable() {}
void TiltInput::update() {}
} // namespace platform
