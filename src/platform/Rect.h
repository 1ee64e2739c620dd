#pragma once

namespace platform {

// A screen rectangle in pixels; the origin is the bottom-left of the screen.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    // Left edge inclusive, right edge exclusive; likewise bottom and top.
    bool contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    bool operator==(const Rect&) const = default;
};

} // namespace platform
