/*
 * Draws small scenes offscreen and judges them by the pixels read back and by the renderer's
 * counts. A test describes its scene in the function given to start(), calls frame() for the
 * picture and then reads stats(), which tell of the latest drawing, so the order matters. Pointers
 * kept from inside start() let a test change the scene between frames; they are good until the
 * next start() replaces it. Pictures are measured from the bottom-left, and positions are given
 * from kWidth and kHeight wherever the middle or an edge counts.
 */
#include "platform/Resources.h"
#include "platform/Text3D.h"
#include "support/RenderTest.h"

#include <optional>
#include <vector>

namespace {

using WorldRender = RenderTest;

namespace MB = platform::MeshBuilder;
using platform::Color;
using platform::Rect;
using platform::Vec2;
using platform::Vec3;

// Three different channels, none of them 0 or 1, so that the background cannot be taken for black,
// white or the pure colours most meshes here wear.
const Color kSky(0.1f, 0.2f, 0.3f, 1);

// The centre of the pixels unlike the background, from the bottom-left.
std::optional<Vec2> blobCentre(const platform::Image& image, Color background) {
    // Averages the middles of the pixels that differ. Half a pixel is added to each index: if just
    // columns 9 and 10 differ, the centre is (9.5 + 10.5) / 2 = 10, the edge between them.
    Vec2 sum(0.0f);
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Compares red, green and blue and leaves alpha out; one channel more than 0.05 off is
            // enough to count the pixel.
            const Vec3 d = glm::abs(Vec3(pixelAt(image, x, y)) - Vec3(background));
            if (std::max({d.r, d.g, d.b}) <= 0.05f) continue;
            sum += Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            ++n;
        }
    // Keeps an empty picture from dividing by zero. Callers must test the result before using it,
    // which they do with ASSERT_TRUE, as that ends the test.
    if (n == 0) return std::nullopt;
    return sum / static_cast<float>(n);
}

float brightness(Color c) {
    return (c.r + c.g + c.b) / 3.0f;
}

} // namespace

TEST_F(WorldRender, BoxInFrontOfThePerspectiveCameraIsDrawnAtTheCentreAndLit) {
    start([](platform::Scene& s) {
        addCamera(s, Vec3(0, 0, -5), Vec3(0, 0, 1), kSky);
        // Sunlight travelling along +x: it lights faces that look toward -x.
        platform::Object& sun = s.createObject("Sun");
        sun.addComponent<platform::Light>();
        sun.transform().setRotation(platform::lookRotation(Vec3(1, 0, 0)));
        auto& box = addMesh(s, MB::box(Vec3(1.5f)), Vec3(0), Color(0.6f, 0.6f, 0.6f, 1), false);
        // Turned so the camera sees a face looking left (-x, lit) and one looking right (+x, shaded).
        box.transform().setRotation(platform::angleAxis(45.0f, Vec3(0, 1, 0)));
    });
    const platform::Image image = frame();
    const std::optional<Vec2> centre = blobCentre(image, kSky);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, kWidth / 2.0f, 2.0f);
    EXPECT_NEAR(centre->y, kHeight / 2.0f, 2.0f);
    // The box's front edge runs down the middle of the picture. The two patches mirror each other
    // about it, 20 to 30 pixels to either side, so that they differ by the light alone.
    const Color lit = averageColor(image, Rect{kWidth / 2.0f - 30, kHeight / 2.0f - 5, 10, 10});
    const Color shaded = averageColor(image, Rect{kWidth / 2.0f + 20, kHeight / 2.0f - 5, 10, 10});
    EXPECT_GT(brightness(lit), brightness(shaded) + 0.15f);
    EXPECT_FALSE(sameColor(shaded, kSky, 0.05f)) << "the shaded face is still drawn";
    // The background fills the corners.
    for (Rect corner : {Rect{0, 0, 20, 20}, Rect{kWidth - 20.0f, kHeight - 20.0f, 20, 20}})
        EXPECT_EQ(countUnlike(image, kSky, 0.02f, corner), 0);
    EXPECT_EQ(stats().drawCalls, 1);
    // Six sides of two triangles each: the count takes in the sides turned away from the camera.
    EXPECT_EQ(stats().triangles, 12);
}

TEST_F(WorldRender, MeshesAppearWhereTheCameraPutsThem) {
    struct Case {
        const char* what;
        Vec3 cameraAt, cameraLooks;
        Vec3 offset; // in the camera's right, up, forward
        bool orthographic;
    };
    const Case cases[] = {
        {"straight ahead", Vec3(0, 0, -5), Vec3(0, 0, 1), Vec3(0, 0, 5), false},
        {"to the right", Vec3(0, 0, -5), Vec3(0, 0, 1), Vec3(1.5f, 0, 6), false},
        {"above and left", Vec3(0, 0, -5), Vec3(0, 0, 1), Vec3(-2, 1, 6), false},
        {"looking along +x", Vec3(4, 1, 2), Vec3(1, 0, 0), Vec3(1, -0.5f, 5), false},
        {"looking down at an angle", Vec3(0, 6, -6), Vec3(0, -1, 1), Vec3(-1, 0.5f, 7), false},
        {"orthographic, to the right and below", Vec3(0, 0, -5), Vec3(0, 0, 1), Vec3(2, -1.5f, 6), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Camera* camera = nullptr;
        Vec3 target(0.0f);
        start([&](platform::Scene& s) {
            camera = &addCamera(s, c.cameraAt, c.cameraLooks, kSky);
            camera->orthographic = c.orthographic;
            const platform::Transform& t = camera->transform();
            // The target is built from the camera's own axes. Looking along +x, right is -z, so
            // the offset (1, -0.5, 5) from (4, 1, 2) gives (9, 0.5, 1).
            target = t.position() + t.right() * c.offset.x + t.up() * c.offset.y + t.forward() * c.offset.z;
            addMesh(s, MB::box(Vec3(0.3f)), target, Color(1, 1, 0, 1));
        });
        const std::optional<Vec2> centre = blobCentre(frame(), kSky);
        ASSERT_TRUE(centre);
        // Right is right and up is up on the picture, whatever the matrices say...
        if (c.offset.x != 0.0f) {
            // Only offsets that are not zero are checked for their side: a mesh on the axis lands
            // on the middle line, where rounding could put it on either side.
            EXPECT_EQ(centre->x > kWidth / 2.0f, c.offset.x > 0.0f);
        }
        if (c.offset.y != 0.0f) {
            EXPECT_EQ(centre->y > kHeight / 2.0f, c.offset.y > 0.0f);
        }
        // ...and the picture agrees with the camera's own projection.
        const float aspect = static_cast<float>(kWidth) / kHeight;
        // This check alone would miss a mirrored projection, as the expected point would be
        // mirrored with the picture; the side checks above catch that.
        const platform::Vec4 clip =
            camera->projectionMatrix(aspect) * camera->viewMatrix() * platform::Vec4(target, 1);
        // Dividing by w gives -1 to 1 across the view, then halving and shifting gives 0 to 1: a
        // quotient of 0.5 lands at three quarters of the picture. Y is not turned over, since rows
        // count from the bottom.
        const Vec2 expected((clip.x / clip.w * 0.5f + 0.5f) * kWidth,
                            (clip.y / clip.w * 0.5f + 0.5f) * kHeight);
        EXPECT_NEAR(centre->x, expected.x, 1.5f);
        EXPECT_NEAR(centre->y, expected.y, 1.5f);
    }
}

TEST_F(WorldRender, WhatIsBehindTheCameraOrBeyondItsClipPlanesIsNotDrawn) {
    start([](platform::Scene& s) {
        auto& camera = addCamera(s, Vec3(0, 0, 0), Vec3(0, 0, 1), kSky);
        camera.nearClip = 1.0f;
        camera.farClip = 50.0f;
        // One box for each way out of view: the first is behind the camera, the second spans 0.4
        // to 0.6 ahead, short of the near plane at 1, and the third spans 59.5 to 60.5, past the
        // far plane at 50.
        addMesh(s, MB::box(Vec3(1)), Vec3(0, 0, -5), Color(1, 0, 0, 1));
        addMesh(s, MB::box(Vec3(0.2f)), Vec3(0, 0, 0.5f), Color(0, 1, 0, 1));
        addMesh(s, MB::box(Vec3(1)), Vec3(0, 0, 60), Color(0, 0, 1, 1));
    });
    EXPECT_EQ(countUnlike(frame(), kSky), 0);
}

TEST_F(WorldRender, MeshesReachingIntoTheViewAreDrawnWhereverTheirCentres) {
    start([](platform::Scene& s) {
        addCamera(s, Vec3(0, 0, 0), Vec3(0, 0, 1), kSky);
        // Stretched twenty times: its centre is well right of the view, its left end inside it.
        auto& bar = addMesh(s, MB::box(Vec3(1)), Vec3(15, 0, 10), Color(1, 1, 1, 1));
        // One unit times 20 about x = 15 makes a bar from x = 5 to x = 25.
        bar.transform().setLocalScale(Vec3(20, 1, 1));
        // A child of a scaled parent: the parent's scale counts too.
        platform::Object& parent = s.createObject("Parent");
        parent.transform().setLocalScale(Vec3(1, 30, 1));
        auto& post = addMesh(s, MB::box(Vec3(1)), Vec3(-3, 0, 10), Color(1, 1, 1, 1));
        // The local position has to be set after the parenting, as it is counted in the parent's
        // scale: 0.5 times 30 puts the centre at y = 15, and the post runs from 0 to 30.
        post.object().setParent(&parent, false);
        // Centred 15 up, far above the view; it reaches down to the horizon.
        post.transform().setLocalPosition(Vec3(-3, 0.5f, 10));
    });
    const platform::Image image = frame();
    EXPECT_GT(countUnlike(image, kSky, 0.02f, Rect{kWidth - 40.0f, kHeight / 2.0f - 5, 40, 10}), 100);
    // A patch of 12 by 20 pixels starting 10 above the middle, where the lower part of the post
    // shows. More than 100 of its 240 pixels must be covered.
    EXPECT_GT(countUnlike(image, kSky, 0.02f, Rect{102, kHeight / 2.0f + 10, 12, 20}), 100);
    // The two boxes are separate meshes and take a draw each; one culled by its centre would leave
    // a single draw.
    EXPECT_EQ(stats().drawCalls, 2);
}

TEST_F(WorldRender, OrthographicViewIsTwiceItsSizeFromBottomToTop) {
    start([](platform::Scene& s) {
        auto& camera = addCamera(s, Vec3(0, 0, -10), Vec3(0, 0, 1), kSky);
        camera.orthographic = true;
        camera.orthographicSize = 2.0f;
        // One unit tall: a quarter of the four-unit view.
        addMesh(s, wall(Vec2(1, 1)), Vec3(0), Color(1, 1, 1, 1));
    });
    const Rect box = unlikeBounds(frame(), kSky);
    EXPECT_NEAR(box.height, kHeight / 4.0f, 1.0f);
    EXPECT_NEAR(box.width, kHeight / 4.0f, 1.0f) << "square pixels";
}

TEST_F(WorldRender, CamerasDrawByDepthAndOnlyTheFirstClearsTheColour) {
    const Color first(0.8f, 0.1f, 0.1f, 1), second(0.1f, 0.1f, 0.8f, 1);
    start([&](platform::Scene& s) {
        // Created later but drawn first: the lower depth wins the background.
        auto& far = addCamera(s, Vec3(0, 0, -50), Vec3(0, 0, 1), second);
        far.depth = 1.0f;
        auto& near = addCamera(s, Vec3(0, 0, -2), Vec3(0, 0, 1), first);
        near.depth = -1.0f;
        // The near camera sees a box filling the middle. The far camera sees a wall (behind the near camera)
        // hiding the box: drawn over the box the near camera left, which it would lose to the near camera's
        // depths unless the depth buffer was cleared between them.
        addMesh(s, MB::box(Vec3(1)), Vec3(0), Color(0, 1, 0, 1));
        addMesh(s, wall(Vec2(16, 16)), Vec3(0, 0, -20), Color(1, 1, 0, 1));
    });
    const platform::Image image = frame();
    // The corner lies outside both meshes, so it shows which camera's background was kept; blue
    // would mean that the second camera cleared the colour as well.
    EXPECT_TRUE(sameColor(averageColor(image, Rect{0, 0, 10, 10}), first)) << "the first camera's background";
    EXPECT_TRUE(sameColor(pixelAt(image, kWidth / 2 + 30, kHeight / 2 + 30), Color(1, 1, 0, 1)))
        << "the later camera draws over the first one's nearer box";
    // Half the box over its distance from the near camera is 0.5 / 1.5, about 0.33; for the wall
    // and the far camera it is 8 / 30, about 0.27. The box thus reaches further out on the
    // picture, and this pixel falls between the two edges, while the one 30 pixels out lies on the
    // wall.
    EXPECT_TRUE(sameColor(pixelAt(image, kWidth / 2 + 52, kHeight / 2), Color(0, 1, 0, 1)))
        << "the first camera's box shows round the wall";
}

TEST_F(WorldRender, DisabledCamerasDrawNothingAndNoCameraLeavesBlack) {
    platform::Camera* camera = nullptr;
    start([&](platform::Scene& s) {
        camera = &addCamera(s, Vec3(0, 0, -5), Vec3(0, 0, 1), kSky);
        addMesh(s, MB::box(Vec3(1)), Vec3(0), Color(1, 1, 1, 1));
    });
    // Shows that the camera draws the box to begin with, so that the black pictures below come
    // from switching it off.
    EXPECT_GT(countUnlike(frame(), kSky), 0);
    camera->setEnabled(false);
    // Every pixel must be black: neither the camera's sky nor the picture of the frame before may
    // remain.
    EXPECT_EQ(countUnlike(frame(), Color(0, 0, 0, 1)), 0);
    // The camera is enabled again first, so that the next picture depends on its inactive object
    // alone.
    camera->setEnabled(true);
    camera->object().setActive(false);
    EXPECT_EQ(countUnlike(frame(), Color(0, 0, 0, 1)), 0);
}

TEST_F(WorldRender, TranslucentMeshesBlendOverOpaqueOnesFarToNear) {
    struct Case {
        const char* what;
        std::vector<std::pair<float, Color>> panes; // distance in front of the red box, colour
        Color expected;
    };
    // Each pane keeps 1 - alpha of what is behind it. Green at half over red gives (0.5, 0.5, 0),
    // and blue at half over that gives (0.25, 0.25, 0.5). The other order would end at (0.25, 0.5,
    // 0.25), so the colour tells which pane came first.
    const Case cases[] = {
        {"one white pane", {{1.0f, Color(1, 1, 1, 0.5f)}}, Color(1, 0.5f, 0.5f, 1)},
        // Listed near first: drawn far first all the same.
        {"blue near, green far",
         {{2.0f, Color(0, 0, 1, 0.5f)}, {1.0f, Color(0, 1, 0, 0.5f)}},
         Color(0.25f, 0.25f, 0.5f, 1)},
        {"an invisible pane", {{1.0f, Color(1, 1, 1, 0.0f)}}, Color(1, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start([&](platform::Scene& s) {
            addCamera(s, Vec3(0, 0, -10), Vec3(0, 0, 1), kSky);
            for (const auto& [distance, color] : c.panes)
                addMesh(s, wall(Vec2(3, 3)), Vec3(0, 0, -distance), color);
            // The box is added after the panes although it has to be drawn before them: drawing in
            // order of creation would blend the panes with the sky. It spans z = 0 to 2, so its
            // front is where the panes' distances start.
            addMesh(s, MB::box(Vec3(2)), Vec3(0, 0, 1), Color(1, 0, 0, 1));
        });
        EXPECT_TRUE(sameColor(pixelAt(frame(), kWidth / 2, kHeight / 2), c.expected, 0.03f));
    }
}

TEST_F(WorldRender, TexturesSampleWithOffsetAndScaleAndRepeat) {
    // Left texel red, right texel blue; a second picture with red above blue.
    platform::Resources::shared().addGenerator("test-left-right", [] {
        return platform::Image{"", 2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
    });
    platform::Resources::shared().addGenerator("test-top-bottom", [] {
        // Rows are stored from the top down, so the first texel, red, is the upper one, and a
        // quarter of the way up the wall shows blue.
        return platform::Image{"", 1, 2, {255, 0, 0, 255, 0, 0, 255, 255}};
    });
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1), white(1, 1, 1, 1);
    struct Case {
        const char* texture;
        // The place on the wall is multiplied by the scale, then the offset is added, and only the
        // fraction counts. With offset 0.25 and scale 2, a quarter across gives 0.75 and three
        // quarters gives 1.75, which wraps to 0.75: blue both times.
        Vec2 offset, scale;
        // Expected at a quarter and three quarters across (or up, for the second picture).
        Color low, high;
        bool vertical;
    };
    const Case cases[] = {
        {"test-left-right", Vec2(0), Vec2(1), red, blue, false},
        {"test-left-right", Vec2(0.5f, 0), Vec2(1), blue, red, false},
        // Twice across: 1.25 wraps to 0.25 (clamping would give blue).
        {"test-left-right", Vec2(-0.25f, 0), Vec2(2, 1), red, red, false},
        {"test-left-right", Vec2(0.25f, 0), Vec2(2, 1), blue, blue, false},
        {"test-top-bottom", Vec2(0), Vec2(1), blue, red, true},
        {"no-such-texture-anywhere", Vec2(0), Vec2(1), white, white, false},
        {"", Vec2(0), Vec2(1), white, white, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.texture) + " offset " + std::to_string(c.offset.x) + " scale " +
                     std::to_string(c.scale.x));
        start([&](platform::Scene& s) {
            auto& camera = addCamera(s, Vec3(0, 0, -5), Vec3(0, 0, 1), kSky);
            camera.orthographic = true;
            camera.orthographicSize = 1.0f;
            auto& r = addMesh(s, wall(Vec2(2, 2)), Vec3(0), white);
            // A name that nothing answers to must leave the mesh in its own colour, here white,
            // and still have it drawn.
            r.texture = c.texture;
            r.textureOffset = c.offset;
            r.textureScale = c.scale;
        });
        const platform::Image image = frame();
        // The wall spans 200 pixels across the middle and the whole height.
        const int lowX = c.vertical ? kWidth / 2 : kWidth / 2 - 50,
                  highX = c.vertical ? kWidth / 2 : kWidth / 2 + 50;
        // A quarter and three quarters along are the middles of the two texels when the scale is
        // 1, as far as can be from the border where smoothing would mix red and blue.
        const int lowY = c.vertical ? kHeight / 4 : kHeight / 2,
                  highY = c.vertical ? 3 * kHeight / 4 : kHeight / 2;
        EXPECT_TRUE(sameColor(pixelAt(image, lowX, lowY), c.low, 0.05f));
        EXPECT_TRUE(sameColor(pixelAt(image, highX, highY), c.high, 0.05f));
    }
}

TEST_F(WorldRender, FarTexturesAverageOutInsteadOfShimmering) {
    // Black and white texels in a one-texel checker: seen from afar, an even grey.
    platform::Resources::shared().addGenerator("test-fine-checker", [] {
        platform::Image checker{"", 64, 64, {}};
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Neighbours in a row and in a column always differ: (0, 0) is black, (1, 0) and
                // (0, 1) are white, (1, 1) is black again.
                const std::uint8_t v = (x + y) % 2 ? 255 : 0;
                checker.rgba.insert(checker.rgba.end(), {v, v, v, 255});
            }
        return checker;
    });
    start([](platform::Scene& s) {
        auto& camera = addCamera(s, Vec3(0, 0, -5), Vec3(0, 0, 1), kSky);
        camera.orthographic = true;
        camera.orthographicSize = 8.0f;
        // Two units across on a sixteen-unit view: 64 texels on 25 pixels.
        addMesh(s, wall(Vec2(2, 2)), Vec3(0), Color(1, 1, 1, 1)).texture = "test-fine-checker";
    });
    const platform::Image image = frame();
    // Starting from the opposite ends lets the first pixel replace both.
    float lo = 1.0f, hi = 0.0f;
    // The middle 16 by 16 pixels of a wall about 25 wide: this keeps some four pixels away from
    // its edges, where the sky would mix in.
    for (int y = kHeight / 2 - 8; y < kHeight / 2 + 8; ++y)
        for (int x = kWidth / 2 - 8; x < kWidth / 2 + 8; ++x) {
            lo = std::min(lo, pixelAt(image, x, y).r);
            hi = std::max(hi, pixelAt(image, x, y).r);
        }
    // Each pixel covers about 2.5 texels each way. Averaged they come near 0.5; picking single
    // texels would give some pixels near 0 and others near 1.
    EXPECT_GT(lo, 0.35f);
    EXPECT_LT(hi, 0.65f);
}

TEST_F(WorldRender, OneSidedFacesShowOnlyTheirFrontEvenWhenMirrored) {
    struct Case {
        const char* what;
        float turn; // degrees about y
        Vec3 scale;
        bool seen;
    };
    // The wall's front looks toward -z, at the camera. An odd number of negative scales reverses
    // the order in which a triangle's corners go round, so the renderer has to swap which side it
    // takes for the front; with two, as in (-1, -1, 1), the reversals cancel. Scaling z by -1
    // leaves the flat wall's corners where they are and turns only its front.
    const Case cases[] = {
        {"facing the camera", 0.0f, Vec3(1), true},
        {"turned away", 180.0f, Vec3(1), false},
        {"mirrored sideways, facing the camera", 0.0f, Vec3(-1, 1, 1), true},
        {"mirrored sideways and up, facing the camera", 0.0f, Vec3(-1, -1, 1), true},
        {"mirrored sideways, turned away", 180.0f, Vec3(-1, 1, 1), false},
        // A mirror through the face itself brings its front round.
        {"mirrored through its face, turned away", 180.0f, Vec3(1, 1, -1), true},
        {"mirrored through its face", 0.0f, Vec3(1, 1, -1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start([&](platform::Scene& s) {
            addCamera(s, Vec3(0, 0, -5), Vec3(0, 0, 1), kSky);
            auto& r = addMesh(s, wall(Vec2(2, 2)), Vec3(0), Color(1, 1, 1, 1));
            r.transform().setRotation(platform::angleAxis(c.turn, Vec3(0, 1, 0)));
            r.transform().setLocalScale(c.scale);
        });
        EXPECT_EQ(countUnlike(frame(), kSky) > 0, c.seen);
    }
}

TEST_F(WorldRender, FogFadesTheDistanceIntoTheBackground) {
    start([](platform::Scene& s) {
        auto& camera = addCamera(s, Vec3(0, 0, 0), Vec3(0, 0, 1), kSky);
        camera.farClip = 100.0f;
        // Near, a little left; far, on the right, just inside the far plane.
        addMesh(s, wall(Vec2(3, 3)), Vec3(-3.5f, 0, 10), Color(1, 1, 1, 1));
        addMesh(s, wall(Vec2(30, 30)), Vec3(50, 0, 99), Color(1, 1, 1, 1));
    });
    const platform::Image image = frame();
    EXPECT_TRUE(sameColor(averageColor(image, Rect{98, kHeight / 2.0f - 2, 4, 4}), Color(1, 1, 1, 1)));
    // A wall faded out wholly looks the same as no wall, so the second scene, at a distance of 65,
    // is needed to show that the fading is gradual.
    EXPECT_TRUE(sameColor(averageColor(image, Rect{243, kHeight / 2.0f - 2, 4, 4}), kSky, 0.03f));
    // Between the two, fog has begun: lighter than the sky, darker than white.
    start([](platform::Scene& s) {
        auto& camera = addCamera(s, Vec3(0, 0, 0), Vec3(0, 0, 1), kSky);
        camera.farClip = 100.0f;
        addMesh(s, wall(Vec2(30, 30)), Vec3(0, 0, 65), Color(1, 1, 1, 1));
    });
    const float mid = brightness(pixelAt(frame(), kWidth / 2, kHeight / 2));
    // The sky's brightness is (0.1 + 0.2 + 0.3) / 3 = 0.2, so the wall has to come out between 0.3
    // and 0.9.
    EXPECT_GT(mid, brightness(kSky) + 0.1f);
    EXPECT_LT(mid, 0.9f);
}

TEST_F(WorldRender, UnlitMeshesKeepTheirColourAndLitOnesFollowTheFirstEnabledLight) {
    platform::Light* dark = nullptr;
    platform::Light* bright = nullptr;
    platform::Renderer* box = nullptr;
    start([&](platform::Scene& s) {
        addCamera(s, Vec3(0, 0, -5), Vec3(0, 0, 1), kSky);
        platform::Object& a = s.createObject("Dark");
        dark = &a.addComponent<platform::Light>();
        // With no intensity and a black ambient this light gives nothing, so a box that is not
        // dark must have been lit by the other one.
        dark->intensity = 0.0f;
        dark->ambient = Color(0, 0, 0, 1);
        platform::Object& b = s.createObject("Bright");
        bright = &b.addComponent<platform::Light>();
        // Both shine straight at the face the camera sees.
        for (platform::Object* o : {&a, &b})
            o->transform().setRotation(platform::lookRotation(Vec3(0, 0, 1)));
        box = &addMesh(s, MB::box(Vec3(1)), Vec3(0), Color(0.5f, 0.5f, 0.5f, 1), false);
    });
    // Draws a new frame at each call, so every check sees the change made just before it.
    auto centre = [&] { return pixelAt(frame(), kWidth / 2, kHeight / 2); };
    EXPECT_LT(brightness(centre()), 0.1f) << "the first light is black";
    dark->setEnabled(false);
    EXPECT_GT(brightness(centre()), 0.5f) << "the next enabled light takes over";
    box->unlit = true;
    // The tolerance is tight because an unlit mesh must show its own colour, untouched by the
    // light that is still on.
    EXPECT_TRUE(sameColor(centre(), Color(0.5f, 0.5f, 0.5f, 1), 0.01f));
}

TEST_F(WorldRender, Text3DFacesTheCameraAndHidesBehindNearerMeshes) {
    platform::Camera* camera = nullptr;
    platform::Renderer* screen = nullptr;
    start([&](platform::Scene& s) {
        camera = &addCamera(s, Vec3(0, 0, -6), Vec3(0, 0, 1), kSky);
        platform::Object& o = s.createObject("Label");
        auto& text = o.addComponent<platform::Text3D>();
        text.text = "HELLO";
        text.characterSize = 2.0f;
        screen = &addMesh(s, wall(Vec2(4, 4)), Vec3(0, 0, -2), Color(0, 0, 0, 1));
        // Hidden at first, so that the measured blob is the text alone.
        screen->visible = false;
    });
    const std::optional<Vec2> centre = blobCentre(frame(), kSky);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, kWidth / 2.0f, 3.0f);
    // Seen from the side it still faces the camera: as wide as before.
    const float widthAhead = unlikeBounds(frame(), kSky).width;
    // The text stands at the origin and the camera stays 6 away from it, so its size on the
    // picture must not change. Text fixed to face -z would now be seen edge on, with hardly any
    // width.
    camera->transform().setPosition(Vec3(-6, 0, 0));
    camera->transform().setRotation(platform::lookRotation(Vec3(1, 0, 0)));
    EXPECT_NEAR(unlikeBounds(frame(), kSky).width, widthAhead, 2.0f);
    camera->transform().setPosition(Vec3(0, 0, -6));
    camera->transform().setRotation(platform::identityRotation());
    // The black screen at z = -2 stands between the camera at -6 and the text at 0. Text showing
    // through would leave pixels in the middle that are not black.
    screen->visible = true;
    const platform::Image hidden = frame();
    EXPECT_EQ(
        countUnlike(hidden, Color(0, 0, 0, 1), 0.02f, Rect{kWidth / 2.0f - 40, kHeight / 2.0f - 20, 80, 40}),
        0);
}

TEST_F(WorldRender, MalformedMeshesDrawNothingAndRaiseNoErrors) {
    platform::Mesh triangleList; // no indices: the vertices are the triangles
    triangleList.vertices = {platform::Vertex{Vec3(-1, -1, 0)}, platform::Vertex{Vec3(0, 1, 0)},
                             platform::Vertex{Vec3(1, -1, 0)}};
    // The copies keep the three good vertices, numbered 0 to 2, so that only their indices are at
    // fault.
    platform::Mesh outOfRange = triangleList;
    outOfRange.indices = {0, 1, 7};
    platform::Mesh ragged = triangleList;
    ragged.indices = {0, 1};
    struct Case {
        const char* what;
        platform::Mesh mesh;
        bool drawn;
    };
    const Case cases[] = {
        {"empty", platform::Mesh{}, false},
        {"an index past the vertices", outOfRange, false},
        {"fewer indices than a triangle", ragged, false},
        {"no indices at all", triangleList, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start([&](platform::Scene& s) {
            addCamera(s, Vec3(0, 0, -5), Vec3(0, 0, 1), kSky);
            // Hand-built without bounds: culling must not trust them.
            addMesh(s, c.mesh, Vec3(0.5f, 0, 0), Color(1, 1, 1, 1));
        });
        EXPECT_EQ(countUnlike(frame(), kSky) > 0, c.drawn);
        // No draw call at all shows that a bad mesh is turned down before it reaches the graphics
        // driver, not merely that nothing became visible.
        EXPECT_EQ(stats().drawCalls, c.drawn ? 1 : 0);
    }
}

TEST_F(WorldRender, MeshBuffersLiveAsLongAsTheirMeshes) {
    std::vector<platform::Renderer*> renderers;
    start([&](platform::Scene& s) {
        addCamera(s, Vec3(0, 0, -5), Vec3(0, 0, 1), kSky);
        // This holder goes when the scene function returns, which leaves the three renderers as
        // the only owners; the count further down depends on that.
        auto shared = std::make_shared<const platform::Mesh>(MB::box(Vec3(0.5f)));
        for (float x : {-1.0f, 0.0f, 1.0f}) {
            renderers.push_back(&addMesh(s, MB::box(Vec3(0.5f)), Vec3(x, 0, 0), Color(1, 1, 1, 1)));
            // Replaces the box that addMesh was given before any frame is drawn, so that box never
            // enters the cache.
            renderers.back()->mesh = shared;
        }
        renderers.push_back(&addMesh(s, MB::sphere(0.3f), Vec3(0, 1, 0), Color(1, 1, 1, 1)));
    });
    frame();
    EXPECT_EQ(stats().meshesCached, 2) << "one box shared three times, one sphere";
    EXPECT_EQ(stats().drawCalls, 2) << "the three copies of the box in one draw, the sphere";
    renderers[3]->object().destroy();
    // The game steps once after destroy(), and a frame is drawn before the count is read, since
    // the counts belong to the latest drawing.
    game.frames(1);
    frame();
    EXPECT_EQ(stats().meshesCached, 1);
    // Stops short of index 3, whose object has been destroyed. Each cone is a mesh of its own, so
    // three equal shapes count as three; a box kept too long would make it four.
    for (int i = 0; i < 3; ++i)
        renderers[static_cast<std::size_t>(i)]->mesh =
            std::make_shared<const platform::Mesh>(MB::cone(0.3f, 0.5f));
    frame();
    EXPECT_EQ(stats().meshesCached, 3) << "the box died with its last holder";
    start([](platform::Scene& s) { addCamera(s, Vec3(0, 0, -5), Vec3(0, 0, 1), kSky); });
    frame();
    EXPECT_EQ(stats().meshesCached, 0) << "meshes died with their scene";
}

TEST_F(WorldRender, ZeroSizedSurfacesDrawNothing) {
    start([](platform::Scene& s) {
        addCamera(s, Vec3(0, 0, -5), Vec3(0, 0, 1), kSky);
        addMesh(s, MB::box(Vec3(1)), Vec3(0), Color(1, 1, 1, 1));
        addScreenTexture(s, solidImage(Color(1, 0, 0, 1)), Rect{0, 0, 10, 10}, 1);
    });
    // Covers both sides zero, one side zero and negative sizes, also next to a good width or
    // height, so that testing one side alone is not enough.
    const std::pair<int, int> sizes[] = {{0, 0}, {0, kHeight}, {kWidth, 0}, {-5, -5}, {-1, kHeight}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The renderer is called directly here, as frame() takes no size.
        probe.renderer().renderOffscreen(game.engine, w, h);
        EXPECT_EQ(stats().drawCalls, 0);
        const platform::Image none = probe.renderer().capture(w, h);
        EXPECT_EQ(none.width, 0);
        EXPECT_EQ(none.height, 0);
        EXPECT_TRUE(none.rgba.empty());
        probe.renderer().render(game.engine, w, h);
        EXPECT_EQ(stats().drawCalls, 0);
        // A negative width or height passed on to a call such as glViewport would raise a GL
        // error, so the size has to be turned down earlier.
        EXPECT_EQ(probe.renderer().takeGlErrors(), 0);
    }
    // And the next real frame is whole; a capture larger than it gives only what was drawn.
    frame();
    // One draw for the box and one for the screen texture: the refused sizes left nothing broken
    // behind them.
    EXPECT_EQ(stats().drawCalls, 2);
    // Too wide and one row too high, so that both sides have to be cut to the frame that was
    // drawn.
    const platform::Image clipped = probe.renderer().capture(kWidth * 2, kHeight + 1);
    EXPECT_EQ(clipped.width, kWidth);
    EXPECT_EQ(clipped.height, kHeight);
}
