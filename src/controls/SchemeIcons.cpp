/*
 * Links the icon buttons to the scheme setting: Press turns an icon's name into a scheme, stores
 * it through ChooseScheme and then lets Show bring the on-screen controls and the tilt source into
 * line. The first instance enabled holds the shared pointer that the button dispatcher uses.
 */
#include "controls/SchemeIcons.h"

#include "controls/ControlEnabled.h"
#include "controls/DrivingScheme.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/ScreenTexture.h"
#include "platform/TiltInput.h"

void SchemeIcons::onEnable() {
    if (!mstatic_schemeIcons) mstatic_schemeIcons = this;
}

void SchemeIcons::onDisable() {
    // Only the instance that holds the pointer clears it.
    if (mstatic_schemeIcons == this) mstatic_schemeIcons = nullptr;
}

void SchemeIcons::update() {
    const bool sensor = engine().input().motionSensor;
    if (mgui_tiltIcon && mgui_tiltIcon->enabled() != sensor) mgui_tiltIcon->setEnabled(sensor);
}

bool SchemeIcons::Press(const std::string& name) {
    ControlScheme scheme = ControlScheme::None;
    // Without a motion sensor the tilt icon's name falls through to false, so no scheme is
    // changed.
    if (name == wheelIcon)
        scheme = ControlScheme::Wheel;
    else if (name == buttonsIcon)
        scheme = ControlScheme::Buttons;
    else if (name == tiltIcon && engine().input().motionSensor)
        scheme = ControlScheme::Tilt;
    else
        return false;
    ChooseScheme(scheme);
    Show(scheme);
    if (mscript_highlight) mscript_highlight->Highlight();
    return true;
}

void SchemeIcons::Show(ControlScheme scheme) {
    if (mg_wheel) mg_wheel->setActive(scheme == ControlScheme::Wheel);
    // None falls back to showing the steer buttons.
    if (mg_buttons) mg_buttons->setActive(scheme == ControlScheme::Buttons || scheme == ControlScheme::None);
    if (!wired(mg_tilt, "SchemeIcons.mg_tilt")) return;
    if (auto* tilt = mg_tilt->getComponent<platform::TiltInput>()) {
        const GameSettings& s = GameSettings::current;
        tilt->centreAngleOffset = s.tiltCentre;
        tilt->deadZone = s.tiltDeadZone;
        tilt->inverted = s.tiltInverted;
        tilt->setEnabled(scheme == ControlScheme::Tilt);
    }
}
