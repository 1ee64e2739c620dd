#pragma once

#include "gui/KeyedText.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ScreenText.h"
#include "platform/Transform.h"

#include <cstdint>
#include <string>

class UIparent;

// The stunt-level controller: knows the running level, records the start and the last save point, shows
// the win and fail pages, unlocks the next level and carries the stunt buttons' operations.
class LevelManager : public platform::Component {
public:
    static inline LevelManager* mscript_levelManager = nullptr;

    // Set by the scene.
    UIparent* mscript_levelWinUI = nullptr;
    UIparent* mscript_levelFailUI = nullptr;
    platform::Object* Newcontrols = nullptr;      // the driving controls of the course
    platform::ScreenText* mtext_time = nullptr;   // the time since the course started
    platform::ScreenText* mtext_result = nullptr; // the win page's time and best time
    // Set by the scene but not used here.
    platform::Object* mg_tiltControl = nullptr;
    platform::Object* mg_steerControl = nullptr;
    platform::Object* mg_btnControl = nullptr;

    // Found or kept at run time.
    platform::Object* mg_playerCar = nullptr;
    platform::Object* mg_pausePage = nullptr;
    platform::Object* mg_playArea = nullptr;
    bool mb_failed = false;
    bool mb_win = false;
    platform::Vec3 mv_retryPosi{0.0f, 0.0f, 0.0f};
    platform::Quat mq_retryRot = platform::identityRotation();
    platform::Vec3 mv_startPosi{0.0f, 0.0f, 0.0f};
    platform::Quat mq_startRot = platform::identityRotation();
    float mf_runTime = 0.0f; // seconds since the course (or its restart) began
    std::string ms_currentLvl;
    std::int32_t mi_nextLvl = 0;

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void update() override;
    void onDisable() override;

    void PauseGame();
    void ResumeGame();
    void RetryStunt();
    void RetryWholeLevel();
    void BackToGame();
    void LevelWinPage(bool called);
    void LevelFail(bool called);
    void SaveLevelPoint(platform::Transform& savePoint);
    void SetStartPosition();
    void Controls();

private:
    void ClearForRetry();
    KeyedText timeWords_;
};
