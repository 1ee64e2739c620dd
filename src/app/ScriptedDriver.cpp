#include "app/ScriptedDriver.h"

#include "app/ScreenButtons.h"
#include "controls/SteeringGUI.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/ScreenTexture.h"
#include "state/ObjectNames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
// The steer buttons move the steering this much a second, the way they go and back to the middle alike.
constexpr float kSteerButtonRate = 3.0f;
// What the driver expects of a car: the distance between its axles (m) and how far its front wheels turn
// (degrees) standing and at speed (m/s).
constexpr float kWheelBase = 2.6f;
constexpr float kSlowSteer = 33.0f;
constexpr float kFastSteer = 8.0f;
constexpr float kFastSpeed = 40.0f;
// How far ahead along the route the driver looks: metres at least, and seconds of driving.
constexpr float kMinLookAhead = 6.0f;
constexpr float kLookAheadTime = 0.8f;
// How far the wheel is turned at most (degrees); a little short of its stop, so it follows the finger.
constexpr float kWheelTurn = 95.0f;
// The most the wheel finger moves round in one frame, degrees.
constexpr float kWheelFingerStep = 25.0f;
// Braking the driver counts on when slowing for a bend or a stop, m/s².
constexpr float kPlannedBraking = 5.0f;
// Slowest speed for the sharpest bends, and for turning towards a point well off the nose, m/s.
constexpr float kBendSpeed = 7.0f;
constexpr float kTurningSpeed = 6.0f;
// Below this speed at the last point of a route that ends at rest, the car counts as stopped.
constexpr float kStopped = 0.8f;
// Pressing on for this long without moving means the car is stuck; it then backs off for a while.
constexpr float kStuckAfter = 1.5f;
constexpr float kBackOff = 1.2f;
// A jump this long between two frames is a teleport (a retry, a new scene), not driving.
constexpr float kTeleport = 10.0f;
constexpr std::size_t kTrailFrames = 8;

platform::Vec2 ground(platform::Vec3 v) {
    return platform::Vec2(v.x, v.z);
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// The centre of a button that is on screen, in touch pixels.
std::optional<platform::Vec2> buttonAt(platform::Engine& engine, const std::string& name) {
    const platform::ScreenTexture* button = findScreenButton(engine, name);
    if (!button) return std::nullopt;
    const platform::Input& in = engine.input();
    const platform::Rect r = button->screenRect(in.screenWidth, in.screenHeight);
    return platform::Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
}

// The angle in degrees from `a` to `b`, 0 to 180.
float turnBetween(platform::Vec2 a, platform::Vec2 b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-4f || lb < 1e-4f) return 0.0f;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * kDegrees;
}

} // namespace

void ScriptedDriver::follow(Route route) {
    route_ = std::move(route);
    if (!(route_.topSpeed > 0.0f)) route_.topSpeed = kDefaultSpeed;
    next_ = 0;
    from_.reset();
    stuckFor_ = 0.0f;
}

void ScriptedDriver::observe(platform::Engine& engine, float frameTime) {
    frameGameTime_ = std::max(0.0f, frameTime * engine.time().timeScale);
    if (!std::isfinite(frameGameTime_)) frameGameTime_ = 0.0f;
    platform::Object* car = engine.scene().findWithTag(Tags::Player);
    if (!car) {
        car_.reset();
        trail_.clear();
        speed_ = 0.0f;
        return;
    }
    const platform::Vec3 at = car->transform().position();
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) return;
    const platform::Vec2 forward = ground(car->transform().forward());
    if (glm::length(forward) > 1e-3f) {
        forward_ = glm::normalize(forward);
        // The car's right on the ground, a quarter turn clockwise seen from above.
        right_ = platform::Vec2(forward_.y, -forward_.x);
    }
    if (car_ && glm::length(ground(at - *car_)) > kTeleport) trail_.clear();
    car_ = at;

    // Speed over the last few frames: physics steps do not fall on every frame.
    trail_.emplace_back(at, trail_.empty() ? 0.0f : frameGameTime_);
    while (trail_.size() > kTrailFrames)
        trail_.pop_front();
    float span = 0.0f;
    for (std::size_t i = 1; i < trail_.size(); ++i)
        span += trail_[i].second;
    if (span > 0.0f) speed_ = glm::dot(ground(at - trail_.front().first), forward_) / span;
    if (trail_.size() == 1) speed_ = 0.0f;

    if (!from_) from_ = ground(at);
    while (next_ < route_.points.size()) {
        const bool last = next_ + 1 == route_.points.size();
        const bool close = glm::length(route_.points[next_] - ground(at)) < kReach;
        if (!close || (last && route_.stopAtEnd && std::abs(speed_) >= kStopped)) break;
        from_ = route_.points[next_];
        ++next_;
    }
}

float ScriptedDriver::wantedSteer() const {
    const platform::Vec2 car = ground(*car_);
    const platform::Vec2 target = route_.points[next_];
    const platform::Vec2 leg = target - *from_;
    const float length = glm::length(leg);
    const float lookAhead = std::max(kMinLookAhead, kLookAheadTime * std::abs(speed_));
    platform::Vec2 aim = target;
    // Aim ahead along the leg, so the car keeps to the line between the points.
    if (length > 0.1f) {
        const platform::Vec2 along = leg / length;
        const float ahead = std::clamp(glm::dot(car - *from_, along), 0.0f, length) + lookAhead;
        if (ahead < length) aim = *from_ + along * ahead;
    }
    // The front wheels' angle that curves the car onto the aim point, as a share of the most they turn
    // at this speed.
    const platform::Vec2 d = aim - car;
    const float distance = std::max(glm::length(d), 1.0f);
    const float off = std::atan2(glm::dot(d, right_), glm::dot(d, forward_));
    if (std::abs(off) > std::numbers::pi_v<float> * 0.5f) return off > 0.0f ? 1.0f : -1.0f;
    const float wheels = std::atan(2.0f * kWheelBase * std::sin(off) / distance) * kDegrees;
    const float most =
        std::max(kFastSteer, kSlowSteer - (kSlowSteer - kFastSteer) * std::abs(speed_) / kFastSpeed);
    return std::clamp(wheels / most, -1.0f, 1.0f);
}

float ScriptedDriver::wantedSpeed() const {
    const platform::Vec2 car = ground(*car_);
    const std::vector<platform::Vec2>& p = route_.points;
    float speed = route_.topSpeed;
    // A point well off the nose is turned towards slowly.
    const platform::Vec2 toNext = p[next_] - car;
    if (turnBetween(forward_, toNext) > 50.0f) speed = std::min(speed, kTurningSpeed);
    // Slow in time for the bends ahead and for the end.
    float distance = 0.0f;
    platform::Vec2 previous = car;
    for (std::size_t k = next_; k < p.size() && k < next_ + 8; ++k) {
        distance += glm::length(p[k] - previous);
        float bend = route_.topSpeed;
        if (k + 1 == p.size()) {
            if (route_.stopAtEnd) bend = 0.0f;
        } else {
            const float turn = turnBetween(p[k] - previous, p[k + 1] - p[k]);
            if (turn > 10.0f) bend = std::max(kBendSpeed, 22.0f * (1.0f - turn / 130.0f));
        }
        const float reach = k == next_ ? std::max(0.0f, distance - kReach * 0.5f) : distance;
        speed = std::min(speed, std::sqrt(bend * bend + 2.0f * kPlannedBraking * reach));
        previous = p[k];
    }
    return speed;
}

void ScriptedDriver::touch(Finger& finger, std::optional<platform::Vec2> at,
                           std::vector<platform::Touch>& out) {
    platform::Touch t;
    t.fingerId = finger.id;
    if (at) {
        t.position = *at;
        if (!finger.down) {
            t.phase = platform::TouchPhase::Began;
        } else if (*at == finger.at) {
            t.phase = platform::TouchPhase::Stationary;
        } else {
            t.phase = platform::TouchPhase::Moved;
            t.deltaPosition = *at - finger.at;
        }
        finger.down = true;
        finger.at = *at;
        out.push_back(t);
    } else if (finger.down) {
        t.position = finger.at;
        t.phase = platform::TouchPhase::Ended;
        finger.down = false;
        out.push_back(t);
    }
}

std::vector<platform::Touch> ScriptedDriver::act(platform::Engine& engine) {
    if (!car_ || arrived()) return release();
    float steer = wantedSteer();
    const float target = wantedSpeed();

    // A car that does not move while the accelerator is down is stuck against something: back off.
    if (accelerating_ && std::abs(speed_) < 0.3f)
        stuckFor_ += frameGameTime_;
    else
        stuckFor_ = 0.0f;
    if (stuckFor_ > kStuckAfter) {
        stuckFor_ = 0.0f;
        reverseFor_ = kBackOff;
    }
    bool gas = false, brake = false;
    if (reverseFor_ > 0.0f) {
        reverseFor_ -= frameGameTime_;
        // The brake pedal reverses a standing car; backwards the steering turns the other way.
        brake = true;
        steer = -steer;
    } else if (speed_ < -0.5f) {
        gas = true; // rolling back down a slope
    } else {
        gas = speed_ < target;
        brake = speed_ > target + 1.5f && speed_ > 1.0f;
    }
    accelerating_ = gas;

    std::vector<platform::Touch> out;
    const std::optional<platform::Vec2> gasPedal = buttonAt(engine, ObjectNames::CarAccelerator);
    const std::optional<platform::Vec2> brakePedal = buttonAt(engine, ObjectNames::CarBrakePedal);
    touch(accelerator_, gas ? gasPedal : std::nullopt, out);
    touch(brake_, brake ? brakePedal : std::nullopt, out);
    if (buttonAt(engine, ObjectNames::SteerLeft) && buttonAt(engine, ObjectNames::SteerRight)) {
        touch(wheel_, std::nullopt, out);
        steerWithButtons(engine, steer, out);
    } else {
        touch(steerLeft_, std::nullopt, out);
        touch(steerRight_, std::nullopt, out);
        steerWithWheel(engine, steer, out);
    }
    // A finger that stays where it was rests on its button (a sliding one would not press it).
    for (platform::Touch& t : out)
        if (t.fingerId != kWheelFinger && t.phase == platform::TouchPhase::Moved)
            t.phase = platform::TouchPhase::Stationary;
    return out;
}

void ScriptedDriver::steerWithButtons(platform::Engine& engine, float steer,
                                      std::vector<platform::Touch>& out) {
    // Each frame the choice of left, right or neither that brings the steering nearest to what is wanted.
    const float step = kSteerButtonRate * frameGameTime_;
    const float left = moveTowards(steerAxis_, -1.0f, step);
    const float none = moveTowards(steerAxis_, 0.0f, step);
    const float right = moveTowards(steerAxis_, 1.0f, step);
    int choice = 0;
    float best = std::abs(none - steer);
    if (std::abs(left - steer) < best) {
        choice = -1;
        best = std::abs(left - steer);
    }
    if (std::abs(right - steer) < best) choice = 1;
    steerAxis_ = choice < 0 ? left : choice > 0 ? right : none;
    touch(steerLeft_, choice < 0 ? buttonAt(engine, ObjectNames::SteerLeft) : std::nullopt, out);
    touch(steerRight_, choice > 0 ? buttonAt(engine, ObjectNames::SteerRight) : std::nullopt, out);
}

void ScriptedDriver::steerWithWheel(platform::Engine& engine, float steer,
                                    std::vector<platform::Touch>& out) {
    SteeringGUI* wheel = nullptr;
    for (SteeringGUI* candidate : engine.scene().componentsOfType<SteeringGUI>())
        if (candidate->enabled()) wheel = candidate;
    if (!wheel || wheel->wheelPosition.width <= 0.0f) {
        touch(wheel_, std::nullopt, out);
        return;
    }
    const float radius = wheel->wheelPosition.width * 0.35f;
    if (!wheel_.down) {
        // Grab the rim at the top.
        wheelFinger_ = 0.0f;
    } else {
        // The wheel on the screen shows how far it is turned; move the finger round by what is missing.
        // Going from one side of the top to the other, the finger passes the very top, or the wheel
        // would miss the turn.
        const float wanted = std::clamp(-steer * kWheelTurn, -kWheelTurn, kWheelTurn);
        const float missing = std::clamp(wanted - wheel->GetAngle(), -kWheelFingerStep, kWheelFingerStep);
        float next = std::clamp(wheelFinger_ + missing, -150.0f, 150.0f);
        if ((wheelFinger_ > 0.0f && next < 0.0f) || (wheelFinger_ < 0.0f && next > 0.0f)) next = 0.0f;
        wheelFinger_ = next;
    }
    const float a = wheelFinger_ / kDegrees;
    const platform::Vec2 at = wheel->wheelCenter + platform::Vec2(-std::sin(a), std::cos(a)) * radius;
    touch(wheel_, at, out);
}

std::vector<platform::Touch> ScriptedDriver::release() {
    std::vector<platform::Touch> out;
    for (Finger* f : {&accelerator_, &brake_, &steerLeft_, &steerRight_, &wheel_})
        touch(*f, std::nullopt, out);
    steerAxis_ = 0.0f;
    accelerating_ = false;
    stuckFor_ = 0.0f;
    reverseFor_ = 0.0f;
    return out;
}
