#pragma once

#include "platform/Component.h"

// Lets the driving controls take several fingers at once.
class ControlsInGameChange : public platform::Component {
public:
    void onStart() override;
};
