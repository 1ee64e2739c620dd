#include "world/GameManager.h"

void GameManager::onEnable() {
    if (!mstatic_gameManager) mstatic_gameManager = this;
}

void GameManager::onDisable() {
    mstatic_gameManager = nullptr;
}

void GameManager::PauseGame() {}

void GameManager::ResumeGame() {}

void GameManager::RetryTimer() {}

void GameManager::BackToGame() {}
