/*
 * Fades the three scheme icons so that the selected one is more opaque than the others, whenever
 * the component is enabled or Highlight is called. The first instance enabled holds the static
 * pointer until it is disabled, and later ones leave it alone.
 */
#include "controls/ControlEnabled.h"

#include "controls/DrivingScheme.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/ScreenTexture.h"
#include "platform/Tween.h"
#include "state/StaticVariables.h"

namespace {

constexpr float kSelectedAlpha = 0.5f;
constexpr float kOtherAlpha = 0.3f;

// At once, and even while the game is paused.
void fadeIcon(platform::Engine& engine, platform::ScreenTexture* icon, float alpha) {
    if (!platform::wired(icon, "icon in fadeIcon")) return;
    engine.tweens().start(platform::fadeTo(icon->object(), alpha).time(0.0f).after(0.0f).ignoringTimeScale());
}

} // namespace

void ControlEnabled::onEnable() {
    if (!mstatic_controls) mstatic_controls = this;
    Highlight();
}

void ControlEnabled::Highlight() {
    platform::ScreenTexture* selected = nullptr;
    const ControlScheme chosen = GameSettings::current.scheme;
    // A stored choice overrides the flags. Without one the first set flag wins, in the order
    // buttons, wheel, tilt; with none set the icons keep their present alpha.
    if (chosen != ControlScheme::None)
        selected = chosen == ControlScheme::Buttons ? mgui_btnTurn
                   : chosen == ControlScheme::Wheel ? mgui_steer
                                                    : mgui_tilt;
    else if (StaticVariables::sv_btnController)
        selected = mgui_btnTurn;
    else if (StaticVariables::sv_steeringControl)
        selected = mgui_steer;
    else if (StaticVariables::sv_tiltControl)
        selected = mgui_tilt;
    else
        return;
    // All three are faded again so that the icon selected before drops back to 0.3.
    for (platform::ScreenTexture* icon : {mgui_steer, mgui_btnTurn, mgui_tilt})
        fadeIcon(engine(), icon, icon == selected ? kSelectedAlpha : kOtherAlpha);
}

void ControlEnabled::onDisable() {
    if (mstatic_controls == this) mstatic_controls = nullptr;
}
