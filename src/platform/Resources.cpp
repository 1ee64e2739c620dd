#include "platform/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace platform {

std::filesystem::path resourceFolder() {
    if (const char* env = std::getenv("TARMAC_RESOURCES"); env && *env) return env;
    return TARMAC_RESOURCE_DIR;
}

Resources::Resources(std::filesystem::path folder) : folder_(std::move(folder)) {}

Resources& Resources::shared() {
    static Resources cache(resourceFolder());
    return cache;
}

FontResult Resources::font(const std::string& name) {
    if (auto it = fonts_.find(name); it != fonts_.end()) return {it->second, {}};
    if (name.empty()) return {nullptr, "no font name given"};
    FontResult loaded = Font::load(folder_ / "fonts" / (name + ".ttf"));
    if (loaded.font) fonts_[name] = loaded.font;
    return loaded;
}

ImageResult Resources::image(const std::string& name) {
    if (auto it = images_.find(name); it != images_.end()) return {it->second, {}};
    if (name.empty()) return {nullptr, "no picture name given"};
    for (const char* extension : {".png", ".jpg", ".jpeg"}) {
        const std::filesystem::path path = folder_ / "images" / (name + extension);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        ImageResult loaded = loadImage(path);
        if (!loaded.image) return loaded; // a broken file is reported, not papered over by a generator
        auto named = std::make_shared<Image>(*loaded.image);
        named->name = name;
        images_[name] = named;
        return {named, {}};
    }
    auto maker = generators_.find(name);
    if (maker == generators_.end())
        return {nullptr, "no picture \"" + name + "\": no file in " + (folder_ / "images").string() +
                             " and no generator"};
    Image made = maker->second();
    made.name = name;
    const std::size_t expected = static_cast<std::size_t>(std::max(made.width, 0)) *
                                 static_cast<std::size_t>(std::max(made.height, 0)) * 4;
    if (made.width < 0 || made.height < 0 || (!made.rgba.empty() && made.rgba.size() != expected))
        return {nullptr, "the generator of \"" + name + "\" made pixels that do not match its size"};
    auto ref = std::make_shared<const Image>(std::move(made));
    images_[name] = ref;
    return {ref, {}};
}

void Resources::addGenerator(const std::string& name, Generator make) {
    generators_[name] = std::move(make);
    images_.erase(name);
}

void Resources::clear() {
    fonts_.clear();
    images_.clear();
}

void Resources::addTemplate(const std::string& name, Template build) {
    templates_[name] = std::move(build);
}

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
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}

std::uint8_t toByte(float channel) {
    return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f +
                                     0.5f); // no library call a channel
}

// Straight-alpha "over": `top` drawn on `bottom`.
Color over(Color top, Color bottom) {
    const float a = top.a + bottom.a * (1.0f - top.a);
    if (a <= 0.0f) return Color(0.0f);
    Vec3 rgb = (Vec3(top) * top.a + Vec3(bottom) * bottom.a * (1.0f - top.a)) / a;
    return Color(rgb, a);
}

} // namespace

Image makeLabelledPanel(std::string name, int width, int height, const PanelLook& look,
                        const std::string& label, const Font* font, float fontSize) {
    Image out;
    out.name = std::move(name);
    out.width = std::max(width, 0);
    out.height = std::max(height, 0);
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    if (out.rgba.empty()) return out;

    const Vec2 half(static_cast<float>(out.width) * 0.5f, static_cast<float>(out.height) * 0.5f);
    const float radius = std::clamp(look.cornerRadius, 0.0f, std::min(half.x, half.y));
    Image text;
    int textLeft = 0, textTop = 0;
    if (font && !label.empty()) {
        text = font->render(label, fontSize);
        textLeft = static_cast<int>(std::lround((static_cast<float>(out.width - text.width)) * 0.5f));
        textTop = static_cast<int>(std::lround((static_cast<float>(out.height - text.height)) * 0.5f));
    }

    for (int y = 0; y < out.height; ++y) {
        const float down = out.height > 1 ? static_cast<float>(y) / static_cast<float>(out.height - 1) : 0.0f;
        const Color fill = look.fillBottom ? lerp(look.fill, *look.fillBottom, down) : look.fill;
        for (int x = 0; x < out.width; ++x) {
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float d = roundedRectDistance(p, half, half, radius);
            // Half a pixel either side of an edge blends, which smooths the corners.
            const float inside = std::clamp(0.5f - d, 0.0f, 1.0f);
            const float rim =
                look.outlineWidth > 0.0f ? std::clamp(d + look.outlineWidth + 0.5f, 0.0f, 1.0f) : 0.0f;
            Color c = lerp(fill, look.outline, rim);
            c.a *= inside;
            const int tx = x - textLeft, ty = y - textTop;
            if (tx >= 0 && ty >= 0 && tx < text.width && ty < text.height) {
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
