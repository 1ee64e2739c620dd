#include "world/SavePoint.h"

#include "world/LevelManager.h"

void SavePoint::onTriggerEnter(platform::Object& other) {
    if (other.tag() != "Player") return;
    // One use per load of the course: the point goes once it has recorded.
    if (object().destroyed()) return;
    if (LevelManager* controller = LevelManager::mscript_levelManager)
        controller->SaveLevelPoint(transform());
    object().destroy();
}
