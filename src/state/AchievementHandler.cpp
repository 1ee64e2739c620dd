/*
 * Turns driven kilometres and the diamond score into milestone flags, announces new ones on a
 * banner and carries the distance from one drive to the next in the preferences. Starting reads
 * the saved total and quietly sets the flags already earned; from then on DistanceDriven adds
 * metres and update compares the sum with the milestones. The static pointer names the one
 * instance that may save on leaving, quitting or pausing. The flags live outside the component, so
 * they outlast it.
 */
#include "state/AchievementHandler.h"

#include "gui/AchievementBanner.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "state/GameSaveData.h"
#include "state/StaticVariables.h"

#include <array>
#include <cmath>
#include <string>

namespace {

struct Milestone {
    float threshold;
    // Points at the shared static flag, so a const row can still be used to set it.
    bool* flag;
    const char* line;
};

// In the order they are tested: the lowest first.
const std::array<Milestone, 5>& distanceMilestones() {
    static const std::array<Milestone, 5> table = {{
        {50.0f, &StaticVariables::sv_drivingTestPassed, "Driving Test passed"},
        {150.0f, &StaticVariables::sv_noviceDriver, "Novice Driver"},
        {350.0f, &StaticVariables::sv_mediocreDriver, "Mediocre Driver"},
        {800.0f, &StaticVariables::sv_proDriver, "Pro Driver"},
        {2000.0f, &StaticVariables::sv_allCarsUnlocked, "All Car unlocked"},
    }};
    return table;
}

const std::array<Milestone, 2>& scoreMilestones() {
    static const std::array<Milestone, 2> table = {{
        {50000.0f, &StaticVariables::sv_noviceTH, "Novice Treasure Hunter"},
        {125000.0f, &StaticVariables::sv_mediocreTH, "Mediocre Treasure Hunter"},
    }};
    return table;
}

std::string labelled(const char* label, float value) {
    std::string line = label;
    line.append(platform::formatDecimal(value));
    return line;
}

} // namespace

void AchievementHandler::onEnable() {
    // The first instance enabled keeps the place; another one enabled meanwhile does not save when
    // it goes.
    if (!mscript_achievements) mscript_achievements = this;
}

void AchievementHandler::onStart() {
    mf_achvDist = engine().prefs().getFloat(GameSaveData::prefs_driven);
    distanceRead_ = true;
    // Must come before the first update: it sets the flags for the saved distance, so old
    // milestones bring no banner again.
    CheckCompletion();
}

void AchievementHandler::update() {
    for (const Milestone& m : distanceMilestones())
        if (!*m.flag) {
            CheckAchievements();
            return;
        }
}

void AchievementHandler::onDisable() {
    // Leaving the scene keeps the kilometres of this drive even when the player never paused.
    if (mscript_achievements != this) return;
    addToPrefs();
    mscript_achievements = nullptr;
}

void AchievementHandler::onApplicationQuit() {
    if (mscript_achievements == this) addToPrefs();
}

// The argument is ignored: the total is saved for either value, and saving an unchanged total
// twice does no harm.
void AchievementHandler::onApplicationPause(bool /*paused*/) {
    if (mscript_achievements == this) addToPrefs();
}

void AchievementHandler::CheckCompletion() {
    platform::PreferenceStore& prefs = engine().prefs();
    // Judges by the stored totals, so kilometres driven but not yet saved do not count here.
    mf_checkDist = prefs.getFloat(GameSaveData::prefs_driven);
    mf_checkScore = prefs.getFloat(GameSaveData::prefs_score);
    engine().log().info(labelled("Check Distance: ", mf_checkDist));
    engine().log().info(labelled("Check Score: ", mf_checkScore));

    for (const Milestone& m : distanceMilestones())
        if (mf_checkDist >= m.threshold) {
            *m.flag = true;
            engine().log().info(m.line);
        }
    for (const Milestone& m : scoreMilestones())
        if (mf_checkScore >= m.threshold) {
            *m.flag = true;
            engine().log().info(m.line);
        }

    // A stored 10 is not enough; the flag needs 11 or more.
    if (prefs.getInt(GameSaveData::prefs_unlockedLevels) > 10) {
        StaticVariables::sv_allLevelsComplete = true;
        engine().log().info("All levels complete");
    }
}

void AchievementHandler::CheckAchievements() {
    // One milestone per call, so banners come one at a time: at 160 km with no flag set, this call
    // announces the 50 km line and the next update the 150 km one.
    for (const Milestone& m : distanceMilestones())
        if (mf_achvDist >= m.threshold && !*m.flag) {
            *m.flag = true;
            engine().log().info(m.line);
            AchievementBanner::Announce(m.line);
            return;
        }
}

void AchievementHandler::DaimondAchievements(float _daimondScore) {
    // Also one per call, but update does not repeat this test: a first score of 130000 announces
    // the 50000 line, and the 125000 one waits for the next call.
    for (const Milestone& m : scoreMilestones())
        if (_daimondScore >= m.threshold && !*m.flag) {
            *m.flag = true;
            engine().log().info(m.line);
            AchievementBanner::Announce(m.line);
            return;
        }
}

void AchievementHandler::CompletedAllLevels() {
    if (StaticVariables::sv_allLevelsComplete) return;
    engine().log().info("Game Complete Achievement");
    AchievementBanner::Announce("Game Complete");
}

void AchievementHandler::DistanceDriven(float dist) {
    // A distance is never negative and never not a number; such a reading would spoil the saved total.
    if (!std::isfinite(dist) || dist < 0.0f) return;
    // Summed in double: a float total of thousands of km would round away the few metres of a step.
    if (static_cast<float>(achvDistSum_) != mf_achvDist) achvDistSum_ = mf_achvDist;
    // The comparison above takes over a total that onStart loaded or other code set. Near 2000 km
    // neighbouring floats lie about 0.12 m apart, so a 0.05 m step would vanish from a float sum;
    // here it adds up.
    achvDistSum_ += static_cast<double>(dist) / 1000.0;
    mf_achvDist = static_cast<float>(achvDistSum_);
}

void AchievementHandler::addToPrefs() {
    // Before the handler has read the saved distance, saving would overwrite it with 0.
    if (!distanceRead_) return;
    engine().prefs().setFloat(GameSaveData::prefs_driven, mf_achvDist);
}
