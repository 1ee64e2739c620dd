/*
 * Converts pictures between encoded file bytes and RGBA pixels in memory. Loading reads the whole
 * file, then hands its bytes to the decoder, which needs no file of its own; writing encodes into
 * memory first and touches the disk last. Failures come back as text in the return value.
 */
#include "platform/ImageFile.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <memory>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace platform {

ImageResult loadImage(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {nullptr, "cannot open picture file " + path.string()};
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {nullptr, "cannot read picture file " + path.string()};
    ImageResult result = decodeImage(bytes, path.stem().string());
    // The decoder knows only the stem ("car" for "art/car.png"), so the full path is added here.
    if (!result.image) result.error += " (" + path.string() + ")";
    return result;
}

ImageResult decodeImage(const std::vector<unsigned char>& bytes, const std::string& name) {
    // stb takes the length as an int, so a larger buffer must be turned away before the cast
    // below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return {nullptr, "cannot decode picture " + name + ": no data"};
    int width = 0, height = 0, channels = 0;
    // The deleter releases stb's buffer on every way out. The final 4 forces RGBA whatever the
    // file holds; `channels` receives the file's own count and is not used.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4),
        stbi_image_free);
    if (!pixels) return {nullptr, "cannot decode picture " + name + ": " + stbi_failure_reason()};
    Image image;
    image.name = name;
    image.width = width;
    image.height = height;
    // Widened before multiplying, so a large picture does not overflow int.
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    image.rgba.assign(pixels.get(), pixels.get() + size);
    return {std::make_shared<const Image>(std::move(image)), {}};
}

std::string writePng(const Image& image, const std::filesystem::path& path) {
    const std::size_t expected =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0)
        return "cannot write " + path.string() + ": the picture is empty";
    // A picture from makeImage has a size but no pixels and stops here; otherwise the encoder
    // would read past the end of `rgba`.
    if (image.rgba.size() != expected)
        return "cannot write " + path.string() + ": the picture has no pixels of its size";
    std::vector<unsigned char> encoded;
    // Captures nothing, so it converts to the plain function pointer stb expects; the vector
    // arrives through `context`.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        auto* bytes = static_cast<unsigned char*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &encoded, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4))
        return "cannot encode " + path.string() + " as PNG";
    // Truncates an existing file, which is why encoding has to succeed first.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot create " + path.string();
    out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
    // Closing flushes buffered bytes, so a late write failure shows in the check that follows.
    out.close();
    if (!out) return "cannot write " + path.string();
    return {};
}

} // namespace platform
