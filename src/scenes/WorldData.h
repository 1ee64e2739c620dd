#pragma once

#include "platform/Math.h"
#include "scenes/WorldScene.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The open worlds as plain data, read from resources/worlds/NAME.json: the light and sky, the ground, the
// lines roads and traffic follow, the road network, the scenery by kind and place, traffic loops, diamonds,
// obstacles, rain, the player's start and (in "Traffic") the level zones with their routes and checkpoint
// courses. The kit (WorldKit.h) turns a world into objects; the level content, the tests and the scripted
// driver read the same data. An entry that cannot be used is left out and reported with the file, the
// entry and the reason; the world is built from the rest.
namespace WorldData {

using platform::Color;
using platform::Vec2;
using platform::Vec3;

// One entry that could not be used.
struct Problem {
    std::string file;   // as given, or the path under the resource folder
    std::string entry;  // where in the file: "scenery[3]", "traffic[0].speed"
    std::string reason; // what is wrong with it
    std::string text() const { return file + ": " + entry + ": " + reason; }
};

struct Straight {
    Vec3 from, to;
    float trimStart = 0.0f, trimEnd = 0.0f; // metres left free at each end, for a junction
};
struct JunctionSpot {
    Vec3 at;
    float size = 12.0f;
};
// A zebra crossing on one side of the junction at `at`: 0 +x, 1 −x, 2 +z, 3 −z.
struct Crossing {
    Vec3 at;
    int side = 0;
};
struct RoadLoop {
    std::string line; // a name in World::lines
    float width = 12.0f;
};
struct Roads {
    std::vector<float> gridX, gridZ; // a grid of streets, cut at every crossing (none when empty)
    std::vector<RoadLoop> loops;
    std::vector<Straight> straights;
    std::vector<JunctionSpot> junctions;
    std::vector<Crossing> crossings;
};

// What a scenery entry is; its fields below are read by kind (resources/worlds/README.md lists them).
enum class PieceKind {
    Blocks,      // the town blocks filling the grid's squares, row by row (rows[z][x]), seeds from `seed`
    StreetLamps, // lamps both sides of every straight whose middle lies within `within` of the origin
    Lamps,       // lamps along `points`, every `spacing`, `side` metres to the right
    Trees,       // `count` trees in the patch `at` ± `half`, from `seed`
    Windmill,
    Airport, // about `at`, half-size `half` (across, along the runway), turned by `heading`
    Water,   // about `at`, half-size `half`
    Billboard,
    Ramp,        // `size` (width, height, length) rising along `heading`, `colour`
    Crops,       // `count` plain strips of `size2` from `at` every `step`, their colours in turn
    Building,    // a building-front box of `size` standing at `at`, solid on `holder`
    Box,         // a plain box of `size` centred at `at`, solid on `holder` when named
    Cylinder,    // `radius`, `height`, `sides`, centred at `at`
    Sphere,      // `radius`, `segments` (round, up), centred at `at`
    Blocker,     // a solid box of `size` at `at` on `holder`, not drawn
    PavedSquare, // an asphalt square `size2` about `at`, an object named `name`
    Grandstand,  // tiers under a roof at `at`, solid on `holder`
    Strip,       // a flat strip `width` wide along `points` at `height`, its own drawn object `name`
    Chequer,     // `columns` × `rows` black and white squares from `at`
    Kerbs,       // red and white kerbs along the bends of `line`, a road `width` wide
    Obstacles,   // a row of obstacles (see Obstacle)
};

using OpenWorld::BlockKind;
using OpenWorld::ObstacleKind;

// A row of `count` cones or barrels from `from`, `step` apart, every second one moved by `alternate`.
struct Obstacle {
    ObstacleKind kind = ObstacleKind::Cone;
    Vec3 from;
    Vec3 step{0};
    Vec3 alternate{0};
    int count = 1;
};

struct Piece {
    PieceKind kind = PieceKind::Trees;
    std::string entry; // "scenery[3]", for reports
    Vec3 at{0};
    Vec3 size{0};
    Vec2 size2{0};
    Vec2 half{0};
    Vec3 step{0};
    Vec2 within{0};
    float heading = 0.0f, radius = 0.0f, height = 0.0f, spacing = 0.0f, side = 0.0f, tile = 0.0f,
          width = 0.0f;
    int count = 0, seed = 0, sides = 0, rings = 0, columns = 0, rowCount = 0;
    Color colour{1.0f}, roof{1.0f};
    std::vector<Color> colours;
    std::string holder, name, texture, line;
    std::vector<Vec3> points;
    std::vector<std::vector<BlockKind>> rows;
    Obstacle obstacle;
};

// A traffic car going round a loop: a rectangle of streets or a named line, in its right-hand lane.
struct TrafficLoop {
    int car = 1;
    std::vector<Vec3> rectangle; // four corners, or empty
    std::string line;            // else this line
    bool reversed = false;
    bool rounded = true; // the lane's corners rounded off (else the lane follows the line as it is)
    float speed = 8.0f, start = 0.0f;
};

struct DiamondRun {
    Vec3 from, to;
    int count = 1;
    float clear = 14.0f;
};
struct DiamondsAlong {
    std::string line;
    float spacing = 100.0f, startAt = 0.0f;
};
struct Diamonds {
    bool avoidGrid = false, avoidZones = false, avoidStart = false;
    std::vector<DiamondRun> runs;
    std::vector<DiamondsAlong> along;
    std::vector<Vec3> points;
};

// A point of a checkpoint course along the middle of the road: a gate, or a corner between gates.
struct CoursePoint {
    Vec3 at;
    bool gate = false;
};
struct Course {
    int level = 0;
    std::vector<CoursePoint> points; // the first is the start
    float time = 0.0f;               // seconds
};
struct Zone {
    int level = 0;
    std::string name, tag;
    Vec3 at;               // the zone's middle on the ground
    std::vector<Vec3> via; // corners of the way there, along the middles of the roads
};
struct Levels {
    Vec3 routesFrom{0};
    std::vector<Zone> zones; // in level order
    std::vector<Course> courses;
};

struct Gates {
    std::string line;
    int count = 0;
    float startAt = 0.0f, width = 14.0f;
};

struct World {
    std::string file;
    Vec3 sunEuler{50, -30, 0};
    Color sunColour{1.0f}, ambient{0.4f, 0.4f, 0.4f, 1.0f};
    float boundary = 300.0f;
    Color grass{0.35f, 0.52f, 0.26f, 1.0f};
    float hillRadius = 600.0f;
    Color hillColour{0.3f, 0.45f, 0.28f, 1.0f};
    int hillCount = 0, hillSeed = 0;
    float cloudSpread = 900.0f;
    int cloudCount = 0, cloudSeed = 0;
    std::map<std::string, std::vector<Vec3>> lines; // closed lines, already smoothed or rounded
    Roads roads;
    std::vector<Piece> scenery; // in the order they are built
    Gates gates;                // none when count is 0
    std::vector<TrafficLoop> traffic;
    Diamonds diamonds;
    std::vector<Obstacle> obstacles;
    Color sky{0.6f, 0.75f, 0.9f, 1.0f};
    float drawDistance = 1000.0f;
    float rainPeriod = 45.0f;
    Vec3 start{0, 0.4f, 0};
    Levels levels;
    std::vector<Problem> problems;
};

// Reads a world from JSON text; `file` names it in the problems.
World Parse(const std::string& text, const std::string& file);
// Reads a world from a file, named `shownAs` in the problems (else by its path); a missing or unreadable
// file is one problem and an empty world.
World Read(const std::filesystem::path& path, const std::string& shownAs = {});
// The shipped world of that name from the resource folder, read once.
const World& Shipped(const std::string& name);

} // namespace WorldData
