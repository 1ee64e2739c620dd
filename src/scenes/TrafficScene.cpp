#include "scenes/GameArt.h"
#include "scenes/GhostContent.h"
#include "scenes/LevelContent.h"
#include "scenes/Scenes.h"
#include "scenes/WorldScene.h"

#include <cmath>
#include <vector>

// "Traffic": a town on a grid of streets inside a ring road, an airport to the east, fields and wind
// turbines beyond. The ten level zones stand by the roads; the car starts on the southern approach,
// heading north into town.
namespace {

using namespace OpenWorld;

const std::vector<float> kStreetsX = {-240, -160, -80, 0, 80};
const std::vector<float> kStreetsZ = {-160, -80, 0, 80, 160};
constexpr float kRingX = 300.0f, kRingZ = 240.0f;
constexpr float kBoundary = 340.0f;

std::vector<Vec3> ringLine() {
    return roundedLoop({Vec3(-kRingX, 0, -kRingZ), Vec3(kRingX, 0, -kRingZ), Vec3(kRingX, 0, kRingZ),
                        Vec3(-kRingX, 0, kRingZ)},
                       40.0f, 8);
}

std::vector<Vec3> rectangle(float x0, float z0, float x1, float z1) {
    return {Vec3(x0, 0, z0), Vec3(x1, 0, z0), Vec3(x1, 0, z1), Vec3(x0, 0, z1)};
}

void setCrossing(RoadNetwork& network, Vec3 at, int side) {
    for (Junction& j : network.junctions)
        if (glm::length(j.centre - at) < 0.5f) j.crossings[side] = true;
}

RoadNetwork townRoads() {
    RoadNetwork network = gridRoads(kStreetsX, kStreetsZ);
    const float half = kRoadWidth * 0.5f;
    network.roads.push_back(Road{ringLine(), true, kRoadWidth});
    // Links from the grid out to the ring, and east to the airport's gate.
    for (float x : {-160.0f, 0.0f}) {
        addStraight(network, Vec3(x, 0, 160), Vec3(x, 0, kRingZ), half, half);
        addStraight(network, Vec3(x, 0, -160), Vec3(x, 0, -kRingZ), half, half);
        setCrossing(network, Vec3(x, 0, 160), 2);
        setCrossing(network, Vec3(x, 0, -160), 3);
        network.junctions.push_back(Junction{Vec3(x, 0, kRingZ)});
        network.junctions.push_back(Junction{Vec3(x, 0, -kRingZ)});
    }
    addStraight(network, Vec3(-240, 0, 0), Vec3(-kRingX, 0, 0), half, half);
    setCrossing(network, Vec3(-240, 0, 0), 1);
    network.junctions.push_back(Junction{Vec3(-kRingX, 0, 0)});
    addStraight(network, Vec3(80, 0, 0), Vec3(156, 0, 0), half, 0.0f);
    setCrossing(network, Vec3(80, 0, 0), 0);
    return network;
}

void addTown(platform::Scene& scene, const RoadNetwork& roads) {
    MeshChunks buildings("Buildings"), props("Props");
    // Block kinds west to east, south to north.
    const BlockKind kinds[4][4] = {
        {BlockKind::Houses, BlockKind::Works, BlockKind::Parking, BlockKind::Station},
        {BlockKind::Houses, BlockKind::Offices, BlockKind::Downtown, BlockKind::Offices},
        {BlockKind::Park, BlockKind::Downtown, BlockKind::Downtown, BlockKind::Plaza},
        {BlockKind::Houses, BlockKind::Offices, BlockKind::Park, BlockKind::Houses}};
    const float half = kRoadWidth * 0.5f;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            AddTownBlock(scene, buildings, props, Vec2(kStreetsX[i] + half, kStreetsZ[j] + half),
                         Vec2(kStreetsX[i + 1] - half, kStreetsZ[j + 1] - half), kinds[j][i],
                         static_cast<unsigned>(101 + j * 4 + i));

    // Street lamps on both sides of the town's streets.
    for (const Road& road : roads.roads) {
        if (road.closed) continue;
        const Vec3 mid = (road.line.front() + road.line.back()) * 0.5f;
        if (std::abs(mid.x) > 250 || std::abs(mid.z) > 170) continue;
        AddLamps(scene, props, road.line, 34.0f, 7.8f, false);
        AddLamps(scene, props, {road.line.back(), road.line.front()}, 34.0f, 7.8f, false);
    }

    // Fields with copses between the town and the ring.
    unsigned seed = 300;
    for (float z : {-120.0f, 120.0f})
        AddTrees(scene, props, Vec2(-270, z), Vec2(16, 96), 16, seed++);
    for (float z : {-200.0f, 200.0f}) {
        AddTrees(scene, props, Vec2(-205, z), Vec2(30, 24), 12, seed++);
        AddTrees(scene, props, Vec2(-80, z), Vec2(66, 24), 18, seed++);
        AddTrees(scene, props, Vec2(40, z), Vec2(28, 24), 10, seed++);
        AddTrees(scene, props, Vec2(115, z), Vec2(28, 24), 10, seed++);
    }
    // Wind turbines on the rise north of the ring.
    for (float x : {-200.0f, -60.0f, 90.0f, 230.0f})
        AddWindmill(scene, props, Vec3(x, 0, 300), 180.0f);

    AddAirport(scene, buildings, props, Vec3(221, 0, 0), Vec2(65, 205), 0.0f);

    buildings.build(scene, nullptr, GameArt::FacadeTexture());
    props.build(scene, nullptr);
}

void addTraffic(platform::Scene& scene) {
    struct Loop {
        std::vector<Vec3> line;
        int car;
        float speed, start;
    };
    const std::vector<Vec3> ring = ringLine();
    std::vector<Vec3> reversedRing(ring.rbegin(), ring.rend());
    const std::vector<Loop> loops = {{rectangle(0, -80, 80, 0), 2, 9.0f, 0.1f},
                                     {rectangle(-160, 0, -80, 80), 3, 8.0f, 0.4f},
                                     {rectangle(-240, -160, -80, -80), 6, 9.0f, 0.7f},
                                     {rectangle(-80, 80, 80, 160), 5, 8.5f, 0.2f},
                                     {ring, 9, 13.0f, 0.0f},
                                     {reversedRing, 1, 12.0f, 0.45f},
                                     {rectangle(-240, 0, 0, 160), 8, 10.0f, 0.6f},
                                     {rectangle(-80, -160, 80, -80), 10, 9.0f, 0.85f}};
    for (const Loop& l : loops)
        AddTrafficCar(scene, l.car, laneLoop(l.line), l.speed, l.start);
}

std::vector<Vec3> diamondSites() {
    std::vector<Vec3> avoid = EntryZoneSites();
    for (float x : kStreetsX)
        for (float z : kStreetsZ)
            avoid.push_back(Vec3(x, 0, z));
    std::vector<Vec3> at;
    diamondRun(at, Vec3(0, 0, -236), Vec3(0, 0, -166), 3, avoid, 10);
    diamondRun(at, Vec3(0, 0, -74), Vec3(0, 0, 154), 9, avoid, 10);
    diamondRun(at, Vec3(-234, 0, -80), Vec3(74, 0, -80), 10, avoid, 10);
    diamondRun(at, Vec3(-234, 0, 80), Vec3(74, 0, 80), 8, avoid, 10);
    diamondRun(at, Vec3(-240, 0, -154), Vec3(-240, 0, 154), 6, avoid, 10);
    diamondRun(at, Vec3(86, 0, 0), Vec3(150, 0, 0), 3, avoid, 10);
    diamondRun(at, Vec3(-240, 0, -kRingZ), Vec3(240, 0, -kRingZ), 6, avoid, 12);
    diamondRun(at, Vec3(-240, 0, kRingZ), Vec3(240, 0, kRingZ), 6, avoid, 12);
    return at;
}

void addRoadWorks(platform::Scene& scene) {
    // A closed lane on the southern avenue, tapered with cones, and barrels at its end.
    for (int i = 0; i < 7; ++i)
        AddObstacle(scene, ObstacleKind::Cone, Vec3(-136.0f + 3.0f * i, 0, -80.0f + 0.5f * i));
    for (int i = 0; i < 3; ++i)
        AddObstacle(scene, ObstacleKind::Barrel, Vec3(-112.0f, 0, -79.0f + 1.0f * i));
    for (int i = 0; i < 4; ++i)
        AddObstacle(scene, ObstacleKind::Barrel, Vec3(178.0f + 1.2f * i, 0, -120.0f));
    for (int i = 0; i < 4; ++i)
        AddObstacle(scene, ObstacleKind::Cone, Vec3(-290.0f + 4.0f * i, 0, -218.0f - 4.0f * i));
    AddObstacle(scene, ObstacleKind::Barrel, Vec3(54, 0, -150));
    AddObstacle(scene, ObstacleKind::Barrel, Vec3(55, 0, -151.5f));
    AddObstacleManager(scene);
}

} // namespace

void BuildTrafficScene(platform::Scene& scene) {
    AddSun(scene, Vec3(50, -30, 0), Color(1.0f, 0.95f, 0.86f, 1), Color(0.42f, 0.46f, 0.55f, 1));
    AddGround(scene, kBoundary, Color(0.34f, 0.52f, 0.26f, 1));
    AddHills(scene, 720.0f, Color(0.3f, 0.45f, 0.28f, 1), 22, 7);
    AddClouds(scene, 900.0f, 22, 3);
    const RoadNetwork roads = townRoads();
    AddRoads(scene, roads);
    addTown(scene, roads);
    addTraffic(scene);
    AddDiamonds(scene, diamondSites());
    addRoadWorks(scene);

    platform::Object& camera = AddDrivingCamera(scene, Color(0.56f, 0.72f, 0.9f, 1), 1000.0f);
    AddRain(scene, camera, 45.0f);
    const DrivingScreen screen = AddDrivingScreen(scene, true);
    GameManager& game = AddLevelController(scene, screen, TrafficCarStart(), EntryZoneSites());
    AddLevelZones(scene, game, *screen.playArea);
    AddGhostRuns(scene);
}
