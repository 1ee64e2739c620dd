#pragma once

#include <string>

// The preference keys of saved progress. Every reader and writer names a key through these fields.
class GameSaveData {
public:
    static inline const std::string prefs_score = "z1";          // float: diamond score total
    static inline const std::string prefs_unlockedLevels = "z2"; // int: level unlock number
    static inline const std::string prefs_unlockedCars = "z3";   // int: 10 once every car is unlocked
    static inline const std::string prefs_driven = "HOME";       // float: kilometres driven
    static inline const std::string prefs_legend = "poor";       // int: 35 after 35 diamonds in one visit
    static inline const std::string prefs_chckPoint = "none";    // int: 36 after the checkpoint milestone
    static inline const std::string prefs_v1 = "c1";             // int: 1 when car N is unlocked
    static inline const std::string prefs_v2 = "c2";
    static inline const std::string prefs_v3 = "c3";
    static inline const std::string prefs_v4 = "c4";
    static inline const std::string prefs_v5 = "c5";
    static inline const std::string prefs_v6 = "c6";
    static inline const std::string prefs_v7 = "c7";
    static inline const std::string prefs_v8 = "c8";
    static inline const std::string prefs_v9 = "c9";
    static inline const std::string prefs_v10 = "c10";
};

// Stored once at the first start; only its existence is ever tested.
inline const std::string kFirstTimeKey = "isFirstTime";
