#pragma once

#include <string>
#include <string_view>

// The renderer's shader bodies; shaderPrefix() puts the version line (and ES precisions) in front, so each
// body must be valid both as GLSL 3.30 core and as GLSL ES 3.00.
namespace platform::render::shaders {

// Lit meshes: vertex colour × material colour × texture, a sun, a sky/ground ambient, a little specular and
// rim light, and distance fog toward the camera's background. The light is worked out for every pixel, or,
// with PER_VERTEX_LIGHTING defined, at the corners and blended across (cheaper, for weak GPUs). With
// INSTANCED defined, each copy of the mesh brings its own placement and material as vertex attributes.
inline constexpr std::string_view kMeshLight = R"(
uniform float uLit;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
// What multiplies the surface's colour, and what light adds on top of it.
// `toEye` is the unit vector from the surface to the camera.
void shade(vec3 n, vec3 toEye, out vec3 diffuse, out vec3 added) {
    vec3 toLight = -uLightDirection;
    float lambert = max(dot(n, toLight), 0.0);
    // Sky from above, a darker bounce from the ground: shaded sides keep their shape.
    vec3 ambient = uAmbient * mix(0.6, 1.1, 0.5 + 0.5 * n.y);
    vec3 halfway = normalize(toLight + toEye);
    // Powers by multiplication: a software rasteriser's pow() is a long series for every pixel.
    float s = max(dot(n, halfway), 0.0);
    float s2 = s * s;
    float s8 = s2 * s2 * s2 * s2;
    float s32 = s8 * s8 * s8 * s8;
    float specular = lambert > 0.0 ? s32 * s8 * 0.22 : 0.0;
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    float rim = edge * edge * edge * 0.12;
    diffuse = ambient + uLightColor * lambert;
    added = uLightColor * specular + uAmbient * rim;
}
vec3 unitNormal(vec3 n) {
    float lengthSquared = dot(n, n);
    return lengthSquared > 0.0 ? n * inversesqrt(lengthSquared) : vec3(0.0, 1.0, 0.0);
}
)";

inline constexpr std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
#ifdef INSTANCED
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
layout(location = 11) in vec4 aTint;
layout(location = 12) in vec4 aUvTransform;
flat out vec4 vTint;
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
#endif
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#ifdef PER_VERTEX_LIGHTING
out vec3 vDiffuse;
out vec3 vAdded;
#endif
void main() {
#ifdef INSTANCED
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    mat3 normalMatrix = mat3(aNormal0, aNormal1, aNormal2);
    vec4 uvTransform = aUvTransform;
    vTint = aTint;
#else
    mat4 model = uModel;
    mat3 normalMatrix = uNormalMatrix;
    vec4 uvTransform = uUvTransform;
#endif
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalMatrix * aNormal;
    // Texture v runs up the picture; pictures are stored top row first.
    vUv = aUv * uvTransform.zw + uvTransform.xy;
    vUv.y = 1.0 - vUv.y;
    vColor = aColor;
    gl_Position = uViewProjection * world;
#ifdef PER_VERTEX_LIGHTING
    vDiffuse = vec3(1.0);
    vAdded = vec3(0.0);
    if (uLit > 0.5) shade(unitNormal(vNormal), normalize(uCameraPosition - vWorld), vDiffuse, vAdded);
#endif
}
)";

inline constexpr std::string_view kMeshFragment = R"(
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform float uAlphaCutoff;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
#ifdef PER_VERTEX_LIGHTING
in vec3 vDiffuse;
in vec3 vAdded;
#endif
#ifdef INSTANCED
flat in vec4 vTint;
#endif
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef INSTANCED
    vec4 material = vTint;
#else
    vec4 material = uColor;
#endif
    // Untextured meshes skip the (costly) filtered fetch of a white pixel. A variant of its own, not a
    // switch: a software rasteriser runs both sides of a branch, the fetch included.
    vec4 texel = vec4(1.0);
#ifdef TEXTURED
    texel = texture(uTexture, vUv);
#endif
    // One reciprocal for the three channels of the premultiplied texel.
    vec3 albedo = (texel.a > 0.0 ? texel.rgb * (1.0 / texel.a) : vec3(0.0)) * vColor.rgb * material.rgb;
    float alpha = texel.a * vColor.a * material.a;
    if (alpha < uAlphaCutoff) discard;
    vec3 rgb = albedo;
    // The way to the camera serves the light and the fog: one square root for both.
    vec3 eye = uCameraPosition - vWorld;
    float eyeDistance = length(eye);
#ifdef PER_VERTEX_LIGHTING
    rgb = albedo * vDiffuse + vAdded;
#else
    if (uLit > 0.5) {
        vec3 n = unitNormal(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 diffuse;
        vec3 added;
        shade(n, eyeDistance > 0.0 ? eye / eyeDistance : vec3(0.0), diffuse, added);
        rgb = albedo * diffuse + added;
    }
#endif
    float fog = smoothstep(uFogRange.x, uFogRange.y, eyeDistance);
    rgb = mix(rgb, uFogColor, fog);
    float outAlpha = uAlphaCutoff > 0.0 ? 1.0 : alpha;
    fragColor = vec4(rgb * outAlpha, outAlpha);
}
)";

// A mesh shader's body for per-pixel or per-vertex light, one mesh or many copies of it, with or without a
// texture: the variant's switches, the light, then the stage.
inline std::string meshStage(std::string_view stage, bool perVertexLighting, bool instanced = false,
                             bool textured = true) {
    std::string body = perVertexLighting ? "#define PER_VERTEX_LIGHTING 1\n" : "";
    if (instanced) body += "#define INSTANCED 1\n";
    if (textured) body += "#define TEXTURED 1\n";
    body += kMeshLight;
    body += stage;
    return body;
}

// Quads: four corners from uniforms (no vertex buffer), for screen pictures, text, GUI and 3D text. A picture
// is tinted per channel and clamped; a panel (the body built with PANEL defined) is a rounded rectangle with
// an outline, smoothed at its edge. Two programs rather than a switch: the rasteriser would otherwise work
// out both for every pixel.
inline constexpr std::string_view kQuadVertex = R"(
uniform mat4 uMatrix;
uniform vec3 uCorners[4];
uniform vec4 uUvRect;
out vec2 vUv;
out vec2 vLocal;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vUv = mix(uUvRect.xy, uUvRect.zw, corner);
    vLocal = corner;
    gl_Position = uMatrix * vec4(uCorners[gl_VertexID], 1.0);
}
)";

inline constexpr std::string_view kQuadFragment = R"(
uniform sampler2D uTexture;
uniform vec4 uTint;
uniform vec4 uPanelShape;
uniform vec4 uOutline;
in vec2 vUv;
in vec2 vLocal;
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef PANEL
    vec2 size = uPanelShape.xy;
    float radius = min(uPanelShape.z, 0.5 * min(size.x, size.y));
    vec2 q = abs(vLocal * size - 0.5 * size) - (0.5 * size - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    float inside = clamp(0.5 - (d + uPanelShape.w), 0.0, 1.0);
    vec4 c = mix(uOutline, uTint, inside);
    float a = c.a * coverage;
    fragColor = vec4(c.rgb * a, a);
#else
    vec4 texel = texture(uTexture, vUv);
    vec3 straight = texel.a > 0.0 ? texel.rgb * (1.0 / texel.a) : vec3(0.0);
    vec3 rgb = min(straight * uTint.rgb, vec3(1.0));
    float a = min(texel.a * uTint.a, 1.0);
    fragColor = vec4(rgb * a, a);
#endif
}
)";

// The quad fragment body for pictures or for panels.
inline std::string quadFragment(bool panel) {
    std::string body = panel ? "#define PANEL 1\n" : "";
    body += kQuadFragment;
    return body;
}

// Smoothing the edges of a scene drawn without multisampling: one triangle over the whole target. A pixel
// whose brightness differs enough from its neighbours' lies on an edge; the edge runs along rows or along
// columns, and its other side is the neighbour with the steeper change. Looking along the edge both ways, on
// both sides of it, finds where a stair step ends nearby; a pixel near an end is blended towards the other
// side by as much as it lies from that end, which turns the steps of a slanted edge into a ramp.
// Lone specks blend with their neighbours. Flat areas keep their pixels. Only exact texel reads: on a
// software rasteriser each filtered read costs four.
inline constexpr std::string_view kSmoothVertex = R"(
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
    gl_Position = vec4(corner - 1.0, 0.0, 1.0);
}
)";

inline constexpr std::string_view kSmoothFragment = R"(
uniform sampler2D uScene;
layout(location = 0) out vec4 fragColor;
// How far along an edge to look for its ends, each way: one pixel gives ramps of up to three, and each
// further one cost a tenth of the frame on a software rasteriser for little to see.
const int kSearch = 1;
float luma(vec4 c) {
    return dot(c.rgb, vec3(0.299, 0.587, 0.114));
}
ivec2 last;
vec4 at(ivec2 p) {
    return texelFetch(uScene, clamp(p, ivec2(0), last), 0);
}
void main() {
    last = textureSize(uScene, 0) - 1;
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 centre = texelFetch(uScene, p, 0);
    vec4 cn = at(p + ivec2(0, 1)), cs = at(p - ivec2(0, 1)), ce = at(p + ivec2(1, 0)), cw = at(p - ivec2(1, 0));
    float m = luma(centre), n = luma(cn), s = luma(cs), e = luma(ce), w = luma(cw);
    float lo = min(m, min(min(n, s), min(e, w)));
    float hi = max(m, max(max(n, s), max(e, w)));
    float range = hi - lo;
    fragColor = centre;
    if (range < max(0.0312, 0.125 * hi)) return;

    // An edge along the rows changes most from row to row; its other side is the steeper neighbour.
    bool rows = abs(n + s - 2.0 * m) >= abs(w + e - 2.0 * m);
    vec4 before = rows ? cs : cw, after = rows ? cn : ce;
    float lb = rows ? s : w, la = rows ? n : e;
    bool towardsAfter = abs(la - m) > abs(lb - m);
    vec4 other = towardsAfter ? after : before;
    float otherLuma = towardsAfter ? la : lb;
    ivec2 across = (rows ? ivec2(0, 1) : ivec2(1, 0)) * (towardsAfter ? 1 : -1);
    ivec2 along = rows ? ivec2(1, 0) : ivec2(0, 1);
    float edgeLuma = 0.5 * (m + otherLuma);
    float enough = 0.25 * abs(otherLuma - m);

    // Along the edge both ways, reading this side and the other, until their mean leaves the edge's.
    float endNeg = 0.0, endPos = 0.0;
    int distNeg = kSearch + 1, distPos = kSearch + 1;
    for (int k = 1; k <= kSearch; ++k) {
        if (distNeg > kSearch) {
            ivec2 q = p - along * k;
            endNeg = 0.5 * (luma(at(q)) + luma(at(q + across))) - edgeLuma;
            if (abs(endNeg) >= enough) distNeg = k;
        }
        if (distPos > kSearch) {
            ivec2 q = p + along * k;
            endPos = 0.5 * (luma(at(q)) + luma(at(q + across))) - edgeLuma;
            if (abs(endPos) >= enough) distPos = k;
        }
    }
    bool negNearer = distNeg < distPos;
    float nearest = float(min(distNeg, distPos));
    // Only the end where the edge turns away from this pixel's side of it makes a ramp.
    bool turns = ((negNearer ? endNeg : endPos) < 0.0) != (m - edgeLuma < 0.0);
    float ramp = turns ? 0.5 - nearest / float(distNeg + distPos) : 0.0;

    // A lone speck against its surroundings blends with them.
    float speck = clamp(abs(0.25 * (n + s + e + w) - m) / range, 0.0, 1.0);
    speck = (-2.0 * speck + 3.0) * speck * speck;
    fragColor = mix(centre, other, max(ramp, speck * speck * 0.75));
}
)";

} // namespace platform::render::shaders
