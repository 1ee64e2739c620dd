#include "scenes/GameArt.h"

#include "platform/Resources.h"
#include "platform/ScreenTexture.h"
#include "scenes/Scenes.h"
#include "state/SceneNames.h"
#include "support/TestEngine.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

struct Picture {
    const char* what;
    std::function<platform::ImageRef()> get;
};

// Functions that need arguments are wrapped in lambdas with fixed values, so each variant, such as
// a pedal up and a pedal down, is tested as a picture of its own.
const Picture kPictures[] = {
    {"button face", [] { return GameArt::ButtonFace("PLAY", 300, 110); }},
    {"selection", GameArt::Selection},
    {"loading picture", GameArt::LoadingPicture},
    {"store badge", GameArt::StoreBadge},
    {"maker logo", GameArt::MakerLogo},
    {"sound on", GameArt::SoundOn},
    {"sound off", GameArt::SoundOff},
    {"board", [] { return GameArt::Board("ONE\nTWO", 500, 200, 30.0f); }},
    {"credits", GameArt::CreditsCard},
    {"slider closed", [] { return GameArt::SliderHandle(false); }},
    {"slider open", [] { return GameArt::SliderHandle(true); }},
    {"pointing hand", GameArt::PointingHand},
    {"steering wheel", GameArt::SteeringWheel},
    {"gas up", [] { return GameArt::Pedal(true, false); }},
    {"gas down", [] { return GameArt::Pedal(true, true); }},
    {"brake up", [] { return GameArt::Pedal(false, false); }},
    {"brake down", [] { return GameArt::Pedal(false, true); }},
    {"steer left", [] { return GameArt::SteerButton(false); }},
    {"steer right", [] { return GameArt::SteerButton(true); }},
    {"hand brake", GameArt::HandBrakeButton},
    {"wheel scheme", [] { return GameArt::SchemeIcon(0); }},
    {"buttons scheme", [] { return GameArt::SchemeIcon(1); }},
    {"tilt scheme", [] { return GameArt::SchemeIcon(2); }},
    {"gem", GameArt::GemIcon},
    {"screen dim", GameArt::ScreenDim},
};

} // namespace

TEST(GameArt, PicturesArePaintedOnlyWhenAskedForByNameAndAtTheSizeTheyPromised) {
    platform::Resources& resources = platform::Resources::shared();
    for (const Picture& p : kPictures) {
        const platform::ImageRef standIn = p.get();
        ASSERT_TRUE(standIn) << p.what;
        EXPECT_TRUE(standIn->rgba.empty()) << p.what << ": the stand-in carries no pixels";
        // This must stay ahead of the image() call below, which is what makes the pixels.
        EXPECT_FALSE(resources.holds(standIn->name)) << p.what << ": nothing painted before it is shown";
        EXPECT_EQ(p.get(), standIn) << p.what << ": asking again gives the same picture";

        const platform::ImageResult painted = resources.image(standIn->name);
        ASSERT_TRUE(painted.image) << p.what << ": " << painted.error;
        EXPECT_EQ(painted.image->width, standIn->width) << p.what;
        EXPECT_EQ(painted.image->height, standIn->height) << p.what;
        // Four bytes a pixel: a picture of 300 by 110 needs 132000.
        EXPECT_EQ(painted.image->rgba.size(), static_cast<std::size_t>(standIn->width * standIn->height * 4))
            << p.what;
        EXPECT_EQ(resources.image(standIn->name).image, painted.image) << p.what << ": painted once";
    }
}

TEST(GameArt, SurfaceTexturesArePaintedOnFirstUse) {
    platform::Resources& resources = platform::Resources::shared();
    const std::string road = GameArt::RoadTexture();
    EXPECT_FALSE(resources.holds(road));
    EXPECT_EQ(GameArt::RoadTexture(), road);
    const platform::ImageResult painted = resources.image(road);
    ASSERT_TRUE(painted.image) << painted.error;
    EXPECT_FALSE(painted.image->rgba.empty());
}

TEST(GameArt, ARunThatDrawsNothingPaintsNoPicture) {
    platform::Resources::shared().clear(); // whatever an earlier test in this process painted
    TestEngine t;
    t.engine.start(SceneNames::Startup);
    // The limit of 30 s of engine time turns a start-up that never reaches the menu into a failed
    // assertion instead of an endless loop.
    while (t.scene().name() != SceneNames::MainMenu && t.engine.time().time < 30.0)
        t.frames(1);
    ASSERT_EQ(t.scene().name(), SceneNames::MainMenu);
    t.seconds(2.0);
    int pictures = 0;
    for (platform::ScreenTexture* shown : t.scene().componentsOfType<platform::ScreenTexture>(true)) {
        // A screen texture may have no picture set; it has no name to look up and is left out of
        // the count.
        if (!shown->texture) continue;
        ++pictures;
        EXPECT_FALSE(platform::Resources::shared().holds(shown->texture->name)) << shown->texture->name;
    }
    // Without this count the loop would also pass on a menu that shows no pictures.
    EXPECT_GT(pictures, 10) << "the menu shows its buttons and boards";
}
