#include "platform/ScreenTexture.h"

#include "platform/Object.h"

namespace platform {

Rect ScreenTexture::screenRect(int screenWidth, int screenHeight) const {
    const Transform& t = object().transform();
    Vec3 pos = t.position();
    Vec3 scale = t.lossyScale();
    float sw = static_cast<float>(screenWidth);
    float sh = static_cast<float>(screenHeight);
    float w = pixelInset.width + scale.x * sw;
    float h = pixelInset.height + scale.y * sh;
    float x = pos.x * sw + pixelInset.x - scale.x * sw * 0.5f;
    float y = pos.y * sh + pixelInset.y - scale.y * sh * 0.5f;
    return Rect{x, y, w, h};
}

float ScreenTexture::layerOrder() const {
    return object().transform().position().z;
}

} // namespace platform
