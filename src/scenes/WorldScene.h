#pragma once

#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/Object.h"
#include "platform/Scene.h"
#include "platform/ScreenText.h"
#include "platform/ScreenTexture.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class GameManager;
class UIparent;

// What the three open worlds ("Traffic", "FreeRoam", "CheckPoint") are made of: ground, roads and
// junctions, town blocks, props, traffic, diamonds, rain, the light and sky, the driving camera, the
// level controller and the pages of a drive. Each world's own file lays these out. The world is in metres,
// y up; a car placed with no rotation faces +z, so every start lies on a road running along z.
namespace OpenWorld {

using platform::Color;
using platform::Vec2;
using platform::Vec3;

inline constexpr float kRoadWidth = 12.0f;
// Traffic keeps to the right: the middle of the right-hand lane, from the road's centre line.
inline constexpr float kLane = kRoadWidth * 0.25f;
// How high a diamond floats: where a car's body passes through it.
inline constexpr float kDiamondHeight = 1.3f;
// Heights of the flat layers over the grass, apart enough that the far ones do not flicker into each other.
inline constexpr float kRoadY = 0.03f;
inline constexpr float kPavedSquareY = 0.045f;
inline constexpr float kJunctionY = 0.05f;
inline constexpr float kPavementY = 0.06f;

// ---- Geometry.

// Meshes gathered by where they stand and joined into one mesh per square of ground, so that a whole
// district is a few draws and the renderer can still leave out the squares behind the camera.
class MeshChunks {
public:
    MeshChunks(std::string name, float cellSize = 90.0f) : name_(std::move(name)), cell_(cellSize) {}
    // Adds a mesh placed by a matrix; it joins the square its middle falls in.
    void add(const platform::Mesh& mesh, const platform::Mat4& where);
    void add(const platform::Mesh& mesh, Vec3 at, float headingDegrees = 0.0f);
    // One drawn object per square under `parent`, with that texture (none: plain) and lighting.
    void build(platform::Scene& scene, platform::Object* parent, const std::string& texture = {},
               bool unlit = false);
    bool empty() const { return cells_.empty(); }

private:
    std::string name_;
    float cell_;
    std::map<std::pair<int, int>, platform::Mesh> cells_;
};

// The matrix that puts a part at a point, turned about y.
platform::Mat4 placed(Vec3 at, float headingDegrees = 0.0f);
// A flat strip along a polyline (closed: back to the first point), `width` wide, facing up at height `y`;
// texture u runs 0 to 1 across from left to right, v one unit per `tileLength` metres along.
platform::Mesh stripMesh(const std::vector<Vec3>& line, float width, float y, float tileLength, bool closed,
                         Color color = Color(1.0f));
// A box whose sides carry the building-front texture in storeys and bays, its roof (and floor) plain.
platform::Mesh buildingMesh(Vec3 size, Color wall, Color roof);

// ---- Lines to lay roads and paths along.

// A smooth closed curve through the points (Catmull-Rom), `perSpan` points between two of them.
std::vector<Vec3> smoothLoop(const std::vector<Vec3>& points, int perSpan = 8);
// A closed polygon with its corners rounded off by arcs of `radius`.
std::vector<Vec3> roundedLoop(const std::vector<Vec3>& corners, float radius, int perCorner = 6);
// The line moved sideways by `offset` metres to the right of its direction of travel.
std::vector<Vec3> offsetLine(const std::vector<Vec3>& line, float offset, bool closed);
// Points every `spacing` metres along the line, and the direction of travel at each.
std::vector<std::pair<Vec3, Vec3>> pointsAlong(const std::vector<Vec3>& line, float spacing, bool closed,
                                               float startAt = 0.0f);

// ---- Roads.

struct Road {
    std::vector<Vec3> line; // the centre line, y ignored
    bool closed = false;
    float width = kRoadWidth;
};

// Where roads meet: a patch of plain asphalt laid over their ends, with zebra crossings on the sides
// named in `crossings` (+x, −x, +z, −z).
struct Junction {
    Vec3 centre;
    float size = kRoadWidth;
    bool crossings[4] = {false, false, false, false};
};

struct RoadNetwork {
    std::vector<Road> roads;
    std::vector<Junction> junctions;
};

// A grid of straight roads on the lines x = xs[i] (running along z) and z = zs[j] (along x), cut at every
// crossing, with a junction and its crossings on each.
RoadNetwork gridRoads(const std::vector<float>& xs, const std::vector<float>& zs);
// Adds a straight road from a to b, leaving `trimStart` and `trimEnd` metres free at its ends.
void addStraight(RoadNetwork& network, Vec3 a, Vec3 b, float trimStart = 0.0f, float trimEnd = 0.0f);
// Draws the network: asphalt with its lane markings, junction patches and crossings.
void AddRoads(platform::Scene& scene, const RoadNetwork& network);

// ---- Ground, sky and bounds.

// A rectangle on the ground, from its corner `min` to `max` (x, z), and the height of the surface over it
// (0 for walls standing on the ground).
struct GroundArea {
    Vec2 min, max;
    float y = 0.0f;
};

// Grass to the horizon, the static ground the cars drive on (square tiles, not one box) and invisible
// walls around the square of half-size `boundary` that keep the cars in the world. The grass is not drawn
// under `covered`: areas that opaque things lying on or standing on the ground hide from everywhere above
// it (roads, pavements, closed buildings), all but a strip along their outline.
void AddGround(platform::Scene& scene, float boundary, Color grass,
               const std::vector<GroundArea>& covered = {});
// The grass: a square of side `size` in 8 × 8 cells, its texture once every 7 m, less the covered areas
// shrunk by `margin` along the outline of their union, in rectangles, with a skirt along the hole's edge up
// to the surface over it; every point keeps the texture place and the cells left whole keep the corners they
// have in the uncut square.
platform::Mesh groundMesh(float size, Color grass, const std::vector<GroundArea>& covered, float margin);
// The sun, tagged "Light", its strength already where the weather keeps it while dry.
void AddSun(platform::Scene& scene, Vec3 eulerDegrees, Color colour, Color ambient);
// Hills in a ring of radius `radius` about the middle, beyond the walls, where the world meets the sky.
void AddHills(platform::Scene& scene, float radius, Color colour, int count, unsigned seed);

// Still clouds high over the square of half-size `spread`, low enough to show above the horizon.
void AddClouds(platform::Scene& scene, float spread, int count, unsigned seed);

// ---- Town.

enum class BlockKind { Downtown, Offices, Houses, Park, Plaza, Parking, Station, Works };

// A town block filling the square between four roads (its corners `min`, `max` on the ground): pavement and
// kerbs, and by its kind buildings (with box colliders), trees, a fountain, parked cars. Buildings join the
// `buildings` chunks, the rest `props`.
void AddTownBlock(platform::Scene& scene, MeshChunks& buildings, MeshChunks& props, Vec2 min, Vec2 max,
                  BlockKind kind, unsigned seed);
// Trees in a patch (centre, half extents), `count` of them, each with a trunk collider.
void AddTrees(platform::Scene& scene, MeshChunks& props, Vec2 centre, Vec2 halfSize, int count,
              unsigned seed);
// A row of street lamps along a line, every `spacing` metres, `side` metres to the right of it; their
// posts are solid (one "Lamps" object holds their colliders).
void AddLamps(platform::Scene& scene, MeshChunks& props, const std::vector<Vec3>& line, float spacing,
              float side, bool closed);
// A static box that blocks cars: a box collider on `parent`, in its space.
void AddBlocker(platform::Object& parent, Vec3 centre, Vec3 size);

// ---- Props that move.

// A billboard on two legs, facing `headingDegrees`, its adverts scrolling sideways.
void AddBillboard(platform::Scene& scene, MeshChunks& props, Vec3 at, float headingDegrees);
// A wind turbine whose rotor turns into the wind (facing `headingDegrees`).
void AddWindmill(platform::Scene& scene, MeshChunks& props, Vec3 at, float headingDegrees);
// A filling station's sign on a pole that turns about itself.
void AddTurningSign(platform::Scene& scene, MeshChunks& props, Vec3 at);
// A tyre fitter's sign: a big wheel on a post that spins.
void AddTyreSign(platform::Scene& scene, MeshChunks& props, Vec3 at, float headingDegrees);
// Still water in a rounded patch whose ripples drift.
void AddWater(platform::Scene& scene, Vec3 centre, Vec2 halfSize);
// An airfield of half-size `halfSize` (across, along the runway) about `centre`, turned by
// `headingDegrees`: runway, taxiway and apron, terminal, tower with its turning radar, hangar and parked
// planes, a fence all round, and in the middle of the fence's side on the field's own −x the gate with its
// barrier, which a car knocks loose.
void AddAirport(platform::Scene& scene, MeshChunks& buildings, MeshChunks& props, Vec3 centre, Vec2 halfSize,
                float headingDegrees);
// The airfield's runway, taxiways and apron as areas of ground they cover (none when it is turned other than
// by quarters).
std::vector<GroundArea> AirportGround(Vec3 centre, Vec2 halfSize, float headingDegrees);
// Cones and barrels tagged "Obstacle" that a car knocks over, and the manager that gives each its double.
enum class ObstacleKind { Cone, Barrel };
void AddObstacle(platform::Scene& scene, ObstacleKind kind, Vec3 at);
void AddObstacleManager(platform::Scene& scene);
// A ramp to jump from: rising along `headingDegrees`, size (width, height, length).
void AddRamp(platform::Scene& scene, MeshChunks& props, Vec3 at, float headingDegrees, Vec3 size,
             Color colour);

// ---- Life.

// A traffic car driving a looped path at a steady speed, starting `startFraction` of the way round it.
void AddTrafficCar(platform::Scene& scene, int carNumber, const std::vector<Vec3>& loop, float speed,
                   float startFraction);
// The right-hand lane of a closed road line, as a traffic path.
std::vector<Vec3> laneLoop(const std::vector<Vec3>& closedLine);
// Diamonds at these points (on the road, at a height a car's body passes), each a spinning gem that a car
// collects once; registers the pick-up's sparkle as the resource "DaimondEffect".
void AddDiamonds(platform::Scene& scene, const std::vector<Vec3>& at);
// `count` points spread evenly from a to b in alternate lanes, leaving out any within `clear` metres of
// the `avoid` points.
void diamondRun(std::vector<Vec3>& out, Vec3 a, Vec3 b, int count, const std::vector<Vec3>& avoid,
                float clear = 14.0f);
// Rain that comes and goes every `period` seconds, around the camera, with its sound.
void AddRain(platform::Scene& scene, platform::Object& camera, float period);

// ---- The drive.

// The screen of a drive, and the parts the level controller is given.
struct DrivingScreen {
    platform::Object* playArea = nullptr;
    platform::Object* pausePage = nullptr;
    platform::Object* controls = nullptr;
    platform::ScreenTexture* tutorial = nullptr;
    platform::ScreenText* diamondCount = nullptr;
    platform::Object* timerDisplay = nullptr; // timed levels only
    platform::Object* levelNotUI = nullptr;   // timed levels only
    UIparent* winPage = nullptr;              // timed levels only
    UIparent* failPage = nullptr;             // timed levels only
    platform::Object* tiltControl = nullptr;
    platform::Object* steerControl = nullptr;
    platform::Object* buttonControl = nullptr;
    platform::ScreenText* goalDistance = nullptr; // under the arrow
    platform::ScreenText* gates = nullptr;        // timed levels only
    platform::ScreenText* result = nullptr;       // timed levels only: on the win page
};
// The play area (pause and reset buttons, diamond count, kilometres, scheme icons, the driving controls of
// the chosen scheme), the tutorial picture and hand, the pause page and, for a world with timed levels, the
// timer, the free-drive caption and the win and fail pages. Also the screen-button set and the sound set.
DrivingScreen AddDrivingScreen(platform::Scene& scene, bool timedLevels);
// The camera tagged "MainCamera" that chases the player's car, with the direction arrow floating ahead.
platform::Object& AddDrivingCamera(platform::Scene& scene, Color sky, float farClip);
// The level controller with the ten cars, the start, the screen's parts and the level sites (in level
// order; none outside "Traffic"), its lock markers, the level parent, the vehicle reset and the
// achievement handler.
GameManager& AddLevelController(platform::Scene& scene, const DrivingScreen& screen, Vec3 start,
                                const std::vector<Vec3>& levelSites);

// Hands a drive's controller (the level controller, a stunt course's level manager) its screen's three
// steering controls.
template <class Controller, class Screen> void WireSteering(Controller& controller, const Screen& screen) {
    controller.mg_tiltControl = screen.tiltControl;
    controller.mg_steerControl = screen.steerControl;
    controller.mg_btnControl = screen.buttonControl;
}
// The vehicle reset and the achievement handler that every drive has.
void AddDriveHelpers(platform::Scene& scene);

// The screen of a stunt course: the play area (pause and reset buttons, kilometres), the driving controls
// with the wheel, the pause page and the win and fail pages; also the screen-button set and the sound set.
struct StuntScreen {
    platform::Object* playArea = nullptr;
    platform::Object* pausePage = nullptr;
    platform::Object* controls = nullptr;
    UIparent* winPage = nullptr;
    UIparent* failPage = nullptr;
    platform::Object* tiltControl = nullptr;
    platform::Object* steerControl = nullptr;
    platform::Object* buttonControl = nullptr;
    platform::ScreenText* runTime = nullptr; // the time since the start
    platform::ScreenText* result = nullptr;  // on the win page
};
StuntScreen AddStuntScreen(platform::Scene& scene);

} // namespace OpenWorld
