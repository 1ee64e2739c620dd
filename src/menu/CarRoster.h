#pragma once

#include <array>
#include <string>

// One car of the roster. Its index (what the game state keeps) is the car number minus 1.
struct RosterCar {
    int number;                   // 1 to 10: what the showroom and the lock caption take
    const char* button;           // the car's button on the car-selection page
    const char* name;             // what the game state keeps as the chosen car
    const std::string* unlockKey; // must hold 1 before the car may be driven; null for car 1
};

// The ten cars in order; the driving scenes keep their own cars in the same order.
const std::array<RosterCar, 10>& CarRoster();
// The car of that name (compared exactly), or null.
const RosterCar* FindRosterCar(const std::string& name);
