#pragma once

#include <string>

// Every change of scene after start-up: the target goes into sv_LoadScene and the loading screen loads it.
void LoadThroughLoadingScreen(const std::string& scene);
