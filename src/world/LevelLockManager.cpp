#include "world/LevelLockManager.h"

#include "platform/Engine.h"
#include "state/GameSaveData.h"

#include <algorithm>
#include <cstddef>

void LevelLockManager::onStart() {
    SetLocks();
}

void LevelLockManager::SetLocks() {
    const int u = engine().prefs().getInt(GameSaveData::prefs_unlockedLevels);
    // Level 2's marker goes even on a fresh install; from there one more per level opened.
    std::size_t hidden = 9;
    if (u <= 2) {
        hidden = 1;
    } else if (u <= 9) {
        hidden = static_cast<std::size_t>(u - 1);
    }
    hidden = std::min(hidden, mrend_lock.size());
    for (std::size_t i = 0; i < hidden; ++i)
        if (mrend_lock[i]) mrend_lock[i]->setEnabled(false);
}
