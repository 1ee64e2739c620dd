/*
 * Turns meshes, pictures and texts into GPU buffers and textures on first request and hands the
 * same ones back afterwards. Meshes and pictures are keyed by address beside a weak pointer; an
 * entry goes once a sweep, or a lookup at that address, finds its owner gone. Texts have no owner
 * to watch, so they are keyed by content and the least recently used give way. Failures are stored
 * too, which saves trying them again. Destructors delete GL objects, so the context must still be
 * current then.
 */
#include "platform/render/GpuCaches.h"

#include "platform/Resources.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::render {

namespace {

// Stays 0 if the query writes nothing, and uploadTexture then refuses every image.
GLint maxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

bool hasPixels(const Image& image) {
    const std::size_t expected =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    // Four bytes a pixel, exactly: a 2×3 image needs 24. The sign checks also reject negative
    // sizes, which the casts above turn into huge numbers.
    return image.width > 0 && image.height > 0 && image.rgba.size() == expected;
}

} // namespace

// Returns 0 before any GL object exists; otherwise the caller owns the id, and the texture is left
// bound.
GLuint uploadTexture(const Image& image, bool mipmaps) {
    if (!hasPixels(image) || image.width > maxTextureSize() || image.height > maxTextureSize()) return 0;
    // Premultiplied colours filter without dark fringes where opaque pixels meet transparent ones.
    std::vector<std::uint8_t> pixels(image.rgba.size());
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        // Adding 127 rounds to nearest: colour 200 at alpha 127 gives 25527 / 255 = 100, where
        // plain division would give 99.
        for (std::size_t c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<std::uint8_t>((image.rgba[i + c] * a + 127) / 255);
        pixels[i + 3] = static_cast<std::uint8_t>(a);
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // GL's default minifying filter reads mipmaps, so a texture with only level 0 would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// ---- meshes

MeshCache::~MeshCache() {
    for (auto& [key, entry] : entries_)
        release(entry);
}

void MeshCache::release(Entry& entry) {
    if (entry.gpu.vao) glDeleteVertexArrays(1, &entry.gpu.vao);
    if (entry.gpu.vertexBuffer) glDeleteBuffers(1, &entry.gpu.vertexBuffer);
    if (entry.gpu.indexBuffer) glDeleteBuffers(1, &entry.gpu.indexBuffer);
    // Zeroed ids make a second release harmless. `drawable` is left as it was, so callers drop the
    // entry next.
    entry.gpu = GpuMesh{};
}

const GpuMesh* MeshCache::get(const MeshRef& mesh) {
    if (!mesh) return nullptr;
    auto it = entries_.find(mesh.get());
    // An expired owner means a new mesh now lives at a dead one's address.
    if (it != entries_.end() && it->second.owner.expired()) {
        release(it->second);
        entries_.erase(it);
        it = entries_.end();
    }
    // An undrawable mesh is remembered as such and not checked again. Vertices are read only when
    // the entry is made, so later edits to the same Mesh do not reach the GPU.
    if (it != entries_.end()) return it->second.drawable ? &it->second.gpu : nullptr;

    Entry entry;
    entry.owner = mesh;
    const Mesh& m = *mesh;
    std::vector<std::uint32_t> indices = m.indices;
    // Without indices, each three consecutive vertices form a triangle.
    if (indices.empty())
        for (std::uint32_t i = 0; i < m.vertices.size(); ++i)
            indices.push_back(i);
    // Drops a trailing partial triangle: 8 indices become 8 / 3 * 3 = 6.
    indices.resize(indices.size() / 3 * 3);
    bool inRange = true;
    for (std::uint32_t i : indices)
        inRange = inRange && i < m.vertices.size();
    // An index past the vertices would make the GPU read outside the buffer: such a mesh is not drawn.
    entry.drawable = inRange && !indices.empty();
    if (entry.drawable) {
        GpuMesh& g = entry.gpu;
        glGenVertexArrays(1, &g.vao);
        // Bound before the rest because the vertex array records the index buffer and the
        // attribute pointers set while it is bound.
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)),
                     m.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &g.indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        auto attribute = [&](GLuint location, GLint components, std::size_t offset) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offset));
        };
        // These locations must match the mesh shader's inputs; SceneRenderer's drawCopies puts its
        // per-copy data at 4 to 12.
        attribute(0, 3, offsetof(Vertex, position));
        attribute(1, 3, offsetof(Vertex, normal));
        attribute(2, 2, offsetof(Vertex, uv));
        attribute(3, 4, offsetof(Vertex, color));
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(indices.size());
        // From the vertices rather than the mesh's bounds, which hand-built meshes may not have updated.
        Vec3 lo = m.vertices.front().position, hi = lo;
        for (const Vertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // Middle and half diagonal of the bounding box, so the sphere holds every vertex: a box
        // from (0,0,0) to (2,2,1) has diagonal 3 and radius 1.5.
        g.centre = (lo + hi) * 0.5f;
        g.radius = glm::length(hi - lo) * 0.5f;
    }
    // Entry holds plain ids and frees nothing itself, so this copy is harmless. Map elements do
    // not move when others are added, so the returned pointer lasts until its entry is erased.
    auto [placed, inserted] = entries_.emplace(mesh.get(), entry);
    return placed->second.drawable ? &placed->second.gpu : nullptr;
}

void MeshCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- pictures

TextureCache::TextureCache() {
    Image white{"white", 1, 1, {255, 255, 255, 255}};
    // A single 1×1 level is already a full mipmap chain, so white also works under a mipmapped
    // sampler.
    white_ = GpuTexture{uploadTexture(white, false), 1, 1};
}

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_)
        if (entry.gpu.id) glDeleteTextures(1, &entry.gpu.id);
    if (white_.id) glDeleteTextures(1, &white_.id);
}

const GpuTexture& TextureCache::get(const ImageRef& image, bool mipmaps) {
    if (!image) return white_;
    auto it = entries_.find(image.get());
    if (it != entries_.end() && it->second.owner.expired()) {
        if (it->second.gpu.id) glDeleteTextures(1, &it->second.gpu.id);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        Entry entry;
        entry.owner = image;
        // The pixels may come from the named resource, but the entry stays keyed to and owned by
        // the picture asked for.
        ImageRef source = image;
        if (!hasPixels(*source) && !source->name.empty())
            source = Resources::shared().image(source->name).image;
        if (source && hasPixels(*source)) {
            entry.gpu.id = uploadTexture(*source, false);
            entry.gpu.width = source->width;
            entry.gpu.height = source->height;
        }
        it = entries_.emplace(image.get(), entry).first;
    }
    Entry& entry = it->second;
    if (!entry.gpu.id) return white_;
    // Only pictures on meshes shrink with distance; pictures on screen skip the mipmaps (and their cost).
    if (mipmaps && !entry.mipmapped) {
        // The texture's own filter stays GL_LINEAR; the mipmaps are read through a sampler object
        // such as SceneRenderer's worldSampler.
        glBindTexture(GL_TEXTURE_2D, entry.gpu.id);
        glGenerateMipmap(GL_TEXTURE_2D);
        entry.mipmapped = true;
    }
    return entry.gpu;
}

void TextureCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.gpu.id) glDeleteTextures(1, &it->second.gpu.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- text

TextCache::~TextCache() {
    for (Entry& entry : order_)
        if (entry.gpu.id) glDeleteTextures(1, &entry.gpu.id);
}

const GpuTexture* TextCache::get(const std::string& font, int pixelSize, const std::string& text,
                                 bool mipmaps, float lineAlign) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    std::string key = font;
    key += '\0';
    key += mipmaps ? 'm' : 'f';
    // Six fixed decimals keep this apart from the size that follows: 0.5 at 16 pixels gives
    // "0.50000016", while no alignment gives "16".
    if (lineAlign != 0.0f) key += std::to_string(lineAlign);
    key += std::to_string(pixelSize);
    key += '\0';
    key += text;
    if (auto it = entries_.find(key); it != entries_.end()) {
        // Splicing relinks the node without invalidating iterators, so those stored in `entries_`
        // stay right.
        order_.splice(order_.begin(), order_, it->second);
        return order_.front().gpu.id ? &order_.front().gpu : nullptr;
    }

    // Without a font or a usable raster the id stays 0, and later calls return null without
    // rasterising again.
    Entry entry{key, {}};
    if (const FontResult loaded = Resources::shared().font(font); loaded.font) {
        const Image raster = loaded.font->render(text, static_cast<float>(pixelSize), lineAlign);
        entry.gpu = GpuTexture{uploadTexture(raster, mipmaps), raster.width, raster.height};
    }
    order_.push_front(std::move(entry));
    entries_[key] = order_.begin();
    // Capacity is at least 1, so the entry just added at the front survives. Evicted textures are
    // deleted at once, so a pointer from an earlier call may not outlive this one.
    while (order_.size() > capacity_) {
        Entry& last = order_.back();
        if (last.gpu.id) glDeleteTextures(1, &last.gpu.id);
        // Must come before pop_back, which destroys the key being read.
        entries_.erase(last.key);
        order_.pop_back();
    }
    return order_.front().gpu.id ? &order_.front().gpu : nullptr;
}

} // namespace platform::render
