/*
 * Turns one finger's movement around the wheel's centre into a steering angle and draws the wheel
 * at that angle. onScreenResize sets the rectangle and centre that update needs for its hit test
 * and angles. While the wheel is held, update adds the change in the finger's angle since the last
 * frame; otherwise it looks for a grabbing touch and eases the wheel back. Touches count y from
 * the bottom and the GUI from the top, so positions are flipped between them.
 */
#include "controls/SteeringGUI.h"

#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

constexpr float kDeadZone = 20.0f; // pixels around the centre where a finger does not turn the wheel

// The unsigned angle in degrees (0 to 180) between straight up and `offset`; 0 for no offset.
float angleFromUp(platform::Vec2 offset) {
    // x and y are swapped from the usual atan2 order to measure from up: (50, 0) gives 90 and (0,
    // -50) gives 180.
    return static_cast<float>(std::atan2(std::abs(double(offset.x)), double(offset.y)) * 180.0 /
                              std::numbers::pi);
}

bool finite(platform::Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Float equality within rounding: relative 1e-6, or a few of the smallest steps near 0.
bool approximately(float a, float b) {
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)),
                                      std::numeric_limits<float>::denorm_min() * 8.0f);
}

// The same to the bit (a matrix, an angle, a point).
template <class T> bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

void SteeringGUI::onEnable() {
    platform::Input& input = engine().input();
    input.multiTouchEnabled = true;
    wheelBeingHeld = false;
    onScreenResize();
    wheelAngle = 0.0f;
}

void SteeringGUI::onScreenResize() {
    const platform::Input& input = engine().input();
    // A screen of no size gets a wheel of no size, which no touch can grab.
    const int screenWidth = std::max(0, input.screenWidth);
    const int screenHeight = std::max(0, input.screenHeight);
    wheelPosition.x = static_cast<float>(screenWidth / 18);
    wheelPosition.y = screenHeight / 1.8f;
    wheelPosition.width = wheelPosition.height = screenWidth / 4.5f;
    // On an 1800 by 900 screen the rectangle is at (100, 500) with side 400, which puts the centre
    // at (300, 200) counted from the bottom.
    wheelCenter = platform::Vec2(wheelPosition.x + wheelPosition.width * 0.5f,
                                 screenHeight - wheelPosition.y - wheelPosition.height * 0.5f);
}

void SteeringGUI::update() {
    SteerAngle = wheelAngle / 100.0f;
    const platform::Input& input = engine().input();
    if (wheelBeingHeld) {
        for (const platform::Touch& t : input.touches) {
            if (t.fingerId != touchId) continue;
            // A position the device could not measure keeps the last known one.
            if (finite(t.position)) touchPosition = t.position;
            if (t.phase == platform::TouchPhase::Ended || t.phase == platform::TouchPhase::Canceled) {
                wheelBeingHeld = false;
                engine().log().info("false ");
            }
        }
        const platform::Vec2 offset = touchPosition - wheelCenter;
        const float a = angleFromUp(offset);
        if (std::hypot(double(offset.x), double(offset.y)) > kDeadZone) {
            const float d = a - wheelTempAngle;
            // The angle has no sign, so the side gives the direction: on the right, going from 30
            // to 50 degrees takes 20 off wheelAngle, on the left it adds 20.
            if (touchPosition.x > wheelCenter.x)
                wheelAngle -= d;
            else
                wheelAngle += d;
        }
        if (wheelAngle > maximumAngle) wheelAngle = maximumAngle;
        if (wheelAngle < -maximumAngle) wheelAngle = -maximumAngle;
        // Updated inside the dead zone too, so the wheel does not jump when the finger leaves it.
        wheelTempAngle = a;
        return;
    }

    for (const platform::Touch& t : input.touches) {
        if (t.phase != platform::TouchPhase::Began && t.phase != platform::TouchPhase::Stationary) continue;
        if (!wheelPosition.contains(t.position.x, input.screenHeight - t.position.y)) continue;
        wheelBeingHeld = true;
        engine().log().info("steer");
        wheelTempAngle = angleFromUp(t.position - wheelCenter);
        touchId = t.fingerId;
    }

    if (approximately(wheelAngle, 0.0f)) return;
    const float s = wheelFreeSpeed * engine().time().deltaTime;
    // A NaN step would fail the comparison below and then stick in wheelAngle.
    if (std::isnan(s)) return;
    // A step larger than what is left stops at 0: at 220 degrees a second and 0.02 s the step is
    // 4.4, so 3 becomes 0, not -1.4.
    if (std::abs(s) > std::abs(wheelAngle))
        wheelAngle = 0.0f;
    else if (wheelAngle > 0.0f)
        wheelAngle -= s;
    else
        wheelAngle += s;
}

void SteeringGUI::onGui() {
    platform::Gui& gui = engine().gui();
    const glm::mat3 saved = gui.matrix;
    const platform::Vec2 pivot(wheelPosition.x + wheelPosition.width * 0.5f + deltaPivot.x,
                               wheelPosition.y + wheelPosition.height * 0.5f + deltaPivot.y);
    const float degrees = -wheelAngle;
    Turned& t = turned_;
    if (!t.known || !sameBits(t.before, saved) || !sameBits(t.degrees, degrees) ||
        !sameBits(t.pivot, pivot)) {
        gui.rotateAroundPivot(degrees, pivot);
        t = Turned{true, saved, degrees, pivot, gui.matrix};
    }
    gui.matrix = t.after;
    gui.drawTexture(wheelPosition, wheelTexture);
    // Put back so that later GUI drawing is not turned as well.
    gui.matrix = saved;
}

float SteeringGUI::GetAngle() const {
    return wheelAngle;
}
