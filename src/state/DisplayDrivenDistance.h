#pragma once

#include "platform/Component.h"
#include "platform/ScreenText.h"

// A caption with the total distance driven, such as "12.35 Km".
class DisplayDrivenDistance : public platform::Component {
public:
    platform::ScreenText* mtext_dist = nullptr; // the text on this object, taken when enabled

    void onEnable() override;
    void onStart() override;
};
