/*
 * Checks how pictures and text laid out for a 1280 × 800 page are resized for the actual screen,
 * and how elements at rest are shifted into the safe area. The first tests go through Sized, whose
 * constructor builds and starts a scene with a screen-button set, so the resized picture and
 * caption can be read straight away. The later ones use GuiTextureResolution itself, first as a
 * component that sizes its picture on being enabled, then through its static functions, where the
 * sizing has to come before the safe-area shift.
 */
#include "gui/GUIClickEvent.h"
#include "gui/GuiTextureResolution.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using platform::Object;
using platform::Rect;
using platform::ScreenTexture;

namespace {

// Builds a screen-button set with one picture and one text on a screen of the given size.
struct Sized {
    TestEngine t;
    ScreenTexture* texture = nullptr;
    platform::ScreenText* text = nullptr;
    Sized(int sw, int sh, int iw, int ih, int fontSize, bool web = false, const std::string& tag = "Untagged")
        : t(sw, sh) {
        t.engine.scenes().add("S", [&](platform::Scene& s) {
            Object& gui = s.createObject("GUI");
            s.createObject("Set", &gui).addComponent<GUIClickEvent>()._webBuild = web;
            Object& o = s.createObject("Picture");
            o.setTag(tag);
            texture = &o.addComponent<ScreenTexture>();
            texture->texture = platform::makeImage("p", iw, ih);
            // An odd starting inset that serves as a marker: a test that still finds {5, 5, 7, 7}
            // knows that the picture was left alone.
            texture->pixelInset = Rect{5, 5, 7, 7};
            text = &s.createObject("Caption").addComponent<platform::ScreenText>();
            text->fontSize = fontSize;
        });
        t.engine.start("S");
        t.frames(1);
    }
};

} // namespace

TEST(Sizing, PicturesFollowTheScreenFromTheReferencePage) {
    struct Case {
        int sw, sh, iw, ih;
        float w, h;
    };
    const Case cases[] = {
        {1280, 800, 256, 128, 256, 128},
        {1920, 1080, 256, 128, 384, 172.8f},
        {1024, 768, 200, 200, 160, 192},
        {1280, 720, 100, 50, 100, 45},
    };
    // Width and height scale separately, so the proportions may change. For 256 × 128 on 1920 ×
    // 1080 the factors are 1920 / 1280 = 1.5 and 1080 / 800 = 1.35, giving 384 × 172.8. The
    // inset's offset is set to zero as well.
    for (const Case& c : cases) {
        Sized s(c.sw, c.sh, c.iw, c.ih, 10);
        EXPECT_EQ(s.texture->pixelInset.x, 0.0f);
        EXPECT_EQ(s.texture->pixelInset.y, 0.0f);
        EXPECT_FLOAT_EQ(s.texture->pixelInset.width, c.w) << c.sw << "x" << c.sh;
        EXPECT_FLOAT_EQ(s.texture->pixelInset.height, c.h) << c.sw << "x" << c.sh;
    }
}

TEST(Sizing, TextSizesFollowTheScreenWidth) {
    struct Case {
        int sw, fontSize, expected;
    };
    // 1920 / (1280 / 32) = 48; 1920 / (1280 / 30 = 42) = 45; sizes with no divisor stay as they are.
    const Case cases[] = {{1920, 32, 48}, {1920, 30, 45},     {1280, 24, 24},
                          {1920, 0, 0},   {1920, 1281, 1281}, {0, 32, 32}};
    // All divisions are on integers. For size 1281 the divisor 1280 / 1281 comes to 0, and for a
    // screen of width 0 the result would be 0, so in both cases the size is kept.
    for (const Case& c : cases) {
        Sized s(c.sw, 800, 10, 10, c.fontSize);
        EXPECT_EQ(s.text->fontSize, c.expected) << c.sw << " / " << c.fontSize;
    }
}

TEST(Sizing, WebBuildBackgroundsAndTheTagsAndPicturesThatAreLeftAlone) {
    Sized web(1920, 1080, 1024, 640, 10, true);
    // The reference rule would give 1024 × 1.5 = 1536 by 640 × 1.35 = 864; in a web build this
    // picture gets 960 × 600 instead.
    EXPECT_EQ(web.texture->pixelInset, (Rect{0, 0, 960, 600}));
    Sized webSmall(1920, 1080, 512, 256, 10, true);
    // The web flag alone does not change the sizing: this smaller picture still follows the
    // reference rule, 512 × 1.5 = 768.
    EXPECT_FLOAT_EQ(webSmall.texture->pixelInset.width, 768.0f);
    Sized notUi(1920, 1080, 256, 128, 10, false, "NotUi");
    EXPECT_EQ(notUi.texture->pixelInset, (Rect{5, 5, 7, 7}));
    Sized zero(0, 0, 256, 128, 10);
    EXPECT_EQ(zero.texture->pixelInset, (Rect{5, 5, 7, 7})) << "a screen of no size keeps the scene's size";
}

TEST(Sizing, StandaloneSizerAppliesTheReferenceRuleEveryTimeItIsEnabled) {
    TestEngine t(1920, 1080);
    GuiTextureResolution* sizer = nullptr;
    ScreenTexture* texture = nullptr;
    t.engine.scenes().add("S", [&](platform::Scene& s) {
        Object& o = s.createObject("Panel");
        texture = &o.addComponent<ScreenTexture>();
        texture->texture = platform::makeImage("p", 256, 128);
        sizer = &o.addComponent<GuiTextureResolution>();
    });
    t.engine.start("S");
    EXPECT_EQ(sizer->mgui_btn, texture);
    // No frame has run since the start, so the sizing happens while the component is being
    // enabled.
    EXPECT_FLOAT_EQ(texture->pixelInset.height, 172.8f);
    // Wiped so that the width checked below can only come from the second enabling.
    texture->pixelInset = Rect{};
    sizer->setEnabled(false);
    sizer->setEnabled(true);
    EXPECT_FLOAT_EQ(texture->pixelInset.width, 384.0f);
    // Without a picture nothing changes.
    texture->texture = nullptr;
    texture->pixelInset = Rect{1, 2, 3, 4};
    sizer->GuiTextureSizer(texture);
    EXPECT_EQ(texture->pixelInset, (Rect{1, 2, 3, 4}));
}

TEST(Sizing, ElementsAtRestMoveInsideTheSafeAreaAndOthersStay) {
    struct Case {
        const char* what;
        platform::Vec3 at; // the element's screen position
        float w, h;        // its size in pixels
        platform::SafeInsets safe;
        Rect expected; // its inset afterwards
    };
    // The insets read left, right, top, bottom, in pixels. The notch case sits at 0.02 × 1280 =
    // 25.6 and must move 60 - 25.6 = 34.4 to the right. The right-edge button ends at 1216 + 64 =
    // 1280, 50 past the limit of 1230, hence -50. An element still off the screen is not shifted,
    // and neither is the backdrop, whose 1280 pixels cannot fit into the 1160 between the insets.
    const Case cases[] = {
        {"a pause button by the notch", {0.02f, 0.85f, 1}, 96, 96, {60, 0, 0, 0}, {34.4f, 0, 96, 96}},
        {"steer buttons over the home bar", {0.03f, 0.0f, 1}, 100, 80, {60, 60, 0, 20}, {21.6f, 20, 100, 80}},
        {"a button at the right edge", {0.95f, 0.5f, 1}, 64, 64, {0, 50, 0, 0}, {-50, 0, 64, 64}},
        {"already inside", {0.5f, 0.5f, 1}, 100, 100, {60, 60, 20, 20}, {0, 0, 100, 100}},
        {"sliding in from below the screen", {0.01f, -0.9f, 1}, 100, 100, {60, 0, 0, 0}, {0, 0, 100, 100}},
        {"a backdrop wider than the safe area", {0, 0, 1}, 1280, 800, {60, 60, 0, 0}, {0, 0, 1280, 800}},
    };
    for (const Case& c : cases) {
        TestEngine t;
        ScreenTexture* texture = nullptr;
        t.engine.scenes().add("S", [&](platform::Scene& s) {
            Object& o = s.createObject("E");
            o.transform().setPosition(c.at);
            o.transform().setLocalScale(platform::Vec3(0, 0, 0)); // sized by its inset alone
            texture = &o.addComponent<ScreenTexture>();
            texture->texture = platform::makeImage("e", static_cast<int>(c.w), static_cast<int>(c.h));
        });
        t.engine.start("S");
        t.engine.input().safeInsets = c.safe;
        // Sizing comes first because it resets the inset's offset to zero, which would undo a
        // shift made earlier. On this 1280 × 800 screen both factors are 1, so the sizes stay
        // those of the picture.
        GuiTextureResolution::ApplyReferenceRule(*texture, t.engine.input());
        GuiTextureResolution::KeepInSafeArea(*texture, t.engine.input());
        const Rect& r = texture->pixelInset;
        EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.what;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.what;
        EXPECT_EQ(r.width, c.expected.width) << c.what;
        EXPECT_EQ(r.height, c.expected.height) << c.what;
    }
}
