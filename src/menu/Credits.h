#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

// The credits shown over the settings page: the settings content fades away, the credits fade in, and
// five seconds later they swap back by themselves.
class Credits : public platform::Component {
public:
    static inline Credits* mscript_abt = nullptr;

    platform::Object* mg_settings = nullptr; // what fades away while the credits show
    platform::Object* mg_about = nullptr;    // the credits

    void onEnable() override;
    void onDisable() override;

    void ShowCredits();
    // Takes the credits away at once, as the settings page is left, and brings the content back.
    void RemoveCredits();
    // The credits are fully in: start the wait before they go.
    void Delay();
    platform::Routine HideCredits(float delay);
};
