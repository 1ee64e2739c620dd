/*
 * Runs one scene's play from placing the car to the win or fail page. onCreate and onStart look up
 * tagged objects once, and update then counts the time down, refreshes the captions and turns the
 * arrow. A timed run passes through LevelInfo, SetTimerInLevel and CheckPointsCount, and ends in
 * LevelWinPage or levelFail; RetryTimer starts it over and BackToGame returns to the entry zones.
 * The outcome flags and the level's name live in StaticVariables, shared with other classes, while
 * unlocked levels and the score are kept in the preference store.
 */
#include "world/GameManager.h"

#include "controls/FingerPosi.h"
#include "gui/AchievementBanner.h"
#include "gui/UIparent.h"
#include "menu/SoundsManager.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/RigidBody.h"
#include "state/AchievementHandler.h"
#include "state/GameSaveData.h"
#include "state/LevelResults.h"
#include "state/ObjectNames.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "world/CheckPointManager.h"
#include "world/LevelLockManager.h"
#include "world/RunRecorder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// A missing object is simply not shown or hidden.
void show(platform::Object* object, bool visible) {
    if (object) object->setActive(visible);
}

// Clears only the body's velocity, so callers that also move the car set its position themselves.
void stopCar(platform::Object* car) {
    if (!car) return;
    if (auto* body = car->getComponent<platform::RigidBody>()) body->setVelocity(platform::Vec3(0.0f));
}

// Takes a pointer to a member so that the clip is read from the sounds object only once that
// object is known to exist.
void playClip(platform::ClipRef SoundsManager::*clip) {
    if (SoundsManager* sounds = SoundsManager::_instance) SoundsManager::PlayOneShot(sounds->*clip);
}

// The level number after the five leading characters of a zone tag ("Level5" → 5), if there is one.
std::optional<std::int32_t> levelNumberOf(const std::optional<std::string>& levelName) {
    // A tag of five characters or fewer has no digits to read, and the offset below would have
    // nothing to point at.
    if (!levelName || levelName->size() <= 5) return std::nullopt;
    const char* first = levelName->data() + 5;
    const char* last = levelName->data() + levelName->size();
    std::int32_t number = 0;
    auto [end, error] = std::from_chars(first, last, number);
    // The digits must run to the end of the tag: "Level12" gives 12, but "Level5b" stops at the b
    // and gives nothing.
    if (error != std::errc() || end != last) return std::nullopt;
    return number;
}

} // namespace

long long CountdownSeconds(float secondsLeft) {
    // Whole seconds first, so 59.6 s reads 1:00 and never 0:60. Past 99999 minutes the clock just stops.
    constexpr double kLongest = 99999.0 * 60.0 + 59.0;
    // Rounded halves away from zero; nothing below half a second, nor what is not a number.
    const double seconds = static_cast<double>(secondsLeft);
    // Written as a negated test because a comparison with NaN is false, so NaN also ends up here
    // and gives 0.
    if (!(seconds >= 0.5)) return 0;
    // Capped before the conversion to an integer, since infinity or a huge float would not fit in
    // a long long.
    if (seconds >= kLongest) return static_cast<long long>(kLongest);
    return platform::roundHalfAway(seconds);
}

// Both parts come from one rounded total, so they cannot disagree: 64.6 rounds to 65, then 65 / 60
// gives 1 and 65 % 60 gives 5, for "1:05".
std::string CountdownText(float secondsLeft) {
    const long long total = CountdownSeconds(secondsLeft);
    const long long seconds = total % 60;
    std::string text = std::to_string(total / 60);
    text.append(seconds < 10 ? ":0" : ":");
    text.append(std::to_string(seconds));
    return text;
}

namespace {

// The goal's distance in whole metres, as the caption shows it.
long long goalMetres(float metres) {
    // The clamp keeps the rounded value within 0 to 10,000,000. An infinite or NaN distance
    // becomes 0, which GoalText words as "HERE".
    return std::isfinite(metres) ? platform::roundHalfAway(std::clamp(metres, 0.0f, 1e7f)) : 0;
}

// The sign only tells left from right, so -120 and 120 both count as behind; exactly 110 does not.
bool goalBehind(float degrees) {
    return std::fabs(degrees) > 110.0f;
}

} // namespace

std::string GoalText(float metres, float degrees) {
    const long long whole = goalMetres(metres);
    // At the goal itself there is no way to point.
    if (whole < 6) return "HERE";
    std::string text = std::to_string(whole) + " m";
    if (goalBehind(degrees)) text = "BEHIND YOU \u00B7 " + text;
    return text;
}

// The lowest bit holds the behind flag and the rest the metres: 120 m ahead gives 240, 120 m
// behind gives 241. The "HERE" case takes -1, which no distance can produce. Keep the limit of 6
// and the rounding in step with GoalText, or a changed caption could keep its old key.
long long GoalKey(float metres, float degrees) {
    const long long whole = goalMetres(metres);
    return whole < 6 ? -1 : whole * 2 + (goalBehind(degrees) ? 1 : 0);
}

void GameManager::onCreate() {
    // A new drive starts neither won nor lost, whatever the last scene left behind.
    StaticVariables::sv_levelComplete = false;
    StaticVariables::sv_levelFailed = false;

    show(newcontrols, false);
    StaticVariables::forMobile = true;

    const std::int32_t car = StaticVariables::sv_carSelectedNumber;
    // The sign is tested before the cast, as a negative number would turn into a huge index. With
    // a number out of range, an empty slot or no start marker, no car is placed here.
    if (car >= 0 && static_cast<std::size_t>(car) < mg_carArray.size() && mg_carArray[car] && mt_iniPosi) {
        mg_playerCar = mg_carArray[car];
        scene().instantiate(mg_playerCar, mt_iniPosi->position(), mt_iniPosi->rotation());
    }

    mg_pausePage = scene().findWithTag(Tags::PausePage);
    mg_playArea = scene().findWithTag(Tags::PlayAreaUI);
    mg_arrow = scene().findWithTag(Tags::ArrowDirection);
    mrend_arrow = mg_arrow ? mg_arrow->getComponentInChildren<platform::Renderer>() : nullptr;

    // PauseGame leaves the time scale at 0, so a new scene sets it back to running speed itself.
    engine().time().timeScale = 1.0f;
}

void GameManager::onEnable() {
    // The first instance enabled holds the shared pointer. onDisable clears it only for that
    // holder, so a second instance going away does not unhook the first.
    if (!mstatic_gameManager) mstatic_gameManager = this;
}

void GameManager::onDisable() {
    if (mstatic_gameManager == this) mstatic_gameManager = nullptr;
}

void GameManager::onStart() {
    levelnumber = engine().prefs().getInt(GameSaveData::prefs_unlockedLevels);

    if (StaticVariables::sv_gameModeSelected == SceneNames::Traffic) {
        platform::Object* timer = scene().findWithTag(Tags::Timer);
        mtext_timer = timer ? timer->getComponent<platform::ScreenText>() : nullptr;
        show(mg_timerUIDisplay, false);
    } else if (mrend_arrow) {
        // A checkpoint lap's arrow shows the next gate; the free drive has no goal.
        mrend_arrow->setEnabled(StaticVariables::sv_gameModeSelected == SceneNames::CheckPoint);
    }

    mg_carChosen = scene().findWithTag(Tags::Player);
    // Hidden only now, after onCreate has found it by tag, because a tag search does not find
    // hidden objects.
    show(mg_pausePage, false);
    mb_timerSet = false;

    mg_fingerObject = scene().findWithTag(Tags::Tuts);
    if (mg_fingerObject) {
        mg_fingerObject->transform().setPosition(TutorialHand::Start);
        mscript_posiTuts = mg_fingerObject->getComponent<FingerPosi>();
    }

    if (StaticVariables::sv_tutorialSeen) {
        show(mg_fingerObject, false);
    } else {
        mi_tutsteps = 1;
        ShowTutorial();
    }

    _locks = object().getComponent<LevelLockManager>();
}

void GameManager::update() {
    const platform::Input& input = engine().input();
    const float dt = engine().time().deltaTime;

    if (input.keyDown("Q")) {
        ++mi_tutsteps;
        ShowTutorial();
    }

    if (mb_timerSet && (!StaticVariables::sv_levelComplete || StaticVariables::sv_levelFailed)) {
        mf_timerLevel -= dt;
        // levelFail clears mb_timerSet, so this block does not run again on the next frame, and
        // the timer text is left as it was.
        if (mf_timerLevel <= 0.0f) {
            levelFail();
        } else if (mtext_timer) {
            // The key is exactly what the words depend on: 64.6 s and 65.2 s both give key 65 and
            // the text "1:05".
            timerWords_.show(*mtext_timer, CountdownSeconds(mf_timerLevel),
                             [this] { return CountdownText(mf_timerLevel); });
        }
        if (mtext_gates) {
            const int collected = static_cast<int>(mf_collectedChck);
            const int needed = static_cast<int>(mf_CheckPoints);
            // Packs both counts into one key, with the needed gates in the low 32 bits and the
            // collected ones above them. For 2 of 5 that is 2 * 4294967296 + 5 = 8589934597, and
            // no other pair gives the same number.
            gatesWords_.show(
                *mtext_gates,
                static_cast<long long>(collected) * 4294967296LL + static_cast<std::uint32_t>(needed),
                [=] { return "GATE " + std::to_string(collected) + "/" + std::to_string(needed); });
        }
    }

    platform::Transform* target = nullptr;
    // A direction set by a run or by PointDirection comes before the entry zones. If it is null
    // there is no target yet, and the checkpoint case further down may still supply one.
    if (mb_showDirection) {
        target = mt_driveDirection;
    } else if (StaticVariables::sv_gameModeSelected == SceneNames::Traffic) {
        if (levelnumber > 10) {
            if (mrend_arrow) mrend_arrow->setEnabled(false);
        } else {
            // Zones are stored from 0 and levels counted from 1, so level 3 takes element 2. A
            // stored value of 0 or 1 both lead to the first zone, and the size test below covers a
            // scene with fewer zones.
            const std::size_t zone = levelnumber >= 2 ? static_cast<std::size_t>(levelnumber - 1) : 0;
            if (zone < mt_lvlPosi.size()) target = mt_lvlPosi[zone];
        }
    }
    if (!target && StaticVariables::sv_gameModeSelected == SceneNames::CheckPoint)
        if (CheckPointManager* gates = CheckPointManager::mscript_chckpnt)
            if (platform::Object* gate = gates->NextGate()) target = &gate->transform();
    // PointArrowAt uses mg_arrow without a null test, so it may be called only when this holds.
    // The caption follows the same condition and disappears together with the arrow.
    const bool pointing = target && mg_arrow && mrend_arrow && mrend_arrow->isActiveAndEnabled();
    if (pointing) PointArrowAt(goalPosition(*target), dt);
    if (mtext_goal) mtext_goal->object().setActive(pointing);

    if (input.mouseDown[0] && mgui_tuts && mgui_tuts->isActiveAndEnabled() &&
        mgui_tuts->screenRect(input.screenWidth, input.screenHeight)
            .contains(input.mousePosition.x, input.mousePosition.y)) {
        mgui_tuts->setEnabled(false);
        stopRoutine("RemoveTutorial");
        engine().log().info("Tutorial");
        show(newcontrols, true);
    }
}

void GameManager::PauseGame() {
    show(mg_pausePage, true);
    show(mg_playArea, false);
    engine().time().timeScale = 0.0f;
}

void GameManager::ResumeGame() {
    show(mg_pausePage, false);
    show(mg_playArea, true);
    engine().time().timeScale = 1.0f;
}

void GameManager::RetryTimer() {
    engine().log().info("Retry Checkpoint");
    mf_collectedChck = 0.0f;
    // Both flags must be cleared before the new run: levelFail returns at once while
    // sv_levelFailed is set, so a second timeout would go unnoticed.
    StaticVariables::sv_levelFailed = false;
    StaticVariables::sv_levelComplete = false;
    if (mscript_levelFailUI) mscript_levelFailUI->MoveOutGUI();
    if (mscript_levelWinUI) mscript_levelWinUI->MoveOutGUI();
    // The course starts over: gate 1 shows again, gates 2 to 5 hide.
    if (CheckPointManager* gates = CheckPointManager::mscript_chckpnt) gates->CheckPointControl(1);
    if (mt_latestPosi) mt_latestPosi->setPosition(mv_retryPosi);
    if (mg_carChosen) {
        mg_carChosen->transform().setPosition(mv_retryPosi);
        stopCar(mg_carChosen);
    }
    // Passes the stored limit back in, so the retry gets the full time of the first run, not what
    // was left of it.
    SetTimerInLevel(mf_retryTime, mt_latestPosi);
    show(mg_levelNotUI, false);
    show(mg_playArea, true);
    show(mg_timerUIDisplay, true);
}

void GameManager::BackToGame() {
    // Lets update choose the entry zones as the arrow's target again instead of the last run's
    // direction.
    mb_showDirection = false;
    // The arrow leads on to the next open level again, as at the start of the visit.
    levelnumber = engine().prefs().getInt(GameSaveData::prefs_unlockedLevels);
    if (mrend_arrow)
        mrend_arrow->setEnabled(StaticVariables::sv_gameModeSelected == SceneNames::Traffic &&
                                levelnumber <= 10);
    // The play area first: the zones look up its play button and boards when they wake.
    show(mg_playArea, true);
    show(mg_levelParent, true);
    StaticVariables::sv_levelFailed = false;
    StaticVariables::sv_levelComplete = false;
    if (CheckPointManager* gates = CheckPointManager::mscript_chckpnt) gates->CheckPointControl(1);
    if (mscript_levelFailUI) mscript_levelFailUI->MoveOutGUI();
    if (mscript_levelWinUI) mscript_levelWinUI->MoveOutGUI();
    show(mg_levelNotUI, true);
    show(mg_timerUIDisplay, false);
    // Undoes what the start of a level did: the zone that LevelInfo remembered comes back and the
    // level's own objects go. Both may be null if no level was entered, which show accepts.
    show(mg_levelDetector, true);
    show(mg_levelSelected, false);
    if (_locks) _locks->SetLocks();
}

// Must come before SetTimerInLevel, which hides the detector stored here; called later, the hiding
// would hit the previous zone or none.
void GameManager::LevelInfo(platform::Object* levelDetector, platform::Object* level) {
    mg_levelDetector = levelDetector;
    mg_levelSelected = level;
}

// Starts a run from zero gates. The limit goes into mf_timerLevel, which counts down, and into
// mf_retryTime, which stays fixed for RetryTimer and for working out the time used in ShowResult.
void GameManager::SetTimerInLevel(float f_setTime, platform::Transform* startPosi) {
    mf_collectedChck = 0.0f;
    show(mg_levelParent, false);
    if (mrend_arrow) mrend_arrow->setEnabled(true);
    mb_showDirection = true;
    show(mg_levelDetector, false);
    show(mg_levelNotUI, false);
    show(mg_timerUIDisplay, true);
    mt_latestPosi = startPosi;
    // A time that is not a number cannot count down; it fails at once, as a time of 0 does.
    mf_timerLevel = mf_retryTime = std::isnan(f_setTime) ? 0.0f : f_setTime;
    mb_timerSet = true;
    if (RunRecorder* runs = RunRecorder::mstatic_recorder)
        runs->RunStarted(StaticVariables::sv_levelName.value_or(scene().name()));
}

void GameManager::SetStartPosition(platform::Transform* startPosi) {
    mt_latestPosi = startPosi;
}

void GameManager::CheckPointsCount() {
    mf_collectedChck += 1.0f;
    // With 5 gates needed, the fifth call makes 5 >= 5 and wins. A gate reached after the time ran
    // out still counts but cannot turn the failed run into a win.
    if (mf_collectedChck >= mf_CheckPoints && !StaticVariables::sv_levelFailed) LevelWinPage();
}

void GameManager::LevelWinPage() {
    StaticVariables::sv_levelComplete = true;
    show(mg_timerUIDisplay, false);
    show(mg_playArea, false);
    stopCar(mg_carChosen);
    if (mscript_levelWinUI) mscript_levelWinUI->MoveInGUI();
    // Stops the countdown, so mf_timerLevel keeps the time left at the win for ShowResult to read.
    mb_timerSet = false;
    if (!StaticVariables::sv_levelTypeStunt) {
        const std::optional<std::int32_t> won = levelNumberOf(StaticVariables::sv_levelName);
        // Leaves out the largest 32-bit number, because adding 1 to it would overflow.
        if (won && *won < std::numeric_limits<std::int32_t>::max()) {
            mi_nextLvl = *won + 1;
            platform::PreferenceStore& prefs = engine().prefs();
            // The stored level only ever rises here: winning "Level3" gives 4, which replaces a 3,
            // while a player who already has 7 keeps 7.
            if (prefs.getInt(GameSaveData::prefs_unlockedLevels) < mi_nextLvl)
                prefs.setInt(GameSaveData::prefs_unlockedLevels, mi_nextLvl);
        }
        if (StaticVariables::sv_levelName) ShowResult(*StaticVariables::sv_levelName);
    }
    engine().log().info("LevelComplete");
    playClip(&SoundsManager::_levelWin);
}

void GameManager::ShowResult(const std::string& levelName) {
    const float limit = mf_retryTime;
    const LevelResult result =
        RecordLevelTime(engine().prefs(), levelName, limit - std::max(mf_timerLevel, 0.0f), limit);
    std::string line = "Level time: " + LapTimeText(result.seconds) + " best " + LapTimeText(result.best) +
                       " stars " + std::to_string(result.stars);
    if (result.newBest) line += " new best";
    engine().log().info(line);
    // Done before the test for the result text, so the recorder hears of the win even when the
    // page has no text to fill.
    if (RunRecorder* runs = RunRecorder::mstatic_recorder) runs->RunEnded(true, result.newBest);
    if (!wired(mtext_result, "GameManager.mtext_result")) return;
    mtext_result->text = "TIME " + LapTimeText(result.seconds) + "    BEST " + LapTimeText(result.best) +
                         "\n" + StarsText(result.stars) + (result.newBest ? "   NEW BEST!" : "");
}

void GameManager::levelFail() {
    // Makes repeated calls harmless: the page moves in, the recorder is told and the sound plays
    // once per failed run, until the flag is cleared.
    if (StaticVariables::sv_levelFailed) return;
    StaticVariables::sv_levelFailed = true;
    show(mg_timerUIDisplay, false);
    show(mg_playArea, false);
    if (mscript_levelFailUI) mscript_levelFailUI->MoveInGUI();
    mb_timerSet = false;
    engine().log().info("LevelFail");
    if (RunRecorder* runs = RunRecorder::mstatic_recorder) runs->RunEnded(false, false);
    playClip(&SoundsManager::_levelFail);
}

void GameManager::ShowTutorial() {
    if (StaticVariables::sv_tutorialSeen) return;
    StaticVariables::sv_tutorialSeen = true;
    show(mg_fingerObject, false);
}

void GameManager::DaimondScore() {
    mf_daimondScore += 5000.0f;
    std::string line = "Daimond Score: ";
    line.append(platform::formatDecimal(mf_daimondScore));
    engine().log().info(line);

    mf_daimondCount += 1.0f;
    if (mtext_dCount) mtext_dCount->text = platform::formatDecimal(mf_daimondCount);

    platform::PreferenceStore& prefs = engine().prefs();
    const float total = prefs.getFloat(GameSaveData::prefs_score) + mf_daimondScore;
    prefs.setFloat(GameSaveData::prefs_score, total);

    if (!(StaticVariables::sv_noviceTH && StaticVariables::sv_mediocreTH))
        if (AchievementHandler* achievements = AchievementHandler::mscript_achievements)
            achievements->DaimondAchievements(prefs.getFloat(GameSaveData::prefs_score));

    // The exact comparison works because the count grows by 1.0 and a float holds such small whole
    // numbers exactly. Storing 35 keeps the banner from being announced again on a later visit.
    if (mf_daimondCount == 35.0f && prefs.getInt(GameSaveData::prefs_legend) != 35) {
        engine().log().info("Legendry Daimond achieved");
        AchievementBanner::Announce("Legendary Diamond Hunter");
        prefs.setInt(GameSaveData::prefs_legend, 35);
    }
}

// The direction stays in force until BackToGame clears mb_showDirection.
void GameManager::PointDirection(platform::Transform* goDirection) {
    mt_driveDirection = goDirection;
    mb_showDirection = true;
}

platform::Vec3 GameManager::goalPosition(const platform::Transform& goal) {
    // Any change up the chain stamps it with a number larger than every one before.
    const std::uint64_t stamp = goal.chainVersion();
    // The pointer test catches a switch to another goal, the stamp a move of the same one; either
    // makes the kept position stale.
    if (&goal != goalSeen_ || stamp != goalStamp_) {
        goalAt_ = goal.position();
        goalSeen_ = &goal;
        goalStamp_ = stamp;
    }
    return goalAt_;
}

void GameManager::PointArrowAt(platform::Vec3 goal, float dt) {
    platform::Transform& arrow = mg_arrow->transform();
    // Along the ground only: the goal's height says nothing about which way to drive. The arrow turns in
    // its holder's frame (the camera's dial), so the angle is taken from the holder's heading.
    platform::Vec3 to = goal - arrow.position();
    to.y = 0.0f;
    platform::Vec3 ahead = arrow.parent() ? arrow.parent()->forward() : platform::Vec3(0, 0, 1);
    ahead.y = 0.0f;
    const float metres = glm::length(to);
    // With the arrow on top of the goal, or its holder facing straight up or down, there is no
    // ground direction and the divisions below would be by almost zero. Arrow and caption then
    // stay as they were.
    if (metres < 1e-3f || glm::length(ahead) < 1e-3f) return;
    to /= metres;
    ahead = glm::normalize(ahead);
    // The cross product's y gives the sine with its sign and the dot product the cosine. Facing +z
    // with the goal toward +x gives atan2(1, 0) = 90 degrees; a goal toward -x gives -90.
    const float degrees = glm::degrees(std::atan2(glm::cross(ahead, to).y, glm::dot(ahead, to)));
    const platform::Quat turn = platform::angleAxis(degrees, platform::Vec3(0, 1, 0));
    // Turns only part of the way each frame, so the arrow swings instead of jumping. The caption
    // below uses the true angle, not the arrow's current one.
    arrow.setLocalRotation(platform::slerp(arrow.localRotation(), turn, platform::followFraction(25.0f, dt)));
    if (mtext_goal)
        goalWords_.show(*mtext_goal, GoalKey(metres, degrees), [=] { return GoalText(metres, degrees); });
}

// Moves the car to the latest start position and stops it, leaving the countdown and the gate
// count as they are, unlike RetryTimer.
void GameManager::RetryFromCheckPoint() {
    if (!mt_latestPosi || !mg_carChosen) return;
    mg_carChosen->transform().setPosition(mt_latestPosi->position());
    stopCar(mg_carChosen);
}

void GameManager::Pause() {
    engine().time().timeScale = 0.0f;
    invoke("UnPause", 1.0f, [this] { UnPause(); });
}

void GameManager::UnPause() {
    engine().time().timeScale = 1.0f;
}

void GameManager::RemoveTutorial() {}

void GameManager::Controls() {}
