#include "platform/MeshBuilder.h"
#include "scenes/GameArt.h"
#include "scenes/GhostContent.h"
#include "scenes/LevelContent.h"
#include "scenes/Scenes.h"
#include "scenes/WorldScene.h"

#include <cmath>
#include <vector>

// "CheckPoint": a motor-racing circuit in open country. The main straight runs north past the grandstands
// and the pits, the lap winds through sweepers, a hairpin and a chicane; a service town sits in the
// infield and an airfield to the west. The circuit has room for a loop of eighteen checkpoint gates.
namespace {

using namespace OpenWorld;
namespace mb = platform::MeshBuilder;

constexpr float kBoundary = 380.0f;
constexpr float kTrackWidth = 14.0f;
constexpr int kGateSites = 18;
// On the main straight short of the first gate, facing it (gates start 40 m into the lap).
const Vec3 kStart(2.0f, 0.4f, -145.0f);

// The lap, clockwise seen from above: up the main straight, then east and round.
const std::vector<Vec3> kCircuitPoints = {
    Vec3(0, 0, -150),   Vec3(0, 0, 0),      Vec3(0, 0, 150),    Vec3(30, 0, 240), Vec3(130, 0, 275),
    Vec3(230, 0, 230),  Vec3(265, 0, 130),  Vec3(215, 0, 70),   Vec3(240, 0, 0),  Vec3(300, 0, -60),
    Vec3(310, 0, -160), Vec3(250, 0, -240), Vec3(130, 0, -265), Vec3(40, 0, -235)};

const std::vector<float> kTownX = {80, 140, 200};
const std::vector<float> kTownZ = {-150, -90};

const Vec3 kAirfield(-210, 0, -150);
const Vec2 kAirfieldHalf(60, 150);

// Kerbs where the lap bends: red and white strips along both edges of each curved run.
void addKerbs(platform::Scene& scene, const std::vector<Vec3>& lap) {
    MeshChunks kerbs("Kerbs");
    const std::size_t n = lap.size();
    std::vector<bool> bend(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 a = glm::normalize(lap[i] - lap[(i + n - 1) % n]),
                   b = glm::normalize(lap[(i + 1) % n] - lap[i]);
        bend[i] = glm::dot(a, b) < std::cos(glm::radians(4.0f));
    }
    std::vector<Vec3> run;
    auto flush = [&] {
        if (run.size() >= 3)
            for (float side : {-1.0f, 1.0f})
                kerbs.add(stripMesh(offsetLine(run, side * (kTrackWidth * 0.5f + 0.6f), false), 1.2f, 0.045f,
                                    2.0f, false),
                          platform::Mat4(1.0f));
        run.clear();
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (bend[i] || bend[(i + 1) % n] || bend[(i + n - 1) % n])
            run.push_back(lap[i]);
        else
            flush();
    }
    flush();
    kerbs.build(scene, nullptr, GameArt::KerbTexture());
}

void addPitsAndStands(platform::Scene& scene, MeshChunks& buildings, MeshChunks& props) {
    platform::Object& solid = scene.createObject("Paddock");
    // Grandstands on the left of the straight: tiers under a roof.
    for (float z : {-70.0f, 0.0f, 70.0f}) {
        const Vec3 base(-30, 0, z);
        for (int tier = 0; tier < 6; ++tier)
            props.add(mb::box(Vec3(3.0f, 1.2f, 56.0f),
                              tier % 2 == 0 ? Color(0.75f, 0.75f, 0.78f, 1) : Color(0.2f, 0.35f, 0.75f, 1)),
                      base + Vec3(-3.0f * tier, 0.6f + 1.2f * tier, 0));
        props.add(mb::box(Vec3(22, 0.5f, 58), Color(0.9f, 0.9f, 0.92f, 1)), base + Vec3(-7.5f, 12.0f, 0));
        for (float pz : {-27.0f, 27.0f})
            props.add(mb::box(Vec3(0.5f, 12.0f, 0.5f), Color(0.5f, 0.5f, 0.55f, 1)),
                      base + Vec3(-18.0f, 6.0f, pz));
        AddBlocker(solid, base + Vec3(-7.5f, 3.6f, 0), Vec3(18, 7.2f, 56));
    }
    // The pit lane and the garages on the right of the straight, behind a low wall.
    MeshChunks pitLane("PitLane");
    pitLane.add(stripMesh({Vec3(18, 0, -120), Vec3(18, 0, 120)}, 10.0f, 0.035f, 12.0f, false),
                platform::Mat4(1.0f));
    pitLane.build(scene, nullptr, GameArt::AsphaltTexture());
    props.add(mb::box(Vec3(0.6f, 1.0f, 200), Color(0.9f, 0.9f, 0.9f, 1)), Vec3(11.5f, 0.5f, 0));
    AddBlocker(solid, Vec3(11.5f, 0.5f, 0), Vec3(0.6f, 1.0f, 200));
    buildings.add(buildingMesh(Vec3(14, 8, 200), Color(0.88f, 0.88f, 0.9f, 1), Color(0.3f, 0.32f, 0.36f, 1)),
                  Vec3(31, 4, 0));
    AddBlocker(solid, Vec3(31, 4, 0), Vec3(14, 8, 200));
    // The start gantry over the line, and the chequered line itself.
    const Color steel(0.25f, 0.26f, 0.3f, 1);
    for (float x : {-kTrackWidth * 0.5f - 1.0f, kTrackWidth * 0.5f + 1.0f}) {
        props.add(mb::box(Vec3(0.8f, 7.0f, 0.8f), steel), Vec3(x, 3.5f, 0));
        AddBlocker(solid, Vec3(x, 3.5f, 0), Vec3(0.8f, 7.0f, 0.8f));
    }
    props.add(mb::box(Vec3(kTrackWidth + 3.0f, 1.2f, 0.8f), Color(0.9f, 0.15f, 0.1f, 1)), Vec3(0, 7.0f, 0));
    for (int i = 0; i < 14; ++i)
        for (int row = 0; row < 2; ++row)
            props.add(mb::box(Vec3(1.0f, 0.01f, 1.0f),
                              (i + row) % 2 == 0 ? Color(0.05f, 0.05f, 0.05f, 1) : Color(1, 1, 1, 1)),
                      Vec3(-6.5f + i, 0.07f, -0.5f + row));
    AddBillboard(scene, props, Vec3(-55, 0, 120), 90.0f);
}

void addTyreWalls(platform::Scene& scene) {
    // Stacks of barrels on the outside of the hairpin and the chicane, cones at the chicane's apex.
    for (int i = 0; i < 6; ++i)
        AddObstacle(scene, ObstacleKind::Barrel, Vec3(282.0f + 1.0f * i, 0, 132.0f - 4.0f * i));
    for (int i = 0; i < 5; ++i)
        AddObstacle(scene, ObstacleKind::Barrel, Vec3(196.0f - 1.5f * i, 0, 70.0f - 2.0f * i));
    for (int i = 0; i < 4; ++i)
        AddObstacle(scene, ObstacleKind::Cone, Vec3(230.0f + 2.0f * i, 0, 10.0f - 2.0f * i));
    AddObstacleManager(scene);
}

} // namespace

void BuildCheckPointScene(platform::Scene& scene) {
    AddSun(scene, Vec3(44, -120, 0), Color(1.0f, 0.93f, 0.82f, 1), Color(0.42f, 0.45f, 0.54f, 1));
    AddGround(scene, kBoundary, Color(0.36f, 0.55f, 0.27f, 1));
    AddHills(scene, 620.0f, Color(0.31f, 0.46f, 0.28f, 1), 20, 33);
    AddClouds(scene, 900.0f, 22, 9);

    const std::vector<Vec3> lap = smoothLoop(kCircuitPoints, 12);
    RoadNetwork roads = gridRoads(kTownX, kTownZ);
    roads.roads.push_back(Road{lap, true, kTrackWidth});
    // The airfield's road, from the back of the grandstands to its gate.
    addStraight(roads, Vec3(-48, 0, kAirfield.z), Vec3(kAirfield.x + kAirfieldHalf.x, 0, kAirfield.z), 0.0f,
                0.0f);
    addStraight(roads, Vec3(-48, 0, -100), Vec3(-48, 0, kAirfield.z), 0.0f, kRoadWidth * 0.5f);
    roads.junctions.push_back(Junction{Vec3(-48, 0, kAirfield.z)});
    AddRoads(scene, roads);
    addKerbs(scene, lap);

    MeshChunks buildings("Buildings"), props("Props");
    const float half = kRoadWidth * 0.5f;
    AddTownBlock(scene, buildings, props, Vec2(kTownX[0] + half, kTownZ[0] + half),
                 Vec2(kTownX[1] - half, kTownZ[1] - half), BlockKind::Works, 701);
    AddTownBlock(scene, buildings, props, Vec2(kTownX[1] + half, kTownZ[0] + half),
                 Vec2(kTownX[2] - half, kTownZ[1] - half), BlockKind::Offices, 702);
    addPitsAndStands(scene, buildings, props);
    AddAirport(scene, buildings, props, kAirfield, kAirfieldHalf, 180.0f);
    AddLamps(scene, props, {Vec3(0, 0, -140), Vec3(0, 0, 140)}, 30.0f, 9.5f, false);
    unsigned seed = 800;
    AddTrees(scene, props, Vec2(130, 160), Vec2(50, 40), 26, seed++);
    AddTrees(scene, props, Vec2(110, 20), Vec2(40, 30), 18, seed++);
    AddTrees(scene, props, Vec2(-90, 170), Vec2(30, 60), 18, seed++);
    for (float x : {-320.0f, 0.0f, 200.0f})
        AddTrees(scene, props, Vec2(x, 340), Vec2(40, 16), 12, seed++);
    AddTrees(scene, props, Vec2(350, 0), Vec2(16, 120), 14, seed++);
    for (float z : {-280.0f, 280.0f})
        AddWindmill(scene, props, Vec3(-330, 0, z), 90.0f);
    buildings.build(scene, nullptr, GameArt::FacadeTexture());
    props.build(scene, nullptr);

    // Where a lap of checkpoint gates can stand, evenly round the circuit.
    float length = 0.0f;
    for (std::size_t i = 0; i < lap.size(); ++i)
        length += glm::length(lap[(i + 1) % lap.size()] - lap[i]);
    std::vector<Vec3> gates, directions;
    for (const auto& [p, dir] : pointsAlong(lap, length / kGateSites, true, 40.0f))
        if (gates.size() < kGateSites) {
            gates.push_back(p);
            directions.push_back(dir);
        }
    scene.addPath("CheckPointGateSites", gates);
    AddGateLoop(scene, gates, directions, kTrackWidth);

    const std::vector<Vec3> lane = offsetLine(lap, kLane, true);
    for (int i = 0; i < 4; ++i)
        AddTrafficCar(scene, 1 + 3 * i, lane, 14.0f + i, 0.2f + 0.25f * static_cast<float>(i));
    AddTrafficCar(scene, 6,
                  laneLoop({Vec3(80, 0, -150), Vec3(200, 0, -150), Vec3(200, 0, -90), Vec3(80, 0, -90)}),
                  8.0f, 0.0f);

    std::vector<Vec3> diamonds;
    int k = 0;
    for (const auto& [p, dir] : pointsAlong(lap, 90.0f, true, 100.0f)) {
        const Vec3 side(dir.z, 0, -dir.x);
        diamonds.push_back(p + side * (k++ % 2 == 0 ? kLane : -kLane) + Vec3(0, kDiamondHeight, 0));
    }
    AddDiamonds(scene, diamonds);
    addTyreWalls(scene);

    platform::Object& camera = AddDrivingCamera(scene, Color(0.66f, 0.76f, 0.88f, 1), 1000.0f);
    AddRain(scene, camera, 40.0f);
    const DrivingScreen screen = AddDrivingScreen(scene, false);
    AddLevelController(scene, screen, kStart, {});
    AddGhostRuns(scene);
}
