#pragma once

#include "platform/Component.h"
#include "platform/Transform.h"

// On a checkpoint level's object: hands the level's goal, timer and start marker to the level controller.
class SetLevelObjectives : public platform::Component {
public:
    // Set by the scene.
    float mf_thisLevelPoints = 0.0f; // gates needed to win
    bool mb_timer = false;
    float mf_setTime = 0.0f; // seconds
    platform::Transform* mt_startPosi = nullptr;

    void onEnable() override;

    void StartCheckPoint();
};
