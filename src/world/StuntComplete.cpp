/*
 * Hides the finish marker, looked up once at start, and reports the win when the object tagged as
 * the player enters.
 */
#include "world/StuntComplete.h"

#include "state/ObjectNames.h"
#include "world/LevelManager.h"

void StuntComplete::onStart() {
    mrend_finish = object().getComponent<platform::Renderer>();
}

void StuntComplete::onTriggerEnter(platform::Object& other) {
    if (other.tag() != Tags::Player) return;
    if (mrend_finish) mrend_finish->setEnabled(false);
    if (LevelManager* controller = LevelManager::mscript_levelManager) controller->LevelWinPage(true);
}
