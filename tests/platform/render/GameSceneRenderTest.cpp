#include "platform/Resources.h"
#include "platform/Text3D.h"
#include "state/SceneNames.h"
#include "support/RenderTest.h"

namespace {

using platform::Color;
using platform::Rect;

// The game's own scenes drawn at the page size they are made for.
struct GameSceneRender : RenderTestAt<1280, 800> {
    platform::ScreenTexture& screenTexture(const std::string& object) {
        platform::Object* o = game.scene().find(object);
        EXPECT_TRUE(o) << object;
        return *o->getComponent<platform::ScreenTexture>();
    }
    Color background() {
        return game.scene().findWithTag("MainCamera")->getComponent<platform::Camera>()->backgroundColor;
    }
};

int area(Rect r) {
    return static_cast<int>(r.width * r.height);
}

// The picture a screen texture shows, made by name when the scene gave only its size.
platform::ImageRef pictureOf(const platform::ScreenTexture& t) {
    if (t.texture && !t.texture->rgba.empty()) return t.texture;
    return platform::Resources::shared().image(t.texture->name).image;
}

} // namespace

TEST_F(GameSceneRender, StartupShowsItsBadgeAndCaptionOnTheCameraBackground) {
    game.engine.start(SceneNames::Startup);
    const Color sky = background();
    const Rect badge = screenTexture("StoreBadge").screenRect(kWidth, kHeight);
    const platform::Image image = frame();
    EXPECT_GT(countUnlike(image, sky, 0.02f, badge), area(badge) / 2) << "the badge is drawn where it stands";

    // The caption is 3D text below the middle and the spinner sits between it and the badge; nothing else
    // differs from the sky.
    platform::Object* caption = game.scene().find("LoadingCaption");
    ASSERT_TRUE(caption);
    auto* camera = game.scene().findWithTag("MainCamera")->getComponent<platform::Camera>();
    const platform::Vec4 clip = camera->projectionMatrix(1.6f) * camera->viewMatrix() *
                                platform::Vec4(caption->transform().position(), 1.0f);
    const float captionY = (clip.y / clip.w * 0.5f + 0.5f) * kHeight;
    const Rect captionBand{kWidth / 2.0f - 200, captionY - 40, 400, 80};
    const int captionPixels = countUnlike(image, sky, 0.02f, captionBand);
    EXPECT_GT(captionPixels, 100) << "the caption reads \"" << caption->getComponent<platform::Text3D>()->text
                                  << "\"";
    platform::Object* spinner = game.scene().find("Spinner");
    ASSERT_TRUE(spinner);
    const platform::Vec4 spinnerClip = camera->projectionMatrix(1.6f) * camera->viewMatrix() *
                                       platform::Vec4(spinner->transform().position(), 1.0f);
    const float spinnerY = (spinnerClip.y / spinnerClip.w * 0.5f + 0.5f) * kHeight;
    const Rect spinnerBand{kWidth / 2.0f - 60, spinnerY - 60, 120, 120};
    const int spinnerPixels = countUnlike(image, sky, 0.02f, spinnerBand);
    EXPECT_GT(spinnerPixels, 100) << "the spinner's dots are drawn";
    EXPECT_EQ(countUnlike(image, sky), countUnlike(image, sky, 0.02f, badge) + captionPixels + spinnerPixels)
        << "the camera's background fills the rest";
}

TEST_F(GameSceneRender, StartupLogoShowsInFrontOfTheBadgeOnceItFadesIn) {
    game.engine.start(SceneNames::Startup);
    platform::ScreenTexture& logo = screenTexture("MakerLogo");
    const Rect logoRect = logo.screenRect(kWidth, kHeight);
    const Rect badge = screenTexture("StoreBadge").screenRect(kWidth, kHeight);
    ASSERT_LT(badge.y + badge.height, logoRect.y + logoRect.height);
    // Above the badge, inside the logo's square.
    const Rect aboveBadge{logoRect.x, badge.y + badge.height, logoRect.width,
                          logoRect.y + logoRect.height - badge.y - badge.height};
    const Color sky = background();
    ASSERT_EQ(logo.color.a, 0.0f) << "the logo starts invisible";
    EXPECT_EQ(countUnlike(frame(), sky, 0.02f, aboveBadge), 0);

    const Color badgeBefore = averageColor(frame(), badge);
    logo.color.a = 0.5f;
    const platform::Image shown = frame();
    EXPECT_GT(countUnlike(shown, sky, 0.02f, aboveBadge), area(aboveBadge) / 10);
    EXPECT_FALSE(sameColor(averageColor(shown, badge), badgeBefore, 0.01f)) << "the logo covers the badge";
}

TEST_F(GameSceneRender, LoadingScreenFillsTheScreenWithItsPicture) {
    game.engine.start(SceneNames::LoadingScene);
    game.frames(1);
    platform::ScreenTexture& screen = screenTexture("LoadingScreen");
    const platform::ImageRef picture = pictureOf(screen);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->rgba.size(), static_cast<std::size_t>(picture->width * picture->height * 4));
    const platform::Image image = frame();
    // Compare band by band, above the progress caption near the bottom; the picture may be any size, so
    // each band is the same fraction of both.
    const float scaleX = static_cast<float>(picture->width) / kWidth;
    const float scaleY = static_cast<float>(picture->height) / kHeight;
    for (float y = 200; y < kHeight; y += 100) {
        SCOPED_TRACE(y);
        for (float x = 0; x < kWidth; x += 320) {
            const Rect band{x, y, 320, 100};
            const Rect inPicture{x * scaleX, y * scaleY, 320 * scaleX, 100 * scaleY};
            EXPECT_TRUE(sameColor(averageColor(image, band), averageColor(*picture, inPicture), 0.02f))
                << "at x " << x;
        }
    }
}

TEST_F(GameSceneRender, ButtonFaceIsOrangeWhereTheButtonIs) {
    game.engine.scenes().add("ButtonScene", [](platform::Scene& s) {
        AddMainCamera(s, true);
        AddButton(s, "Btn_Test", "GO", platform::Vec3(0.25f, 0.3f, 1), 200, 80);
    });
    game.engine.start("ButtonScene");
    const Rect face = screenTexture("Btn_Test").screenRect(kWidth, kHeight);
    const platform::Image image = frame();
    // Left of the label, clear of the outline and the rounded corners.
    const Color orange = averageColor(image, Rect{face.x + 15, face.y + 25, 15, 30});
    EXPECT_GT(orange.r, 0.8f);
    EXPECT_GT(orange.g, 0.3f);
    EXPECT_LT(orange.g, 0.7f);
    EXPECT_LT(orange.b, 0.2f);
    // The label is lighter than the face around it.
    EXPECT_GT(countUnlike(image, orange, 0.25f, Rect{face.x + 60, face.y + 20, 80, 40}), 50);
    // Elsewhere only the camera's background.
    EXPECT_EQ(countUnlike(image, background(), 0.02f, Rect{face.x + face.width + 10, 0, 600, kHeight}), 0);
}
