#pragma once

#include "platform/Component.h"

// Turns the stored distance driven into car unlocks, once each time its scene starts.
class LockCheck : public platform::Component {
public:
    float mf_distDriven = 0.0f; // kilometres, read when the component starts

    void onStart() override;

    // Marks every car whose distance the total has reached; marks are never taken back.
    void CheckingDistanceTravelled();
};
