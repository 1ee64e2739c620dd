#pragma once

#include "platform/Component.h"

// The lock caption of the chosen car: how far to drive to unlock it.
class UnlockText : public platform::Component {
public:
    static inline UnlockText* mscript_lockText = nullptr;

    void onEnable() override;
    void onDisable() override;

    void TextChange(int carNumber);
};
