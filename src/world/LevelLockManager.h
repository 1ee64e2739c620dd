#pragma once

#include "platform/Component.h"
#include "platform/Renderer.h"

#include <vector>

// The lock markers of the level entry zones, on the level controller's object.
class LevelLockManager : public platform::Component {
public:
    // Set by the scene: element 0 is level 2's marker up to element 8 for level 10.
    std::vector<platform::Renderer*> mrend_lock;

    void onStart() override;

    // Hides the markers of the levels that are open; never shows one.
    void SetLocks();
};
