// Contents:
//   Geometry                  - mesh chunks, strips, building fronts
//   Lines                     - smooth and rounded loops, offsets, points along a line
//   Roads                     - straights, grids, junctions and crossings, drawn
//   Ground, sky and bounds    - grass, ground tiles, walls, sun, hills, clouds
//   Town                      - town blocks by kind, trees, lamps, blockers
//   Props that move           - billboards, windmills, signs, water, the airport, obstacles, ramps
//   Life                      - traffic cars, diamonds, rain
//   The drive                 - the driving screen, the chasing camera, the level controller
//   The stunt courses' screen
#include "scenes/WorldScene.h"

#include "controls/AxisTouchButton.h"
#include "controls/ChaseCamera.h"
#include "controls/ControlEnabled.h"
#include "controls/ControlsInGameChange.h"
#include "controls/DrivingScheme.h"
#include "controls/FingerPosi.h"
#include "controls/ForcedReset.h"
#include "controls/SchemeIcons.h"
#include "controls/SteeringGUI.h"
#include "gui/AchievementBanner.h"
#include "gui/ControlsHint.h"
#include "gui/GuiTextureResolution.h"
#include "gui/MoveUIBase.h"
#include "gui/Speedometer.h"
#include "gui/UIparent.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/MeshBuilder.h"
#include "platform/PathFollower.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/RigidBody.h"
#include "platform/TiltInput.h"
#include "platform/Tween.h"
#include "scenes/GameArt.h"
#include "scenes/MenuCars.h"
#include "scenes/PageLayout.h"
#include "scenes/PlayerCars.h"
#include "scenes/Scenes.h"
#include "scenes/SoundClips.h"
#include "state/AchievementHandler.h"
#include "state/DrivenDistance.h"
#include "state/ObjectNames.h"
#include "state/StaticVariables.h"
#include "world/AirportGate.h"
#include "world/CarAIMovementController.h"
#include "world/DaimondTrig.h"
#include "world/GameManager.h"
#include "world/LevelLockManager.h"
#include "world/ObstaclesMainCs.h"
#include "world/RainInScene.h"
#include "world/RotateObj.h"
#include "world/TreeCrowns.h"
#include "world/UVMapping.h"
#include "world/WheelRotation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <memory>
#include <optional>

namespace OpenWorld {

namespace mb = platform::MeshBuilder;
using platform::Mat4, platform::Mesh, platform::Object, platform::Scene;

namespace {

constexpr float kPi = 3.14159265f;

// Height of the zebra stripes. It has to stay above the road's surface, or the asphalt would hide
// them.
constexpr float kMarkY = 0.07f;

// A small repeatable random source, so every load builds the same world.
struct Dice {
    // The whole state of the source. Each draw moves it on, so adding or removing a draw in a
    // builder changes everything that builder places afterwards.
    unsigned state;
    // Town blocks use seeds that follow one another; multiplying by a large odd number starts them
    // far apart. Unsigned overflow wraps by definition and is part of the method.
    explicit Dice(unsigned seed) : state(seed * 2654435761u + 12345u) {}
    float unit() {
        // One step of a linear congruential generator, again relying on unsigned wrap.
        state = state * 1664525u + 1013904223u;
        // Leaves out the lowest 8 bits, which repeat soonest in such a generator. The 24 bits kept
        // fit a float exactly, and dividing by the largest value makes the range 0 to 1 with both
        // ends possible.
        return static_cast<float>((state >> 8) & 0xffffffu) / 16777215.0f;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    // A whole number from 0 to n − 1. unit() can return exactly 1, which for n = 4 would give 4,
    // hence the min; n must be at least 1.
    int below(int n) { return std::min(n - 1, static_cast<int>(unit() * static_cast<float>(n))); }
};

// Drops the height, so that directions and distances are measured along the ground.
Vec3 flat(Vec3 v) {
    return Vec3(v.x, 0.0f, v.z);
}

// The right of a direction of travel along the ground (+x when heading +z).
Vec3 rightOf(Vec3 direction) {
    const Vec3 d = flat(direction);
    const float len = glm::length(d);
    // A direction straight up or of no length has no right side; +x stands in for it, which avoids
    // dividing by zero.
    if (len < 1e-6f) return Vec3(1, 0, 0);
    return Vec3(d.z, 0.0f, -d.x) / len;
}

// The direction of travel at point i of a line.
Vec3 tangentAt(const std::vector<Vec3>& line, std::size_t i, bool closed) {
    const std::size_t n = line.size();
    // The direction at a point runs from the point before it to the point after it, so at a corner
    // it lies between the two segments. An open line's end uses itself for the missing neighbour,
    // a closed line wraps round.
    const Vec3 prev = i > 0 ? line[i - 1] : (closed ? line[n - 1] : line[i]);
    const Vec3 next = i + 1 < n ? line[i + 1] : (closed ? line[0] : line[i]);
    Vec3 t = flat(next - prev);
    const float len = glm::length(t);
    // Neighbours at the same place give no direction; +z is used then.
    return len > 1e-6f ? t / len : Vec3(0, 0, 1);
}

// How far a corner's offset must reach so the strip keeps its width through the bend (capped at sharp ones).
float miterAt(const std::vector<Vec3>& line, std::size_t i, bool closed) {
    const std::size_t n = line.size();
    // The ends of an open line have one segment and no bend to allow for.
    if (!closed && (i == 0 || i + 1 == n)) return 1.0f;
    const Vec3 next = line[(i + 1) % n];
    const Vec3 seg = flat(next - line[i]);
    if (glm::length(seg) < 1e-6f) return 1.0f;
    // The cosine of the angle between the corner's direction and the next segment. With equal
    // segments turning 90 degrees it is 0.707 and the offset reaches 1.41 times as far; the floor
    // of 0.5 holds the factor to 2, so a hairpin throws out no long spike.
    const float c = glm::dot(rightOf(tangentAt(line, i, closed)), rightOf(seg));
    return 1.0f / std::max(c, 0.5f);
}

// Copies a placed mesh onto the end of another. The placement must be invertible, because the
// normals are worked out from its inverse.
void appendMesh(Mesh& into, const Mesh& part, const Mat4& where) {
    const glm::mat3 linear(where);
    // Normals take the inverse transpose: under an uneven scale, as hills and clouds have, the
    // plain matrix would tilt them off their surfaces.
    const glm::mat3 normals = glm::transpose(glm::inverse(linear));
    // A negative determinant means a mirrored placement, which turns the triangles inside out;
    // their last two corners are swapped below to turn them back.
    const bool mirrored = glm::determinant(linear) < 0.0f;
    // Taken before the vertices are added: the part's indices count from 0 and must be moved past
    // those already there.
    const auto offset = static_cast<std::uint32_t>(into.vertices.size());
    for (const platform::Vertex& v : part.vertices) {
        Vec3 n = normals * v.normal;
        // Scaling changes a normal's length, so it is made a unit again; a zero normal keeps the
        // part's own value.
        const float len = glm::length(n);
        into.vertices.push_back(platform::Vertex{Vec3(where * platform::Vec4(v.position, 1.0f)),
                                                 len > 0 ? n / len : v.normal, v.uv, v.color});
    }
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const std::uint32_t a = part.indices[i] + offset, b = part.indices[i + 1] + offset,
                            c = part.indices[i + 2] + offset;
        if (mirrored)
            into.indices.insert(into.indices.end(), {a, c, b});
        else
            into.indices.insert(into.indices.end(), {a, b, c});
    }
}

// Appends a quad a-b-c-d, wound to face along `normal`.
void quadFacing(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Vec2 uvA, Vec2 uvB, Vec2 uvC, Vec2 uvD,
                Color color) {
    // The corners must go round the quad in order, in either direction; the test below finds which
    // way they run. `normal` need not be of unit length but must not be zero.
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    const Vec3 n = glm::normalize(normal);
    m.vertices.push_back({a, n, uvA, color});
    m.vertices.push_back({b, n, uvB, color});
    m.vertices.push_back({c, n, uvC, color});
    m.vertices.push_back({d, n, uvD, color});
    // Compares the facing of triangle a-b-c with the wanted normal and swaps the index order if
    // they disagree. The vertices stay put, so each corner keeps its texture place.
    if (glm::dot(glm::cross(b - a, c - a), n) >= 0.0f)
        m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    else
        m.indices.insert(m.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
}

// Takes the mesh over and makes it read-only, so that many objects can point to one copy.
platform::MeshRef shared(Mesh mesh) {
    return std::make_shared<const Mesh>(std::move(mesh));
}

Object& addDrawn(Scene& scene, const std::string& name, platform::MeshRef mesh, Vec3 at,
                 Object* parent = nullptr) {
    // The position is set in the world even when there is a parent. Callers that want a place
    // relative to the parent set the local position afterwards, as AddRain does.
    Object& o = scene.createObject(name, parent);
    o.transform().setPosition(at);
    o.addComponent<platform::Renderer>().mesh = std::move(mesh);
    return o;
}

// A flat disc (or ellipse) facing up, its texture repeating every `tile` metres.
Mesh discMesh(Vec2 radius, float tile, Color color, int segments = 32) {
    // A fan round a centre vertex. The radius has one value along x and one along z, so the same
    // code makes a disc or an ellipse.
    Mesh m;
    m.name = "disc";
    m.vertices.push_back({Vec3(0), Vec3(0, 1, 0), Vec2(0), color});
    // Goes one step past the last segment, repeating the first rim point, so the last triangle can
    // use index segments + 1 without wrapping.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 p(std::cos(a) * radius.x, 0, std::sin(a) * radius.y);
        // Texture places come from metres on the ground, not from the angle, so the texture is not
        // pinched toward the centre.
        m.vertices.push_back({p, Vec3(0, 1, 0), Vec2(p.x, p.z) / tile, color});
    }
    for (int i = 1; i <= segments; ++i) {
        const auto a = static_cast<std::uint32_t>(i);
        // Anticlockwise seen from above: centre, next, this.
        m.indices.insert(m.indices.end(), {0u, a + 1, a});
    }
    m.updateBounds();
    return m;
}

// Scales the colour and clamps it to 0 to 1; the alpha is left as it is.
Color tinted(Color c, float f) {
    return Color(glm::clamp(Vec3(c) * f, Vec3(0), Vec3(1)), c.a);
}

} // namespace

// ---- Geometry.

platform::Mat4 placed(Vec3 at, float headingDegrees) {
    // The turn is applied to the mesh first and the move second, so things turn about their own
    // origin. A heading of 90 degrees sends +z to +x.
    Mat4 m = glm::translate(Mat4(1.0f), at);
    if (headingDegrees != 0.0f) m = glm::rotate(m, glm::radians(headingDegrees), Vec3(0, 1, 0));
    return m;
}

// Merges meshes into one per cell of a ground grid, so that a town of small parts becomes a few
// drawn objects. A mesh goes whole into the cell that holds the middle of its bounds, and those
// bounds must therefore be up to date.
void MeshChunks::add(const Mesh& mesh, const Mat4& where) {
    if (mesh.vertices.empty()) return;
    const Vec3 middle = Vec3(where * platform::Vec4((mesh.boundsMin + mesh.boundsMax) * 0.5f, 1.0f));
    // Floor and not a plain cast, which rounds toward zero: with 100 m cells, x = −5 belongs to
    // cell −1 and must not share cell 0 with x = 5.
    const std::pair<int, int> key(static_cast<int>(std::floor(middle.x / cell_)),
                                  static_cast<int>(std::floor(middle.z / cell_)));
    Mesh& into = cells_[key];
    if (into.name.empty()) into.name = name_;
    appendMesh(into, mesh, where);
}

void MeshChunks::add(const Mesh& mesh, Vec3 at, float headingDegrees) {
    add(mesh, placed(at, headingDegrees));
}

// Turns each cell into an object with one renderer. Texture and lighting are set for the whole
// batch, which is why parts with different textures need separate batches.
void MeshChunks::build(Scene& scene, Object* parent, const std::string& texture, bool unlit) {
    int i = 0;
    for (auto& [key, mesh] : cells_) {
        // add() appends without touching the bounds, so they are worked out once here.
        mesh.updateBounds();
        Object& o = scene.createObject(name_ + "_" + std::to_string(i++), parent);
        auto& r = o.addComponent<platform::Renderer>();
        r.mesh = shared(std::move(mesh));
        r.texture = texture;
        r.unlit = unlit;
    }
    // The meshes were moved out above; clearing leaves the batch empty, so a second build would
    // not make the objects again.
    cells_.clear();
}

// Lays a flat band along a line, with a left and a right vertex at each point. Roads, kerbs,
// runways and painted strips come from here. The points give x and z, the height is `y`
// throughout.
Mesh stripMesh(const std::vector<Vec3>& line, float width, float y, float tileLength, bool closed,
               Color color) {
    Mesh m;
    m.name = "strip";
    const std::size_t n = line.size();
    // With fewer than two points the mesh stays empty, and MeshChunks::add skips an empty mesh.
    if (n < 2) return m;
    const float half = width * 0.5f;
    float along = 0.0f;
    // A closed strip repeats its first point at the end with its own texture place. Sharing the
    // first pair of vertices would squeeze the whole texture backwards into the last stretch.
    const std::size_t count = closed ? n + 1 : n;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = k % n;
        // The length walked so far, measured along the ground, so the texture keeps its scale
        // however the points are spaced: with a 12 m tile, 30 m along gives v = 2.5.
        if (k > 0) along += glm::length(flat(line[i] - line[(k - 1) % n]));
        // Widened at corners by miterAt, so the two edges stay the full width apart along the
        // segments and not just across the corner.
        const Vec3 side = rightOf(tangentAt(line, i, closed)) * (half * miterAt(line, i, closed));
        const Vec3 p(line[i].x, y, line[i].z);
        const float v = along / tileLength;
        m.vertices.push_back({p - side, Vec3(0, 1, 0), Vec2(0, v), color});
        m.vertices.push_back({p + side, Vec3(0, 1, 0), Vec2(1, v), color});
    }
    for (std::size_t k = 0; k + 1 < count; ++k) {
        // Vertices come in pairs, so pair k starts at 2k. This order of corners faces the band
        // upward.
        const auto l0 = static_cast<std::uint32_t>(2 * k), r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        m.indices.insert(m.indices.end(), {l0, l1, r1, l0, r1, r0});
    }
    // Callers put the strip into MeshChunks, which reads the bounds to choose a cell.
    m.updateBounds();
    return m;
}

Mesh buildingMesh(Vec3 size, Color wall, Color roof) {
    // The metres of wall that one repeat of the facade texture covers, across and up.
    constexpr float kBay = 4.0f, kStorey = 3.5f;
    Mesh m = mb::box(size, wall);
    for (platform::Vertex& v : m.vertices) {
        // The box is centred on its origin; this measures from its lowest corner, so the facade
        // pattern starts at the foot and at one edge of the wall.
        const Vec3 p = v.position + size * 0.5f;
        if (std::abs(v.normal.y) > 0.5f) {
            // The corner of the texture is plain wall: roofs take it in their own colour.
            v.uv = Vec2(0.03f, 0.03f);
            v.color = roof;
        } else if (std::abs(v.normal.x) > 0.5f) {
            // Texture places in metres over the bay and storey sizes, so a larger building shows
            // more windows and not larger ones: a wall 28 m high takes 8 repeats.
            v.uv = Vec2(p.z / kBay, p.y / kStorey);
        } else {
            v.uv = Vec2(p.x / kBay, p.y / kStorey);
        }
    }
    return m;
}

// ---- Lines.

std::vector<Vec3> smoothLoop(const std::vector<Vec3>& points, int perSpan) {
    // A Catmull-Rom curve through the points, closed round the end. The result has perSpan points
    // for each given one (8 corners at 6 make 48) and does not repeat the first point at its end.
    std::vector<Vec3> out;
    const std::size_t n = points.size();
    // Fewer than three points enclose nothing and are handed back unchanged.
    if (n < 3) return points;
    perSpan = std::max(perSpan, 1);
    for (std::size_t i = 0; i < n; ++i) {
        // The span runs from p1 to p2; p0 and p3, the points on either side, set the slope at its
        // ends, so neighbouring spans join without a kink.
        const Vec3 p0 = points[(i + n - 1) % n], p1 = points[i], p2 = points[(i + 1) % n],
                   p3 = points[(i + 2) % n];
        // Stops short of the span's end, because the next span begins with that very point.
        for (int s = 0; s < perSpan; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(perSpan);
            const float t2 = t * t, t3 = t2 * t;
            // At t = 0 this is p1 itself, so the line passes through each given point.
            out.push_back(0.5f *
                          ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                           (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
        }
    }
    return out;
}

std::vector<Vec3> roundedLoop(const std::vector<Vec3>& corners, float radius, int perCorner) {
    // Replaces each corner by a short curve and leaves the sides between them straight. perCorner
    // must be at least 1, and neighbouring corners must not coincide, since the directions to them
    // are normalised.
    std::vector<Vec3> out;
    const std::size_t n = corners.size();
    if (n < 3) return corners;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 prev = corners[(i + n - 1) % n], c = corners[i], next = corners[(i + 1) % n];
        // The cut takes at most 45 % of either side, so the curves of two neighbouring corners
        // cannot overlap: with a radius of 7 and a 10 m side it shrinks to 4.5, which leaves 1 m
        // between them.
        const float r = std::min({radius, glm::length(c - prev) * 0.45f, glm::length(next - c) * 0.45f});
        const Vec3 a = c + glm::normalize(prev - c) * r, b = c + glm::normalize(next - c) * r;
        // A quadratic curve from a to b pulled toward the corner: close enough to an arc for a road.
        for (int s = 0; s <= perCorner; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(perCorner);
            // Starts at a, ends at b and bends toward the corner without reaching it. Both ends
            // are included, so a corner gives perCorner + 1 points.
            out.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * b);
        }
    }
    return out;
}

std::vector<Vec3> offsetLine(const std::vector<Vec3>& line, float offset, bool closed) {
    // One point out for each point in, moved to the right of travel for a positive offset and to
    // the left for a negative one. Heights are kept.
    std::vector<Vec3> out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i)
        out.push_back(line[i] + rightOf(tangentAt(line, i, closed)) * (offset * miterAt(line, i, closed)));
    return out;
}

std::vector<std::pair<Vec3, Vec3>> pointsAlong(const std::vector<Vec3>& line, float spacing, bool closed,
                                               float startAt) {
    std::vector<std::pair<Vec3, Vec3>> out;
    // Written as a negated test so that a NaN spacing is refused too; with a spacing of 0 the loop
    // below would not end.
    if (line.size() < 2 || !(spacing > 0.0f)) return out;
    const std::size_t segments = closed ? line.size() : line.size() - 1;
    // `next` is the distance at which the next point is due, `walked` the distance up to the
    // current segment. Both count from the line's start, so the spacing carries on round corners.
    float next = std::max(startAt, 0.0f), walked = 0.0f;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec3 a = line[i], b = line[(i + 1) % line.size()];
        const float len = glm::length(b - a);
        // Repeated points make segments of no length, which have no direction.
        if (len < 1e-6f) continue;
        // With two segments of 10 m and a spacing of 8 the points fall at 0, 8 and 16, the last
        // one 6 m into the second segment. The end itself counts, so a closed line can return its
        // starting place twice when the spacing divides its length.
        while (next <= walked + len) {
            // The second value is the unit direction of this segment, not smoothed at corners.
            out.emplace_back(a + (b - a) * ((next - walked) / len), (b - a) / len);
            next += spacing;
        }
        walked += len;
    }
    return out;
}

// ---- Roads.

void addStraight(RoadNetwork& network, Vec3 a, Vec3 b, float trimStart, float trimEnd) {
    // Adds one level two-point road of standard width. coveredGround relies on that shape to
    // recognise a straight road.
    const Vec3 d = flat(b - a);
    const float len = glm::length(d);
    // Too short a remainder is dropped: 20 m with 6 m trimmed at each end leaves 8 m of road, 12 m
    // leaves none. It also refuses two equal points, which have no direction.
    if (len <= trimStart + trimEnd + 0.1f) return;
    const Vec3 u = d / len;
    network.roads.push_back(Road{{flat(a) + u * trimStart, flat(b) - u * trimEnd}, false, kRoadWidth});
}

// Makes a separate straight for each stretch between neighbouring crossings and a junction at each
// crossing, so the road texture does not run over the junctions.
RoadNetwork gridRoads(const std::vector<float>& xs, const std::vector<float>& zs) {
    RoadNetwork network;
    // Both ends stop half a road width short of the crossing's middle, which leaves a square as
    // wide as the road for the junction.
    const float half = kRoadWidth * 0.5f;
    for (float x : xs)
        for (std::size_t j = 0; j + 1 < zs.size(); ++j)
            addStraight(network, Vec3(x, 0, zs[j]), Vec3(x, 0, zs[j + 1]), half, half);
    for (float z : zs)
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            addStraight(network, Vec3(xs[i], 0, z), Vec3(xs[i + 1], 0, z), half, half);
    for (std::size_t i = 0; i < xs.size(); ++i)
        for (std::size_t j = 0; j < zs.size(); ++j) {
            Junction junction{Vec3(xs[i], 0, zs[j])};
            // The sides are 0 for +x, 1 for −x, 2 for +z and 3 for −z, the order AddRoads draws
            // them in. A side gets a zebra crossing when a street leaves that way, so the corner
            // at i = 0, j = 0 has +x and +z.
            junction.crossings[0] = i + 1 < xs.size();
            junction.crossings[1] = i > 0;
            junction.crossings[2] = j + 1 < zs.size();
            junction.crossings[3] = j > 0;
            network.junctions.push_back(junction);
        }
    return network;
}

// Draws the network in three batches, road strips, junction squares and zebra stripes, all under
// one "Roads" object. They are kept apart because their textures differ.
void AddRoads(Scene& scene, const RoadNetwork& network) {
    Object& root = scene.createObject("Roads");
    MeshChunks asphalt("Road");
    for (const Road& road : network.roads)
        asphalt.add(stripMesh(road.line, road.width, kRoadY, 12.0f, road.closed), Mat4(1.0f));
    asphalt.build(scene, &root, GameArt::RoadTexture());

    MeshChunks patches("Junction"), marks("Crossing");
    // A single bar, 3 m along the direction of travel and 0.55 m across it, copied for each
    // stripe.
    const Mesh stripe = mb::plane(Vec2(3.0f, 0.55f), Vec2(1), Color(0.93f, 0.93f, 0.9f, 1));
    for (const Junction& j : network.junctions) {
        // The asphalt repeats every 12 m whatever the junction's size.
        patches.add(mb::plane(Vec2(j.size), Vec2(j.size / 12.0f)), Vec3(j.centre.x, kJunctionY, j.centre.z));
        // Zebra crossings just outside the junction, striped across the road.
        const Vec3 sides[4] = {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};
        for (int s = 0; s < 4; ++s) {
            if (!j.crossings[s]) continue;
            const Vec3 out = sides[s];
            // Swapping x and z gives the direction across the road: for the +x side it is +z.
            const Vec3 across(out.z, 0, out.x);
            // The bar is made lying along x, so roads leaving along z need it turned by a quarter.
            const float heading = std::abs(out.x) > 0.5f ? 0.0f : 90.0f;
            // The stripes stay a little over a metre inside the road's edges: on a 12 m junction
            // they run from −4.8 to 4.0 in steps of 1.1, nine in all. Their middles lie 2.2 m
            // outside the junction, so they reach from 0.7 to 3.7 m beyond its edge.
            for (float t = -j.size * 0.5f + 1.2f; t <= j.size * 0.5f - 1.0f; t += 1.1f)
                marks.add(stripe,
                          placed(j.centre + out * (j.size * 0.5f + 2.2f) + across * t + Vec3(0, kMarkY, 0),
                                 heading));
        }
    }
    patches.build(scene, &root, GameArt::AsphaltTexture());
    marks.build(scene, &root);
}

// ---- Ground, sky and bounds.

namespace {

// The side of the square of grass, centred on the world's middle.
constexpr float kGrassSize = 2400.0f;

// Sorted values without repeats.
std::vector<float> uniqueSorted(std::vector<float> v) {
    // Sorting first is required: std::unique removes a repeat only when it stands next to its
    // twin.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// Which cells of a grid (edges `xs`, `zs`) lie in the union of the areas, and in O(1) whether a box lies in
// it.
class Coverage {
public:
    explicit Coverage(const std::vector<GroundArea>& areas) {
        for (const GroundArea& a : areas) {
            // The sides of all the areas become the grid's lines, so no area's side crosses a cell
            // and a cell lies wholly inside or wholly outside each area.
            xs_.insert(xs_.end(), {a.min.x, a.max.x});
            zs_.insert(zs_.end(), {a.min.y, a.max.y});
        }
        xs_ = uniqueSorted(xs_);
        zs_ = uniqueSorted(zs_);
        const std::size_t nx = xs_.empty() ? 0 : xs_.size() - 1, nz = zs_.empty() ? 0 : zs_.size() - 1;
        // Open cells counted from the corner: a box is covered when it holds none.
        open_.assign((nx + 1) * (nz + 1), 0);
        for (std::size_t k = 0; k < nz; ++k)
            for (std::size_t i = 0; i < nx; ++i) {
                // Because of that, testing the middle of a cell decides for the whole of it.
                const Vec2 mid((xs_[i] + xs_[i + 1]) * 0.5f, (zs_[k] + zs_[k + 1]) * 0.5f);
                const bool covered = std::any_of(areas.begin(), areas.end(), [&](const GroundArea& a) {
                    return mid.x > a.min.x && mid.x < a.max.x && mid.y > a.min.y && mid.y < a.max.y;
                });
                // A running total: entry (i + 1, k + 1) counts the open cells in columns 0 to i
                // and rows 0 to k. The corner part is in both neighbours' totals and is taken off
                // once. Row 0 and column 0 stay 0, which spares the queries a special case.
                at(i + 1, k + 1) = (covered ? 0 : 1) + at(i, k + 1) + at(i + 1, k) - at(i, k);
            }
    }

    // Whether the whole box lies in the union.
    bool covers(Vec2 min, Vec2 max) const {
        // Without two lines each way there is not a single cell, so nothing is covered.
        if (xs_.size() < 2 || zs_.size() < 2) return false;
        // What lies beyond the outermost sides belongs to no area. The test also guarantees that
        // the index searches below stay inside the lists.
        if (min.x < xs_.front() || max.x > xs_.back() || min.y < zs_.front() || max.y > zs_.back())
            return false;
        // The cells the box overlaps: from the last edge at or before its minimum to the first at or after
        // its maximum.
        const auto first = [](const std::vector<float>& e, float v) {
            return static_cast<std::size_t>(std::upper_bound(e.begin(), e.end(), v) - e.begin()) - 1;
        };
        const auto last = [](const std::vector<float>& e, float v) {
            // For the same lines and a maximum of 10 this gives 1 as well, so the cell from 10 to
            // 20 is left out when the box merely touches it.
            return static_cast<std::size_t>(std::lower_bound(e.begin(), e.end(), v) - e.begin());
        };
        const std::size_t i0 = first(xs_, min.x), i1 = last(xs_, max.x), k0 = first(zs_, min.y),
                          k1 = last(zs_, max.y);
        // The open cells in the box, from four entries of the running total; none left open means
        // covered. The cost is the same for a large box as for a small one.
        return at(i1, k1) - at(i0, k1) - at(i1, k0) + at(i0, k0) == 0;
    }

private:
    // One row of totals has as many entries as there are lines in x, one more than there are
    // cells.
    int& at(std::size_t i, std::size_t k) { return open_[k * xs_.size() + i]; }
    int at(std::size_t i, std::size_t k) const { return open_[k * xs_.size() + i]; }
    std::vector<float> xs_, zs_;
    std::vector<int> open_;
};

} // namespace

// Builds the grass square with holes where something else hides it. A spot becomes hole when
// everything within `margin` of it is covered, so the grass still reaches that far in under each
// outer edge. Holes follow the union of the areas: a road and the junction it runs into make one
// hole with no rib of grass between. After the flat grass come the skirts along the holes and the
// walls under higher edges.
Mesh groundMesh(float size, Color grass, const std::vector<GroundArea>& covered, float margin) {
    // The uncut square is divided into 8 by 8 cells, and each is cut on its own below.
    constexpr int kCells = 8;
    // The grass texture repeats every 7 m.
    const Vec2 tiling(size / 7.0f);
    // Everything in the square's own fractions (0 to 1), as the uncut plane places its corners.
    std::vector<GroundArea> areas;
    // Areas without width or depth are dropped. The others go from metres about the middle to
    // fractions of the square, so x = 0 becomes 0.5; the height y stays in metres.
    for (const GroundArea& a : covered)
        if (a.max.x > a.min.x && a.max.y > a.min.y)
            areas.push_back({a.min / size + Vec2(0.5f), a.max / size + Vec2(0.5f), a.y});
    const Coverage coverage(areas);
    // The margin in the same fractions: 4 m of 2400 m is about 0.0017.
    const float m = margin / size;
    // A hair under the margin, so that rounding does not put a cell on the hole's edge a hair outside it.
    const float reach = m - 1e-6f;

    // One grid through the cells' sides, the areas' sides and the hole's sides (the areas' sides moved in
    // and out by the margin), so that each piece of it is grass or hole and lies under one set of areas.
    std::vector<float> xs, zs;
    // The lines of the 8 by 8 cells are always among the cuts, so there are at least eight columns
    // and rows even with no areas.
    for (int i = 0; i <= kCells; ++i) {
        xs.push_back(static_cast<float>(i) / static_cast<float>(kCells));
        zs.push_back(xs.back());
    }
    // An area from 0 to 10 m with a margin of 4 m gives cuts at −4, 0, 4, 6, 10 and 14. On its own
    // it leaves a hole from 4 to 6; an area no wider than twice the margin leaves none unless its
    // neighbours continue it.
    for (const GroundArea& a : areas)
        for (float d : {-m, 0.0f, m}) {
            xs.insert(xs.end(), {a.min.x + d, a.max.x + d});
            zs.insert(zs.end(), {a.min.y + d, a.max.y + d});
        }
    // Picks the values outside 0 to 1, in spite of the name; the two calls below remove them,
    // because the grass ends at the square's edge.
    const auto inside = [](float v) { return v < 0.0f || v > 1.0f; };
    xs.erase(std::remove_if(xs.begin(), xs.end(), inside), xs.end());
    zs.erase(std::remove_if(zs.begin(), zs.end(), inside), zs.end());
    xs = uniqueSorted(xs);
    zs = uniqueSorted(zs);
    // Columns and rows of pieces. The flags below are stored row by row, piece (i, k) at k * nx +
    // i.
    const std::size_t nx = xs.size() - 1, nz = zs.size() - 1;
    std::vector<bool> grassy(nx * nz);
    // A piece stays grass unless the piece grown by the margin on all sides lies in the union of
    // the areas.
    for (std::size_t k = 0; k < nz; ++k)
        for (std::size_t i = 0; i < nx; ++i)
            grassy[k * nx + i] = !coverage.covers(Vec2(xs[i] - reach, zs[k] - reach),
                                                  Vec2(xs[i + 1] + reach, zs[k + 1] + reach));

    Mesh mesh;
    mesh.name = "plane";
    // From fractions back to metres about the middle. The texture place depends on the position
    // alone, so pieces cut differently still show one unbroken texture.
    const auto vertex = [&](Vec2 t, float y) {
        mesh.vertices.push_back(
            {Vec3((t.x - 0.5f) * size, y, (t.y - 0.5f) * size), Vec3(0, 1, 0), t * tiling, grass});
    };
    const auto rectangle = [&](Vec2 lo, Vec2 hi) {
        // Each rectangle has four vertices of its own, numbered from this base.
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (const Vec2 t : {lo, Vec2(lo.x, hi.y), hi, Vec2(hi.x, lo.y)})
            vertex(t, 0.0f);
        // As the uncut plane splits its cells: its cross product along +y.
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    // Each cell of the uncut plane on its own, whole where nothing is cut from it, so that its corners stay.
    const auto edgeIndex = [](const std::vector<float>& e, float v) {
        // Finds the index of a line known to be in the list.
        return static_cast<std::size_t>(std::lower_bound(e.begin(), e.end(), v) - e.begin());
    };
    // Marks the pieces that a rectangle already covers, so no grass is laid twice.
    std::vector<bool> done(nx * nz, false);
    for (int cz = 0; cz < kCells; ++cz)
        for (int cx = 0; cx < kCells; ++cx) {
            // An eighth and its multiples are exact in a float, so the values here equal the cuts
            // made above bit for bit and the search lands on them.
            const float step = 1.0f / static_cast<float>(kCells);
            const std::size_t i0 = edgeIndex(xs, static_cast<float>(cx) * step),
                              i1 = edgeIndex(xs, static_cast<float>(cx + 1) * step),
                              k0 = edgeIndex(zs, static_cast<float>(cz) * step),
                              k1 = edgeIndex(zs, static_cast<float>(cz + 1) * step);
            // The cell stays whole while all its pieces are grass; the loops stop at the first
            // that is not.
            bool whole = true;
            for (std::size_t k = k0; k < k1 && whole; ++k)
                for (std::size_t i = i0; i < i1 && whole; ++i)
                    whole = grassy[k * nx + i];
            if (whole) {
                // One rectangle, however many cuts run through the cell, which keeps untouched
                // grass at two triangles a cell.
                rectangle(Vec2(xs[i0], zs[k0]), Vec2(xs[i1], zs[k1]));
                continue;
            }
            // Runs of grass along each row, a run joined with the same run of the rows after it.
            const auto free = [&](std::size_t i, std::size_t k) {
                // Free means grass that no rectangle has taken yet.
                return grassy[k * nx + i] && !done[k * nx + i];
            };
            // Greedy joining: from the first free piece the rectangle grows along the row as far
            // as it can, then row by row while the full width is free. This need not give the
            // fewest rectangles, but it covers each grass piece once.
            for (std::size_t k = k0; k < k1; ++k)
                for (std::size_t i = i0; i < i1; ++i) {
                    if (!free(i, k)) continue;
                    std::size_t iEnd = i + 1, kEnd = k + 1;
                    while (iEnd < i1 && free(iEnd, k))
                        ++iEnd;
                    // The next row joins only when it is free over the whole run, or the result
                    // would not be a rectangle.
                    const auto rowFree = [&](std::size_t row) {
                        for (std::size_t c = i; c < iEnd; ++c)
                            if (!free(c, row)) return false;
                        return true;
                    };
                    while (kEnd < k1 && rowFree(kEnd))
                        ++kEnd;
                    // Claimed at once, so that the scan skips these pieces when it comes to them.
                    for (std::size_t row = k; row < kEnd; ++row)
                        for (std::size_t c = i; c < iEnd; ++c)
                            done[row * nx + c] = true;
                    rectangle(Vec2(xs[i], zs[k]), Vec2(xs[iEnd], zs[kEnd]));
                }
        }

    // A wall of grass from `from` to `to`, `y` high, facing the side that up × (to − from) points to.
    const auto wall = [&](Vec2 from, Vec2 to, float y) {
        // Areas at ground height, such as closed buildings, leave no gap to fill, so they get no
        // wall.
        if (y <= 0.0f) return;
        // Two vertices on the ground and two above them. Through `vertex` they carry an upward
        // normal and the texture place of the ground below, so the wall is lit and coloured like
        // the grass it continues.
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        vertex(from, 0.0f);
        vertex(to, 0.0f);
        vertex(to, y);
        vertex(from, y);
        mesh.indices.insert(mesh.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    };
    const auto contains = [](const GroundArea& a, Vec2 t) {
        // Both edges count as inside, so a point on the line between two areas belongs to both.
        return t.x >= a.min.x && t.x <= a.max.x && t.y >= a.min.y && t.y <= a.max.y;
    };
    // Just under a surface: the wall must not show through it.
    constexpr float kUnder = 0.001f;

    // Along the hole's edge, a skirt of grass up to just under the lowest surface over it, facing out: a
    // look along the ground that slips under an area's edge meets grass there as it did before the cut.
    const auto outline = [&](Vec2 from, Vec2 to) {
        // The largest float marks that no area has been found yet.
        float y = std::numeric_limits<float>::max();
        // The middle of the edge speaks for all of it, because the pieces were cut along the
        // areas' sides and none of them crosses the edge.
        for (const GroundArea& a : areas)
            if (contains(a, (from + to) * 0.5f)) y = std::min(y, a.y);
        wall(from, to, y == std::numeric_limits<float>::max() ? 0.0f : y - kUnder);
    };
    const auto isHole = [&](std::size_t i, std::size_t k) { return !grassy[k * nx + i]; };
    for (std::size_t k = 0; k < nz; ++k)
        for (std::size_t i = 0; i < nx; ++i) {
            // Walls are raised from the hole's side, so an edge between hole and grass is found
            // once.
            if (!isHole(i, k)) continue;
            const Vec2 lo(xs[i], zs[k]), hi(xs[i + 1], zs[k + 1]);
            // One test for each side, made only against a grass neighbour: between two hole pieces
            // there is no edge, and the rim of the square has no neighbour. The order of the end
            // points makes each wall face away from the hole.
            if (i > 0 && !isHole(i - 1, k)) outline(Vec2(lo.x, hi.y), lo);
            if (i + 1 < nx && !isHole(i + 1, k)) outline(Vec2(hi.x, lo.y), hi);
            if (k > 0 && !isHole(i, k - 1)) outline(lo, Vec2(hi.x, lo.y));
            if (k + 1 < nz && !isHole(i, k + 1)) outline(hi, Vec2(lo.x, hi.y));
        }

    // Where an area's edge stands over a lower one's (a junction's over a road's), a look over the lower
    // surface slips under the higher one's edge, into the hole: a wall of grass right under that edge meets
    // it as the grass did. Not where another area lies under it, which is met first.
    const auto holeAt = [&](Vec2 t) {
        const auto cell = [](const std::vector<float>& e, float v) {
            // The first line beyond the value; the piece holding it starts one line earlier.
            const auto i = static_cast<std::size_t>(std::upper_bound(e.begin(), e.end(), v) - e.begin());
            return std::clamp<std::size_t>(i, 1, e.size() - 1) - 1;
        };
        return isHole(cell(xs, t.x), cell(zs, t.y));
    };
    // A step to either side of an edge. On the edge itself `contains` would report the areas of
    // both sides. On a square of 2400 m it is about 2 mm.
    constexpr float kHair = 1e-6f;
    for (std::size_t ai = 0; ai < areas.size(); ++ai) {
        const GroundArea& a = areas[ai];
        // A surface at ground height has no open space under its edge.
        if (a.y <= 0.0f) continue;
        // Each side: its outward direction, where it lies across and the edges it runs between.
        struct Side {
            Vec2 out;
            float at;
            float from, to;
        };
        const Side sides[4] = {{Vec2(-1, 0), a.min.x, a.min.y, a.max.y},
                               {Vec2(1, 0), a.max.x, a.min.y, a.max.y},
                               {Vec2(0, -1), a.min.y, a.min.x, a.max.x},
                               {Vec2(0, 1), a.max.y, a.min.x, a.max.x}};
        for (const Side& side : sides) {
            // A side that faces along x runs along z and is divided by the z lines, and the other
            // way round.
            const bool alongZ = side.out.x != 0.0f;
            const std::vector<float>& cuts = alongZ ? zs : xs;
            // Builds a point from its place across the side and its place along it, so that one
            // loop serves all four sides.
            const auto point = [&](float across, float along) {
                return alongZ ? Vec2(across, along) : Vec2(along, across);
            };
            // Walks the side from cut to cut, beginning with the first line beyond its start.
            // Between two cuts the areas and the hole do not change, so testing the middle of the
            // stretch is enough.
            auto c = std::upper_bound(cuts.begin(), cuts.end(), side.from);
            for (float start = side.from; start < side.to; ++c) {
                // When the lines run out, the stretch goes to the side's own end; this happens
                // where an area reaches past the square.
                const float end = c == cuts.end() ? side.to : std::min(*c, side.to);
                const float mid = (start + end) * 0.5f;
                const Vec2 outside = point(side.at, mid) + side.out * kHair,
                           under = point(side.at, mid) - side.out * kHair;
                // The highest surface just outside the edge; it stays 0 where there is only grass.
                float beyond = 0.0f;
                for (const GroundArea& b : areas)
                    if (contains(b, outside)) beyond = std::max(beyond, b.y);
                // Whether no other area lies just inside the edge; the area itself is left out of
                // the count.
                bool alone = true;
                for (std::size_t bi = 0; bi < areas.size() && alone; ++bi)
                    alone = bi == ai || !contains(areas[bi], under);
                // A wall is needed where the surface outside is above the ground yet lower than
                // this one, nothing else lies beneath and the grass there has been cut away. At a
                // junction that is the stretch of its edge where a road comes in.
                if (beyond > 0.0f && beyond < a.y && alone && holeAt(under)) {
                    // Facing out: along the side so that up × the way it runs is `out`.
                    Vec2 p0 = point(side.at, start), p1 = point(side.at, end);
                    // The direction along the side for which the wall faces `out`; the end points
                    // are swapped if they run the other way.
                    const Vec2 runs(-side.out.y, side.out.x);
                    if (glm::dot(p1 - p0, runs) < 0.0f) std::swap(p0, p1);
                    wall(p0, p1, a.y - kUnder);
                }
                // Leaves before the loop's increment would move the iterator past the end.
                if (c == cuts.end()) break;
                start = end;
            }
        }
    }
    mesh.updateBounds();
    return mesh;
}

void AddGround(Scene& scene, float boundary, Color grass, const std::vector<GroundArea>& covered) {
    // One object carries both the drawn grass and the solid tiles. The two are independent: holes
    // in the grass are holes in the picture, and the ground under the wheels has none.
    Object& ground = scene.createObject("Ground");
    // Far enough in under a road's or a pavement's edge that no look along the ground sees through the gap
    // between the two.
    constexpr float kMargin = 4.0f;
    auto& r = ground.addComponent<platform::Renderer>();
    r.mesh = shared(groundMesh(kGrassSize, grass, covered, kMargin));
    r.texture = GameArt::GrassTexture();

    // The ground the wheels stand on: square tiles whose tops are the plane y = 0.
    constexpr float kTile = 100.0f;
    // Tiles each way from the middle, with 20 m to spare so that the ground runs on under the
    // boundary walls. A boundary of 300 gives 320 / 100, rounded up to 4: 8 by 8 tiles reaching
    // 400 m.
    const int tiles = static_cast<int>(std::ceil((boundary + 20.0f) / kTile));
    for (int i = -tiles; i < tiles; ++i)
        for (int k = -tiles; k < tiles; ++k) {
            auto& tile = ground.addComponent<platform::BoxCollider>();
            // Each tile is 4 m thick with its middle at −2, which puts its top at 0.
            tile.setSize(Vec3(kTile, 4.0f, kTile));
            tile.setCenter(
                Vec3((static_cast<float>(i) + 0.5f) * kTile, -2.0f, (static_cast<float>(k) + 0.5f) * kTile));
        }

    // Four solid walls that are not drawn, in the order +x, −x, +z, −z.
    Object& walls = scene.createObject("WorldEdge");
    for (int side = 0; side < 4; ++side) {
        auto& wall = walls.addComponent<platform::BoxCollider>();
        const float s = side % 2 == 0 ? 1.0f : -1.0f;
        const bool alongX = side < 2;
        // The inner face stands exactly at the boundary. The extra 8 m of length takes each wall 4
        // m past the boundary at both ends, as far as its neighbours' outer faces, so the corners
        // are closed.
        wall.setSize(alongX ? Vec3(4.0f, 8.0f, boundary * 2.0f + 8.0f)
                            : Vec3(boundary * 2.0f + 8.0f, 8.0f, 4.0f));
        wall.setCenter(alongX ? Vec3(s * (boundary + 2.0f), 4.0f, 0) : Vec3(0, 4.0f, s * (boundary + 2.0f)));
    }
}

void AddSun(Scene& scene, Vec3 eulerDegrees, Color colour, Color ambient) {
    Object& sun = scene.createObject("Sun");
    sun.setTag(Tags::Light);
    sun.transform().setEulerAngles(eulerDegrees);
    auto& light = sun.addComponent<platform::Light>();
    // The weather holds the light at half strength while dry: the colour is doubled to make up for it.
    light.color = Color(Vec3(colour) * 2.0f, 1.0f);
    // Half strength times the doubled colour gives the colour the caller asked for.
    light.intensity = 0.5f;
    light.ambient = ambient;
}

namespace {

// The mesh without the triangles whose three corners `hidden` picks, its unused vertices gone.
template <class Hidden> Mesh withoutTriangles(const Mesh& mesh, Hidden hidden) {
    // Copies the triangles that are kept and renumbers their vertices as they are met. A vertex
    // used by several kept triangles is copied once, so the surface stays as smooth as before.
    Mesh out;
    out.name = mesh.name;
    constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> renumbered(mesh.vertices.size(), kUnused);
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t* corner = &mesh.indices[t];
        // The test sees positions in the mesh's own space; a caller that thinks in world space has
        // to place them itself, as AddClouds does.
        if (hidden(mesh.vertices[corner[0]].position, mesh.vertices[corner[1]].position,
                   mesh.vertices[corner[2]].position))
            continue;
        for (int k = 0; k < 3; ++k) {
            std::uint32_t& to = renumbered[corner[k]];
            // First use of this vertex: it gets the next free number, which later triangles reuse.
            if (to == kUnused) {
                to = static_cast<std::uint32_t>(out.vertices.size());
                out.vertices.push_back(mesh.vertices[corner[k]]);
            }
            out.indices.push_back(to);
        }
    }
    // The part left over can be much smaller than the whole, and MeshChunks goes by the bounds.
    out.updateBounds();
    return out;
}

// A closed convex mesh placed in the world, as the planes of its faces (normals outward).
struct ConvexSolid {
    std::vector<platform::Vec4> planes;

    // The mesh must be convex and wound to face outward, and the placement must not mirror it: the
    // planes take their direction from the order of the corners.
    ConvexSolid(const Mesh& mesh, const Mat4& where) {
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const auto corner = [&](std::size_t k) {
                return Vec3(where * platform::Vec4(mesh.vertices[mesh.indices[t + k]].position, 1.0f));
            };
            const Vec3 a = corner(0), n = glm::cross(corner(1) - a, corner(2) - a);
            if (glm::length(n) < 1e-6f) continue; // a pole's sliver
            const Vec3 unit = glm::normalize(n);
            // Stores the outward unit normal and its distance from the origin. A point p is behind
            // the face when its dot product with the normal is less than that distance.
            planes.emplace_back(unit, glm::dot(unit, a));
        }
    }
    // Whether the point lies inside, at least `depth` in from every face.
    bool holds(Vec3 p, float depth) const {
        // The depth keeps points on or close to the surface from counting as inside.
        return std::all_of(planes.begin(), planes.end(),
                           [&](const platform::Vec4& q) { return glm::dot(Vec3(q), p) < q.w - depth; });
    }
};

} // namespace

// Sets a ring of domes round the world, each a unit sphere stretched and sunk a little into the
// ground. The radius also scales their sizes, so a wider ring has larger hills.
void AddHills(Scene& scene, float radius, Color colour, int count, unsigned seed) {
    Dice dice(seed);
    // Cells this large gather the whole ring into a few meshes.
    MeshChunks hills("Hills", 4000.0f);
    // Radius 1, so the scale factors below are directly the half-sizes in metres.
    const Mesh dome = mb::sphere(1.0f, colour, 16, 8);
    // A hill stands sunk by 0.15 of its height: its lower half lies under the ground, which hides it from
    // everywhere above where the grass reaches.
    const Mesh top = withoutTriangles(
        dome, [](Vec3 a, Vec3 b, Vec3 c) { return a.y < 0.15f && b.y < 0.15f && c.y < 0.15f; });
    // The hills share the circle evenly and each strays by up to 0.3 of a step. With 12 hills the
    // step is 30 degrees and the stray 9, so neighbours cannot change places.
    for (int i = 0; i < count; ++i) {
        const float a =
            2.0f * kPi * (static_cast<float>(i) + dice.range(-0.3f, 0.3f)) / static_cast<float>(count);
        // From the given radius to 35 % beyond it. For a radius of 600 this is 600 to 810 m, with
        // hills 108 to 192 m in half-width and 36 to 96 m in height.
        const float r = radius + dice.range(0.0f, radius * 0.35f);
        const float w = dice.range(radius * 0.18f, radius * 0.32f);
        const float h = dice.range(radius * 0.06f, radius * 0.16f);
        // Sunk by the same 0.15 of the height at which `top` was cut, so the removed triangles are
        // those wholly below y = 0. The two numbers must change together.
        Mat4 m = glm::translate(Mat4(1.0f), Vec3(std::cos(a) * r, -h * 0.15f, std::sin(a) * r));
        // The matrices apply last to first: the unit dome is stretched, then turned, then moved to
        // its place on the ring.
        m = glm::rotate(m, a, Vec3(0, 1, 0));
        m = glm::scale(m, Vec3(w * 0.8f, h, w));
        // How far along x or z the hill may extend. Within the grass the cut dome is enough;
        // beyond its edge nothing hides the lower half, so the whole dome is used. With a radius
        // of 600 the most is 810 + 192 = 1002, inside the 1200 m.
        const float reach = std::max(std::abs(std::cos(a)), std::abs(std::sin(a))) * r + w;
        hills.add(reach < kGrassSize * 0.5f ? top : dome, m);
    }
    hills.build(scene, nullptr);
}

// Each cloud is a handful of overlapping flattened spheres. They are all placed first and only
// then added, because the faces to leave out depend on every puff of the cloud.
void AddClouds(Scene& scene, float spread, int count, unsigned seed) {
    Dice dice(seed);
    MeshChunks clouds("Clouds", 8000.0f);
    // A coarse sphere: it is repeated several times in each cloud.
    const Mesh puff = mb::sphere(1.0f, Color(1, 1, 1, 1), 9, 5);
    for (int i = 0; i < count; ++i) {
        const Vec3 centre(dice.range(-spread, spread), dice.range(80, 130), dice.range(-spread, spread));
        // Four to seven puffs.
        const int puffs = 4 + dice.below(4);
        std::vector<Mat4> placings;
        std::vector<ConvexSolid> solids;
        for (int k = 0; k < puffs; ++k) {
            const float r = dice.range(14, 26);
            Mat4 m = glm::translate(
                Mat4(1.0f), centre + Vec3(dice.range(-30, 30), dice.range(-4, 6), dice.range(-14, 14)));
            // Flattened and drawn out along x: with r = 20 the half-sizes are 30, 10 and 20 m.
            m = glm::scale(m, Vec3(r * 1.5f, r * 0.5f, r));
            placings.push_back(m);
            // Kept at the same index as its placement, so that a puff can leave itself out below.
            solids.emplace_back(puff, m);
        }
        // A puff's faces inside another puff of the cloud are hidden from everywhere outside the cloud.
        for (std::size_t k = 0; k < placings.size(); ++k) {
            const Mat4& m = placings[k];
            clouds.add(withoutTriangles(puff,
                                        [&](Vec3 a, Vec3 b, Vec3 c) {
                                            const Vec3 p[3] = {Vec3(m * platform::Vec4(a, 1.0f)),
                                                               Vec3(m * platform::Vec4(b, 1.0f)),
                                                               Vec3(m * platform::Vec4(c, 1.0f))};
                                            // A triangle goes when all three corners lie inside
                                            // the same other puff: a convex solid that holds the
                                            // corners holds the whole triangle. Corners in
                                            // different puffs prove nothing, so that triangle
                                            // stays. The 5 cm of depth keeps faces that barely
                                            // touch.
                                            for (std::size_t o = 0; o < solids.size(); ++o)
                                                if (o != k && std::all_of(p, p + 3, [&](Vec3 q) {
                                                        return solids[o].holds(q, 0.05f);
                                                    }))
                                                    return true;
                                            return false;
                                        }),
                       m);
        }
    }
    // Unlit, so the clouds stay white on their undersides too.
    clouds.build(scene, nullptr, {}, true);
}

// ---- Town.

namespace {

const Color kPavement(0.66f, 0.66f, 0.64f, 1);
const Color kKerb(0.82f, 0.82f, 0.8f, 1);

// Six wall colours; the callers draw an index with below(6), so the two must be changed together.
const Color kWalls[] = {Color(0.93f, 0.87f, 0.76f, 1), Color(0.78f, 0.8f, 0.84f, 1),
                        Color(0.86f, 0.62f, 0.5f, 1),  Color(0.68f, 0.74f, 0.66f, 1),
                        Color(0.95f, 0.93f, 0.9f, 1),  Color(0.74f, 0.6f, 0.52f, 1)};
// Four tower colours, drawn with below(4).
const Color kTowers[] = {Color(0.55f, 0.68f, 0.82f, 1), Color(0.7f, 0.74f, 0.78f, 1),
                         Color(0.5f, 0.56f, 0.62f, 1), Color(0.62f, 0.72f, 0.7f, 1)};

// A building: its drawn box (standing on the ground) and its collider on the block's object.
void addBuilding(MeshChunks& buildings, Object& block, Vec3 base, Vec3 size, Color wall, Color roof) {
    // `base` is the middle of the foot; mesh and box are both centred, so both are lifted by half
    // the height and coincide.
    buildings.add(buildingMesh(size, wall, roof), base + Vec3(0, size.y * 0.5f, 0));
    auto& box = block.addComponent<platform::BoxCollider>();
    box.setSize(size);
    // Given in world coordinates, although a box's centre belongs to its object's own space: the
    // block's object must therefore stay unmoved and unturned.
    box.setCenter(base + Vec3(0, size.y * 0.5f, 0));
}

// A slim box 3 m high, the same for trees of all sizes, because it is given the tree's foot and
// not its scale.
void addTrunkCollider(Object& holder, Vec3 at) {
    auto& trunk = holder.addComponent<platform::BoxCollider>();
    trunk.setSize(Vec3(0.6f, 3.0f, 0.6f));
    trunk.setCenter(at + Vec3(0, 1.5f, 0));
}

// A tree; with `trunkHolder`, its trunk is solid too.
void addTree(MeshChunks& props, Vec3 at, float scale, bool round, TreeCrowns* crowns = nullptr,
             Object* trunkHolder = nullptr) {
    // The models are made once, on first use, and copied into the batch for each tree.
    static const Mesh trunk = mb::cylinder(0.25f, 2.4f, Color(0.4f, 0.27f, 0.15f, 1), 5);
    static const Mesh crown = mb::sphere(1.7f, Color(0.2f, 0.46f, 0.18f, 1), 7, 4);
    static const Mesh pine = mb::merge({{mb::cone(1.7f, 3.6f, Color(0.13f, 0.38f, 0.17f, 1), 7), Mat4(1.0f)},
                                        {mb::cone(1.2f, 2.6f, Color(0.15f, 0.43f, 0.19f, 1), 7),
                                         glm::translate(Mat4(1.0f), Vec3(0, 1.8f, 0))}},
                                       "pine");
    // Scales about the tree's foot, so a larger tree still stands on the ground. The offsets below
    // are in unscaled metres: the 2.4 m trunk is lifted by 1.2.
    const Mat4 base = glm::scale(glm::translate(Mat4(1.0f), at), Vec3(scale));
    props.add(trunk, base * glm::translate(Mat4(1.0f), Vec3(0, 1.2f, 0)));
    if (round)
        props.add(crown, base * glm::translate(Mat4(1.0f), Vec3(0, 3.4f, 0)));
    else
        props.add(pine, base * glm::translate(Mat4(1.0f), Vec3(0, 1.6f, 0)));
    // The camera keeps out of the leaves: a pine's cones make a rough sphere around their middle.
    if (crowns)
        crowns->add(round ? TreeCrowns::Crown{at + Vec3(0, 3.4f, 0) * scale, 1.7f * scale}
                          : TreeCrowns::Crown{at + Vec3(0, 3.0f, 0) * scale, 1.6f * scale});
    // Callers that pass no holder here add the trunk's box themselves.
    if (trunkHolder) addTrunkCollider(*trunkHolder, at);
}

// A parked car: one of the menu's models, standing still, solid.
void addParkedCar(MeshChunks& props, Object& holder, int carNumber, Vec3 at, float heading) {
    // The car is drawn as part of the batch, so it cannot move; the box below is what makes it
    // solid.
    props.add(*CoarseCarMesh(carNumber), at, heading);
    const CarShape shape = MenuCarShape(carNumber);
    auto& box = holder.addComponent<platform::BoxCollider>();
    // Turned a quarter, a parked car's box lies across.
    const bool across = std::abs(std::fmod(std::abs(heading), 180.0f) - 90.0f) < 1.0f;
    // The box is not turned, its sides are swapped instead. A heading of 90 or 270 degrees swaps
    // width and length; 0 and 180 leave them.
    box.setSize(across ? Vec3(shape.length, shape.roof, shape.width)
                       : Vec3(shape.width, shape.roof, shape.length));
    box.setCenter(at + Vec3(0, shape.roof * 0.5f, 0));
}

void addFountain(MeshChunks& props, Object& holder, Vec3 at) {
    props.add(mb::cylinder(5.0f, 0.8f, Color(0.75f, 0.74f, 0.7f, 1), 24), at + Vec3(0, 0.4f, 0));
    // The water is a thin disc whose top lies 5 cm above the stone basin, so the basin's own top
    // does not cover it.
    props.add(mb::cylinder(4.5f, 0.1f, Color(0.3f, 0.55f, 0.75f, 1), 24), at + Vec3(0, 0.8f, 0));
    props.add(mb::cylinder(0.6f, 2.6f, Color(0.78f, 0.77f, 0.73f, 1), 12), at + Vec3(0, 1.3f, 0));
    props.add(mb::sphere(0.9f, Color(0.45f, 0.7f, 0.9f, 1), 12, 8), at + Vec3(0, 2.8f, 0));
    auto& basin = holder.addComponent<platform::BoxCollider>();
    // One square box, 9 m wide and 1 m high, stands in for the round basin of 10 m; the column and
    // the ball above it are not solid.
    basin.setSize(Vec3(9.0f, 1.0f, 9.0f));
    basin.setCenter(at + Vec3(0, 0.5f, 0));
}

} // namespace

// Adds one more box to the parent, which may already carry others. The centre is in the parent's
// own space, so callers with world coordinates pass an object left at the origin, while AddAirport
// passes local ones to an object it has turned.
void AddBlocker(Object& parent, Vec3 centre, Vec3 size) {
    auto& box = parent.addComponent<platform::BoxCollider>();
    box.setSize(size);
    box.setCenter(centre);
}

void AddTownBlock(Scene& scene, MeshChunks& buildings, MeshChunks& props, Vec2 min, Vec2 max, BlockKind kind,
                  unsigned seed) {
    // The seed decides all that varies in the block, so the same seed and kind give the same
    // block. The order of the draws is part of the result.
    Dice dice(seed);
    const Vec2 size = max - min;
    const Vec2 mid = (min + max) * 0.5f;
    // Named by its seed, so two blocks have different names as long as their seeds differ.
    Object& block = scene.createObject("Block_" + std::to_string(seed));

    // Pavement to the kerbs, which stand a hand's height along all four sides.
    props.add(mb::plane(size, Vec2(1), kPavement), Vec3(mid.x, kPavementY, mid.y));
    // Sides 0 and 1 run along x at the two z edges, sides 2 and 3 along z. A kerb is 0.35 m thick
    // and its middle lies 0.17 m in, so its outer face is at the block's edge; it rises from the
    // ground to 0.14 m.
    for (int side = 0; side < 4; ++side) {
        const bool alongX = side < 2;
        const float s = side % 2 == 0 ? 1.0f : -1.0f;
        const Vec3 kerbSize = alongX ? Vec3(size.x, 0.14f, 0.35f) : Vec3(0.35f, 0.14f, size.y);
        const Vec3 at = alongX ? Vec3(mid.x, 0.07f, mid.y + s * (size.y * 0.5f - 0.17f))
                               : Vec3(mid.x + s * (size.x * 0.5f - 0.17f), 0.07f, mid.y);
        props.add(mb::box(kerbSize, kKerb), at);
    }

    const float walk = 4.0f; // pavement left free between the kerb and the buildings
    // The buildings' corners, 4 m in from the block's, and the size of what is left between them.
    const Vec2 lo = min + Vec2(walk), hi = max - Vec2(walk);
    const Vec2 inner = hi - lo;
    switch (kind) {
    case BlockKind::Downtown: {
        // Four towers, one to a corner, with a low podium joining two of them.
        const Vec2 q = inner * 0.5f;
        // i counts the quarters: an even one lies at low x, and the first two at low z.
        for (int i = 0; i < 4; ++i) {
            const Vec2 corner(i % 2 == 0 ? lo.x : hi.x - q.x, i < 2 ? lo.y : hi.y - q.y);
            // The tower fills its quarter but for 3 to 7 m each way, drawn separately for width
            // and depth, so towers keep a gap between them. Heights run from 28 to 62 m.
            const Vec3 footprint(q.x - 3.0f - dice.range(0, 4), dice.range(28, 62),
                                 q.y - 3.0f - dice.range(0, 4));
            const Vec3 base(corner.x + q.x * 0.5f, 0, corner.y + q.y * 0.5f);
            const Color wall = kTowers[dice.below(4)];
            addBuilding(buildings, block, base, footprint, wall, tinted(wall, 0.6f));
            // A plant room on the roof.
            buildings.add(buildingMesh(Vec3(footprint.x * 0.4f, 3.0f, footprint.z * 0.4f),
                                       Color(0.6f, 0.6f, 0.62f, 1), Color(0.4f, 0.4f, 0.42f, 1)),
                          base + Vec3(0, footprint.y + 1.5f, 0));
        }
        break;
    }
    case BlockKind::Offices: {
        // Mid-rise buildings round the edge, a yard in the middle.
        const int perSide = 3;
        // The length of the street side divided into three plots, one building to a plot.
        const float bay = inner.x / perSide;
        for (int i = 0; i < perSide; ++i)
            for (float side : {0.0f, 1.0f}) {
                const float depth = dice.range(14, 20);
                const Vec3 footprint(bay - 2.0f, dice.range(12, 26), depth);
                // Placed by its depth, so the outer wall stands on the line of the pavement
                // however deep the building is and the difference falls in the yard. Each building
                // is 2 m narrower than its plot.
                const float z = side == 0.0f ? lo.y + depth * 0.5f : hi.y - depth * 0.5f;
                const Color wall = kWalls[dice.below(6)];
                addBuilding(buildings, block, Vec3(lo.x + bay * (i + 0.5f), 0, z), footprint, wall,
                            tinted(wall, 0.55f));
            }
        break;
    }
    case BlockKind::Houses: {
        // Small houses with pitched roofs along two sides, gardens behind.
        props.add(mb::plane(inner, Vec2(1), Color(0.36f, 0.55f, 0.3f, 1)),
                  Vec3(mid.x, kPavementY + 0.01f, mid.y));
        const int perSide = 4;
        const float plot = inner.x / perSide;
        for (int i = 0; i < perSide; ++i)
            for (float side : {-1.0f, 1.0f}) {
                // Plots leave 4 m between neighbouring houses. A house is 10 m deep with its
                // middle 7 m in, so it begins 2 m behind the pavement's line.
                const Vec3 footprint(plot - 4.0f, dice.range(4.5f, 6.5f), 10.0f);
                const float z = side < 0 ? lo.y + 7.0f : hi.y - 7.0f;
                const Vec3 base(lo.x + plot * (i + 0.5f), 0, z);
                const Color wall = kWalls[dice.below(6)];
                // The flat top takes the wall's colour, because the gable roof above covers it.
                addBuilding(buildings, block, base, footprint, wall, wall);
                const Color tiles =
                    dice.unit() < 0.5f ? Color(0.62f, 0.26f, 0.18f, 1) : Color(0.3f, 0.32f, 0.36f, 1);
                const float pitch = 2.6f;
                // Two wedges back to back make the gable roof.
                for (float half : {-1.0f, 1.0f}) {
                    // Each wedge covers half the depth and has its middle a quarter of the depth
                    // from the house's. A wedge rises toward +z, so the one on the far side is
                    // turned half round and both meet at the ridge. They are made a little larger
                    // than the walls, which gives the eaves.
                    Mat4 m =
                        glm::translate(Mat4(1.0f), base + Vec3(0, footprint.y, half * footprint.z * 0.25f));
                    if (half > 0) m = glm::rotate(m, kPi, Vec3(0, 1, 0));
                    props.add(mb::ramp(Vec3(footprint.x + 0.6f, pitch, footprint.z * 0.5f + 0.3f), tiles), m);
                }
                // One list of crowns for the whole block, made with the first tree. Blocks without
                // trees carry none.
                TreeCrowns* crowns = block.getComponent<TreeCrowns>();
                if (!crowns) crowns = &block.addComponent<TreeCrowns>();
                // In the garden, 2 to 8 m from the block's middle on the house's own side.
                addTree(props, Vec3(base.x + dice.range(-3, 3), 0, mid.y + side * dice.range(2, 8)),
                        dice.range(0.8f, 1.1f), true, crowns, &block);
            }
        break;
    }
    case BlockKind::Park: {
        props.add(mb::plane(inner, Vec2(1), Color(0.3f, 0.56f, 0.26f, 1)),
                  Vec3(mid.x, kPavementY + 0.01f, mid.y));
        // Paths crossing to a fountain in the middle.
        props.add(mb::box(Vec3(inner.x, 0.02f, 3.0f), Color(0.78f, 0.72f, 0.6f, 1)),
                  Vec3(mid.x, kPavementY + 0.02f, mid.y));
        // The paths lie a centimetre or more above the lawn, as the lawn lies above the pavement;
        // surfaces at one height would flicker through each other.
        props.add(mb::box(Vec3(3.0f, 0.02f, inner.y), Color(0.78f, 0.72f, 0.6f, 1)),
                  Vec3(mid.x, kPavementY + 0.02f, mid.y));
        addFountain(props, block, Vec3(mid.x, 0, mid.y));
        // Sixteen tries, not sixteen trees: a place within 4 m of either path's middle is given up
        // and not drawn again, which keeps the paths and the fountain clear.
        for (int i = 0; i < 16; ++i) {
            Vec3 at(dice.range(lo.x + 2, hi.x - 2), 0, dice.range(lo.y + 2, hi.y - 2));
            if (std::abs(at.x - mid.x) < 4.0f || std::abs(at.z - mid.y) < 4.0f) continue;
            TreeCrowns* crowns = block.getComponent<TreeCrowns>();
            if (!crowns) crowns = &block.addComponent<TreeCrowns>();
            addTree(props, at, dice.range(0.9f, 1.4f), dice.unit() < 0.6f, crowns);
            // Added here because addTree was given no holder; passing one as well would make the
            // trunk solid twice.
            addTrunkCollider(block, at);
        }
        break;
    }
    case BlockKind::Plaza: {
        props.add(mb::plane(inner, Vec2(1), Color(0.8f, 0.74f, 0.64f, 1)),
                  Vec3(mid.x, kPavementY + 0.01f, mid.y));
        // A statue on a plinth, a long building on the far side.
        props.add(mb::box(Vec3(3, 2, 3), Color(0.7f, 0.68f, 0.64f, 1)), Vec3(mid.x, 1.0f, mid.y));
        // The column stands on the 2 m plinth: 3.2 m high with its middle at 3.6, it runs from 2.0
        // to 5.2. Of the statue just the plinth is solid.
        props.add(mb::cylinder(0.6f, 3.2f, Color(0.42f, 0.5f, 0.46f, 1), 10), Vec3(mid.x, 3.6f, mid.y));
        props.add(mb::sphere(0.8f, Color(0.42f, 0.5f, 0.46f, 1), 10, 6), Vec3(mid.x, 5.6f, mid.y));
        AddBlocker(block, Vec3(mid.x, 1.0f, mid.y), Vec3(3, 2, 3));
        const Color wall = kWalls[dice.below(6)];
        addBuilding(buildings, block, Vec3(mid.x, 0, hi.y - 8.0f),
                    Vec3(inner.x - 6.0f, dice.range(14, 20), 14.0f), wall, tinted(wall, 0.55f));
        // Turned half round, so the board near the low z side faces out over that street.
        AddBillboard(scene, props, Vec3(mid.x, 0, lo.y + 6.0f), 180.0f);
        break;
    }
    case BlockKind::Parking: {
        props.add(mb::plane(inner, Vec2(1), Color(0.26f, 0.26f, 0.28f, 1)),
                  Vec3(mid.x, kPavementY + 0.01f, mid.y));
        // Whole bays of 3.2 m that fit the width, the rest being left over: 64 m gives 20. There
        // is one painted line more than there are bays.
        const int bays = static_cast<int>(inner.x / 3.2f);
        for (int row = 0; row < 2; ++row) {
            const float z = row == 0 ? lo.y + 4.0f : hi.y - 4.0f;
            for (int i = 0; i <= bays; ++i)
                props.add(mb::box(Vec3(0.15f, 0.02f, 5.0f), Color(0.9f, 0.9f, 0.86f, 1)),
                          Vec3(lo.x + 1.0f + i * 3.2f, kPavementY + 0.03f, z));
            // Each bay is filled with a chance of 55 %, with one of the models 1 to 10. The far
            // row is turned about, so the two rows stand opposite ways.
            for (int i = 0; i < bays; ++i)
                if (dice.unit() < 0.55f)
                    addParkedCar(props, block, 1 + dice.below(10),
                                 Vec3(lo.x + 1.0f + (i + 0.5f) * 3.2f, 0.06f, z), row == 0 ? 0.0f : 180.0f);
        }
        break;
    }
    case BlockKind::Station: {
        // A filling station: canopy on four pillars over two islands of pumps, the shop behind, the sign.
        const Vec3 canopy(mid.x, 0, mid.y - 4.0f);
        // The slab is 1 m thick with its middle at 5.5 m, so it rests on the 5 m pillars.
        props.add(mb::box(Vec3(22, 1.0f, 14), Color(0.95f, 0.95f, 0.95f, 1)), canopy + Vec3(0, 5.5f, 0));
        props.add(mb::box(Vec3(22.2f, 0.4f, 14.2f), Color(0.9f, 0.3f, 0.1f, 1)), canopy + Vec3(0, 5.0f, 0));
        for (float sx : {-9.0f, 9.0f})
            for (float sz : {-5.0f, 5.0f}) {
                props.add(mb::box(Vec3(0.6f, 5.0f, 0.6f), Color(0.85f, 0.85f, 0.85f, 1)),
                          canopy + Vec3(sx, 2.5f, sz));
                AddBlocker(block, canopy + Vec3(sx, 2.5f, sz), Vec3(0.6f, 5.0f, 0.6f));
            }
        for (float sx : {-4.0f, 4.0f}) {
            props.add(mb::box(Vec3(1.2f, 0.25f, 6.0f), Color(0.7f, 0.7f, 0.7f, 1)),
                      canopy + Vec3(sx, 0.125f, 0));
            for (float sz : {-1.6f, 1.6f})
                props.add(mb::box(Vec3(0.8f, 1.6f, 0.6f), Color(0.9f, 0.25f, 0.12f, 1)),
                          canopy + Vec3(sx, 1.05f, sz));
            // One box to an island, taking in the kerb and both pumps.
            AddBlocker(block, canopy + Vec3(sx, 0.9f, 0), Vec3(1.2f, 1.8f, 6.0f));
        }
        addBuilding(buildings, block, Vec3(mid.x, 0, hi.y - 7.0f), Vec3(18, 4.5f, 10),
                    Color(0.95f, 0.95f, 0.92f, 1), Color(0.9f, 0.3f, 0.1f, 1));
        AddTurningSign(scene, props, Vec3(lo.x + 3.0f, 0, lo.y + 3.0f));
        break;
    }
    case BlockKind::Works: {
        // Sheds and stacked containers.
        const Color shed(0.6f, 0.64f, 0.68f, 1);
        addBuilding(buildings, block, Vec3(lo.x + inner.x * 0.3f, 0, mid.y + inner.y * 0.2f),
                    Vec3(inner.x * 0.5f, 9.0f, inner.y * 0.5f), shed, Color(0.45f, 0.48f, 0.52f, 1));
        const Color boxes[] = {Color(0.8f, 0.2f, 0.15f, 1), Color(0.15f, 0.4f, 0.75f, 1),
                               Color(0.2f, 0.6f, 0.3f, 1), Color(0.9f, 0.65f, 0.1f, 1)};
        // Six stacks of containers 3 m apart, each 2.5 m deep. The even ones have a second
        // container on top, in the next colour of the list.
        for (int i = 0; i < 6; ++i) {
            const Vec3 at(hi.x - 6.0f, 0, lo.y + 4.0f + i * 3.0f);
            const Vec3 container(12.0f, 2.6f, 2.5f);
            props.add(mb::box(container, boxes[i % 4]), at + Vec3(0, 1.3f, 0));
            if (i % 2 == 0) props.add(mb::box(container, boxes[(i + 1) % 4]), at + Vec3(0, 3.9f, 0));
            // Two containers high for each stack, whether or not the second one is drawn.
            AddBlocker(block, at + Vec3(0, 2.6f, 0), Vec3(container.x, 5.2f, container.z));
        }
        AddTyreSign(scene, props, Vec3(mid.x, 0, lo.y + 2.0f), 0.0f);
        break;
    }
    }
}

void AddTrees(Scene& scene, MeshChunks& props, Vec2 centre, Vec2 halfSize, int count, unsigned seed) {
    Dice dice(seed);
    // An object for the patch's solid trunks and its crowns; the visible parts go into the shared
    // batch.
    Object& holder = scene.createObject("Trees_" + std::to_string(seed));
    auto& crowns = holder.addComponent<TreeCrowns>();
    for (int i = 0; i < count; ++i) {
        const Vec3 at(centre.x + dice.range(-halfSize.x, halfSize.x), 0,
                      centre.y + dice.range(-halfSize.y, halfSize.y));
        // Four in ten are round trees, the rest pines. The crowns are passed on, but no trunk
        // holder: the next line adds the trunk.
        addTree(props, at, dice.range(0.9f, 1.6f), dice.unit() < 0.4f, &crowns);
        addTrunkCollider(holder, at);
    }
}

void AddLamps(Scene& scene, MeshChunks& props, const std::vector<Vec3>& line, float spacing, float side,
              bool closed) {
    const Color metal(0.32f, 0.33f, 0.36f, 1);
    // One object carries the boxes of all the posts of this call.
    Object& posts = scene.createObject("Lamps");
    // The first lamp stands half a spacing from the start: on 100 m with a spacing of 40 the lamps
    // are at 20, 60 and 100.
    for (const auto& [at, dir] : pointsAlong(line, spacing, closed, spacing * 0.5f)) {
        const Vec3 right = rightOf(dir);
        // A positive side is the right of travel, a negative one the left.
        const Vec3 foot = flat(at) + right * side;
        // The heading that turns a part's +z away from `right`, so with a positive side the arm
        // reaches back over the road.
        const float heading = glm::degrees(std::atan2(-right.x, -right.z));
        props.add(mb::cylinder(0.1f, 6.0f, metal, 6), foot + Vec3(0, 3.0f, 0));
        // A little wider than the post, so a car meets it where it is drawn.
        AddBlocker(posts, foot + Vec3(0, 3.0f, 0), Vec3(0.3f, 6.0f, 0.3f));
        // The arm is 1.6 m long with its middle 0.8 m out, so it begins at the post; the light
        // hangs near its far end.
        props.add(mb::box(Vec3(0.12f, 0.12f, 1.6f), metal),
                  placed(foot + Vec3(0, 6.0f, 0) - right * 0.8f, heading));
        props.add(mb::box(Vec3(0.4f, 0.18f, 0.6f), Color(1.0f, 0.95f, 0.75f, 1)),
                  placed(foot + Vec3(0, 5.9f, 0) - right * 1.5f, heading));
    }
}

// ---- Props that move.

void AddBillboard(Scene& scene, MeshChunks& props, Vec3 at, float headingDegrees) {
    constexpr float kWidth = 8.0f, kHeight = 4.0f, kLegs = 3.0f;
    // Legs and panel are placed through this frame, so their offsets read as if the board faced +z
    // at the origin.
    const Mat4 frame = placed(at, headingDegrees);
    const Color steel(0.35f, 0.36f, 0.4f, 1);
    for (float x : {-kWidth * 0.35f, kWidth * 0.35f})
        props.add(mb::cylinder(0.18f, kLegs, steel, 8),
                  frame * glm::translate(Mat4(1.0f), Vec3(x, kLegs * 0.5f, -0.2f)));
    props.add(mb::box(Vec3(kWidth + 0.5f, kHeight + 0.5f, 0.3f), steel),
              frame * glm::translate(Mat4(1.0f), Vec3(0, kLegs + kHeight * 0.5f, -0.2f)));
    // This object stays at the origin and the legs' places are worked out in the world. The boxes
    // themselves are not turned with the board; they are square in plan.
    Object& legs = scene.createObject("BillboardLegs");
    for (float x : {-kWidth * 0.35f, kWidth * 0.35f})
        AddBlocker(legs, Vec3(frame * platform::Vec4(x, kLegs * 0.5f, -0.2f, 1)), Vec3(0.5f, kLegs, 0.5f));

    // The face, seen from the front (its +z), reads left to right: u runs from its +x side to its −x side.
    Mesh face;
    face.name = "billboard";
    const float hw = kWidth * 0.5f;
    // Half of the texture's width shows at a time, and the scrolling below brings the rest past.
    quadFacing(face, Vec3(hw, 0, 0), Vec3(-hw, 0, 0), Vec3(-hw, kHeight, 0), Vec3(hw, kHeight, 0),
               Vec3(0, 0, 1), Vec2(0, 0), Vec2(0.5f, 0), Vec2(0.5f, 1), Vec2(0, 1), Color(1));
    face.updateBounds();
    Object& board = addDrawn(scene, "Billboard", shared(std::move(face)), Vec3(0));
    // The face is 1 cm in front of the steel panel, whose front lies at −0.05: close enough to
    // look like one board, far enough not to flicker.
    board.transform().setPosition(Vec3(frame * platform::Vec4(0, kLegs, -0.04f, 1)));
    board.transform().setRotation(platform::angleAxis(headingDegrees, Vec3(0, 1, 0)));
    // addDrawn has given the board a renderer, so there is one to find here.
    auto& r = *board.getComponent<platform::Renderer>();
    r.texture = GameArt::BillboardTexture();
    r.unlit = true;
    auto& scroll = board.addComponent<UVMapping>();
    scroll.mb_IsXMovement = true;
    scroll.mf_XSpeed = 0.04f;
}

void AddWindmill(Scene& scene, MeshChunks& props, Vec3 at, float headingDegrees) {
    constexpr float kTower = 22.0f;
    const Color white(0.94f, 0.95f, 0.96f, 1);
    props.add(mb::cylinder(0.9f, kTower, white, 12), at + Vec3(0, kTower * 0.5f, 0));
    // The housing is 4 m long and turned to the heading; the round tower below needs no turning.
    props.add(mb::roundedBox(Vec3(1.8f, 1.8f, 4.0f), 0.5f, white, 2),
              placed(at + Vec3(0, kTower + 0.6f, 0), headingDegrees));
    Object& tower = scene.createObject("WindmillTower");
    AddBlocker(tower, at + Vec3(0, kTower * 0.5f, 0), Vec3(1.8f, kTower, 1.8f));

    // The rotor turns about its own up axis, which points the way the turbine faces.
    std::vector<mb::MeshPart> parts;
    parts.push_back({mb::sphere(0.8f, white, 12, 8), Mat4(1.0f)});
    // Three blades a third of a turn apart, lying flat about the up axis. Each is 10 m long with
    // its middle 5.3 m out, so its inner end is hidden in the hub.
    for (int blade = 0; blade < 3; ++blade) {
        Mat4 m = glm::rotate(Mat4(1.0f), glm::radians(120.0f * blade), Vec3(0, 1, 0));
        parts.push_back({mb::box(Vec3(0.7f, 0.15f, 10.0f), white), glm::translate(m, Vec3(0, 0, 5.3f))});
    }
    // The heading as a direction: 0 is +z and 90 degrees is +x, the same sense as `placed`.
    const Vec3 forward(std::sin(glm::radians(headingDegrees)), 0, std::cos(glm::radians(headingDegrees)));
    // 2.4 m ahead of the tower's axis, clear of the housing, which ends at 2 m.
    Object& rotor = addDrawn(scene, "WindmillRotor", shared(mb::merge(parts, "rotor")),
                             at + Vec3(0, kTower + 0.6f, 0) + forward * 2.4f);
    // Read from right to left: the tilt of 90 degrees first stands the flat rotor up, its up axis
    // now along +z, then the heading turns it the way the housing points.
    rotor.transform().setRotation(platform::angleAxis(headingDegrees, Vec3(0, 1, 0)) *
                                  platform::angleAxis(90.0f, Vec3(1, 0, 0)));
    rotor.addComponent<RotateObj>();
}

void AddTurningSign(Scene& scene, MeshChunks& props, Vec3 at) {
    // The post belongs to the fixed batch, while the sign is an object of its own because it
    // turns. The sign's lower edge is at 7.1 m, just over the 7 m post.
    props.add(mb::cylinder(0.25f, 7.0f, Color(0.8f, 0.8f, 0.82f, 1), 10), at + Vec3(0, 3.5f, 0));
    Object& pole = scene.createObject("SignPole");
    AddBlocker(pole, at + Vec3(0, 3.5f, 0), Vec3(0.5f, 7.0f, 0.5f));
    std::vector<mb::MeshPart> parts;
    parts.push_back({mb::box(Vec3(4.0f, 1.8f, 0.4f), Color(0.95f, 0.45f, 0.1f, 1)), Mat4(1.0f)});
    // The white band is slightly deeper than the orange box and stands 2 cm out on both faces, so
    // the two do not flicker.
    parts.push_back({mb::box(Vec3(3.4f, 0.35f, 0.44f), Color(1, 1, 1, 1)), Mat4(1.0f)});
    Object& sign = addDrawn(scene, "TurningSign", shared(mb::merge(parts, "sign")), at + Vec3(0, 8.0f, 0));
    sign.addComponent<RotateObj>();
}

void AddTyreSign(Scene& scene, MeshChunks& props, Vec3 at, float headingDegrees) {
    props.add(mb::box(Vec3(0.5f, 4.0f, 0.5f), Color(0.3f, 0.3f, 0.33f, 1)), at + Vec3(0, 2.0f, 0));
    Object& post = scene.createObject("TyreSignPost");
    AddBlocker(post, at + Vec3(0, 2.0f, 0), Vec3(0.5f, 4.0f, 0.5f));
    // Hung over the 4 m post as a separate object, since WheelRotation works on the object it is
    // added to and a batched part could not move alone.
    Object& tyre = addDrawn(scene, "TyreSign", shared(mb::wheel(2.0f, 0.9f)), at + Vec3(0, 6.1f, 0));
    tyre.transform().setRotation(platform::angleAxis(headingDegrees + 90.0f, Vec3(0, 1, 0)));
    tyre.addComponent<WheelRotation>();
}

void AddWater(Scene& scene, Vec3 centre, Vec2 halfSize) {
    // A sandy disc reaching 5 m beyond the water on all sides. It lies 2 cm lower, so the water
    // covers all but the rim. The heights are fixed and the centre's own height is ignored;
    // neither disc is solid.
    addDrawn(scene, "Shore", shared(discMesh(halfSize + Vec2(5.0f), 1.0f, Color(0.86f, 0.8f, 0.6f, 1))),
             Vec3(centre.x, 0.07f, centre.z));
    Object& water = addDrawn(scene, "Water", shared(discMesh(halfSize, 10.0f, Color(1))),
                             Vec3(centre.x, 0.09f, centre.z));
    water.getComponent<platform::Renderer>()->texture = GameArt::WaterTexture();
    auto& ripples = water.addComponent<UVMapping>();
    // The texture drifts both ways at different speeds, so the ripples do not slide along one
    // axis.
    ripples.mb_IsXMovement = ripples.mb_IsYMovement = true;
    ripples.mf_XSpeed = 0.03f;
    ripples.mf_YSpeed = 0.05f;
}

namespace {

// Where an airfield's paving lies across it, in its own space: the runway's middle, the taxiway's middle and
// the apron's two sides; and the sizes and heights that the paving and the grass cut out under it share.
struct AirfieldLayout {
    float runwayX, taxiX, apronMin, apronMax;
    static constexpr float kRunwayHalfWidth = 15.0f; // also how far its ends stop short of the field's
    static constexpr float kTaxiReach = 0.6f;        // of the field's half-length, each way from the middle
    static constexpr float kApronHalfLength = 75.0f;
    // The heights differ so that overlapping surfaces do not flicker. The links lie just over the
    // taxiway they start from, and the apron is the highest.
    static constexpr float kRunwayY = 0.04f, kTaxiY = 0.035f, kLinkY = 0.036f, kApronY = 0.045f;
};

AirfieldLayout airfieldLayout(Vec2 halfSize) {
    // Worked from the field's half-width: 140 m puts the runway's middle at 63, the taxiway's at
    // 18 and the apron from −136 to 12.
    const float runwayX = halfSize.x * 0.45f, taxiX = runwayX - 45.0f;
    return {runwayX, taxiX, -halfSize.x + 4.0f, taxiX - 6.0f};
}

} // namespace

std::vector<GroundArea> AirportGround(Vec3 centre, Vec2 halfSize, float headingDegrees) {
    // Turned other than by quarters, its paving does not lie along x and z.
    const float quarters = headingDegrees / 90.0f;
    // Quarter turns pass within a small tolerance for rounding: 180 degrees is 2 quarters, 45 is
    // 0.5 and returns no areas. AddAirport still lays its paving then, over whole grass.
    if (std::abs(quarters - std::round(quarters)) > 1e-4f) return {};
    const Mat4 field = placed(centre, headingDegrees);
    const float hz = halfSize.y;
    const AirfieldLayout f = airfieldLayout(halfSize);
    std::vector<GroundArea> areas;
    // Places two opposite corners in the world and sorts them again, because a turn can make the
    // lower corner the higher one and a quarter turn swaps width with length.
    auto add = [&](Vec2 lo, Vec2 hi, float y) {
        const Vec3 a(field * platform::Vec4(lo.x, 0, lo.y, 1)), b(field * platform::Vec4(hi.x, 0, hi.y, 1));
        areas.push_back(
            {Vec2(std::min(a.x, b.x), std::min(a.z, b.z)), Vec2(std::max(a.x, b.x), std::max(a.z, b.z)), y});
    };
    using L = AirfieldLayout;
    // The same figures AddAirport lays its paving from. A change made in one and not in the other
    // would leave a hole beside the paving or grass under it.
    const float road = kRoadWidth * 0.5f, runwayHalf = L::kRunwayHalfWidth, taxiZ = hz * L::kTaxiReach;
    add(Vec2(f.runwayX - runwayHalf, -hz + runwayHalf), Vec2(f.runwayX + runwayHalf, hz - runwayHalf),
        L::kRunwayY);
    add(Vec2(f.taxiX - road, -taxiZ), Vec2(f.taxiX + road, taxiZ), L::kTaxiY);
    // The two links run from the taxiway's middle to the runway's near edge, one at each end of
    // the taxiway.
    for (float z : {-taxiZ, taxiZ})
        add(Vec2(f.taxiX, z - road), Vec2(f.runwayX - runwayHalf, z + road), L::kLinkY);
    add(Vec2(f.apronMin, -L::kApronHalfLength), Vec2(f.apronMax, L::kApronHalfLength), L::kApronY);
    return areas;
}

void AddAirport(Scene& scene, MeshChunks& buildings, MeshChunks& props, Vec3 centre, Vec2 halfSize,
                float headingDegrees) {
    // The whole airfield is laid out in its own space, x across and z along the runway, and this
    // matrix carries it into the world.
    const Mat4 field = placed(centre, headingDegrees);
    const float hx = halfSize.x, hz = halfSize.y;
    const AirfieldLayout layout = airfieldLayout(halfSize);
    // Two helpers: `world` places a point, for objects that need a position, and `at` gives a
    // matrix with an optional turn of its own, for parts of a batch.
    auto world = [&](Vec3 local) { return Vec3(field * platform::Vec4(local, 1.0f)); };
    auto at = [&](Vec3 local, float turn = 0.0f) { return field * placed(local, turn); };
    // The field's solid parts, on one object turned with the field: their boxes are in its own space.
    Object& solid = scene.createObject("Airport");
    solid.transform().setPosition(centre);
    // Turning the object turns its boxes with it. AddBlocker is therefore given local places
    // below, while the drawn parts go through `at`.
    solid.transform().setRotation(platform::angleAxis(headingDegrees, Vec3(0, 1, 0)));

    // Runway, taxiway and apron.
    const float runwayX = layout.runwayX, taxiX = layout.taxiX;
    // Three batches, because the textures differ. The large cells keep each surface in one piece
    // or a few.
    MeshChunks runway("Runway", 2000.0f), taxi("Taxiway", 2000.0f), apron("Apron", 2000.0f);
    using L = AirfieldLayout;
    const float runwayHalf = L::kRunwayHalfWidth, taxiZ = hz * L::kTaxiReach;
    runway.add(stripMesh({Vec3(runwayX, 0, -hz + runwayHalf), Vec3(runwayX, 0, hz - runwayHalf)},
                         2.0f * runwayHalf, L::kRunwayY, 40.0f, false),
               field);
    taxi.add(stripMesh({Vec3(taxiX, 0, -taxiZ), Vec3(taxiX, 0, taxiZ)}, kRoadWidth, L::kTaxiY, 12.0f, false),
             field);
    for (float z : {-taxiZ, taxiZ})
        taxi.add(stripMesh({Vec3(taxiX, 0, z), Vec3(runwayX - runwayHalf, 0, z)}, kRoadWidth, L::kLinkY,
                           12.0f, false),
                 field);
    const float apronMin = layout.apronMin, apronMax = layout.apronMax;
    // The apron is 150 m long, so 12.5 repeats keep the 12 m scale of the other asphalt.
    apron.add(mb::plane(Vec2(apronMax - apronMin, 2.0f * L::kApronHalfLength),
                        Vec2((apronMax - apronMin) / 12.0f, 12.5f)),
              at(Vec3((apronMin + apronMax) * 0.5f, L::kApronY, 0)));
    runway.build(scene, nullptr, GameArt::RunwayTexture());
    taxi.build(scene, nullptr, GameArt::RoadTexture());
    apron.build(scene, nullptr, GameArt::AsphaltTexture());
    const Color paint(0.95f, 0.95f, 0.95f, 1);
    // Ten bars at each end of the runway, the middle one left out. The outermost have their
    // middles 12 m from the centre line, inside the half-width of 15.
    for (float end : {-1.0f, 1.0f})
        for (int bar = -5; bar <= 5; ++bar)
            if (bar != 0)
                props.add(mb::box(Vec3(1.2f, 0.02f, 12.0f), paint),
                          at(Vec3(runwayX + bar * 2.4f, 0.06f, end * (hz - 30.0f))));
    // Edge lights every 30 m, a metre outside the runway's edges.
    for (float z = -hz + 20.0f; z <= hz - 20.0f; z += 30.0f)
        for (float side : {-1.0f, 1.0f})
            props.add(mb::box(Vec3(0.4f, 0.3f, 0.4f), Color(1.0f, 0.85f, 0.3f, 1)),
                      at(Vec3(runwayX + side * 16.0f, 0.15f, z)));

    // Terminal, tower and hangar on the apron's far corners.
    const Vec3 terminal(-hx + 22.0f, 0, hz * 0.62f);
    buildings.add(
        buildingMesh(Vec3(30, 11, 44), Color(0.62f, 0.74f, 0.86f, 1), Color(0.85f, 0.85f, 0.88f, 1)),
        at(terminal + Vec3(0, 5.5f, 0)));
    props.add(mb::box(Vec3(34, 0.8f, 48), Color(0.9f, 0.9f, 0.92f, 1)), at(terminal + Vec3(0, 11.4f, 0)));
    // The solid box has the size of the walls; the overhanging roof slab is just drawn.
    AddBlocker(solid, terminal + Vec3(0, 5.5f, 0), Vec3(30, 11, 44));

    const Vec3 tower(-hx + 50.0f, 0, -hz * 0.35f);
    props.add(mb::cylinder(2.0f, 24.0f, Color(0.88f, 0.88f, 0.86f, 1), 16), at(tower + Vec3(0, 12, 0)));
    props.add(mb::cylinder(4.2f, 4.0f, Color(0.25f, 0.4f, 0.52f, 1), 16), at(tower + Vec3(0, 26, 0)));
    props.add(mb::cylinder(4.6f, 0.8f, Color(0.9f, 0.9f, 0.9f, 1), 16), at(tower + Vec3(0, 28.4f, 0)));
    // Solid up to the 24 m of the shaft. The wider cabin above is out of a car's reach and has no
    // box.
    AddBlocker(solid, tower + Vec3(0, 12, 0), Vec3(4, 24, 4));
    std::vector<mb::MeshPart> radar;
    radar.push_back({mb::box(Vec3(5.0f, 1.2f, 0.3f), Color(0.95f, 0.95f, 0.95f, 1)),
                     glm::translate(Mat4(1.0f), Vec3(0, 1.2f, 0))});
    radar.push_back({mb::cylinder(0.2f, 1.0f, Color(0.5f, 0.5f, 0.5f, 1), 8),
                     glm::translate(Mat4(1.0f), Vec3(0, 0.5f, 0))});
    // Not a child of the turned object, so its place is worked out in the world.
    Object& dish =
        addDrawn(scene, "Radar", shared(mb::merge(radar, "radar")), world(tower + Vec3(0, 28.8f, 0)));
    dish.addComponent<RotateObj>();

    const Vec3 hangar(-hx + 32.0f, 0, -hz + 20.0f);
    buildings.add(buildingMesh(Vec3(44, 10, 30), Color(0.7f, 0.72f, 0.74f, 1), Color(0.55f, 0.57f, 0.6f, 1)),
                  at(hangar + Vec3(0, 5, 0)));
    {
        // The curved roof: a cylinder lying along the hangar, squashed.
        Mat4 roof = at(hangar + Vec3(0, 10, 0));
        // Lays the cylinder's axis along the hangar's 44 m.
        roof = glm::rotate(roof, kPi * 0.5f, Vec3(0, 0, 1));
        // Applied before the turn, so it is in the cylinder's own axes: 0.45 flattens the 15 m
        // radius to a rise of 6.75 m, 44 is the length, and z keeps the full radius for the 30 m
        // depth.
        roof = glm::scale(roof, Vec3(0.45f, 44.0f, 1.0f));
        props.add(mb::cylinder(15.0f, 1.0f, Color(0.58f, 0.6f, 0.64f, 1), 24), roof);
    }
    // 12 m high, so it takes in the walls and the lower part of the curved roof.
    AddBlocker(solid, hangar + Vec3(0, 6, 0), Vec3(44, 12, 30));

    // Two airliners on the apron.
    for (float z : {-hz * 0.2f, hz * 0.22f}) {
        const Vec3 plane(taxiX - 34.0f, 0, z);
        const Color body(0.96f, 0.96f, 0.97f, 1), stripe(0.1f, 0.35f, 0.75f, 1);
        // A cylinder stands upright: the quarter turn about x lays it down and the heading of 90
        // points it along the field's x axis. The engines below are turned the same way.
        Mat4 fuselage = at(plane + Vec3(0, 4.0f, 0), 90.0f);
        fuselage = glm::rotate(fuselage, kPi * 0.5f, Vec3(1, 0, 0));
        props.add(mb::cylinder(2.2f, 30.0f, body, 16), fuselage);
        // A sphere of the fuselage's own radius closes its front end, 15 m from the middle of the
        // 30 m tube.
        props.add(mb::sphere(2.2f, body, 16, 8), at(plane + Vec3(15.0f, 4.0f, 0)));
        props.add(mb::box(Vec3(30.0f, 0.3f, 0.3f), stripe), at(plane + Vec3(0, 4.6f, 2.2f)));
        props.add(mb::box(Vec3(30.0f, 0.3f, 0.3f), stripe), at(plane + Vec3(0, 4.6f, -2.2f)));
        props.add(mb::box(Vec3(6.0f, 0.5f, 30.0f), body), at(plane + Vec3(0, 3.2f, 0)));
        props.add(mb::box(Vec3(4.0f, 6.0f, 0.4f), stripe), at(plane + Vec3(-13.5f, 7.5f, 0)));
        props.add(mb::box(Vec3(3.5f, 0.3f, 10.0f), body), at(plane + Vec3(-13.5f, 4.8f, 0)));
        for (float side : {-7.0f, 7.0f}) {
            Mat4 engine = at(plane + Vec3(1.0f, 2.0f, side), 90.0f);
            engine = glm::rotate(engine, kPi * 0.5f, Vec3(1, 0, 0));
            props.add(mb::cylinder(1.0f, 4.0f, Color(0.7f, 0.72f, 0.75f, 1), 12), engine);
        }
        // Two boxes make the airliner solid, one for the fuselage and one for the wings. The
        // wings' box starts at 2.7 m, so there is open space beneath them.
        AddBlocker(solid, plane + Vec3(0, 4.0f, 0), Vec3(32, 5, 4.6f));
        AddBlocker(solid, plane + Vec3(0, 3.2f, 0), Vec3(6, 1, 30));
    }

    // The fence, with its gate on the −x side.
    constexpr float kGate = 8.0f;
    const Color fence(0.55f, 0.58f, 0.6f, 1);
    // Builds one straight run between two points of the field's space, with posts, two rails and a
    // solid box. The points must differ, since the run's length divides.
    auto fenceRun = [&](Vec3 a, Vec3 b) {
        const Vec3 d = b - a;
        const float len = glm::length(d);
        const float heading = glm::degrees(std::atan2(d.x, d.z));
        // Posts every 10 m from a. The far end gets one only when the length is a multiple of 10,
        // but the run that goes on from that corner begins with a post of its own.
        for (float t = 0; t <= len; t += 10.0f)
            props.add(mb::box(Vec3(0.15f, 2.0f, 0.15f), fence), at(a + d * (t / len) + Vec3(0, 1.0f, 0)));
        for (float y : {0.9f, 1.8f})
            props.add(mb::box(Vec3(0.08f, 0.08f, len), fence), at((a + b) * 0.5f + Vec3(0, y, 0), heading));
        const Vec3 mid = (a + b) * 0.5f + Vec3(0, 1.0f, 0);
        // The box has no turn of its own, so its long side is chosen from the run's direction;
        // runs must be parallel to one of the field's sides.
        AddBlocker(solid, mid, std::abs(d.x) > std::abs(d.z) ? Vec3(len, 2.0f, 0.4f) : Vec3(0.4f, 2.0f, len));
    };
    // Four sides in five runs: the −x side is in two parts that leave 16 m open between z −8 and
    // 8.
    fenceRun(Vec3(-hx, 0, -hz), Vec3(hx, 0, -hz));
    fenceRun(Vec3(hx, 0, -hz), Vec3(hx, 0, hz));
    fenceRun(Vec3(hx, 0, hz), Vec3(-hx, 0, hz));
    fenceRun(Vec3(-hx, 0, hz), Vec3(-hx, 0, kGate));
    fenceRun(Vec3(-hx, 0, -kGate), Vec3(-hx, 0, -hz));

    // The barrier across the gate: a striped arm on a post, solid until a car knocks it loose.
    props.add(mb::box(Vec3(0.6f, 1.4f, 0.6f), Color(0.85f, 0.75f, 0.2f, 1)),
              at(Vec3(-hx, 0.7f, -kGate - 0.6f)));
    // The post is part of the fixed object and stays solid after the arm has gone.
    AddBlocker(solid, Vec3(-hx, 0.7f, -kGate - 0.6f), Vec3(0.6f, 1.4f, 0.6f));
    std::vector<mb::MeshPart> stripes;
    // Eight pieces of 2 m in alternating colours, with middles from −7 to 7, together fill the 16
    // m opening.
    for (int i = 0; i < 8; ++i)
        stripes.push_back(
            {mb::box(Vec3(0.22f, 0.22f, 2.0f), i % 2 == 0 ? Color(0.9f, 0.1f, 0.08f, 1) : Color(1, 1, 1, 1)),
             glm::translate(Mat4(1.0f), Vec3(0, 0, -kGate + 1.0f + 2.0f * i))});
    Object& arm =
        addDrawn(scene, "AirportGate", shared(mb::merge(stripes, "barrier")), world(Vec3(-hx, 1.2f, 0)));
    // The arm is not a child of the turned object, so it needs the field's heading itself; its box
    // turns with it.
    arm.transform().setRotation(platform::angleAxis(headingDegrees, Vec3(0, 1, 0)));
    auto& armBox = arm.addComponent<platform::BoxCollider>();
    // The same 16 m length as the stripes.
    armBox.setSize(Vec3(0.3f, 0.3f, kGate * 2.0f));
    arm.addComponent<AirportGate>();
}

void AddObstacle(Scene& scene, ObstacleKind kind, Vec3 at) {
    // Both models are built once, on first use, and shared by all obstacles of their kind.
    static const platform::MeshRef cone = shared(mb::merge(
        {{mb::cone(0.3f, 0.75f, Color(1.0f, 0.42f, 0.05f, 1), 12), Mat4(1.0f)},
         {mb::box(Vec3(0.55f, 0.05f, 0.55f), Color(0.15f, 0.15f, 0.15f, 1)),
          glm::translate(Mat4(1.0f), Vec3(0, 0.025f, 0))},
         {mb::cylinder(0.19f, 0.1f, Color(1, 1, 1, 1), 12), glm::translate(Mat4(1.0f), Vec3(0, 0.42f, 0))}},
        "cone"));
    static const platform::MeshRef barrel =
        shared(mb::merge({{mb::cylinder(0.38f, 1.0f, Color(0.12f, 0.3f, 0.7f, 1), 14),
                           glm::translate(Mat4(1.0f), Vec3(0, 0.5f, 0))},
                          {mb::cylinder(0.4f, 0.06f, Color(0.85f, 0.85f, 0.85f, 1), 14),
                           glm::translate(Mat4(1.0f), Vec3(0, 0.3f, 0))},
                          {mb::cylinder(0.4f, 0.06f, Color(0.85f, 0.85f, 0.85f, 1), 14),
                           glm::translate(Mat4(1.0f), Vec3(0, 0.7f, 0))}},
                         "barrel"));
    const bool isCone = kind == ObstacleKind::Cone;
    Object& o = addDrawn(scene, isCone ? "Cone" : "Barrel", isCone ? cone : barrel, at);
    o.setTag(Tags::Obstacle);
    auto& box = o.addComponent<platform::BoxCollider>();
    box.setSize(isCone ? Vec3(0.5f, 0.75f, 0.5f) : Vec3(0.76f, 1.0f, 0.76f));
    // `at` is where the obstacle stands, so the box is lifted by half its height and its bottom
    // meets the ground. Reading the size back keeps the two in step.
    box.setCenter(Vec3(0, box.size().y * 0.5f, 0));
    // With a rigid body the obstacle can be pushed over. The barrel is given 30 to the cone's 4,
    // so it gives way less readily.
    auto& body = o.addComponent<platform::RigidBody>();
    body.mass = isCone ? 4.0f : 30.0f;
}

void AddObstacleManager(Scene& scene) {
    scene.createObject("Obstacles").addComponent<ObstaclesMainCs>();
}

void AddRamp(Scene& scene, MeshChunks& props, Vec3 at, float headingDegrees, Vec3 size, Color colour) {
    // One mesh serves both for drawing and for collision, so the wheels roll on exactly the slope
    // that is seen.
    const platform::MeshRef wedge = shared(mb::ramp(size, colour));
    Object& ramp = addDrawn(scene, "Ramp", wedge, at);
    ramp.transform().setRotation(platform::angleAxis(headingDegrees, Vec3(0, 1, 0)));
    auto& shape = ramp.addComponent<platform::MeshCollider>();
    shape.setMesh(wedge);
    // A wedge is convex, so nothing of its shape is lost.
    shape.setConvex(true);
    // Yellow and black chevrons down the slope's edges, so the ramp reads from afar.
    const float slope = std::atan2(size.y, size.z);
    // The stripes lie 0.3 m in from each side, with their middles 3 cm over the middle of the
    // slope.
    for (float side : {-1.0f, 1.0f}) {
        Mat4 m = placed(at, headingDegrees) *
                 glm::translate(Mat4(1.0f), Vec3(side * (size.x * 0.5f - 0.3f), size.y * 0.5f + 0.03f, 0));
        // The negative angle lifts the +z end, the way the wedge rises.
        m = glm::rotate(m, -slope, Vec3(1, 0, 0));
        // As long as the slope itself, not its base: a ramp 3 m high and 4 m long takes a stripe
        // of 5 m.
        props.add(mb::box(Vec3(0.5f, 0.04f, std::hypot(size.y, size.z)), Color(1.0f, 0.8f, 0.1f, 1)), m);
    }
}

// ---- Life.

std::vector<Vec3> laneLoop(const std::vector<Vec3>& closedLine) {
    // Moved into the right-hand lane first and rounded second, so the curves are made for the lane
    // itself. Rounding the middle line first would give outer and inner lanes different radii.
    return roundedLoop(offsetLine(closedLine, kLane, true), 7.0f, 5);
}

// Puts one car on a loop and rotates the list of points so that the path begins where the car
// starts. The body is moved along the path and is not driven by forces.
void AddTrafficCar(Scene& scene, int carNumber, const std::vector<Vec3>& loop, float speed,
                   float startFraction) {
    // A single point gives no direction to drive in.
    if (loop.size() < 2) return;
    // Start part of the way round: the path begins where the car stands.
    float total = 0.0f;
    // Includes the stretch from the last point back to the first.
    for (std::size_t i = 0; i < loop.size(); ++i)
        total += glm::length(loop[(i + 1) % loop.size()] - loop[i]);
    // Just the fraction counts, so 1.25 starts a quarter of the way round and −0.25 three
    // quarters. `goal` then shrinks by each segment passed until it falls inside one.
    float goal = total * (startFraction - std::floor(startFraction));
    std::vector<Vec3> path;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vec3 a = loop[i], b = loop[(i + 1) % loop.size()];
        const float len = glm::length(b - a);
        // Once found, `goal` goes on to fall below zero and would match each later segment; the
        // test for an empty path keeps the first.
        if (goal <= len && path.empty()) {
            path.push_back(len > 0 ? a + (b - a) * (goal / len) : a);
            // After the starting point come all the loop's points in order, ending with the one
            // just behind the car. The path has one point more than the loop, and the follower's
            // closing stretch leads back to the start.
            for (std::size_t k = 1; k <= loop.size(); ++k)
                path.push_back(loop[(i + k) % loop.size()]);
        }
        goal -= len;
    }
    // Rounding can leave `goal` a hair beyond the last segment; the car then starts at the loop's
    // first point.
    if (path.empty()) path = loop;
    // The lines may carry heights, but traffic drives on the flat ground.
    for (Vec3& p : path)
        p.y = 0.0f;

    const CarShape shape = MenuCarShape(carNumber);
    Object& car = addDrawn(scene, "TrafficCar", CoarseCarMesh(carNumber), path[0]);
    // Faces the next point from the first frame.
    car.transform().lookAt(path[1]);
    auto& body = car.addComponent<platform::RigidBody>();
    // Kinematic: its movement comes from the path, and a collision does not push it off.
    body.isKinematic = true;
    body.mass = 1200.0f;
    auto& box = car.addComponent<platform::BoxCollider>();
    // Reaches from half the car's ground clearance up to its roof: with a roof at 1.4 and a
    // clearance of 0.2 it is 1.3 high, from 0.1 to 1.4.
    box.setSize(Vec3(shape.width, shape.roof - shape.clearance * 0.5f, shape.length));
    box.setCenter(Vec3(0, box.size().y * 0.5f + shape.clearance * 0.5f, 0));
    AddCarShadow(scene, car, shape);
    auto& follower = car.addComponent<platform::PathFollower>();
    // The points are handed over here, so what needs them, the car's place and its first
    // direction, comes before.
    follower.points = std::move(path);
    follower.speed = speed;
    follower.loop = true;
    car.addComponent<CarAIMovementController>();
}

namespace {

// The pick-up's sparkle: a bright star that rises, shrinks to nothing and goes.
Object& buildSparkle(Scene& scene) {
    // Two crossed octahedra, built once and shared by all sparkles.
    static const platform::MeshRef star = shared(mb::merge(
        {{mb::octahedron(0.5f, Color(0.85f, 1.0f, 1.0f, 1)), Mat4(1.0f)},
         {mb::octahedron(0.35f, Color(1, 1, 1, 1)), glm::rotate(Mat4(1.0f), kPi * 0.25f, Vec3(0, 1, 0))}},
        "sparkle"));
    Object& o = scene.createObject(ObjectNames::DaimondEffect);
    auto& r = o.addComponent<platform::Renderer>();
    r.mesh = star;
    r.unlit = true;
    r.color = Color(1, 1, 1, 0.9f);
    // Remembers where the sparkle started. The animation outlives this function, so the value is
    // held by a shared pointer that the callback keeps.
    auto base = std::make_shared<std::optional<Vec3>>();
    Object* self = &o;
    // In 0.7 seconds t goes from 0 to 1: the star rises 2 m from its starting place while its
    // scale falls from 1 to 0, and then the object destroys itself.
    scene.engine().tweens().start(platform::valueTo(o, 0.0f, 1.0f,
                                                    [self, base](float t) {
                                                        // Placed after it is built: its first step finds
                                                        // where.
                                                        if (!*base) *base = self->transform().position();
                                                        self->transform().setPosition(**base +
                                                                                      Vec3(0, 2.0f * t, 0));
                                                        self->transform().setLocalScale(Vec3(1.0f - t));
                                                        self->transform().rotate(Vec3(0, 12.0f, 0));
                                                    })
                                      .time(0.7f)
                                      .easing(platform::Ease::EaseOutSine)
                                      .then([self] { self->destroy(); }));
    return o;
}

} // namespace

void AddDiamonds(Scene& scene, const std::vector<Vec3>& at) {
    // Registers the builder under the effect's name, so a sparkle can be asked for by name when a
    // diamond is taken.
    platform::Resources::shared().addTemplate(ObjectNames::DaimondEffect, buildSparkle);
    static const platform::MeshRef gem = shared(mb::gem(0.7f, 1.3f, Color(0.3f, 0.85f, 1.0f, 1), 8));
    Object& holder = scene.createObject("Diamonds");
    for (const Vec3& p : at) {
        Object& diamond = addDrawn(scene, "Diamond", gem, p, &holder);
        auto& trigger = diamond.addComponent<platform::SphereCollider>();
        // A trigger reports the car without stopping it. Its radius of 1.3 is wider than the gem,
        // so a near miss still counts.
        trigger.setTrigger(true);
        trigger.setRadius(1.3f);
        diamond.addComponent<DaimondTrig>();
    }
}

void diamondRun(std::vector<Vec3>& out, Vec3 a, Vec3 b, int count, const std::vector<Vec3>& avoid,
                float clear) {
    // Appends to `out` and leaves what is there, so one list can gather several runs.
    const Vec3 right = rightOf(b - a);
    for (int i = 0; i < count; ++i) {
        // Each diamond stands in the middle of an equal share of the way: four on 100 m are at
        // 12.5, 37.5, 62.5 and 87.5, none at the very ends.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        // The side follows the index, so a diamond left out below does not change the lanes of
        // those after it.
        const Vec3 p =
            flat(a + (b - a) * t) + right * (i % 2 == 0 ? kLane : -kLane) + Vec3(0, kDiamondHeight, 0);
        bool free = true;
        for (const Vec3& q : avoid)
            free = free && glm::length(flat(p - q)) >= clear;
        if (free) out.push_back(p);
    }
}

void AddRain(Scene& scene, Object& camera, float period) {
    // Under the camera, so the streaks and the sound go wherever the view goes.
    Object& rain = scene.createObject("Rain", &camera);
    rain.addComponent<RainInScene>().mf_rainTime = period;

    // Two rings of streaks around the camera, facing in; the streaks fall as their texture scrolls.
    Mesh streaks;
    streaks.name = "rain";
    // Two rings at different distances give the rain some depth.
    for (float radius : {3.5f, 7.5f}) {
        constexpr int kSides = 14;
        constexpr float kHalfHeight = 9.0f;
        for (int i = 0; i < kSides; ++i) {
            // Each ring is a prism of 14 flat sides, 18 m high, with the camera at its middle.
            const float a0 = 2.0f * kPi * static_cast<float>(i) / kSides,
                        a1 = 2.0f * kPi * static_cast<float>(i + 1) / kSides;
            const Vec3 p0(std::cos(a0) * radius, 0, std::sin(a0) * radius),
                p1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
            // Half a repeat of the texture to a side makes seven round the ring, a whole number,
            // so the last side meets the first without a seam.
            const float u0 = static_cast<float>(i) / 2.0f, u1 = static_cast<float>(i + 1) / 2.0f;
            // The outer ring repeats the texture more often over the same height.
            const float v = radius > 5.0f ? 2.0f : 1.4f;
            // The negated sum of the two corners points from the side toward the axis, so the
            // quads face the camera inside.
            quadFacing(streaks, p0 - Vec3(0, kHalfHeight, 0), p1 - Vec3(0, kHalfHeight, 0),
                       p1 + Vec3(0, kHalfHeight, 0), p0 + Vec3(0, kHalfHeight, 0), -(p0 + p1), Vec2(u0, 0),
                       Vec2(u1, 0), Vec2(u1, v), Vec2(u0, v), Color(1));
        }
    }
    streaks.updateBounds();
    Object& effect = addDrawn(scene, "RainEffect", shared(std::move(streaks)), Vec3(0), &rain);
    // addDrawn set a place in the world; this puts the rings back on the camera.
    effect.transform().setLocalPosition(Vec3(0));
    auto& r = *effect.getComponent<platform::Renderer>();
    r.texture = GameArt::RainTexture();
    r.unlit = true;
    r.color = Color(0.85f, 0.9f, 1.0f, 0.6f);
    auto& fall = effect.addComponent<UVMapping>();
    // Scrolls along the texture's height alone, so the streaks stay upright.
    fall.mb_IsYMovement = true;
    fall.mf_YSpeed = 1.8f;

    Object& sound = scene.createObject("RainSound", &rain);
    sound.setTag(Tags::RainSound);
    // Looped, because a shower has no fixed length that the clip could match.
    auto& audio = sound.addComponent<platform::AudioSource>();
    audio.clip = GameSoundClips().rain;
    audio.loop = true;
    audio.volume = 0.6f;
}

// ---- The drive.

namespace {

using platform::ScreenTexture;

// The drive's screen layout on the reference page (resources/screens/drive.json).
const PageLayout& drivePage() {
    return PageLayout::Shipped("drive");
}

// A board of the size the layout gives that element.
platform::ImageRef boardFor(const std::string& element, const std::string& text = "", int fontSize = 10) {
    // The picture is made at the size of its place in the layout, so its text and frame are not
    // stretched.
    return GameArt::Board(text, drivePage().width(element), drivePage().height(element), fontSize);
}

enum class Edge { Top, Bottom };

// The element comes in from that edge when its page comes in, and goes back out when the page goes.
void slideFrom(Object& element, Edge edge, float delay) {
    auto& slide = element.addComponent<MoveUIBase>();
    // The slide is vertical, and `up` picks the top edge or the bottom one.
    slide.yDir = true;
    slide.up = edge == Edge::Top;
    slide.time = 0.6f;
    slide.delay = delay;
    slide.effectType = platform::Ease::EaseOutBack;
}

// A win or fail page: its board from the top, its buttons from the bottom.
UIparent& addLevelEndPage(Scene& scene, const std::string& name, const std::string& title,
                          const std::vector<std::pair<std::string, std::string>>& buttons) {
    // Everything on the page hangs under this one object, whose UIparent is returned for the
    // controller to use.
    Object& page = scene.createObject(name);
    ScreenTexture& board = AddPicture(scene, name + "Board", boardFor("LevelEndBoard", title, 60),
                                      drivePage().at("LevelEndBoard"), &page);
    slideFrom(board.object(), Edge::Top, 0.0f);
    const std::string row = "LevelEndButtons";
    // The layout gives the step between buttons in pixels of the reference page; screen places are
    // fractions of it.
    const Vec2 step = drivePage().step(row) / Vec2(kPageWidth, kPageHeight);
    Vec3 at = drivePage().at(row);
    float delay = 0.1f;
    // In each pair the first is the object's name and the second the words on it. The buttons
    // follow one another in the row, each 0.08 s after the one before: 0.10, 0.18 and 0.26 for
    // three.
    for (const auto& [button, label] : buttons) {
        ScreenTexture& b =
            AddButton(scene, button, label, at, drivePage().width(row), drivePage().height(row), &page);
        slideFrom(b.object(), Edge::Bottom, delay);
        at += Vec3(step, 0.0f);
        delay += 0.08f;
    }
    return page.addComponent<UIparent>();
}

// An on-screen control that drives a virtual axis while a finger rests on it.
AxisTouchButton& addAxisButton(Scene& scene, const std::string& name, platform::ImageRef picture, Vec3 at,
                               const std::string& axis, float value, Object* parent) {
    // Read before the picture is moved away in the next call.
    const platform::Rect size{0, 0, static_cast<float>(picture->width), static_cast<float>(picture->height)};
    ScreenTexture& texture = AddScreenTexture(scene, name, std::move(picture), size, at, parent);
    // Sized for the screen before the button takes its rectangle from it.
    texture.object().addComponent<GuiTextureResolution>();
    auto& button = texture.object().addComponent<AxisTouchButton>();
    // Two buttons can share an axis with opposite values, as the pedals do on "Vertical" with 1
    // and −1.
    button.axisName = axis;
    button.axisValue = value;
    return button;
}

// The pause page (tagged "PausePage"): a dimmed screen, its board, and resume, restart and home buttons.
Object& addPausePage(Scene& scene, const std::string& resume, const std::string& restart) {
    Object& pause = scene.createObject(ObjectNames::PausePage);
    pause.setTag(Tags::PausePage);
    const PageLayout& page = drivePage();
    AddPicture(scene, "PauseDim", GameArt::ScreenDim(), page.at("PauseDim"), &pause);
    AddPicture(scene, "PauseBoard", boardFor("PauseBoard", "PAUSED", 60), page.at("PauseBoard"), &pause);
    // The object's name and the layout's element are kept apart: resume and restart have other
    // names in the stunt courses, while their places on the page are the same.
    const std::pair<std::string, std::string> buttons[] = {
        {resume, "PauseResume"}, {restart, "PauseRestart"}, {ObjectNames::Btn_HomeLevel, "PauseHome"}};
    // In the same order as the buttons above; the loop pairs them by index.
    const char* labels[] = {"RESUME", "RESTART", "HOME"};
    for (int i = 0; i < 3; ++i) {
        const auto& [name, element] = buttons[i];
        AddButton(scene, name, labels[i], page.at(element), page.width(element), page.height(element),
                  &pause);
    }
    return pause;
}

// The brake and accelerator pedals on "Vertical" with their released and pressed pictures, and the hand
// brake on an axis of its own: on "Vertical" it would pair with the pedals and pull the throttle back to
// nothing whenever it is not held.
void addPedals(Scene& scene, Object& controls) {
    auto& brake = addAxisButton(scene, ObjectNames::CarBrakePedal, GameArt::Pedal(false, false),
                                drivePage().at(ObjectNames::CarBrakePedal), "Vertical", -1.0f, &controls);
    auto& gas = addAxisButton(scene, ObjectNames::CarAccelerator, GameArt::Pedal(true, false),
                              drivePage().at(ObjectNames::CarAccelerator), "Vertical", 1.0f, &controls);
    // Both pedals get all four pictures, the accelerator's as well as the brake's.
    for (AxisTouchButton* pedal : {&brake, &gas}) {
        pedal->mgui_accUp = GameArt::Pedal(true, false);
        pedal->mgui_accDown = GameArt::Pedal(true, true);
        pedal->mgui_brakeUp = GameArt::Pedal(false, false);
        pedal->mgui_brakeDown = GameArt::Pedal(false, true);
    }
    addAxisButton(scene, ObjectNames::Btn_Break, GameArt::HandBrakeButton(),
                  drivePage().at(ObjectNames::Btn_Break), "HandBrake", 1.0f, &controls)
        .object()
        .getComponent<ScreenTexture>()
        ->keepAspect = true;
}

// The driving controls under the play area: the wheel or the two steer buttons (whichever `wheel` says), the
// tilt source (on only when `tilt` says) and the pedals.
struct DrivingControls {
    // Plain pointers to objects that the scene holds, gathered so that wireControls can hand them
    // to the scheme icons and the screen.
    Object* controls = nullptr;
    Object* steering = nullptr;
    Object* buttons = nullptr;
    Object* tilt = nullptr;
};

DrivingControls addDrivingControls(Scene& scene, Object& play, bool wheel, bool tilt) {
    DrivingControls made;
    // All the ways of steering are built, whichever is in use, so that the player can change
    // between them during a drive.
    Object& controls = scene.createObject("DrivingControls", &play);
    controls.addComponent<ControlsInGameChange>();
    made.controls = &controls;
    Object& steering = scene.createObject("SteeringWheel", &controls);
    steering.addComponent<SteeringGUI>().wheelTexture = GameArt::SteeringWheel();
    // The wheel and the two buttons are opposites: `wheel` shows one and hides the other. When
    // tilt is on, AddDrivingScreen passes false, so the buttons are shown.
    steering.setActive(wheel);
    made.steering = &steering;
    Object& buttons = scene.createObject("SteerButtons", &controls);
    for (const bool right : {false, true})
        addAxisButton(scene, right ? ObjectNames::SteerRight : ObjectNames::SteerLeft,
                      GameArt::SteerButton(right),
                      drivePage().at(right ? ObjectNames::SteerRight : ObjectNames::SteerLeft), "Horizontal",
                      right ? 1.0f : -1.0f, &buttons)
            .object()
            .getComponent<ScreenTexture>()
            ->keepAspect = true;
    buttons.setActive(!wheel);
    made.buttons = &buttons;
    Object& tiltSource = scene.createObject("TiltSteering", &controls);
    // Here the component is switched and not the object, unlike the wheel and the buttons.
    tiltSource.addComponent<platform::TiltInput>().setEnabled(tilt);
    made.tilt = &tiltSource;
    addPedals(scene, controls);
    // The first drive's hint beside the controls, until the car has gone a little way.
    std::string steer = "Steer with the arrows on the left";
    // Tilt comes before the wheel, so the hint names one way of steering even if both flags are
    // set.
    if (tilt)
        steer = "Tilt the phone to steer";
    else if (wheel)
        steer = "Turn the wheel on the left to steer";
    AddPicture(scene, "ControlsHint",
               boardFor("ControlsHint", "Hold GAS to go, BRAKE to slow or reverse\n" + steer, 26),
               drivePage().at("ControlsHint"), &controls)
        .object()
        .addComponent<ControlsHint>();
    return made;
}

// The banner of an achievement as it is earned, over the top of the road; hidden until one comes.
void addAchievementBanner(Scene& scene) {
    Object& holder = scene.createObject("AchievementBanner");
    ScreenTexture& board =
        AddPicture(scene, "AchievementBoard", boardFor("AchievementBoard", "ACHIEVEMENT\n\n", 26),
                   drivePage().at("AchievementBoard"), &holder);
    // The title is a text on the board's own object, so it shows and hides with the board.
    auto& title = board.object().addComponent<platform::ScreenText>();
    title.font = "DejaVuSans-Bold";
    title.fontSize = 34;
    title.color = Color(1, 0.86f, 0.3f, 1);
    title.anchor = platform::TextAnchor::MiddleCenter;
    title.pixelOffset = Vec2(280, 34);
    auto& banner = holder.addComponent<AchievementBanner>();
    // The component sits on the holder, not on the board it is given, so hiding the board does not
    // switch it off.
    banner.mtext_title = &title;
    banner.mg_banner = &board.object();
}

// The speed readout on its panel at the foot of the screen, between the steering and the pedals.
void addSpeedometer(Scene& scene, Object& play) {
    AddPicture(scene, "SpeedPanel", boardFor("SpeedPanel"), drivePage().at("SpeedPanel"), &play);
    // The text is placed apart from the panel behind it, each from its own entry in the layout.
    platform::ScreenText& speed =
        AddText(scene, "Speed", drivePage().at("Speed"), 34, Color(1, 1, 1, 1), &play);
    speed.object().addComponent<Speedometer>().mtext_speed = &speed;
}

// The pause button (named `pauseButton`) and the reset button at the top left of a drive's screen.
void addTopButtons(Scene& scene, Object& play, const std::string& pauseButton) {
    // The pause button's name comes from the caller, because the stunt courses use another; its
    // place and the reset button are common to both.
    const PageLayout& page = drivePage();
    AddButton(scene, pauseButton, "II", page.at("PauseButton"), page.width("PauseButton"),
              page.height("PauseButton"), &play);
    AddButton(scene, ObjectNames::Btn_Resetter, "RESET", page.at(ObjectNames::Btn_Resetter),
              page.width(ObjectNames::Btn_Resetter), page.height(ObjectNames::Btn_Resetter), &play);
}

// The kilometres driven at the top right and the speed readout at the foot of a drive's screen.
void addDistanceAndSpeed(Scene& scene, Object& play) {
    AddPicture(scene, "DistancePanel", boardFor("DistancePanel"), drivePage().at("DistancePanel"), &play);
    platform::ScreenText& km =
        AddText(scene, "DistanceDriven", drivePage().at("DistanceDriven"), 34, Color(1, 1, 1, 1), &play);
    // Shown until the counter first writes to it.
    km.text = "0.00 Km";
    km.object().addComponent<DrivenDistance>().mtext_km = &km;
    addSpeedometer(scene, play);
}

// The win page's time, best time and stars: a board under the title that slides in with it, its text
// centred on it.
platform::ScreenText& addResultBoard(Scene& scene, Object& page) {
    ScreenTexture& board = AddPicture(scene, "LevelResultBoard", boardFor("LevelResultBoard"),
                                      drivePage().at("LevelResultBoard"), &page);
    // Between the title's board at 0 and the first button at 0.1 s.
    slideFrom(board.object(), Edge::Top, 0.05f);
    auto& text = board.object().addComponent<platform::ScreenText>();
    text.font = "DejaVuSans-Bold";
    text.fontSize = 30;
    text.color = Color(1, 0.86f, 0.3f, 1);
    text.anchor = platform::TextAnchor::MiddleCenter;
    text.onPicture = true;
    return text;
}

// The win page with its result board and the fail page, each with its row of buttons (name, label), handed
// to the screen.
using ButtonRow = std::vector<std::pair<std::string, std::string>>;
// A template, because the timed drive and the stunt courses have different screen types; the type
// needs winPage, result and failPage.
template <class Screen>
void addEndPages(Scene& scene, Screen& screen, const ButtonRow& winButtons, const std::string& failTitle,
                 const ButtonRow& failButtons) {
    screen.winPage = &addLevelEndPage(scene, "LevelWinPage", "LEVEL COMPLETE!", winButtons);
    // The result board hangs under the win page, so that page must be made first.
    screen.result = &addResultBoard(scene, screen.winPage->object());
    screen.failPage = &addLevelEndPage(scene, "LevelFailPage", failTitle, failButtons);
}

// The achievement banner, the screen-button set, the sound set and the drive's music: last on every drive;
// also the layout's problems, one error line each.
void addDriveSets(Scene& scene) {
    // Reported once for each drive's screen, after its parts have been laid out.
    for (const std::string& line : drivePage().problems())
        scene.engine().log().error("layout: " + line);
    addAchievementBanner(scene);
    AddScreenButtonSet(scene);
    AddSoundSet(scene);
    AddMusic(scene, GameSoundClips().driveMusic);
}

// Hands the scheme choice its three controls (the player's own choice wins over the flags) and the screen
// its parts.
template <class Screen>
void wireControls(Screen& screen, SchemeIcons& choices, const DrivingControls& controls) {
    // Works for both screen types; each needs the members controls, steerControl, buttonControl
    // and tiltControl.
    choices.mg_wheel = controls.steering;
    choices.mg_buttons = controls.buttons;
    choices.mg_tilt = controls.tilt;
    // Comes after the three controls are handed over. With None the player has not chosen, and
    // what addDrivingControls showed stays.
    if (GameSettings::current.scheme != ControlScheme::None) choices.Show(GameSettings::current.scheme);
    screen.controls = controls.controls;
    screen.steerControl = controls.steering;
    screen.buttonControl = controls.buttons;
    screen.tiltControl = controls.tilt;
}

std::string tutorialText() {
    // The arrows are the fallback: the text changes for tilt and for the wheel, and any other
    // scheme keeps this one.
    std::string steer = "Tap the arrows on the left to steer.";
    const ControlScheme scheme = DrivingScheme();
    if (scheme == ControlScheme::Tilt)
        steer = "Tilt the phone to steer.";
    else if (scheme == ControlScheme::Wheel)
        steer = "Turn the wheel on the left to steer.";
    return "HOW TO DRIVE\n\n" + steer +
           "\nGAS and BRAKE are on the right,\nP is the hand brake.\n\nTAP HERE TO DRIVE";
}

} // namespace

DrivingScreen AddDrivingScreen(Scene& scene, bool timedLevels) {
    DrivingScreen screen;
    // Tilt wins when both flags are set, so the wheel is shown only without it.
    const bool wheel = StaticVariables::sv_steeringControl && !StaticVariables::sv_tiltControl;
    const Color ink(1, 1, 1, 1);

    // The panels, counters and controls of the drive hang under this object, so they can be hidden
    // together. The pause and end pages are outside it.
    Object& play = scene.createObject("PlayArea");
    play.setTag(Tags::PlayAreaUI);
    screen.playArea = &play;
    addTopButtons(scene, play, ObjectNames::Btn_Pause);

    const PageLayout& page = drivePage();
    AddPicture(scene, "DiamondPanel", boardFor("DiamondPanel"), page.at("DiamondPanel"), &play);
    AddPicture(scene, "DiamondIcon", GameArt::GemIcon(), page.at("DiamondIcon"), &play);
    screen.diamondCount = &AddText(scene, "DiamondCount", page.at("DiamondCount"), 40, ink, &play);
    // A first value, shown until the controller writes the count.
    screen.diamondCount->text = "0";

    addDistanceAndSpeed(scene, play);

    // How far the arrow's goal is, under the arrow; shown while the arrow points.
    ScreenTexture& goalPanel =
        AddPicture(scene, "GoalDistance", boardFor("GoalDistance"), page.at("GoalDistance"), &play);
    // The text sits on the panel's own object, so switching the panel off hides both.
    auto& goal = goalPanel.object().addComponent<platform::ScreenText>();
    goal.font = "DejaVuSans-Bold";
    goal.fontSize = 28;
    goal.color = ink;
    goal.anchor = platform::TextAnchor::MiddleCenter;
    // Half the panel's size puts the centred text in its middle: for 200 by 60 pixels that is
    // (100, 30).
    goal.pixelOffset = Vec2(static_cast<float>(page.width("GoalDistance")),
                            static_cast<float>(page.height("GoalDistance"))) *
                       0.5f;
    goalPanel.object().setActive(false);
    screen.goalDistance = &goal;

    // The three scheme icons; the chosen one stands out.
    Object& schemes = scene.createObject("ControlSchemes", &play);
    ScreenTexture& steerIcon =
        AddPicture(scene, "SchemeWheel", GameArt::SchemeIcon(0), page.at("SchemeWheel"), &schemes);
    ScreenTexture& buttonIcon =
        AddPicture(scene, "SchemeButtons", GameArt::SchemeIcon(1), page.at("SchemeButtons"), &schemes);
    ScreenTexture& tiltIcon =
        AddPicture(scene, "SchemeTilt", GameArt::SchemeIcon(2), page.at("SchemeTilt"), &schemes);
    for (ScreenTexture* icon : {&steerIcon, &buttonIcon, &tiltIcon})
        icon->keepAspect = true;
    // Given the three icons so that it can set off the chosen one; SchemeIcons below gets a
    // pointer to it.
    auto& scheme = schemes.addComponent<ControlEnabled>();
    scheme.mgui_steer = &steerIcon;
    scheme.mgui_btnTurn = &buttonIcon;
    scheme.mgui_tilt = &tiltIcon;
    // Tapping an icon picks its scheme.
    for (ScreenTexture* icon : {&steerIcon, &buttonIcon, &tiltIcon})
        icon->object().setTag(Tags::Untagged);
    auto& choices = schemes.addComponent<SchemeIcons>();
    choices.mscript_highlight = &scheme;
    choices.mgui_tiltIcon = &tiltIcon;

    // Just for worlds with level zones. In the others the timer, gate count, caption and end pages
    // are not made, and their pointers in the screen are not set here.
    if (timedLevels) {
        Object& timer = scene.createObject("TimerDisplay", &play);
        AddPicture(scene, "TimerPanel", boardFor("TimerPanel"), page.at("TimerPanel"), &timer);
        platform::ScreenText& time =
            AddText(scene, "TimerText", page.at("TimerText"), 46, Color(1, 0.86f, 0.3f, 1), &timer);
        // The text carries the tag, not the panel, so a search by tag finds the text itself.
        time.object().setTag(Tags::Timer);
        time.text = "0:00";
        AddPicture(scene, "GatePanel", boardFor("GatePanel"), page.at("GatePanel"), &timer);
        screen.gates = &AddText(scene, "GateCount", page.at("GateCount"), 32, ink, &timer);
        screen.gates->text = "GATE 0/5";
        screen.timerDisplay = &timer;
        // Outside the timer's object but under the play area, so the caption and the timer can be
        // shown in turn.
        Object& free = scene.createObject("FreeDriveCaption", &play);
        AddPicture(scene, "FreeDriveBoard", boardFor("FreeDriveBoard", "FOLLOW THE ARROW TO A LEVEL", 24),
                   page.at("FreeDriveBoard"), &free);
        screen.levelNotUI = &free;
    }

    // The driving controls, hidden until the tutorial picture is tapped.
    wireControls(screen, choices, addDrivingControls(scene, play, wheel, StaticVariables::sv_tiltControl));

    // The tutorial picture over the middle; tapping it brings the controls.
    const platform::Rect tutorialSize{0, 0, static_cast<float>(page.width("Tutorial")),
                                      static_cast<float>(page.height("Tutorial"))};
    screen.tutorial = &AddScreenTexture(scene, "Tutorial", boardFor("Tutorial", tutorialText(), 30),
                                        tutorialSize, page.at("Tutorial"), &play);
    // Given no parent, unlike the tutorial picture, so it does not hang under the play area.
    ScreenTexture& hand =
        AddPicture(scene, "TutorialHand", GameArt::PointingHand(), TutorialHand::Start, nullptr);
    hand.object().setTag(Tags::Tuts);
    hand.object().addComponent<FingerPosi>();

    screen.pausePage = &addPausePage(scene, ObjectNames::Btn_Resume, ObjectNames::Btn_Retry);

    // The same condition as for the timer: a drive without levels can be neither won nor failed.
    if (timedLevels) {
        namespace N = ObjectNames;
        addEndPages(
            scene, screen,
            {{N::Btn_RetryTimer, "AGAIN"}, {N::Btn_BackToGame, "DRIVE ON"}, {N::Btn_HomeLevel, "HOME"}},
            "TIME UP!",
            {{N::Btn_RetryTimer, "RETRY"}, {N::Btn_BackToGame, "GIVE UP"}, {N::Btn_HomeLevel, "HOME"}});
    }

    // Last, after every page of the screen exists.
    addDriveSets(scene);
    return screen;
}

Object& AddDrivingCamera(Scene& scene, Color sky, float farClip) {
    // Dresses the scene's main camera for driving: sky colour and clipping, the chasing, and the
    // arrow that points to the goal.
    Object& camera = AddMainCamera(scene, false);
    auto& view = *camera.getComponent<platform::Camera>();
    view.backgroundColor = sky;
    // The caller's draw distance; the near plane is fixed at half a metre.
    view.farClip = farClip;
    view.nearClip = 0.5f;
    view.fieldOfView = 58.0f;
    camera.addComponent<ChaseCamera>();

    // The arrow hangs over the car, ahead of the camera, and the controller turns it in its plane toward the
    // goal, as a compass needle turns. The plane is the ground tipped toward the camera, so that seen from
    // the low camera the arrow shows its face: a goal ahead points up the screen, one behind down it.
    static const platform::MeshRef arrow = shared(mb::arrow(1.2f, 0.85f, 0.2f, Color(1.0f, 0.78f, 0.1f, 1)));
    Object& dial = scene.createObject("DirectionDial", &camera);
    // In the camera's own space, 6.4 m ahead and a little above the middle of the view, so the
    // arrow keeps its place on the screen.
    dial.transform().setLocalPosition(Vec3(0, 0.85f, 6.4f));
    dial.transform().setLocalRotation(platform::angleAxis(-38.0f, Vec3(1, 0, 0)));
    // Separate from the dial: the dial holds the tilt and the pointer does the turning, so the
    // arrow turns within the tilted plane without upsetting it.
    Object& pointer = scene.createObject("DirectionArrow", &dial);
    pointer.setTag(Tags::ArrowDirection);
    Object& picture = addDrawn(scene, "ArrowPicture", arrow, Vec3(0), &pointer);
    picture.transform().setLocalPosition(Vec3(0));
    // Unlit, so the arrow reads the same in sun and rain.
    picture.getComponent<platform::Renderer>()->unlit = true;
    return camera;
}

// Joins the world and the screen in one GameManager. The screen must be complete by now, because
// its pointers are copied here and later changes to the struct would not arrive.
GameManager& AddLevelController(Scene& scene, const DrivingScreen& screen, Vec3 start,
                                const std::vector<Vec3>& levelSites) {
    Object& startMarker = scene.createObject("CarStart");
    // The marker stands at the world's start, and the controller is given its transform as the
    // starting place.
    startMarker.transform().setPosition(start);
    // The level zones go under here; the controller hides them while a timed level runs.
    Object& levelParent = scene.createObject("LevelParent");
    Object& sites = scene.createObject("LevelSites");

    Object& o = scene.createObject("GameManager");
    auto& game = o.addComponent<GameManager>();
    o.addComponent<LevelLockManager>();
    game.mg_carArray = PlayerCarTemplates();
    game.mt_iniPosi = &startMarker.transform();
    // In a world without level zones AddDrivingScreen has not set the timer, caption, gate count,
    // result and end pages that are passed on here.
    game.mg_timerUIDisplay = screen.timerDisplay;
    game.mg_levelNotUI = screen.levelNotUI;
    game.mscript_levelWinUI = screen.winPage;
    game.mscript_levelFailUI = screen.failPage;
    game.mg_levelParent = &levelParent;
    // Kept in the caller's order, so entry i of the list belongs to level zone i; the objects'
    // names count from 1.
    for (std::size_t i = 0; i < levelSites.size(); ++i) {
        Object& site = scene.createObject("LevelSite" + std::to_string(i + 1), &sites);
        site.transform().setPosition(levelSites[i]);
        game.mt_lvlPosi.push_back(&site.transform());
    }
    game.mgui_tuts = screen.tutorial;
    game.newcontrols = screen.controls;
    game.mtext_dCount = screen.diamondCount;
    game.mtext_goal = screen.goalDistance;
    game.mtext_gates = screen.gates;
    game.mtext_result = screen.result;
    // After the fields above are filled, from the same screen.
    WireSteering(game, screen);
    AddDriveHelpers(scene);
    return game;
}

void AddDriveHelpers(Scene& scene) {
    // Two helpers, each on an object of its own, made by a separate function so that a drive
    // without this level controller can have them too.
    scene.createObject("VehicleReset").addComponent<ForcedReset>();
    scene.createObject("AchievementHandler").addComponent<AchievementHandler>();
}

// ---- The stunt courses' screen.

StuntScreen AddStuntScreen(Scene& scene) {
    // The counterpart of AddDrivingScreen for the stunt courses. It shares the buttons, readouts,
    // controls and end pages, and has a running clock in place of diamonds, arrow distance and
    // level timer.
    StuntScreen screen;
    const Color ink(1, 1, 1, 1);

    Object& play = scene.createObject("PlayArea");
    play.setTag(Tags::PlayAreaUI);
    screen.playArea = &play;
    // The stunt courses' own pause button name; the pause page and the end pages below use stunt
    // names as well.
    addTopButtons(scene, play, ObjectNames::Btn_PauseStunt);
    addDistanceAndSpeed(scene, play);
    AddPicture(scene, "RunTimePanel", boardFor("RunTimePanel"), drivePage().at("RunTimePanel"), &play);
    screen.runTime =
        &AddText(scene, "RunTime", drivePage().at("RunTime"), 40, Color(1, 0.86f, 0.3f, 1), &play);
    // Shown until the clock first writes, with tenths, unlike the timed levels' "0:00".
    screen.runTime->text = "0:00.0";

    // The stunt courses are driven with the wheel; the controller shows these when the course starts.
    const DrivingControls controls = addDrivingControls(scene, play, true, false);
    // The player's own choice of scheme wins here too.
    wireControls(screen, controls.controls->addComponent<SchemeIcons>(), controls);

    // Restart here goes back to the start of the course; returning to the last save point is
    // offered on the fail page alone.
    screen.pausePage = &addPausePage(scene, ObjectNames::Btn_ResumeStunt, ObjectNames::Btn_RetryStuntStart);

    namespace N = ObjectNames;
    // Falling off is the failure here, hence another title and a choice between the save point and
    // a full restart.
    addEndPages(
        scene, screen,
        {{N::Btn_BackToGameStunt, "DRIVE ON"}, {N::Btn_RetryStuntStart, "AGAIN"}, {N::Btn_HomeLevel, "HOME"}},
        "YOU FELL OFF!",
        {{N::Btn_RetryStunt, "SAVE POINT"}, {N::Btn_RetryStuntStart, "RESTART"}, {N::Btn_HomeLevel, "HOME"}});

    addDriveSets(scene);
    return screen;
}

} // namespace OpenWorld
