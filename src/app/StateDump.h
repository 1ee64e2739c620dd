#pragma once

#include "platform/Engine.h"

#include <string>

// The game state and every preference key as one line of JSON, for scripts and tests.
std::string dumpGameJson(platform::Engine& engine);
// Text with JSON escapes, quoted.
std::string jsonString(const std::string& text);
