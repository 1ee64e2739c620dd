/*
 * Merges renderers that stay unchanged after a scene load into shared world-space meshes, and
 * takes them out again when they change. A frame runs beginFrame(), then observe() for the drawn
 * renderers, then endFrame(), which finds those not drawn by the frame number observe() left.
 * tracked_ holds a renderer's last state and the index of its batch, while batches_ lists the
 * members, so the two must agree. A change only marks a batch dirty; endFrame() does the
 * rebuilding.
 */
#include "platform/render/StaticBatches.h"

#include "platform/Renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace platform::render {

namespace {

// Where a renderer's mesh sits, for the patch it falls in.
Vec3 worldCentre(const RendererState& s) {
    const Mesh& m = *s.mesh;
    if (m.vertices.empty()) return Vec3(s.model[3]);
    Vec3 lo = m.vertices.front().position, hi = lo;
    for (const Vertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return Vec3(s.model * Vec4((lo + hi) * 0.5f, 1.0f));
}

} // namespace

void StaticBatches::beginFrame(int sceneLoads) {
    if (sceneLoads == sceneLoads_) return;
    sceneLoads_ = sceneLoads;
    // Tracked entries hold indexes into batches_, so the two are cleared together. Back at frame
    // 0, the renderers seen next count as original.
    tracked_.clear();
    batches_.clear();
    frame_ = 0;
}

bool StaticBatches::observe(const Renderer& renderer, const RendererState& state, bool hasBody) {
    auto [it, fresh] = tracked_.try_emplace(&renderer);
    Tracked& t = it->second;
    // An expired life means a new renderer lives at a dead one's address.
    if (!fresh && t.life.expired()) {
        // The dead renderer's batch must drop it: the reset below sets the entry's batch to -1,
        // which rebuild() takes as having left.
        if (t.batch >= 0) batches_[static_cast<std::size_t>(t.batch)].dirty = true;
        t = Tracked{};
        fresh = true;
    }
    if (fresh) {
        t.life = renderer.lifeToken();
        t.state = state;
        t.order = nextOrder_++;
        t.original = frame_ == 0;
        t.tainted = hasBody;
        t.seenFrame = frame_;
        return false;
    }
    t.seenFrame = frame_;
    // The comparison is exact, so the smallest change in matrix or colour taints the renderer, and
    // the taint lasts as long as its entry.
    if (!(t.state == state)) {
        t.state = state;
        t.tainted = true;
        if (t.batch >= 0) {
            batches_[static_cast<std::size_t>(t.batch)].dirty = true;
            t.batch = -1;
        }
        return false;
    }
    return t.batch >= 0;
}

bool StaticBatches::endFrame(MeshCache& meshes) {
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        Tracked& t = it->second;
        const bool gone = t.life.expired();
        // Not drawn this frame: hidden, switched off or destroyed; it is not scenery.
        if (gone || t.seenFrame != frame_) {
            t.tainted = true;
            if (t.batch >= 0) batches_[static_cast<std::size_t>(t.batch)].dirty = true;
            t.batch = -1;
        }
        it = gone ? tracked_.erase(it) : std::next(it);
    }
    bool joined = false;
    // frame_ starts at 0, so with kSettleFrames at 4 the build comes at the end of the fifth
    // frame, after four comparisons with the first state. It runs once per scene load, as frame_
    // only grows from there.
    if (frame_ == kSettleFrames) {
        build(meshes);
        joined = !batches_.empty();
    } else {
        for (std::size_t i = 0; i < batches_.size(); ++i)
            if (batches_[i].dirty) rebuild(batches_[i], static_cast<int>(i), meshes);
    }
    ++frame_;
    return joined;
}

bool StaticBatches::batched(const Renderer& renderer) const {
    const auto it = tracked_.find(&renderer);
    return it != tracked_.end() && it->second.batch >= 0;
}

int StaticBatches::memberCount() const {
    int n = 0;
    for (const Batch& b : batches_)
        n += static_cast<int>(b.members.size());
    return n;
}

void StaticBatches::build(MeshCache& meshes) {
    using Key = std::tuple<GLuint, bool, long, long>;
    std::vector<std::pair<long, const Renderer*>> members;
    for (const auto& [renderer, t] : tracked_) {
        const bool opaque = t.state.color.a >= 1.0f;
        if (t.original && !t.tainted && opaque && t.seenFrame == frame_ && t.state.mesh)
            members.emplace_back(t.order, renderer);
    }
    // The map's iteration order is arbitrary; sorting by first sighting makes the merge order
    // repeatable.
    std::sort(members.begin(), members.end());
    // A patch's key at a cell size: material, then the cell's corner in units of the cell.
    auto keyOf = [&](const Renderer* renderer, float cell) {
        const RendererState& s = tracked_.at(renderer).state;
        const Vec3 c = worldCentre(s);
        // floor keeps cells the same size across zero: with a cell of 240, x = -10 falls in cell
        // -1 and x = 10 in cell 0, where truncation would put both in 0.
        return Key{s.texture, s.unlit, std::lround(std::floor(c.x / cell)),
                   std::lround(std::floor(c.z / cell))};
    };
    auto triangles = [&](const Renderer* renderer) {
        const Mesh& m = *tracked_.at(renderer).state.mesh;
        return (m.indices.empty() ? m.vertices.size() : m.indices.size()) / 3;
    };
    std::map<Key, std::vector<const Renderer*>> patches;
    for (const auto& [order, renderer] : members)
        patches[keyOf(renderer, kPatchSize)].push_back(renderer);
    // Heavy patches go in quarters; the flag keeps a quarter's key apart from a whole patch's.
    std::map<std::pair<Key, bool>, std::vector<const Renderer*>> groups;
    for (auto& [key, patch] : patches) {
        std::size_t count = 0;
        for (const Renderer* r : patch)
            count += triangles(r);
        if (count <= kSplitTriangles) {
            groups[{key, false}] = std::move(patch);
            continue;
        }
        for (const Renderer* r : patch)
            groups[{keyOf(r, kPatchSize * 0.5f), true}].push_back(r);
    }
    batches_.clear();
    for (auto& [split, group] : groups) {
        const Key& key = split.first;
        // A lone renderer gains nothing from being merged.
        if (group.size() < 2) continue;
        Batch b;
        b.texture = std::get<0>(key);
        b.unlit = std::get<1>(key);
        b.members = std::move(group);
        if (!fill(b, meshes)) continue;
        const int index = static_cast<int>(batches_.size());
        for (const Renderer* r : b.members)
            tracked_.at(r).batch = index;
        batches_.push_back(std::move(b));
    }
}

void StaticBatches::rebuild(Batch& batch, int index, MeshCache& meshes) {
    batch.dirty = false;
    // Members that left have another batch index or no entry at all. Dropping them first keeps
    // tracked_.at(), here and in fill(), from throwing.
    std::erase_if(batch.members, [&](const Renderer* r) {
        const auto it = tracked_.find(r);
        return it == tracked_.end() || it->second.batch != index;
    });
    if (batch.members.empty() || !fill(batch, meshes)) {
        for (const Renderer* r : batch.members)
            tracked_.at(r).batch = -1;
        // The emptied batch stays in batches_, since erasing it would shift the indexes that other
        // renderers hold.
        batch.members.clear();
        batch.mesh.reset();
        batch.gpu = nullptr;
    }
}

bool StaticBatches::fill(Batch& batch, MeshCache& meshes) const {
    auto merged = std::make_shared<Mesh>();
    merged->name = "static batch";
    for (const Renderer* r : batch.members) {
        const RendererState& s = tracked_.at(r).state;
        const Mesh& m = *s.mesh;
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling.
        // Their length is left as it comes; the mesh shader normalises them.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(s.model)));
        const auto base = static_cast<std::uint32_t>(merged->vertices.size());
        // The material's colour and texture placement go into the vertices, as the shader would apply them.
        for (const Vertex& v : m.vertices) {
            Vertex w;
            w.position = Vec3(s.model * Vec4(v.position, 1.0f));
            w.normal = normalMatrix * v.normal;
            w.uv = v.uv * s.textureScale + s.textureOffset;
            w.color = v.color * s.color;
            merged->vertices.push_back(w);
        }
        const std::size_t count = m.indices.empty() ? m.vertices.size() : m.indices.size();
        for (std::size_t i = 0; i + 3 <= count; i += 3) {
            std::uint32_t tri[3];
            for (std::size_t k = 0; k < 3; ++k)
                tri[k] = m.indices.empty() ? static_cast<std::uint32_t>(i + k) : m.indices[i + k];
            // One index past the vertices fails the whole batch, not just this triangle; the
            // callers then leave its members to be drawn one by one.
            if (tri[0] >= m.vertices.size() || tri[1] >= m.vertices.size() || tri[2] >= m.vertices.size())
                return false;
            // A mirrored object's triangles wind the other way in the world: turned back, they face out.
            if (s.mirrored) std::swap(tri[1], tri[2]);
            // Indices are local to each mesh, so they shift by the vertices merged before it:
            // index 2 after 24 earlier vertices becomes 26.
            for (std::uint32_t k : tri)
                merged->indices.push_back(base + k);
        }
    }
    if (merged->indices.empty()) return false;
    merged->updateBounds();
    batch.centre = (merged->boundsMin + merged->boundsMax) * 0.5f;
    // Half the box's diagonal reaches its corners: a box of 6 by 8 by 0 gives a radius of 5.
    batch.radius = glm::length(merged->boundsMax - merged->boundsMin) * 0.5f;
    batch.mesh = merged;
    batch.gpu = meshes.get(batch.mesh);
    return batch.gpu != nullptr;
}

} // namespace platform::render
