#pragma once

#include "platform/Component.h"

// Distance, diamond and level achievements; keeps the distance driven and saves it ("HOME") when the
// player pauses, when the handler goes away with its scene, and when the game quits or goes to the
// background.
class AchievementHandler : public platform::Component {
public:
    static inline AchievementHandler* mscript_achievements = nullptr;

    float mf_achvDist = 0.0f;      // km: the saved distance when the handler started plus what was driven
    float mf_checkDist = 0.0f;     // km: the saved distance as the last CheckCompletion read it
    float mf_checkScore = 0.0f;    // the saved diamond score as the last CheckCompletion read it
    float mf_distTravelled = 0.0f; // not used

    void onEnable() override;
    void onStart() override;
    void update() override;
    void onDisable() override;
    void onApplicationQuit() override;
    void onApplicationPause(bool paused) override;

    void CheckCompletion();
    void CheckAchievements();
    void DaimondAchievements(float _daimondScore);
    void CompletedAllLevels();
    // Adds `dist` metres to the running distance.
    void DistanceDriven(float dist);
    void addToPrefs();

private:
    bool distanceRead_ = false; // mf_achvDist holds the saved distance, so saving it loses nothing
    double achvDistSum_ = 0.0;  // mf_achvDist, summed without float rounding
};
