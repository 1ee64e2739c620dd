#include "platform/render/SceneRenderer.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/RigidBody.h"
#include "platform/ScreenText.h"
#include "platform/ScreenTexture.h"
#include "platform/Text3D.h"
#include "platform/render/GpuCaches.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Shaders.h"
#include "platform/render/StaticBatches.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <tuple>
#include <vector>

namespace platform {

namespace {

using render::GpuMesh;
using render::GpuTexture;
using render::ShaderProgram;

constexpr int kDefaultFontSize = 16;
constexpr const char* kDefaultFont = "DejaVuSans";
constexpr std::size_t kTextCacheCapacity = 512;
// One font pixel of 3D text, in world units per unit of characterSize.
constexpr float kText3DUnitsPerPixel = 1.0f / 40.0f;
// On a software rasteriser, the world's triangles submitted between flushes: its threads start on a batch
// of work only at a flush, so without them they wait until the whole world has been submitted.
constexpr long kFlushTriangles = 4000;

struct MeshUniforms {
    GLint model, normalMatrix, viewProjection, uvTransform, texture, color, lit, alphaCutoff, cameraPosition,
        lightDirection, lightColor, ambient, fogColor, fogRange;
};

struct QuadUniforms {
    GLint matrix, corners, uvRect, texture, tint, panelShape, outline;
};

// A quad shader (pictures or panels) and where its uniforms are.
struct QuadProgram {
    ShaderProgram program;
    QuadUniforms u{};
    bool matrixSet = false; // since the last beginQuads
};

// The sun in force for a frame.
struct Sun {
    Vec3 direction{0.35f, -0.8f, 0.45f};
    Vec3 color{1.0f, 0.97f, 0.9f};
    Vec3 ambient{0.38f, 0.42f, 0.5f};
};

// A camera's matrices and the directions that billboards and sorting need.
struct View {
    Mat4 viewProjection{1.0f};
    Mat4 view{1.0f};
    Vec3 position{0.0f};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
    Color background{0, 0, 0, 1};
    float farClip = 1000.0f;
    float focal = 1.0f; // the projection's vertical scale: screen half-heights per unit of depth
    std::array<Vec4, 6> planes{};
};

// One mesh to draw this frame, resolved once for every camera: a renderer's, or a batch of scenery.
struct MeshItem {
    const Renderer* renderer; // null for a batch
    const GpuMesh* gpu;
    GLuint texture;
    Mat4 model;
    glm::mat3 normalMatrix;
    bool mirrored; // negative scale turns the winding inside out
    Vec3 centre;   // world bounding sphere
    float radius;
    Color color{1, 1, 1, 1};
    Vec4 uvTransform{0, 0, 1, 1}; // offset, then scale
    bool unlit = false;
    float viewDepth = 0.0f;
};

// A mesh shader and where its uniforms are.
struct MeshProgram {
    ShaderProgram program;
    MeshUniforms u{};
    long viewPass = -1;        // the world pass whose camera and sun the uniforms hold
    float alphaCutoff = -1.0f; // as set in the program
};

// A screen element in layer order.
struct ScreenItem {
    float order;
    const ScreenTexture* texture = nullptr;
    const ScreenText* text = nullptr;
};

// What a frame draws, found in one walk over the scene's live objects (in their order) rather than one for
// each kind: the walks and their casts were a good part of submitting a frame.
struct SceneParts {
    std::vector<const Renderer*> renderers;
    std::vector<const Camera*> cameras;
    std::vector<const Light*> lights;
    std::vector<const Text3D*> labels;
    std::vector<ScreenItem> screen; // enabled screen textures with a picture and texts with text

    void gather(const Scene& scene) {
        renderers.clear();
        cameras.clear();
        lights.clear();
        labels.clear();
        screen.clear();
        for (const auto& o : scene.objects()) {
            if (o->destroyed() || !o->activeInHierarchy()) continue;
            for (const auto& c : o->components()) {
                const Component* part = c.get();
                if (const auto* r = dynamic_cast<const Renderer*>(part))
                    renderers.push_back(r);
                else if (const auto* camera = dynamic_cast<const Camera*>(part))
                    cameras.push_back(camera);
                else if (const auto* light = dynamic_cast<const Light*>(part))
                    lights.push_back(light);
                else if (const auto* label = dynamic_cast<const Text3D*>(part))
                    labels.push_back(label);
                else if (!part->enabled())
                    continue;
                else if (const auto* t = dynamic_cast<const ScreenTexture*>(part); t && t->texture)
                    screen.push_back({t->layerOrder(), t, nullptr});
                else if (const auto* text = dynamic_cast<const ScreenText*>(part);
                         text && !text->text.empty())
                    screen.push_back({text->layerOrder(), nullptr, text});
            }
        }
    }
};

std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<Vec4, 6> planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : planes) {
        const float len = glm::length(Vec3(p));
        if (len > 0.0f) p /= len;
    }
    return planes;
}

bool sphereVisible(const std::array<Vec4, 6>& planes, Vec3 centre, float radius) {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

// A perspective projection with its far plane brought in to `range` when that is nearer; others unchanged.
Mat4 clippedAt(Mat4 projection, float range) {
    if (projection[2][3] != -1.0f) return projection; // orthographic
    const float a = projection[2][2], b = projection[3][2];
    const float nearPlane = b / (a - 1.0f), farPlane = b / (a + 1.0f);
    if (!(range > nearPlane * 1.01f) || !(range < farPlane)) return projection;
    projection[2][2] = -(range + nearPlane) / (range - nearPlane);
    projection[3][2] = -2.0f * range * nearPlane / (range - nearPlane);
    return projection;
}

// With a draw distance the far plane comes in to it: the fog has hidden everything beyond, and what is
// clipped there costs the rasteriser nothing.
View makeView(const Camera& camera, float aspect, float drawDistance) {
    View v;
    v.view = camera.viewMatrix();
    Mat4 projection = camera.projectionMatrix(aspect);
    if (drawDistance > 0.0f) projection = clippedAt(projection, drawDistance);
    v.viewProjection = projection * v.view;
    v.focal = std::abs(projection[1][1]);
    const Transform& t = camera.transform();
    v.position = t.position();
    v.right = t.right();
    v.up = t.up();
    v.background = camera.backgroundColor;
    v.farClip = std::isfinite(camera.farClip) ? std::max(camera.farClip, 1e-3f) : 1000.0f;
    v.planes = frustumPlanes(v.viewProjection);
    return v;
}

Vec3 rgb(Color c) {
    return Vec3(c.r, c.g, c.b);
}

// Whether the object or one above it has a rigid body, which may move it.
bool hasBody(const Object& object) {
    for (const Object* o = &object; o; o = o->parent())
        if (o->getComponent<RigidBody>()) return true;
    return false;
}

// How far the world is drawn for that camera: its far plane, or the draw distance when nearer.
float viewRange(const View& view, const RenderOptions& options) {
    return options.drawDistance > 0.0f ? std::min(view.farClip, options.drawDistance) : view.farClip;
}

// Where an anchor sits on a block: x its column (0 left, 0.5 centre, 1 right), y its row (0 upper,
// 0.5 middle, 1 lower).
Vec2 anchorPlace(TextAnchor anchor) {
    const int a = static_cast<int>(anchor);
    return Vec2(static_cast<float>(a % 3) * 0.5f, static_cast<float>(a / 3) * 0.5f);
}

// Where a block of that size goes for an anchor at a point: the block's bottom-left, y up.
Vec2 anchoredBottomLeft(TextAnchor anchor, Vec2 at, Vec2 size) {
    const Vec2 place = anchorPlace(anchor);
    return Vec2(at.x - size.x * place.x, at.y - size.y * (1.0f - place.y));
}

// The point a screen text's anchor sits on, in pixels, y up: its object's screen point, or with `onPicture`
// the anchor's place on the object's screen texture as drawn.
Vec2 screenTextPoint(const ScreenText& text, int width, int height) {
    const Vec3 p = text.object().transform().position();
    const Vec2 point(p.x * static_cast<float>(width), p.y * static_cast<float>(height));
    if (!text.onPicture) return point;
    const auto* picture = text.object().getComponent<ScreenTexture>();
    if (!picture) return point;
    const Rect r = picture->drawRect(width, height);
    const Vec2 place = anchorPlace(text.anchor);
    return Vec2(r.x + r.width * place.x, r.y + r.height * (1.0f - place.y));
}

} // namespace

struct SceneRenderer::Impl {
    // Per-pixel light, per-vertex, both again drawing many copies at once, then all four again sampling a
    // texture (all but the first built the first time they are asked for).
    std::array<MeshProgram, 8> meshPrograms;
    std::array<bool, 8> meshProgramTried{};
    long worldPasses = 0;
    GLuint instanceBuffer = 0;
    std::vector<float> instanceData;
    MeshUniforms mu{};                       // of the program in use
    std::array<QuadProgram, 2> quadPrograms; // pictures, panels
    Mat4 quadMatrix{1.0f};
    const QuadProgram* quadInUse = nullptr;
    render::StaticBatches batches;
    SceneParts parts; // this frame's
    RenderOptions options;
    GLuint quadVao = 0;
    GLuint worldSampler = 0; // repeat, mipmapped: mesh textures
    GLuint flatSampler = 0;  // clamped, no mipmaps: pixels on screen
    GLuint exactSampler = 0; // clamped, nearest: pictures drawn pixel for pixel
    render::MeshCache meshes;
    render::TextureCache textures;
    render::TextCache texts{kTextCacheCapacity};
    // Mesh textures by name, remembered (misses too) until the scene changes.
    std::map<std::string, ImageRef> named;
    std::string namedScene;
    long namedFrame = -1;
    int maxSamples = 0;
    bool softwareRasteriser = false;
    // Smooths the edges of a scene drawn without multisampling (no id where it did not build).
    ShaderProgram smoothProgram;
    GLint smoothScene = -1;
    // Triangles of the world's draws since the last flush; flushing is on (not negative) only where it
    // lets the rasteriser start early (see kFlushTriangles).
    long unflushedTriangles = -1;

    bool init(std::string& error) {
        if (!buildMeshProgram(0, error)) return false;
        meshProgramTried[0] = true;
        for (bool panel : {false, true}) {
            QuadProgram& p = quadPrograms[panel ? 1 : 0];
            p.program =
                ShaderProgram::build(render::shaders::kQuadVertex, render::shaders::quadFragment(panel),
                                     render::buildDialect(), error);
            if (!p.program.id()) return false;
            const ShaderProgram& q = p.program;
            p.u = QuadUniforms{q.uniform("uMatrix"),  q.uniform("uCorners"), q.uniform("uUvRect"),
                               q.uniform("uTexture"), q.uniform("uTint"),    q.uniform("uPanelShape"),
                               q.uniform("uOutline")};
        }
        glGenVertexArrays(1, &quadVao);
        worldSampler = makeSampler(GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR);
        flatSampler = makeSampler(GL_CLAMP_TO_EDGE, GL_LINEAR);
        exactSampler = makeSampler(GL_CLAMP_TO_EDGE, GL_NEAREST, GL_NEAREST);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        std::string smoothError;
        smoothProgram = ShaderProgram::build(render::shaders::kSmoothVertex, render::shaders::kSmoothFragment,
                                             render::buildDialect(), smoothError);
        smoothScene = smoothProgram.uniform("uScene");
        const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string deviceName = device ? device : "";
        softwareRasteriser = deviceName.find("llvmpipe") != std::string::npos ||
                             deviceName.find("softpipe") != std::string::npos;
        if (glGetError() != GL_NO_ERROR) {
            error = "the OpenGL context refused the renderer's set-up";
            return false;
        }
        return true;
    }

    // Index: 1 for per-vertex light, plus 2 for copies, plus 4 for a texture.
    bool buildMeshProgram(int variant, std::string& error) {
        using render::shaders::meshStage;
        MeshProgram& p = meshPrograms[static_cast<std::size_t>(variant)];
        const bool perVertex = (variant & 1) != 0, instanced = (variant & 2) != 0,
                   textured = (variant & 4) != 0;
        p.program =
            ShaderProgram::build(meshStage(render::shaders::kMeshVertex, perVertex, instanced, textured),
                                 meshStage(render::shaders::kMeshFragment, perVertex, instanced, textured),
                                 render::buildDialect(), error);
        if (!p.program.id()) return false;
        const ShaderProgram& m = p.program;
        p.u = MeshUniforms{m.uniform("uModel"),
                           m.uniform("uNormalMatrix"),
                           m.uniform("uViewProjection"),
                           m.uniform("uUvTransform"),
                           m.uniform("uTexture"),
                           m.uniform("uColor"),
                           m.uniform("uLit"),
                           m.uniform("uAlphaCutoff"),
                           m.uniform("uCameraPosition"),
                           m.uniform("uLightDirection"),
                           m.uniform("uLightColor"),
                           m.uniform("uAmbient"),
                           m.uniform("uFogColor"),
                           m.uniform("uFogRange")};
        return true;
    }

    // The mesh shader for the options, for one mesh or copies, with or without a texture; null when that
    // variant does not build (the per-vertex one falls back on per-pixel light).
    MeshProgram* meshProgram(bool instanced, bool textured) {
        const int kind = (instanced ? 2 : 0) + (textured ? 4 : 0);
        for (int variant : {kind + (options.perPixelLighting ? 0 : 1), kind}) {
            const auto v = static_cast<std::size_t>(variant);
            if (!meshProgramTried[v]) {
                std::string error;
                buildMeshProgram(variant, error);
                meshProgramTried[v] = true;
            }
            if (meshPrograms[v].program.id()) return &meshPrograms[v];
        }
        return nullptr;
    }

    static GLuint makeSampler(GLint wrap, GLint minFilter, GLint magFilter = GL_LINEAR) {
        GLuint s = 0;
        glGenSamplers(1, &s);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minFilter);
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, magFilter);
        return s;
    }

    // ---- surfaces

    // A framebuffer of our own: colour (multisampled or not) and optionally depth, in renderbuffers.
    struct Surface {
        GLuint framebuffer = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = 0;
        bool withDepth = false;
        bool colorTexture = false; // colour in a texture (not multisampled) that a shader reads
    };
    Surface output;       // what renderOffscreen draws into and capture reads
    Surface sceneSurface; // the 3D scene when it is multisampled or drawn at a fraction of the screen
    Surface resolved;     // a multisampled scene resolved, before it is stretched or shown
    GLuint readFramebuffer = 0;
    int readWidth = 0, readHeight = 0;
    RenderStats stats;

    ~Impl() {
        for (Surface* s : {&output, &sceneSurface, &resolved})
            release(*s);
        if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
        if (quadVao) glDeleteVertexArrays(1, &quadVao);
        for (GLuint s : {worldSampler, flatSampler, exactSampler})
            if (s) glDeleteSamplers(1, &s);
    }

    static void release(Surface& s) {
        if (s.framebuffer) glDeleteFramebuffers(1, &s.framebuffer);
        if (s.color && s.colorTexture)
            glDeleteTextures(1, &s.color);
        else if (s.color)
            glDeleteRenderbuffers(1, &s.color);
        if (s.depth) glDeleteRenderbuffers(1, &s.depth);
        s = Surface{};
    }

    static GLuint renderbuffer(int samples, GLenum format, int width, int height) {
        GLuint rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        return rb;
    }

    // Makes the surface that size and kind if it is not already; false (and no surface) if it cannot be.
    // With `colorTexture` (and no samples) the colour goes into a texture, for the smoothing pass to read.
    static bool ensure(Surface& s, int width, int height, int samples, bool withDepth,
                       bool colorTexture = false) {
        colorTexture = colorTexture && samples == 0;
        if (s.framebuffer && s.width == width && s.height == height && s.samples == samples &&
            s.withDepth == withDepth && s.colorTexture == colorTexture)
            return true;
        release(s);
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
        if (width > maxSize || height > maxSize) return false;
        s = Surface{0, 0, 0, width, height, samples, withDepth, colorTexture};
        glGenFramebuffers(1, &s.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
        if (colorTexture) {
            glGenTextures(1, &s.color);
            glBindTexture(GL_TEXTURE_2D, s.color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glBindTexture(GL_TEXTURE_2D, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.color, 0);
        } else {
            s.color = renderbuffer(samples, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.color);
        }
        if (withDepth) {
            s.depth = renderbuffer(samples, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depth);
        }
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) release(s);
        return complete;
    }

    // The scene drawn into the surface's texture, its edges smoothed, over the whole of `framebuffer`.
    void smoothInto(GLuint framebuffer, int width, int height) {
        bindForDrawing(framebuffer, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(smoothProgram.id());
        glUniform1i(smoothScene, 0);
        glActiveTexture(GL_TEXTURE0);
        // The world's mipmapped sampler would leave this texture without mipmaps incomplete.
        glBindSampler(0, 0);
        glBindTexture(GL_TEXTURE_2D, sceneSurface.color);
        glBindVertexArray(quadVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    static void blit(GLuint from, int fromWidth, int fromHeight, GLuint to, int toWidth, int toHeight) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        const bool stretched = fromWidth != toWidth || fromHeight != toHeight;
        glBlitFramebuffer(0, 0, fromWidth, fromHeight, 0, 0, toWidth, toHeight, GL_COLOR_BUFFER_BIT,
                          stretched ? GL_LINEAR : GL_NEAREST);
    }

    // ---- frame

    const GpuTexture& namedTexture(Engine& engine, const std::string& name) {
        if (name.empty()) return textures.white();
        if (engine.scene().name() != namedScene) {
            named.clear();
            namedScene = engine.scene().name();
        }
        auto it = named.find(name);
        if (it == named.end()) it = named.emplace(name, Resources::shared().image(name).image).first;
        return textures.get(it->second, true);
    }

    static void bindForDrawing(GLuint framebuffer, int width, int height) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    // Draws the frame into `framebuffer` (0: the window's), `hasDepth` if it has a depth buffer. The 3D
    // scene goes through a surface of our own when multisampled or drawn at a fraction of the size, then
    // is copied (stretched) across; screen pictures, texts and the GUI are drawn at full size on top.
    void drawFrame(Engine& engine, int width, int height, GLuint framebuffer) {
        const auto started = std::chrono::steady_clock::now();
        stats = RenderStats{};
        options = engine.renderOptions();
        parts.gather(engine.scene());
        const float scale = std::clamp(options.renderScale, 0.5f, 1.0f);
        const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
        const int sceneHeight =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
        const bool scaled = sceneWidth != width || sceneHeight != height;
        // Where multisampling is asked for but would be done in software (where it costs two to three
        // times the frame) or is missing, the scene's edges are smoothed by a pass over the picture instead.
        const bool smooth = options.msaaSamples > 0 && !scaled && (softwareRasteriser || maxSamples == 0) &&
                            smoothProgram.id();
        const int samples =
            options.msaaSamples > 0 && !smooth ? std::min(options.msaaSamples, maxSamples) : 0;
        bool own = (samples > 0 || scaled || smooth) &&
                   ensure(sceneSurface, sceneWidth, sceneHeight, samples, true, smooth);
        // Without multisampling when the driver will not make that surface.
        if (!own && samples > 0 && scaled) own = ensure(sceneSurface, sceneWidth, sceneHeight, 0, true);

        // A tiling GPU would pay for every flush (its tiles written out and read back), and with
        // multisampling the software rasteriser was slower with them too.
        const bool multisampled = own && sceneSurface.samples > 0;
        unflushedTriangles = softwareRasteriser && !multisampled ? 0 : -1;
        if (own) {
            bindForDrawing(sceneSurface.framebuffer, sceneWidth, sceneHeight);
            drawScene(engine, sceneWidth, sceneHeight);
            if (sceneSurface.colorTexture) {
                smoothInto(framebuffer, width, height);
            } else {
                GLuint from = sceneSurface.framebuffer;
                // A multisampled surface resolves only into one of its own size and format (which the
                // window's may not be); the stretch comes after.
                if (sceneSurface.samples > 0 && (scaled || framebuffer == 0) &&
                    ensure(resolved, sceneWidth, sceneHeight, 0, false)) {
                    blit(from, sceneWidth, sceneHeight, resolved.framebuffer, sceneWidth, sceneHeight);
                    from = resolved.framebuffer;
                }
                blit(from, sceneWidth, sceneHeight, framebuffer, width, height);
            }
            stats.multisamples = sceneSurface.samples;
            stats.smoothedEdges = sceneSurface.colorTexture;
            // The screen's layer goes on after the resolve: flat pictures gain nothing from multisampling.
            bindForDrawing(framebuffer, width, height);
            drawOverlay(engine, width, height);
        } else {
            bindForDrawing(framebuffer, width, height);
            drawScene(engine, width, height);
            drawOverlay(engine, width, height);
        }

        glBindVertexArray(0);
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        meshes.sweep();
        textures.sweep();
        stats.meshesCached = meshes.size();
        stats.texturesCached = textures.size();
        stats.textsCached = texts.size();
        stats.batchedRenderers = batches.memberCount();
        stats.submitMilliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }

    // Every camera by depth: its background, the world's meshes, the 3D texts.
    void drawScene(Engine& engine, int width, int height) {
        std::vector<const Camera*> cameras;
        for (const Camera* c : parts.cameras)
            if (c->enabled()) cameras.push_back(c);
        std::stable_sort(cameras.begin(), cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
        if (cameras.empty()) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }

        std::vector<MeshItem> items = gatherMeshes(engine);
        const Sun sun = findSun(parts.lights);
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        bool first = true;
        for (const Camera* camera : cameras) {
            const View view = makeView(*camera, aspect, options.drawDistance);
            const Color bg = view.background;
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glClear(first ? (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) : GL_DEPTH_BUFFER_BIT);
            first = false;
            drawWorld(items, view, sun);
            drawText3D(view, height);
        }
    }

    // The screen's own layer: pictures and texts in layer order, then the GUI.
    void drawOverlay(Engine& engine, int width, int height) {
        drawScreen(width, height);
        drawGui(engine.gui(), width, height);
    }

    static Sun findSun(const std::vector<const Light*>& lights) {
        Sun sun;
        for (const Light* light : lights) {
            if (!light->enabled()) continue;
            const Vec3 forward = light->transform().forward();
            if (glm::length(forward) > 0.0f) sun.direction = forward;
            sun.color = rgb(light->color) * light->intensity;
            sun.ambient = rgb(light->ambient);
            break;
        }
        sun.direction = glm::normalize(sun.direction);
        return sun;
    }

    std::vector<MeshItem> gatherMeshes(Engine& engine) {
        std::vector<MeshItem> items;
        batches.beginFrame(engine.sceneLoads());
        for (const Renderer* r : parts.renderers) {
            if (!r->enabled() || !r->visible || !r->mesh) continue;
            const GpuMesh* gpu = meshes.get(r->mesh);
            if (!gpu) continue;
            const Mat4 model = r->transform().localToWorld();
            const glm::mat3 linear(model);
            const float det = glm::determinant(linear);
            // A flattened object has no area to show (and no normal matrix).
            if (!std::isfinite(det) || std::abs(det) < 1e-12f) continue;
            const GLuint texture = namedTexture(engine, r->texture).id;
            const render::RendererState state{r->mesh.get(),    texture,         model,    r->color,
                                              r->textureOffset, r->textureScale, r->unlit, det < 0.0f};
            if (batches.observe(*r, state, hasBody(r->object()))) continue;
            MeshItem item{r,          gpu,        texture, model, glm::transpose(glm::inverse(linear)),
                          det < 0.0f, Vec3(0.0f), 0.0f};
            item.color = r->color;
            item.uvTransform = Vec4(r->textureOffset, r->textureScale);
            item.unlit = r->unlit;
            const float stretch =
                std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
            item.centre = Vec3(model * Vec4(gpu->centre, 1.0f));
            item.radius = gpu->radius * stretch;
            items.push_back(item);
        }
        // Renderers that joined a batch this frame are drawn by it from now on.
        if (batches.endFrame(meshes))
            std::erase_if(items, [&](const MeshItem& item) { return batches.batched(*item.renderer); });
        for (const render::StaticBatches::Batch& b : batches.batches()) {
            if (!b.gpu) continue;
            MeshItem item{nullptr, b.gpu, b.texture, Mat4(1.0f), glm::mat3(1.0f), false, b.centre, b.radius};
            item.unlit = b.unlit;
            items.push_back(item);
        }
        return items;
    }

    void drawWorld(std::vector<MeshItem>& items, const View& view, const Sun& sun) {
        std::vector<MeshItem*> opaque, blended;
        const float range = viewRange(view, options);
        for (MeshItem& item : items) {
            const float alpha = item.color.a;
            if (alpha <= 0.0f || !sphereVisible(view.planes, item.centre, item.radius)) continue;
            // Beyond the draw distance the fog has hidden it completely.
            if (options.drawDistance > 0.0f &&
                glm::distance(item.centre, view.position) - item.radius > range)
                continue;
            item.viewDepth = -(view.view * Vec4(item.centre, 1.0f)).z;
            (alpha < 1.0f ? blended : opaque).push_back(&item);
        }
        if (opaque.empty() && blended.empty()) return;
        // Near to far lets the depth test skip hidden pixels; blended ones must go far to near.
        std::stable_sort(opaque.begin(), opaque.end(),
                         [](const MeshItem* a, const MeshItem* b) { return a->viewDepth < b->viewDepth; });
        std::stable_sort(blended.begin(), blended.end(),
                         [](const MeshItem* a, const MeshItem* b) { return a->viewDepth > b->viewDepth; });

        // Copies of one mesh in one material go in one draw, at the place of the nearest.
        const std::vector<std::vector<const MeshItem*>> runs = groupCopies(opaque);
        if (std::any_of(runs.begin(), runs.end(), [](const auto& run) { return run.size() > 1; }))
            uploadCopies(runs);
        const long pass = ++worldPasses;
        float alphaCutoff = 0.5f;
        const MeshProgram* current = nullptr;
        // Binds the program for that kind of draw, with this pass's camera, sun and cut-off; null when it
        // does not build.
        auto use = [&](bool instanced, const MeshItem& item) -> const MeshProgram* {
            MeshProgram* p = meshProgram(instanced, item.texture != textures.white().id);
            if (!p) return nullptr;
            if (p != current) glUseProgram(p->program.id());
            current = p;
            mu = p->u;
            if (p->viewPass != pass) {
                glUniformMatrix4fv(mu.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
                glUniform3fv(mu.cameraPosition, 1, glm::value_ptr(view.position));
                glUniform3fv(mu.lightDirection, 1, glm::value_ptr(sun.direction));
                glUniform3fv(mu.lightColor, 1, glm::value_ptr(sun.color));
                glUniform3fv(mu.ambient, 1, glm::value_ptr(sun.ambient));
                glUniform3f(mu.fogColor, view.background.r, view.background.g, view.background.b);
                // The world thins into the sky over the far two thirds of the view.
                glUniform2f(mu.fogRange, range * 0.3f, range);
                glUniform1i(mu.texture, 0);
                p->viewPass = pass;
            }
            if (p->alphaCutoff != alphaCutoff) {
                glUniform1f(mu.alphaCutoff, alphaCutoff);
                p->alphaCutoff = alphaCutoff;
            }
            return p;
        };
        glActiveTexture(GL_TEXTURE0);
        glBindSampler(0, worldSampler);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Opaque pixels replace what is there: blending them would only cost a read of every pixel.
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

        glDepthMask(GL_TRUE);
        std::size_t firstCopy = 0;
        for (const auto& run : runs) {
            if (run.size() > 1) {
                const std::size_t first = firstCopy;
                firstCopy += run.size();
                if (const MeshProgram* p = use(true, *run.front())) {
                    drawCopies(run, p->u, first);
                    continue;
                }
            }
            for (const MeshItem* item : run)
                if (use(false, *item)) drawMesh(*item);
        }
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        alphaCutoff = 0.0f;
        for (const MeshItem* item : blended)
            if (use(false, *item)) drawMesh(*item);
        glDepthMask(GL_TRUE);
        glFrontFace(GL_CW);
    }

    // The opaque items in runs of copies (same mesh, texture, light and winding), in the order of each
    // run's nearest member; batches of scenery stand alone.
    static std::vector<std::vector<const MeshItem*>> groupCopies(const std::vector<MeshItem*>& opaque) {
        std::vector<std::vector<const MeshItem*>> runs;
        std::map<std::tuple<const GpuMesh*, GLuint, bool, bool>, std::size_t> open;
        for (const MeshItem* item : opaque) {
            if (!item->renderer) {
                runs.push_back({item});
                continue;
            }
            const auto key = std::make_tuple(item->gpu, item->texture, item->unlit, item->mirrored);
            auto [it, fresh] = open.try_emplace(key, runs.size());
            if (fresh) runs.emplace_back();
            runs[it->second].push_back(item);
        }
        return runs;
    }

    // Per copy: the model matrix, the normal matrix, the colour, the texture placement.
    static constexpr std::size_t kCopyFloats = 16 + 9 + 4 + 4;

    void uploadCopies(const std::vector<std::vector<const MeshItem*>>& runs) {
        instanceData.clear();
        for (const auto& run : runs) {
            if (run.size() < 2) continue;
            for (const MeshItem* item : run) {
                const float* m = glm::value_ptr(item->model);
                const float* n = glm::value_ptr(item->normalMatrix);
                instanceData.insert(instanceData.end(), m, m + 16);
                instanceData.insert(instanceData.end(), n, n + 9);
                instanceData.insert(instanceData.end(), glm::value_ptr(item->color),
                                    glm::value_ptr(item->color) + 4);
                instanceData.insert(instanceData.end(), glm::value_ptr(item->uvTransform),
                                    glm::value_ptr(item->uvTransform) + 4);
            }
        }
        if (!instanceBuffer) glGenBuffers(1, &instanceBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)),
                     instanceData.data(), GL_STREAM_DRAW);
    }

    void drawCopies(const std::vector<const MeshItem*>& run, const MeshUniforms& u, std::size_t first) {
        const MeshItem& lead = *run.front();
        glUniform1f(u.lit, lead.unlit ? 0.0f : 1.0f);
        glBindTexture(GL_TEXTURE_2D, lead.texture);
        glFrontFace(lead.mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(lead.gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const auto stride = static_cast<GLsizei>(kCopyFloats * sizeof(float));
        const std::size_t base = first * kCopyFloats * sizeof(float);
        // location, components, offset in floats
        const std::array<std::array<int, 3>, 9> attributes = {{{4, 4, 0},
                                                               {5, 4, 4},
                                                               {6, 4, 8},
                                                               {7, 4, 12},
                                                               {8, 3, 16},
                                                               {9, 3, 19},
                                                               {10, 3, 22},
                                                               {11, 4, 25},
                                                               {12, 4, 29}}};
        for (const auto& [location, components, offset] : attributes) {
            const auto at = static_cast<GLuint>(location);
            glEnableVertexAttribArray(at);
            glVertexAttribPointer(
                at, components, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<const void*>(base + static_cast<std::size_t>(offset) * sizeof(float)));
            glVertexAttribDivisor(at, 1);
        }
        const auto count = static_cast<GLsizei>(run.size());
        glDrawElementsInstanced(GL_TRIANGLES, lead.gpu->indexCount, GL_UNSIGNED_INT, nullptr, count);
        flushEvery(lead.gpu->indexCount / 3 * count);
        // The mesh's own draws read no copies.
        for (const auto& attribute : attributes)
            glDisableVertexAttribArray(static_cast<GLuint>(attribute[0]));
        ++stats.drawCalls;
        stats.triangles += lead.gpu->indexCount / 3 * count;
    }

    // Counts a world draw's triangles, flushing once kFlushTriangles have gathered (when flushing is on).
    void flushEvery(long triangles) {
        if (unflushedTriangles < 0) return;
        unflushedTriangles += triangles;
        if (unflushedTriangles < kFlushTriangles) return;
        glFlush();
        unflushedTriangles = 0;
        ++stats.flushes;
    }

    void drawMesh(const MeshItem& item) {
        glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, glm::value_ptr(item.normalMatrix));
        glUniform4fv(mu.uvTransform, 1, glm::value_ptr(item.uvTransform));
        glUniform4fv(mu.color, 1, glm::value_ptr(item.color));
        glUniform1f(mu.lit, item.unlit ? 0.0f : 1.0f);
        glBindTexture(GL_TEXTURE_2D, item.texture);
        // Meshes wind clockwise seen from outside once the view flips z; a mirrored object flips it back.
        glFrontFace(item.mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(item.gpu->vao);
        glDrawElements(GL_TRIANGLES, item.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        flushEvery(item.gpu->indexCount / 3);
        ++stats.drawCalls;
        if (!item.renderer) ++stats.batchDrawCalls;
        stats.triangles += item.gpu->indexCount / 3;
    }

    // ---- quads

    void beginQuads(const Mat4& matrix) {
        quadMatrix = matrix;
        for (QuadProgram& p : quadPrograms)
            p.matrixSet = false;
        quadInUse = nullptr;
        useQuads(false);
        glBindVertexArray(quadVao);
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    // The picture or the panel program, with the quads' matrix; its uniforms.
    const QuadUniforms& useQuads(bool panel) {
        QuadProgram& p = quadPrograms[panel ? 1 : 0];
        if (quadInUse != &p) glUseProgram(p.program.id());
        quadInUse = &p;
        if (!p.matrixSet) {
            glUniformMatrix4fv(p.u.matrix, 1, GL_FALSE, glm::value_ptr(quadMatrix));
            glUniform1i(p.u.texture, 0);
            p.matrixSet = true;
        }
        return p.u;
    }

    // Corners in the order bottom-left, bottom-right, top-left, top-right.
    void drawQuad(const std::array<Vec3, 4>& corners, GLuint texture, GLuint sampler, Color tint,
                  Vec4 uvRect = Vec4(0, 1, 1, 0)) {
        const QuadUniforms& qu = useQuads(false);
        glUniform3fv(qu.corners, 4, glm::value_ptr(corners[0]));
        glUniform4fv(qu.uvRect, 1, glm::value_ptr(uvRect));
        glUniform4fv(qu.tint, 1, glm::value_ptr(tint));
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindSampler(0, sampler);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++stats.drawCalls;
        stats.triangles += 2;
    }

    void drawPanel(const std::array<Vec3, 4>& corners, Vec2 size, float radius, float outlineWidth,
                   Color fill, Color outline) {
        const QuadUniforms& qu = useQuads(true);
        glUniform3fv(qu.corners, 4, glm::value_ptr(corners[0]));
        glUniform4f(qu.uvRect, 0, 0, 1, 1);
        glUniform4fv(qu.tint, 1, glm::value_ptr(fill));
        glUniform4fv(qu.outline, 1, glm::value_ptr(outline));
        glUniform4f(qu.panelShape, size.x, size.y, radius, outlineWidth);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++stats.drawCalls;
        stats.triangles += 2;
    }

    static std::array<Vec3, 4> screenCorners(float x, float y, float w, float h) {
        return {Vec3(x, y, 0), Vec3(x + w, y, 0), Vec3(x, y + h, 0), Vec3(x + w, y + h, 0)};
    }

    // The sampler for a screen picture of that size at those corners: where it lands pixel for pixel
    // (upright, on whole pixels, at its own size), every pixel's centre falls on a texel's centre and the
    // nearest texel is what filtering would give, at a fraction of the rasteriser's cost.
    GLuint screenSampler(const std::array<Vec3, 4>& corners, int textureWidth, int textureHeight) const {
        const Vec3 &a = corners[0], &b = corners[1], &c = corners[2], &d = corners[3];
        const bool upright = a.y == b.y && c.y == d.y && a.x == c.x && b.x == d.x;
        const bool whole = a.x == std::round(a.x) && a.y == std::round(a.y);
        const bool ownSize =
            d.x - a.x == static_cast<float>(textureWidth) && d.y - a.y == static_cast<float>(textureHeight);
        return upright && whole && ownSize ? exactSampler : flatSampler;
    }

    // The pixel size to rasterise a label at: about its size on screen, in steps of two, so that it is never
    // shrunk more than twice and needs no mipmaps (which stall the software rasteriser's draws).
    static int labelRaster(int size, float emWorld, float depth, const View& view, int screenHeight) {
        // Rasterised up to four times its nominal size, so it stays sharp when the camera comes close.
        const int finest = std::clamp(size * 4, 32, 128);
        if (!(depth > 1e-3f)) return finest;
        const float onScreen = emWorld * view.focal * 0.5f * static_cast<float>(screenHeight) / depth;
        int raster = 8;
        while (raster < finest && static_cast<float>(raster) < onScreen)
            raster *= 2;
        return std::min(raster, finest);
    }

    void drawText3D(const View& view, int screenHeight) {
        std::vector<const Text3D*> labels;
        const float range = viewRange(view, options);
        for (const Text3D* t : parts.labels) {
            if (!t->enabled() || t->text.empty() || t->color.a <= 0.0f) continue;
            if (options.drawDistance > 0.0f &&
                glm::distance(t->transform().position(), view.position) > range)
                continue;
            labels.push_back(t);
        }
        if (labels.empty()) return;
        auto depthOf = [&](const Text3D* t) {
            return -(view.view * Vec4(t->transform().position(), 1.0f)).z;
        };
        std::stable_sort(labels.begin(), labels.end(),
                         [&](const Text3D* a, const Text3D* b) { return depthOf(a) > depthOf(b); });
        beginQuads(view.viewProjection);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        for (const Text3D* t : labels) {
            const int size = t->fontSize > 0 ? t->fontSize : kDefaultFontSize;
            const Vec3 scale = t->transform().lossyScale();
            const float emWorld =
                t->characterSize * kText3DUnitsPerPixel * static_cast<float>(size) * scale.y;
            const int raster = labelRaster(size, std::abs(emWorld), depthOf(t), view, screenHeight);
            const GpuTexture* tex = texts.get(kDefaultFont, raster, t->text);
            if (!tex) continue;
            const float unit = t->characterSize * kText3DUnitsPerPixel * static_cast<float>(size) /
                               static_cast<float>(raster);
            const Vec3 right = view.right * (static_cast<float>(tex->width) * unit * scale.x * 0.5f);
            const Vec3 up = view.up * (static_cast<float>(tex->height) * unit * scale.y * 0.5f);
            const Vec3 p = t->transform().position();
            drawQuad({p - right - up, p + right - up, p - right + up, p + right + up}, tex->id, flatSampler,
                     t->color);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
    }

    void drawScreen(int width, int height) {
        std::vector<ScreenItem>& order = parts.screen;
        if (order.empty()) return;
        std::stable_sort(order.begin(), order.end(),
                         [](const ScreenItem& a, const ScreenItem& b) { return a.order < b.order; });
        glDisable(GL_DEPTH_TEST);
        beginQuads(
            glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f));
        for (const ScreenItem& item : order) {
            if (item.texture) {
                const ScreenTexture& t = *item.texture;
                if (t.color.a <= 0.0f) continue;
                const Rect r = t.drawRect(width, height);
                if (r.width == 0.0f || r.height == 0.0f) continue;
                // 0.5 is the picture as it is: the tint doubles the colour.
                const GpuTexture& picture = textures.get(t.texture);
                const auto quad = screenCorners(r.x, r.y, r.width, r.height);
                drawQuad(quad, picture.id, screenSampler(quad, picture.width, picture.height),
                         t.color * 2.0f);
            } else {
                const ScreenText& s = *item.text;
                if (s.color.a <= 0.0f) continue;
                const int size = s.fontSize > 0 ? s.fontSize : kDefaultFontSize;
                const GpuTexture* tex = texts.get(s.font, size, s.text, false, anchorPlace(s.anchor).x);
                if (!tex) continue;
                const Vec2 at = screenTextPoint(s, width, height) + s.pixelOffset;
                const Vec2 texSize(static_cast<float>(tex->width), static_cast<float>(tex->height));
                // Whole pixels keep the glyphs crisp.
                const Vec2 corner = glm::round(anchoredBottomLeft(s.anchor, at, texSize));
                const auto quad = screenCorners(corner.x, corner.y, texSize.x, texSize.y);
                drawQuad(quad, tex->id, screenSampler(quad, tex->width, tex->height), s.color);
            }
        }
    }

    void drawGui(const Gui& gui, int width, int height) {
        const auto& commands = gui.commands();
        if (commands.empty()) return;
        glDisable(GL_DEPTH_TEST);
        beginQuads(
            glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f));
        const float h = static_cast<float>(height);
        // GUI pixels run down from the top: corners go through the command's matrix, then flip.
        auto corners = [&](const glm::mat3& m, Rect r) {
            auto at = [&](float x, float y) {
                const Vec2 p = guiTransform(m, Vec2(x, y));
                return Vec3(p.x, h - p.y, 0.0f);
            };
            return std::array<Vec3, 4>{at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height),
                                       at(r.x, r.y), at(r.x + r.width, r.y)};
        };
        auto label = [&](const glm::mat3& m, Rect r, const std::string& text, int fontSize, TextAnchor anchor,
                         Color tint) {
            const GpuTexture* tex = texts.get(kDefaultFont, fontSize > 0 ? fontSize : kDefaultFontSize, text);
            if (!tex) return;
            const Vec2 size(static_cast<float>(tex->width), static_cast<float>(tex->height));
            const Vec2 place = anchorPlace(anchor);
            const float x = r.x + (r.width - size.x) * place.x;
            const float y = r.y + (r.height - size.y) * place.y;
            const auto quad = corners(m, Rect{std::round(x), std::round(y), size.x, size.y});
            drawQuad(quad, tex->id, screenSampler(quad, tex->width, tex->height), tint);
        };
        for (const GuiCommand& c : commands) {
            switch (c.kind) {
            case GuiCommand::Kind::Texture:
                if (c.image && c.tint.a > 0.0f) {
                    const GpuTexture& picture = textures.get(c.image);
                    const auto quad = corners(c.matrix, c.rect);
                    drawQuad(quad, picture.id, screenSampler(quad, picture.width, picture.height), c.tint);
                }
                break;
            case GuiCommand::Kind::Label:
                label(c.matrix, c.rect, c.text, c.style.fontSize, c.style.alignment,
                      c.style.textColor * c.tint);
                break;
            case GuiCommand::Kind::Window: {
                const Color fill = Color(0.07f, 0.09f, 0.13f, 0.78f) * c.tint;
                const Color edge = Color(1.0f, 1.0f, 1.0f, 0.35f) * c.tint;
                drawPanel(corners(c.matrix, c.rect), Vec2(c.rect.width, c.rect.height), 12.0f, 1.5f, fill,
                          edge);
                Rect title{c.rect.x, c.rect.y + 6.0f, c.rect.width,
                           static_cast<float>(kDefaultFontSize) * 1.4f};
                label(c.matrix, title, c.text, kDefaultFontSize, TextAnchor::UpperCenter, c.tint);
                break;
            }
            }
        }
    }
};

SceneRenderer::SceneRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SceneRenderer::~SceneRenderer() = default;

std::unique_ptr<SceneRenderer> SceneRenderer::create(std::string& error) {
    auto impl = std::make_unique<Impl>();
    if (!impl->init(error)) return nullptr;
    return std::unique_ptr<SceneRenderer>(new SceneRenderer(std::move(impl)));
}

void SceneRenderer::render(Engine& engine, int width, int height) {
    impl_->stats = RenderStats{};
    impl_->readFramebuffer = 0;
    impl_->readWidth = std::max(width, 0);
    impl_->readHeight = std::max(height, 0);
    if (width <= 0 || height <= 0) return;
    impl_->drawFrame(engine, width, height, 0);
}

void SceneRenderer::renderOffscreen(Engine& engine, int width, int height) {
    Impl& d = *impl_;
    d.stats = RenderStats{};
    d.readWidth = d.readHeight = 0;
    if (width <= 0 || height <= 0 || !Impl::ensure(d.output, width, height, 0, true)) return;
    d.drawFrame(engine, width, height, d.output.framebuffer);
    d.readFramebuffer = d.output.framebuffer;
    d.readWidth = width;
    d.readHeight = height;
}

Image SceneRenderer::capture(int width, int height) const {
    const Impl& d = *impl_;
    Image out;
    out.name = "capture";
    // Only what the last render covered can be read.
    out.width = std::clamp(width, 0, d.readWidth);
    out.height = std::clamp(height, 0, d.readHeight);
    if (out.width == 0 || out.height == 0) {
        out.width = out.height = 0;
        return out;
    }
    const auto rowBytes = static_cast<std::size_t>(out.width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(out.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.readFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    out.rgba.resize(bottomUp.size());
    for (int y = 0; y < out.height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)),
                    rowBytes,
                    out.rgba.begin() +
                        static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(out.height - 1 - y)));
    // The screen shows no transparency: a frame is opaque whatever alpha the blending left.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
    return out;
}

const RenderStats& SceneRenderer::stats() const {
    return impl_->stats;
}

void SceneRenderer::finish() const {
    glFinish();
}

int SceneRenderer::takeGlErrors() const {
    int count = 0;
    // Bounded: a lost context may report errors for ever.
    while (glGetError() != GL_NO_ERROR && count < 1000)
        ++count;
    return count;
}

std::string SceneRenderer::deviceName() const {
    auto text = [](GLenum what) {
        const GLubyte* s = glGetString(what);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("unknown");
    };
    return text(GL_RENDERER) + ", OpenGL " + text(GL_VERSION);
}

} // namespace platform
