#pragma once

#include "platform/Image.h"
#include "platform/Mesh.h"
#include "platform/render/Gl.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform::render {

// A mesh's buffers on the GPU.
struct GpuMesh {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    Vec3 centre{0.0f}; // bounding sphere of the vertices, in the mesh's own space
    float radius = 0.0f;
};

// A picture on the GPU, its colours premultiplied by alpha.
struct GpuTexture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
};

// Uploads RGBA pixels (row 0 at the top, straight alpha) as a premultiplied texture; 0 when they cannot be.
GLuint uploadTexture(const Image& image, bool mipmaps);

// Each mesh uploaded once, kept while someone holds the mesh; buffers of meshes that died are freed.
class MeshCache {
public:
    MeshCache() = default;
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;
    ~MeshCache();

    // The buffers of that mesh, uploaded on first use; null for an empty or malformed mesh.
    const GpuMesh* get(const MeshRef& mesh);
    // Frees the buffers of every mesh that nobody holds any more.
    void sweep();
    // How many meshes have buffers.
    int size() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        std::weak_ptr<const Mesh> owner;
        GpuMesh gpu;
        bool drawable = false;
    };
    static void release(Entry& entry);
    std::unordered_map<const Mesh*, Entry> entries_;
};

// Each picture uploaded once, kept while someone holds it. A picture without pixels is looked up by its name
// in the shared resources (a file or a generator may make it); failing that it draws plain white.
class TextureCache {
public:
    TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // The texture of that picture (white for none), with mipmaps made the first time they are asked for.
    const GpuTexture& get(const ImageRef& image, bool mipmaps = false);
    // The 1×1 white texture that stands in for a missing picture.
    const GpuTexture& white() const { return white_; }
    // Frees the textures of every picture that nobody holds any more.
    void sweep();
    int size() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        std::weak_ptr<const Image> owner;
        GpuTexture gpu; // id 0: drawn white
        bool mipmapped = false;
    };
    std::unordered_map<const Image*, Entry> entries_;
    GpuTexture white_;
};

// Text rasterised through the game's fonts into textures, keyed by font, pixel size and text, the least
// recently used dropped beyond a bound (texts that change every frame would otherwise pile up).
class TextCache {
public:
    explicit TextCache(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    // The text's texture (white glyphs, alpha their coverage; mipmapped for 3D; lines placed by `lineAlign`
    // as Font::render does); null if blank or no font.
    const GpuTexture* get(const std::string& font, int pixelSize, const std::string& text,
                          bool mipmaps = false, float lineAlign = 0.0f);
    int size() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        std::string key;
        GpuTexture gpu; // id 0: nothing to draw
    };
    std::size_t capacity_;
    std::list<Entry> order_; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> entries_;
};

} // namespace platform::render
