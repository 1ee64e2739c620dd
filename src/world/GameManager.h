#pragma once

#include "gui/KeyedText.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/ScreenText.h"
#include "platform/ScreenTexture.h"
#include "platform/Transform.h"

#include <cstdint>
#include <string>
#include <vector>

class FingerPosi;
class LevelLockManager;
class UIparent;

// The level controller of the open-world mode scenes: places the chosen car, points the direction arrow,
// runs the countdown of a checkpoint level, shows its win and fail pages, pauses and resumes, and counts
// the diamonds of this visit.
class GameManager : public platform::Component {
public:
    static inline GameManager* mstatic_gameManager = nullptr;

    // Set by the scene.
    std::vector<platform::Template> mg_carArray; // one per car, indexed by sv_carSelectedNumber
    platform::Transform* mt_iniPosi = nullptr;   // where the chosen car is placed
    platform::Object* mg_timerUIDisplay = nullptr;
    platform::Object* mg_levelNotUI = nullptr;
    UIparent* mscript_levelWinUI = nullptr;
    UIparent* mscript_levelFailUI = nullptr;
    platform::Object* mg_levelParent = nullptr;    // the entry zones
    std::vector<platform::Transform*> mt_lvlPosi;  // entry zones in level order: element 0 is level 1
    platform::ScreenTexture* mgui_tuts = nullptr;  // the tutorial picture
    platform::Object* newcontrols = nullptr;       // the on-screen driving controls
    platform::ScreenText* mtext_dCount = nullptr;  // the diamond count
    platform::ScreenText* mtext_goal = nullptr;    // how far the arrow's goal is ("120 m")
    platform::ScreenText* mtext_gates = nullptr;   // a run's gates passed ("GATE 2/5")
    platform::ScreenText* mtext_result = nullptr;  // the win page's time, best time and stars
    float mf_CheckPoints = 0.0f;                   // gates the current level needs
    platform::Vec3 mv_retryPosi{0.0f, 0.0f, 0.0f}; // where a retried level puts the car
    // Set by the scene but not used here.
    platform::Object* mg_tiltControl = nullptr;
    platform::Object* mg_steerControl = nullptr;
    platform::Object* mg_btnControl = nullptr;
    float mf_min = 0.0f;

    // Found or kept at run time.
    platform::Template mg_playerCar;
    platform::Object* mg_carChosen = nullptr;
    platform::Object* mg_pausePage = nullptr;
    platform::Object* mg_playArea = nullptr;
    platform::Object* mg_arrow = nullptr;
    platform::Renderer* mrend_arrow = nullptr;
    platform::ScreenText* mtext_timer = nullptr;
    platform::Transform* mt_driveDirection = nullptr;
    bool mb_showDirection = false;
    float mf_timerLevel = 0.0f;
    float mf_retryTime = 0.0f;
    bool mb_timerSet = false;
    float mf_collectedChck = 0.0f;
    platform::Transform* mt_latestPosi = nullptr;
    platform::Object* mg_levelDetector = nullptr;
    platform::Object* mg_levelSelected = nullptr;
    std::int32_t mi_nextLvl = 0;
    std::int32_t levelnumber = 0;
    std::int32_t mi_tutsteps = 0;
    platform::Object* mg_fingerObject = nullptr;
    FingerPosi* mscript_posiTuts = nullptr;
    LevelLockManager* _locks = nullptr;
    bool gb_handBrake = false; // written by the hand brake; not read here
    float mf_daimondScore = 0.0f;
    float mf_daimondCount = 0.0f;

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void update() override;
    void onDisable() override;

    void PauseGame();
    void ResumeGame();
    void RetryTimer();
    void BackToGame();
    void LevelInfo(platform::Object* levelDetector, platform::Object* level);
    void SetTimerInLevel(float f_setTime, platform::Transform* startPosi);
    void SetStartPosition(platform::Transform* startPosi);
    void CheckPointsCount();
    void LevelWinPage();
    // Times the won run, keeps its best and shows both with the stars on the win page.
    void ShowResult(const std::string& levelName);
    void levelFail();
    void ShowTutorial();
    void DaimondScore();
    void PointDirection(platform::Transform* goDirection);
    // Turns the arrow toward `goal` in the ground plane and shows its distance.
    void PointArrowAt(platform::Vec3 goal, float dt);
    void RetryFromCheckPoint();
    void Pause();
    void UnPause();
    void RemoveTutorial();
    void Controls();

private:
    KeyedText timerWords_, gatesWords_, goalWords_;
    // Where the arrow's goal stands, worked out again only when it or a parent moved (zones stand still).
    platform::Vec3 goalPosition(const platform::Transform& goal);
    const platform::Transform* goalSeen_ = nullptr;
    std::uint64_t goalStamp_ = 0;
    platform::Vec3 goalAt_{0.0f};
};

// The countdown as minutes and seconds ("1:05"), the time first rounded to whole seconds.
std::string CountdownText(float secondsLeft);
// The whole seconds the countdown shows for that time (CountdownText tells only these).
long long CountdownSeconds(float secondsLeft);
// The arrow's caption for a goal `metres` away, at `degrees` from straight ahead: "120 m", or behind the car
// (more than 110 degrees off) "BEHIND YOU · 120 m"; closer than 6 m, "HERE".
std::string GoalText(float metres, float degrees);
// What GoalText tells of its goal, as one number: the same number, the same words.
long long GoalKey(float metres, float degrees);
