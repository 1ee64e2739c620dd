/*
 * Serves fonts, pictures and templates by name, and paints labelled panels in memory. A lookup
 * tries the held results first, then the remembered failures, then the disk, and for pictures a
 * registered generator last; clear() makes the disk count again. Panels are built in one chain:
 * labelRoom gives the space, fittedFontSize the size that fits it, labelBox the position, and
 * makeLabelledPanel blends fill, outline and text pixel by pixel. The last two repeat the same
 * fit, so the box matches the drawn text only while both get the same look, label, font and size.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace platform {

std::filesystem::path resourceFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("TARMAC_RESOURCES"); env && *env) return env;
    return TARMAC_RESOURCE_DIR;
}

std::string checkResourceFolder(Resources& resources) {
    const std::filesystem::path& folder = resources.folder();
    const std::string how =
        "; set TARMAC_RESOURCES to the folder that holds the game's fonts/ (this build's is " +
        std::string(TARMAC_RESOURCE_DIR) + ")";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return "no resource folder at " + folder.string() + how;
    const std::filesystem::path fonts = folder / "fonts";
    std::vector<std::string> names;
    // With the error code, a missing fonts folder gives an empty loop rather than an exception,
    // and ends in the "no usable font" message below.
    for (const auto& entry : std::filesystem::directory_iterator(fonts, ec))
        if (entry.path().extension() == ".ttf") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the order of loading and of reported problems
    // the same from run to run.
    std::sort(names.begin(), names.end());
    bool any = false;
    // The |= does not short-circuit, so a font that loads early does not stop the later ones from
    // being read and reported. What loads here stays cached for the game.
    for (const std::string& name : names)
        any |= resources.font(name).font != nullptr;
    if (!any) return "no usable font in " + fonts.string() + how;
    return {};
}

Resources::Resources(std::filesystem::path folder) : folder_(std::move(folder)) {}

Resources& Resources::shared() {
    // Built on the first call, so the environment variable is read once; changing it later does
    // not move the shared cache.
    static Resources cache(resourceFolder());
    return cache;
}

FontResult Resources::font(const std::string& name) {
    if (auto it = fonts_.find(name); it != fonts_.end()) return {it->second, {}};
    if (auto it = fontProblems_.find(name); it != fontProblems_.end()) return {nullptr, it->second};
    if (name.empty()) return {nullptr, "no font name given"};
    FontResult loaded = Font::load(folder_ / "fonts" / (name + ".ttf"));
    if (loaded.font) {
        fonts_[name] = loaded.font;
        return loaded;
    }
    // A name with no file is the game's own mistake, shown as blank text; a file that cannot be used is
    // damage to the install, which another font papers over.
    std::error_code ec;
    const bool hasFile = std::filesystem::exists(folder_ / "fonts" / (name + ".ttf"), ec);
    std::string which;
    // Only a file that exists but fails gets a substitute; a name without a file falls through to
    // the report below.
    if (std::shared_ptr<const Font> other = hasFile ? standIn(name, which) : nullptr) {
        report("font \"" + name + "\": " + loaded.error + "; using " + which + " instead");
        // Cached under the name asked for, so later calls return at the first lookup and the
        // warning is not repeated. Callers see a plain success with no problem text.
        fonts_[name] = other;
        return {other, {}};
    }
    report("font \"" + name + "\": " + loaded.error +
           (hasFile ? "; no other font in " + (folder_ / "fonts").string() + " loads" : std::string()) +
           "; its texts stay blank");
    fontProblems_[name] = loaded.error;
    return loaded;
}

// The first font of the folder, by file name, that loads.
std::shared_ptr<const Font> Resources::standIn(const std::string& name, std::string& which) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "fonts", ec))
        if (entry.path().extension() == ".ttf" && entry.path().stem() != name) files.push_back(entry.path());
    // Sorted so that the same folder gives the same substitute on each run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const std::string other = file.stem().string();
        if (auto it = fonts_.find(other); it != fonts_.end()) {
            which = file.string();
            return it->second;
        }
        if (fontProblems_.count(other)) continue;
        // A failure here is not recorded in fontProblems_, so a later font() call for that file
        // still reports it under its own name.
        if (FontResult loaded = Font::load(file); loaded.font) {
            fonts_[other] = loaded.font;
            which = file.string();
            return loaded.font;
        }
    }
    return nullptr;
}

void Resources::report(const std::string& line) const {
    if (onError_) onError_(line);
}

ImageResult Resources::image(const std::string& name) {
    if (auto it = images_.find(name); it != images_.end()) return {it->second, {}};
    if (auto it = imageProblems_.find(name); it != imageProblems_.end()) return {nullptr, it->second};
    if (name.empty()) return {nullptr, "no picture name given"};
    // The first file found decides: with a broken X.png beside a sound X.jpg, the result is the
    // .png's error, not the .jpg.
    for (const char* extension : {".png", ".jpg", ".jpeg"}) {
        const std::filesystem::path path = folder_ / "images" / (name + extension);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        ImageResult loaded = loadImage(path);
        if (!loaded.image) {
            // A broken file is reported, not papered over by a generator.
            report("picture \"" + name + "\": " + loaded.error);
            imageProblems_[name] = loaded.error;
            return loaded;
        }
        // Held pictures are const, so the name is set on a copy before it is shared.
        auto named = std::make_shared<Image>(*loaded.image);
        named->name = name;
        images_[name] = named;
        return {named, {}};
    }
    auto maker = generators_.find(name);
    // This miss is not remembered, so a file or generator added later is picked up by the next
    // call.
    if (maker == generators_.end())
        return {nullptr, "no picture \"" + name + "\": no file in " + (folder_ / "images").string() +
                             " and no generator"};
    Image made = maker->second();
    made.name = name;
    // Negative sides are raised to 0 before the cast, which would otherwise wrap them to huge
    // sizes. A 64 x 32 picture needs 64 * 32 * 4 = 8192 bytes.
    const std::size_t expected = static_cast<std::size_t>(std::max(made.width, 0)) *
                                 static_cast<std::size_t>(std::max(made.height, 0)) * 4;
    // Pixels may be left empty whatever the size. A rejected result is not cached, so the
    // generator runs again on the next request.
    if (made.width < 0 || made.height < 0 || (!made.rgba.empty() && made.rgba.size() != expected))
        return {nullptr, "the generator of \"" + name + "\" made pixels that do not match its size"};
    auto ref = std::make_shared<const Image>(std::move(made));
    images_[name] = ref;
    return {ref, {}};
}

// Dropping the held picture makes the next image() call use the new generator, though a file of
// that name still comes first. Pictures already handed out stay as they were, since their holders
// share ownership.
void Resources::addGenerator(const std::string& name, Generator make) {
    generators_[name] = std::move(make);
    images_.erase(name);
    imageProblems_.erase(name);
}

void Resources::clear() {
    fonts_.clear();
    fontProblems_.clear();
    imageProblems_.clear();
    images_.clear();
}

void Resources::addTemplate(const std::string& name, Template build) {
    templates_[name] = std::move(build);
}

// An empty template counts as missing. The pointer leads into the map: registering other names
// leaves it valid, while registering this name again changes what it points to.
const Template* Resources::findTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    if (it == templates_.end() || !it->second) return nullptr;
    return &it->second;
}

namespace {

// Signed distance from a point to a rounded rectangle centred at `centre`: negative inside.
float roundedRectDistance(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    Vec2 q = glm::abs(p - centre) - (half - Vec2(radius));
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Offset of the first byte of pixel (x, y) in RGBA pixels of that width.
std::size_t rgbaOffset(int x, int y, int width) {
    // Widened before multiplying, so large pictures do not overflow int. Pixel (2, 1) at width 10
    // starts at byte 48.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}

std::uint8_t toByte(float channel) {
    // The clamp keeps the cast in range, and adding 0.5 makes truncation round to nearest: 0.5
    // gives 128, 1.0 gives 255.
    return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f +
                                     0.5f); // no library call a channel
}

// Straight-alpha "over": `top` drawn on `bottom`.
Color over(Color top, Color bottom) {
    const float a = top.a + bottom.a * (1.0f - top.a);
    // Nothing visible in either layer; returning here avoids dividing by zero below. The division
    // undoes the alpha weighting: half-opaque white on half-opaque black gives alpha 0.75 and grey
    // 0.67.
    if (a <= 0.0f) return Color(0.0f);
    Vec3 rgb = (Vec3(top) * top.a + Vec3(bottom) * bottom.a * (1.0f - top.a)) / a;
    return Color(rgb, a);
}

} // namespace

// A 200 x 50 panel with the default look keeps 2 + 3.2 + 6 = 11.2 clear at each side and 2 + 1 = 3
// above and below, leaving 177.6 x 44. Capping each margin at half the side keeps the room from
// going negative.
Rect labelRoom(int width, int height, const PanelLook& look) {
    const float w = static_cast<float>(std::max(width, 0)), h = static_cast<float>(std::max(height, 0));
    const float edge = std::max(look.outlineWidth, 0.0f);
    // The corners round off the ends of a line: keep a share of the radius clear at the sides.
    const float side = std::min(edge + std::max(look.cornerRadius, 0.0f) * 0.4f + 0.03f * w, w * 0.5f);
    const float top = std::min(edge + 0.02f * h, h * 0.5f);
    return Rect{side, top, w - 2.0f * side, h - 2.0f * top};
}

// May return a size that does not fit: it stops at 1, or after eight shrinks without measuring the
// last one. A starting size of 1 or less comes back unchanged.
float fittedFontSize(const Font& font, const std::string& label, float fontSize, float width, float height) {
    const auto lines = std::count(label.begin(), label.end(), '\n') + 1;
    float size = fontSize;
    // Glyph widths do not scale exactly with the size (hinting, rounding): shrink until it is measured to
    // fit.
    for (int attempt = 0; attempt < 8 && size > 1.0f; ++attempt) {
        // The box Font::render makes: whole pixels round the widest line and one line height a line.
        const float wide = std::ceil(font.textWidth(label, size));
        const float tall = std::ceil(font.lineHeight(size) * static_cast<float>(lines));
        if (wide <= width && tall <= height) return size;
        const float scale =
            std::min(wide > width ? width / wide : 1.0f, tall > height ? height / tall : 1.0f);
        // Each step cuts at least 2% and rounds down to a quarter, so it cannot stall on a near
        // fit. At size 20, a width of 200 in 150 gives 15; 101 in 100 gives 19.6, rounded down to
        // 19.5.
        size = std::max(1.0f, std::floor(size * std::min(scale, 0.98f) * 4.0f) / 4.0f);
    }
    return size;
}

namespace {

// The label as Font::render draws it, but with each line centred on the widest.
Image centredLines(const Font& font, const std::string& label, float size) {
    // The whole label is rendered first because its size sets the canvas; a multi-line one is then
    // wiped and redrawn line by line.
    Image out = font.render(label, size);
    if (label.find('\n') == std::string::npos) return out;
    std::fill(out.rgba.begin(), out.rgba.end(), 0);
    for (std::size_t p = 0; p < out.rgba.size(); p += 4)
        out.rgba[p] = out.rgba[p + 1] = out.rgba[p + 2] = 255;
    const float lineHeight = font.lineHeight(size);
    std::size_t start = 0;
    for (int row = 0;; ++row) {
        const std::size_t end = label.find('\n', start);
        const std::string line = label.substr(start, end == std::string::npos ? end : end - start);
        // An empty line draws nothing but still advances the row, so blank lines keep their
        // height.
        if (!line.empty()) {
            const Image drawn = font.render(line, size);
            const int left =
                static_cast<int>(std::lround(static_cast<float>(out.width - drawn.width) * 0.5f));
            const int top = static_cast<int>(std::lround(static_cast<float>(row) * lineHeight));
            for (int y = 0; y < drawn.height; ++y)
                for (int x = 0; x < drawn.width; ++x) {
                    const int tx = left + x, ty = top + y;
                    if (tx < 0 || ty < 0 || tx >= out.width || ty >= out.height) continue;
                    auto& alpha = out.rgba[rgbaOffset(tx, ty, out.width) + 3];
                    // Taking the larger alpha keeps glyphs of neighbouring rows that overlap from
                    // erasing each other.
                    alpha = std::max(alpha, drawn.rgba[rgbaOffset(x, y, drawn.width) + 3]);
                }
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

} // namespace

Rect labelBox(int width, int height, const PanelLook& look, const std::string& label, const Font& font,
              float fontSize) {
    const Rect room = labelRoom(width, height, look);
    const float size = fittedFontSize(font, label, fontSize, room.width, room.height);
    const auto lines = std::count(label.begin(), label.end(), '\n') + 1;
    const int w = static_cast<int>(std::ceil(font.textWidth(label, size)));
    const int h = static_cast<int>(std::ceil(font.lineHeight(size) * static_cast<float>(lines)));
    // Centred on the whole panel, which is also the centre of the label room because its margins
    // are symmetric. The result is a whole pixel: 200 wide with a 101 wide label gives 49.5,
    // rounded to 50.
    const long left = std::lround(static_cast<float>(width - w) * 0.5f);
    const long top = std::lround(static_cast<float>(height - h) * 0.5f);
    return Rect{static_cast<float>(left), static_cast<float>(top), static_cast<float>(w),
                static_cast<float>(h)};
}

Image makeLabelledPanel(std::string name, int width, int height, const PanelLook& look,
                        const std::string& label, const Font* font, float fontSize) {
    Image out;
    out.name = std::move(name);
    out.width = std::max(width, 0);
    out.height = std::max(height, 0);
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    if (out.rgba.empty()) return out;

    const Vec2 half(static_cast<float>(out.width) * 0.5f, static_cast<float>(out.height) * 0.5f);
    // A radius beyond half the shorter side would turn the inner box inside out; a 200 x 50 panel
    // is held to 25, which makes its ends half circles.
    const float radius = std::clamp(look.cornerRadius, 0.0f, std::min(half.x, half.y));
    Image text;
    int textLeft = 0, textTop = 0;
    if (font && !label.empty()) {
        const Rect room = labelRoom(out.width, out.height, look);
        text = centredLines(*font, label, fittedFontSize(*font, label, fontSize, room.width, room.height));
        const Rect box = labelBox(out.width, out.height, look, label, *font, fontSize);
        textLeft = static_cast<int>(box.x);
        textTop = static_cast<int>(box.y);
    }

    for (int y = 0; y < out.height; ++y) {
        // The top row gets 0 and the bottom row 1; a single row would divide by zero, so it takes
        // the top colour.
        const float down = out.height > 1 ? static_cast<float>(y) / static_cast<float>(out.height - 1) : 0.0f;
        const Color fill = look.fillBottom ? lerp(look.fill, *look.fillBottom, down) : look.fill;
        for (int x = 0; x < out.width; ++x) {
            // Sampled at the pixel's centre, so opposite edges come out symmetric.
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float d = roundedRectDistance(p, half, half, radius);
            // Half a pixel either side of an edge blends, which smooths the corners.
            const float inside = std::clamp(0.5f - d, 0.0f, 1.0f);
            // Full outline near the edge, fading inwards: at width 2, d = -1 gives 1, d = -2 gives
            // 0.5 and d = -3 gives 0.
            const float rim =
                look.outlineWidth > 0.0f ? std::clamp(d + look.outlineWidth + 0.5f, 0.0f, 1.0f) : 0.0f;
            Color c = lerp(fill, look.outline, rim);
            c.a *= inside;
            const int tx = x - textLeft, ty = y - textTop;
            if (tx >= 0 && ty >= 0 && tx < text.width && ty < text.height) {
                // Only the text's alpha is used, as coverage; its colour comes from the look.
                const float coverage = text.rgba[rgbaOffset(tx, ty, text.width) + 3] / 255.0f;
                c = over(Color(Vec3(look.textColor), look.textColor.a * coverage), c);
            }
            std::uint8_t* px = &out.rgba[rgbaOffset(x, y, out.width)];
            px[0] = toByte(c.r);
            px[1] = toByte(c.g);
            px[2] = toByte(c.b);
            px[3] = toByte(c.a);
        }
    }
    return out;
}

} // namespace platform
