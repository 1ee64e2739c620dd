/*
 * Builds procedural meshes and compares them with geometry worked out separately by hand. One
 * table pairs each shape with its expected bounds and, for closed shapes, its volume. Three tests
 * walk that table for well-formed data, for winding that agrees with the normals, and for a sealed
 * surface around the right volume. The helpers above the table read triangles through the index
 * list, so they rely on indices being in range, which the first test asserts. The remaining tests
 * build their own meshes for degenerate sizes, shading, texture tiling, wheel colours and merging.
 */
#include "platform/MeshBuilder.h"

#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

namespace MB = platform::MeshBuilder;
using platform::Color;
using platform::Mat4;
using platform::Mesh;
using platform::Vec2;
using platform::Vec3;

constexpr float kPi = glm::pi<float>();

// Indices are flat triples, so triangle 2 with k = 1 reads index 7. Nothing is bounds checked:
// callers keep the triangle below indices.size() / 3 and k within 0 to 2.
Vec3 corner(const Mesh& m, std::size_t triangle, int k) {
    return m.vertices[m.indices[triangle * 3 + static_cast<std::size_t>(k)]].position;
}

// Signed volume enclosed by the triangles (positive when they wind outward).
float signedVolume(const Mesh& m) {
    // Each triangle forms a tetrahedron with the origin, of signed volume a·(b×c)/6. The parts
    // outside the solid cancel, so the origin may lie anywhere, but the sum only means a volume
    // when the surface is closed. For a centred unit cube each face adds 1/6, giving 1.
    float v = 0.0f;
    for (std::size_t t = 0; t < m.indices.size() / 3; ++t)
        v += glm::dot(corner(m, t, 0), glm::cross(corner(m, t, 1), corner(m, t, 2))) / 6.0f;
    return v;
}

float regularPolygonArea(float radius, int sides) {
    // One isosceles triangle per side, with its apex at the centre. Radius 0.5 with 24 sides gives
    // about 0.7765, while the circle has 0.7854; that gap of over 1% would fail the 1e-4 tolerance
    // used for the cylinder and cone.
    return 0.5f * static_cast<float>(sides) * radius * radius *
           std::sin(2.0f * kPi / static_cast<float>(sides));
}

// The inner box, a slab on each face, a quarter cylinder along each edge and a sphere's eighth at each
// corner.
float roundedBoxVolume(Vec3 size, float r) {
    // The four quarter cylinders along one axis make a whole one, and the eight corners make a
    // whole sphere. Size (2, 1, 1) with r = 0.2 leaves an inner box of (1.6, 0.6, 0.6) and a total
    // of about 1.873.
    const Vec3 i = size - Vec3(2.0f * r);
    return i.x * i.y * i.z + 2.0f * r * (i.x * i.y + i.y * i.z + i.x * i.z) +
           kPi * r * r * (i.x + i.y + i.z) + 4.0f / 3.0f * kPi * r * r * r;
}

// Every edge used once in each direction: the surface has no holes and no flipped triangles.
bool watertight(const Mesh& m) {
    // Positions, not indices: shapes duplicate vertices along hard edges.
    auto key = [](Vec3 p) {
        // Rounding to a grid of 0.0001 gives the same key to corners that differ only by float
        // error, and -0 the same key as 0.
        return std::to_string(std::lround(p.x * 1e4f)) + "," + std::to_string(std::lround(p.y * 1e4f)) + "," +
               std::to_string(std::lround(p.z * 1e4f));
    };
    std::multiset<std::string> edges;
    for (std::size_t t = 0; t < m.indices.size() / 3; ++t)
        for (int k = 0; k < 3; ++k) {
            const std::string a = key(corner(m, t, k)), b = key(corner(m, t, (k + 1) % 3));
            // A triangle with two coinciding corners, as at a pole, loses its zero-length edge
            // here; its other two edges run opposite ways and balance each other.
            if (a != b) edges.insert(a + ">" + b);
        }
    for (const std::string& e : edges) {
        const auto split = e.find('>');
        const std::string reverse = e.substr(split + 1) + ">" + e.substr(0, split);
        // Counts are compared rather than required to be one, so an edge where four triangles meet
        // passes when two run each way.
        if (edges.count(e) != edges.count(reverse)) return false;
    }
    return true;
}

struct Shape {
    std::string name;
    std::function<Mesh()> make;
    Vec3 min, max;
    // False for an open sheet, whose border edges have no partner and which encloses nothing.
    bool closed;
    float volume; // expected enclosed volume when closed (0: only checked positive)
    // A fraction of the volume, not an absolute amount: 1e-4 on the box's 48 allows 0.0048.
    float volumeTolerance;
};

// Expected values come from formulas for the faceted solid where one is simple. The sphere is
// compared with the ideal ball instead, hence its wide 15% tolerance.
std::vector<Shape> shapes() {
    // The wheel's lambda captures these by value because it runs after this function has returned.
    const float wheelR = 0.3f, wheelW = 0.2f;
    return {
        {"box", [] { return MB::box(Vec3(2, 4, 6)); }, Vec3(-1, -2, -3), Vec3(1, 2, 3), true, 48.0f, 1e-4f},
        {"rounded box", [] { return MB::roundedBox(Vec3(2, 1, 1), 0.2f); }, Vec3(-1, -0.5f, -0.5f),
         Vec3(1, 0.5f, 0.5f), true, roundedBoxVolume(Vec3(2, 1, 1), 0.2f), 0.01f},
        {"cylinder", [] { return MB::cylinder(0.5f, 2.0f, Color(1), 24); }, Vec3(-0.5f, -1, -0.5f),
         Vec3(0.5f, 1, 0.5f), true, regularPolygonArea(0.5f, 24) * 2.0f, 1e-4f},
        {"wheel", [=] { return MB::wheel(wheelR, wheelW); }, Vec3(-wheelW / 2, -wheelR, -wheelR),
         Vec3(wheelW / 2, wheelR, wheelR), true, 0.0f, 0.0f},
        {"sphere", [] { return MB::sphere(1.0f); }, Vec3(-1), Vec3(1), true, 4.0f / 3.0f * kPi, 0.15f},
        {"cone", [] { return MB::cone(0.5f, 1.0f, Color(1), 24); }, Vec3(-0.5f, 0, -0.5f),
         Vec3(0.5f, 1, 0.5f), true, regularPolygonArea(0.5f, 24) / 3.0f, 1e-4f},
        {"plane", [] { return MB::plane(Vec2(4, 2), Vec2(3, 5), Color(1), 4); }, Vec3(-2, 0, -1),
         Vec3(2, 0, 1), false, 0.0f, 0.0f},
        {"ramp", [] { return MB::ramp(Vec3(1, 0.5f, 2)); }, Vec3(-0.5f, 0, -1), Vec3(0.5f, 0.5f, 1), true,
         0.5f, 1e-4f},
        {"arrow", [] { return MB::arrow(2.0f, 1.0f, 0.1f); }, Vec3(-0.5f, 0, -1), Vec3(0.5f, 0.1f, 1), true,
         // Shaft 0.4 wide over the 1.1 before the head, head 1 wide over 0.9.
         (0.4f * 1.1f + 0.5f * 1.0f * 0.9f) * 0.1f, 1e-4f},
        {"octahedron", [] { return MB::octahedron(1.0f); }, Vec3(-1), Vec3(1), true, 4.0f / 3.0f, 1e-4f},
        {"gem", [] { return MB::gem(1.0f, 1.0f); }, Vec3(-1, -0.6f, -1), Vec3(1, 0.4f, 1), true, 0.0f, 0.0f},
    };
}

} // namespace

TEST(MeshBuilder, EveryShapeIsWellFormedWithItsBounds) {
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.name);
        const Mesh m = s.make();
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (std::uint32_t i : m.indices)
            ASSERT_LT(i, m.vertices.size());
        for (const platform::Vertex& v : m.vertices) {
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            ASSERT_TRUE(std::isfinite(v.uv.x) && std::isfinite(v.uv.y));
        }
        for (int axis = 0; axis < 3; ++axis) {
            // These are the bounds stored in the mesh, not ones recomputed from its vertices.
            EXPECT_NEAR(m.boundsMin[axis], s.min[axis], 1e-5f) << "axis " << axis;
            EXPECT_NEAR(m.boundsMax[axis], s.max[axis], 1e-5f) << "axis " << axis;
        }
        EXPECT_FALSE(m.name.empty());
    }
}

TEST(MeshBuilder, TrianglesWindOutwardAlongTheirNormals) {
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.name);
        const Mesh m = s.make();
        int disagreeing = 0;
        for (std::size_t t = 0; t < m.indices.size() / 3; ++t) {
            const Vec3 cross =
                glm::cross(corner(m, t, 1) - corner(m, t, 0), corner(m, t, 2) - corner(m, t, 0));
            // A collapsed triangle has no direction to compare.
            if (glm::length(cross) < 1e-9f) continue;
            Vec3 n(0.0f);
            for (int k = 0; k < 3; ++k)
                n += m.vertices[m.indices[t * 3 + static_cast<std::size_t>(k)]].normal;
            // Only the sign matters, so the summed normals need no normalising. Winding and
            // normals that both pointed inward would still agree here; the volume test catches
            // that case.
            disagreeing += glm::dot(cross, n) <= 0.0f;
        }
        EXPECT_EQ(disagreeing, 0);
    }
}

TEST(MeshBuilder, ClosedShapesAreWatertightAndEncloseTheirVolume) {
    for (const Shape& s : shapes()) {
        if (!s.closed) continue;
        SCOPED_TRACE(s.name);
        const Mesh m = s.make();
        EXPECT_TRUE(watertight(m));
        const float volume = signedVolume(m);
        // For the wheel and the gem, which have no expected figure, this is the only check on
        // volume.
        EXPECT_GT(volume, 0.0f) << "inside out";
        if (s.volume > 0.0f) {
            EXPECT_NEAR(volume, s.volume, s.volume * s.volumeTolerance);
        }
    }
}

TEST(MeshBuilder, ThinAndDegenerateSizesStayFinite) {
    // Oversized and zero radii, counts too low to form a solid, and a box of no size, whose
    // normals cannot come from normalising a zero cross product. Each must still yield triangles.
    const std::vector<Mesh> meshes = {MB::roundedBox(Vec3(1, 0.1f, 1), 5.0f),
                                      MB::roundedBox(Vec3(1), 0.0f),
                                      MB::roundedBox(Vec3(1), 0.5f, Color(1), 0),
                                      MB::cylinder(1, 1, Color(1), 1),
                                      MB::sphere(1, Color(1), 0, 0),
                                      MB::plane(Vec2(1), Vec2(1), Color(1), 0),
                                      MB::gem(1, 1, Color(1), 1),
                                      MB::wheel(0.3f, 0.2f, Color(0), Color(1), 2),
                                      MB::box(Vec3(0))};
    for (const Mesh& m : meshes) {
        SCOPED_TRACE(m.name);
        EXPECT_FALSE(m.indices.empty());
        for (const platform::Vertex& v : m.vertices) {
            ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
                        std::isfinite(v.position.z));
            ASSERT_TRUE(std::isfinite(v.normal.x) && std::isfinite(v.normal.y) && std::isfinite(v.normal.z));
        }
    }
    // A radius beyond half the thinnest side is held to it: the slab stays 0.1 thick.
    const Mesh slab = MB::roundedBox(Vec3(1, 0.1f, 1), 5.0f);
    EXPECT_NEAR(slab.boundsMax.y - slab.boundsMin.y, 0.1f, 1e-5f);
    // Unclamped, the inner box would be 0.1 - 10 = -9.9 thick; the radius has to be held to 0.05.
    EXPECT_GT(signedVolume(slab), 0.0f);
}

TEST(MeshBuilder, RoundedBoxIsSmoothAndBoxIsFlat) {
    // Flat: every vertex normal is one of the six axes. Rounded: the corners have diagonal normals.
    auto diagonalNormals = [](const Mesh& m) {
        // All three components must exceed 0.1, so normals along a rounded edge, which have one
        // zero component, are not counted.
        int n = 0;
        for (const platform::Vertex& v : m.vertices)
            n += std::abs(v.normal.x) > 0.1f && std::abs(v.normal.y) > 0.1f && std::abs(v.normal.z) > 0.1f;
        return n;
    };
    EXPECT_EQ(diagonalNormals(MB::box(Vec3(1))), 0);
    EXPECT_GT(diagonalNormals(MB::roundedBox(Vec3(1), 0.2f)), 0);
}

TEST(MeshBuilder, PlaneTilesItsTextureAndFacesUp) {
    const Mesh m = MB::plane(Vec2(10, 20), Vec2(4, 8), Color(1), 5);
    // Five divisions a side make 6 x 6 shared vertices, and 25 cells of two triangles each.
    EXPECT_EQ(m.vertices.size(), 36u);
    EXPECT_EQ(m.indices.size(), 5u * 5u * 6u);
    Vec2 lo(1e9f), hi(-1e9f);
    for (const platform::Vertex& v : m.vertices) {
        lo = glm::min(lo, v.uv);
        hi = glm::max(hi, v.uv);
        EXPECT_EQ(v.normal, Vec3(0, 1, 0));
    }
    EXPECT_EQ(lo, Vec2(0, 0));
    EXPECT_EQ(hi, Vec2(4, 8));
}

TEST(MeshBuilder, WheelHasADarkTyreAndABrightRim) {
    const Color tyre(0.1f, 0.1f, 0.1f, 1), rim(0.8f, 0.8f, 0.8f, 1);
    const float radius = 0.4f;
    const Mesh m = MB::wheel(radius, 0.25f, tyre, rim);
    int treadDark = 0, tread = 0, hubBright = 0, hub = 0, treadShades = 0;
    std::set<float> shades;
    // Farthest x among vertices near the axle, which runs along x. It needs its own pass, since
    // the next loop uses the final value to pick out the hub's outer faces.
    float capX = 0.0f;
    for (const platform::Vertex& v : m.vertices)
        if (std::hypot(v.position.y, v.position.z) <= radius * 0.2f + 1e-4f)
            capX = std::max(capX, v.position.x);
    for (const platform::Vertex& v : m.vertices) {
        const float r = std::hypot(v.position.y, v.position.z);
        if (std::abs(r - radius) < 1e-4f) {
            ++tread;
            // An upper limit only, so grooves may be darker than the tyre colour.
            treadDark += v.color.r <= tyre.r + 1e-4f;
            shades.insert(v.color.r);
        } else if (r <= radius * 0.2f + 1e-4f && std::abs(std::abs(v.position.x) - capX) < 1e-4f) {
            ++hub;
            hubBright += v.color.r >= 0.6f;
        }
    }
    treadShades = static_cast<int>(shades.size());
    // Without this, finding no tread vertices would let the comparison below pass as 0 == 0.
    EXPECT_GT(tread, 0);
    EXPECT_EQ(treadDark, tread);
    EXPECT_GE(treadShades, 2) << "tread blocks and grooves";
    EXPECT_GT(hub, 0);
    EXPECT_EQ(hubBright, hub);
}

TEST(MeshBuilder, MergePlacesPartsAndKeepsMirroredPartsFacingOut) {
    const Mat4 left = glm::translate(Mat4(1.0f), Vec3(-2, 0, 0));
    // Mirrored and turned a quarter about y: its +x face ends up facing +z.
    const Mat4 mirrored = glm::rotate(glm::translate(Mat4(1.0f), Vec3(2, 0, 0)), kPi / 2, Vec3(0, 1, 0)) *
                          glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
    const Mesh ramp = MB::ramp(Vec3(1, 1, 1));
    const Mesh merged = MB::merge({{MB::box(Vec3(1)), left}, {ramp, mirrored}}, "pair");
    EXPECT_EQ(merged.name, "pair");
    EXPECT_EQ(merged.vertices.size(), MB::box(Vec3(1)).vertices.size() + ramp.vertices.size());
    EXPECT_NEAR(merged.boundsMin.x, -2.5f, 1e-5f);
    EXPECT_NEAR(merged.boundsMax.x, 2.5f, 1e-5f);
    // Mirroring reverses winding, so merging must turn those triangles back. Otherwise the ramp
    // would count as -0.5 and the total would be 0.5 instead of 1.5.
    EXPECT_NEAR(signedVolume(merged), 1.0f + 0.5f, 1e-4f);
    EXPECT_TRUE(watertight(merged));
    for (const platform::Vertex& v : merged.vertices)
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    // Normals follow their part: the box's are still axes, scale and all.
    const Mesh stretched = MB::merge({{MB::box(Vec3(1)), glm::scale(Mat4(1.0f), Vec3(1, 5, 1))}});
    // For a unit normal this sum is 1 only along an axis. A normal merely scaled with the part
    // would reach 5 on the y faces.
    for (const platform::Vertex& v : stretched.vertices)
        EXPECT_NEAR(std::abs(v.normal.x) + std::abs(v.normal.y) + std::abs(v.normal.z), 1.0f, 1e-5f);
    EXPECT_TRUE(MB::merge({}).vertices.empty());
}
