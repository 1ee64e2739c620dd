/*
 * Holds the unlock table and finds its rows by car number; the table is a function-local static,
 * so rows handed out stay valid while the game runs.
 */
#include "state/CarUnlocks.h"

#include "state/GameSaveData.h"

const std::array<CarUnlock, 9>& CarUnlocks() {
    using G = GameSaveData;
    // Thresholds do not rise with the car number (car 5 needs 50 km, car 2 needs 100), so a check
    // cannot stop at the first row not reached. Captions repeat the kilometres as text and must
    // change with them.
    static const std::array<CarUnlock, 9> rows = {{
        // Car 2's caption has always carried a trailing blank.
        {2, &G::prefs_v2, 100.0f, " Drive 100 km - to unlock this car", "CAR UNLOCKED "},
        {3, &G::prefs_v3, 500.0f, " Drive 500 km - to unlock this car", "CAR UNLOCKED"},
        {4, &G::prefs_v4, kAllCarsUnlockedKm, " Drive 2000 km - to unlock this car", "CAR UNLOCKED"},
        {5, &G::prefs_v5, 50.0f, " Drive 50 km - to unlock this car", "CAR UNLOCKED"},
        {6, &G::prefs_v6, 250.0f, " Drive 250 km - to unlock this car", "CAR UNLOCKED"},
        {7, &G::prefs_v7, 600.0f, " Drive 600 km - to unlock this car", "CAR UNLOCKED"},
        {8, &G::prefs_v8, 400.0f, " Drive 400 km - to unlock this car", "CAR UNLOCKED"},
        {9, &G::prefs_v9, 1000.0f, " Drive 1000 km - to unlock this car", "CAR UNLOCKED"},
        {10, &G::prefs_v10, 1450.0f, " Drive 1450 km - to unlock this car", "CAR UNLOCKED"},
    }};
    return rows;
}

const CarUnlock* FindCarUnlock(int carNumber) {
    for (const CarUnlock& row : CarUnlocks())
        if (row.carNumber == carNumber) return &row;
    return nullptr;
}
