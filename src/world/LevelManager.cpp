#include "world/LevelManager.h"

void LevelManager::onEnable() {
    if (!mscript_levelManager) mscript_levelManager = this;
}

void LevelManager::onDisable() {
    mscript_levelManager = nullptr;
}

void LevelManager::PauseGame() {}

void LevelManager::ResumeGame() {}

void LevelManager::RetryStunt() {}

void LevelManager::RetryWholeLevel() {}

void LevelManager::BackToGame() {}
