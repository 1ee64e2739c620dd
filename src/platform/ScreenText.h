#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <string>

namespace platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Text drawn in screen space at its object's screen position (see ScreenTexture). The anchor's column also
// places the lines of a text of several lines: left, centred or right.
class ScreenText : public Component {
public:
    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string font = "DejaVuSans";
    int fontSize = 0; // 0: the font's default size
    TextAnchor anchor = TextAnchor::UpperLeft;
    Vec2 pixelOffset{0, 0};
    // Anchored inside the object's screen texture as drawn (a caption on its board, which is sized with the
    // screen) instead of at the object's screen point.
    bool onPicture = false;

    // The layer order (z of the screen position).
    float layerOrder() const;
};

} // namespace platform
