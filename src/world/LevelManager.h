#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

// The stunt-level controller: course, save points, win and fail pages.
class LevelManager : public platform::Component {
public:
    static inline LevelManager* mscript_levelManager = nullptr;

    // The driving controls of the course.
    platform::Object* Newcontrols = nullptr;

    void onEnable() override;
    void onDisable() override;

    void PauseGame();
    void ResumeGame();
    void RetryStunt();
    void RetryWholeLevel();
    void BackToGame();
};
