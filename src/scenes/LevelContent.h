#pragma once

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Scene.h"
#include "scenes/WorldData.h"

#include <vector>

class GameManager;

// The levels of the open worlds: in "Traffic" the ten entry zones with their markers and locks, the play
// button and the two boards, and the four checkpoint runs (levels 3, 5, 7 and 9) on the town's roads; in
// "CheckPoint" the endless loop of gates round the circuit. The zones, their ways and the courses are data
// (resources/worlds/Traffic.json); the routes below follow the right-hand lane, corner by corner, so that a
// driver aiming along straight segments stays on the roads.

// Where the car starts in "Traffic", on the southern approach, facing north.
platform::Vec3 TrafficCarStart();
// The middle of level `level`'s entry zone (1 to 10) on the ground; the origin for any other number.
platform::Vec3 EntryZonePosition(int level);
// The ten zone sites in level order, as the level controller's arrow takes them.
std::vector<platform::Vec3> EntryZoneSites();
// From the car's start in "Traffic" to the middle of that level's zone; empty for any other number.
std::vector<platform::Vec3> RouteToZone(int level);

// A checkpoint level's car start (levels 3, 5, 7, 9), on the ground; the origin for any other number.
platform::Vec3 CheckpointStart(int level);
// A checkpoint level's gates in order (the middle of the road under each); empty for any other level.
std::vector<platform::Vec3> CheckpointGates(int level);
// From the level's car start through every gate in order; empty for any other level.
std::vector<platform::Vec3> CheckpointRoute(int level);
// The time a checkpoint level gives, in seconds; 0 for any other level.
float CheckpointTime(int level);

// The zones of the world's levels under the controller's level parent, their lock markers handed to the
// controller's lock manager, the play button and boards under `screenParent`, and the checkpoint levels.
void AddLevelZones(platform::Scene& scene, GameManager& game, platform::Object& screenParent,
                   const WorldData::Levels& levels);
// The loop of gates "CheckPoint1" onwards at these sites, each facing along its direction, and the
// manager that shows them, the first gate shown from the start.
void AddGateLoop(platform::Scene& scene, const std::vector<platform::Vec3>& sites,
                 const std::vector<platform::Vec3>& directions, float trackWidth);
