#pragma once

#include "state/GameSettings.h"

// The scheme the car is driven by: the player's choice in the settings wins; with none, the game-state flags
// decide in the order tilt, wheel, buttons (None when no flag is set).
ControlScheme DrivingScheme();

// Makes `scheme` the player's choice: saved, and in effect from the next physics step.
void ChooseScheme(ControlScheme scheme);
