/*
 * When its scene starts, reads the stored distance driven and sets the unlock mark of each car
 * whose threshold it has reached.
 */
#include "state/LockCheck.h"

#include "platform/Engine.h"
#include "state/CarUnlocks.h"
#include "state/GameSaveData.h"

void LockCheck::onStart() {
    mf_distDriven = engine().prefs().getFloat(GameSaveData::prefs_driven);
    CheckingDistanceTravelled();
}

void LockCheck::CheckingDistanceTravelled() {
    platform::PreferenceStore& prefs = engine().prefs();
    for (const CarUnlock& car : CarUnlocks()) {
        // Skips rather than stops, so the table's order does not matter.
        if (!(mf_distDriven >= car.thresholdKm)) continue;
        prefs.setInt(*car.unlockKey, 1);
        if (car.thresholdKm == kAllCarsUnlockedKm) prefs.setInt(GameSaveData::prefs_unlockedCars, 10);
    }
}
