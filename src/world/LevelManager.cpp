/*
 * Carries one stunt course from its first frame to the win or fail page. onStart takes the car's
 * pose as both start and retry pose and works out which level a win would open; update then adds
 * up the run time until a win or fail flag rises. Both retries pass through ClearForRetry, which
 * lowers this object's flags together with the shared ones in StaticVariables, since update stops
 * on either kind. The start, the end and the best-time verdict of a run are passed on to
 * RunRecorder, which works without any link back to this class.
 */
#include "world/LevelManager.h"

#include "boot/LoadingProtocol.h"
#include "gui/UIparent.h"
#include "menu/SoundsManager.h"
#include "platform/Engine.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "state/AchievementHandler.h"
#include "state/GameSaveData.h"
#include "state/LevelResults.h"
#include "state/ObjectNames.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "world/GateNumber.h"
#include "world/RunRecorder.h"

#include <array>

namespace {

struct StuntRow {
    const char* scene;
    const char* level;
};

// The scene's number is not the level's: StuntScene03 stands for Level4, so the level has to be
// looked up here and cannot be read from the scene name.
constexpr std::array<StuntRow, 6> kStuntLevels = {{
    {"StuntScene01", "Level1"},
    {"StuntScene02", "Level2"},
    {"StuntScene03", "Level4"},
    {"StuntScene04", "Level6"},
    {"StuntScene05", "Level8"},
    {"StuntScene06", "Level10"},
}};

// A missing object is simply not shown or hidden.
void show(platform::Object* object, bool visible) {
    if (object) object->setActive(visible);
}

// Only the velocity is cleared; the car's position and rotation stay, so callers that move the car
// do that themselves.
void stopCar(platform::Object* car) {
    if (!platform::wired(car, "car in stopCar")) return;
    if (auto* body = car->getComponent<platform::RigidBody>()) body->setVelocity(platform::Vec3(0.0f));
}

// Takes a pointer to member, so the clip is read only once a SoundsManager is known to exist.
void playClip(platform::ClipRef SoundsManager::*clip) {
    if (SoundsManager* sounds = SoundsManager::_instance) SoundsManager::PlayOneShot(sounds->*clip);
}

// The number in a level name from its sixth character on ("Level10" → 10).
std::int32_t levelNumberOf(const std::string& levelName) {
    // substr throws when it starts past the end, so a name of five characters or fewer is passed
    // on as an empty string.
    return ParseGateNumber(levelName.size() > 5 ? levelName.substr(5) : std::string());
}

} // namespace

void LevelManager::onCreate() {
    // A level left through the home button may have left its flags set; this course starts clean.
    StaticVariables::sv_levelComplete = false;
    StaticVariables::sv_levelFailed = false;

    StaticVariables::sv_steeringControl = true;
    mg_playerCar = scene().findWithTag(Tags::Player);
    mg_pausePage = scene().findWithTag(Tags::PausePage);
    mg_playArea = scene().findWithTag(Tags::PlayAreaUI);
}

// The first enabled controller holds the static pointer; a later one does not displace it.
void LevelManager::onEnable() {
    if (!mscript_levelManager) mscript_levelManager = this;
}

// Only the holder clears the pointer, so disabling another controller leaves it valid.
void LevelManager::onDisable() {
    if (mscript_levelManager == this) mscript_levelManager = nullptr;
}

void LevelManager::onStart() {
    // The car may have been placed after this controller came alive.
    if (!mg_playerCar) mg_playerCar = scene().findWithTag(Tags::Player);

    show(mg_pausePage, false);
    mb_failed = false;
    mb_win = false;
    mf_runTime = 0.0f;
    // Needs the car found above, and must come before anything moves it, because this pose is
    // where RetryWholeLevel returns to.
    SetStartPosition();
    show(Newcontrols, true);
    if (RunRecorder* runs = RunRecorder::mstatic_recorder) runs->RunStarted(scene().name());
    // Outside a stunt level mi_nextLvl keeps its initial 0, and a win then leaves a stored unlock
    // number of 0 or more alone.
    if (StaticVariables::sv_levelTypeStunt && StaticVariables::sv_levelName) {
        for (const StuntRow& row : kStuntLevels) {
            if (*StaticVariables::sv_levelName != row.scene) continue;
            ms_currentLvl = row.level;
            // For StuntScene03 the level is Level4 and this becomes 5, the number that
            // LevelWinPage compares with the stored one.
            mi_nextLvl = levelNumberOf(ms_currentLvl) + 1;
        }
    }
}

// update has no test for a pause; the time scale of 0 is what holds the run clock.
void LevelManager::PauseGame() {
    show(mg_pausePage, true);
    show(mg_playArea, false);
    engine().time().timeScale = 0.0f;
}

void LevelManager::ResumeGame() {
    engine().time().timeScale = 1.0f;
    show(mg_pausePage, false);
    show(mg_playArea, true);
}

// The first steps of both retries: running again, no pause page, no level flags, both pages away.
void LevelManager::ClearForRetry() {
    // A retry can come from the pause page, where the time scale is still 0.
    engine().time().timeScale = 1.0f;
    show(mg_pausePage, false);
    StaticVariables::sv_levelFailed = false;
    StaticVariables::sv_levelComplete = false;
    // LevelWinPage and LevelFail return at once while their own flag is up, so without this a
    // second win or fail after a retry would go unnoticed.
    mb_failed = false;
    mb_win = false;
    if (mscript_levelFailUI) mscript_levelFailUI->MoveOutGUI();
    if (mscript_levelWinUI) mscript_levelWinUI->MoveOutGUI();
}

// Goes back to the last saved pose without touching mf_runTime, so the time driven before the
// retry still counts towards the result.
void LevelManager::RetryStunt() {
    ClearForRetry();
    if (mg_playerCar) {
        // The car keeps its speed: a retry from a save point picks the run up where it was recorded.
        mg_playerCar->transform().setPosition(mv_retryPosi);
        mg_playerCar->transform().setRotation(mq_retryRot);
    }
    show(mg_playArea, true);
}

void LevelManager::update() {
    // The clock runs while the course is being driven: not on the win or fail page, nor paused.
    if (mb_win || mb_failed || StaticVariables::sv_levelComplete || StaticVariables::sv_levelFailed) return;
    mf_runTime += engine().time().deltaTime;
    if (mtext_time)
        timeWords_.show(*mtext_time, LapTimeTenths(mf_runTime), [this] { return LapTimeText(mf_runTime); });
}

// Starts the course over: start pose, zero clock and a new recording, which replaces an unfinished
// one in RunRecorder.
void LevelManager::RetryWholeLevel() {
    ClearForRetry();
    mf_runTime = 0.0f;
    if (mg_playerCar) {
        mg_playerCar->transform().setPosition(mv_startPosi);
        mg_playerCar->transform().setRotation(mq_startRot);
        // Moving the car does not stop it; without this it would leave the start line with its old
        // speed.
        stopCar(mg_playerCar);
    }
    show(mg_playArea, true);
    if (RunRecorder* runs = RunRecorder::mstatic_recorder) runs->RunStarted(scene().name());
}

// The shared flags are static and outlive this scene, so they are lowered before the next one
// loads.
void LevelManager::BackToGame() {
    StaticVariables::sv_levelFailed = false;
    StaticVariables::sv_levelComplete = false;
    mb_failed = false;
    mb_win = false;
    LoadThroughLoadingScreen(SceneNames::Traffic);
}

void LevelManager::LevelWinPage(bool called) {
    if (mb_win) return;
    // Takes the argument's value, so only a call with true bars the next one.
    mb_win = called;
    StaticVariables::sv_levelComplete = true;
    show(mg_playArea, false);
    stopCar(mg_playerCar);
    if (mscript_levelWinUI) mscript_levelWinUI->MoveInGUI();
    platform::PreferenceStore& prefs = engine().prefs();
    // The stored number only rises: with 7 stored, winning Level4 again offers 5 and nothing is
    // written.
    if (prefs.getInt(GameSaveData::prefs_unlockedLevels) < mi_nextLvl) {
        // 11 follows Level10, the last row of the table. Once it is stored the test above fails,
        // so a repeated win of Level10 does not report the achievement again.
        if (mi_nextLvl == 11)
            if (AchievementHandler* achievements = AchievementHandler::mscript_achievements)
                achievements->CompletedAllLevels();
        prefs.setInt(GameSaveData::prefs_unlockedLevels, mi_nextLvl);
    }
    if (StaticVariables::sv_levelName) {
        // One result feeds the log, the win page and the recorder, so all three agree on whether
        // this was a new best.
        const LevelResult result = RecordLevelTime(prefs, *StaticVariables::sv_levelName, mf_runTime, 0.0f);
        engine().log().info("Level time: " + LapTimeText(result.seconds) + " best " +
                            LapTimeText(result.best) + (result.newBest ? " new best" : ""));
        if (mtext_result)
            mtext_result->text = "TIME " + LapTimeText(result.seconds) + "    BEST " +
                                 LapTimeText(result.best) + (result.newBest ? "\nNEW BEST!" : "");
        if (RunRecorder* runs = RunRecorder::mstatic_recorder) runs->RunEnded(true, result.newBest);
    }
    engine().log().info("LevelComplete");
    playClip(&SoundsManager::_levelWin);
    show(Newcontrols, false);
}

// The counterpart of LevelWinPage: no time is stored and no level opened, and the recorder is told
// the run was lost, so it cannot become a ghost.
void LevelManager::LevelFail(bool called) {
    if (mb_failed) return;
    mb_failed = called;
    StaticVariables::sv_levelFailed = true;
    show(mg_playArea, false);
    stopCar(mg_playerCar);
    if (mscript_levelFailUI) mscript_levelFailUI->MoveInGUI();
    engine().log().info("LevelFail");
    if (RunRecorder* runs = RunRecorder::mstatic_recorder) runs->RunEnded(false, false);
    playClip(&SoundsManager::_levelFail);
    show(Newcontrols, false);
}

// Copies the pose, so the save point itself need not last. The start pose is left alone for
// RetryWholeLevel.
void LevelManager::SaveLevelPoint(platform::Transform& savePoint) {
    mv_retryPosi = savePoint.position();
    mq_retryRot = savePoint.rotation();
}

void LevelManager::SetStartPosition() {
    if (!wired(mg_playerCar, "LevelManager.mg_playerCar")) return;
    // Start and retry pose begin equal, so RetryStunt before the first save point returns to the
    // start.
    mv_retryPosi = mv_startPosi = mg_playerCar->transform().position();
    mq_retryRot = mq_startRot = mg_playerCar->transform().rotation();
}

void LevelManager::Controls() {}
