#pragma once

#include <cstdint>
#include <stb/stb_truetype.h>
#include <string>
#include <vector>

namespace platform {

// Sets `info` up on the TrueType font in `bytes` once every table the rasteriser reads has been checked to
// lie inside them (offsets, lengths, counts, glyph outlines within their boxes); otherwise leaves it unusable
// and returns the first problem found. The bytes must outlive `info`.
std::string openFontTables(const std::vector<unsigned char>& bytes, stbtt_fontinfo& info);

// The glyph stb_truetype draws for a code point: glyph 0 (the missing glyph) for anything outside the font.
int glyphIndex(const stbtt_fontinfo& info, std::uint32_t codePoint);

} // namespace platform
