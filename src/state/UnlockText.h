#pragma once

#include "platform/Component.h"
#include "platform/ScreenText.h"

#include <string>

// The lock caption of the chosen car: how far to drive to unlock it.
class UnlockText : public platform::Component {
public:
    static inline UnlockText* mscript_lockText = nullptr;

    std::string _levelDescriptionText;                 // the locked caption being laid out
    platform::ScreenText* _levelDescription = nullptr; // where the caption shows; set by the scene

    void onEnable() override;
    void onDisable() override;

    // Shows the caption of car `carNumber` (1 to 10); any other number leaves the caption as it is.
    void TextChange(int carNumber);
    // Shows _levelDescriptionText broken into lines at each "-".
    void After();

private:
    void showUnlocked(const std::string& caption);
};
