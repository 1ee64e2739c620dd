/*
 * Answers which scheme drives the car by checking GameSettings::current first on each call, and
 * writes a new choice to that same place.
 */
#include "controls/DrivingScheme.h"

#include "platform/Engine.h"
#include "state/StaticVariables.h"

ControlScheme DrivingScheme() {
    if (GameSettings::current.scheme != ControlScheme::None) return GameSettings::current.scheme;
    if (StaticVariables::sv_tiltControl) return ControlScheme::Tilt;
    if (StaticVariables::sv_steeringControl) return ControlScheme::Wheel;
    if (StaticVariables::sv_btnController) return ControlScheme::Buttons;
    return ControlScheme::None;
}

void ChooseScheme(ControlScheme scheme) {
    // Edits a copy, so the other settings keep their values.
    GameSettings changed = GameSettings::current;
    changed.scheme = scheme;
    if (platform::Engine* engine = platform::Engine::current())
        GameSettings::Change(*engine, changed);
    else
        GameSettings::current = changed;
}
