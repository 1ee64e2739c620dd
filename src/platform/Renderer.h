#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <string>

namespace platform {

// Draws its object's mesh with a material: a colour (alpha fades it), a texture by name and its offset.
class Renderer : public Component {
public:
    std::string mesh;
    std::string texture;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Vec2 textureOffset{0, 0};
    bool visible = true;
};

} // namespace platform
