#pragma once

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Rect.h"

namespace platform {

// A picture drawn in screen space. Its object's position is a screen position (x, y as fractions of the
// screen from the bottom-left, z the layer order); its object's scale adds a fraction of the screen.
class ScreenTexture : public Component {
public:
    ImageRef texture;
    Rect pixelInset;
    // 0.5 in every channel draws the picture exactly as it is; 1 doubles it (clamped).
    Color color{0.5f, 0.5f, 0.5f, 0.5f};
    // A round picture keeps its shape: drawn at its own aspect, centred in the rectangle touches hit.
    bool keepAspect = false;

    // The rectangle on a screen of that size, in pixels from the bottom-left.
    Rect screenRect(int screenWidth, int screenHeight) const;
    // Where the picture is drawn on such a screen: the screen rectangle, or within it at the picture's
    // aspect.
    Rect drawRect(int screenWidth, int screenHeight) const;
    // The layer order (z of the screen position); greater is in front.
    float layerOrder() const;
};

} // namespace platform
