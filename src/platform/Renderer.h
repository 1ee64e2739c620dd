#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Mesh.h"

#include <string>

namespace platform {

// Draws its object's mesh with a material: a colour (alpha fades it; below 1 draws blended), a texture by
// name from the resources (empty: none) with its scrolling offset, lit by the scene's light unless unlit.
class Renderer : public Component {
public:
    MeshRef mesh;
    std::string texture;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Vec2 textureOffset{0, 0};
    Vec2 textureScale{1, 1};
    bool visible = true;
    bool unlit = false;
};

} // namespace platform
