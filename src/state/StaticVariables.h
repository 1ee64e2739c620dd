/*
 * Holds state shared by the whole process as inline static members, so each source file that
 * includes it sees the same single copy and no object is needed. Nothing here resets itself when a
 * scene changes: a value stays until some code assigns it.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Game state that outlives a scene: read and written directly by the components, never saved.
// Texts start absent (no value), flags false and numbers 0 when the process starts.
class StaticVariables {
public:
    static inline bool forMobile = false;
    static inline bool sv_tiltControl = false;
    static inline bool sv_steeringControl = false;
    static inline bool sv_btnController = false;
    // While this or sv_levelFailed is set, CheckPointManager neither shows nor counts a gate, so
    // both must be false when its gates are enabled.
    static inline bool sv_levelComplete = false;
    static inline bool sv_levelFailed = false;
    // An absent text differs from an empty one; check for a value before dereferencing it.
    static inline std::optional<std::string> sv_gameModeSelected;
    static inline std::optional<std::string> sv_selectedGame;
    static inline std::optional<std::string> sv_carSelected;
    static inline std::int32_t sv_currentLevel = 0;
    static inline std::optional<std::string> sv_levelName;
    static inline bool sv_levelTypeStunt = false;
    static inline std::optional<std::string> sv_LoadScene;
    static inline bool sv_cameraInPosi = false;
    static inline std::int32_t sv_carSelectedNumber = 0;
    static inline bool sv_tutorialSeen = false;
    static inline bool sv_aboutPressed = false;
    static inline bool sv_rateNow = false;
    static inline bool sv_drivingTestPassed = false;
    static inline bool sv_noviceDriver = false;
    static inline bool sv_mediocreDriver = false;
    static inline bool sv_proDriver = false;
    static inline bool sv_noviceTH = false;
    static inline bool sv_mediocreTH = false;
    static inline bool sv_lengendryTH = false;
    static inline bool sv_allCarsUnlocked = false;
    static inline bool sv_allLevelsComplete = false;
    static inline bool sv_checkpointCollector = false;
};
