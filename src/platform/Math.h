#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA colour, each channel 0 to 1.
using Color = glm::vec4;

// Identity rotation.
inline Quat identityRotation() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Rotation of `degrees` about `axis` (any length but zero).
Quat angleAxis(float degrees, Vec3 axis);
// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat fromEuler(Vec3 degrees);
// Euler angles in degrees (each 0 to 360) of a rotation, the inverse of fromEuler.
Vec3 toEuler(Quat rotation);
// Rotation whose forward (+z) looks along `forward` with `up` kept as close as possible.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
// Linear interpolation with `t` clamped to 0..1.
Vec3 lerp(Vec3 a, Vec3 b, float t);
float lerp(float a, float b, float t);
Color lerp(Color a, Color b, float t);
// Spherical interpolation with `t` clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);
// Difference between two angles in degrees, in -180..180.
float deltaAngle(float from, float to);
// Critically damped smoothing of an angle in degrees toward `target`; `velocity` carries over between calls.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = 1e30f);
// Critically damped smoothing of a value toward `target`.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
// The fraction `rate × deltaTime` clamped to 0..1, for per-frame smooth following.
float followFraction(float rate, float deltaTime);
// The nearest whole number, halves away from zero: std::llround's result for any finite `x` whose result fits
// in a long long, without the library call (inline: it runs for every number packed each step).
inline long long roundHalfAway(float x) {
    const long long whole = static_cast<long long>(x); // toward zero
    const float rest = x - static_cast<float>(whole);  // exact: a float's fraction is a float
    if (rest >= 0.5f) return whole + 1;
    if (rest <= -0.5f) return whole - 1;
    return whole;
}
// The same for a double: std::llround's result for any finite `x` whose result fits in a long long.
inline long long roundHalfAway(double x) {
    const long long whole = static_cast<long long>(x);
    const double rest = x - static_cast<double>(whole);
    if (rest >= 0.5) return whole + 1;
    if (rest <= -0.5) return whole - 1;
    return whole;
}

} // namespace platform
