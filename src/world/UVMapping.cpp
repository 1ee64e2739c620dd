/*
 * Starts from the renderer's own texture offset, adds speed times frame time on the enabled axes
 * and writes the sum back; with both axes off the renderer is left untouched.
 */
#include "world/UVMapping.h"

#include "platform/Engine.h"

void UVMapping::onStart() {
    if (!_Material) _Material = object().getComponent<platform::Renderer>();
    if (platform::Renderer* material = _Material.get()) Val = material->textureOffset;
}

void UVMapping::update() {
    const float dt = engine().time().deltaTime;
    if (mb_IsXMovement) Val.x += mf_XSpeed * dt;
    if (mb_IsYMovement) Val.y += mf_YSpeed * dt;
    if (!mb_IsXMovement && !mb_IsYMovement) return;
    if (platform::Renderer* material = _Material.get()) material->textureOffset = Val;
}
