#pragma once

#include "platform/Image.h"

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// A picture read from a file, or why it could not be.
struct ImageResult {
    ImageRef image;    // null on failure
    std::string error; // empty on success
};

// Reads a PNG or JPEG file as RGBA, named after the file's stem; a missing or corrupt file gives an error.
ImageResult loadImage(const std::filesystem::path& path);
// Decodes the bytes of a PNG or JPEG file as RGBA under that name.
ImageResult decodeImage(const std::vector<unsigned char>& bytes, const std::string& name);
// Writes a picture as a PNG file; returns an empty string, or why it failed.
std::string writePng(const Image& image, const std::filesystem::path& path);

} // namespace platform
