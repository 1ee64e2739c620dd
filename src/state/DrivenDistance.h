#pragma once

#include "platform/Component.h"
#include "platform/ScreenText.h"

// The distance readout of a drive. It starts each drive at 0; nothing measures the drive yet.
class DrivenDistance : public platform::Component {
public:
    platform::ScreenText* mtext_km = nullptr; // set by the scene
    float mf_distance = 0.0f;                 // this drive's distance

    void onStart() override;
};
