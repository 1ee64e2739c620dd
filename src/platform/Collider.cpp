#include "platform/Collider.h"

#include "platform/Engine.h"

namespace platform {

void Collider::onEnable() {
    engine().physics().add(*this);
}

void Collider::onDisable() {
    engine().physics().remove(*this);
}

} // namespace platform
