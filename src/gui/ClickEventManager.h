#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <optional>
#include <string>

// The button dispatcher: turns the name of a pressed screen button into its action.
class ClickEventManager : public platform::Component {
public:
    // Carries out the row of the button named `clickedGUI`; an absent name does nothing.
    static void CheckGUIClick(const std::optional<std::string>& clickedGUI);
    // Logs the name (and "setting clicked" for "Setting"); nothing else.
    static void CheckGUIClick(const std::optional<std::string>& clickedGUI, platform::Object* _obj);
};
