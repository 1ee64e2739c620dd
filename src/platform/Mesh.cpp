/*
 * Fits a mesh's bounding box to its vertices; run it again after changing them.
 */
#include "platform/Mesh.h"

#include <algorithm>

namespace platform {

void Mesh::updateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0, 0, 0);
        return;
    }
    // Starting from zero would wrongly include the origin.
    boundsMin = boundsMax = vertices.front().position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

} // namespace platform
