/*
 * Passes the level's goal to the game manager whenever the object is enabled, then either the time
 * limit with the start marker or the marker alone.
 */
#include "world/SetLevelObjectives.h"

#include "world/GameManager.h"

void SetLevelObjectives::onEnable() {
    StartCheckPoint();
}

void SetLevelObjectives::StartCheckPoint() {
    GameManager* controller = GameManager::mstatic_gameManager;
    if (!wired(controller, "GameManager::mstatic_gameManager")) return;
    controller->mf_CheckPoints = mf_thisLevelPoints;
    if (mb_timer) {
        controller->SetTimerInLevel(mf_setTime, mt_startPosi);
    } else {
        controller->SetStartPosition(mt_startPosi);
    }
}
