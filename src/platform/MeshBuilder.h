#pragma once

#include "platform/Math.h"
#include "platform/Mesh.h"

#include <string>
#include <vector>

// Procedural meshes for building the game's models in code: every mesh is centred as its function says,
// winds its triangles counter-clockwise about its outward normals (so cross(b - a, c - a) points out), has
// texture coordinates and bounds, and is tinted through vertex colours.
namespace platform::MeshBuilder {

inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// A piece of a compound model: a mesh placed by a matrix in the model's space.
struct MeshPart {
    Mesh mesh;
    Mat4 transform{1.0f};
};

// A box of that size centred on the origin; flat faces, each with texture coordinates 0 to 1.
Mesh box(Vec3 size, Color color = kWhite);
// A box whose edges and corners are rounded by `radius`, smoothly shaded; `segments` steps per rounded edge.
Mesh roundedBox(Vec3 size, float radius, Color color = kWhite, int segments = 4);
// An upright cylinder (axis y) centred on the origin; smooth side, flat caps.
Mesh cylinder(float radius, float height, Color color = kWhite, int segments = 24);
// A car wheel on the x axis, centred: treaded tyre, rounded shoulders, recessed spoked rim, raised hub cap.
Mesh wheel(float radius, float width, Color tyre = Color(0.09f, 0.09f, 0.1f, 1.0f),
           Color rim = Color(0.78f, 0.8f, 0.83f, 1.0f), int segments = 40);
// A sphere centred on the origin; smooth, with latitude and longitude texture coordinates.
Mesh sphere(float radius, Color color = kWhite, int segments = 24, int rings = 16);
// A cone standing on the xz plane (base at y = 0, tip at y = height); smooth side, flat base.
Mesh cone(float radius, float height, Color color = kWhite, int segments = 24);
// A centred rectangle on the xz plane facing up, in divisions² cells, its texture repeated `uvTiling` times.
Mesh plane(Vec2 size, Vec2 uvTiling = Vec2(1.0f), Color color = kWhite, int divisions = 1);
// A wedge standing on the xz plane, `size.x` wide, rising along +z from nothing to `size.y` over `size.z`.
Mesh ramp(Vec3 size, Color color = kWhite);
// An arrow lying on the xz plane pointing along +z, `thickness` tall from y = 0, centred in x and z.
Mesh arrow(float length, float width, float thickness, Color color = kWhite);
// A regular octahedron with its points on the axes at `radius`; flat faces.
Mesh octahedron(float radius, Color color = kWhite);
// A cut gem about the y axis, `height` tall around the origin; flat facets tinted apart so that it sparkles.
Mesh gem(float radius, float height, Color color = kWhite, int facets = 8);
// The parts joined into one mesh, each through its matrix (normals follow; mirrored parts keep facing out).
Mesh merge(const std::vector<MeshPart>& parts, std::string name = "compound");

} // namespace platform::MeshBuilder
