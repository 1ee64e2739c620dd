#pragma once

#include <array>
#include <string>

// Cars 2 to 10 are earned by distance: the mark each one gets, the kilometres that earn it and what the
// showroom says about it. Car 1 is always free and has no row.
struct CarUnlock {
    int carNumber;
    const std::string* unlockKey; // a GameSaveData key; 1 there means unlocked
    float thresholdKm;            // reached when the total is at least this
    const char* lockedCaption;    // "-" marks where the caption breaks into lines
    const char* unlockedCaption;
};

// The distance that earns the last of them, and with it the whole garage.
inline constexpr float kAllCarsUnlockedKm = 2000.0f;

// The nine rows in car order, which is also the order the distance check goes through them.
const std::array<CarUnlock, 9>& CarUnlocks();
// The row of a car number, or null (car 1 and numbers outside 2 to 10).
const CarUnlock* FindCarUnlock(int carNumber);
