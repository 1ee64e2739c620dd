#include "platform/Collider.h"

namespace platform {
void Collider::onEnable() {}
void Collider::onDisable() {}
} // namespace platform
