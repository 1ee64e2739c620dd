/*
 * Turns touches on a screen button into movement of a named virtual axis and, for the pedals and
 * the hand brake, into pictures, brake lights and drag. onEnable() fetches the axis, the touch
 * area and the partner button on the same axis; onStart() finds the car. Then update() handles the
 * frame's touches and notes a press in pressedThisFrame, which lateUpdate() reads on both buttons
 * of a pair before it lets the axis return.
 */
#include "controls/AxisTouchButton.h"

#include "controls/BrakeLights.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/RigidBody.h"
#include "platform/ScreenTexture.h"
#include "platform/Vehicle.h"
#include "platform/VirtualInput.h"
#include "state/ObjectNames.h"
#include "world/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Converts metres per second to miles per hour: 10 m/s becomes 22.37 mph.
constexpr float kMilesPerHourPerMetrePerSecond = 2.237f;
// Below this speed (mph, either way) the car counts as standing.
constexpr float kStandstill = 0.05f;

// Steps towards the target without passing it: with a step of 0.25 towards 1, 0 becomes 0.25 and
// 0.9 becomes 1. A negative step counts as zero, so the value cannot move away from the target.
float moveTowards(float current, float target, float maxDelta) {
    maxDelta = std::max(0.0f, maxDelta);
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

bool isPress(platform::TouchPhase phase) {
    return phase == platform::TouchPhase::Began || phase == platform::TouchPhase::Stationary;
}

// A touch in a phase that neither this nor isPress() names has no effect on the button in that
// frame.
bool isRelease(platform::TouchPhase phase) {
    return phase == platform::TouchPhase::Ended || phase == platform::TouchPhase::Canceled;
}

// Grows whenever a button comes, goes, wakes or sleeps: an unpaired button walks the scene for a partner
// again only then (a walk over every object each frame was a large part of a frame).
std::uint64_t g_buttonsChanged = 1;

} // namespace

void AxisTouchButton::onCreate() {
    ++g_buttonsChanged;
}

void AxisTouchButton::onDestroy() {
    ++g_buttonsChanged;
}

void AxisTouchButton::onEnable() {
    // Counted before FindPairedButton() records the number, so this button's own waking does not
    // make it search a second time.
    ++g_buttonsChanged;
    axis = engine().virtualInput().axis(axisName);
    const platform::Input& input = engine().input();
    const platform::ScreenTexture* own = object().getComponent<platform::ScreenTexture>();
    rect = own ? input.touchTarget(own->screenRect(input.screenWidth, input.screenHeight)) : platform::Rect{};
    FindPairedButton();
}

void AxisTouchButton::onScreenResize() {
    const platform::Input& input = engine().input();
    const platform::ScreenTexture* own = object().getComponent<platform::ScreenTexture>();
    rect = own ? input.touchTarget(own->screenRect(input.screenWidth, input.screenHeight)) : platform::Rect{};
}

void AxisTouchButton::onDisable() {
    ++g_buttonsChanged;
    engine().virtualInput().remove(axis);
    // A hidden button holds nothing: its partner may let the axis return.
    pressedThisFrame = false;
}

// The player, or either component on it, may be missing, so pressed() and released() test car and
// mrb_car before using them.
void AxisTouchButton::onStart() {
    platform::Object* player = scene().findWithTag(Tags::Player);
    if (!player) return;
    car = player->getComponent<platform::VehicleController>();
    mrb_car = player->getComponent<platform::RigidBody>();
}

// Sets mi_accel from the object's name: 1 for the accelerator, 2 for the brake pedal, 3 for the
// hand brake. Any other name leaves the value unchanged.
void AxisTouchButton::readKind() {
    const std::string& name = object().name();
    if (name == ObjectNames::CarAccelerator)
        mi_accel = 1;
    else if (name == ObjectNames::CarBrakePedal)
        mi_accel = 2;
    else if (name == ObjectNames::Btn_Break)
        mi_accel = 3;
}

void AxisTouchButton::FindPairedButton() {
    readKind();
    // If several other buttons share the axis, the last one found becomes the partner; if none
    // does, pairedWith is left as it was.
    for (AxisTouchButton* other : scene().componentsOfType<AxisTouchButton>())
        if (other != this && other->axisName == axisName) pairedWith = other;
    axisCentre = 0.0f;
    searchedAt_ = g_buttonsChanged;
    searchedAxis_ = axisName;
}

void AxisTouchButton::lookForPartner() {
    // A search recorded at count 5 stays valid until the count reaches 6 or the button is given
    // another axis name.
    if (searchedAt_ != g_buttonsChanged || searchedAxis_ != axisName) {
        FindPairedButton();
        return;
    }
    // Nothing changed since the last walk found none: the same outcome without the walk.
    readKind();
    axisCentre = 0.0f;
}

void AxisTouchButton::update() {
    if (!pairedWith) lookForPartner();
    // Cleared before the touches are read, so lateUpdate() sees presses of this frame only.
    pressedThisFrame = false;
    for (const platform::Touch& t : engine().input().touches) {
        if (!rect.contains(t.position.x, t.position.y)) continue;
        if (isPress(t.phase))
            pressed();
        else if (isRelease(t.phase))
            released();
    }
}

void AxisTouchButton::pressed() {
    const float dt = engine().time().deltaTime;
    // Everything but the hand brake moves its axis towards axisValue by an amount that follows the
    // frame time: a responseSpeed of 3 over 0.02 s gives a step of 0.06.
    if (mi_accel != 3) {
        moveAxisTowards(axisValue, responseSpeed * dt);
        pressedThisFrame = true;
        if (mi_accel == 1) {
            if (!showing(mgui_accDown)) showPicture(mgui_accDown);
        } else if (mi_accel == 2) {
            // The axis has already been moved, so without brake lights the pedal still works and
            // only the lights and the picture are left out.
            if (!BrakeLights::mscript_blight) return;
            BrakeLights::mscript_blight->Brake();
            if (!showing(mgui_brakeDown)) showPicture(mgui_brakeDown);
        }
        return;
    }
    // The hand brake: at a standstill it pushes against the way the car last moved; on the move it drags.
    if (GameManager* gm = GameManager::mstatic_gameManager) gm->gb_handBrake = true;
    if (!car) return;
    car->handBrake = true;
    const float s = car->forwardSpeed() * kMilesPerHourPerMetrePerSecond;
    // A speed that is not a finite number would make the comparisons below meaningless and could
    // flip axisValue. The hand brake itself is already on by then.
    if (!std::isfinite(s)) return;
    // At exactly zero neither branch runs and axisValue keeps its last sign: a car that rolled
    // forward at 3 mph set it to -1, and once it stands the axis is pushed towards -1.
    if (s > 0.0f)
        axisValue = -1.0f;
    else if (s < 0.0f)
        axisValue = 1.0f;
    if (s >= -kStandstill && s <= kStandstill) {
        engine().log().info("HANDBRAKE");
        moveAxisTowards(axisValue, responseSpeed * dt);
        pressedThisFrame = true;
    } else if (car->anyWheelGrounded()) {
        if (!mrb_car) return;
        // Drag builds up with each press handled, so ten frames of holding add 5. It needs a wheel
        // on the ground, and released() takes it off again.
        mrb_car->drag += 0.5f;
    }
}

void AxisTouchButton::released() {
    if (mi_accel == 1) {
        if (!showing(mgui_accUp)) showPicture(mgui_accUp);
    } else if (mi_accel == 2) {
        // The released picture already showing means this release has been dealt with, so the
        // brake lights are not switched off twice.
        if (showing(mgui_brakeUp)) return;
        showPicture(mgui_brakeUp);
        if (BrakeLights::mscript_blight) BrakeLights::mscript_blight->NoBrake();
    } else if (mi_accel == 3) {
        if (car) car->handBrake = false;
        if (!mrb_car) return;
        // Sets a fixed drag instead of subtracting, which undoes the build-up however many frames
        // the brake was held.
        mrb_car->drag = 0.1f;
        if (GameManager* gm = GameManager::mstatic_gameManager) gm->gb_handBrake = false;
    }
}

void AxisTouchButton::lateUpdate() {
    AxisTouchButton* partner = pairedWith.get();
    // A press on either button holds the axis, and a button without a partner does not return its
    // axis at all. With a returnToCentreSpeed of 3 and a frame of 0.02 s each button moves it by
    // 0.03, so the pair makes 0.06.
    if (!partner || pressedThisFrame || partner->pressedThisFrame) return;
    // Both buttons of a pair return their shared axis, each at half the speed.
    moveAxisTowards(axisCentre, returnToCentreSpeed * engine().time().deltaTime * 0.5f);
}

// Steps from the axis's present value, not from a copy kept in the button, because the partner
// writes to the same axis.
void AxisTouchButton::moveAxisTowards(float target, float maxDelta) {
    if (!axis) return;
    axis->update(moveTowards(axis->value(), target, maxDelta));
}

// Lets callers change the picture only when it differs. Without a screen texture the answer is
// false, and showPicture() then does nothing.
bool AxisTouchButton::showing(const platform::ImageRef& picture) const {
    const platform::ScreenTexture* own = object().getComponent<platform::ScreenTexture>();
    return own && own->texture == picture;
}

void AxisTouchButton::showPicture(const platform::ImageRef& picture) {
    if (platform::ScreenTexture* own = object().getComponent<platform::ScreenTexture>())
        own->texture = picture;
}
