#include "platform/FontTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

// stb_truetype follows the offsets inside a font's tables without checking them. The checks below walk each
// table the way stb_truetype reads it (the same fields, the same searches) and refuse the font when any read
// would leave the table it belongs to.

namespace platform {
namespace {

// A table's bytes: `size` bytes from `at` in the file.
struct Span {
    const unsigned char* data = nullptr;
    std::uint64_t at = 0, size = 0;

    bool has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size && length <= size - offset;
    }
    std::uint32_t u16(std::uint64_t offset) const {
        const unsigned char* p = data + at + offset;
        return (std::uint32_t{p[0]} << 8) | p[1];
    }
    std::int32_t i16(std::uint64_t offset) const { return static_cast<std::int16_t>(u16(offset)); }
    std::uint32_t u32(std::uint64_t offset) const { return (u16(offset) << 16) | u16(offset + 2); }
    // The rest of the table from `offset` (which must lie inside it).
    Span from(std::uint64_t offset) const { return {data, at + offset, size - offset}; }
};

// Shapes deeper than this, or with more points, are refused rather than drawn slowly.
constexpr int kMaxComponentDepth = 8;
constexpr std::uint64_t kMaxGlyphVertices = 1u << 16;

struct Tables {
    Span file, cmap, loca, head, glyf, hhea, hmtx, maxp, kern, gpos;
    bool hasKern = false, hasGpos = false;
    std::uint32_t numGlyphs = 0;
    bool longLoca = false;
};

// The first table of that tag in the directory, as stb_truetype finds it.
bool findTable(const Span& file, std::uint64_t start, const char* tag, Span& out) {
    const std::uint32_t count = file.u16(start + 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = start + 12 + std::uint64_t{i} * 16;
        if (std::memcmp(file.data + record, tag, 4) == 0) {
            out = {file.data, file.u32(record + 8), file.u32(record + 12)};
            return true;
        }
    }
    return false;
}

std::string checkDirectory(const Span& file, std::uint64_t start) {
    if (!file.has(start, 12)) return "the table directory is cut short";
    const std::uint32_t count = file.u16(start + 4);
    if (count == 0 || !file.has(start + 12, std::uint64_t{count} * 16))
        return "the table directory is cut short";
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = start + 12 + std::uint64_t{i} * 16;
        if (!file.has(file.u32(record + 8), file.u32(record + 12))) return "a table lies outside the file";
    }
    return {};
}

// The tables stb_truetype reads while it opens the font.
std::string checkFixedTables(Tables& t, std::uint64_t start) {
    const Span& f = t.file;
    if (!findTable(f, start, "glyf", t.glyf)) return "no glyf table (only TrueType outlines are drawn)";
    for (auto [tag, span] : {std::pair{"cmap", &t.cmap},
                             {"loca", &t.loca},
                             {"head", &t.head},
                             {"hhea", &t.hhea},
                             {"hmtx", &t.hmtx},
                             {"maxp", &t.maxp}})
        if (!findTable(f, start, tag, *span)) return std::string("no ") + tag + " table";
    t.hasKern = findTable(f, start, "kern", t.kern);
    t.hasGpos = findTable(f, start, "GPOS", t.gpos);

    if (!t.head.has(0, 54)) return "the head table is cut short";
    const std::uint32_t unitsPerEm = t.head.u16(18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return "the head table's units per em are out of range";
    const std::uint32_t locaFormat = t.head.u16(50);
    if (locaFormat > 1) return "the head table names an unknown loca format";
    t.longLoca = locaFormat == 1;

    if (!t.maxp.has(0, 6)) return "the maxp table is cut short";
    t.numGlyphs = t.maxp.u16(4);
    if (t.numGlyphs == 0) return "the font has no glyphs";

    if (!t.hhea.has(0, 36)) return "the hhea table is cut short";
    const std::uint32_t longMetrics = t.hhea.u16(34);
    if (longMetrics == 0 || longMetrics > t.numGlyphs)
        return "the hhea table's metrics count is out of range";
    if (!t.hmtx.has(0, std::uint64_t{longMetrics} * 4 + std::uint64_t{t.numGlyphs - longMetrics} * 2))
        return "the hmtx table is cut short";

    if (!t.loca.has(0, std::uint64_t{t.numGlyphs + 1} * (t.longLoca ? 4 : 2)))
        return "the loca table is cut short";

    if (!t.cmap.has(0, 4) || !t.cmap.has(4, std::uint64_t{t.cmap.u16(2)} * 8))
        return "the cmap table is cut short";
    return {};
}

// A power-of-two binary search over a format 4 map stays inside it only when its search fields are exact.
bool exactSearchFields(const Span& map, std::uint32_t segments) {
    std::uint32_t power = 1, log = 0;
    while (power * 2 <= segments) {
        power *= 2;
        ++log;
    }
    return map.u16(8) == 2 * power && map.u16(10) == log && map.u16(12) == 2 * segments - 2 * power;
}

// The character map stb_truetype chose; glyphs it names beyond the font are drawn as glyph 0.
std::string checkCharacterMap(const Tables& t, const stbtt_fontinfo& info) {
    // stb_truetype adds the record's offset in 32 bits, so the map may land anywhere.
    const std::uint64_t at = static_cast<std::uint32_t>(info.index_map);
    if (at < t.cmap.at || at - t.cmap.at >= t.cmap.size)
        return "the character map lies outside the cmap table";
    const Span map = t.cmap.from(at - t.cmap.at);
    const std::string cut = "the character map is cut short";
    if (!map.has(0, 2)) return cut;
    const std::uint32_t format = map.u16(0);
    switch (format) {
    case 0:
        if (!map.has(0, 4) || !map.has(0, map.u16(2))) return cut;
        return {};
    case 6:
        if (!map.has(0, 10) || !map.has(10, std::uint64_t{map.u16(8)} * 2)) return cut;
        return {};
    case 4: {
        if (!map.has(0, 14)) return cut;
        const std::uint32_t segments = map.u16(6) >> 1;
        if (segments == 0 || !map.has(14, std::uint64_t{segments} * 8 + 2)) return cut;
        if (!exactSearchFields(map, segments)) return "the character map's search fields are wrong";
        const std::uint64_t ends = 14, starts = ends + 2 * segments + 2, rangeOffsets = starts + 4 * segments;
        for (std::uint32_t i = 0; i < segments; ++i) {
            const std::uint32_t first = map.u16(starts + 2 * i), last = map.u16(ends + 2 * i);
            const std::uint32_t offset = map.u16(rangeOffsets + 2 * i);
            if (offset == 0 || first > last) continue;
            if (!map.has(rangeOffsets + 2 * i + offset, std::uint64_t{last - first + 1} * 2))
                return "a character map range points outside the map";
        }
        return {};
    }
    case 12:
    case 13:
        if (!map.has(0, 16) || !map.has(16, std::uint64_t{map.u32(12)} * 12)) return cut;
        return {};
    default:
        return "the character map has format " + std::to_string(format) + ", which is not drawn";
    }
}

// A glyph's bytes in glyf, or an empty span for a glyph with no outline.
bool glyphBytes(const Tables& t, std::uint32_t glyph, Span& out) {
    const std::uint64_t a = t.longLoca ? t.loca.u32(4 * glyph) : std::uint64_t{t.loca.u16(2 * glyph)} * 2;
    const std::uint64_t b =
        t.longLoca ? t.loca.u32(4 * glyph + 4) : std::uint64_t{t.loca.u16(2 * glyph + 2)} * 2;
    if (a > b || !t.glyf.has(a, b - a)) return false;
    out = {t.file.data, t.glyf.at + a, b - a};
    return true;
}

// The glyph components and the vertex bound of each glyph, as stb_truetype's shape reader walks them.
struct GlyphWalk {
    const Tables& t;
    std::map<std::uint32_t, std::uint64_t> vertices; // glyphs done
    std::vector<bool> visiting;
    std::string problem;
    // Where each glyph's drawn points lie, when known exactly: a simple glyph's own points, a composite's
    // parts moved by whole units. The rasteriser draws the points and what lies between neighbours (curves,
    // their implied midpoints), so a glyph stays inside its box exactly when these extents do.
    struct Extent {
        bool exact = true;
        bool empty = true;
        std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // No point lies further than this from the origin on either axis, exact or not.
        double reach = 0.0;
        void add(std::int32_t x, std::int32_t y) {
            if (empty) {
                x0 = x1 = x;
                y0 = y1 = y;
                empty = false;
                return;
            }
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    };
    std::vector<Extent> extents;
    // The first glyph found outside its box, and the composites whose parts are scaled or turned, which
    // only stb_truetype's own shape reader places.
    std::uint32_t firstOutside = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> composites;

    explicit GlyphWalk(const Tables& tables)
        : t(tables), visiting(tables.numGlyphs, false), extents(tables.numGlyphs) {}

    bool fail(std::uint32_t glyph, const std::string& why) {
        if (problem.empty()) problem = "glyph " + std::to_string(glyph) + " " + why;
        return false;
    }

    bool simple(std::uint32_t glyph, const Span& g, std::uint32_t contours, std::uint64_t& count) {
        if (!g.has(10, std::uint64_t{contours} * 2 + 2)) return fail(glyph, "is cut short");
        std::uint32_t previous = 0;
        for (std::uint32_t c = 0; c < contours; ++c) {
            const std::uint32_t end = g.u16(10 + 2 * c);
            if (c > 0 && end <= previous) return fail(glyph, "has contours out of order");
            previous = end;
        }
        const std::uint32_t points = previous + 1;
        std::uint64_t at = 10 + std::uint64_t{contours} * 2;
        at += 2 + g.u16(at);
        // Flags, with repeats; then one or two bytes (or none) per coordinate.
        std::vector<std::uint8_t> flags(points);
        std::uint32_t repeat = 0;
        std::uint8_t flag = 0;
        for (std::uint32_t i = 0; i < points; ++i) {
            if (repeat == 0) {
                if (!g.has(at, 1)) return fail(glyph, "is cut short");
                flag = g.data[g.at + at++];
                if (flag & 8) {
                    if (!g.has(at, 1)) return fail(glyph, "is cut short");
                    repeat = g.data[g.at + at++];
                }
            } else {
                --repeat;
            }
            flags[i] = flag;
        }
        std::uint64_t coordinates = 0;
        for (std::uint8_t f : flags)
            coordinates += ((f & 2) ? 1 : (f & 16) ? 0 : 2) + ((f & 4) ? 1 : (f & 32) ? 0 : 2);
        if (!g.has(at, coordinates)) return fail(glyph, "is cut short");
        extents[glyph] = pointExtent(g, flags, at);
        if (const Extent& e = extents[glyph]; !e.empty)
            extents[glyph].reach = std::max({std::abs(e.x0), std::abs(e.x1), std::abs(e.y0), std::abs(e.y1)});
        // A contour that starts off the curve looks at its next point; a lone one would look past the end.
        std::uint32_t first = 0;
        for (std::uint32_t c = 0; c < contours; ++c) {
            const std::uint32_t end = g.u16(10 + 2 * c);
            if (!(flags[first] & 1) && end == first) return fail(glyph, "has a contour of one control point");
            first = end + 1;
        }
        count = points + 2 * std::uint64_t{contours};
        return true;
    }

    // The extent of a simple glyph's points; they add up as stb_truetype adds them (16-bit steps into a
    // wider sum, kept as 16 bits).
    static Extent pointExtent(const Span& g, const std::vector<std::uint8_t>& flags, std::uint64_t at) {
        std::vector<std::int16_t> xs(flags.size());
        std::int32_t x = 0;
        for (std::size_t i = 0; i < flags.size(); ++i) {
            const std::uint8_t f = flags[i];
            if (f & 2) {
                const std::int32_t dx = g.data[g.at + at++];
                x += (f & 16) ? dx : -dx;
            } else if (!(f & 16)) {
                x += static_cast<std::int16_t>(g.u16(at));
                at += 2;
            }
            xs[i] = static_cast<std::int16_t>(x);
        }
        std::int32_t y = 0;
        Extent e;
        for (std::size_t i = 0; i < flags.size(); ++i) {
            const std::uint8_t f = flags[i];
            if (f & 4) {
                const std::int32_t dy = g.data[g.at + at++];
                y += (f & 32) ? dy : -dy;
            } else if (!(f & 32)) {
                y += static_cast<std::int16_t>(g.u16(at));
                at += 2;
            }
            e.add(xs[i], static_cast<std::int16_t>(y));
        }
        return e;
    }

    // stb_truetype moves a component's points as `x' = m (a x + c y + dx)`, `y' = n (b x + d y + dy)`, with
    // m and n the lengths of the matrix's columns, and stores them in 16 bits: a point beyond that range
    // has no defined value. True when every moved point of a part that reaches `partReach` stays inside;
    // `reach` grows to cover them.
    static bool placedInRange(std::uint32_t flags, const Span& g, std::uint64_t scaleAt, std::int32_t dx,
                              std::int32_t dy, double partReach, double& reach) {
        const auto f2dot14 = [&](std::uint64_t at) { return g.i16(at) / 16384.0; };
        double a = 1, b = 0, c = 0, d = 1;
        if (flags & 8) {
            a = d = f2dot14(scaleAt);
        } else if (flags & 64) {
            a = f2dot14(scaleAt);
            d = f2dot14(scaleAt + 2);
        } else if (flags & 128) {
            a = f2dot14(scaleAt);
            b = f2dot14(scaleAt + 2);
            c = f2dot14(scaleAt + 4);
            d = f2dot14(scaleAt + 6);
        }
        const double m = std::sqrt(a * a + b * b), n = std::sqrt(c * c + d * d);
        const double x = m * ((std::abs(a) + std::abs(c)) * partReach + std::abs(dx));
        const double y = n * ((std::abs(b) + std::abs(d)) * partReach + std::abs(dy));
        // A little short of the 16-bit limit: stb_truetype works it out in single precision.
        constexpr double kLimit = 32766.0;
        if (x > kLimit || y > kLimit) return false;
        reach = std::max({reach, x, y});
        return true;
    }

    bool composite(std::uint32_t glyph, const Span& g, int depth, std::uint64_t& count) {
        std::uint64_t at = 10;
        count = 0;
        Extent e;
        for (bool more = true; more;) {
            if (!g.has(at, 4)) return fail(glyph, "is cut short");
            const std::uint32_t flags = g.u16(at), part = g.u16(at + 2);
            at += 4;
            if (!(flags & 2)) return fail(glyph, "places a component by matching points");
            const std::uint64_t offset = at;
            at += (flags & 1) ? 4 : 2;
            const std::uint64_t scaleAt = at;
            const bool scaled = flags & (8 | 64 | 128);
            at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
            if (!g.has(0, at)) return fail(glyph, "is cut short");
            more = flags & 32;
            std::uint64_t partCount = 0;
            if (part < t.numGlyphs && !walk(part, depth + 1, partCount))
                return fail(glyph, "has a bad component");
            const std::int32_t dx =
                (flags & 1) ? g.i16(offset) : static_cast<std::int8_t>(g.data[g.at + offset]);
            const std::int32_t dy =
                (flags & 1) ? g.i16(offset + 2) : static_cast<std::int8_t>(g.data[g.at + offset + 1]);
            if (part < t.numGlyphs && !placedInRange(flags, g, scaleAt, dx, dy, extents[part].reach, e.reach))
                return fail(glyph, "places a component beyond the range of its coordinates");
            if (part < t.numGlyphs && e.exact) {
                const Extent& p = extents[part];
                const auto fits = [](std::int32_t v) { return v >= -32768 && v <= 32767; };
                if (scaled || !p.exact ||
                    (!p.empty && !(fits(p.x0 + dx) && fits(p.x1 + dx) && fits(p.y0 + dy) && fits(p.y1 + dy))))
                    e.exact = false;
                else if (!p.empty) {
                    e.add(p.x0 + dx, p.y0 + dy);
                    e.add(p.x1 + dx, p.y1 + dy);
                }
            }
            count += partCount;
            if (count > kMaxGlyphVertices) return fail(glyph, "has too many points");
        }
        extents[glyph] = e;
        return true;
    }

    // Checks one glyph and what it is made of; `count` bounds the vertices stb_truetype makes of it.
    bool walk(std::uint32_t glyph, int depth, std::uint64_t& count) {
        if (auto done = vertices.find(glyph); done != vertices.end()) {
            count = done->second;
            return true;
        }
        if (depth > kMaxComponentDepth) return fail(glyph, "nests components too deeply");
        if (visiting[glyph]) return fail(glyph, "contains itself");
        Span g;
        if (!glyphBytes(t, glyph, g)) return fail(glyph, "lies outside the glyf table");
        count = 0;
        if (g.size > 0) {
            if (!g.has(0, 10)) return fail(glyph, "is cut short");
            const std::int32_t contours = g.i16(0);
            visiting[glyph] = true;
            const bool ok = contours > 0   ? simple(glyph, g, static_cast<std::uint32_t>(contours), count)
                            : contours < 0 ? composite(glyph, g, depth, count)
                                           : true;
            visiting[glyph] = false;
            if (!ok) return false;
            const Extent& e = extents[glyph];
            if (!e.exact)
                composites.push_back(glyph);
            else if (!e.empty && (e.x0 < g.i16(2) || e.y0 < g.i16(4) || e.x1 > g.i16(6) || e.y1 > g.i16(8)))
                firstOutside = std::min(firstOutside, glyph);
            if (count > kMaxGlyphVertices) return fail(glyph, "has too many points");
        }
        vertices[glyph] = count;
        return true;
    }
};

// Where the glyphs' outlines were found to reach outside their boxes, for checkOutlinesInBoxes.
struct Outlines {
    std::uint32_t firstOutside = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> composites; // ascending
};

std::string checkGlyphs(const Tables& t, Outlines& outlines) {
    GlyphWalk walk(t);
    for (std::uint32_t glyph = 0; glyph < t.numGlyphs; ++glyph) {
        std::uint64_t count = 0;
        if (!walk.walk(glyph, 0, count)) return walk.problem;
    }
    outlines.firstOutside = walk.firstOutside;
    outlines.composites = std::move(walk.composites);
    std::sort(outlines.composites.begin(), outlines.composites.end());
    return {};
}

// The rasteriser sizes a glyph's bitmap from the box in its header: every point it draws must lie inside.
// Most glyphs were measured on the walk; a composite with scaled or turned parts is drawn here to see.
std::string checkOutlinesInBoxes(const Outlines& outlines, const stbtt_fontinfo& info) {
    const auto outside = [](std::uint32_t glyph) {
        return "glyph " + std::to_string(glyph) + " reaches outside its box";
    };
    for (std::uint32_t glyph : outlines.composites) {
        if (glyph > outlines.firstOutside) break;
        const int g = static_cast<int>(glyph);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!stbtt_GetGlyphBox(&info, g, &x0, &y0, &x1, &y1)) continue;
        stbtt_vertex* shape = nullptr;
        const int n = stbtt_GetGlyphShape(&info, g, &shape);
        bool inside = true;
        for (int i = 0; i < n && inside; ++i) {
            const stbtt_vertex& v = shape[i];
            auto in = [&](int x, int y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
            inside = in(v.x, v.y) && (v.type != STBTT_vcurve || in(v.cx, v.cy));
        }
        stbtt_FreeShape(&info, shape);
        if (!inside) return outside(glyph);
    }
    if (outlines.firstOutside != std::numeric_limits<std::uint32_t>::max())
        return outside(outlines.firstOutside);
    return {};
}

std::string checkKerning(const Tables& t) {
    // stb_truetype reads the old kerning table only when there is no GPOS table.
    if (!t.hasKern || t.hasGpos) return {};
    const Span& k = t.kern;
    const std::string cut = "the kern table is cut short";
    if (!k.has(0, 4)) return cut;
    if (k.u16(2) < 1) return {};
    if (!k.has(0, 10)) return cut;
    if (k.u16(8) != 1) return {};
    if (!k.has(0, 12) || !k.has(18, std::uint64_t{k.u16(10)} * 6)) return cut;
    return {};
}

// A coverage table: false when cut short; `maxIndex` is the highest index a glyph can get (-1: none).
bool coverage(const Span& gpos, std::uint64_t at, std::int64_t& maxIndex) {
    maxIndex = -1;
    if (!gpos.has(at, 2)) return false;
    const Span c = gpos.from(at);
    const std::uint32_t format = c.u16(0);
    if (format != 1 && format != 2) return true; // read no further
    if (!c.has(0, 4)) return false;
    const std::uint32_t count = c.u16(2);
    if (format == 1) {
        if (!c.has(4, std::uint64_t{count} * 2)) return false;
        maxIndex = static_cast<std::int64_t>(count) - 1;
        return true;
    }
    if (!c.has(4, std::uint64_t{count} * 6)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t range = 4 + std::uint64_t{i} * 6;
        const std::uint32_t first = c.u16(range), last = c.u16(range + 2);
        if (first <= last) maxIndex = std::max<std::int64_t>(maxIndex, c.u16(range + 4) + (last - first));
    }
    return true;
}

bool classDefinition(const Span& gpos, std::uint64_t at) {
    if (!gpos.has(at, 2)) return false;
    const Span c = gpos.from(at);
    switch (c.u16(0)) {
    case 1:
        return c.has(0, 6) && c.has(6, std::uint64_t{c.u16(4)} * 2);
    case 2:
        return c.has(0, 4) && c.has(4, std::uint64_t{c.u16(2)} * 6);
    default:
        return true;
    }
}

// One pair adjustment subtable at `at` in the GPOS table.
bool pairAdjustment(const Span& gpos, std::uint64_t at) {
    if (!gpos.has(at, 4)) return false;
    const Span s = gpos.from(at);
    std::int64_t maxIndex = -1;
    if (!coverage(gpos, at + s.u16(2), maxIndex)) return false;
    if (maxIndex < 0) return true;
    const std::uint32_t format = s.u16(0);
    if (format != 1 && format != 2) return true;
    if (!s.has(0, 8)) return false;
    if (s.u16(4) != 4 || s.u16(6) != 0) return true;
    if (format == 1) {
        if (!s.has(0, 10) || !s.has(10, static_cast<std::uint64_t>(maxIndex + 1) * 2)) return false;
        const std::uint32_t sets = s.u16(8);
        for (std::int64_t i = 0; i <= maxIndex; ++i) {
            const std::uint64_t set = at + s.u16(10 + 2 * static_cast<std::uint64_t>(i));
            if (!gpos.has(set, 2)) return false;
            if (i < sets && !gpos.has(set + 2, std::uint64_t{gpos.u16(set)} * 4)) return false;
        }
        return true;
    }
    if (!s.has(0, 16)) return false;
    if (!classDefinition(gpos, at + s.u16(8)) || !classDefinition(gpos, at + s.u16(10))) return false;
    return s.has(16, std::uint64_t{s.u16(12)} * s.u16(14) * 2);
}

std::string checkPositioning(const Tables& t) {
    if (!t.hasGpos) return {};
    const Span& g = t.gpos;
    const std::string cut = "the GPOS table is cut short";
    if (!g.has(0, 4)) return cut;
    if (g.u16(0) != 1 || g.u16(2) != 0) return {};
    if (!g.has(0, 10)) return cut;
    const std::uint64_t list = g.u16(8);
    if (!g.has(list, 2) || !g.has(list + 2, std::uint64_t{g.u16(list)} * 2)) return cut;
    const std::uint32_t lookups = g.u16(list);
    for (std::uint32_t i = 0; i < lookups; ++i) {
        const std::uint64_t lookup = list + g.u16(list + 2 + 2 * std::uint64_t{i});
        if (!g.has(lookup, 6)) return cut;
        if (g.u16(lookup) != 2) continue;
        const std::uint32_t subtables = g.u16(lookup + 4);
        if (!g.has(lookup + 6, std::uint64_t{subtables} * 2)) return cut;
        for (std::uint32_t s = 0; s < subtables; ++s)
            if (!pairAdjustment(g, lookup + g.u16(lookup + 6 + 2 * std::uint64_t{s})))
                return "a GPOS pair adjustment is cut short";
    }
    return {};
}

} // namespace

std::string openFontTables(const std::vector<unsigned char>& bytes, stbtt_fontinfo& info) {
    info = stbtt_fontinfo{};
    Tables t;
    t.file = {bytes.data(), 0, bytes.size()};
    if (bytes.size() < 16) return "too short for a font";
    const int start = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (start < 0) return "not a TrueType font";
    if (std::string problem = checkDirectory(t.file, static_cast<std::uint64_t>(start)); !problem.empty())
        return problem;
    if (std::string problem = checkFixedTables(t, static_cast<std::uint64_t>(start)); !problem.empty())
        return problem;
    // stb_truetype only reads the bytes; its interface just lacks the const.
    if (!stbtt_InitFont(&info, const_cast<unsigned char*>(bytes.data()), start))
        return "no Unicode character map";
    Outlines outlines;
    for (auto check :
         {checkCharacterMap(t, info), checkGlyphs(t, outlines), checkKerning(t), checkPositioning(t)})
        if (!check.empty()) {
            info = stbtt_fontinfo{};
            return check;
        }
    if (std::string problem = checkOutlinesInBoxes(outlines, info); !problem.empty()) {
        info = stbtt_fontinfo{};
        return problem;
    }
    return {};
}

int glyphIndex(const stbtt_fontinfo& info, std::uint32_t codePoint) {
    if (codePoint > 0x10FFFF) return 0;
    const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(codePoint));
    return glyph > 0 && glyph < info.numGlyphs ? glyph : 0;
}

} // namespace platform
