#pragma once

#include "platform/Component.h"

// The lock markers of the level entry zones, on the level controller's object.
class LevelLockManager : public platform::Component {
public:
    // Hides the markers of the levels that are open (filled in with the entry zones).
    void SetLocks();
};
