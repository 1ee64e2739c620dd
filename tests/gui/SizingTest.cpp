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
    for (const Case& c : cases) {
        Sized s(c.sw, 800, 10, 10, c.fontSize);
        EXPECT_EQ(s.text->fontSize, c.expected) << c.sw << " / " << c.fontSize;
    }
}

TEST(Sizing, WebBuildBackgroundsAndTheTagsAndPicturesThatAreLeftAlone) {
    Sized web(1920, 1080, 1024, 640, 10, true);
    EXPECT_EQ(web.texture->pixelInset, (Rect{0, 0, 960, 600}));
    Sized webSmall(1920, 1080, 512, 256, 10, true);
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
    EXPECT_FLOAT_EQ(texture->pixelInset.height, 172.8f);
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
