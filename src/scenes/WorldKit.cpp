// Contents:
//   Roads         - the network from the grid, the loops, the straights and their junctions
//   Scenery       - one entry at a time, by kind
//   Life          - traffic loops, diamonds and obstacles
//   The world     - everything in the order it is built
#include "scenes/WorldKit.h"

#include "platform/Engine.h"
#include "platform/MeshBuilder.h"
#include "platform/Renderer.h"
#include "scenes/GameArt.h"
#include "scenes/LevelContent.h"
#include "scenes/WorldScene.h"

#include <cmath>
#include <map>
#include <memory>

using namespace OpenWorld;
using WorldData::Piece;
using WorldData::PieceKind;
using WorldData::World;

namespace {

namespace mb = platform::MeshBuilder;
using platform::Object;
using platform::Scene;

// ---- Roads.

RoadNetwork roadsOf(const World& w) {
    // The grid comes first because its result replaces the whole network; the loops, straights and
    // junctions after it are appended. The crossings come last, since they look for junctions that
    // must already be there.
    RoadNetwork network;
    // One street line in a direction makes no stretch between crossings, so a grid needs at least
    // two lines each way.
    if (w.roads.gridX.size() >= 2 && w.roads.gridZ.size() >= 2)
        network = gridRoads(w.roads.gridX, w.roads.gridZ);
    // The loop's name must be a key of the world's lines: at() throws std::out_of_range for an
    // unknown one.
    for (const WorldData::RoadLoop& loop : w.roads.loops)
        network.roads.push_back(Road{w.lines.at(loop.line), true, loop.width});
    // addStraight drops a straight whose trims leave 0.1 m or less of it.
    for (const WorldData::Straight& s : w.roads.straights)
        addStraight(network, s.from, s.to, s.trimStart, s.trimEnd);
    for (const WorldData::JunctionSpot& j : w.roads.junctions)
        network.junctions.push_back(Junction{j.at, j.size});
    // A crossing finds its junction by place, within half a metre, so it can also mark a junction
    // the grid made. One with no junction that near changes nothing. The side indexes an array of
    // four and must be 0 to 3.
    for (const WorldData::Crossing& c : w.roads.crossings)
        for (Junction& j : network.junctions)
            if (glm::length(j.centre - c.at) < 0.5f) j.crossings[c.side] = true;
    return network;
}

// ---- The ground they hide.

// What lies on the ground and hides it from everywhere above: the straight roads along x or z, the junctions,
// the town blocks' pavements, the airfields' paving, the paved squares and the closed buildings that stand on
// it.
std::vector<GroundArea> coveredGround(const World& w, const RoadNetwork& network) {
    std::vector<GroundArea> areas;
    // Takes a middle and half-sizes and stores the two corners; y is the height of the surface
    // that covers the grass there.
    auto add = [&](Vec2 centre, Vec2 half, float y) { areas.push_back({centre - half, centre + half, y}); };
    for (const Road& road : network.roads) {
        // An area is a rectangle along the axes, so closed roads, bent ones and slanting ones
        // cannot be described here and keep the grass under them.
        if (road.closed || road.line.size() != 2) continue;
        const Vec3 a = road.line.front(), b = road.line.back();
        if (a.x != b.x && a.z != b.z) continue;
        const Vec2 lo(std::min(a.x, b.x), std::min(a.z, b.z)), hi(std::max(a.x, b.x), std::max(a.z, b.z));
        // Widens the centre line into the road's rectangle: a 12 m road along z at x = 40 covers x
        // from 34 to 46.
        const Vec2 across = a.x == b.x ? Vec2(road.width * 0.5f, 0) : Vec2(0, road.width * 0.5f);
        areas.push_back({lo - across, hi + across, kRoadY});
    }
    for (const Junction& j : network.junctions)
        add(Vec2(j.centre.x, j.centre.z), Vec2(j.size * 0.5f), kJunctionY);
    const float half = kRoadWidth * 0.5f;
    const std::vector<float>& xs = w.roads.gridX;
    const std::vector<float>& zs = w.roads.gridZ;
    for (const Piece& p : w.scenery) {
        if (p.kind == PieceKind::Blocks) {
            // The same corners as Builder::blocks uses: the square between two streets, less half
            // a road on each side. A row must have fewer entries than there are grid lines,
            // because entry i also reads line i + 1.
            for (std::size_t j = 0; j < p.rows.size(); ++j)
                for (std::size_t i = 0; i < p.rows[j].size(); ++i)
                    areas.push_back({Vec2(xs[i] + half, zs[j] + half),
                                     Vec2(xs[i + 1] - half, zs[j + 1] - half), kPavementY});
        } else if (p.kind == PieceKind::Airport) {
            // Empty when the field is turned other than by quarter turns; the grass then stays
            // whole under it.
            const std::vector<GroundArea> paving = AirportGround(p.at, p.half, p.heading);
            areas.insert(areas.end(), paving.begin(), paving.end());
        } else if (p.kind == PieceKind::PavedSquare) {
            add(Vec2(p.at.x, p.at.z), p.size2 * 0.5f, kPavedSquareY);
        } else if (p.kind == PieceKind::Building && p.at.y <= 0.0f) {
            // A height of 0 makes groundMesh raise no skirt of grass under the building's edge.
            add(Vec2(p.at.x, p.at.z), Vec2(p.size.x, p.size.z) * 0.5f, 0.0f);
        }
    }
    return areas;
}

// ---- Scenery.

// What the entries are built into: the two shared chunks and the objects that hold solid pieces, by name.
struct Builder {
    // Keeps references, so the scene, the world and the road network must outlive the builder.
    Builder(Scene& s, const World& w, const RoadNetwork& r) : scene(s), world(w), roads(r) {}
    Scene& scene;
    const World& world;
    const RoadNetwork& roads;
    // Entries of many kinds add to these two batches. Nothing in them is drawn until
    // BuildOpenWorld builds them after the last entry.
    MeshChunks buildings{"Buildings"}, props{"Props"};
    std::map<std::string, Object*> holders;

    Object& holder(const std::string& name) {
        // The map's operator[] makes an empty slot for a new name and the reference fills it, so
        // the object is created at first use and later entries naming it share it.
        Object*& o = holders[name];
        if (!o) o = &scene.createObject(name);
        return *o;
    }

    void blocks(const Piece& p) {
        const float half = kRoadWidth * 0.5f;
        const std::vector<float>& xs = world.roads.gridX;
        const std::vector<float>& zs = world.roads.gridZ;
        // Squares in a row, one fewer than the street lines. It makes the seeds run on from row to
        // row: with 5 lines and seed 100, row 2, column 3 gets 100 + 2 * 4 + 3 = 111.
        const int across = static_cast<int>(xs.size()) - 1;
        for (std::size_t j = 0; j < p.rows.size(); ++j)
            for (std::size_t i = 0; i < p.rows[j].size(); ++i)
                AddTownBlock(
                    scene, buildings, props, Vec2(xs[i] + half, zs[j] + half),
                    Vec2(xs[i + 1] - half, zs[j + 1] - half), p.rows[j][i],
                    static_cast<unsigned>(p.seed + static_cast<int>(j) * across + static_cast<int>(i)));
    }

    // Lamps on both sides of the open roads near the middle.
    void streetLamps(const Piece& p) {
        // The lamps stand to the right of the direction given, so the second call walks the road
        // backwards to light the other side.
        for (const Road& road : roads.roads) {
            if (road.closed) continue;
            const Vec3 mid = (road.line.front() + road.line.back()) * 0.5f;
            // The second component of `within` is the limit along z.
            if (std::abs(mid.x) > p.within.x || std::abs(mid.z) > p.within.y) continue;
            AddLamps(scene, props, road.line, p.spacing, p.side, false);
            AddLamps(scene, props, {road.line.back(), road.line.front()}, p.spacing, p.side, false);
        }
    }

    // Tiers under a roof on its pillars, facing +x.
    void grandstand(const Piece& p) {
        // Six tiers, each 3 m further back toward −x and 1.2 m higher than the one before: the
        // last has its middle at x −15 and its top at 7.2 m.
        const Vec3 base = p.at;
        for (int tier = 0; tier < 6; ++tier)
            props.add(mb::box(Vec3(3.0f, 1.2f, 56.0f),
                              tier % 2 == 0 ? Color(0.75f, 0.75f, 0.78f, 1) : Color(0.2f, 0.35f, 0.75f, 1)),
                      base + Vec3(-3.0f * tier, 0.6f + 1.2f * tier, 0));
        props.add(mb::box(Vec3(22, 0.5f, 58), Color(0.9f, 0.9f, 0.92f, 1)), base + Vec3(-7.5f, 12.0f, 0));
        for (float pz : {-27.0f, 27.0f})
            props.add(mb::box(Vec3(0.5f, 12.0f, 0.5f), Color(0.5f, 0.5f, 0.55f, 1)),
                      base + Vec3(-18.0f, 6.0f, pz));
        // One box around all the tiers instead of six: x from −16.5 to 1.5 and up to 7.2 m, which
        // are the tiers' own outer faces. The roof and pillars are drawn without being solid.
        AddBlocker(holder(p.holder), base + Vec3(-7.5f, 3.6f, 0), Vec3(18, 7.2f, 56));
    }

    // Red and white strips along both edges of each curved run of the line.
    void kerbs(const Piece& p) {
        const std::vector<Vec3>& lap = world.lines.at(p.line);
        MeshChunks kerbs("Kerbs");
        const std::size_t n = lap.size();
        std::vector<bool> bend(n, false);
        for (std::size_t i = 0; i < n; ++i) {
            // The directions into and out of a point; it counts as a bend when they differ by more
            // than 4 degrees. The modulo joins the lap's last point to its first.
            const Vec3 a = glm::normalize(lap[i] - lap[(i + n - 1) % n]),
                       b = glm::normalize(lap[(i + 1) % n] - lap[i]);
            bend[i] = glm::dot(a, b) < std::cos(glm::radians(4.0f));
        }
        std::vector<Vec3> run;
        auto flush = [&] {
            // Runs of fewer than three points are dropped. The offset adds half the kerb's own 1.2
            // m width, so the kerb begins at the road's edge: on a 12 m road it covers 6.0 to 7.2
            // m from the middle.
            if (run.size() >= 3)
                for (float side : {-1.0f, 1.0f})
                    kerbs.add(stripMesh(offsetLine(run, side * (p.width * 0.5f + 0.6f), false), 1.2f, 0.045f,
                                        2.0f, false),
                              platform::Mat4(1.0f));
            run.clear();
        };
        for (std::size_t i = 0; i < n; ++i) {
            // A bend's two neighbours join its run, so the kerb starts and ends one point beyond
            // the curve and a lone bend still has the three points flush asks for.
            if (bend[i] || bend[(i + 1) % n] || bend[(i + n - 1) % n])
                run.push_back(lap[i]);
            else
                flush();
        }
        // The loop flushes at a straight point, so a run that reaches the lap's last point is
        // still waiting here.
        flush();
        // Built here and not with the props, because these chunks carry a texture of their own.
        kerbs.build(scene, nullptr, GameArt::KerbTexture());
    }

    void add(const Piece& p) {
        switch (p.kind) {
        case PieceKind::Blocks:
            return blocks(p);
        case PieceKind::StreetLamps:
            return streetLamps(p);
        case PieceKind::Lamps:
            return AddLamps(scene, props, p.points, p.spacing, p.side, false);
        case PieceKind::Trees:
            return AddTrees(scene, props, Vec2(p.at.x, p.at.z), p.half, p.count,
                            static_cast<unsigned>(p.seed));
        case PieceKind::Windmill:
            return AddWindmill(scene, props, p.at, p.heading);
        case PieceKind::Airport:
            return AddAirport(scene, buildings, props, p.at, p.half, p.heading);
        case PieceKind::Water:
            return AddWater(scene, p.at, p.half);
        case PieceKind::Billboard:
            return AddBillboard(scene, props, p.at, p.heading);
        case PieceKind::Ramp:
            return AddRamp(scene, props, p.at, p.heading, p.size, p.colour);
        case PieceKind::Crops:
            // The strips' height comes from `height`, not from `at`. The colours repeat by modulo,
            // so the list must not be empty when count is above 0.
            for (int i = 0; i < p.count; ++i)
                props.add(
                    mb::plane(p.size2, Vec2(1), p.colours[static_cast<std::size_t>(i) % p.colours.size()]),
                    Vec3(p.at.x + p.step.x * static_cast<float>(i), p.height,
                         p.at.z + p.step.z * static_cast<float>(i)));
            return;
        case PieceKind::Building: {
            // `at` is the foot of the building, while the mesh and the solid box are centred,
            // hence the lift by half the height.
            const Vec3 centre = p.at + Vec3(0, p.size.y * 0.5f, 0);
            buildings.add(buildingMesh(p.size, p.colour, p.roof), centre);
            return AddBlocker(holder(p.holder), centre, p.size);
        }
        case PieceKind::Box:
            props.add(mb::box(p.size, p.colour), p.at);
            // Without a holder's name the box is drawn but not solid.
            if (!p.holder.empty()) AddBlocker(holder(p.holder), p.at, p.size);
            return;
        case PieceKind::Cylinder:
            return props.add(mb::cylinder(p.radius, p.height, p.colour, p.sides), p.at);
        case PieceKind::Sphere:
            return props.add(mb::sphere(p.radius, p.colour, p.sides, p.rings), p.at);
        case PieceKind::Blocker:
            return AddBlocker(holder(p.holder), p.at, p.size);
        case PieceKind::PavedSquare: {
            Object& paved = holder(p.name);
            auto& r = paved.addComponent<platform::Renderer>();
            // The texture repeats every 12 m: a square of 48 by 60 m shows it 4 by 5 times.
            r.mesh = std::make_shared<const platform::Mesh>(mb::plane(p.size2, p.size2 / 12.0f));
            r.texture = GameArt::AsphaltTexture();
            paved.transform().setPosition(Vec3(p.at.x, kPavedSquareY, p.at.z));
            return;
        }
        case PieceKind::Grandstand:
            return grandstand(p);
        case PieceKind::Strip: {
            // A batch of its own, because each strip has its own object name and texture. The
            // points are world coordinates already, so it is placed by the identity.
            MeshChunks strip(p.name);
            strip.add(stripMesh(p.points, p.width, p.height, p.tile, false), platform::Mat4(1.0f));
            return strip.build(scene, nullptr,
                               p.texture == "Road" ? GameArt::RoadTexture() : GameArt::AsphaltTexture());
        }
        case PieceKind::Chequer:
            // Squares of 1 m, the first one centred on `at` and the rest going toward +x and +z;
            // an even sum of column and row is black.
            for (int i = 0; i < p.columns; ++i)
                for (int row = 0; row < p.rowCount; ++row)
                    props.add(mb::box(Vec3(1.0f, 0.01f, 1.0f),
                                      (i + row) % 2 == 0 ? Color(0.05f, 0.05f, 0.05f, 1) : Color(1, 1, 1, 1)),
                              Vec3(p.at.x + static_cast<float>(i), p.at.y, p.at.z + static_cast<float>(row)));
            return;
        case PieceKind::Kerbs:
            return kerbs(p);
        case PieceKind::Obstacles:
            // BuildOpenWorld hands this kind to addObstacles before it reaches the builder.
            break;
        }
    }
};

// ---- Life.

void addObstacles(Scene& scene, const WorldData::Obstacle& o) {
    // Places are computed from the index: with step (3, 0, 0) and alternate (0, 0, 2) the row
    // stands at x 0, 3, 6 and z 0, 2, 0. Heights in the data are ignored, so the obstacles stand
    // on the ground.
    for (int i = 0; i < o.count; ++i) {
        const float t = static_cast<float>(i);
        Vec3 at(o.from.x + o.step.x * t, 0, o.from.z + o.step.z * t);
        if (i % 2 == 1) at += Vec3(o.alternate.x, 0, o.alternate.z);
        AddObstacle(scene, o.kind, at);
    }
}

// Turns a loop along the middle of the road into the lane a car drives in. A rectangle wins over a
// line's name, and the name is looked up only when there is no rectangle.
std::vector<Vec3> trafficPath(const World& w, const WorldData::TrafficLoop& t) {
    const std::vector<Vec3>& given = t.rectangle.empty() ? w.lines.at(t.line) : t.rectangle;
    // Reversed before the offset: the lane lies to the right of travel, so turning round first
    // moves the car to the other side of the road.
    const std::vector<Vec3> line = t.reversed ? std::vector<Vec3>(given.rbegin(), given.rend()) : given;
    return t.rounded ? laneLoop(line) : offsetLine(line, kLane, true);
}

void addGates(Scene& scene, const World& w) {
    const std::vector<Vec3>& lap = w.lines.at(w.gates.line);
    // The lap's length with the stretch from the last point back to the first, so the gates share
    // the whole round evenly.
    float length = 0.0f;
    for (std::size_t i = 0; i < lap.size(); ++i)
        length += glm::length(lap[(i + 1) % lap.size()] - lap[i]);
    // The caller has checked that count is above 0; the spacing below divides by it.
    const auto count = static_cast<std::size_t>(w.gates.count);
    std::vector<Vec3> gates, directions;
    // pointsAlong includes the end of the line, which on a closed lap is its start again: 5 gates
    // on 1000 m from 0 give points at 0, 200 and so on up to 1000, and the cap drops the sixth.
    for (const auto& [p, dir] : pointsAlong(lap, length / static_cast<float>(count), true, w.gates.startAt))
        if (gates.size() < count) {
            gates.push_back(p);
            directions.push_back(dir);
        }
    scene.addPath("CheckPointGateSites", gates);
    AddGateLoop(scene, gates, directions, w.gates.width);
}

} // namespace

// The places to avoid thin out the runs; points along lines and single points are taken as the
// data gives them.
std::vector<Vec3> DiamondSites(const World& w) {
    std::vector<Vec3> avoid;
    if (w.diamonds.avoidZones)
        for (const WorldData::Zone& z : w.levels.zones)
            avoid.push_back(z.at);
    if (w.diamonds.avoidGrid)
        for (float x : w.roads.gridX)
            for (float z : w.roads.gridZ)
                avoid.push_back(Vec3(x, 0, z));
    if (w.diamonds.avoidStart) avoid.push_back(w.start);
    std::vector<Vec3> at;
    for (const WorldData::DiamondRun& run : w.diamonds.runs)
        diamondRun(at, run.from, run.to, run.count, avoid, run.clear);
    for (const WorldData::DiamondsAlong& along : w.diamonds.along) {
        // Counted afresh for each line, so its diamonds swap lanes one by one, beginning on the
        // right.
        int i = 0;
        for (const auto& [p, dir] : pointsAlong(w.lines.at(along.line), along.spacing, true, along.startAt)) {
            const Vec3 side(dir.z, 0, -dir.x);
            at.push_back(p + side * (i++ % 2 == 0 ? kLane : -kLane) + Vec3(0, kDiamondHeight, 0));
        }
    }
    at.insert(at.end(), w.diamonds.points.begin(), w.diamonds.points.end());
    return at;
}

// ---- The world.

void BuildOpenWorld(Scene& scene, const World& w) {
    // Reported before building, which then goes on with whatever entries could be read.
    for (const WorldData::Problem& problem : w.problems)
        scene.engine().log().error("world: " + problem.text());
    AddSun(scene, w.sunEuler, w.sunColour, w.ambient);
    const RoadNetwork roads = roadsOf(w);
    // Needs the finished road network, because the grass is cut away under the roads and
    // junctions.
    AddGround(scene, w.boundary, w.grass, coveredGround(w, roads));
    AddHills(scene, w.hillRadius, w.hillColour, w.hillCount, static_cast<unsigned>(w.hillSeed));
    AddClouds(scene, w.cloudSpread, w.cloudCount, static_cast<unsigned>(w.cloudSeed));
    AddRoads(scene, roads);

    Builder builder(scene, w, roads);
    // Obstacles become objects of their own that can be knocked about, so they go past the
    // builder's merged batches.
    for (const Piece& piece : w.scenery)
        if (piece.kind == PieceKind::Obstacles)
            addObstacles(scene, piece.obstacle);
        else
            builder.add(piece);
    // After the loop, because building empties the batches: what is added later would not be
    // drawn.
    builder.buildings.build(scene, nullptr, GameArt::FacadeTexture());
    builder.props.build(scene, nullptr);

    // The count check also protects addGates from dividing by zero.
    if (w.gates.count > 0) addGates(scene, w);
    for (const WorldData::TrafficLoop& t : w.traffic)
        AddTrafficCar(scene, t.car, trafficPath(w, t), t.speed, t.start);
    AddDiamonds(scene, DiamondSites(w));
    for (const WorldData::Obstacle& o : w.obstacles)
        addObstacles(scene, o);
    AddObstacleManager(scene);

    Object& camera = AddDrivingCamera(scene, w.sky, w.drawDistance);
    AddRain(scene, camera, w.rainPeriod);
    // One flag for both the screen and the zones: the timer, gate count and end pages are made
    // exactly when there are zones to use them.
    const bool levels = !w.levels.zones.empty();
    const DrivingScreen screen = AddDrivingScreen(scene, levels);
    std::vector<Vec3> sites;
    for (const WorldData::Zone& z : w.levels.zones)
        sites.push_back(z.at);
    // Takes the screen's parts, so the screen is made first; the zones come last because they need
    // both the controller and the play area.
    GameManager& game = AddLevelController(scene, screen, w.start, sites);
    if (levels) AddLevelZones(scene, game, *screen.playArea, w.levels);
}

void BuildShippedWorld(Scene& scene, const std::string& name) {
    BuildOpenWorld(scene, WorldData::Shipped(name));
}
