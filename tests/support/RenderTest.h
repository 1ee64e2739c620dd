#pragma once

#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/MeshBuilder.h"
#include "platform/Renderer.h"
#include "platform/ScreenText.h"
#include "platform/ScreenTexture.h"
#include "support/RenderProbe.h"
#include "support/TestEngine.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// Renders scenes offscreen at a surface of W × H; skips (with the reason) where graphics cannot open at all.
template <int W, int H> struct RenderTestAt : ::testing::Test {
    static constexpr int kWidth = W;
    static constexpr int kHeight = H;

    RenderProbe probe;
    TestEngine game{kWidth, kHeight};

    void SetUp() override {
        if (!probe.ready()) GTEST_SKIP() << "graphics cannot open here: " << probe.error();
    }
    void TearDown() override {
        if (probe.ready()) {
            EXPECT_EQ(probe.renderer().takeGlErrors(), 0) << "OpenGL reported errors";
        }
    }

    // Loads a scene made by `build`; no frame runs.
    void start(std::function<void(platform::Scene&)> build) {
        game.engine.scenes().add("RenderTestScene", std::move(build));
        game.engine.start("RenderTestScene");
    }
    platform::Image frame(int width = kWidth, int height = kHeight) {
        return probe.render(game.engine, width, height);
    }
    const platform::RenderStats& stats() { return probe.renderer().stats(); }
};

// Small scenes built by the test.
using RenderTest = RenderTestAt<320, 200>;

// A camera at `position` looking along `forward`.
inline platform::Camera& addCamera(platform::Scene& scene, platform::Vec3 position,
                                   platform::Vec3 forward = platform::Vec3(0, 0, 1),
                                   platform::Color background = platform::Color(0.1f, 0.2f, 0.3f, 1)) {
    platform::Object& o = scene.createObject("Camera");
    o.transform().setPosition(position);
    o.transform().setRotation(platform::lookRotation(forward));
    auto& camera = o.addComponent<platform::Camera>();
    camera.backgroundColor = background;
    return camera;
}

// An object drawing `mesh` at `position` in a colour (unlit: exactly that colour).
inline platform::Renderer& addMesh(platform::Scene& scene, platform::Mesh mesh, platform::Vec3 position,
                                   platform::Color color, bool unlit = true) {
    platform::Object& o = scene.createObject(mesh.name);
    o.transform().setPosition(position);
    auto& r = o.addComponent<platform::Renderer>();
    r.mesh = std::make_shared<const platform::Mesh>(std::move(mesh));
    r.color = color;
    r.unlit = unlit;
    return r;
}

// A plane of that size standing upright and facing -z (toward a camera looking along +z).
inline platform::Mesh wall(platform::Vec2 size) {
    const platform::Mat4 upright = glm::mat4_cast(platform::angleAxis(-90.0f, platform::Vec3(1, 0, 0)));
    return platform::MeshBuilder::merge({{platform::MeshBuilder::plane(size), upright}}, "wall");
}

// A picture of one colour.
inline platform::ImageRef solidImage(platform::Color c, int width = 4, int height = 4) {
    platform::Image image{"solid", width, height, {}};
    for (int i = 0; i < width * height; ++i)
        for (float channel : {c.r, c.g, c.b, c.a})
            image.rgba.push_back(static_cast<std::uint8_t>(std::lround(channel * 255.0f)));
    return std::make_shared<const platform::Image>(std::move(image));
}

// A screen texture covering a pixel rectangle (from the bottom-left) at a layer order.
inline platform::ScreenTexture& addScreenTexture(platform::Scene& scene, platform::ImageRef image,
                                                 platform::Rect rect, float layer,
                                                 platform::Color color = platform::Color(0.5f)) {
    platform::Object& o = scene.createObject("ScreenTexture");
    o.transform().setLocalScale(platform::Vec3(0, 0, 1));
    o.transform().setPosition(platform::Vec3(0, 0, layer));
    auto& t = o.addComponent<platform::ScreenTexture>();
    t.texture = std::move(image);
    t.pixelInset = rect;
    t.color = color;
    return t;
}

// The bounding box of the pixels unlike `background`, from the bottom-left; width 0 when there are none.
inline platform::Rect unlikeBounds(const platform::Image& image, platform::Color background,
                                   float tolerance = 0.05f) {
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const platform::Vec3 d =
                glm::abs(platform::Vec3(pixelAt(image, x, y)) - platform::Vec3(background));
            if (std::max({d.r, d.g, d.b}) <= tolerance) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    if (x1 < 0) return platform::Rect{};
    return platform::Rect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                          static_cast<float>(y1 - y0 + 1)};
}

// Colours equal within `tolerance` in every channel but alpha.
inline ::testing::AssertionResult sameColor(platform::Color actual, platform::Color expected,
                                            float tolerance = 0.02f) {
    const platform::Vec3 d = glm::abs(platform::Vec3(actual) - platform::Vec3(expected));
    if (std::max({d.r, d.g, d.b}) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected (" << expected.r
           << ", " << expected.g << ", " << expected.b << ")";
}
