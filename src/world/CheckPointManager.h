#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <cstdint>
#include <vector>

// The gates of a checkpoint course: shows the gate with a given number and counts the gates handed out.
class CheckPointManager : public platform::Component {
public:
    static inline CheckPointManager* mscript_chckpnt = nullptr;

    // Set by the scene: the gates in order, element 0 being gate 1.
    std::vector<platform::Object*> mg_checkPoint;
    std::int32_t mi_chkpointCount = 0;

    void onEnable() override;
    void onStart() override;
    void onDisable() override;

    // Shows gate `checkpointNumber` (1 also hides gates 2 to 5); ignored while the level is won or failed.
    void CheckPointControl(int checkpointNumber);
    // The first gate on show, the one to drive to next; null when none shows.
    platform::Object* NextGate() const;
};
