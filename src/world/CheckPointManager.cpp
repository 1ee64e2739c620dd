/*
 * Shows checkpoint gates by number and counts the requests for them. Enabling it asks for gate 1;
 * the gates' own triggers then ask for later ones through the shared pointer.
 */
#include "world/CheckPointManager.h"

#include "gui/AchievementBanner.h"
#include "platform/Engine.h"
#include "state/GameSaveData.h"
#include "state/StaticVariables.h"

#include <cstddef>

namespace {

void showGate(const std::vector<platform::Object*>& gates, std::size_t index, bool visible) {
    // Numbers past the end of the list and empty slots are ignored, so a course may have fewer
    // than 18 gates.
    if (index < gates.size() && gates[index]) gates[index]->setActive(visible);
}

} // namespace

void CheckPointManager::onEnable() {
    if (!mscript_chckpnt) mscript_chckpnt = this;
    CheckPointControl(1);
}

void CheckPointManager::onStart() {
    // The call made on the first enabling does not count toward the milestone.
    mi_chkpointCount = 0;
}

void CheckPointManager::onDisable() {
    if (mscript_chckpnt == this) mscript_chckpnt = nullptr;
}

void CheckPointManager::CheckPointControl(int checkpointNumber) {
    if (StaticVariables::sv_levelFailed || StaticVariables::sv_levelComplete) return;

    if (mi_chkpointCount < INT32_MAX) ++mi_chkpointCount;
    platform::PreferenceStore& prefs = engine().prefs();
    // Counting from 0, the 36th request reaches the milestone; the stored 36 keeps later requests
    // and later runs from announcing it again.
    if (mi_chkpointCount > 35 && prefs.getInt(GameSaveData::prefs_chckPoint) != 36) {
        prefs.setInt(GameSaveData::prefs_chckPoint, 36);
        engine().log().info("CheckPoint collector");
        AchievementBanner::Announce("CheckPoint Collector");
    }

    if (checkpointNumber == 1) {
        showGate(mg_checkPoint, 0, true);
        for (std::size_t hidden = 1; hidden <= 4; ++hidden)
            showGate(mg_checkPoint, hidden, false);
    } else if (checkpointNumber >= 2 && checkpointNumber <= 18) {
        // Gate n is element n - 1, so 18 shows element 17.
        showGate(mg_checkPoint, static_cast<std::size_t>(checkpointNumber - 1), true);
    }
}

platform::Object* CheckPointManager::NextGate() const {
    // List order decides: with gates 3 and 5 both on show, gate 3 is returned.
    for (platform::Object* gate : mg_checkPoint)
        if (gate && gate->activeSelf()) return gate;
    return nullptr;
}
