#pragma once

#include <array>
#include <string>

// Every scene the game loads, by the exact name it is loaded under.
namespace SceneNames {
// The first scene of the game, opened at launch (never loaded by name in play).
inline const std::string Startup = "Startup";
inline const std::string MainMenu = "MainMenu";
inline const std::string LoadingScene = "LoadingScene";
inline const std::string Traffic = "Traffic";
inline const std::string FreeRoam = "FreeRoam";
inline const std::string CheckPoint = "CheckPoint";
inline const std::array<std::string, 6> StuntScenes = {"StuntScene01", "StuntScene02", "StuntScene03",
                                                       "StuntScene04", "StuntScene05", "StuntScene06"};
} // namespace SceneNames
