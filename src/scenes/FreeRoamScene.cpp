#include "platform/MeshBuilder.h"
#include "platform/Renderer.h"
#include "scenes/GameArt.h"
#include "scenes/Scenes.h"
#include "scenes/WorldScene.h"

#include <vector>

// "FreeRoam": countryside for driving about. A village at the crossroads in the middle, a country road
// winding all round, a farm with wind turbines, a lake, an airfield and a paved jump park full of ramps.
namespace {

using namespace OpenWorld;
namespace mb = platform::MeshBuilder;

constexpr float kBoundary = 360.0f;
const Vec3 kStart(3.0f, 0.4f, -130.0f);

// The country road's bends; the four links from the village meet it at the points on the axes.
const std::vector<Vec3> kLoopPoints = {Vec3(0, 0, -210), Vec3(170, 0, -250),  Vec3(270, 0, -150),
                                       Vec3(285, 0, 0),  Vec3(250, 0, 150),   Vec3(130, 0, 250),
                                       Vec3(0, 0, 275),  Vec3(-140, 0, 265),  Vec3(-260, 0, 160),
                                       Vec3(-290, 0, 0), Vec3(-270, 0, -150), Vec3(-150, 0, -240)};

const std::vector<float> kVillage = {-60, 0, 60};

const Vec3 kAirfield(140, 0, -125);
const Vec2 kAirfieldHalf(55, 80);

RoadNetwork countryRoads(const std::vector<Vec3>& loop) {
    RoadNetwork network = gridRoads(kVillage, kVillage);
    const float half = kRoadWidth * 0.5f;
    network.roads.push_back(Road{loop, true, kRoadWidth});
    const Vec3 links[4][2] = {{Vec3(0, 0, -60), Vec3(0, 0, -210)},
                              {Vec3(60, 0, 0), Vec3(285, 0, 0)},
                              {Vec3(0, 0, 60), Vec3(0, 0, 275)},
                              {Vec3(-60, 0, 0), Vec3(-290, 0, 0)}};
    const int sides[4] = {3, 0, 2, 1};
    for (int i = 0; i < 4; ++i) {
        addStraight(network, links[i][0], links[i][1], half, half);
        for (Junction& j : network.junctions)
            if (glm::length(j.centre - links[i][0]) < 0.5f) j.crossings[sides[i]] = true;
        network.junctions.push_back(Junction{links[i][1], 16.0f});
    }
    // The lane down to the airfield's gate, off the eastern link.
    network.junctions.push_back(Junction{Vec3(kAirfield.x, 0, 0)});
    addStraight(network, Vec3(kAirfield.x, 0, 0), Vec3(kAirfield.x, 0, kAirfield.z + kAirfieldHalf.x), half,
                0.0f);
    return network;
}

void addFarm(platform::Scene& scene, MeshChunks& buildings, MeshChunks& props) {
    // Strips of crops, a red barn and a silo, and the turbines along the field's edge.
    const Color crops[] = {Color(0.75f, 0.65f, 0.25f, 1), Color(0.42f, 0.6f, 0.22f, 1),
                           Color(0.55f, 0.42f, 0.25f, 1)};
    for (int i = 0; i < 6; ++i)
        props.add(mb::plane(Vec2(18, 70), Vec2(1), crops[i % 3]), Vec3(-205.0f + 20.0f * i, 0.04f, -140));
    platform::Object& farm = scene.createObject("Farm");
    auto barn = [&](Vec3 at, Vec3 size) {
        buildings.add(buildingMesh(size, Color(0.7f, 0.16f, 0.12f, 1), Color(0.35f, 0.33f, 0.32f, 1)),
                      at + Vec3(0, size.y * 0.5f, 0));
        AddBlocker(farm, at + Vec3(0, size.y * 0.5f, 0), size);
    };
    barn(Vec3(-95, 0, -120), Vec3(16, 8, 24));
    barn(Vec3(-95, 0, -160), Vec3(12, 5, 14));
    props.add(mb::cylinder(4.0f, 16.0f, Color(0.78f, 0.8f, 0.82f, 1), 16), Vec3(-75, 8, -130));
    props.add(mb::sphere(4.0f, Color(0.65f, 0.66f, 0.7f, 1), 16, 8), Vec3(-75, 16, -130));
    AddBlocker(farm, Vec3(-75, 8, -130), Vec3(8, 16, 8));
    for (int i = 0; i < 4; ++i)
        AddWindmill(scene, props, Vec3(-230.0f + 35.0f * i, 0, -92), 20.0f);
}

void addJumpPark(platform::Scene& scene, MeshChunks& props) {
    // A paved square with ramps of every size, a jump with its landing, and cones to weave through.
    const Vec3 pad(150, 0, 130);
    platform::Object& paved = scene.createObject("JumpPark");
    auto& r = paved.addComponent<platform::Renderer>();
    r.mesh = std::make_shared<const platform::Mesh>(
        mb::plane(Vec2(110, 100), Vec2(110.0f / 12.0f, 100.0f / 12.0f)));
    r.texture = GameArt::AsphaltTexture();
    paved.transform().setPosition(pad + Vec3(0, 0.045f, 0));
    const Color red(0.85f, 0.2f, 0.15f, 1), blue(0.2f, 0.4f, 0.8f, 1), grey(0.6f, 0.6f, 0.62f, 1);
    AddRamp(scene, props, pad + Vec3(-35, 0, -20), 0.0f, Vec3(7, 1.6f, 10), red);
    AddRamp(scene, props, pad + Vec3(-18, 0, -20), 0.0f, Vec3(8, 3.0f, 14), blue);
    // The big jump: up to the east, a gap, then down on the far side.
    AddRamp(scene, props, pad + Vec3(-5, 0, 22), 90.0f, Vec3(10, 3.6f, 16), red);
    AddRamp(scene, props, pad + Vec3(33, 0, 22), -90.0f, Vec3(10, 2.4f, 18), grey);
    // A table: up, along the top, down.
    AddRamp(scene, props, pad + Vec3(30, 0, -34), 0.0f, Vec3(9, 2.0f, 10), blue);
    props.add(mb::box(Vec3(9, 2.0f, 10), grey), pad + Vec3(30, 1.0f, -24));
    AddBlocker(paved, pad + Vec3(30, 1.0f, -24), Vec3(9, 2.0f, 10));
    AddRamp(scene, props, pad + Vec3(30, 0, -14), 180.0f, Vec3(9, 2.0f, 10), blue);
    for (int i = 0; i < 6; ++i)
        AddObstacle(scene, ObstacleKind::Cone, pad + Vec3(-45.0f + 9.0f * i, 0, 40.0f + (i % 2) * 3.0f));
}

void addTraffic(platform::Scene& scene, const std::vector<Vec3>& loop) {
    const std::vector<Vec3> lane = offsetLine(loop, kLane, true);
    std::vector<Vec3> reversed(loop.rbegin(), loop.rend());
    const std::vector<Vec3> otherLane = offsetLine(reversed, kLane, true);
    AddTrafficCar(scene, 7, lane, 13.0f, 0.05f);
    AddTrafficCar(scene, 10, lane, 12.0f, 0.38f);
    AddTrafficCar(scene, 5, lane, 14.0f, 0.7f);
    AddTrafficCar(scene, 8, otherLane, 12.5f, 0.2f);
    AddTrafficCar(scene, 2, laneLoop({Vec3(-60, 0, -60), Vec3(60, 0, -60), Vec3(60, 0, 0), Vec3(-60, 0, 0)}),
                  8.0f, 0.3f);
    AddTrafficCar(scene, 3, laneLoop({Vec3(-60, 0, 0), Vec3(60, 0, 0), Vec3(60, 0, 60), Vec3(-60, 0, 60)}),
                  8.0f, 0.8f);
}

std::vector<Vec3> diamondSites(const std::vector<Vec3>& loop) {
    std::vector<Vec3> avoid;
    for (float x : kVillage)
        for (float z : kVillage)
            avoid.push_back(Vec3(x, 0, z));
    avoid.push_back(kStart);
    std::vector<Vec3> at;
    diamondRun(at, Vec3(0, 0, -66), Vec3(0, 0, -204), 4, avoid);
    diamondRun(at, Vec3(66, 0, 0), Vec3(279, 0, 0), 4, avoid);
    diamondRun(at, Vec3(-66, 0, 0), Vec3(-284, 0, 0), 4, avoid);
    int i = 0;
    for (const auto& [p, dir] : pointsAlong(loop, 150.0f, true, 60.0f)) {
        const Vec3 side(dir.z, 0, -dir.x);
        at.push_back(p + side * (i++ % 2 == 0 ? kLane : -kLane) + Vec3(0, kDiamondHeight, 0));
    }
    // Two on the big jump's flight line, for those who dare.
    at.push_back(Vec3(164, 5.0f, 152));
    at.push_back(Vec3(150, kDiamondHeight, 170));
    return at;
}

} // namespace

void BuildFreeRoamScene(platform::Scene& scene) {
    AddSun(scene, Vec3(38, 40, 0), Color(1.0f, 0.9f, 0.76f, 1), Color(0.44f, 0.46f, 0.52f, 1));
    AddGround(scene, kBoundary, Color(0.38f, 0.56f, 0.26f, 1));
    AddHills(scene, 560.0f, Color(0.32f, 0.48f, 0.27f, 1), 18, 21);
    AddClouds(scene, 900.0f, 22, 5);

    const std::vector<Vec3> loop = smoothLoop(kLoopPoints, 10);
    AddRoads(scene, countryRoads(loop));

    MeshChunks buildings("Buildings"), props("Props");
    const float half = kRoadWidth * 0.5f;
    const BlockKind kinds[2][2] = {{BlockKind::Houses, BlockKind::Station},
                                   {BlockKind::Park, BlockKind::Houses}};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            AddTownBlock(scene, buildings, props, Vec2(kVillage[i] + half, kVillage[j] + half),
                         Vec2(kVillage[i + 1] - half, kVillage[j + 1] - half), kinds[j][i],
                         static_cast<unsigned>(501 + j * 2 + i));
    addFarm(scene, buildings, props);
    addJumpPark(scene, props);
    AddWater(scene, Vec3(-170, 0, 130), Vec2(55, 38));
    AddAirport(scene, buildings, props, kAirfield, kAirfieldHalf, 90.0f);
    AddBillboard(scene, props, Vec3(20, 0, -175), -90.0f);
    unsigned seed = 600;
    AddTrees(scene, props, Vec2(-60, 185), Vec2(38, 36), 28, seed++);
    AddTrees(scene, props, Vec2(-145, -60), Vec2(45, 18), 18, seed++);
    AddTrees(scene, props, Vec2(95, 75), Vec2(25, 14), 10, seed++);
    for (float x : {-320.0f, 320.0f})
        for (float z : {-300.0f, 0.0f, 300.0f})
            AddTrees(scene, props, Vec2(x, z), Vec2(22, 40), 14, seed++);
    for (float x : {-180.0f, 180.0f})
        AddTrees(scene, props, Vec2(x, 325), Vec2(60, 18), 14, seed++);
    AddTrees(scene, props, Vec2(0, -320), Vec2(90, 18), 16, seed++);
    buildings.build(scene, nullptr, GameArt::FacadeTexture());
    props.build(scene, nullptr);

    addTraffic(scene, loop);
    AddDiamonds(scene, diamondSites(loop));
    for (int i = 0; i < 5; ++i)
        AddObstacle(scene, ObstacleKind::Barrel, Vec3(-112.0f, 0, -104.0f + 1.0f * i));
    AddObstacleManager(scene);

    platform::Object& camera = AddDrivingCamera(scene, Color(0.62f, 0.76f, 0.92f, 1), 1000.0f);
    AddRain(scene, camera, 60.0f);
    const DrivingScreen screen = AddDrivingScreen(scene, false);
    AddLevelController(scene, screen, kStart, {});
}
