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

// Text drawn in screen space at its object's screen position (see ScreenTexture).
class ScreenText : public Component {
public:
    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string font = "DejaVuSans";
    int fontSize = 0; // 0: the font's default size
    TextAnchor anchor = TextAnchor::UpperLeft;
    Vec2 pixelOffset{0, 0};

    // The layer order (z of the screen position).
    float layerOrder() const;
};

} // namespace platform
