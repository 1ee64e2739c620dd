/*
 * Turns repeated brake calls into one short scale tween per light at each change of state. Two
 * flags, at most one of them set, remember which tween was last asked for, and onStart clears both
 * before it calls NoBrake.
 */
#include "controls/BrakeLights.h"

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Tween.h"
#include "state/ObjectNames.h"

namespace {

constexpr float kLitScale = 0.85f;
constexpr float kSwitchTime = 0.1f; // seconds to grow or shrink

void scaleLight(platform::Engine& engine, platform::Object* light, float scale) {
    if (!light) return;
    engine.tweens().start(platform::scaleTo(*light, platform::Vec3(scale))
                              .time(kSwitchTime)
                              .after(0.0f)
                              .easing(platform::Ease::Linear));
}

} // namespace

void BrakeLights::onEnable() {
    if (!mscript_blight) mscript_blight = this;
}

void BrakeLights::onDisable() {
    if (mscript_blight == this) mscript_blight = nullptr;
}

void BrakeLights::onStart() {
    mb_brakeApplied = false;
    mb_noBrake = false;
    mg_LeftBL = scene().findWithTag(Tags::LBrakeLight);
    mg_RightBL = scene().findWithTag(Tags::RBrakeLight);
    // With both flags clear this call gets past its guard, so the lights shrink from whatever
    // scale the scene gave them.
    NoBrake();
}

void BrakeLights::Brake() {
    // Cleared before the early return so that the next NoBrake call is let through.
    mb_noBrake = false;
    if (mb_brakeApplied) return;
    mb_brakeApplied = true;
    scaleLight(engine(), mg_LeftBL, kLitScale);
    scaleLight(engine(), mg_RightBL, kLitScale);
}

void BrakeLights::NoBrake() {
    mb_brakeApplied = false;
    if (mb_noBrake) return;
    mb_noBrake = true;
    scaleLight(engine(), mg_LeftBL, 0.0f);
    scaleLight(engine(), mg_RightBL, 0.0f);
}
