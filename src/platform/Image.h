#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A picture: its name, its size in pixels, and (when loaded or generated) its RGBA pixels, row 0 at the top.
struct Image {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

using ImageRef = std::shared_ptr<const Image>;

// A picture of that size with no pixels yet, for scenes that only need its size.
inline ImageRef makeImage(std::string name, int width, int height) {
    return std::make_shared<const Image>(Image{std::move(name), width, height, {}});
}

} // namespace platform
