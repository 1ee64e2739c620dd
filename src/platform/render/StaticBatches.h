#pragma once

#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/render/GpuCaches.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {
class Renderer;
}

namespace platform::render {

// What a renderer looks like in a frame: any change to it means it is not scenery.
struct RendererState {
    const Mesh* mesh = nullptr;
    GLuint texture = 0;
    Mat4 model{1.0f};
    Color color{1, 1, 1, 1};
    Vec2 textureOffset{0, 0};
    Vec2 textureScale{1, 1};
    bool unlit = false;
    bool mirrored = false;

    bool operator==(const RendererState& other) const = default;
};

// Scenery merged into a few large meshes, one per material and patch of ground, in world space.
// A renderer joins only if it was there at the first frame drawn after its scene loaded, stayed exactly
// the same through the frames that follow, is opaque and carries no rigid body (its object or a parent).
// A member that later moves, changes, hides or goes away leaves for good and its batch is rebuilt.
class StaticBatches {
public:
    // One merged mesh: drawn untinted with its texture, lit unless unlit.
    struct Batch {
        GLuint texture = 0;
        bool unlit = false;
        MeshRef mesh;
        const GpuMesh* gpu = nullptr;
        Vec3 centre{0.0f}; // world bounding sphere
        float radius = 0.0f;
        std::vector<const Renderer*> members;
        bool dirty = false;
    };

    // Frames a new scene's renderers must stay unchanged before they are merged.
    static constexpr int kSettleFrames = 4;
    // The side of the square patches of ground that split a material's batch, in metres; a patch holding
    // more triangles than kSplitTriangles is split in four, so that culling can leave out parts of it.
    static constexpr float kPatchSize = 240.0f;
    static constexpr std::size_t kSplitTriangles = 8000;

    // Starts a frame; a scene load (a new count) forgets every renderer and batch.
    void beginFrame(int sceneLoads);
    // Notes a renderer drawn this frame; true when a batch draws it, so it is not drawn by itself.
    bool observe(const Renderer& renderer, const RendererState& state, bool hasBody);
    // Ends the frame's notes: members not drawn this frame leave their batch, changed batches are rebuilt,
    // and once the scene has settled the batches are made. True when a renderer joined a batch.
    bool endFrame(MeshCache& meshes);
    // Whether a batch draws that renderer.
    bool batched(const Renderer& renderer) const;
    const std::vector<Batch>& batches() const { return batches_; }
    // How many renderers the batches draw.
    int memberCount() const;

private:
    struct Tracked {
        std::weak_ptr<const void> life;
        RendererState state;
        long seenFrame = -1;
        long order = 0; // when first seen, so batches keep the scene's order
        bool original = false;
        bool tainted = false;
        int batch = -1;
    };
    void build(MeshCache& meshes);
    void rebuild(Batch& batch, int index, MeshCache& meshes);
    bool fill(Batch& batch, MeshCache& meshes) const;

    std::unordered_map<const Renderer*, Tracked> tracked_;
    std::vector<Batch> batches_;
    int sceneLoads_ = -1;
    long frame_ = 0;
    long nextOrder_ = 0;
};

} // namespace platform::render
