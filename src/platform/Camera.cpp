/*
 * Builds the matrices that take world space to view space and then to clip space. Both are worked
 * out from the transform and the public fields on each call, so a change to either needs no
 * refresh.
 */
#include "platform/Camera.h"

#include "platform/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The flip applies after the inverse: a point 5 units ahead has local z 5 and ends at view z
    // -5.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // Degenerate fields would give a singular matrix; keep them just inside what projects.
    if (!std::isfinite(aspect) || aspect <= 0.0f) aspect = 1.0f;
    if (orthographic) {
        const float h = std::isfinite(orthographicSize) && orthographicSize > 0.0f ? orthographicSize : 5.0f;
        // Zero or negative is allowed here, unlike in perspective, which divides by depth and
        // needs a near plane above 0.
        const float nearPlane = std::isfinite(nearClip) ? nearClip : 0.3f;
        const float farPlane = std::isfinite(farClip) ? std::max(farClip, nearPlane + 1e-3f) : 1000.0f;
        return glm::ortho(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
    }
    const float nearPlane = std::isfinite(nearClip) ? std::max(nearClip, 1e-4f) : 0.3f;
    // Far is kept beyond near: near 0.3 with far 0.1 gives a far plane of 0.3004.
    const float farPlane = std::isfinite(farClip) ? std::max(farClip, nearPlane * 1.001f + 1e-4f) : 1000.0f;
    const float fov = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 0.1f, 179.0f) : 60.0f;
    return glm::perspective(glm::radians(fov), aspect, nearPlane, farPlane);
}

} // namespace platform
