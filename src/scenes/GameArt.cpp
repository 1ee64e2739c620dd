#include "scenes/GameArt.h"

#include "platform/Resources.h"

#include <algorithm>
#include <cmath>

namespace {

const platform::Font* gameFont() {
    static const platform::FontResult font = platform::Resources::shared().font("DejaVuSans-Bold");
    return font.font.get();
}

// Asks the shared cache for a picture, registering how to make it the first time. Registering again would
// drop the picture already made, and every scene load would paint it afresh.
platform::ImageRef cached(const std::string& name, platform::Resources::Generator make) {
    platform::Resources& resources = platform::Resources::shared();
    if (platform::ImageRef made = resources.image(name).image) return made;
    resources.addGenerator(name, std::move(make));
    return resources.image(name).image;
}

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
        image.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    }
    void blend(int x, int y, platform::Color c) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height || c.a <= 0.0f) return;
        std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        const float a = std::clamp(c.a, 0.0f, 1.0f);
        const float da = p[3] / 255.0f;
        const float outA = a + da * (1.0f - a);
        for (int i = 0; i < 3; ++i) {
            const float src = std::clamp(c[i], 0.0f, 1.0f);
            const float dst = p[i] / 255.0f;
            const float v = outA > 0.0f ? (src * a + dst * da * (1.0f - a)) / outA : 0.0f;
            p[i] = static_cast<std::uint8_t>(std::lround(v * 255.0f));
        }
        p[3] = static_cast<std::uint8_t>(std::lround(outA * 255.0f));
    }
    // A vertical gradient over the rows top to bottom (row 0 at the top).
    void gradient(int top, int bottom, platform::Color from, platform::Color to) {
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
        for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
            for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
                platform::Color k = c;
                k.a *= std::clamp(0.5f - d, 0.0f, 1.0f);
                blend(x, y, k);
            }
    }
    // A filled quadrilateral-free trapezoid between two rows, with its left and right edges at each row.
    void trapezoid(int top, int bottom, float topLeft, float topRight, float bottomLeft, float bottomRight,
                   platform::Color c) {
        for (int y = top; y < bottom; ++y) {
            const float f =
                bottom - top > 1 ? static_cast<float>(y - top) / static_cast<float>(bottom - top - 1) : 0.0f;
            const float l = topLeft + (bottomLeft - topLeft) * f;
            const float r = topRight + (bottomRight - topRight) * f;
            for (int x = static_cast<int>(l); x <= static_cast<int>(r); ++x) {
                platform::Color k = c;
                k.a *= std::clamp(std::min(x + 1.0f - l, r - x), 0.0f, 1.0f);
                blend(x, y, k);
            }
        }
    }
    // Text in the game's font, centred on a point, tinted.
    void text(const std::string& s, float size, float cx, float cy, platform::Color c) {
        const platform::Font* font = gameFont();
        if (!font) return;
        const platform::Image glyphs = font->render(s, size);
        const int left = static_cast<int>(std::lround(cx - glyphs.width * 0.5f));
        const int top = static_cast<int>(std::lround(cy - glyphs.height * 0.5f));
        for (int y = 0; y < glyphs.height; ++y)
            for (int x = 0; x < glyphs.width; ++x) {
                platform::Color k = c;
                k.a *= glyphs.rgba[(static_cast<std::size_t>(y) * glyphs.width + x) * 4 + 3] / 255.0f;
                blend(left + x, top + y, k);
            }
    }
};

} // namespace

namespace GameArt {

platform::ImageRef LoadingPicture() {
    return cached("loading_screen", [] {
        Canvas c("loading_screen", 1280, 800);
        const int horizon = 430;
        c.gradient(0, horizon, platform::Color(0.10f, 0.16f, 0.34f, 1),
                   platform::Color(0.98f, 0.55f, 0.28f, 1));
        c.disc(640, horizon - 10, 120, platform::Color(1.0f, 0.82f, 0.45f, 0.9f));
        c.gradient(horizon, 800, platform::Color(0.16f, 0.22f, 0.16f, 1),
                   platform::Color(0.08f, 0.12f, 0.09f, 1));
        // The road runs from the bottom edge to a point on the horizon, with its centre dashes.
        c.trapezoid(horizon, 800, 630, 650, 240, 1040, platform::Color(0.2f, 0.2f, 0.22f, 1));
        for (int i = 0; i < 9; ++i) {
            const float t0 = std::pow(i / 9.0f, 1.6f), t1 = std::pow((i + 0.45f) / 9.0f, 1.6f);
            const int y0 = horizon + static_cast<int>(t0 * 370), y1 = horizon + static_cast<int>(t1 * 370);
            const float w0 = 1 + t0 * 10, w1 = 1 + t1 * 10;
            c.trapezoid(y0, y1, 640 - w0, 640 + w0, 640 - w1, 640 + w1,
                        platform::Color(1, 0.9f, 0.4f, 0.95f));
        }
        c.text("TARMAC", 150, 640, 200, platform::Color(0, 0, 0, 0.35f));
        c.text("TARMAC", 150, 636, 194, platform::Color(1, 1, 1, 1));
        return c.image;
    });
}

platform::ImageRef StoreBadge() {
    return cached("store_badge", [] {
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
    return cached("maker_logo", [] {
        Canvas c("maker_logo", 320, 320);
        c.disc(160, 160, 150, platform::Color(0.95f, 0.45f, 0.1f, 1));
        c.disc(160, 160, 128, platform::Color(0.12f, 0.13f, 0.16f, 1));
        c.text("TARMAC", 44, 160, 140, platform::Color(1, 1, 1, 1));
        c.text("GAMES", 34, 160, 196, platform::Color(0.95f, 0.6f, 0.2f, 1));
        return c.image;
    });
}

platform::ImageRef ButtonFace(const std::string& label, int width, int height) {
    std::string name = "button:" + label + ":" + std::to_string(width) + "x" + std::to_string(height);
    return cached(name, [=] {
        return platform::makeLabelledPanel(name, width, height, buttonLook(), label, gameFont(),
                                           static_cast<float>(height) * 0.42f);
    });
}

platform::ImageRef Selection() {
    return cached("selection", [] {
        platform::PanelLook look;
        look.fill = platform::Color(1, 1, 1, 0.28f);
        look.outline = platform::Color(1, 1, 1, 0.9f);
        look.outlineWidth = 4.0f;
        look.cornerRadius = 18.0f;
        return platform::makeLabelledPanel("selection", 128, 64, look, "", nullptr, 0);
    });
}

platform::ImageRef SoundOn() {
    return cached("sound_on", [] {
        platform::PanelLook look = buttonLook();
        return platform::makeLabelledPanel("sound_on", 96, 96, look, "\u266A", gameFont(), 54);
    });
}

platform::ImageRef SoundOff() {
    return cached("sound_off", [] {
        platform::PanelLook look = buttonLook();
        look.fill = platform::Color(0.45f, 0.45f, 0.48f, 1.0f);
        look.fillBottom = platform::Color(0.28f, 0.28f, 0.3f, 1.0f);
        return platform::makeLabelledPanel("sound_off", 96, 96, look, "\u00D7", gameFont(), 60);
    });
}

platform::ImageRef Board(const std::string& lines, int width, int height, float fontSize) {
    std::string name = "board:" + lines + ":" + std::to_string(width) + "x" + std::to_string(height);
    return cached(name, [=] {
        platform::PanelLook look;
        look.fill = platform::Color(0.06f, 0.08f, 0.12f, 0.78f);
        look.fillBottom = platform::Color(0.02f, 0.03f, 0.05f, 0.86f);
        look.outline = platform::Color(0.98f, 0.62f, 0.12f, 0.9f);
        look.outlineWidth = 3.0f;
        look.cornerRadius = 22.0f;
        return platform::makeLabelledPanel(name, width, height, look, lines, gameFont(), fontSize);
    });
}

platform::ImageRef CreditsCard() {
    return Board("TARMAC\n\nGame design and code\nThe Tarmac team\n\nCars, roads and sounds\nmade in code\n\n"
                 "Thanks for playing!",
                 640, 300, 26.0f);
}

platform::ImageRef SliderHandle(bool optionsOut) {
    const std::string name = optionsOut ? "slider_handle_open" : "slider_handle_closed";
    return cached(name, [=] {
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
    return cached("pointing_hand", [] {
        Canvas c("pointing_hand", 96, 128);
        const platform::Color skin(1.0f, 0.84f, 0.66f, 1.0f);
        const platform::Color shade(0.86f, 0.64f, 0.46f, 1.0f);
        // The palm above, the index finger reaching down to its tip.
        c.disc(48, 34, 30, shade);
        c.disc(48, 32, 27, skin);
        c.trapezoid(40, 112, 36, 60, 38, 58, skin);
        c.disc(48, 112, 10, skin);
        for (int knuckle = 0; knuckle < 3; ++knuckle)
            c.disc(28.0f + 14.0f * knuckle, 56, 9, shade);
        return c.image;
    });
}

} // namespace GameArt
