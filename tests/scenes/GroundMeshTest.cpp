#include "platform/MeshBuilder.h"
#include "platform/Renderer.h"
#include "scenes/WorldKit.h"
#include "scenes/WorldScene.h"
#include "support/TestEngine.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The grass left out under the roads, pavements and buildings that hide it, and the hills' halves under it.
namespace {

using OpenWorld::GroundArea;
using platform::Mesh;
using platform::Vec2;
using platform::Vec3;

constexpr float kSize = 2400.0f;
constexpr float kMargin = 1.0f;
const platform::Color kGrass(0.3f, 0.5f, 0.2f, 1.0f);

// Whether a flat triangle of the mesh lies over the point (x, z), borders included.
bool grassAt(const Mesh& mesh, Vec2 p) {
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[t]].position,
                   b = mesh.vertices[mesh.indices[t + 1]].position,
                   c = mesh.vertices[mesh.indices[t + 2]].position;
        if (a.y != 0.0f || b.y != 0.0f || c.y != 0.0f) continue;
        const auto side = [&](Vec3 u, Vec3 v) {
            return (v.x - u.x) * (p.y - u.z) - (v.z - u.z) * (p.x - u.x);
        };
        const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
        if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
    }
    return false;
}

// The upward area of the flat triangles: how much grass is drawn, each piece once.
float flatArea(const Mesh& mesh) {
    float area = 0.0f;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[t]].position,
                   b = mesh.vertices[mesh.indices[t + 1]].position,
                   c = mesh.vertices[mesh.indices[t + 2]].position;
        if (a.y == 0.0f && b.y == 0.0f && c.y == 0.0f) area += glm::cross(b - a, c - a).y * 0.5f;
    }
    return area;
}

TEST(GroundMesh, UncutItIsThePlaneItReplaces) {
    const Mesh cut = OpenWorld::groundMesh(kSize, kGrass, {}, kMargin);
    const Mesh plane = platform::MeshBuilder::plane(Vec2(kSize), Vec2(kSize / 7.0f), kGrass, 8);
    // The same triangles, corner for corner, texture places included.
    auto corners = [](const Mesh& m) {
        std::vector<std::vector<float>> out;
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            std::vector<float> triangle;
            for (int k = 0; k < 3; ++k) {
                const platform::Vertex& v = m.vertices[m.indices[t + static_cast<std::size_t>(k)]];
                triangle.insert(triangle.end(), {v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y});
            }
            out.push_back(triangle);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(corners(cut), corners(plane));
}

struct CutCase {
    const char* name;
    std::vector<GroundArea> covered;
    float holeArea; // the covered union less the margin along its outline
    std::vector<Vec2> hole, grass;
};

class GroundCut : public testing::TestWithParam<CutCase> {};

TEST_P(GroundCut, LeavesOutTheCoveredUnionLessItsMarginAndNothingElse) {
    const CutCase& c = GetParam();
    const Mesh mesh = OpenWorld::groundMesh(kSize, kGrass, c.covered, kMargin);
    EXPECT_NEAR(flatArea(mesh), kSize * kSize - c.holeArea, 2.0f);
    for (Vec2 p : c.hole)
        EXPECT_FALSE(grassAt(mesh, p)) << p.x << "," << p.y;
    for (Vec2 p : c.grass)
        EXPECT_TRUE(grassAt(mesh, p)) << p.x << "," << p.y;
    // Every corner keeps the texture place the uncut plane gives that point.
    for (const platform::Vertex& v : mesh.vertices) {
        EXPECT_NEAR(v.uv.x, (v.position.x / kSize + 0.5f) * kSize / 7.0f, 1e-3f);
        EXPECT_NEAR(v.uv.y, (v.position.z / kSize + 0.5f) * kSize / 7.0f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroundCut,
    testing::Values(
        CutCase{"OneRoad",
                {{Vec2(-6, -100), Vec2(6, 100), 0.03f}},
                10.0f * 198.0f,
                {Vec2(0, 0), Vec2(4.9f, 98.9f)},
                {Vec2(5.1f, 0), Vec2(0, 99.1f), Vec2(-7, 0)}},
        // Abutting areas make one hole, with no grass along the line where they meet.
        CutCase{"RoadBesidePavement",
                {{Vec2(-6, -100), Vec2(6, 100), 0.03f}, {Vec2(6, -100), Vec2(80, 100), 0.06f}},
                84.0f * 198.0f,
                {Vec2(6, 0), Vec2(5.9f, 50), Vec2(78.9f, 0)},
                {Vec2(79.1f, 0), Vec2(-5.1f, 0), Vec2(30, 99.1f)}},
        // Overlapping areas count once; a cell of the plane's own grid (every 300 m) runs through the hole.
        CutCase{"OverlapAcrossACell",
                {{Vec2(280, -10), Vec2(330, 10), 0.03f}, {Vec2(300, -10), Vec2(340, 10), 0.05f}},
                58.0f * 18.0f,
                {Vec2(300, 0), Vec2(281.1f, 8.9f)},
                {Vec2(280.9f, 0), Vec2(339.1f, 9.5f)}},
        // Past the square's edge there is nothing to cut.
        CutCase{"OverTheEdge",
                {{Vec2(1150, -10), Vec2(1300, 10), 0.0f}},
                49.0f * 18.0f,
                {Vec2(1199.9f, 0), Vec2(1151.1f, 0)},
                {Vec2(1150.9f, 0), Vec2(1180, 9.1f)}}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// Vertical triangles of the mesh: (lowest x, highest x, lowest z, highest z, top y, the way they face).
struct Skirt {
    Vec3 min, max, facing;
};

std::vector<Skirt> skirts(const Mesh& mesh) {
    std::vector<Skirt> out;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[t]].position,
                   b = mesh.vertices[mesh.indices[t + 1]].position,
                   c = mesh.vertices[mesh.indices[t + 2]].position;
        const Vec3 n = glm::cross(b - a, c - a);
        if (std::abs(n.y) > 1e-6f) continue;
        out.push_back({glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c)), glm::normalize(n)});
    }
    return out;
}

TEST(GroundCut, ASkirtUnderTheEdgeFacesOutAndStopsJustUnderTheSurface) {
    const Mesh mesh = OpenWorld::groundMesh(kSize, kGrass, {{Vec2(-6, -100), Vec2(6, 100), 0.03f}}, kMargin);
    const std::vector<Skirt> found = skirts(mesh);
    ASSERT_FALSE(found.empty());
    for (const Skirt& s : found) {
        EXPECT_FLOAT_EQ(s.min.y, 0.0f);
        EXPECT_NEAR(s.max.y, 0.029f, 1e-5f);
        // On the hole's outline, facing away from its middle.
        const Vec3 mid = (s.min + s.max) * 0.5f;
        const bool onSide = std::abs(std::abs(mid.x) - 5.0f) < 1e-3f,
                   onEnd = std::abs(std::abs(mid.z) - 99.0f) < 1e-3f;
        EXPECT_TRUE(onSide || onEnd);
        EXPECT_GT(glm::dot(s.facing, Vec3(mid.x, 0, mid.z)), 0.0f);
    }
    // Walls stand on the ground: nothing to see under their edge.
    EXPECT_TRUE(
        skirts(OpenWorld::groundMesh(kSize, kGrass, {{Vec2(-6, -6), Vec2(6, 6), 0.0f}}, kMargin)).empty());
}

TEST(GroundCut, AStepUpFromOneSurfaceToTheNextHasAWallUnderTheHigherEdge) {
    // A road (z from -100 to -6) running into a junction that stands higher (z from -6 to 6).
    const Mesh mesh = OpenWorld::groundMesh(
        kSize, kGrass, {{Vec2(-6, -100), Vec2(6, -6), 0.03f}, {Vec2(-6, -6), Vec2(6, 6), 0.05f}}, kMargin);
    std::vector<Skirt> step;
    for (const Skirt& s : skirts(mesh))
        if (std::abs(s.min.z - (-6.0f)) < 1e-3f && std::abs(s.max.z - (-6.0f)) < 1e-3f) step.push_back(s);
    // Right under the junction's edge, across the hole (x from -5 to 5), just under the junction, facing the
    // road.
    ASSERT_FALSE(step.empty());
    float across = 0.0f;
    for (const Skirt& s : step) {
        EXPECT_NEAR(s.max.y, 0.049f, 1e-5f);
        EXPECT_LT(s.facing.z, -0.99f);
        across += (s.max.x - s.min.x) * 0.5f; // two triangles a piece
    }
    EXPECT_NEAR(across, 10.0f, 1e-2f);
    // Down from the junction to the road there is no gap to see through: no wall under the road's end.
    for (const Skirt& s : skirts(mesh))
        EXPECT_FALSE(std::abs(s.min.z - (-7.0f)) < 1e-3f && s.max.z - s.min.z < 1e-3f);
}

TEST(GroundHills, NoHillKeepsATriangleWhollyUnderTheGrass) {
    TestEngine game;
    platform::Scene scene(game.engine);
    OpenWorld::AddHills(scene, 720.0f, kGrass, 22, 7);
    int hills = 0;
    for (platform::Object* o : scene.objects()) {
        if (o->name().rfind("Hills", 0) != 0) continue;
        const platform::Renderer* r = o->getComponent<platform::Renderer>();
        ASSERT_TRUE(r && r->mesh);
        ++hills;
        const Mesh& m = *r->mesh;
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
            EXPECT_FALSE(m.vertices[m.indices[t]].position.y < 0.0f &&
                         m.vertices[m.indices[t + 1]].position.y < 0.0f &&
                         m.vertices[m.indices[t + 2]].position.y < 0.0f);
    }
    EXPECT_GT(hills, 0);
}

} // namespace

namespace {

// The smallest box holding every area.
GroundArea extentOf(const std::vector<GroundArea>& areas) {
    GroundArea box{Vec2(1e9f), Vec2(-1e9f)};
    for (const GroundArea& a : areas) {
        box.min = glm::min(box.min, a.min);
        box.max = glm::max(box.max, a.max);
    }
    return box;
}

TEST(GroundAirport, ThePavingTurnsByQuartersAndIsLeftAloneOtherwise) {
    const Vec3 centre(100, 0, -50);
    const GroundArea along = extentOf(OpenWorld::AirportGround(centre, Vec2(65, 205), 0.0f));
    // From the apron's far side to the runway's, and the runway's length.
    EXPECT_NEAR(along.min.x, 100 - 61.0f, 1e-3f);
    EXPECT_NEAR(along.max.x, 100 + 65 * 0.45f + 15, 1e-3f);
    EXPECT_NEAR(along.min.y, -50 - 190.0f, 1e-3f);
    EXPECT_NEAR(along.max.y, -50 + 190.0f, 1e-3f);
    for (float heading : {90.0f, 180.0f, -90.0f}) {
        const GroundArea turned = extentOf(OpenWorld::AirportGround(centre, Vec2(65, 205), heading));
        const Vec2 size = turned.max - turned.min;
        const bool quarter = std::abs(std::fmod(std::abs(heading), 180.0f) - 90.0f) < 1.0f;
        EXPECT_NEAR(size.x, quarter ? 380.0f : 65 * 0.45f + 15 + 61, 1e-2f) << heading;
        EXPECT_NEAR(size.y, quarter ? 65 * 0.45f + 15 + 61 : 380.0f, 1e-2f) << heading;
    }
    EXPECT_TRUE(OpenWorld::AirportGround(centre, Vec2(65, 205), 30.0f).empty());
}

TEST(GroundWorld, TrafficHasNoGrassUnderItsTownRoadsAndRunwayButGrassInTheCountry) {
    TestEngine game;
    platform::Scene scene(game.engine);
    BuildShippedWorld(scene, "Traffic");
    platform::Object* ground = scene.find("Ground");
    ASSERT_NE(ground, nullptr);
    const Mesh& mesh = *ground->getComponent<platform::Renderer>()->mesh;
    // A block's middle, a street's middle, a junction, the runway's middle.
    for (Vec2 p : {Vec2(-200, -120), Vec2(-240, -120), Vec2(0, 0), Vec2(221 + 65 * 0.45f, 0)})
        EXPECT_FALSE(grassAt(mesh, p)) << p.x << "," << p.y;
    // Beside the town's outer street, and out in the country.
    for (Vec2 p : {Vec2(-247.5f, -120), Vec2(-300, 300), Vec2(700, -700)})
        EXPECT_TRUE(grassAt(mesh, p)) << p.x << "," << p.y;
}

} // namespace
