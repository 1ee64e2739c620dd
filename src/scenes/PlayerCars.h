#pragma once

#include "platform/Scene.h"

#include <vector>

// The ten drivable cars, in roster order (car number 1 to 10), built on the menu's models so the showroom
// and the drive match. A car's root is tagged "Player" and carries its physics, vehicle, input bridge and
// brake lights and sound; its children are the body ("PlayerBody"), the two brake lights and the four wheels.
platform::Template PlayerCarTemplate(int carNumber);
// The car body's friction and bounce against walls and traffic: low, so that glancing hits slide off.
constexpr float kCarBodyFriction = 0.25f;
constexpr float kCarBodyBounce = 0.1f;
// All ten, element 0 being car 1: what the level controller picks from by the chosen car's index.
std::vector<platform::Template> PlayerCarTemplates();
