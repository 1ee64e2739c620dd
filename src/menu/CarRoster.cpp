/*
 * Holds the ten cars in one fixed table and finds them by name. The table is built on the first
 * call and lasts until the program ends, so returned references and pointers stay usable.
 */
#include "menu/CarRoster.h"

#include "state/GameSaveData.h"

const std::array<RosterCar, 10>& CarRoster() {
    using G = GameSaveData;
    // Keys are kept as addresses, so their text is read only when a caller follows the pointer.
    static const std::array<RosterCar, 10> cars = {{
        {1, "Btn_Car01", "Car01", nullptr},
        {2, "Btn_Car02", "Car02", &G::prefs_v2},
        {3, "Btn_Car03", "Car03", &G::prefs_v3},
        {4, "Btn_Car04", "FastCar", &G::prefs_v4},
        {5, "Btn_Car05", "BlackSUV", &G::prefs_v5},
        {6, "Btn_Car06", "RedSUV", &G::prefs_v6},
        {7, "Btn_Car07", "GreenJeep", &G::prefs_v7},
        {8, "Btn_Car08", "RedJeep", &G::prefs_v8},
        {9, "Btn_Car09", "BlueJeep", &G::prefs_v9},
        {10, "Btn_Car10", "ArmyJeep", &G::prefs_v10},
    }};
    return cars;
}

const RosterCar* FindRosterCar(const std::string& name) {
    for (const RosterCar& car : CarRoster())
        if (name == car.name) return &car;
    return nullptr;
}
