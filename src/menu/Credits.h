#pragma once

#include "platform/Component.h"

// The credits shown over the settings page.
class Credits : public platform::Component {
public:
    static inline Credits* mscript_abt = nullptr;

    void onEnable() override;
    void onDisable() override;

    void ShowCredits();
};
