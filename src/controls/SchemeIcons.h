#pragma once

#include "platform/Component.h"
#include "state/GameSettings.h"

#include <string>

namespace platform {
class Object;
class ScreenTexture;
class TiltInput;
} // namespace platform

class ControlEnabled;

// The driving screen's three scheme icons as choices: tapping one switches the scheme at once and saves it,
// showing the wheel, the steer buttons or neither, and turning the tilt source on or off to match.
class SchemeIcons : public platform::Component {
public:
    static inline SchemeIcons* mstatic_schemeIcons = nullptr;

    platform::Object* mg_wheel = nullptr;   // the steering wheel
    platform::Object* mg_buttons = nullptr; // the two steer buttons
    platform::Object* mg_tilt = nullptr;    // the object of the tilt source
    ControlEnabled* mscript_highlight = nullptr;
    platform::ScreenTexture* mgui_tiltIcon = nullptr; // hidden where there is no motion sensor
    // The icons' object names.
    std::string wheelIcon = "SchemeWheel";
    std::string buttonsIcon = "SchemeButtons";
    std::string tiltIcon = "SchemeTilt";

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // The dispatcher hands over a pressed button's name; true when it was one of the icons.
    bool Press(const std::string& name);
    // Shows the on-screen steering of `scheme` and sets the tilt source's tuning from the settings.
    void Show(ControlScheme scheme);
};
