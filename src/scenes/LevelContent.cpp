/*
 * Turns the level data of "Traffic" into scene objects and driving routes, and builds the gate
 * loop used elsewhere. AddLevelZones makes one entry zone per data row; where a course has the
 * same level number, it also builds that run as a separate object, switched off, and hands it to
 * the zone's detector. The route functions read the shipped data instead of a scene, so they can
 * be called without building one. Both kinds of gate course share the arch mesh and gateObject,
 * and differ in the detector put on each gate. The controller needs its level parent and lock
 * manager before AddLevelZones runs.
 */
#include "scenes/LevelContent.h"

#include "platform/Collider.h"
#include "platform/MeshBuilder.h"
#include "platform/Renderer.h"
#include "platform/ScreenTexture.h"
#include "platform/Text3D.h"
#include "scenes/GameArt.h"
#include "scenes/PageLayout.h"
#include "scenes/Scenes.h"
#include "scenes/WorldData.h"
#include "scenes/WorldScene.h"
#include "state/LevelResults.h"
#include "state/SceneNames.h"
#include "world/CheckPointDetector.h"
#include "world/CheckPointManager.h"
#include "world/CheckpointTrig.h"
#include "world/GameManager.h"
#include "world/LevelDetector.h"
#include "world/LevelIdentifier.h"
#include "world/LevelLockManager.h"
#include "world/SetLevelObjectives.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

using platform::Color;
using platform::Object;
using platform::Scene;
using platform::Vec3;
namespace mb = platform::MeshBuilder;

using WorldData::Course;
using WorldData::CoursePoint;

// The levels of "Traffic" as its data file describes them.
const WorldData::World& traffic() {
    return WorldData::Shipped("Traffic");
}

// The first match wins if a level number occurs twice. The pointer leads into `levels`, so it must
// not outlive it. Null means that the level has no checkpoint course, which callers treat as a
// normal case.
const Course* courseIn(const WorldData::Levels& levels, int level) {
    for (const Course& c : levels.courses)
        if (c.level == level) return &c;
    return nullptr;
}

const Course* courseOf(int level) {
    return courseIn(traffic().levels, level);
}

const WorldData::Zone* zoneOf(int level) {
    for (const WorldData::Zone& z : traffic().levels.zones)
        if (z.level == level) return &z;
    return nullptr;
}

// A level zone's board, at the size the drive's layout gives it.
platform::ImageRef zoneBoardPicture(const std::string& lines) {
    const PageLayout& page = PageLayout::Shipped("drive");
    return GameArt::Board(lines, page.width("LevelBoards"), page.height("LevelBoards"), 34);
}

// Keeps one entry for every point, gate or not, so an index into the result is also an index into
// `course.points`; addCheckpointLevel relies on that.
std::vector<Vec3> middles(const Course& course) {
    std::vector<Vec3> line;
    for (const CoursePoint& p : course.points)
        line.push_back(p.at);
    return line;
}

// ---- Looks.

platform::Mat4 moved(Vec3 by) {
    return glm::translate(platform::Mat4(1.0f), by);
}

// Moves the finished mesh behind a shared const pointer, so many renderers can use one copy and
// none of them can alter it.
platform::MeshRef shared(platform::Mesh mesh) {
    return std::make_shared<const platform::Mesh>(std::move(mesh));
}

Object& drawn(Scene& scene, const std::string& name, platform::MeshRef mesh, Object* parent, Vec3 local,
              Color color, bool unlit = true) {
    Object& o = scene.createObject(name, parent);
    o.transform().setLocalPosition(local);
    auto& r = o.addComponent<platform::Renderer>();
    r.mesh = std::move(mesh);
    r.color = color;
    r.unlit = unlit;
    return o;
}

// An arch over the road, `width` between its posts: two posts, a beam and a chequered banner.
platform::MeshRef archMesh(float width) {
    const float half = width * 0.5f;
    std::vector<mb::MeshPart> parts;
    const Color post(0.95f, 0.95f, 0.97f, 1), beam(1.0f, 0.55f, 0.08f, 1);
    for (float x : {-half, half}) {
        // The cylinders are placed by their middles: a 6 m post raised by 3 m stands with its foot
        // at y = 0.
        parts.push_back({mb::cylinder(0.3f, 6.0f, post, 12), moved(Vec3(x, 3.0f, 0))});
        parts.push_back({mb::cylinder(0.5f, 0.3f, beam, 12), moved(Vec3(x, 0.15f, 0))});
    }
    parts.push_back({mb::box(Vec3(width + 0.8f, 0.7f, 0.5f), beam), moved(Vec3(0, 6.1f, 0))});
    const int squares = 10;
    // The banner stops one metre short of each post, so `width` must be more than 2. For a width
    // of 12, `side` is 1: the ten columns have their centres from -4.5 to 4.5, and the two rows,
    // each 0.5 high, are centred at 5.5 and 5.0.
    const float side = (width - 2.0f) / static_cast<float>(squares);
    for (int i = 0; i < squares; ++i)
        for (int row = 0; row < 2; ++row)
            parts.push_back({mb::box(Vec3(side, side * 0.5f, 0.12f),
                                     (i + row) % 2 == 0 ? Color(0.05f, 0.05f, 0.06f, 1) : Color(1, 1, 1, 1)),
                             moved(Vec3(-half + 1.0f + side * (static_cast<float>(i) + 0.5f),
                                        5.5f - side * 0.5f * static_cast<float>(row), 0))});
    return shared(mb::merge(parts, "checkpoint_arch"));
}

// A gate across the road at `at` facing along `along`: its arch and its trigger, tall and wide enough to
// catch the car's body anywhere across the road.
Object& gateObject(Scene& scene, const std::string& name, Object* parent, Vec3 at, Vec3 along, float width,
                   const platform::MeshRef& arch) {
    Object& gate = scene.createObject(name, parent);
    // The height of `at` is dropped, so a gate's foot is at y = 0 whatever its course point says.
    // The position must be set before lookAt, which aims from it.
    gate.transform().setPosition(Vec3(at.x, 0, at.z));
    const Vec3 flatAlong(along.x, 0, along.z);
    // The direction is flattened so that the arch stays upright on a sloping segment. Two points
    // on the same spot give no direction to face, and the gate then keeps its default heading.
    if (glm::length(flatAlong) > 1e-4f) gate.transform().lookAt(gate.transform().position() + flatAlong);
    auto& trigger = gate.addComponent<platform::BoxCollider>();
    trigger.setTrigger(true);
    // A trigger reports the car without stopping it. Raised by half its height, the box reaches
    // from the ground to 7 m, and it is 4 m deep along the road. The arch itself gets no collider,
    // so its posts don't block the car.
    trigger.setSize(Vec3(width + 1.0f, 7.0f, 4.0f));
    trigger.setCenter(Vec3(0, 3.5f, 0));
    Object& look = scene.createObject(name + "Arch", &gate);
    look.transform().setLocalPosition(Vec3(0));
    auto& r = look.addComponent<platform::Renderer>();
    r.mesh = arch;
    r.unlit = true;
    return gate;
}

// A padlock: body and shackle, about two metres tall.
platform::MeshRef padlockMesh() {
    const Color gold(0.95f, 0.75f, 0.2f, 1), steel(0.75f, 0.77f, 0.8f, 1);
    // The body is centred on the origin, so a caller's position is the middle of the body: it
    // reaches 0.65 below, and the shackle 1.53 above. The dark keyhole box is 0.62 deep against
    // the body's 0.6, so that it shows on both faces.
    return shared(
        mb::merge({{mb::roundedBox(Vec3(1.6f, 1.3f, 0.6f), 0.15f, gold), platform::Mat4(1.0f)},
                   {mb::cylinder(0.13f, 0.8f, steel, 10), moved(Vec3(-0.5f, 1.0f, 0))},
                   {mb::cylinder(0.13f, 0.8f, steel, 10), moved(Vec3(0.5f, 1.0f, 0))},
                   {mb::box(Vec3(1.26f, 0.26f, 0.26f), steel), moved(Vec3(0, 1.4f, 0))},
                   {mb::box(Vec3(0.3f, 0.5f, 0.62f), Color(0.2f, 0.15f, 0.05f, 1)), platform::Mat4(1.0f)}},
                  "padlock"));
}

// A checkpoint level: its object (off until its zone starts it) with the objectives, the manager, the
// start marker and the gates, only the first of which stands until the manager shows the next.
Object& addCheckpointLevel(Scene& scene, const Course& course, const platform::MeshRef& arch) {
    const std::string name = "Level" + std::to_string(course.level);
    Object& level = scene.createObject(name);
    level.addComponent<LevelIdentifier>();

    // The car starts in its lane, while the gates further down stand on the middle of the road.
    // The course needs at least two points, since the first two of this route give the start its
    // heading.
    const std::vector<Vec3> route = OpenWorld::offsetLine(middles(course), OpenWorld::kLane, false);
    Object& start = scene.createObject(name + "Start", &level);
    start.transform().setPosition(route.front() + Vec3(0, 0.5f, 0));
    start.transform().lookAt(start.transform().position() + (route[1] - route[0]));
    // The line is a child of the start marker, which is 0.5 above the route: -0.47 brings the line
    // down to 0.03, just clear of the road surface. It is half the road wide, less half a metre,
    // to cover the car's own side.
    drawn(scene, name + "StartLine",
          shared(mb::box(Vec3(OpenWorld::kRoadWidth * 0.5f - 0.5f, 0.02f, 0.8f), Color(1, 1, 1, 1))), &start,
          Vec3(0, -0.47f, -2.0f), Color(1, 1, 1, 0.85f));

    auto& objectives = level.addComponent<SetLevelObjectives>();
    objectives.mb_timer = true;
    objectives.mf_setTime = course.time;
    objectives.mt_startPosi = &start.transform();
    auto& manager = level.addComponent<CheckPointManager>();

    int number = 0;
    const std::vector<Vec3> line = middles(course);
    for (std::size_t i = 0; i < course.points.size(); ++i) {
        // Points without a gate only shape the route, and they use up no number. With gates at the
        // second and fourth points, those become "CheckPoint1" and "CheckPoint2".
        if (!course.points[i].gate) continue;
        ++number;
        // A gate faces the segment that leaves its point. The last point has none, so its gate
        // faces along the segment that arrives there.
        const Vec3 along = i + 1 < line.size() ? line[i + 1] - line[i] : line[i] - line[i - 1];
        Object& gate = gateObject(scene, "CheckPoint" + std::to_string(number), &level, line[i], along,
                                  OpenWorld::kRoadWidth + 2.0f, arch);
        gate.addComponent<CheckPointDetector>();
        gate.setActive(number == 1);
        // The manager's list must follow the driving order, which is the order of the course's
        // points.
        manager.mg_checkPoint.push_back(&gate);
    }
    // Set after the loop because the level's points are the number of gates, not of course points.
    objectives.mf_thisLevelPoints = static_cast<float>(number);
    level.setActive(false);
    return level;
}

} // namespace

Vec3 TrafficCarStart() {
    return traffic().start;
}

Vec3 EntryZonePosition(int level) {
    const WorldData::Zone* zone = zoneOf(level);
    return zone ? zone->at : Vec3(0);
}

// The sites come in the order of the data rows, without sorting, so the rows must be in level
// order for the result to be so too.
std::vector<Vec3> EntryZoneSites() {
    std::vector<Vec3> sites;
    for (const WorldData::Zone& z : traffic().levels.zones)
        sites.push_back(z.at);
    return sites;
}

std::vector<Vec3> RouteToZone(int level) {
    const WorldData::Zone* zone = zoneOf(level);
    if (!zone) return {};
    // The way along the middles of the roads, corner by corner, from the start's cross-street.
    std::vector<Vec3> way = {traffic().levels.routesFrom};
    way.insert(way.end(), zone->via.begin(), zone->via.end());
    way.push_back(zone->at);
    // The corners are shifted into the lane as one line, so the start and the zone's middle are
    // shifted with them; the steps below put both ends right.
    std::vector<Vec3> route = OpenWorld::offsetLine(way, OpenWorld::kLane, false);
    const Vec3 start(TrafficCarStart().x, 0, TrafficCarStart().z);
    // The car's real start is added only when the lane line begins more than half a metre from it.
    // A gap of 0.3 is left alone, which avoids a tiny first segment with a meaningless heading.
    if (glm::length(route.front() - start) > 0.5f) route.insert(route.begin(), start);
    // The zone's middle is the goal, whatever lane leads there.
    route.back() = way.back();
    return route;
}

// Taken from the route itself, so the start and the first point of the route can't drift apart.
Vec3 CheckpointStart(int level) {
    const std::vector<Vec3> route = CheckpointRoute(level);
    return route.empty() ? Vec3(0) : route.front();
}

// These are points on the middle of the road, not in the lane, and entry 0 belongs to
// "CheckPoint1".
std::vector<Vec3> CheckpointGates(int level) {
    std::vector<Vec3> gates;
    if (const Course* course = courseOf(level))
        for (const CoursePoint& p : course->points)
            if (p.gate) gates.push_back(p.at);
    return gates;
}

std::vector<Vec3> CheckpointRoute(int level) {
    const Course* course = courseOf(level);
    if (!course) return {};
    return OpenWorld::offsetLine(middles(*course), OpenWorld::kLane, false);
}

float CheckpointTime(int level) {
    const Course* course = courseOf(level);
    return course ? course->time : 0.0f;
}

// An open zone's board: what the level is and, once won, its best time (and a checkpoint run's stars).
platform::ImageRef zoneBoard(const platform::PreferenceStore& prefs, int level, const std::string& tag,
                             bool stunt, float limit, platform::ImageRef unplayed) {
    // The names the win pages keep best times under: a course's scene, a checkpoint run's tag.
    const int course = level == 1 ? 1 : level / 2 + 1;
    // Stunt levels are 1 and the even ones, so level 1 gives course 1, level 2 gives 2, level 4
    // gives 3 and level 10 gives 6; the array counts from 0. For a checkpoint run the course
    // number is worked out but not used.
    const std::string name = stunt ? SceneNames::StuntScenes[static_cast<std::size_t>(course - 1)] : tag;
    const float best = BestLevelTime(prefs, name);
    // A best time of zero or less counts as not yet won, and the plain board is shown.
    if (best <= 0.0f) return unplayed;
    std::string lines = stunt ? "STUNT LEVEL\nDrive in and press PLAY\nBEST " + LapTimeText(best)
                              : "CHECKPOINT RUN\nEvery gate before the time is up\nBEST " +
                                    LapTimeText(best) + "  " + StarsText(StarsFor(best, limit));
    return zoneBoardPicture(lines);
}

void AddLevelZones(Scene& scene, GameManager& game, Object& screenParent, const WorldData::Levels& levels) {
    // The shared play button and the two boards; the zones hide them when they wake.
    const PageLayout& page = PageLayout::Shipped("drive");
    AddButton(scene, "PlayGame", "PLAY", page.at("PlayGame"), page.width("PlayGame"), page.height("PlayGame"),
              &screenParent)
        .object()
        .setTag("PlayGame");
    // Must be the size zoneBoardPicture draws at; both read the "LevelBoards" entry of the drive
    // layout.
    const platform::Rect boardSize{0, 0, static_cast<float>(page.width("LevelBoards")),
                                   static_cast<float>(page.height("LevelBoards"))};
    const platform::ImageRef stuntBoard = zoneBoardPicture("STUNT LEVEL\nDrive in and press PLAY");
    const platform::ImageRef levelBoard =
        zoneBoardPicture("CHECKPOINT RUN\nEvery gate before the time is up");
    // The tag is "stuntBoard" but the object's name is "StuntBoard", and the other board differs
    // in the same way, so a search must use the right spelling for its kind.
    AddScreenTexture(scene, "StuntBoard", stuntBoard, boardSize, page.at("LevelBoards"), &screenParent)
        .object()
        .setTag("stuntBoard");
    AddScreenTexture(scene, "LevelBoard", levelBoard, boardSize, page.at("LevelBoards"), &screenParent)
        .object()
        .setTag("levelBoard");

    // One mesh of each kind serves every zone. The pad and ring are white so that each zone's
    // renderer colour alone decides how they look.
    const platform::MeshRef pad = shared(mb::cylinder(5.0f, 0.04f, Color(1, 1, 1, 1), 40));
    const platform::MeshRef ring = shared(mb::cylinder(5.2f, 0.5f, Color(1, 1, 1, 1), 40));
    const platform::MeshRef lock = padlockMesh();
    const platform::MeshRef arch = archMesh(OpenWorld::kRoadWidth + 2.0f);

    auto* locks = game.object().getComponent<LevelLockManager>();
    Object* parent = game.mg_levelParent;
    for (const WorldData::Zone& row : levels.zones) {
        const int level = row.level;
        // The tag decides the board, the colour and the label; anything other than exactly "Stunt"
        // is shown as a checkpoint run.
        const bool stunt = row.tag == "Stunt";
        const Course* course = courseIn(levels, level);
        Object& zone = scene.createObject(row.name, parent);
        zone.setTag(row.tag);
        zone.transform().setPosition(row.at);
        auto& trigger = zone.addComponent<platform::BoxCollider>();
        trigger.setTrigger(true);
        // The box is as wide as the pad across, twice its radius of 5, and reaches from the zone's
        // ground to 5 m up.
        trigger.setSize(Vec3(10.0f, 5.0f, 10.0f));
        trigger.setCenter(Vec3(0, 2.5f, 0));
        auto& detector = zone.addComponent<LevelDetector>();
        zone.addComponent<LevelIdentifier>();
        const float limit = course ? course->time : 0.0f;
        // Everything is captured by value because the detector keeps this function after the loop
        // and its locals are gone. The best time is read at each call, so a new record shows
        // without rebuilding the zone.
        detector.mf_openBoard = [stunt, level, tag = row.tag, limit, stuntBoard,
                                 levelBoard](const platform::PreferenceStore& prefs) {
            return zoneBoard(prefs, level, tag, stunt, limit, stunt ? stuntBoard : levelBoard);
        };
        // Level 1 has no level before it to finish, so it gets neither this board nor a padlock.
        // Level 5's board asks for level 4.
        if (level >= 2)
            detector.mtex_locked =
                zoneBoardPicture("LEVEL " + std::to_string(level) + " IS LOCKED\nFinish level " +
                                 std::to_string(level - 1) + " first");

        // A glowing pad with a low ring round it, orange for stunts and blue for checkpoint runs, and
        // the level's number floating over it.
        const Color glow = stunt ? Color(1.0f, 0.55f, 0.1f, 1) : Color(0.2f, 0.75f, 1.0f, 1);
        drawn(scene, "ZonePad", pad, &zone, Vec3(0, 0.06f, 0), Color(glow.r, glow.g, glow.b, 0.55f));
        drawn(scene, "ZoneRing", ring, &zone, Vec3(0, 0.25f, 0), Color(glow.r, glow.g, glow.b, 0.3f));
        Object& label = scene.createObject("ZoneLabel", &zone);
        label.transform().setLocalPosition(Vec3(0, 6.5f, 0));
        auto& text = label.addComponent<platform::Text3D>();
        text.text = (stunt ? "STUNT " : "CHECKPOINT ") + std::to_string(level);
        text.color = glow;
        text.fontSize = 60;
        text.characterSize = 1.0f;

        if (level >= 2) {
            Object& marker = drawn(scene, "Lock" + std::to_string(level), lock, &zone, Vec3(0, 3.2f, 0),
                                   Color(1, 1, 1, 1), false);
            // Markers are added in row order, starting with level 2: with the rows in level order,
            // entry 0 is level 2's lock. Without a lock manager the padlocks are still drawn, but
            // nobody is handed them.
            if (locks) locks->mrend_lock.push_back(marker.getComponent<platform::Renderer>());
        }

        if (course) {
            // The level object is not a child of the zone, so hiding the zone leaves the run
            // untouched.
            Object& levelObject = addCheckpointLevel(scene, *course, arch);
            detector.mg_level = &levelObject;
            // The start marker is found by name, so "Start" here must match the name
            // addCheckpointLevel gives it. The result is used without a null test.
            detector.mt_levelCarPosi = &levelObject.child(levelObject.name() + "Start")->transform();
        }
    }
}

void AddGateLoop(Scene& scene, const std::vector<Vec3>& sites, const std::vector<Vec3>& directions,
                 float trackWidth) {
    const platform::MeshRef arch = archMesh(trackWidth + 2.0f);
    Object& loop = scene.createObject("CheckPointLoop");
    auto& manager = loop.addComponent<CheckPointManager>();
    // At most 18 gates are built, and later sites are ignored: 20 sites give "CheckPoint1" to
    // "CheckPoint18".
    for (std::size_t i = 0; i < sites.size() && i < 18; ++i) {
        // A site without a direction of its own gets a gate facing along +z.
        const Vec3 along = i < directions.size() ? directions[i] : Vec3(0, 0, 1);
        Object& gate = gateObject(scene, "CheckPoint" + std::to_string(i + 1), &loop, sites[i], along,
                                  trackWidth + 2.0f, arch);
        // Loop gates carry CheckpointTrig where the level runs use CheckPointDetector. The loop
        // also has no objectives component, and it is left active from the start.
        gate.addComponent<CheckpointTrig>();
        gate.setActive(i == 0);
        manager.mg_checkPoint.push_back(&gate);
    }
}
