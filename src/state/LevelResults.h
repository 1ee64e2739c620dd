#pragma once

#include "platform/PreferenceStore.h"

#include <string>

// A won level's time against its best, and its stars. Best times are kept under keys of their own
// ("best.Level3"), apart from the game's other saved values.
struct LevelResult {
    float seconds = 0.0f; // this win
    float best = 0.0f;    // the best win so far, this one counted
    bool newBest = false; // this win set it (also the first win)
    int stars = 0;
};

// The preference key of a level's best time.
std::string BestTimeKey(const std::string& levelName);
// Stars for a win in `seconds` of a level whose limit is `limitSeconds`: 1 within the limit, 2 within 80 %
// of it, 3 within 60 %; 0 past the limit or for a time or limit that is not a positive number.
int StarsFor(float seconds, float limitSeconds);
// Three stars, filled as many as earned: 2 → "★★☆".
std::string StarsText(int stars);
// The time as minutes, seconds and tenths: 65.24 → "1:05.2"; not a number or negative → "0:00.0".
std::string LapTimeText(float seconds);
// The whole tenths of a second LapTimeText shows for that time (it tells only these).
long long LapTimeTenths(float seconds);
// Keeps the win's time as the level's best when it is the first or a faster one, and rates it.
LevelResult RecordLevelTime(platform::PreferenceStore& prefs, const std::string& levelName, float seconds,
                            float limitSeconds);
// The level's best time so far, or 0 when it has never been won.
float BestLevelTime(const platform::PreferenceStore& prefs, const std::string& levelName);
