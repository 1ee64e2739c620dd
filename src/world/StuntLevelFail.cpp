/*
 * Reports the level as failed when the player enters; other objects pass without effect.
 */
#include "world/StuntLevelFail.h"

#include "state/ObjectNames.h"
#include "world/LevelManager.h"

void StuntLevelFail::onTriggerEnter(platform::Object& other) {
    if (other.tag() != Tags::Player) return;
    if (LevelManager* controller = LevelManager::mscript_levelManager) controller->LevelFail(true);
}
