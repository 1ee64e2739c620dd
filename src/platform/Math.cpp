/*
 * Rotation, angle and smoothing helpers over glm. Angles are degrees at the interface and radians
 * only inside; interpolation fractions are clamped, so results stay between the two ends.
 */
#include "platform/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

Quat angleAxis(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    // Written as a negation so that a NaN length also gives the identity.
    if (!(len > 0.0f)) return identityRotation();
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat fromEuler(Vec3 degrees) {
    Quat qx = angleAxis(degrees.x, Vec3(1, 0, 0));
    Quat qy = angleAxis(degrees.y, Vec3(0, 1, 0));
    Quat qz = angleAxis(degrees.z, Vec3(0, 0, 1));
    // The rightmost factor acts first. toEuler is derived from this order, so the two must change
    // together.
    return qy * qx * qz;
}

static float wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
    if (d < 0.0f) d += 360.0f;
    return d;
}

Vec3 toEuler(Quat q) {
    // Inverse of qy * qx * qz (x pitch, y yaw, z roll).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the sine just past 1, where asin would return NaN.
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about 0.8 degrees of straight up or down, yaw and roll turn about nearly the same
        // axis; roll is set to 0 and yaw takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vec3(wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z)));
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (!(len > 1e-6f)) return identityRotation();
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // `up` parallel to `forward` gives no sideways direction, so another axis stands in: y, or x
    // when `forward` is itself nearly vertical.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return glm::mix(a, b, std::clamp(t, 0.0f, 1.0f));
}
float lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
Color lerp(Color a, Color b, float t) {
    return glm::mix(a, b, std::clamp(t, 0.0f, 1.0f));
}
Quat slerp(Quat a, Quat b, float t) {
    return glm::normalize(glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f)));
}

float deltaAngle(float from, float to) {
    float d = wrap360(to - from);
    // From 10 to 350 wraps to 340, then becomes -20, the short way round.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without the library call; x = 1 gives 0.368.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float maxChange = maxSpeed * smoothTime;
    // Limits the gap being closed, and so the speed; `goal` is then a nearer point than the
    // target.
    change = std::clamp(change, -maxChange, maxChange);
    float goal = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = goal + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (result > target)) {
        // Velocity is dropped with the snap, or it would carry the next call past the target.
        result = target;
        velocity = 0.0f;
    }
    return result;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
    // Moves the target to the nearest equivalent angle: from 350 toward 10 aims at 370, so the
    // result can leave 0..360.
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

float followFraction(float rate, float deltaTime) {
    // Rate 5 over 0.5 s would be 2.5; the clamp makes a long frame land on the target.
    return std::clamp(rate * deltaTime, 0.0f, 1.0f);
}

} // namespace platform
