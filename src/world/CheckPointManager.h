#pragma once

#include "platform/Component.h"

// The gates of a checkpoint course: shows the gate with a given number.
class CheckPointManager : public platform::Component {
public:
    static inline CheckPointManager* mscript_chckpnt = nullptr;

    void onEnable() override;
    void onDisable() override;

    // Shows gate `checkpointNumber` (filled in with the checkpoint gates).
    void CheckPointControl(int checkpointNumber);
};
