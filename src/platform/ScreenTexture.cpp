/*
 * Turns an object's transform and a pixel inset into the pixel rectangle of a screen picture.
 * drawRect starts from screenRect and only ever shrinks it.
 */
#include "platform/ScreenTexture.h"

#include "platform/Object.h"

#include <algorithm>

namespace platform {

Rect ScreenTexture::screenRect(int screenWidth, int screenHeight) const {
    const Transform& t = object().transform();
    Vec3 pos = t.position();
    Vec3 scale = t.lossyScale();
    float sw = static_cast<float>(screenWidth);
    float sh = static_cast<float>(screenHeight);
    float w = pixelInset.width + scale.x * sw;
    float h = pixelInset.height + scale.y * sh;
    // The scaled part is centred on the position, the inset is not: on 800 pixels, position 0.5
    // and scale 0.5 start at 200.
    float x = pos.x * sw + pixelInset.x - scale.x * sw * 0.5f;
    float y = pos.y * sh + pixelInset.y - scale.y * sh * 0.5f;
    return Rect{x, y, w, h};
}

Rect ScreenTexture::drawRect(int screenWidth, int screenHeight) const {
    const Rect r = screenRect(screenWidth, screenHeight);
    // The negated comparisons also catch NaN sizes.
    if (!keepAspect || !texture || texture->width <= 0 || texture->height <= 0 || !(r.width > 0.0f) ||
        !(r.height > 0.0f))
        return r;
    const float aspect = static_cast<float>(texture->width) / static_cast<float>(texture->height);
    // A square picture in 200 by 100 becomes 100 by 100, moved 50 right.
    const float w = std::min(r.width, r.height * aspect);
    const float h = w / aspect;
    return Rect{r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

float ScreenTexture::layerOrder() const {
    return object().transform().position().z;
}

} // namespace platform
