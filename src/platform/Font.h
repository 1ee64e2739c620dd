#pragma once

#include "platform/Image.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Font;

// A font read from a file, or why it could not be.
struct FontResult {
    std::shared_ptr<const Font> font; // null on failure
    std::string error;                // empty on success
};

// A TrueType font. Sizes are in pixels per em; text is UTF-8 and may hold several lines.
class Font {
public:
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;
    ~Font();

    // Reads a .ttf file; a missing, unreadable or malformed file gives an error instead.
    static FontResult load(const std::filesystem::path& path);
    // Reads a font from the bytes of a .ttf file; `source` names them in errors.
    static FontResult fromBytes(std::vector<unsigned char> bytes, const std::string& source);

    // Distance from one baseline to the next at that size.
    float lineHeight(float size) const;
    // Height of the tallest glyphs above the baseline at that size.
    float ascent(float size) const;
    // Width of the widest line of `text` at that size.
    float textWidth(const std::string& text, float size) const;
    // The text as white pixels whose alpha is the glyph coverage, so a tint colours it; one line height per
    // line, each line placed across the widest by `lineAlign` (0 left, 0.5 centred, 1 right).
    Image render(const std::string& text, float size, float lineAlign = 0.0f) const;

private:
    struct Face;
    explicit Font(std::unique_ptr<Face> face);
    // render without its guard against running out of memory.
    Image draw(const std::string& text, float size, float lineAlign) const;
    std::unique_ptr<Face> face_;
};

} // namespace platform
