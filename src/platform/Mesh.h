#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One corner of a triangle: where it is, which way it faces, where it samples the texture, its tint.
struct Vertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
    Color color{1, 1, 1, 1};
};

// Triangles in an object's local space, built in code.
struct Mesh {
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices; // three per triangle
    Vec3 boundsMin{0, 0, 0};
    Vec3 boundsMax{0, 0, 0};

    // Recomputes the bounds from the vertices.
    void updateBounds();
};

using MeshRef = std::shared_ptr<const Mesh>;

} // namespace platform
