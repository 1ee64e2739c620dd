/*
 * Paints the interface pictures and the world's textures from shapes, text and noise instead of
 * loading them. Interface functions go through cached() and return a picture handle, while world
 * functions go through surface() and return a name. Both hand the shared resources a generator
 * that runs later, so a call costs little more than a table lookup. Most generators fill a Canvas
 * from back to front, since each shape blends over what is already there, and the plain panels
 * come from the platform's panel maker. The tables of names live until the program ends and have
 * no lock, so calls must come from one thread at a time.
 */
#include "scenes/GameArt.h"

#include "platform/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

// The font is looked up once and the result is kept, even when the lookup gives none. The pointer
// can then be null, so code that dereferences it has to test it first, as Canvas::text and
// LabelBox do.
const platform::Font* gameFont() {
    static const platform::FontResult font = platform::Resources::shared().font("DejaVuSans-Bold");
    return font.font.get();
}

// A picture's stand-in of its size, with how to paint it registered under its name the first time it is
// asked for. The renderer asks the shared cache for the pixels by name when it first shows the picture,
// so a run that draws nothing never paints one. Registering again would drop a picture already painted.
platform::ImageRef cached(const std::string& name, int width, int height,
                          platform::Resources::Generator make) {
    // The key is the name alone. A second call with the same name gets the first handle whatever
    // its size or painter, so anything that changes the look must be part of the name.
    static std::map<std::string, platform::ImageRef, std::less<>> standIns;
    if (auto it = standIns.find(name); it != standIns.end()) return it->second;
    platform::Resources::shared().addGenerator(name, std::move(make));
    return standIns.emplace(name, platform::makeImage(name, width, height)).first->second;
}

// A colour channel from 0..1 to a byte, rounded to nearest: cheaper than a library call for every pixel.
std::uint8_t toByte(float v) {
    // The cast truncates, so the added half does the rounding: 0.5 gives 127.5 + 0.5 = 128.
    // Clamping first keeps the result within a byte.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The common look of the push buttons. Callers get their own copy and may change it, as the greyed
// states do with both fill colours.
platform::PanelLook buttonLook() {
    platform::PanelLook look;
    look.fill = platform::Color(0.98f, 0.62f, 0.12f, 1.0f);
    look.fillBottom = platform::Color(0.86f, 0.32f, 0.05f, 1.0f);
    look.outline = platform::Color(1.0f, 0.93f, 0.8f, 1.0f);
    look.outlineWidth = 3.0f;
    look.cornerRadius = 18.0f;
    look.textColor = platform::Color(1, 1, 1, 1);
    return look;
}

// A picture being painted: straight RGBA with "over" blending.
struct Canvas {
    platform::Image image;
    Canvas(std::string name, int w, int h) {
        image.name = std::move(name);
        image.width = w;
        image.height = h;
        // All zeros means fully transparent, so the parts no shape covers stay see-through and the
        // first colour blended onto a pixel keeps its full strength.
        image.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    }
    void blend(int x, int y, platform::Color c) {
        // The shapes below loop over their bounding boxes without clipping, so this test is what
        // keeps a shape that overhangs the edge from writing outside the pixels.
        if (x < 0 || y < 0 || x >= image.width || y >= image.height || c.a <= 0.0f) return;
        std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        const float a = std::clamp(c.a, 0.0f, 1.0f);
        const float da = p[3] / 255.0f;
        // Colours are stored unmultiplied, hence the division by the resulting alpha.
        // Half-transparent white over opaque black gives alpha 1 and colour 0.5. Over an empty
        // pixel it gives alpha 0.5 and colour 0.5 / 0.5 = 1, so the white does not darken towards
        // the empty black.
        const float outA = a + da * (1.0f - a);
        for (int i = 0; i < 3; ++i) {
            const float src = std::clamp(c[i], 0.0f, 1.0f);
            const float dst = p[i] / 255.0f;
            const float v = outA > 0.0f ? (src * a + dst * da * (1.0f - a)) / outA : 0.0f;
            p[i] = toByte(v);
        }
        p[3] = toByte(outA);
    }
    // A vertical gradient over the rows top to bottom (row 0 at the top).
    void gradient(int top, int bottom, platform::Color from, platform::Color to) {
        // The bottom row is excluded, so two gradients can share a boundary without blending twice
        // there. Dividing by the count less one makes the last painted row exactly the end colour,
        // and a single row takes the start colour instead of dividing by zero.
        for (int y = top; y < bottom; ++y) {
            const float f =
                bottom - top > 1 ? static_cast<float>(y - top) / static_cast<float>(bottom - top - 1) : 0.0f;
            const platform::Color c = platform::lerp(from, to, f);
            for (int x = 0; x < image.width; ++x)
                blend(x, y, c);
        }
    }
    // A filled disc with a soft edge.
    void disc(float cx, float cy, float r, platform::Color c) {
        // The box reaches a pixel beyond the radius so that the soft edge is not cut off.
        for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
            for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
                // Distance from the pixel's centre to the rim, negative inside.
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
                platform::Color k = c;
                // Turns the distance into coverage over one pixel: 0.5 inside the rim is full, on
                // the rim is half, 0.5 outside is nothing. The other soft shapes use the same
                // ramp.
                k.a *= std::clamp(0.5f - d, 0.0f, 1.0f);
                blend(x, y, k);
            }
    }
    // A filled quadrilateral-free trapezoid between two rows, with its left and right edges at each row.
    void trapezoid(int top, int bottom, float topLeft, float topRight, float bottomLeft, float bottomRight,
                   platform::Color c) {
        // The sides are interpolated row by row and softened, but the top and bottom rows are
        // hard, so stacked trapezoids meet without a gap.
        for (int y = top; y < bottom; ++y) {
            const float f =
                bottom - top > 1 ? static_cast<float>(y - top) / static_cast<float>(bottom - top - 1) : 0.0f;
            const float l = topLeft + (bottomLeft - topLeft) * f;
            const float r = topRight + (bottomRight - topRight) * f;
            for (int x = static_cast<int>(l); x <= static_cast<int>(r); ++x) {
                platform::Color k = c;
                // The share of the pixel that lies between the two sides. With the left side at
                // 10.25, pixel 10 gets 11 - 10.25 = 0.75, and with the right side at 20.5, pixel
                // 20 gets 0.5. Inner pixels exceed 1 and are clamped.
                k.a *= std::clamp(std::min(x + 1.0f - l, r - x), 0.0f, 1.0f);
                blend(x, y, k);
            }
        }
    }
    // A filled rectangle from (x0, y0) to (x1, y1), rows counted from the top.
    void rect(float x0, float y0, float x1, float y1, platform::Color c) {
        // There is no soft edge here: a pixel that is only partly covered gets the whole colour. A
        // span from 62.5 to 65.5 therefore fills the four columns 62 to 65.
        for (int y = static_cast<int>(y0); y < static_cast<int>(std::ceil(y1)); ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(std::ceil(x1)); ++x)
                blend(x, y, c);
    }
    // A rectangle with rounded corners and a soft edge.
    void roundedRect(float x0, float y0, float x1, float y1, float r, platform::Color c) {
        // A radius above half the shorter side would make the corner centres cross, so it is
        // capped there, which turns the ends into half circles.
        r = std::min({r, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
        for (int y = static_cast<int>(y0) - 1; y <= static_cast<int>(y1) + 1; ++y)
            for (int x = static_cast<int>(x0) - 1; x <= static_cast<int>(x1) + 1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // How far the pixel lies outside the inner rectangle that joins the corner
                // centres, zero within it. For a large box at the origin with radius 10, the
                // corner pixel has dx = dy = 9.5, a distance of 13.4, and so lies 3.4 outside the
                // rounded corner.
                const float dx = std::max({x0 + r - px, px - (x1 - r), 0.0f});
                const float dy = std::max({y0 + r - py, py - (y1 - r), 0.0f});
                const float d = std::hypot(dx, dy) - r;
                platform::Color k = c;
                k.a *= std::clamp(0.5f - d, 0.0f, 1.0f);
                blend(x, y, k);
            }
    }
    // A band between two radii about a centre, soft on both edges.
    void ring(float cx, float cy, float inner, float outer, platform::Color c) {
        for (int y = static_cast<int>(cy - outer - 1); y <= static_cast<int>(cy + outer + 1); ++y)
            for (int x = static_cast<int>(cx - outer - 1); x <= static_cast<int>(cx + outer + 1); ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                platform::Color k = c;
                // The nearer of the two edges decides. For radii 54 and 60, a distance of 57 is 3
                // from both and full, while 54 and 60 themselves are half covered.
                k.a *= std::clamp(std::min(outer - d, d - inner) + 0.5f, 0.0f, 1.0f);
                blend(x, y, k);
            }
    }
    // A thick line with round ends.
    void segment(float ax, float ay, float bx, float by, float width, platform::Color c) {
        const float r = width * 0.5f;
        const float vx = bx - ax, vy = by - ay;
        // The floor keeps the division below valid when both ends coincide; the line then becomes
        // a dot of the given width.
        const float len2 = std::max(vx * vx + vy * vy, 1e-6f);
        for (int y = static_cast<int>(std::min(ay, by) - r - 1);
             y <= static_cast<int>(std::max(ay, by) + r + 1); ++y)
            for (int x = static_cast<int>(std::min(ax, bx) - r - 1);
                 x <= static_cast<int>(std::max(ax, bx) + r + 1); ++x) {
                const float px = x + 0.5f - ax, py = y + 0.5f - ay;
                // The nearest point on the line as a fraction of its length. Clamping to the ends
                // is what rounds them: on a line from 0 to 10, a pixel at 13 projects to 1.3, is
                // held at 1 and measures 3 from the end.
                const float t = std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f);
                const float d = std::hypot(px - t * vx, py - t * vy);
                platform::Color k = c;
                k.a *= std::clamp(r - d + 0.5f, 0.0f, 1.0f);
                blend(x, y, k);
            }
    }
    // A convex polygon, its corners in either order, with a soft edge.
    void polygon(const std::vector<platform::Vec2>& corners, platform::Color c) {
        // Fewer than three corners enclose nothing, and the test also guards the access to the
        // first corner.
        if (corners.size() < 3) return;
        float area = 0.0f;
        platform::Vec2 lo = corners[0], hi = corners[0];
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const platform::Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
            // Sums to twice the signed area, whose sign tells in which direction the corners run.
            area += a.x * b.y - b.x * a.y;
            lo = glm::min(lo, a);
            hi = glm::max(hi, a);
        }
        // Flips the edge distances for corners listed the other way round, so inside is positive
        // in both cases.
        const float turn = area > 0.0f ? 1.0f : -1.0f;
        for (int y = static_cast<int>(lo.y) - 1; y <= static_cast<int>(hi.y) + 1; ++y)
            for (int x = static_cast<int>(lo.x) - 1; x <= static_cast<int>(hi.x) + 1; ++x) {
                const platform::Vec2 p(x + 0.5f, y + 0.5f);
                // Starts larger than any real distance, so the first edge replaces it.
                float inside = 1e9f;
                for (std::size_t i = 0; i < corners.size(); ++i) {
                    const platform::Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
                    const platform::Vec2 e = b - a;
                    const float len = std::max(glm::length(e), 1e-6f);
                    // Signed distance to the line through this edge; the smallest over the edges
                    // decides. In a 10 by 10 square the point (5, 2) gives 2, from the edge at y =
                    // 0. This holds only for convex shapes, and corners must be distinct, because
                    // an edge of no length gives 0 and limits the whole shape to half cover.
                    inside = std::min(inside, turn * (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / len);
                }
                platform::Color k = c;
                k.a *= std::clamp(inside + 0.5f, 0.0f, 1.0f);
                blend(x, y, k);
            }
    }
    // Text in the game's font, centred on a point, tinted.
    void text(const std::string& s, float size, float cx, float cy, platform::Color c) {
        const platform::Font* font = gameFont();
        // Without a font the words are left out and the rest of the picture is still painted.
        if (!font) return;
        const platform::Image glyphs = font->render(s, size);
        // Rounded to whole pixels, so each glyph pixel lands on exactly one canvas pixel and the
        // letters are not blurred.
        const int left = static_cast<int>(std::lround(cx - glyphs.width * 0.5f));
        const int top = static_cast<int>(std::lround(cy - glyphs.height * 0.5f));
        for (int y = 0; y < glyphs.height; ++y)
            for (int x = 0; x < glyphs.width; ++x) {
                platform::Color k = c;
                // Only the alpha of the rendered text is used, as coverage; the colour comes
                // entirely from the tint.
                k.a *= glyphs.rgba[(static_cast<std::size_t>(y) * glyphs.width + x) * 4 + 3] / 255.0f;
                blend(left + x, top + y, k);
            }
    }
};

// A repeatable speckle in 0..1 for a pixel, so generated surfaces have grain without a random source.
float grain(int x, int y, std::uint32_t seed) {
    // Mixes position and seed in unsigned arithmetic, where overflow wraps by definition. The same
    // three inputs always give the same value, and another seed gives another pattern at the same
    // pixels.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits divided by their largest value, so both 0 and 1 can occur.
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Speckled colour: `base` lightened or darkened by up to `amount` per pixel.
platform::Color speckled(platform::Color base, int x, int y, std::uint32_t seed, float amount) {
    // Maps 0..1 to a factor around 1: an amount of 0.12 gives 0.88 to 1.12. One factor serves all
    // three channels, so the brightness varies and the hue stays unless a channel is clamped.
    const float f = 1.0f + (grain(x, y, seed) - 0.5f) * 2.0f * amount;
    return platform::Color(glm::clamp(platform::Vec3(base) * f, platform::Vec3(0.0f), platform::Vec3(1.0f)),
                           base.a);
}

// Registers a surface texture for the world's meshes under `name` (made on first use) and gives the name.
std::string surface(const std::string& name, platform::Resources::Generator make) {
    // The generator is registered only when the name is new; on later calls it is dropped and just
    // the name comes back. As with the pictures, one name must stand for one look.
    static std::set<std::string, std::less<>> registered;
    if (registered.insert(name).second) platform::Resources::shared().addGenerator(name, std::move(make));
    return name;
}

// How a generated button face or board lays out its label, by picture name, so that LabelBox can work the
// box out whether or not the picture has been painted yet.
struct LabelSpec {
    // These have to be the same values the panel is painted with, or the box worked out from them
    // would not match the label on screen.
    int width = 0, height = 0;
    platform::PanelLook look;
    std::string label;
    float fontSize = 0.0f;
};
// Shared by labelledPanel, which fills it, and LabelBox, which reads it.
std::map<std::string, LabelSpec>& labelSpecs() {
    static std::map<std::string, LabelSpec> specs;
    return specs;
}

// A labelled panel in the game's font, painted when first shown; its label's layout is kept for LabelBox.
platform::ImageRef labelledPanel(const std::string& name, int width, int height,
                                 const platform::PanelLook& look, const std::string& label, float fontSize) {
    // Keeps the first layout given for a name, just as cached() keeps the first picture, so the
    // two stay in step.
    labelSpecs().try_emplace(name, LabelSpec{width, height, look, label, fontSize});
    // Captures by value because the painting happens after this call has returned, when the
    // caller's strings and look may be gone.
    return cached(name, width, height, [=] {
        return platform::makeLabelledPanel(name, width, height, look, label, gameFont(), fontSize);
    });
}

const platform::Color kOrange(0.98f, 0.62f, 0.12f, 1.0f);
const platform::Color kWhiteInk(1.0f, 1.0f, 1.0f, 1.0f);
// The shadow goes down before the shape that casts it, moved a little right and down, so only a
// rim of it shows beyond an opaque shape.
const platform::Color kShadow(0.0f, 0.0f, 0.0f, 0.45f);
// See-through, so what lies behind a control stays visible. Over the shadow the two add up to an
// alpha of 0.62 + 0.45 * 0.38 = 0.79.
const platform::Color kControlFill(0.08f, 0.1f, 0.14f, 0.62f);

} // namespace

namespace GameArt {

platform::ImageRef LoadingPicture() {
    return cached("loading_screen", 1280, 800, [] {
        Canvas c("loading_screen", 1280, 800);
        const int horizon = 430;
        c.gradient(0, horizon, platform::Color(0.10f, 0.16f, 0.34f, 1),
                   platform::Color(0.98f, 0.55f, 0.28f, 1));
        // The sun reaches from row 300 to row 540, and the opaque ground painted next hides
        // everything from row 430 down, which leaves it half set.
        c.disc(640, horizon - 10, 120, platform::Color(1.0f, 0.82f, 0.45f, 0.9f));
        c.gradient(horizon, 800, platform::Color(0.16f, 0.22f, 0.16f, 1),
                   platform::Color(0.08f, 0.12f, 0.09f, 1));
        // The road runs from the bottom edge to a point on the horizon, with its centre dashes.
        c.trapezoid(horizon, 800, 630, 650, 240, 1040, platform::Color(0.2f, 0.2f, 0.22f, 1));
        for (int i = 0; i < 9; ++i) {
            // The power bunches the dashes near the horizon for perspective. The first dash covers
            // 3 rows from row 430 and the last 28 rows from row 736, while the half width grows
            // from 1 to about 9.
            const float t0 = std::pow(i / 9.0f, 1.6f), t1 = std::pow((i + 0.45f) / 9.0f, 1.6f);
            const int y0 = horizon + static_cast<int>(t0 * 370), y1 = horizon + static_cast<int>(t1 * 370);
            const float w0 = 1 + t0 * 10, w1 = 1 + t1 * 10;
            c.trapezoid(y0, y1, 640 - w0, 640 + w0, 640 - w1, 640 + w1,
                        platform::Color(1, 0.9f, 0.4f, 0.95f));
        }
        // The dark copy goes first, 4 pixels right of and 6 below the white one, as a drop shadow.
        c.text("TARMAC", 150, 640, 200, platform::Color(0, 0, 0, 0.35f));
        c.text("TARMAC", 150, 636, 194, platform::Color(1, 1, 1, 1));
        return c.image;
    });
}

platform::ImageRef StoreBadge() {
    return cached("store_badge", 400, 120, [] {
        platform::PanelLook look;
        look.fill = platform::Color(0.05f, 0.05f, 0.06f, 1);
        look.outline = platform::Color(0.7f, 0.7f, 0.72f, 1);
        look.outlineWidth = 3;
        look.cornerRadius = 22;
        return platform::makeLabelledPanel("store_badge", 400, 120, look, "GET IT ON THE STORE", gameFont(),
                                           30);
    });
}

platform::ImageRef MakerLogo() {
    return cached("maker_logo", 320, 320, [] {
        Canvas c("maker_logo", 320, 320);
        // The smaller dark disc on top leaves an orange rim 22 pixels wide.
        c.disc(160, 160, 150, platform::Color(0.95f, 0.45f, 0.1f, 1));
        c.disc(160, 160, 128, platform::Color(0.12f, 0.13f, 0.16f, 1));
        c.text("TARMAC", 44, 160, 140, platform::Color(1, 1, 1, 1));
        c.text("GAMES", 34, 160, 196, platform::Color(0.95f, 0.6f, 0.2f, 1));
        return c.image;
    });
}

platform::ImageRef ButtonFace(const std::string& label, int width, int height) {
    // Label and size are both in the name, so each combination is a picture of its own. Entries
    // are never removed, so a label that changes constantly would keep adding new ones.
    std::string name = "button:" + label + ":" + std::to_string(width) + "x" + std::to_string(height);
    return labelledPanel(name, width, height, buttonLook(), label, static_cast<float>(height) * 0.42f);
}

std::optional<platform::Rect> LabelBox(const platform::Image& picture) {
    // Found by the picture's name, so the picture must carry the name it was given in
    // labelledPanel.
    const auto found = labelSpecs().find(picture.name);
    const platform::Font* font = gameFont();
    // There is no box without a font, for an empty label such as that of SolidBoard, or for a
    // picture that did not come through labelledPanel, such as the sound buttons and the store
    // badge.
    if (found == labelSpecs().end() || !font || found->second.label.empty()) return std::nullopt;
    const LabelSpec& spec = found->second;
    return platform::labelBox(spec.width, spec.height, spec.look, spec.label, *font, spec.fontSize);
}

platform::ImageRef Selection() {
    return cached("selection", 128, 64, [] {
        platform::PanelLook look;
        // The low alpha keeps whatever is highlighted readable through the fill. The label is
        // empty, so no font is passed.
        look.fill = platform::Color(1, 1, 1, 0.28f);
        look.outline = platform::Color(1, 1, 1, 0.9f);
        look.outlineWidth = 4.0f;
        look.cornerRadius = 18.0f;
        return platform::makeLabelledPanel("selection", 128, 64, look, "", nullptr, 0);
    });
}

platform::ImageRef SoundOn() {
    return cached("sound_on", 96, 96, [] {
        platform::PanelLook look = buttonLook();
        return platform::makeLabelledPanel("sound_on", 96, 96, look, "\u266A", gameFont(), 54);
    });
}

platform::ImageRef SoundOff() {
    return cached("sound_off", 96, 96, [] {
        platform::PanelLook look = buttonLook();
        // Both fill colours have to be replaced; changing one alone would leave a gradient into
        // orange.
        look.fill = platform::Color(0.45f, 0.45f, 0.48f, 1.0f);
        look.fillBottom = platform::Color(0.28f, 0.28f, 0.3f, 1.0f);
        return platform::makeLabelledPanel("sound_off", 96, 96, look, "\u00D7", gameFont(), 60);
    });
}

namespace {

// The boards' dark fill with an orange edge; `opaque` for a board over another page, whose words must not
// show through between the rows.
platform::PanelLook boardLook(bool opaque) {
    platform::PanelLook look;
    // Only the two fills become opaque; the outline keeps its slight transparency on both kinds of
    // board.
    look.fill = platform::Color(0.06f, 0.08f, 0.12f, opaque ? 1.0f : 0.78f);
    look.fillBottom = platform::Color(0.02f, 0.03f, 0.05f, opaque ? 1.0f : 0.86f);
    look.outline = platform::Color(0.98f, 0.62f, 0.12f, 0.9f);
    look.outlineWidth = 3.0f;
    look.cornerRadius = 22.0f;
    return look;
}

} // namespace

platform::ImageRef Board(const std::string& lines, int width, int height, float fontSize) {
    // The name holds the text and the board size but not the font size, so the first font size
    // used with a given text and board size stays in force.
    std::string name = "board:" + lines + ":" + std::to_string(width) + "x" + std::to_string(height);
    return labelledPanel(name, width, height, boardLook(false), lines, fontSize);
}

platform::ImageRef SolidBoard(int width, int height) {
    std::string name = "solid_board:" + std::to_string(width) + "x" + std::to_string(height);
    return labelledPanel(name, width, height, boardLook(true), "", 30.0f);
}

platform::ImageRef CreditsCard() {
    // Going through Board lets LabelBox find the text. Nine lines, counting the three blank ones,
    // share 300 pixels, about 33 each, so further lines leave less room for every one.
    return Board("TARMAC\n\nGame design and code\nThe Tarmac team\n\nCars, roads and sounds\nmade in code\n\n"
                 "Thanks for playing!",
                 640, 300, 26.0f);
}

platform::ImageRef SliderHandle(bool optionsOut) {
    // The two states look different, so each needs its own name; with a shared one, whichever was
    // asked for first would be shown for both.
    const std::string name = optionsOut ? "slider_handle_open" : "slider_handle_closed";
    return cached(name, 64, 240, [=] {
        platform::PanelLook look = buttonLook();
        look.cornerRadius = 30.0f;
        if (!optionsOut) {
            look.fill = platform::Color(0.45f, 0.45f, 0.48f, 1.0f);
            look.fillBottom = platform::Color(0.28f, 0.28f, 0.3f, 1.0f);
        }
        return platform::makeLabelledPanel(name, 64, 240, look, optionsOut ? "\u2261" : "\u2022", gameFont(),
                                           44);
    });
}

platform::ImageRef PointingHand() {
    return cached("pointing_hand", 96, 128, [] {
        Canvas c("pointing_hand", 96, 128);
        const platform::Color skin(1.0f, 0.84f, 0.66f, 1.0f);
        const platform::Color shade(0.86f, 0.64f, 0.46f, 1.0f);
        // The palm above, the index finger reaching down to its tip.
        c.disc(48, 34, 30, shade);
        // Smaller and 2 pixels higher than the shaded disc, so a darker rim is left, 5 pixels
        // thick below and 1 above.
        c.disc(48, 32, 27, skin);
        // Narrows from 24 to 20 pixels, which matches the disc of radius 10 that rounds off the
        // fingertip.
        c.trapezoid(40, 112, 36, 60, 38, 58, skin);
        c.disc(48, 112, 10, skin);
        // The folded fingers sit at x = 28, 42 and 56, painted last so that they lie over the base
        // of the pointing finger.
        for (int knuckle = 0; knuckle < 3; ++knuckle)
            c.disc(28.0f + 14.0f * knuckle, 56, 9, shade);
        return c.image;
    });
}

// ---- Driving controls and readouts.

platform::ImageRef SteeringWheel() {
    return cached("steering_wheel", 256, 256, [] {
        Canvas c("steering_wheel", 256, 256);
        // Rim, spokes and hub share the middle of the picture as their centre, so turning the
        // picture about its middle leaves the rim in place.
        const float m = 128.0f;
        c.disc(m + 3, m + 5, 120, kShadow);
        c.ring(m, m, 94, 120, platform::Color(0.13f, 0.13f, 0.15f, 1));
        // The lighter band leaves 6 dark pixels on either side of it, which gives the rim its
        // rounded look.
        c.ring(m, m, 100, 114, platform::Color(0.24f, 0.24f, 0.27f, 1));
        // Three spokes: left, right and down, as on a real wheel.
        const platform::Color spoke(0.2f, 0.2f, 0.23f, 1);
        // The spokes run to 100 from the centre, past the rim's inner edge at 94, so no gap shows
        // between them. The hub discs follow and cover the place where they meet.
        c.segment(m, m, m - 100, m, 26, spoke);
        c.segment(m, m, m + 100, m, 26, spoke);
        c.segment(m, m, m, m + 100, 30, spoke);
        c.disc(m, m, 36, platform::Color(0.16f, 0.16f, 0.18f, 1));
        c.disc(m, m, 22, kOrange);
        // The top mark shows how far the wheel is turned.
        c.roundedRect(m - 9, 6, m + 9, 32, 4, kOrange);
        return c.image;
    });
}

platform::ImageRef Pedal(bool accelerator, bool pressed) {
    // Kind and state together make four names, one for each picture.
    const std::string name =
        std::string(accelerator ? "pedal_gas" : "pedal_brake") + (pressed ? "_down" : "_up");
    const int w = accelerator ? 140 : 170, h = accelerator ? 230 : 190;
    return cached(name, w, h, [=] {
        Canvas c(name, w, h);
        // A pressed pedal keeps its picture size and shadow while the plate shrinks by 8 pixels on
        // each side and darkens. The accelerator's plate spans x = 2 to 134 when up and 10 to 126
        // when down.
        const float inset = pressed ? 8.0f : 0.0f;
        c.roundedRect(6, 8, w - 2.0f, h - 0.0f, 22, kShadow);
        const platform::Color plate =
            pressed ? platform::Color(0.32f, 0.33f, 0.36f, 1) : platform::Color(0.55f, 0.57f, 0.6f, 1);
        c.roundedRect(2 + inset, 2 + inset, w - 6 - inset, h - 8 - inset, 22, plate);
        c.roundedRect(10 + inset, 10 + inset, w - 14 - inset, h - 16 - inset, 16,
                      platform::Color(0.16f, 0.17f, 0.19f, 1));
        // Rubber ribs across the plate.
        for (float y = 26 + inset; y < h - 50 - inset; y += 22)
            c.roundedRect(22 + inset, y, w - 26 - inset, y + 9, 4, platform::Color(0.3f, 0.31f, 0.34f, 1));
        const platform::Color ink =
            accelerator ? platform::Color(0.45f, 0.95f, 0.4f, 1) : platform::Color(1, 0.35f, 0.3f, 1);
        // The ribs stop early to leave room for the word. On the raised accelerator the last rib
        // ends at row 167 and the word is centred on row 194.
        c.text(accelerator ? "GAS" : "BRAKE", accelerator ? 30.0f : 32.0f, w * 0.5f - 2, h - 36 - inset, ink);
        return c.image;
    });
}

platform::ImageRef SteerButton(bool right) {
    const std::string name = right ? "steer_right" : "steer_left";
    return cached(name, 170, 170, [=] {
        Canvas c(name, 170, 170);
        c.disc(88, 90, 80, kShadow);
        c.disc(85, 85, 80, kControlFill);
        c.ring(85, 85, 74, 80, platform::Color(1, 1, 1, 0.85f));
        // Mirrors the arrow about x = 85: the tip is at 131 for right and at 39 for left.
        // Mirroring reverses the order of the corners, which polygon accepts.
        const float s = right ? 1.0f : -1.0f;
        c.polygon({platform::Vec2(85 + s * 46, 85), platform::Vec2(85 - s * 26, 40),
                   platform::Vec2(85 - s * 26, 130)},
                  kOrange);
        return c.image;
    });
}

platform::ImageRef HandBrakeButton() {
    return cached("hand_brake", 130, 130, [] {
        Canvas c("hand_brake", 130, 130);
        c.disc(67, 69, 60, kShadow);
        c.disc(65, 65, 60, kControlFill);
        c.ring(65, 65, 54, 60, platform::Color(1, 0.35f, 0.3f, 0.95f));
        // Raised 9 pixels above the button's centre, so its lower edge at row 92 leaves space for
        // the word beneath.
        c.ring(65, 56, 30, 36, kWhiteInk);
        c.text("P", 40, 65, 58, kWhiteInk);
        c.text("HAND", 18, 65, 106, platform::Color(1, 1, 1, 0.9f));
        return c.image;
    });
}

platform::ImageRef SchemeIcon(int scheme) {
    const std::string name = "scheme_icon_" + std::to_string(scheme);
    return cached(name, 80, 80, [=] {
        Canvas c(name, 80, 80);
        c.disc(40, 40, 38, kControlFill);
        c.ring(40, 40, 34, 38, kWhiteInk);
        // Any number other than 0 and 1 gets the phone, so a further scheme needs its own branch
        // before the last one.
        if (scheme == 0) { // the wheel
            c.ring(40, 40, 18, 25, kWhiteInk);
            c.segment(16, 40, 64, 40, 6, kWhiteInk);
            c.segment(40, 40, 40, 63, 6, kWhiteInk);
            c.disc(40, 40, 7, kOrange);
        } else if (scheme == 1) { // the buttons
            c.polygon({platform::Vec2(14, 40), platform::Vec2(34, 26), platform::Vec2(34, 54)}, kWhiteInk);
            c.polygon({platform::Vec2(66, 40), platform::Vec2(46, 26), platform::Vec2(46, 54)}, kWhiteInk);
        } else { // the phone, tilted
            // In radians, about 26 degrees. Rows count downwards, so the top of the phone leans to
            // the right.
            const float a = 0.45f;
            auto turned = [a](float x, float y) {
                return platform::Vec2(40 + x * std::cos(a) - y * std::sin(a),
                                      40 + x * std::sin(a) + y * std::cos(a));
            };
            c.polygon({turned(-13, -22), turned(13, -22), turned(13, 22), turned(-13, 22)}, kWhiteInk);
            // The screen goes through the same turn as the body, so the two stay parallel, with a
            // border of 4 pixels at the sides, 5 at the top and 7 at the bottom.
            c.polygon({turned(-9, -17), turned(9, -17), turned(9, 15), turned(-9, 15)},
                      platform::Color(0.1f, 0.3f, 0.6f, 1));
        }
        return c.image;
    });
}

platform::ImageRef GemIcon() {
    return cached("gem_icon", 64, 64, [] {
        Canvas c("gem_icon", 64, 64);
        // The whole outline comes first and the facets are laid over it. It stays visible as the
        // two upper side facets and also shows beneath the soft seams, so no see-through line
        // appears between facets.
        c.polygon({platform::Vec2(8, 24), platform::Vec2(20, 10), platform::Vec2(44, 10),
                   platform::Vec2(56, 24), platform::Vec2(32, 56)},
                  platform::Color(0.25f, 0.85f, 1.0f, 1));
        c.polygon(
            {platform::Vec2(20, 10), platform::Vec2(44, 10), platform::Vec2(38, 24), platform::Vec2(26, 24)},
            platform::Color(0.75f, 0.97f, 1.0f, 1));
        c.polygon({platform::Vec2(8, 24), platform::Vec2(56, 24), platform::Vec2(32, 56)},
                  platform::Color(0.12f, 0.6f, 0.9f, 1));
        c.polygon({platform::Vec2(26, 24), platform::Vec2(38, 24), platform::Vec2(32, 56)},
                  platform::Color(0.35f, 0.9f, 1.0f, 1));
        return c.image;
    });
}

platform::ImageRef ScreenDim() {
    return cached("screen_dim", 1280, 800, [] {
        Canvas c("screen_dim", 1280, 800);
        // One even layer: white behind it comes out at roughly 0.46 to 0.48 in each channel.
        c.rect(0, 0, 1280, 800, platform::Color(0.02f, 0.03f, 0.05f, 0.55f));
        return c.image;
    });
}

// ---- Surfaces of the world.

std::string RoadTexture() {
    return surface("road_surface", [] {
        // Across: kerb-side line, lane, dashed centre line, lane, line. Along: one dash and its gap.
        Canvas c("road_surface", 128, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 128; ++x)
                c.blend(x, y, speckled(platform::Color(0.2f, 0.2f, 0.22f, 1), x, y, 7, 0.12f));
        const platform::Color line(0.92f, 0.92f, 0.9f, 1);
        // The two side lines are each 3 pixels wide and 4 from their edge, so the road looks the
        // same from both directions.
        c.rect(4, 0, 7, 256, line);
        c.rect(121, 0, 124, 256, line);
        // Painted for 110 rows of 256, so each repeat along the road gives one dash and a longer
        // gap. The half pixels fill columns 62 to 65, which are centred on the middle at 64.
        c.rect(62.5f, 0, 65.5f, 110, platform::Color(0.98f, 0.82f, 0.2f, 1));
        return c.image;
    });
}

std::string AsphaltTexture() {
    // Uses the same colour, seed and speckle as the road, so the plain ground matches the tarmac
    // beside it. A change to one belongs in the other too.
    return surface("asphalt_surface", [] {
        Canvas c("asphalt_surface", 128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                c.blend(x, y, speckled(platform::Color(0.2f, 0.2f, 0.22f, 1), x, y, 7, 0.12f));
        return c.image;
    });
}

std::string GrassTexture() {
    return surface("grass_surface", [] {
        Canvas c("grass_surface", 128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // Broad patches under the blades, so a big field does not look like felt.
                const float patch = grain(x / 16, y / 16, 3) * 0.5f + grain(x / 8, y / 8, 4) * 0.5f;
                // The patches come from whole blocks of 16 and 8 pixels, both of which divide 128,
                // so none is cut at the edge of the tile. Red rises twice as much as green, which
                // makes strong patches yellower. It can reach 1.02, which the clamp in speckled
                // takes care of.
                const platform::Color base(0.82f + patch * 0.2f, 0.9f + patch * 0.1f, 0.78f, 1);
                c.blend(x, y, speckled(base, x, y, 11, 0.14f));
            }
        return c.image;
    });
}

std::string FacadeTexture() {
    return surface("facade_surface", [] {
        // One storey of one bay: wall all round a window with its sill. The corner pixels are plain wall for
        // roofs.
        Canvas c("facade_surface", 64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                c.blend(x, y, speckled(platform::Color(0.92f, 0.92f, 0.92f, 1), x, y, 5, 0.05f));
        // The window keeps 14 pixels of wall on every side, so repeated tiles read as separate
        // windows.
        c.rect(14, 14, 50, 50, platform::Color(0.18f, 0.24f, 0.32f, 1));
        c.rect(16, 16, 48, 30, platform::Color(0.38f, 0.5f, 0.62f, 1));
        // Painted after both shades of glass so that the bar crosses them unbroken. The sill below
        // it is 2 pixels wider than the window at each end.
        c.rect(31, 14, 33, 50, platform::Color(0.7f, 0.7f, 0.7f, 1));
        c.rect(12, 50, 52, 54, platform::Color(0.72f, 0.72f, 0.72f, 1));
        return c.image;
    });
}

std::string RainTexture() {
    return surface("rain_streaks", [] {
        Canvas c("rain_streaks", 128, 256);
        for (int i = 0; i < 70; ++i) {
            // The noise serves as a repeatable dice roll: the streak's number and a different
            // second argument for each property give unrelated values, and the same rain every
            // run.
            const float x = grain(i, 1, 21) * 128.0f;
            const float y = grain(i, 2, 21) * 256.0f;
            // Lengths run from 18 to 48 pixels, so a streak that starts low crosses the bottom
            // edge. One from row 250 with length 30 ends at 280, and its copy 256 rows higher
            // paints the missing part down to row 24.
            const float len = 18.0f + grain(i, 3, 21) * 30.0f;
            const platform::Color drop(0.85f, 0.9f, 1.0f, 0.35f + grain(i, 4, 21) * 0.4f);
            // Drawn twice a texture height apart so the streaks wrap seamlessly.
            for (float dy : {-256.0f, 0.0f, 256.0f})
                c.segment(x, y + dy, x - 1.5f, y + dy + len, 1.6f, drop);
        }
        return c.image;
    });
}

std::string BillboardTexture() {
    return surface("billboard_surface", [] {
        // Two adverts side by side that scroll past: the picture wraps left to right.
        Canvas c("billboard_surface", 512, 128);
        // Each advert fills exactly half the width. The disc ends at x = 252 and the ring starts
        // at 264, so neither crosses the seam in the middle.
        c.rect(0, 0, 256, 128, platform::Color(0.95f, 0.45f, 0.08f, 1));
        c.rect(256, 0, 512, 128, platform::Color(0.1f, 0.35f, 0.75f, 1));
        c.disc(210, 64, 42, platform::Color(1, 0.85f, 0.3f, 1));
        c.text("TARMAC", 52, 110, 58, kWhiteInk);
        c.text("DRIVE ON", 26, 110, 98, kWhiteInk);
        c.ring(300, 64, 26, 36, kWhiteInk);
        c.text("SPEED", 46, 400, 58, kWhiteInk);
        c.text("FUEL 24/7", 24, 400, 98, platform::Color(1, 0.9f, 0.5f, 1));
        return c.image;
    });
}

std::string WaterTexture() {
    return surface("water_surface", [] {
        Canvas c("water_surface", 128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // The inner sine shifts the ripples sideways by up to 2 pixels from row to row so
                // they are not straight. The outer one repeats about every 31 pixels and is
                // brought into 0..1 before it brightens the colour.
                const float wave = std::sin((x + 2.0f * std::sin(y * 0.19f)) * 0.2f) * 0.5f + 0.5f;
                c.blend(x, y,
                        platform::Color(0.16f + wave * 0.1f, 0.42f + wave * 0.12f, 0.62f + wave * 0.1f, 1));
            }
        return c.image;
    });
}

std::string KerbTexture() {
    return surface("kerb_surface", [] {
        Canvas c("kerb_surface", 16, 64);
        // Red and white take 32 rows each, so repeating the picture along the kerb keeps the
        // stripes equal.
        c.rect(0, 0, 16, 32, platform::Color(0.85f, 0.1f, 0.08f, 1));
        c.rect(0, 32, 16, 64, platform::Color(0.95f, 0.95f, 0.95f, 1));
        return c.image;
    });
}

std::string ShadowTexture() {
    return surface("soft_shadow", [] {
        // White, so the renderer's colour tints it; only the alpha fades out from the middle.
        Canvas c("soft_shadow", 64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float dx = std::abs(x + 0.5f - 32.0f) / 32.0f, dy = std::abs(y + 0.5f - 32.0f) / 32.0f;
                // The fourth power makes the lines of equal shade rounded squares instead of
                // circles, so the shadow fills more of its tile while the corners still fade out
                // completely.
                const float d = std::pow(std::pow(dx, 4.0f) + std::pow(dy, 4.0f), 0.25f);
                // Solid up to d = 0.55, then falling to nothing at d = 1; at d = 0.75 the alpha is
                // 0.55.
                c.blend(x, y, platform::Color(1, 1, 1, std::clamp((1.0f - d) * 2.2f, 0.0f, 1.0f)));
            }
        return c.image;
    });
}

std::string RunwayTexture() {
    return surface("runway_surface", [] {
        // Across the runway: edge lines and the centre dashes; along it one dash and its gap.
        Canvas c("runway_surface", 256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                c.blend(x, y, speckled(platform::Color(0.24f, 0.24f, 0.26f, 1), x, y, 9, 0.1f));
        const platform::Color paint(0.95f, 0.95f, 0.95f, 1);
        // The edge lines lie 6 pixels in from either side, and the 8 pixel centre dash spans
        // columns 124 to 131, even about the middle. It fills half the rows, so dash and gap are
        // equally long when the picture repeats.
        c.rect(6, 0, 12, 256, paint);
        c.rect(244, 0, 250, 256, paint);
        c.rect(124, 0, 132, 128, paint);
        return c.image;
    });
}

} // namespace GameArt
