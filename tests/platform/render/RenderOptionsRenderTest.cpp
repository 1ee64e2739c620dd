/*
 * Draws small scenes and checks both the picture and the renderer's counters, for the quality
 * options and for the merging of still scenery into batches. A test builds its scene with start,
 * draws frames and then reads stats, which describe the latest frame, so counters have to be read
 * before the next frame is drawn. Merging shows only after kSettled frames. Regions of the picture
 * count y from the bottom, and pixels that still have the colour kSky are places where nothing was
 * drawn.
 */
#include "platform/RenderOptions.h"
#include "platform/RigidBody.h"
#include "platform/render/StaticBatches.h"
#include "support/RenderTest.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using StaticBatchRender = RenderTest;
using RenderOptionsRender = RenderTest;

namespace MB = platform::MeshBuilder;
using platform::Color;
using platform::Rect;
using platform::RenderOptions;
using platform::Vec2;
using platform::Vec3;

const Color kSky(0.1f, 0.2f, 0.3f, 1);
const Color kRed(0.9f, 0.1f, 0.1f, 1);
// Well inside one patch of ground, so that the merged boxes share one batch.
const Vec3 kPatchMiddle(80, 0, 80);

// Frames drawn before the scenery of a new scene is merged, and one more.
constexpr int kSettled = platform::render::StaticBatches::kSettleFrames + 2;

// Counts pixels, not channels: the first channel that is off by more than the tolerance settles a
// pixel. Alpha is not compared, and images of different sizes are compared only as far as the
// shorter one goes, so a wrong size has to be checked elsewhere.
int differingPixels(const platform::Image& a, const platform::Image& b, int tolerance = 2) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
                ++n;
                break;
            }
    return n;
}

// Mesa's rasterisers that run on the CPU, by the driver's name.
bool isSoftwareRasteriser(const std::string& device) {
    return device.find("llvmpipe") != std::string::npos || device.find("softpipe") != std::string::npos;
}

} // namespace

TEST(RenderOptions, PresetsAreTheAgreedOnes) {
    struct Case {
        platform::GraphicsQuality quality;
        RenderOptions expected;
    };
    // The values are render scale, samples, per-pixel lighting and draw distance, in that order. A
    // draw distance of 0 means no limit, so High draws everything.
    const Case cases[] = {{platform::GraphicsQuality::Low, {0.5f, 0, false, 150.0f}},
                          {platform::GraphicsQuality::Medium, {0.75f, 0, true, 250.0f}},
                          {platform::GraphicsQuality::High, {1.0f, 4, true, 0.0f}}};
    for (const Case& c : cases) {
        const RenderOptions o = platform::renderOptionsFor(c.quality);
        EXPECT_EQ(o.renderScale, c.expected.renderScale);
        EXPECT_EQ(o.msaaSamples, c.expected.msaaSamples);
        EXPECT_EQ(o.perPixelLighting, c.expected.perPixelLighting);
        EXPECT_EQ(o.drawDistance, c.expected.drawDistance);
    }
}

TEST(RenderOptions, TheEngineStartsAtHighAndBringsOptionsIntoRange) {
    TestEngine game;
    const RenderOptions& o = game.engine.renderOptions();
    EXPECT_EQ(o.renderScale, 1.0f);
    EXPECT_EQ(o.msaaSamples, 4);
    EXPECT_TRUE(o.perPixelLighting);
    EXPECT_EQ(o.drawDistance, 0.0f);
    struct Case {
        RenderOptions given;
        float scale;
        int samples;
        float distance;
    };
    // A scale is kept from 0.5 to 1, and one that is not a number becomes 1. Samples are either 0
    // or 4: 2 is raised to 4 and -1 becomes 0. A negative or infinite distance becomes 0, no
    // limit. The lighting flag passes through as given.
    const Case cases[] = {{{0.2f, 2, true, -5.0f}, 0.5f, 4, 0.0f},
                          {{3.0f, -1, false, 80.0f}, 1.0f, 0, 80.0f},
                          {{std::nanf(""), 0, true, std::numeric_limits<float>::infinity()}, 1.0f, 0, 0.0f}};
    for (const Case& c : cases) {
        game.engine.setRenderOptions(c.given);
        EXPECT_EQ(game.engine.renderOptions().renderScale, c.scale);
        EXPECT_EQ(game.engine.renderOptions().msaaSamples, c.samples);
        EXPECT_EQ(game.engine.renderOptions().drawDistance, c.distance);
        EXPECT_EQ(game.engine.renderOptions().perPixelLighting, c.given.perPixelLighting);
    }
}

TEST_F(StaticBatchRender, StillOpaqueRenderersMergeAndLookTheSame) {
    std::vector<platform::Renderer*> boxes;
    platform::Renderer* mover = nullptr;
    platform::Renderer* body = nullptr;
    platform::Renderer* glass = nullptr;
    start([&](platform::Scene& s) {
        addCamera(s, kPatchMiddle + Vec3(0, 0, -10), Vec3(0, 0, 1), kSky);
        for (int i = 0; i < 4; ++i)
            boxes.push_back(
                &addMesh(s, MB::box(Vec3(1)), kPatchMiddle + Vec3(-3.0f + 2.0f * i, 1.5f, 0), kRed, false));
        // Mirrored: its faces must still face out once merged.
        boxes.back()->transform().setLocalScale(Vec3(-1, 1, 1));
        mover = &addMesh(s, MB::box(Vec3(1)), kPatchMiddle + Vec3(-2, -1.5f, 0), kRed, false);
        body = &addMesh(s, MB::box(Vec3(1)), kPatchMiddle + Vec3(0, -1.5f, 0), kRed, false);
        // A rigid body keeps its object out of the batches even while it stands still, since
        // physics or a script may move it at any time.
        body->object().addComponent<platform::RigidBody>().isKinematic = true;
        // An alpha of 0.5 makes this see-through, and merging is for opaque meshes.
        glass = &addMesh(s, MB::box(Vec3(1)), kPatchMiddle + Vec3(2, -1.5f, 0), Color(0.2f, 0.9f, 0.2f, 0.5f),
                         false);
    });
    // The first frame is drawn before anything is merged and serves as the picture to compare
    // with.
    const platform::Image before = frame();
    EXPECT_EQ(stats().batchDrawCalls, 0);
    platform::Image after;
    for (int i = 0; i < kSettled; ++i) {
        // The mover moves a hair every frame: it is not scenery.
        mover->transform().setPosition(kPatchMiddle +
                                       Vec3(-2, -1.5f + 0.0001f * static_cast<float>(i % 2), 0));
        after = frame();
    }
    EXPECT_EQ(stats().batchedRenderers, 4) << "the four still boxes, not the mover, the body or the glass";
    EXPECT_EQ(stats().batchDrawCalls, 1);
    // One call for the batch of four, and one each for the mover, the body and the glass.
    EXPECT_EQ(stats().drawCalls, 4);
    // Merged vertices are placed by other arithmetic than single ones, so a pixel or two on an
    // edge may round differently.
    EXPECT_LE(differingPixels(before, after), 2);
}

TEST_F(StaticBatchRender, APatchHeavyWithTrianglesIsMergedInQuartersALightOneWhole) {
    using platform::render::StaticBatches;
    // Two still objects on either side of the line between two quarters of one patch.
    const float quarter = StaticBatches::kPatchSize * 0.5f;
    // The line between quarters runs at half the patch's size in x, so objects at -12 and -8 from
    // it fall in one quarter and those at 8 and 12 in the next.
    const Vec3 middle(quarter, 0, 100);
    struct Case {
        const char* what;
        platform::Mesh mesh;
        int batches;
    };
    // A 64 × 40 sphere has 4 992 triangles: four of them are more than a patch holds whole.
    const Case cases[] = {{"light boxes", MB::box(Vec3(1)), 1},
                          {"heavy spheres", MB::sphere(1, kRed, 64, 40), 2}};
    // Keeps the two cases on opposite sides of the limit should it be changed: the spheres come to
    // 19968 triangles and the boxes to 48. A sphere has 64 * 40 quads of two triangles, 5120, less
    // 64 at each pole.
    static_assert(4 * 4992 > StaticBatches::kSplitTriangles && 4 * 12 < StaticBatches::kSplitTriangles);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts a new scene, so the frames until merging have to be drawn again.
        start([&](platform::Scene& s) {
            addCamera(s, middle + Vec3(0, 0, -40), Vec3(0, 0, 1), kSky);
            for (float x : {-12.0f, -8.0f, 8.0f, 12.0f})
                addMesh(s, c.mesh, middle + Vec3(x, 0, 0), kRed);
        });
        for (int i = 0; i < kSettled; ++i)
            frame();
        EXPECT_EQ(stats().batchedRenderers, 4);
        // All four are merged in both cases; only the number of batches differs. The light patch
        // is one batch, the heavy one has a batch for each of the two quarters in use.
        EXPECT_EQ(stats().batchDrawCalls, c.batches);
    }
}

TEST_F(StaticBatchRender, MembersThatMoveOrHideLeaveTheirBatch) {
    std::vector<platform::Renderer*> boxes;
    start([&](platform::Scene& s) {
        addCamera(s, kPatchMiddle + Vec3(0, 0, -10), Vec3(0, 0, 1), kSky);
        for (int i = 0; i < 3; ++i)
            boxes.push_back(&addMesh(s, MB::box(Vec3(1)), kPatchMiddle + Vec3(-3.0f + 3.0f * i, 0, 0), kRed));
    });
    for (int i = 0; i < kSettled; ++i)
        frame();
    // Without a full batch to begin with, the checks below would pass for the wrong reason.
    ASSERT_EQ(stats().batchedRenderers, 3);
    // Moved up out of the row: drawn where it went, and no longer where it was.
    boxes[0]->transform().setPosition(kPatchMiddle + Vec3(-3, 2.5f, 0));
    platform::Image moved = frame();
    // The count drops in the very frame after the move. A frame's delay would show the box in both
    // places or in the old one.
    EXPECT_EQ(stats().batchedRenderers, 2);
    // A thin strip across the left third at mid height, where the first box stood. The second box,
    // in the middle of the picture, does not reach into it.
    const Rect middleRow{0, kHeight / 2.0f - 3, kWidth / 3.0f, 6};
    EXPECT_EQ(countUnlike(moved, kSky, 0.05f, middleRow), 0) << "the moved box left its place";
    EXPECT_GT(countUnlike(moved, kSky, 0.05f, Rect{0, kHeight * 0.6f, kWidth / 2.0f, kHeight * 0.4f}), 0);
    // Hidden, then switched off: gone from the picture at once.
    boxes[1]->visible = false;
    // The second box stood in the middle of the picture, so these 20 x 20 pixels must be all sky.
    EXPECT_EQ(countUnlike(frame(), kSky, 0.05f, Rect{kWidth / 2.0f - 10, kHeight / 2.0f - 10, 20, 20}), 0);
    // Switching the whole object off has to work like hiding its renderer. The right half is
    // checked from the bottom to just above the middle, which covers the third box's place.
    boxes[2]->object().setActive(false);
    const platform::Image none = frame();
    EXPECT_EQ(countUnlike(none, kSky, 0.05f, Rect{kWidth / 2.0f, 0, kWidth / 2.0f, kHeight / 2.0f + 5}), 0);
    EXPECT_EQ(stats().batchedRenderers, 0);
    // Back on, it is drawn by itself: once toggled, never merged again.
    boxes[2]->object().setActive(true);
    for (int i = 0; i < kSettled; ++i)
        frame();
    // The object has stood still for long enough to be merged, yet the count stays 0; the picture
    // is checked too, since a box that is neither merged nor drawn would give the same count.
    EXPECT_EQ(stats().batchedRenderers, 0);
    EXPECT_GT(countUnlike(frame(), kSky, 0.05f), 0);
}

TEST_F(StaticBatchRender, RenderersThatArriveAfterTheFirstFrameAreNeverMerged) {
    std::vector<platform::Renderer*> boxes;
    start([&](platform::Scene& s) {
        addCamera(s, kPatchMiddle + Vec3(0, 0, -10), Vec3(0, 0, 1), kSky);
        for (int i = 0; i < 2; ++i) {
            boxes.push_back(&addMesh(s, MB::box(Vec3(1)), kPatchMiddle + Vec3(-2.0f + 4.0f * i, 0, 0), kRed));
            // Hidden while the first frame is drawn, so for merging these boxes turn up later,
            // although they were in the scene from the start.
            boxes.back()->visible = false;
        }
    });
    frame();
    for (platform::Renderer* r : boxes)
        r->visible = true;
    for (int i = 0; i < kSettled; ++i)
        frame();
    EXPECT_EQ(stats().batchedRenderers, 0);
    // Each box has a mesh of its own here, so they take a call each; copies that share one mesh
    // can go together, as the next test shows.
    EXPECT_EQ(stats().drawCalls, 2);
}

TEST_F(StaticBatchRender, CopiesOfAMovingMeshAreDrawnTogetherEachInItsOwnPlaceAndColour) {
    const Color colours[] = {Color(0.9f, 0.1f, 0.1f, 1), Color(0.1f, 0.9f, 0.1f, 1),
                             Color(0.1f, 0.1f, 0.9f, 1)};
    std::vector<platform::Renderer*> boxes;
    start([&](platform::Scene& s) {
        addCamera(s, Vec3(0, 0, -10), Vec3(0, 0, 1), kSky);
        auto shared = std::make_shared<const platform::Mesh>(MB::box(Vec3(1.5f)));
        for (int i = 0; i < 3; ++i) {
            boxes.push_back(&addMesh(s, MB::box(Vec3(1)), Vec3(-3.0f + 3.0f * i, 0, 0), colours[i]));
            // Replaces the box addMesh was given with the one mesh all three point to, which is
            // what lets them be drawn in one call.
            boxes.back()->mesh = shared;
            // The body keeps them out of the batches, so the single draw call below cannot come
            // from merging.
            boxes.back()->object().addComponent<platform::RigidBody>().isKinematic = true;
        }
    });
    for (int i = 0; i < kSettled; ++i) {
        boxes[1]->transform().setPosition(Vec3(0, 0.5f * static_cast<float>(i % 2), 0));
        frame();
    }
    // Back in line with the others, so that all three can be sampled at mid height.
    boxes[1]->transform().setPosition(Vec3(0, 0, 0));
    const platform::Image image = frame();
    EXPECT_EQ(stats().drawCalls, 1);
    // Three boxes of 12 triangles each: the counter covers every copy, though there is one draw
    // call.
    EXPECT_EQ(stats().triangles, 36);
    EXPECT_EQ(stats().batchedRenderers, 0);
    // The distance in pixels between neighbouring boxes: 3 units seen from 10 away, with half the
    // camera's view angle at 30 degrees, is 0.3 / tan(30°), about 0.52 of half the picture's
    // height.
    const float step = 3.0f / 10.0f / std::tan(glm::radians(30.0f)) * kHeight / 2.0f;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const float x = kWidth / 2.0f + step * static_cast<float>(i - 1);
        EXPECT_TRUE(sameColor(averageColor(image, Rect{x - 3, kHeight / 2.0f - 3, 6, 6}), colours[i], 0.03f));
    }
}

TEST_F(RenderOptionsRender, ADrawDistanceLeavesOutWhatLiesBeyondIt) {
    start([](platform::Scene& s) {
        addCamera(s, Vec3(0, 0, -10), Vec3(0, 0, 1), kSky);
        addMesh(s, MB::box(Vec3(1)), Vec3(-1, 0, 0), kRed);
        // Its centre is 210 from the camera, twice the limit set below. It is large so that it
        // would still be seen at that distance.
        addMesh(s, MB::box(Vec3(20)), Vec3(0, 0, 200), kRed);
    });
    frame();
    // With the default distance of 0 both boxes are drawn, which shows that the later drop to one
    // comes from the option.
    EXPECT_EQ(stats().drawCalls, 2);
    game.engine.setRenderOptions(RenderOptions{1.0f, 0, true, 100.0f});
    const platform::Image near = frame();
    EXPECT_EQ(stats().drawCalls, 1);
    // The near box stands out of the fog.
    EXPECT_GT(countUnlike(near, kSky, 0.1f), 0);
}

TEST_F(RenderOptionsRender, ASmallerSceneIsStretchedWhileScreenPicturesKeepTheirPixels) {
    struct Case {
        const char* what;
        RenderOptions options;
    };
    // The last case joins two things no preset does: a scene at half size that is also
    // multisampled.
    const Case cases[] = {{"high", platform::renderOptionsFor(platform::GraphicsQuality::High)},
                          {"medium", platform::renderOptionsFor(platform::GraphicsQuality::Medium)},
                          {"low", platform::renderOptionsFor(platform::GraphicsQuality::Low)},
                          {"half, multisampled", RenderOptions{0.5f, 4, true, 0.0f}}};
    start([](platform::Scene& s) {
        addCamera(s, Vec3(0, 0, -5), Vec3(0, 0, 1), kSky);
        platform::Object& sun = s.createObject("Sun");
        sun.addComponent<platform::Light>();
        addMesh(s, MB::box(Vec3(1.5f)), Vec3(0), Color(0.6f, 0.6f, 0.6f, 1), false);
        // A picture of 7 x 5 pixels at an odd size, so that drawing it at half scale and
        // stretching it would blur its edges.
        addScreenTexture(s, solidImage(Color(0, 1, 0, 1)), Rect{10, 10, 7, 5}, 0);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.engine.setRenderOptions(c.options);
        const platform::Image image = frame();
        // The finished picture keeps the full size whatever the scale of the scene inside it.
        EXPECT_EQ(image.width, kWidth);
        // The box in the middle, and only there.
        EXPECT_EQ(countUnlike(image, kSky, 0.05f, Rect{30, kHeight / 2.0f - 20, 80, 40}), 0);
        // More than 350 of these 400 pixels must differ from the sky, so the box has to fill the
        // middle nearly whole, even when stretched from half size.
        EXPECT_GT(countUnlike(image, kSky, 0.05f, Rect{kWidth / 2.0f - 10, kHeight / 2.0f - 10, 20, 20}),
                  350);
        // The screen picture exactly on its pixels, edges sharp.
        EXPECT_EQ(countUnlike(image, Color(0, 1, 0, 1), 0.02f, Rect{10, 10, 7, 5}), 0);
        // A strip beside the picture, which starts at x 10: colour bleeding out over its left edge
        // would show here.
        EXPECT_EQ(countUnlike(image, kSky, 0.02f, Rect{0, 0, 9, 30}), 0);
    }
}

TEST_F(RenderOptionsRender, ASoftwareRasteriserIsGivenTheWorldInFlushesOnlyWithoutMultisampling) {
    start([](platform::Scene& s) {
        addCamera(s, Vec3(0, 0, -10), Vec3(0, 0, 1), kSky);
        // Three meshes of more than the triangles between flushes each (64 × 40 quads, less the poles).
        for (int i = 0; i < 3; ++i)
            addMesh(s, MB::sphere(1.0f, MB::kWhite, 64, 40), Vec3(-3.0f + 3.0f * i, 0, 0), kRed);
    });
    const bool software = isSoftwareRasteriser(probe.renderer().deviceName());
    // The samples asked for and the flushes expected in one frame. A software rasteriser gets one
    // after each of the three spheres; other devices get none.
    struct Case {
        int samples;
        int flushes;
    };
    // Multisampling asked of a software rasteriser is met by smoothing a picture drawn without it.
    for (const Case c : {Case{0, software ? 3 : 0}, Case{4, software ? 3 : 0}}) {
        SCOPED_TRACE(c.samples);
        game.engine.setRenderOptions(RenderOptions{1.0f, c.samples, true, 0.0f});
        const platform::Image image = frame();
        // The spheres have 4992 triangles each, 14976 in all. If some were left out, the number of
        // flushes would say nothing.
        ASSERT_GT(stats().triangles, 3 * 4000);
        EXPECT_EQ(stats().drawCalls, 3);
        EXPECT_EQ(stats().flushes, c.flushes);
        EXPECT_GT(countUnlike(image, kSky, 0.1f), 0);
    }
}

TEST_F(RenderOptionsRender, EdgesAreSmoothedByMultisamplingOrWhereThatIsDoneInSoftwareByAPassOverThePicture) {
    start([](platform::Scene& s) {
        addCamera(s, Vec3(0, 0, -5), Vec3(0, 0, 1), kSky);
        // Tilted, so its edges cross the pixel grid on a slant.
        addMesh(s, MB::box(Vec3(2)), Vec3(0), kRed)
            .transform()
            .setRotation(platform::angleAxis(17.0f, Vec3(0, 0, 1)));
    });
    // Decided from the driver's name, since the same options take different paths: samples on a
    // graphics card, a smoothing pass over the finished picture on a software rasteriser.
    const bool software = isSoftwareRasteriser(probe.renderer().deviceName());
    game.engine.setRenderOptions(RenderOptions{1.0f, 0, true, 0.0f});
    // The reference without any smoothing, where hardly a pixel may lie between the two colours.
    const platform::Image sharp = frame();
    EXPECT_EQ(stats().multisamples, 0);
    EXPECT_FALSE(stats().smoothedEdges);
    game.engine.setRenderOptions(RenderOptions{1.0f, 4, true, 0.0f});
    const platform::Image smooth = frame();
    EXPECT_EQ(stats().smoothedEdges, software);
    // The smoothing pass takes the place of samples, so the two are not expected together.
    EXPECT_EQ(stats().multisamples, software ? 0 : 4);

    // Pixels between sky and box: the slanted edges' steps become ramps of them.
    const auto between = [](const platform::Image& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const Vec3 p(pixelAt(image, x, y));
                // A pixel counts when it is more than 0.05 away from both the sky's and the box's
                // colour, so the flat areas on either side add nothing.
                const float fromSky = glm::length(p - Vec3(kSky)), fromBox = glm::length(p - Vec3(kRed));
                n += fromSky > 0.05f && fromBox > 0.05f;
            }
        return n;
    };
    EXPECT_LT(between(sharp), 10);
    // Both limits leave room for differences between drivers: fewer than 10 without smoothing,
    // more than 60 with it.
    EXPECT_GT(between(smooth), 60);
    // Away from the edges nothing changes: the middle of the box and a corner of the sky.
    EXPECT_EQ(countUnlike(smooth, kRed, 0.01f, Rect{kWidth / 2.0f - 5, kHeight / 2.0f - 5, 10, 10}), 0);
    // Smoothing must not blur the whole picture, so flat areas are held to a tolerance of 0.01,
    // tighter than the 0.05 used for the edges.
    EXPECT_EQ(countUnlike(smooth, kSky, 0.01f, Rect{0, 0, 10, 10}), 0);
}
