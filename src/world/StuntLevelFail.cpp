#include "world/StuntLevelFail.h"

#include "world/LevelManager.h"

void StuntLevelFail::onTriggerEnter(platform::Object& other) {
    if (other.tag() != "Player") return;
    if (LevelManager* controller = LevelManager::mscript_levelManager) controller->LevelFail(true);
}
