// The font loader on damaged fonts: it must never crash, and a font it takes must measure and draw text.
//
// Input: one byte of mode, then either (mode odd) a whole font file, or (mode even) patches to the game's
// bold font, each a table number (of its table directory), a 3-byte offset into that table, a length and that
// many bytes written there; a table number of 255 cuts the file at the offset instead. Patching the real font
// lets small inputs reach the tables behind a valid directory.
#include "platform/Font.h"
#include "platform/Resources.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz_font: %s\n", what.c_str());
    std::abort();
}

const std::vector<unsigned char>& shippedFont() {
    static const std::vector<unsigned char> bytes = [] {
        const auto path = platform::resourceFolder() / "fonts" / "DejaVuSans-Bold.ttf";
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (b.empty()) broken("cannot read " + path.string());
        return b;
    }();
    return bytes;
}

std::uint32_t be(const std::vector<unsigned char>& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

std::vector<unsigned char> patched(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> font = shippedFont();
    const std::size_t tables = be(font, 4, 2);
    std::size_t i = 0;
    while (i + 5 <= size && !font.empty()) {
        const std::uint8_t table = data[i];
        const std::size_t offset =
            (std::size_t{data[i + 1]} << 16) | (std::size_t{data[i + 2]} << 8) | data[i + 3];
        const std::size_t length = data[i + 4];
        i += 5;
        if (table == 255) {
            font.resize(std::min(font.size(), offset));
            continue;
        }
        // The table's place from the real font's directory (which a patch may since have changed).
        const std::size_t record = 12 + (table % tables) * 16;
        const std::size_t start = record + 16 <= font.size() ? be(font, record + 8, 4) : 0;
        for (std::size_t k = 0; k < length && i < size; ++k, ++i)
            if (start + offset + k < font.size()) font[start + offset + k] = data[i];
    }
    return font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<unsigned char> bytes =
        (data[0] & 1) ? std::vector<unsigned char>(data + 1, data + size) : patched(data + 1, size - 1);
    const platform::FontResult result = platform::Font::fromBytes(std::move(bytes), "fuzzed font");
    if (!result.font) {
        if (result.error.empty() || result.error.find('\n') != std::string::npos)
            broken("a refused font gives no one-line reason");
        return 0;
    }
    if (!result.error.empty()) broken("a font that loads still reports an error");
    const platform::Font& font = *result.font;
    const float size_px = 6.0f + static_cast<float>(data[0] >> 1);
    const std::string text =
        "Start Traffic\nAaBbWwQq 0123456789 .,;:!?\xC3\xA9\xC3\xBC\xE2\x82\xAC\xEF\xBF\xBD";
    const float width = font.textWidth(text, size_px);
    const float line = font.lineHeight(size_px);
    if (!std::isfinite(width) || !std::isfinite(line) || line <= 0.0f)
        broken("a loaded font measures nonsense");
    const platform::Image picture = font.render(text, size_px);
    if (picture.rgba.size() !=
        static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
        broken("the picture's pixels do not match its size");
    return 0;
}
