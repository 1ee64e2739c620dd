#pragma once

#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Rect.h"
#include "platform/desktop/GraphicsContext.h"
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

// Draws engines offscreen: a hidden graphics context (SDL's offscreen driver when there is no display) and
// a renderer, open for the probe's life. Only one may exist at a time.
class RenderProbe {
public:
    RenderProbe() {
        platform::GraphicsContext::preferOffscreenWithoutDisplay();
        platform::GraphicsSettings settings;
        settings.title = "Tarmac render probe";
        settings.width = 64;
        settings.height = 64;
        settings.resizable = false;
        settings.hidden = true;
        context_ = platform::GraphicsContext::open(settings, error_);
        if (context_) renderer_ = platform::SceneRenderer::create(error_);
    }

    // Whether graphics opened; error() says why not.
    bool ready() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    platform::SceneRenderer& renderer() { return *renderer_; }

    // The engine's current frame drawn at that size, row 0 at the top.
    platform::Image render(platform::Engine& engine, int width, int height) {
        renderer_->renderOffscreen(engine, width, height);
        return renderer_->capture(width, height);
    }

private:
    std::unique_ptr<platform::GraphicsContext> context_;
    std::unique_ptr<platform::SceneRenderer> renderer_;
    std::string error_;
};

// The colour (0 to 1) of the pixel at (x, y) counted from the bottom-left.
inline platform::Color pixelAt(const platform::Image& image, int x, int y) {
    const std::size_t row = static_cast<std::size_t>(image.height - 1 - y);
    const std::size_t at = (row * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
    return platform::Color(image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]) /
           255.0f;
}

// How many pixels of a rectangle (from the bottom-left, clipped to the picture) differ from `color` by more
// than `tolerance` in some colour channel.
inline int countUnlike(const platform::Image& image, platform::Color color, float tolerance,
                       platform::Rect within) {
    const int x0 = std::max(0, static_cast<int>(std::floor(within.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(within.y)));
    const int x1 = std::min(image.width, static_cast<int>(std::ceil(within.x + within.width)));
    const int y1 = std::min(image.height, static_cast<int>(std::ceil(within.y + within.height)));
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const platform::Vec3 d = glm::abs(platform::Vec3(pixelAt(image, x, y)) - platform::Vec3(color));
            count += std::max({d.r, d.g, d.b}) > tolerance;
        }
    return count;
}

// How many pixels of the whole picture differ from `color` by more than `tolerance` in some colour channel.
inline int countUnlike(const platform::Image& image, platform::Color color, float tolerance = 0.02f) {
    return countUnlike(
        image, color, tolerance,
        platform::Rect{0, 0, static_cast<float>(image.width), static_cast<float>(image.height)});
}

// The average colour of a rectangle given in pixels from the bottom-left, clipped to the picture (zero
// when nothing of it is inside).
inline platform::Color averageColor(const platform::Image& image, platform::Rect rect) {
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(rect.y)));
    const int x1 = std::min(image.width, static_cast<int>(std::ceil(rect.x + rect.width)));
    const int y1 = std::min(image.height, static_cast<int>(std::ceil(rect.y + rect.height)));
    platform::Color sum(0.0f);
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            sum += pixelAt(image, x, y);
            ++n;
        }
    return n > 0 ? sum / static_cast<float>(n) : platform::Color(0.0f);
}
