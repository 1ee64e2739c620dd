#include "world/LevelLockManager.h"

void LevelLockManager::SetLocks() {
    // The lock markers come with the entry zones; until then there is nothing to hide.
}
