#pragma once

#include "platform/Input.h"
#include "platform/Math.h"

#include <deque>
#include <optional>
#include <vector>

namespace platform {
class Engine;
} // namespace platform

// Drives the car tagged "Player" along a route as a player would: each frame it looks at the car and at
// the controls on the screen and decides which of them its fingers touch. It presses the accelerator
// "CarAccelerator" and the brake pedal "CarBrakePedal", and steers with the steer buttons "SteerLeft" and
// "SteerRight" when they are on screen, else with the steering wheel.
class ScriptedDriver {
public:
    // The fingers the driver uses, clear of the ones scripts usually take.
    static constexpr int kAcceleratorFinger = 10;
    static constexpr int kBrakeFinger = 11;
    static constexpr int kSteerLeftFinger = 12;
    static constexpr int kSteerRightFinger = 13;
    static constexpr int kWheelFinger = 14;
    // A route point counts as reached this close (metres, across the ground).
    static constexpr float kReach = 4.0f;
    // The top speed when the route names none, m/s.
    static constexpr float kDefaultSpeed = 14.0f;

    struct Route {
        std::vector<platform::Vec2> points; // world x and z, in order
        float topSpeed = kDefaultSpeed;     // m/s
        bool stopAtEnd = false;             // come to rest at the last point
    };

    // Starts a route from wherever the car is; fingers already down stay down.
    void follow(Route route);
    // Looks at the scene before a frame: where the car is, how fast it goes, which point is next.
    void observe(platform::Engine& engine, float frameTime);
    // The touches of the coming frame.
    std::vector<platform::Touch> act(platform::Engine& engine);
    // Lifts every finger that is down; empty when none is.
    std::vector<platform::Touch> release();

    bool arrived() const { return next_ >= route_.points.size(); }
    std::size_t nextPoint() const { return next_; }
    const Route& route() const { return route_; }
    // Where the car was last seen, if it was.
    std::optional<platform::Vec3> carPosition() const { return car_; }

private:
    struct Finger {
        int id = 0;
        bool down = false;
        platform::Vec2 at{0, 0};
    };
    // Puts the finger down on `at` or keeps it there, or lifts it, as this frame's touch.
    static void touch(Finger& finger, std::optional<platform::Vec2> at, std::vector<platform::Touch>& out);
    // The steering wanted, -1 (left) to 1 (right), and the speed wanted in m/s.
    float wantedSteer() const;
    float wantedSpeed() const;
    void steerWithButtons(platform::Engine& engine, float steer, std::vector<platform::Touch>& out);
    void steerWithWheel(platform::Engine& engine, float steer, std::vector<platform::Touch>& out);

    Route route_;
    std::size_t next_ = 0;
    std::optional<platform::Vec2> from_; // where the current leg starts

    std::optional<platform::Vec3> car_;
    platform::Vec2 forward_{0, 1}, right_{1, 0};
    std::deque<std::pair<platform::Vec3, float>> trail_; // recent positions and the game time between
    float speed_ = 0.0f;                                 // along the car's heading, m/s
    float stuckFor_ = 0.0f;                              // seconds pressing on without moving
    float reverseFor_ = 0.0f;                            // seconds left backing out of a stop
    float frameGameTime_ = 0.0f;

    Finger accelerator_{kAcceleratorFinger}, brake_{kBrakeFinger};
    Finger steerLeft_{kSteerLeftFinger}, steerRight_{kSteerRightFinger};
    Finger wheel_{kWheelFinger};
    float steerAxis_ = 0.0f;   // what the steer buttons have made of the steering so far, by their rate
    float wheelFinger_ = 0.0f; // the wheel finger's angle from the top, degrees anticlockwise
    bool accelerating_ = false;
};
