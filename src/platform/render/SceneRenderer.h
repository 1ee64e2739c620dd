#pragma once

#include "platform/Image.h"

#include <memory>
#include <string>

namespace platform {

class Engine;

// What the last frame cost to submit.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    double submitMilliseconds = 0.0; // CPU time spent issuing the frame
    int meshesCached = 0;            // meshes with buffers on the GPU
    int texturesCached = 0;          // pictures uploaded
    int textsCached = 0;             // rasterised texts kept
    int batchDrawCalls = 0;          // draws of merged scenery
    int batchedRenderers = 0;        // renderers drawn inside those merged meshes
    int flushes = 0;                 // flushes in the world's draws, for a software rasteriser to start on
    int multisamples = 0;            // samples a pixel the 3D scene was drawn with
    bool smoothedEdges = false;      // the scene's edges smoothed by a pass in place of multisampling
};

// Draws the running scene with OpenGL 3.3: every camera by depth (background colour, lit meshes with their
// materials, 3D text), then the screen textures and texts in layer order, then the immediate-mode GUI.
// A picture without pixels is looked up by name in the shared resources and draws white when none is found.
// 3D text faces the camera, centred on its object; one font pixel is characterSize / 40 world units.
class SceneRenderer {
public:
    // Needs a current OpenGL 3.3 context; null with the reason in `error` otherwise.
    static std::unique_ptr<SceneRenderer> create(std::string& error);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the engine's current frame into a surface of that size.
    void render(Engine& engine, int width, int height);
    // Draws the frame into the renderer's own multisampled target of that size (screenshots, tests,
    // benchmarks).
    void renderOffscreen(Engine& engine, int width, int height);
    // Reads back what was drawn, row 0 at the top.
    Image capture(int width, int height) const;
    // The cost of the last render.
    const RenderStats& stats() const;
    // Waits until the GPU has finished every command given so far.
    void finish() const;
    // The GL errors raised since the last call (0 when all went well).
    int takeGlErrors() const;
    // The GL renderer and version, as the driver names them.
    std::string deviceName() const;

private:
    struct Impl;
    explicit SceneRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
