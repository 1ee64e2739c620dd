#pragma once

#include "platform/Component.h"

// The level controller of the open-world mode scenes: pause, checkpoint runs, win and fail.
class GameManager : public platform::Component {
public:
    static inline GameManager* mstatic_gameManager = nullptr;

    void onEnable() override;
    void onDisable() override;

    void PauseGame();
    void ResumeGame();
    void RetryTimer();
    void BackToGame();
};
