#include "platform/Font.h"

#include "platform/FontTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iterator>
#include <system_error>

namespace platform {

// The bytes must outlive the stb info, which points into them.
struct Font::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0; // font units
};

namespace {

// Far above any real font; stops a stray huge file from being read into memory.
constexpr std::uintmax_t kMaxFontFileSize = 64u << 20;
// The widest and tallest text picture made; a bigger one is drawn as nothing.
constexpr double kMaxTextExtent = 16384;

// Offset of the first byte of pixel (x, y) in RGBA pixels of that width.
std::size_t rgbaOffset(int x, int y, int width) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}

// Decodes UTF-8 into code points; a malformed sequence becomes U+FFFD.
std::vector<std::uint32_t> decodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t cp = lead;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        }
        // A stray continuation byte or an invalid lead is malformed, as is a sequence cut short.
        bool ok = (lead < 0x80 || extra > 0) && i + extra < text.size();
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// The code points of each line.
std::vector<std::vector<std::uint32_t>> splitLines(const std::string& text) {
    std::vector<std::vector<std::uint32_t>> lines(1);
    for (std::uint32_t cp : decodeUtf8(text)) {
        if (cp == '\n') {
            lines.emplace_back();
        } else if (cp != '\r') {
            lines.back().push_back(cp);
        }
    }
    return lines;
}

// Where each glyph of a line starts, and (last) where the line ends, in pixels from its left.
std::vector<float> penPositions(const stbtt_fontinfo& info, const std::vector<std::uint32_t>& line,
                                float scale) {
    std::vector<float> pen{0.0f};
    for (std::size_t i = 0; i < line.size(); ++i) {
        int advance = 0, bearing = 0;
        const int glyph = glyphIndex(info, line[i]);
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        float x = pen.back() + static_cast<float>(advance) * scale;
        if (i + 1 < line.size())
            x += scale *
                 static_cast<float>(stbtt_GetGlyphKernAdvance(&info, glyph, glyphIndex(info, line[i + 1])));
        pen.push_back(x);
    }
    return pen;
}

} // namespace

Font::Font(std::unique_ptr<Face> face) : face_(std::move(face)) {}
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;
Font::~Font() = default;

FontResult Font::load(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return {nullptr, "font file " + path.string() + " is a folder"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {nullptr, "cannot open font file " + path.string()};
    // Read in pieces up to the cap, so that a device or an endless pipe in its place cannot fill memory.
    std::vector<unsigned char> bytes;
    char chunk[65536];
    while (in) {
        in.read(chunk, sizeof chunk);
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        if (bytes.size() > kMaxFontFileSize) return {nullptr, "font file " + path.string() + " is too large"};
    }
    if (in.bad()) return {nullptr, "cannot read font file " + path.string()};
    return fromBytes(std::move(bytes), path.string());
}

FontResult Font::fromBytes(std::vector<unsigned char> bytes, const std::string& source) {
    auto face = std::make_unique<Face>();
    face->bytes = std::move(bytes);
    if (face->bytes.empty()) return {nullptr, "empty font file " + source};
    if (std::string problem = openFontTables(face->bytes, face->info); !problem.empty())
        return {nullptr, "not a usable TrueType font: " + source + " (" + problem + ")"};
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    if (face->ascent - face->descent <= 0 || face->ascent - face->descent + face->lineGap <= 0)
        return {nullptr, "font has no usable metrics: " + source};
    return {std::shared_ptr<const Font>(new Font(std::move(face))), {}};
}

float Font::lineHeight(float size) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, size);
    return static_cast<float>(face_->ascent - face_->descent + face_->lineGap) * scale;
}

float Font::ascent(float size) const {
    return static_cast<float>(face_->ascent) * stbtt_ScaleForMappingEmToPixels(&face_->info, size);
}

float Font::textWidth(const std::string& text, float size) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, size);
    float widest = 0.0f;
    for (const auto& line : splitLines(text))
        widest = std::max(widest, penPositions(face_->info, line, scale).back());
    return widest;
}

Image Font::render(const std::string& text, float size, float lineAlign) const {
    try {
        return draw(text, size, std::clamp(lineAlign, 0.0f, 1.0f));
    } catch (const std::exception&) {
        // Out of memory for the picture: the text shows as nothing rather than ending the game.
        Image none;
        none.name = text;
        return none;
    }
}

Image Font::draw(const std::string& text, float size, float lineAlign) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, size);
    const auto lines = splitLines(text);
    Image out;
    out.name = text;
    const double width = std::ceil(static_cast<double>(textWidth(text, size)));
    const double height =
        std::ceil(static_cast<double>(lineHeight(size)) * static_cast<double>(lines.size()));
    if (!(width > 0 && height > 0 && width <= kMaxTextExtent && height <= kMaxTextExtent)) return out;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    for (std::size_t p = 0; p < out.rgba.size(); p += 4)
        out.rgba[p] = out.rgba[p + 1] = out.rgba[p + 2] = 255;

    std::vector<unsigned char> pixels;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const auto& line = lines[row];
        const int baseline =
            static_cast<int>(std::lround(static_cast<float>(row) * lineHeight(size) + ascent(size)));
        const std::vector<float> pen = penPositions(face_->info, line, scale);
        // Whole pixels, so a centred line keeps the same glyph shapes as a left-aligned one.
        const float indent = std::floor((static_cast<float>(width) - pen.back()) * lineAlign);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const int glyph = glyphIndex(face_->info, line[i]);
            const float x = pen[i] + indent;
            const float shift = x - std::floor(x);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBoxSubpixel(&face_->info, glyph, scale, scale, shift, 0.0f, &x0, &y0, &x1,
                                            &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            if (gw > 0 && gh > 0) {
                pixels.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
                stbtt_MakeGlyphBitmapSubpixel(&face_->info, pixels.data(), gw, gh, gw, scale, scale, shift,
                                              0.0f, glyph);
                const int left = static_cast<int>(std::floor(x)) + x0;
                const int top = baseline + y0;
                for (int gy = 0; gy < gh; ++gy) {
                    const int py = top + gy;
                    if (py < 0 || py >= out.height) continue;
                    for (int gx = 0; gx < gw; ++gx) {
                        const int px = left + gx;
                        if (px < 0 || px >= out.width) continue;
                        // Neighbouring glyphs may overlap: keep the stronger coverage.
                        auto& alpha = out.rgba[rgbaOffset(px, py, out.width) + 3];
                        alpha = std::max(alpha, pixels[static_cast<std::size_t>(gy * gw + gx)]);
                    }
                }
            }
        }
    }
    return out;
}

} // namespace platform
