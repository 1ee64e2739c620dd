#include "state/AchievementHandler.h"

void AchievementHandler::onEnable() {
    if (!mscript_achievements) mscript_achievements = this;
}

void AchievementHandler::onDisable() {
    mscript_achievements = nullptr;
}

void AchievementHandler::addToPrefs() {}
