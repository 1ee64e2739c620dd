/*
 * Clears the game's static state, which outlives any single engine or scene and would otherwise
 * carry one test's choices into the next.
 */
#pragma once

#include "state/GameSettings.h"
#include "state/StaticVariables.h"

// Puts the game state back to its start-of-process values, as a fresh launch would have it.
inline void resetGameState() {
    // The fields are reset one by one, so a static added to StaticVariables needs its own line
    // here.
    StaticVariables::forMobile = false;
    StaticVariables::sv_tiltControl = false;
    StaticVariables::sv_steeringControl = false;
    StaticVariables::sv_btnController = false;
    StaticVariables::sv_levelComplete = false;
    StaticVariables::sv_levelFailed = false;
    // reset leaves no value at all, which is not the same as an empty string.
    StaticVariables::sv_gameModeSelected.reset();
    StaticVariables::sv_selectedGame.reset();
    StaticVariables::sv_carSelected.reset();
    StaticVariables::sv_currentLevel = 0;
    StaticVariables::sv_levelName.reset();
    StaticVariables::sv_levelTypeStunt = false;
    StaticVariables::sv_LoadScene.reset();
    StaticVariables::sv_cameraInPosi = false;
    StaticVariables::sv_carSelectedNumber = 0;
    StaticVariables::sv_tutorialSeen = false;
    StaticVariables::sv_aboutPressed = false;
    StaticVariables::sv_rateNow = false;
    StaticVariables::sv_drivingTestPassed = false;
    StaticVariables::sv_noviceDriver = false;
    StaticVariables::sv_mediocreDriver = false;
    StaticVariables::sv_proDriver = false;
    StaticVariables::sv_noviceTH = false;
    StaticVariables::sv_mediocreTH = false;
    StaticVariables::sv_lengendryTH = false;
    StaticVariables::sv_allCarsUnlocked = false;
    StaticVariables::sv_allLevelsComplete = false;
    StaticVariables::sv_checkpointCollector = false;
    // Assigned directly and not through Change, so no engine is needed and stored preferences,
    // volumes and drawing options stay as they are.
    GameSettings::current = GameSettings{};
}
