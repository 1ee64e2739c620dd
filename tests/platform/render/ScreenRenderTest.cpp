/*
 * Draws small scenes and reads their pixels back to check how screen textures, screen texts and
 * the immediate-mode GUI appear. A test builds its scene in the lambda given to start(), beginning
 * with sceneWithCamera() so that the clear colour is known. It then takes a picture with frame()
 * and either compares areas with expected colours or measures what differs from the background.
 * Tests with a table of cases start a scene for each row. Picture rectangles count y from the
 * bottom while GUI rectangles count it from the top, so GUI expectations are converted with
 * kHeight.
 */
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Resources.h"
#include "support/RenderTest.h"

#include <functional>
#include <vector>

namespace {

using ScreenRender = RenderTest;

using platform::Color;
using platform::Rect;
using platform::Vec2;
using platform::Vec3;

// The three channels differ from each other and from the pure colours below, so a drawn pixel
// can't pass for background, and a blend with it shows in each channel.
const Color kBackground(0.1f, 0.2f, 0.3f, 1);
const Color kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1), kGreen(0, 1, 0, 1);

// Whatever the test asks of the immediate-mode GUI, every frame.
struct GuiDrawer : platform::Component {
    // Set after the component is added, so it can still be empty; calling an empty std::function
    // would throw, hence the check in onGui().
    std::function<void(platform::Gui&)> draw;
    void onGui() override {
        if (draw) draw(engine().gui());
    }
};

// Puts a text into the scene and hands back the component, so that a test can change its offset,
// font or enabled state afterwards. The position's x and y are fractions of the screen: (0.5, 0.8)
// on 320 × 200 is the pixel (160, 160), counted from the bottom-left. The position's z is the
// layer that orders it among the other screen elements.
platform::ScreenText& addText(platform::Scene& scene, const std::string& text, Vec2 at, float layer,
                              platform::TextAnchor anchor = platform::TextAnchor::MiddleCenter,
                              int size = 32) {
    platform::Object& o = scene.createObject("Text");
    o.transform().setLocalScale(Vec3(0, 0, 1));
    o.transform().setPosition(Vec3(at, layer));
    auto& t = o.addComponent<platform::ScreenText>();
    t.text = text;
    t.anchor = anchor;
    t.fontSize = size;
    return t;
}

// The clear colour set here is what the tests pass to countUnlike() and unlikeBounds() as "nothing
// drawn", so changing it in one place only would break their counts.
void sceneWithCamera(platform::Scene& s) {
    addCamera(s, Vec3(0, 0, -10), Vec3(0, 0, 1), kBackground).orthographic = true;
}

} // namespace

TEST_F(ScreenRender, ScreenTexturesDrawInLayerOrderWhateverTheirCreationOrder) {
    struct Case {
        const char* what;
        float redLayer, blueLayer;
        Color overlap;
    };
    // Red is created first in each row, so only the layers change. The equal-layer row fixes the
    // tie-break: creation order decides there.
    const Case cases[] = {
        {"red in front, made first", 2.0f, 1.0f, kRed},
        {"blue in front", 1.0f, 2.0f, kBlue},
        {"same layer: the later one is in front", 1.0f, 1.0f, kBlue},
        {"negative layers sort too", -1.0f, -3.0f, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start([&](platform::Scene& s) {
            sceneWithCamera(s);
            addScreenTexture(s, solidImage(kRed), Rect{20, 20, 100, 100}, c.redLayer);
            addScreenTexture(s, solidImage(kBlue), Rect{70, 70, 100, 100}, c.blueLayer);
        });
        const platform::Image image = frame();
        // Red covers 20 to 120 and blue 70 to 170 both ways, so they share 70 to 120. The first
        // sample, 80 to 110, lies inside that square; the other two lie where only one picture
        // reaches, and show that both were drawn.
        EXPECT_TRUE(sameColor(averageColor(image, Rect{80, 80, 30, 30}), c.overlap));
        EXPECT_TRUE(sameColor(averageColor(image, Rect{25, 25, 30, 30}), kRed));
        EXPECT_TRUE(sameColor(averageColor(image, Rect{135, 135, 30, 30}), kBlue));
    }
}

TEST_F(ScreenRender, ScreenTextureFillsExactlyItsRectUprightWithTheColourDoubled) {
    // Top row red, bottom row blue.
    auto twoRows = std::make_shared<const platform::Image>(
        platform::Image{"two rows", 1, 2, {255, 0, 0, 255, 0, 0, 255, 255}});
    start([&](platform::Scene& s) {
        sceneWithCamera(s);
        addScreenTexture(s, twoRows, Rect{40, 30, 100, 60}, 1);
    });
    const platform::Image image = frame();
    EXPECT_EQ(countUnlike(image, kBackground), 100 * 60) << "every pixel of the rect and no other";
    // The same count inside the rect as in the whole picture means that none of the 6000 changed
    // pixels lies outside it.
    EXPECT_EQ(countUnlike(image, kBackground, 0.02f, Rect{40, 30, 100, 60}), 100 * 60);
    // The rect spans y 30 to 90 with its middle at 60, so y 80 falls in the upper half and y 40 in
    // the lower.
    EXPECT_TRUE(sameColor(pixelAt(image, 90, 80), kRed)) << "the top row shows at the top";
    EXPECT_TRUE(sameColor(pixelAt(image, 90, 40), kBlue));
}

TEST_F(ScreenRender, ScreenTextureColourHalfIsThePictureAsItIs) {
    const Color grey(0.4f, 0.4f, 0.4f, 1);
    struct Case {
        Color tint, expected;
    };
    // The expected colour is picture × tint × 2, clamped to 1. For the second row that is 0.4 ×
    // 0.25 × 2 = 0.2; for the fourth, 0.4 × 2 × 2 = 1.6 becomes 1. With alpha 0.25 the result is
    // an even mix with the background: red is (0.4 + 0.1) / 2 = 0.25.
    const Case cases[] = {
        {Color(0.5f, 0.5f, 0.5f, 0.5f), grey},
        {Color(0.25f, 0.25f, 0.25f, 0.5f), Color(0.2f, 0.2f, 0.2f, 1)},
        {Color(1.0f, 0.5f, 0.25f, 0.5f), Color(0.8f, 0.4f, 0.2f, 1)},
        // Doubled past white is clamped.
        {Color(2.0f, 2.0f, 2.0f, 0.5f), Color(1, 1, 1, 1)},
        // Alpha doubles too: 0.25 is half covering the background; 0 draws nothing.
        {Color(0.5f, 0.5f, 0.5f, 0.25f), (grey + kBackground) * 0.5f},
        {Color(0.5f, 0.5f, 0.5f, 0.0f), kBackground},
        {Color(1.0f, 1.0f, 1.0f, 1.0f), Color(0.8f, 0.8f, 0.8f, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "tint " << c.tint.r << " " << c.tint.g << " " << c.tint.b << " " << c.tint.a);
        start([&](platform::Scene& s) {
            sceneWithCamera(s);
            addScreenTexture(s, solidImage(grey), Rect{0, 0, kWidth, kHeight}, 1, c.tint);
        });
        EXPECT_TRUE(sameColor(averageColor(frame(), Rect{100, 50, 20, 20}), c.expected, 0.01f));
    }
}

TEST_F(ScreenRender, PicturesWithoutPixelsAreMadeByNameOrDrawWhite) {
    // The generator is registered with the shared Resources, not with this scene, so the name has
    // to stay clear of names used elsewhere.
    platform::Resources::shared().addGenerator("test-made-green", [] {
        // The picture made is 2 × 2 although 64 × 64 is asked for below; being one flat colour, it
        // looks the same stretched over the rect.
        platform::Image green{"", 2, 2, {}};
        for (int i = 0; i < 4; ++i)
            green.rgba.insert(green.rgba.end(), {0, 255, 0, 255});
        return green;
    });
    start([&](platform::Scene& s) {
        sceneWithCamera(s);
        // Three kinds of missing pixels side by side: a name with a generator, a name without one,
        // which shows white, and no picture at all, which leaves the background untouched.
        addScreenTexture(s, platform::makeImage("test-made-green", 64, 64), Rect{10, 10, 64, 64}, 1);
        addScreenTexture(s, platform::makeImage("test-nothing-makes-this", 64, 64), Rect{100, 10, 64, 64}, 1);
        addScreenTexture(s, nullptr, Rect{200, 10, 64, 64}, 1);
    });
    const platform::Image image = frame();
    EXPECT_TRUE(sameColor(averageColor(image, Rect{20, 20, 40, 40}), kGreen));
    EXPECT_TRUE(sameColor(averageColor(image, Rect{110, 20, 40, 40}), Color(1, 1, 1, 1)));
    EXPECT_EQ(countUnlike(image, kBackground, 0.02f, Rect{200, 10, 64, 64}), 0)
        << "no picture, nothing drawn";
}

TEST_F(ScreenRender, InactiveAndDisabledScreenElementsAreNotDrawn) {
    // Filled in by the lambda that start() runs, and used afterwards to switch the elements off
    // between two frames of the same scene.
    platform::ScreenTexture* disabled = nullptr;
    platform::ScreenTexture* inactive = nullptr;
    platform::ScreenText* silent = nullptr;
    start([&](platform::Scene& s) {
        sceneWithCamera(s);
        disabled = &addScreenTexture(s, solidImage(kRed), Rect{0, 0, 100, 100}, 1);
        inactive = &addScreenTexture(s, solidImage(kRed), Rect{150, 0, 100, 100}, 1);
        silent = &addText(s, "HIDDEN", Vec2(0.5f, 0.8f), 1);
    });
    // The two pictures cover 2 × 100 × 100 = 20000 pixels, so a count above that needs the text as
    // well, which stands clear of them around y 160. Without this check the zero below could pass
    // with nothing ever drawn.
    EXPECT_GT(countUnlike(frame(), kBackground), 20000);
    // Both ways of hiding are tried: switching off the component itself, and deactivating the
    // object that carries it.
    disabled->setEnabled(false);
    inactive->object().setActive(false);
    silent->setEnabled(false);
    EXPECT_EQ(countUnlike(frame(), kBackground), 0);
}

TEST_F(ScreenRender, ScreenTextsInterleaveWithTexturesByLayer) {
    struct Case {
        float textLayer;
        bool textShows;
    };
    for (const Case& c : {Case{2.0f, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.textLayer);
        start([&](platform::Scene& s) {
            sceneWithCamera(s);
            // The text is created before the picture in both cases, so only its layer, above or
            // below the picture's 1, can decide whether it shows.
            addText(s, "WWW", Vec2(0.5f, 0.5f), c.textLayer);
            addScreenTexture(s, solidImage(kBlue), Rect{60, 50, 200, 100}, 1.0f);
        });
        // The text is centred at (160, 100), in the middle of the picture, so when it is in front
        // its glyphs are the pixels in the rect that aren't blue.
        EXPECT_EQ(countUnlike(frame(), kBlue, 0.05f, Rect{60, 50, 200, 100}) > 50, c.textShows);
    }
}

TEST_F(ScreenRender, ScreenTextStandsOnItsAnchorAtItsPositionPlusOffset) {
    using A = platform::TextAnchor;
    // Where the text lies from its point: -1 left of / below it, 0 centred on it, +1 right of / above it.
    struct Case {
        A anchor;
        int across, up;
    };
    // The anchor names the part of the text that sits on the point, so the text extends the other
    // way: UpperLeft puts the top-left corner there, and the text runs right (1) and down (-1).
    const Case cases[] = {
        {A::UpperLeft, 1, -1}, {A::UpperCenter, 0, -1}, {A::UpperRight, -1, -1},
        {A::MiddleLeft, 1, 0}, {A::MiddleCenter, 0, 0}, {A::MiddleRight, -1, 0},
        {A::LowerLeft, 1, 1},  {A::LowerCenter, 0, 1},  {A::LowerRight, -1, 1},
    };
    const Vec2 point(150, 110); // 0.4 × 320 + 22, 0.5 × 200 + 10
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        start([&](platform::Scene& s) {
            sceneWithCamera(s);
            addText(s, "HH", Vec2(0.4f, 0.5f), 1, c.anchor, 24).pixelOffset = Vec2(22, 10);
        });
        const Rect box = unlikeBounds(frame(), kBackground);
        // With nothing drawn there would be no box to measure, so the case stops here.
        ASSERT_GT(box.width, 0.0f);
        const Vec2 mid(box.x + box.width / 2, box.y + box.height / 2);
        // Glyphs sit inside their line's box, so allow the font's side bearings and its ascent and descent.
        auto check = [](float centre, float lo, float hi, float at, int side, float slack) {
            EXPECT_NEAR(side > 0 ? lo : side < 0 ? hi : centre, at, slack);
        };
        check(mid.x, box.x, box.x + box.width, point.x, c.across, 4.0f);
        check(mid.y, box.y, box.y + box.height, point.y, c.up, 9.0f);
    }
}

// The left and right ends of what differs from the background in each row of the rectangle that has any.
std::vector<std::pair<int, int>> inkRows(const platform::Image& image, Color background, Rect r) {
    std::vector<std::pair<int, int>> rows;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
        int left = -1, right = -1;
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            // The largest difference of the three colour channels decides; alpha is ignored.
            const Vec3 d = glm::abs(Vec3(pixelAt(image, x, y)) - Vec3(background));
            if (std::max({d.r, d.g, d.b}) <= 0.05f) continue;
            if (left < 0) left = x;
            right = x;
        }
        if (left >= 0) rows.emplace_back(left, right);
    }
    return rows;
}

TEST_F(ScreenRender, LinesFollowTheAnchorsColumnAndACaptionSitsOnItsPictureAsDrawn) {
    using A = platform::TextAnchor;
    // A wide line over a short one, on a board drawn at (40, 40) 240 × 120 whose object stands at the
    // screen's corner: the caption takes its place from the board as drawn, not from the object's point.
    struct Case {
        A anchor;
        float boardAt; // where on the board the short line's middle lies across: 0 left .. 1 right
    };
    const Rect board{40, 40, 240, 120};
    for (const Case& c :
         {Case{A::MiddleCenter, 0.5f}, Case{A::MiddleLeft, 0.0f}, Case{A::MiddleRight, 1.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        start([&](platform::Scene& s) {
            sceneWithCamera(s);
            platform::ScreenTexture& picture = addScreenTexture(s, solidImage(kBlue), board, 1.0f);
            auto& caption = picture.object().addComponent<platform::ScreenText>();
            caption.text = "WWWWWW\nI";
            caption.fontSize = 24;
            caption.anchor = c.anchor;
            caption.onPicture = true;
        });
        const auto rows = inkRows(frame(), kBlue, board);
        ASSERT_FALSE(rows.empty());
        // Starts at the far ends, right edge 280 and 0, so that the first row replaces both.
        int wideLeft = board.x + board.width, wideRight = 0;
        for (const auto& [left, right] : rows) {
            wideLeft = std::min(wideLeft, left);
            wideRight = std::max(wideRight, right);
        }
        const float wideMid = (wideLeft + wideRight) / 2.0f;
        // The short line: the rows much narrower than the wide one.
        float shortMid = -1;
        for (const auto& [left, right] : rows)
            if (right - left < (wideRight - wideLeft) / 4) shortMid = (left + right) / 2.0f;
        ASSERT_GE(shortMid, 0.0f) << "the short line is drawn";
        const float across = board.x + board.width * c.boardAt;
        const float wideWidth = static_cast<float>(wideRight - wideLeft);
        // The block stands on the anchor's point of the board; the short line sits in the block's column.
        EXPECT_NEAR(wideMid, across + wideWidth * (0.5f - c.boardAt), 4.0f);
        EXPECT_NEAR(shortMid, wideLeft + wideWidth * c.boardAt, 6.0f);
    }
}

TEST_F(ScreenRender, ScreenTextWithoutASizeUsesSixteenPixels) {
    auto render = [&](int size) {
        start([&](platform::Scene& s) {
            sceneWithCamera(s);
            addText(s, "Size", Vec2(0.5f, 0.5f), 1, platform::TextAnchor::MiddleCenter, size);
        });
        return frame();
    };
    const platform::Image unsized = render(0);
    // Compares every byte, so size 0 must give exactly the picture of size 16. The 24 pixel
    // picture proves that size matters, and the last count that the equal pictures aren't both
    // blank.
    EXPECT_EQ(unsized.rgba, render(16).rgba);
    EXPECT_NE(unsized.rgba, render(24).rgba);
    EXPECT_GT(countUnlike(unsized, kBackground), 20);
}

TEST_F(ScreenRender, TextsInAMissingFontDrawNothing) {
    start([&](platform::Scene& s) {
        sceneWithCamera(s);
        // A text in an unknown font and an empty text share the scene; the count of zero holds
        // only if neither leaves a pixel.
        addText(s, "Nothing", Vec2(0.5f, 0.5f), 1).font = "NoSuchFontAnywhere";
        addText(s, "", Vec2(0.5f, 0.2f), 1);
    });
    EXPECT_EQ(countUnlike(frame(), kBackground), 0);
}

TEST_F(ScreenRender, RasterisedTextsAreKeptWithinABound) {
    platform::ScreenText* counter = nullptr;
    start([&](platform::Scene& s) {
        sceneWithCamera(s);
        counter = &addText(s, "0", Vec2(0.5f, 0.5f), 1);
    });
    int most = 0;
    // 700 different strings are more than the 512 allowed, so the bound is really reached for. The
    // count is taken after each draw because the peak matters, not what is left at the end.
    for (int i = 0; i < 700; ++i) {
        counter->text = std::to_string(i);
        // A 16 × 16 target keeps the 700 draws cheap; only the cache count is wanted from them.
        probe.renderer().renderOffscreen(game.engine, 16, 16);
        most = std::max(most, stats().textsCached);
    }
    EXPECT_GT(most, 100) << "texts are kept while they may come back";
    EXPECT_LE(most, 512);
    // The last one is still there, and still drawn correctly.
    counter->fontSize = 12;
    counter->text = "699";
    EXPECT_GT(countUnlike(frame(), kBackground), 10);
}

TEST_F(ScreenRender, GuiTexturesAreDrawnFromTheTopLeftThroughTheirMatrixAfterScreenElements) {
    struct Case {
        const char* what;
        std::function<void(platform::Gui&)> draw;
        Rect expected; // from the bottom-left
    };
    const platform::ImageRef green = solidImage(kGreen);
    // Expected y is kHeight minus the lower edge in GUI coordinates: 20 + 40 = 60 from the top
    // gives 140 from the bottom. The quarter turn about (60, 60) takes 10..110 × 40..80 to 40..80
    // × 10..110. The matrix doubles position and size alike, so (10, 10, 50, 20) becomes (20, 20,
    // 100, 40).
    const Case cases[] = {
        {"placed from the top-left",
         [&](platform::Gui& g) {
             g.drawTexture(Rect{10, 20, 100, 40}, green);
         },
         Rect{10, kHeight - 60.0f, 100, 40}},
        {"turned a quarter about its centre",
         [&](platform::Gui& g) {
             g.rotateAroundPivot(90, Vec2(60, 60));
             g.drawTexture(Rect{10, 40, 100, 40}, green);
         },
         Rect{40, kHeight - 110.0f, 40, 100}},
        {"scaled by the matrix",
         [&](platform::Gui& g) {
             g.matrix = glm::mat3(2, 0, 0, 0, 2, 0, 0, 0, 1);
             g.drawTexture(Rect{10, 10, 50, 20}, green);
         },
         Rect{20, kHeight - 60.0f, 100, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start([&](platform::Scene& s) {
            sceneWithCamera(s);
            // A screen texture in the very front still goes under the GUI.
            addScreenTexture(s, solidImage(kRed), Rect{0, 0, kWidth, kHeight}, 1000.0f);
            s.createObject("Gui").addComponent<GuiDrawer>().draw = c.draw;
        });
        // The game is stepped once with the drawer in the scene before the picture is taken.
        game.frames(1);
        const platform::Image image = frame();
        // The red picture fills the screen, so red rather than kBackground is what the GUI's box
        // is measured against.
        const Rect box = unlikeBounds(image, kRed);
        EXPECT_NEAR(box.x, c.expected.x, 1.0f);
        EXPECT_NEAR(box.y, c.expected.y, 1.0f);
        EXPECT_NEAR(box.width, c.expected.width, 1.0f);
        EXPECT_NEAR(box.height, c.expected.height, 1.0f);
        EXPECT_TRUE(sameColor(
            pixelAt(image, static_cast<int>(box.x + box.width / 2), static_cast<int>(box.y + box.height / 2)),
            kGreen));
    }
}

TEST_F(ScreenRender, GuiTintMultipliesAndLabelsAndWindowsShowWhereAsked) {
    start([&](platform::Scene& s) {
        sceneWithCamera(s);
        s.createObject("Gui").addComponent<GuiDrawer>().draw = [](platform::Gui& g) {
            g.color = Color(1, 1, 1, 0.5f);
            g.drawTexture(Rect{0, 0, 50, 50}, solidImage(Color(1, 1, 1, 1)));
            // The colour is GUI state that stays set for later calls; back to white here, or the
            // label and window would be drawn at half alpha too.
            g.color = Color(1, 1, 1, 1);
            platform::GuiStyle style;
            style.fontSize = 20;
            style.alignment = platform::TextAnchor::MiddleCenter;
            g.label(Rect{100, 0, 120, 50}, "LABEL", style);
            g.window(
                1, Rect{60, 80, 200, 100}, [](int) {}, "Window");
        };
    });
    game.frames(1);
    const platform::Image image = frame();
    // GUI tint isn't doubled as a screen texture's is: alpha 0.5 gives an even mix, (1 + 0.1) / 2
    // = 0.55 in red.
    EXPECT_TRUE(
        sameColor(averageColor(image, Rect{10, kHeight - 40.0f, 30, 30}), (Color(1) + kBackground) * 0.5f))
        << "half the tint's alpha: half covering";
    // The label lies inside its rectangle (GUI y 0 to 50 is the top 50 pixels).
    const int inLabel = countUnlike(image, kBackground, 0.1f, Rect{100, kHeight - 50.0f, 120, 50});
    EXPECT_GT(inLabel, 50);
    // The window is a translucent dark panel: darker than the background, but not opaque black.
    const Color panel = averageColor(image, Rect{80, kHeight - 170.0f, 40, 20});
    EXPECT_LT(panel.b, kBackground.b - 0.05f);
    EXPECT_GT(panel.b, 0.02f);
    // Its title sits at its top, in the middle.
    EXPECT_GT(countUnlike(image, panel, 0.2f, Rect{110, kHeight - 110.0f, 100, 30}), 20);
    // Its corners are rounded: the very corner pixel is still the background.
    EXPECT_TRUE(sameColor(pixelAt(image, 60, kHeight - 81), kBackground, 0.03f));
}
