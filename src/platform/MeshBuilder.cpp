#include "platform/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace platform::MeshBuilder {

namespace {

constexpr float kTau = glm::two_pi<float>();

// Appends vertices and triangles to a mesh, fixing each flat face's winding against the outward direction.
struct Builder {
    Mesh mesh;

    explicit Builder(std::string name) { mesh.name = std::move(name); }

    std::uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv, Color c) {
        mesh.vertices.push_back(Vertex{p, n, uv, c});
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // Two triangles a-b-c and a-c-d.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // A flat polygon (a fan from the first corner) facing along `outward`, whatever order the corners came
    // in.
    void flatFace(std::vector<Vec3> corners, Vec3 outward, Color color, std::vector<Vec2> uvs = {}) {
        if (corners.size() < 3) return;
        Vec3 n(0.0f);
        for (std::size_t i = 1; i + 1 < corners.size(); ++i)
            n += glm::cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
        if (glm::dot(n, outward) < 0.0f) {
            std::reverse(corners.begin(), corners.end());
            std::reverse(uvs.begin(), uvs.end());
            n = -n;
        }
        const float len = glm::length(n);
        n = len > 0.0f ? n / len : glm::normalize(outward);
        const std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
        for (std::size_t i = 0; i < corners.size(); ++i)
            vertex(corners[i], n, i < uvs.size() ? uvs[i] : Vec2(0.0f), color);
        for (std::uint32_t i = 1; i + 1 < corners.size(); ++i)
            triangle(first, first + i, first + i + 1);
    }
    Mesh finish() {
        mesh.updateBounds();
        return std::move(mesh);
    }
};

int atLeast(int value, int minimum) {
    return std::max(value, minimum);
}

Vec3 ring(float angle, float radius, float y) {
    return Vec3(std::cos(angle) * radius, y, std::sin(angle) * radius);
}

Color shade(Color c, float factor) {
    return Color(glm::clamp(Vec3(c) * factor, Vec3(0.0f), Vec3(1.0f)), c.a);
}

// A surface of revolution about the x axis between two (x, radius) points, smooth around; `colorOf` picks
// each segment's tint, and each segment gets its own vertices so tints change sharply.
void revolveBand(Builder& b, Vec2 from, Vec2 to, Vec3 (*normalAt)(float angle, Vec2 from, Vec2 to),
                 int segments, Color (*colorOf)(int segment, int segments, Color base), Color base, float v0,
                 float v1) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Color c = colorOf(i, segments, base);
        auto at = [](Vec2 xr, float a) { return Vec3(xr.x, std::cos(a) * xr.y, std::sin(a) * xr.y); };
        const float u0 = static_cast<float>(i) / static_cast<float>(segments);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const std::uint32_t p = b.vertex(at(from, a0), normalAt(a0, from, to), Vec2(u0, v0), c);
        const std::uint32_t q = b.vertex(at(from, a1), normalAt(a1, from, to), Vec2(u1, v0), c);
        const std::uint32_t r = b.vertex(at(to, a1), normalAt(a1, from, to), Vec2(u1, v1), c);
        const std::uint32_t s = b.vertex(at(to, a0), normalAt(a0, from, to), Vec2(u0, v1), c);
        // The outward side depends on the band's direction; test against the normal.
        const Vec3 cross = glm::cross(b.mesh.vertices[q].position - b.mesh.vertices[p].position,
                                      b.mesh.vertices[r].position - b.mesh.vertices[p].position);
        const Vec3 n = b.mesh.vertices[p].normal + b.mesh.vertices[r].normal;
        if (glm::dot(cross, n) >= 0.0f)
            b.quad(p, q, r, s);
        else
            b.quad(p, s, r, q);
    }
}

// The normal of a band on a surface of revolution about x: perpendicular to its profile, pointing away from
// the axis for a tread or toward +x / -x for a flat disc.
Vec3 profileNormal(float angle, Vec2 from, Vec2 to) {
    const Vec2 d = to - from;
    // Perpendicular to the profile direction (dx, dr), pointing to larger radius when the profile runs +x.
    Vec2 n(-d.y, d.x);
    if (glm::length(n) == 0.0f) n = Vec2(0.0f, 1.0f);
    n = glm::normalize(n);
    return glm::normalize(Vec3(n.x, std::cos(angle) * n.y, std::sin(angle) * n.y));
}

Color plainColor(int, int, Color base) {
    return base;
}

} // namespace

Mesh box(Vec3 size, Color color) {
    Builder b("box");
    const Vec3 h = size * 0.5f;
    const std::vector<Vec2> uv = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n(0.0f);
            n[axis] = sign;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::vector<Vec3> corners;
            for (Vec2 c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
                Vec3 p(0.0f);
                p[axis] = sign * h[axis];
                p[u] = c.x * h[u];
                p[v] = c.y * h[v];
                corners.push_back(p);
            }
            b.flatFace(corners, n, color, uv);
        }
    }
    return b.finish();
}

Mesh roundedBox(Vec3 size, float radius, Color color, int segments) {
    Builder b("rounded box");
    const Vec3 h = glm::max(size * 0.5f, Vec3(0.0f));
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    const Vec3 inner = h - Vec3(r);
    segments = atLeast(segments, 1);
    // Each face is a grid on the outer box pushed out from the inner box by `radius`; grid lines in the
    // rounded band are spaced by equal angles, so the curve is even and shared edges meet exactly.
    auto steps = [&](float half, float innerHalf) {
        std::vector<float> s;
        for (int i = 0; i <= segments; ++i) {
            const float angle =
                glm::quarter_pi<float>() * static_cast<float>(segments - i) / static_cast<float>(segments);
            s.push_back(-innerHalf - r * std::tan(angle));
        }
        if (innerHalf > 0.0f) s.push_back(innerHalf);
        for (int i = 1; i <= segments; ++i) {
            const float angle =
                glm::quarter_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
            s.push_back(innerHalf + r * std::tan(angle));
        }
        if (r == 0.0f) s = {-half, half};
        return s;
    };
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const std::vector<float> us = steps(h[u], inner[u]);
        const std::vector<float> vs = steps(h[v], inner[v]);
        for (float sign : {-1.0f, 1.0f}) {
            const std::uint32_t first = static_cast<std::uint32_t>(b.mesh.vertices.size());
            for (float sv : vs) {
                for (float su : us) {
                    Vec3 q(0.0f);
                    q[axis] = sign * h[axis];
                    q[u] = su;
                    q[v] = sv;
                    const Vec3 core = glm::clamp(q, -inner, inner);
                    Vec3 n = q - core;
                    n = glm::length(n) > 0.0f ? glm::normalize(n) : Vec3(0.0f);
                    if (n == Vec3(0.0f)) n[axis] = sign;
                    const Vec3 p = r > 0.0f ? core + n * r : q;
                    const Vec2 uv((su / std::max(h[u], 1e-6f) + 1.0f) * 0.5f,
                                  (sv / std::max(h[v], 1e-6f) + 1.0f) * 0.5f);
                    b.vertex(p, n, uv, color);
                }
            }
            const auto columns = static_cast<std::uint32_t>(us.size());
            for (std::uint32_t j = 0; j + 1 < vs.size(); ++j) {
                for (std::uint32_t i = 0; i + 1 < columns; ++i) {
                    const std::uint32_t a = first + j * columns + i;
                    // u × v is +axis, so the grid order faces out on the positive side only.
                    if (sign > 0.0f)
                        b.quad(a, a + 1, a + columns + 1, a + columns);
                    else
                        b.quad(a, a + columns, a + columns + 1, a + 1);
                }
            }
        }
    }
    return b.finish();
}

Mesh cylinder(float radius, float height, Color color, int segments) {
    Builder b("cylinder");
    segments = atLeast(segments, 3);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    const std::uint32_t first = static_cast<std::uint32_t>(b.mesh.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float a = kTau * t;
        const Vec3 n(std::cos(a), 0.0f, std::sin(a));
        b.vertex(ring(a, radius, y0), n, Vec2(t, 0.0f), color);
        b.vertex(ring(a, radius, y1), n, Vec2(t, 1.0f), color);
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        const std::uint32_t a = first + i * 2;
        // Angles run from +x toward +z, which seen from outside is clockwise: bottom, top, next top.
        b.quad(a, a + 1, a + 3, a + 2);
    }
    for (float sign : {-1.0f, 1.0f}) {
        std::vector<Vec3> corners;
        std::vector<Vec2> uvs;
        for (int i = 0; i < segments; ++i) {
            const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
            corners.push_back(ring(a, radius, sign * height * 0.5f));
            uvs.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
        }
        b.flatFace(corners, Vec3(0, sign, 0), color, uvs);
    }
    return b.finish();
}

Mesh wheel(float radius, float width, Color tyre, Color rim, int segments) {
    Builder b("wheel");
    segments = atLeast(segments, 6);
    const float hw = width * 0.5f;
    const float shoulder = std::min(width * 0.18f, radius * 0.15f);
    const float rimRadius = radius * 0.64f;
    const float hubRadius = radius * 0.2f;
    const float recess = width * 0.14f;

    // Tread: three lanes of blocks, the outer lanes offset by one block, grooves darker than the rubber.
    auto treadCentre = [](int i, int, Color base) { return i % 2 == 0 ? base : shade(base, 0.55f); };
    auto treadSide = [](int i, int, Color base) { return i % 2 == 1 ? base : shade(base, 0.55f); };
    const float lane = (hw - shoulder) / 3.0f;
    const float xs[4] = {-(hw - shoulder), -lane, lane, hw - shoulder};
    for (int l = 0; l < 3; ++l)
        revolveBand(b, Vec2(xs[l], radius), Vec2(xs[l + 1], radius), profileNormal, segments,
                    l == 1 ? +treadCentre : +treadSide, tyre, 0.0f, 1.0f);

    auto rimSpokes = [](int i, int n, Color base) {
        const int spokes = 5;
        return (i * spokes * 2 / n) % 2 == 0 ? base : shade(base, 0.28f);
    };
    for (float side : {-1.0f, 1.0f}) {
        const float face = side * hw;
        const float rimFace = side * (hw - recess);
        // Profiles are given for the +x side; the -x side runs them the other way so normals mirror too.
        auto band = [&](Vec2 from, Vec2 to, Color (*colorOf)(int, int, Color), Color base) {
            if (side < 0.0f) std::swap(from, to);
            revolveBand(b, from, to, profileNormal, segments, colorOf, base, 0.0f, 1.0f);
        };
        // Rounded shoulder from the tread down to the sidewall.
        band(Vec2(side * (hw - shoulder), radius), Vec2(face, radius - shoulder), plainColor, tyre);
        // Sidewall, a shade lighter than the tread so the silhouette reads.
        band(Vec2(face, radius - shoulder), Vec2(face, rimRadius * 1.08f), plainColor, shade(tyre, 1.5f));
        // The rim's lip, then the recessed rim face with its spokes.
        band(Vec2(face, rimRadius * 1.08f), Vec2(face, rimRadius), plainColor, rim);
        band(Vec2(face, rimRadius), Vec2(rimFace, rimRadius), plainColor, shade(rim, 0.6f));
        band(Vec2(rimFace, rimRadius), Vec2(rimFace, hubRadius), +rimSpokes, rim);
        // A hub cap standing out of the rim.
        const float capFace = side * (hw - recess * 0.45f);
        band(Vec2(rimFace, hubRadius), Vec2(capFace, hubRadius), plainColor, shade(rim, 0.8f));
        std::vector<Vec3> cap;
        for (int i = 0; i < segments; ++i) {
            const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
            cap.emplace_back(capFace, std::cos(a) * hubRadius, std::sin(a) * hubRadius);
        }
        b.flatFace(cap, Vec3(side, 0, 0), shade(rim, 1.15f));
    }
    return b.finish();
}

Mesh sphere(float radius, Color color, int segments, int rings) {
    Builder b("sphere");
    segments = atLeast(segments, 3);
    rings = atLeast(rings, 2);
    for (int j = 0; j <= rings; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(rings);
        const float polar = glm::pi<float>() * v;
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const float a = kTau * u;
            Vec3 n(std::sin(polar) * std::cos(a), -std::cos(polar), std::sin(polar) * std::sin(a));
            if (j == 0 || j == rings) n = Vec3(0.0f, j == 0 ? -1.0f : 1.0f, 0.0f);
            b.vertex(n * radius, n, Vec2(u, v), color);
        }
    }
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(rings); ++j)
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
            const std::uint32_t a = j * columns + i;
            // Rings climb from the south pole, angles turn from +x to +z: (a, next ring, next angle) faces
            // out. At the poles one of the two triangles has no area; leave it out.
            if (j + 1 < static_cast<std::uint32_t>(rings)) b.triangle(a, a + columns, a + columns + 1);
            if (j > 0) b.triangle(a, a + columns + 1, a + 1);
        }
    return b.finish();
}

Mesh cone(float radius, float height, Color color, int segments) {
    Builder b("cone");
    segments = atLeast(segments, 3);
    const float slant = std::sqrt(radius * radius + height * height);
    auto sideNormal = [&](float a) {
        return slant > 0.0f ? Vec3(std::cos(a) * height, radius, std::sin(a) * height) / slant
                            : Vec3(0, 1, 0);
    };
    for (int i = 0; i < segments; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(segments);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const float a0 = kTau * t0, a1 = kTau * t1, mid = (a0 + a1) * 0.5f;
        const std::uint32_t p = b.vertex(ring(a0, radius, 0.0f), sideNormal(a0), Vec2(t0, 0.0f), color);
        const std::uint32_t q = b.vertex(ring(a1, radius, 0.0f), sideNormal(a1), Vec2(t1, 0.0f), color);
        const std::uint32_t tip =
            b.vertex(Vec3(0, height, 0), sideNormal(mid), Vec2((t0 + t1) * 0.5f, 1.0f), color);
        b.triangle(p, tip, q);
    }
    std::vector<Vec3> base;
    std::vector<Vec2> uvs;
    for (int i = 0; i < segments; ++i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        base.push_back(ring(a, radius, 0.0f));
        uvs.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    b.flatFace(base, Vec3(0, -1, 0), color, uvs);
    return b.finish();
}

Mesh plane(Vec2 size, Vec2 uvTiling, Color color, int divisions) {
    Builder b("plane");
    divisions = atLeast(divisions, 1);
    const auto n = static_cast<std::uint32_t>(divisions);
    for (std::uint32_t j = 0; j <= n; ++j)
        for (std::uint32_t i = 0; i <= n; ++i) {
            const Vec2 t(static_cast<float>(i) / static_cast<float>(n),
                         static_cast<float>(j) / static_cast<float>(n));
            b.vertex(Vec3((t.x - 0.5f) * size.x, 0.0f, (t.y - 0.5f) * size.y), Vec3(0, 1, 0), t * uvTiling,
                     color);
        }
    for (std::uint32_t j = 0; j < n; ++j)
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t a = j * (n + 1) + i;
            // x then z: (a, next row, next column) has its cross product along +y.
            b.quad(a, a + n + 1, a + n + 2, a + 1);
        }
    return b.finish();
}

Mesh ramp(Vec3 size, Color color) {
    Builder b("ramp");
    const float hx = size.x * 0.5f, hz = size.z * 0.5f, top = size.y;
    const Vec3 fl(-hx, 0, -hz), fr(hx, 0, -hz), bl(-hx, 0, hz), br(hx, 0, hz);
    const Vec3 tl(-hx, top, hz), tr(hx, top, hz);
    const std::vector<Vec2> uv = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    b.flatFace({fl, fr, tr, tl}, Vec3(0, size.z, -size.y), color, uv);
    b.flatFace({fl, fr, br, bl}, Vec3(0, -1, 0), shade(color, 0.8f), uv);
    b.flatFace({bl, br, tr, tl}, Vec3(0, 0, 1), color, uv);
    b.flatFace({fl, bl, tl}, Vec3(-1, 0, 0), color, {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1)});
    b.flatFace({fr, br, tr}, Vec3(1, 0, 0), color, {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1)});
    return b.finish();
}

Mesh arrow(float length, float width, float thickness, Color color) {
    Builder b("arrow");
    const float half = length * 0.5f;
    const float head = std::min(length * 0.45f, width);
    const float shaft = width * 0.2f;
    const float neck = half - head;
    // The outline on the xz plane, counter-clockwise in (x, z).
    const std::vector<Vec2> outline = {
        Vec2(-shaft, -half), Vec2(shaft, -half),        Vec2(shaft, neck), Vec2(width * 0.5f, neck),
        Vec2(0.0f, half),    Vec2(-width * 0.5f, neck), Vec2(-shaft, neck)};
    // The shaft, and the head fanned from its tip through the shaft's corners so no edge meets a corner.
    const std::vector<std::vector<int>> pieces = {{0, 1, 2, 6}, {4, 5, 6, 2, 3}};
    for (float y : {0.0f, thickness}) {
        const Vec3 facing(0, y > 0.0f ? 1.0f : -1.0f, 0);
        for (const auto& piece : pieces) {
            std::vector<Vec3> corners;
            std::vector<Vec2> uvs;
            for (int i : piece) {
                const Vec2 p = outline[static_cast<std::size_t>(i)];
                corners.emplace_back(p.x, y, p.y);
                uvs.emplace_back(p.x / width + 0.5f, p.y / length + 0.5f);
            }
            b.flatFace(corners, facing, y > 0.0f ? color : shade(color, 0.7f), uvs);
        }
    }
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
        const Vec2 d = q - p;
        // The outline is counter-clockwise in (x, z), so each edge's outward side is (d.y, -d.x).
        const Vec3 out(d.y, 0.0f, -d.x);
        b.flatFace(
            {Vec3(p.x, 0, p.y), Vec3(q.x, 0, q.y), Vec3(q.x, thickness, q.y), Vec3(p.x, thickness, p.y)}, out,
            shade(color, 0.85f));
    }
    return b.finish();
}

Mesh octahedron(float radius, Color color) {
    Builder b("octahedron");
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                b.flatFace({Vec3(sx * radius, 0, 0), Vec3(0, sy * radius, 0), Vec3(0, 0, sz * radius)},
                           Vec3(sx, sy, sz), color);
    return b.finish();
}

Mesh gem(float radius, float height, Color color, int facets) {
    Builder b("gem");
    facets = atLeast(facets, 3);
    const float tableY = height * 0.4f, girdleY = height * 0.12f, tipY = -height * 0.6f;
    const float tableRadius = radius * 0.55f;
    const float step = kTau / static_cast<float>(facets);
    auto girdle = [&](int i) { return ring(step * static_cast<float>(i), radius, girdleY); };
    // The table's corners sit between the girdle's, so the crown is kites rather than flat bands.
    auto table = [&](int i) { return ring(step * (static_cast<float>(i) + 0.5f), tableRadius, tableY); };
    std::vector<Vec3> top;
    for (int i = 0; i < facets; ++i)
        top.push_back(table(i));
    b.flatFace(top, Vec3(0, 1, 0), shade(color, 1.15f));
    const Vec3 axisTop(0, tableY, 0);
    for (int i = 0; i < facets; ++i) {
        const Vec3 g0 = girdle(i), g1 = girdle(i + 1), t0 = table(i), tPrev = table(i - 1);
        // Alternate facets catch the light differently.
        const float glint = i % 2 == 0 ? 1.08f : 0.9f;
        b.flatFace({g0, g1, t0}, (g0 + g1 + t0) / 3.0f - axisTop * 0.5f, shade(color, glint));
        b.flatFace({tPrev, g0, t0}, (tPrev + g0 + t0) / 3.0f - axisTop * 0.5f, shade(color, 2.0f - glint));
        const Vec3 tip(0, tipY, 0);
        b.flatFace({g0, g1, tip}, (g0 + g1) * 0.5f - Vec3(0, girdleY, 0) + Vec3(0, -radius, 0) * 0.5f,
                   shade(color, i % 2 == 0 ? 0.75f : 0.62f));
    }
    return b.finish();
}

Mesh merge(const std::vector<MeshPart>& parts, std::string name) {
    Builder b(std::move(name));
    for (const MeshPart& part : parts) {
        const glm::mat3 linear(part.transform);
        const glm::mat3 normals = glm::transpose(glm::inverse(linear));
        const bool mirrored = glm::determinant(linear) < 0.0f;
        const auto offset = static_cast<std::uint32_t>(b.mesh.vertices.size());
        for (const Vertex& v : part.mesh.vertices) {
            Vec3 n = normals * v.normal;
            const float len = glm::length(n);
            n = len > 0.0f ? n / len : v.normal;
            b.vertex(Vec3(part.transform * Vec4(v.position, 1.0f)), n, v.uv, v.color);
        }
        for (std::size_t i = 0; i + 2 < part.mesh.indices.size(); i += 3) {
            const std::uint32_t a = part.mesh.indices[i] + offset;
            const std::uint32_t c = part.mesh.indices[i + 1] + offset;
            const std::uint32_t d = part.mesh.indices[i + 2] + offset;
            // A mirror turns the winding inside out: swap two corners to keep facing out.
            if (mirrored)
                b.triangle(a, d, c);
            else
                b.triangle(a, c, d);
        }
    }
    return b.finish();
}

} // namespace platform::MeshBuilder
