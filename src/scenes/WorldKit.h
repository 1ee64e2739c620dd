#pragma once

#include "platform/Scene.h"
#include "scenes/WorldData.h"

// Builds an open world from its data (WorldData.h): the light and ground, the roads, the scenery entry by
// entry, the gates, traffic, diamonds and obstacles, the camera and rain, the driving screen, the level
// controller and, where the world has them, the level zones. Each problem of the data is one error line.
void BuildOpenWorld(platform::Scene& scene, const WorldData::World& world);
// The shipped world of that name (resources/worlds/NAME.json), as BuildOpenWorld builds it.
void BuildShippedWorld(platform::Scene& scene, const std::string& name);

// The diamonds' places: the runs, the points along lines and the single points, leaving out any too near
// the places the world's data says to keep clear.
std::vector<platform::Vec3> DiamondSites(const WorldData::World& world);
