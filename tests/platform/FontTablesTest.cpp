/*
 * Damages chosen fields of the shipped bold font in memory and checks that loading refuses the
 * result with the matching reason. A small byte editor reads and writes big-endian numbers and
 * finds its way from the table directory to a table, and from there to a glyph or character map.
 * Each case edits a fresh copy, so damage never adds up. The remaining tests cover the other side:
 * intact fonts still load and kern, impossible sizes give empty pictures, and an endless file is
 * given up.
 */
#include "platform/Font.h"
#include "platform/Resources.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using platform::Font;

std::vector<unsigned char> shippedBold() {
    std::ifstream in(platform::resourceFolder() / "fonts" / "DejaVuSans-Bold.ttf", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped bold font, to be damaged in one place.
struct FontBytes {
    // Read from disk for each object, so every FontBytes owns an undamaged copy.
    std::vector<unsigned char> b = shippedBold();

    // Font files store numbers with the high byte first: the bytes 01 02 read as 258. The result
    // is unsigned and holds at most 4 bytes, so callers cast signed fields themselves, as with a
    // contour count of 0xFFFF that means -1.
    std::uint32_t get(std::size_t at, int n) const {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | b[at + static_cast<std::size_t>(i)];
        return v;
    }
    // Fills from the last byte backwards, taking the low byte of v each time. Bits that do not fit
    // in n bytes are dropped.
    void put(std::size_t at, int n, std::uint32_t v) {
        for (int i = n - 1; i >= 0; --i, v >>= 8)
            b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v & 0xff);
    }
    // Returns where the table's directory entry starts, not the table itself, so that a case can
    // also rename the tag. The table count is at byte 4, and the 16-byte entries follow the
    // 12-byte header, each starting with its tag.
    std::size_t record(const char* tag) const {
        for (std::size_t i = 0; i < get(4, 2); ++i)
            if (std::memcmp(&b[12 + i * 16], tag, 4) == 0) return 12 + i * 16;
        ADD_FAILURE() << "no table " << tag;
        return 0;
    }
    // An entry holds tag, checksum, offset and length, 4 bytes each, so the offset is at byte 8.
    std::size_t table(const char* tag) const { return get(record(tag) + 8, 4); }
    // Where glyph `g` starts in the file (the shipped font has long loca offsets).
    std::size_t glyph(std::size_t g) const { return table("glyf") + get(table("loca") + 4 * g, 4); }
    // The loca table has one entry more than there are glyphs, so the next entry exists even for
    // the last glyph. Two equal neighbours mean a glyph without data, such as a space.
    bool hasOutline(std::size_t g) const {
        return get(table("loca") + 4 * g, 4) != get(table("loca") + 4 * g + 4, 4);
    }
    // The first glyph with an outline whose contour count passes `test`.
    std::size_t firstGlyph(const std::function<bool(int)>& test) const {
        // The glyph count is at byte 4 of maxp. Glyphs without data are skipped first, because
        // their offset leads to the bytes of some other glyph. A negative contour count marks a
        // composite glyph.
        for (std::size_t g = 0; g < get(table("maxp") + 4, 2); ++g)
            if (hasOutline(g) && test(static_cast<std::int16_t>(get(glyph(g), 2)))) return g;
        ADD_FAILURE() << "no such glyph";
        return 0;
    }
    // Every character map of that format, as offsets in the file.
    std::vector<std::size_t> maps(std::uint32_t format) const {
        std::vector<std::size_t> found;
        const std::size_t cmap = table("cmap");
        for (std::size_t i = 0; i < get(cmap + 2, 2); ++i) {
            // Each 8-byte entry holds platform, encoding and a 4-byte offset that counts from the
            // start of cmap, not of the file. Entries may share a map, which is then listed more
            // than once.
            const std::size_t map = cmap + get(cmap + 4 + 8 * i + 4, 4);
            if (get(map, 2) == format) found.push_back(map);
        }
        return found;
    }
    // Hides the full Unicode maps (format 12) behind a platform that is not read, so the format 4 map is
    // used.
    void useFormat4() {
        const std::size_t cmap = table("cmap");
        // Only the platform number in the entry changes. The map itself keeps its place, so no
        // other offset has to be adjusted.
        for (std::size_t i = 0; i < get(cmap + 2, 2); ++i)
            if (get(cmap + get(cmap + 4 + 8 * i + 4, 4), 2) == 12) put(cmap + 4 + 8 * i, 2, 1);
    }
};

} // namespace

TEST(FontTables, DamagedTablesAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        std::function<void(FontBytes&)> damage;
        const char* reason;
    };
    // Each reason is a fragment of the expected message. It pins down which check refused the
    // font, so a case cannot pass because the damage happened to trip a different one.
    const Case cases[] = {
        {"a glyph's offset past the glyf table",
         [](FontBytes& f) { f.put(f.table("loca") + 4 * 37, 4, 0xFFFFFF00); }, "outside the glyf table"},
        {"more contours than the glyph has bytes",
         [](FontBytes& f) { f.put(f.glyph(f.firstGlyph([](int c) { return c > 0; })), 2, 0x7FFF); },
         "cut short"},
        {"a composite glyph made of itself",
         [](FontBytes& f) {
             // A glyph starts with a 10-byte header, its contour count and box. In a composite the
             // first part follows, with flags at byte 10 and its glyph number at byte 12, which is
             // pointed back at the glyph itself here.
             const std::size_t g = f.firstGlyph([](int c) { return c < 0; });
             f.put(f.glyph(g) + 12, 2, static_cast<std::uint32_t>(g));
         },
         "contains itself"},
        {"a composite glyph placed by matching points",
         [](FontBytes& f) {
             // Bit 1 of the flags says that the part is placed by x and y offsets. Clearing it
             // turns the same two values into point numbers.
             const std::size_t at = f.glyph(f.firstGlyph([](int c) { return c < 0; })) + 10;
             f.put(at, 2, f.get(at, 2) & ~2u);
         },
         "matching points"},
        {"a composite glyph's part moved beyond 16-bit coordinates",
         [](FontBytes& f) {
             // The first composite whose first part is placed by 16-bit offsets: moved 32 000 units right.
             for (std::size_t g = 0; g < f.get(f.table("maxp") + 4, 2); ++g)
                 if (f.hasOutline(g) && static_cast<std::int16_t>(f.get(f.glyph(g), 2)) < 0 &&
                     (f.get(f.glyph(g) + 10, 2) & 1)) {
                     // Bit 0 of the flags, checked above, means that the offsets are 16 bits wide,
                     // with x at byte 14. From 32000 only 767 units remain before the 16-bit limit
                     // of 32767.
                     f.put(f.glyph(g) + 14, 2, 32000);
                     return;
                 }
             ADD_FAILURE() << "no composite with 16-bit offsets";
         },
         "beyond the range of its coordinates"},
        {"a glyph drawn outside its box",
         [](FontBytes& f) {
             // The box follows the contour count as xMin, yMin, xMax and yMax at bytes 2, 4, 6 and
             // 8.
             const std::size_t at = f.glyph(f.firstGlyph([](int c) { return c > 0; }));
             f.put(at + 6, 2, f.get(at + 2, 2)); // xMax = xMin
         },
         "outside its box"},
        {"wrong search fields in the character map",
         [](FontBytes& f) {
             // Without this the format 12 map would be used and the damage to format 4 would go
             // unseen.
             f.useFormat4();
             for (std::size_t map : f.maps(4))
                 f.put(map + 8, 2, 0xFFFE);
         },
         "search fields"},
        {"a character range pointing past the map",
         [](FontBytes& f) {
             // Byte 6 of the map holds twice the segment count. After the 14-byte header come
             // three arrays of 2 bytes per segment and 2 bytes of padding, then the range offsets:
             // with 10 segments the first one is at 14 + 60 + 2 = 76.
             f.useFormat4();
             for (std::size_t map : f.maps(4))
                 f.put(map + 14 + 6 * (f.get(map + 6, 2) / 2) + 2, 2, 0xFFFE);
         },
         "points outside the map"},
        {"a character map of a format that is not drawn",
         [](FontBytes& f) {
             for (std::size_t map : f.maps(12))
                 f.put(map, 2, 2);
         },
         "format 2"},
        {"more character groups than the map holds",
         [](FontBytes& f) {
             // The group count is at byte 12 and a group takes 12 bytes, so this count asks for
             // about 3.2 GB.
             for (std::size_t map : f.maps(12))
                 f.put(map + 12, 4, 0x10000000);
         },
         "character map is cut short"},
        {"no long horizontal metrics", [](FontBytes& f) { f.put(f.table("hhea") + 34, 2, 0); },
         "metrics count"},
        {"no units per em", [](FontBytes& f) { f.put(f.table("head") + 18, 2, 0); }, "units per em"},
        {"an unknown loca format", [](FontBytes& f) { f.put(f.table("head") + 50, 2, 7); }, "loca format"},
        {"more glyphs than the loca table holds", [](FontBytes& f) { f.put(f.table("maxp") + 4, 2, 0xFFFF); },
         "cut short"},
        {"a line gap that makes lines of no height",
         [](FontBytes& f) { f.put(f.table("hhea") + 8, 2, 0x8000); }, "no usable metrics"},
        {"a GPOS lookup list past the table", [](FontBytes& f) { f.put(f.table("GPOS") + 8, 2, 0xFFF0); },
         "GPOS table is cut short"},
        {"a kern table with more pairs than bytes (read when there is no GPOS)",
         [](FontBytes& f) {
             // Renaming the tag makes the font look as if it had no GPOS table, which is what
             // brings the kern table into use.
             std::memcpy(&f.b[f.record("GPOS")], "GPOZ", 4);
             f.put(f.table("kern") + 10, 2, 0xFFFF);
         },
         "kern table is cut short"},
        {"a table past the end of the file", [](FontBytes& f) { f.b.resize(f.table("glyf") + 1000); },
         "outside the file"},
        {"no tables", [](FontBytes& f) { f.put(4, 2, 0); }, "directory"},
        {"no glyf table", [](FontBytes& f) { std::memcpy(&f.b[f.record("glyf")], "glyq", 4); },
         "no glyf table"},
    };
    for (const Case& c : cases) {
        FontBytes font;
        c.damage(font);
        const platform::FontResult r = Font::fromBytes(font.b, "damaged.ttf");
        EXPECT_EQ(r.font, nullptr) << c.what;
        EXPECT_NE(r.error.find("damaged.ttf"), std::string::npos) << c.what << ": " << r.error;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
        // Messages stay on one line.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.what;
    }
}

TEST(FontTables, TheShippedFontsPassAndKeepTheirKerning) {
    for (const char* name : {"DejaVuSans", "DejaVuSans-Bold"}) {
        const platform::FontResult r =
            Font::load(platform::resourceFolder() / "fonts" / (std::string(name) + ".ttf"));
        ASSERT_NE(r.font, nullptr) << r.error;
        // "AV" is kerned tighter than its two letters apart.
        EXPECT_LT(r.font->textWidth("AV", 100), r.font->textWidth("A", 100) + r.font->textWidth("V", 100))
            << name;
        // Characters the font lacks draw as its missing glyph, not as nothing.
        EXPECT_GT(r.font->textWidth("\xF0\x9F\x9A\x97", 40), 0.0f) << name;
    }
}

TEST(FontTables, TextTooBigToDrawIsAnEmptyPictureNotACrash) {
    const platform::FontResult r = Font::fromBytes(shippedBold(), "bold");
    ASSERT_NE(r.font, nullptr) << r.error;
    // The sizes are one far too large for a picture, one close to the largest float, so that
    // scaling it can overflow to infinity, and a negative one.
    for (float size : {1e7f, 3e38f, -40.0f}) {
        const platform::Image picture = r.font->render("Start", size);
        EXPECT_TRUE(picture.rgba.empty()) << size;
        // With no pixels stored, this also forces the width or the height to be 0, so nobody can
        // read pixels that a stated size only promises.
        EXPECT_EQ(picture.rgba.size(), static_cast<std::size_t>(picture.width) * picture.height * 4) << size;
    }
}

TEST(FontTables, AFontFileThatNeverEndsIsRefusedAtItsCap) {
    // This device delivers zero bytes without end, so only a limit on the amount read can stop the
    // load.
    const platform::FontResult r = Font::load("/dev/zero");
    EXPECT_EQ(r.font, nullptr);
    EXPECT_NE(r.error.find("too large"), std::string::npos) << r.error;
}
