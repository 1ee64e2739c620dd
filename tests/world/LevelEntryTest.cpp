#include "platform/Image.h"
#include "platform/ScreenTexture.h"
#include "state/GameSaveData.h"
#include "state/ObjectNames.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "support/LevelWorld.h"
#include "world/LevelDetector.h"
#include "world/LevelLockManager.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using platform::Vec3;

namespace {

struct Zone {
    const char* name;
    int level;
    const char* tag;
    std::optional<bool> rateNow; // empty: left as it was
    const char* scene;           // a stunt zone's scene
};

const std::array<Zone, 10> kZones = {{
    {"StuntLvl1_Activator", 1, "Stunt", std::nullopt, "StuntScene01"},
    {"StuntLvl2_Activator", 2, "Stunt", true, "StuntScene02"},
    {"CheckPointLvl3_Activator", 3, "Level3", false, ""},
    {"StuntLvl4_Activator", 4, "Stunt", false, "StuntScene03"},
    {"CheckPointLvl5_Activator", 5, "Level5", true, ""},
    {"StuntLvl6_Activator", 6, "Stunt", false, "StuntScene04"},
    {"CheckPointLvl7_Activator", 7, "Level7", true, ""},
    {"StuntLvl8_Activator", 8, "Stunt", false, "StuntScene05"},
    {"CheckPointLvl9_Activator", 9, "Level9", false, ""},
    {"StuntLvl10_Activator", 10, "Stunt", true, "StuntScene06"},
}};

// The play button: a 256 × 128 picture with its lower-left corner at the middle of the 1280 × 800 screen.
constexpr float kButtonX = 640.0f, kButtonY = 400.0f;
const Vec3 kLevelCarPosi{30.0f, 1.0f, -12.0f};

platform::ScreenTexture& screenPicture(platform::Scene& s, const std::string& name, Vec3 at, int w, int h) {
    platform::Object& o = s.createObject(name);
    o.setTag(name);
    o.transform().setPosition(at);
    o.transform().setLocalScale(Vec3(0.0f, 0.0f, 1.0f));
    auto& texture = o.addComponent<platform::ScreenTexture>();
    texture.texture = platform::makeImage(name, w, h);
    return texture;
}

// The level world with the shared button and boards, the ten zones of the table (checkpoint zones with a
// level object that starts off), the nine lock markers, and optionally one zone of an unknown name.
struct EntryWorld {
    LevelWorld w;

    explicit EntryWorld(int z2, bool unknownZone = false) {
        w.extra = [unknownZone](platform::Scene& s) {
            screenPicture(s, "PlayGame", Vec3(0.5f, 0.5f, 5.0f), 256, 128);
            screenPicture(s, "stuntBoard", Vec3(0.1f, 0.1f, 4.0f), 640, 400);
            screenPicture(s, "levelBoard", Vec3(0.1f, 0.1f, 4.0f), 640, 400);
            platform::Object& carPosi = s.createObject("LevelCarPosi");
            carPosi.transform().setPosition(kLevelCarPosi);
            for (const Zone& z : kZones) {
                platform::Object& zone = s.createObject(z.name);
                zone.setTag(z.tag);
                auto& detector = zone.addComponent<LevelDetector>();
                if (std::string(z.tag) == "Stunt") continue;
                platform::Object& level = s.createObject(std::string("Level") + std::to_string(z.level));
                level.setActive(false);
                detector.mg_level = &level;
                detector.mt_levelCarPosi = &carPosi.transform();
            }
            if (unknownZone) {
                platform::Object& zone = s.createObject("StuntLvl11_Activator");
                zone.setTag("Stunt");
                zone.addComponent<LevelDetector>();
            }
            auto* locks = s.find("GameManager")->getComponent<LevelLockManager>();
            for (int level = 2; level <= 10; ++level) {
                platform::Object& marker = s.createObject("Lock" + std::to_string(level));
                locks->mrend_lock.push_back(&marker.addComponent<platform::Renderer>());
            }
        };
        w.t.engine.prefs().setInt(GameSaveData::prefs_unlockedLevels, z2);
        w.open();
        w.t.frames(1);
    }

    LevelDetector& detector(const std::string& zone) { return *w.object(zone).getComponent<LevelDetector>(); }
    platform::ScreenTexture& picture(const std::string& name) {
        return *w.object(name).getComponent<platform::ScreenTexture>();
    }
    int hiddenLocks() {
        int hidden = 0;
        for (int level = 2; level <= 10; ++level)
            hidden += !w.object("Lock" + std::to_string(level)).getComponent<platform::Renderer>()->enabled();
        return hidden;
    }
    // One frame with a single finger in that phase at that spot.
    void touch(float x, float y, platform::TouchPhase phase) {
        platform::Input& input = w.t.engine.input();
        input.touches = {platform::Touch{0, {x, y}, {0, 0}, phase}};
        w.t.frames(1);
        input.beginFrame();
        input.touches.clear();
    }
    void pressPlay() { touch(kButtonX + 10.0f, kButtonY + 10.0f, platform::TouchPhase::Began); }
    // The car drives into the zone and the player presses the play button.
    void enterAndPress(const std::string& zone) {
        detector(zone).onTriggerEnter(*w.player());
        pressPlay();
    }
    int lines(const std::string& text) {
        int n = 0;
        for (const auto& e : w.t.events)
            n += e.level == platform::Log::Level::Info && e.text == text;
        return n;
    }
};

bool started(EntryWorld& e, const Zone& z) {
    if (std::string(z.tag) == "Stunt") return StaticVariables::sv_LoadScene == std::string(z.scene);
    return e.w.object(std::string("Level") + std::to_string(z.level)).activeSelf();
}

} // namespace

TEST(LevelEntry, UnlockRuleForEveryZone) {
    // Per stored "z2": which of the ten zones (in level order) start their level, and how many of the nine
    // lock markers are hidden.
    struct Case {
        int z2;
        const char* starts;
        int hiddenLocks;
    };
    const Case cases[] = {
        {0, "Y---------", 1}, {1, "Y---------", 1},  {2, "YY--------", 1},  {5, "YYYYY-----", 4},
        {9, "YYYYYYYYY-", 8}, {10, "YYYYYYYYYY", 9}, {11, "YYYYYYYYYY", 9},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < kZones.size(); ++i) {
            const Zone& z = kZones[i];
            for (bool rateBefore : {false, true}) {
                SCOPED_TRACE(std::string("z2 ") + std::to_string(c.z2) + ", " + z.name + ", rate before " +
                             (rateBefore ? "true" : "false"));
                EntryWorld e(c.z2);
                EXPECT_EQ(e.hiddenLocks(), c.hiddenLocks);
                StaticVariables::sv_rateNow = rateBefore;
                const bool expected = c.starts[i] == 'Y';
                // A locked zone offers no play button (its board says what opens it); the rule of a press
                // still holds when the shared button is up all the same (another zone may show it).
                e.detector(z.name).onTriggerEnter(*e.w.player());
                EXPECT_EQ(e.picture("PlayGame").enabled(), expected);
                e.picture("PlayGame").setEnabled(true);
                e.pressPlay();
                EXPECT_EQ(started(e, z), expected);
                const bool rateAfter = expected && z.rateNow ? *z.rateNow : rateBefore;
                EXPECT_EQ(StaticVariables::sv_rateNow, rateAfter);
                // The press writes the level's name and kind whether or not the level is open.
                EXPECT_EQ(StaticVariables::sv_levelName,
                          std::string(z.tag) == "Stunt" ? std::string(z.scene) : std::string(z.tag));
                EXPECT_EQ(StaticVariables::sv_levelTypeStunt, std::string(z.tag) == "Stunt");
                EXPECT_EQ(e.lines(std::string("Tag level: ") + z.tag), 1);
                if (std::string(z.tag) == "Stunt") {
                    EXPECT_EQ(e.lines(std::string("The Level your entering is: ") + z.scene), 1);
                }
                // A stunt level leaves through the loading screen.
                if (expected && std::string(z.tag) == "Stunt") {
                    e.w.t.frames(1);
                    EXPECT_EQ(e.w.t.scene().name(), "LoadingScene");
                }
            }
        }
    }
}

TEST(LevelEntry, ZoneOfAnUnknownNameNeverStarts) {
    EntryWorld e(11, true);
    e.enterAndPress("StuntLvl11_Activator");
    EXPECT_FALSE(StaticVariables::sv_LoadScene.has_value());
    EXPECT_EQ(e.w.t.scene().name(), LevelWorld::kScene);
    // Still a stunt press: the fields are written, the target is empty.
    EXPECT_EQ(StaticVariables::sv_levelName, std::string());
    EXPECT_TRUE(StaticVariables::sv_levelTypeStunt);
}

TEST(LevelEntry, LocksAreOnlyEverHidden) {
    // A marker the scene left off stays off, one left on beyond the open levels stays on.
    EntryWorld e(3);
    EXPECT_EQ(e.hiddenLocks(), 2);
    auto& locks = *e.w.object("GameManager").getComponent<LevelLockManager>();
    locks.mrend_lock[6]->setEnabled(false);
    e.w.t.engine.prefs().setInt(GameSaveData::prefs_unlockedLevels, -7);
    locks.SetLocks();
    EXPECT_FALSE(locks.mrend_lock[0]->enabled());
    EXPECT_FALSE(locks.mrend_lock[1]->enabled());
    EXPECT_TRUE(locks.mrend_lock[2]->enabled());
    EXPECT_FALSE(locks.mrend_lock[6]->enabled());
    // Fewer markers than levels, or missing ones, are simply skipped.
    locks.mrend_lock = {nullptr};
    e.w.t.engine.prefs().setInt(GameSaveData::prefs_unlockedLevels, 11);
    locks.SetLocks();
}

TEST(LevelEntry, ZoneShowsItsBoardWhileTheCarIsInside) {
    EntryWorld e(11);
    platform::Object& car = *e.w.player();
    // Nothing shows before the car comes; each zone sized the pictures to the screen.
    for (const char* name : {"PlayGame", "stuntBoard", "levelBoard"})
        EXPECT_FALSE(e.picture(name).enabled()) << name;
    EXPECT_EQ(e.picture("PlayGame").pixelInset, (platform::Rect{0, 0, 256, 128}));
    EXPECT_TRUE(e.detector("StuntLvl4_Activator").mb_isStunt);
    EXPECT_EQ(e.detector("StuntLvl4_Activator").ms_level, "StuntScene03");
    EXPECT_FALSE(e.detector("CheckPointLvl5_Activator").mb_isStunt);
    EXPECT_EQ(e.detector("StuntLvl4_Activator").mg_gameCar, &car);

    // The cabin's own collider is not the car.
    platform::Object& cabin = *car.child("Body");
    e.detector("StuntLvl4_Activator").onTriggerEnter(cabin);
    EXPECT_FALSE(e.detector("StuntLvl4_Activator").mb_entered);
    EXPECT_FALSE(e.picture("PlayGame").enabled());

    e.detector("StuntLvl4_Activator").onTriggerEnter(car);
    EXPECT_TRUE(e.detector("StuntLvl4_Activator").mb_entered);
    EXPECT_TRUE(e.picture("PlayGame").enabled());
    EXPECT_TRUE(e.picture("stuntBoard").enabled());
    EXPECT_FALSE(e.picture("levelBoard").enabled());
    e.detector("StuntLvl4_Activator").onTriggerExit(car);
    EXPECT_FALSE(e.detector("StuntLvl4_Activator").mb_entered);
    for (const char* name : {"PlayGame", "stuntBoard", "levelBoard"})
        EXPECT_FALSE(e.picture(name).enabled()) << name;

    e.detector("CheckPointLvl5_Activator").onTriggerEnter(car);
    EXPECT_TRUE(e.picture("PlayGame").enabled());
    EXPECT_FALSE(e.picture("stuntBoard").enabled());
    EXPECT_TRUE(e.picture("levelBoard").enabled());
}

TEST(LevelEntry, OnlyAFreshTouchOnTheButtonInsideAZoneCounts) {
    EntryWorld e(11);
    platform::Object& car = *e.w.player();
    // Outside every zone the button may still show (another zone's leftovers), but nothing starts.
    e.detector("StuntLvl2_Activator").ShowLevelSelectUI();
    e.pressPlay();
    EXPECT_FALSE(StaticVariables::sv_LoadScene.has_value());
    EXPECT_EQ(e.lines("Tag level: Stunt"), 0);

    e.detector("StuntLvl2_Activator").onTriggerEnter(car);
    // Beside the button, or a finger that slid onto it, does not count.
    e.touch(kButtonX - 1.0f, kButtonY + 10.0f, platform::TouchPhase::Began);
    e.touch(kButtonX + 10.0f, kButtonY + 10.0f, platform::TouchPhase::Moved);
    e.touch(kButtonX + 10.0f, kButtonY + 10.0f, platform::TouchPhase::Stationary);
    EXPECT_FALSE(StaticVariables::sv_LoadScene.has_value());
    // A hidden button does not count either.
    e.picture("PlayGame").setEnabled(false);
    e.pressPlay();
    EXPECT_FALSE(StaticVariables::sv_LoadScene.has_value());
    e.picture("PlayGame").setEnabled(true);
    e.touch(kButtonX + 255.0f, kButtonY + 127.0f, platform::TouchPhase::Began);
    EXPECT_EQ(StaticVariables::sv_LoadScene, std::string("StuntScene02"));
}

TEST(LevelEntry, WithoutTouchControlsTheMouseReleaseCounts) {
    EntryWorld e(11);
    StaticVariables::forMobile = false;
    LevelDetector& zone = e.detector("StuntLvl6_Activator");
    zone.onTriggerEnter(*e.w.player());
    platform::Input& input = e.w.t.engine.input();
    input.simulateMouseWithTouches = false;
    input.mousePosition = {kButtonX + 5.0f, kButtonY + 5.0f};
    // A fresh touch alone does nothing here.
    e.pressPlay();
    EXPECT_FALSE(StaticVariables::sv_LoadScene.has_value());
    input.mouseDown[0] = true;
    e.w.t.frames(1);
    input.beginFrame();
    EXPECT_FALSE(StaticVariables::sv_LoadScene.has_value());
    input.mouseUp[0] = true;
    e.w.t.frames(1);
    input.beginFrame();
    EXPECT_EQ(StaticVariables::sv_LoadScene, std::string("StuntScene04"));
    EXPECT_EQ(e.lines("Tag level: Stunt"), 0);
    EXPECT_EQ(e.lines("The Level your entering is: StuntScene04"), 1);
}

TEST(LevelEntry, CheckpointLevelStartHandsOverToTheWorldController) {
    EntryWorld e(11);
    platform::Object& car = *e.w.player();
    const platform::Quat heading = platform::angleAxis(70.0f, Vec3(0, 1, 0));
    car.transform().setRotation(heading);
    car.getComponent<platform::RigidBody>()->setVelocity(Vec3(4.0f, 0.0f, 9.0f));
    e.w.t.frames(1);

    e.enterAndPress("CheckPointLvl7_Activator");
    LevelDetector& zone = e.detector("CheckPointLvl7_Activator");
    GameManager& gm = e.w.game();
    EXPECT_FALSE(zone.mb_entered);
    EXPECT_EQ(gm.mv_retryPosi, kLevelCarPosi);
    EXPECT_EQ(gm.mg_levelDetector, &e.w.object("CheckPointLvl7_Activator"));
    EXPECT_EQ(gm.mg_levelSelected, &e.w.object("Level7"));
    EXPECT_TRUE(e.w.object("Level7").activeSelf());
    EXPECT_FALSE(e.picture("PlayGame").enabled());
    EXPECT_FALSE(e.picture("levelBoard").enabled()) << "the board clears the road ahead as the run starts";
    EXPECT_EQ(car.transform().position(), kLevelCarPosi);
    EXPECT_EQ(car.getComponent<platform::RigidBody>()->velocity(), Vec3(0.0f));
    const platform::Quat now = car.transform().rotation();
    EXPECT_NEAR(std::abs(glm::dot(now, heading)), 1.0f, 1e-5f);
    EXPECT_EQ(StaticVariables::sv_levelName, std::string("Level7"));
    EXPECT_FALSE(StaticVariables::sv_levelTypeStunt);
    // A second press while the level runs does nothing: the car is no longer "in" the zone.
    gm.mv_retryPosi = Vec3(1.0f, 2.0f, 3.0f);
    e.pressPlay();
    EXPECT_EQ(gm.mv_retryPosi, Vec3(1.0f, 2.0f, 3.0f));
}

TEST(LevelEntry, ScreenPicturesFollowTheScreenSize) {
    EntryWorld e(0);
    LevelDetector& zone = e.detector("StuntLvl1_Activator");
    platform::ScreenTexture& button = e.picture("PlayGame");
    platform::Input& input = e.w.t.engine.input();
    input.screenWidth = 640;
    input.screenHeight = 1600;
    zone.GuiTextureSizer(&button);
    EXPECT_EQ(button.pixelInset, (platform::Rect{0, 0, 128, 256}));
    // A screen of no size, a page of no size, or no picture, keep what there is.
    input.screenWidth = 0;
    zone.GuiTextureSizer(&button);
    input.screenWidth = 640;
    zone.pageWidth = 0.0f;
    zone.GuiTextureSizer(&button);
    zone.GuiTextureSizer(nullptr);
    EXPECT_EQ(button.pixelInset, (platform::Rect{0, 0, 128, 256}));
}

TEST(LevelEntry, ALockedZoneBoardSaysWhatOpensIt) {
    TestEngine t;
    StaticVariables::sv_gameModeSelected = SceneNames::Traffic;
    t.engine.prefs().setInt(GameSaveData::prefs_unlockedLevels, 2);
    ASSERT_TRUE(t.engine.start(SceneNames::Traffic));
    t.frames(2);
    platform::Object& car = *t.scene().findWithTag(Tags::Player);
    auto board = [&t] {
        return t.scene().findIncludingInactive("LevelBoard")->getComponent<platform::ScreenTexture>();
    };
    LevelDetector& three = *t.scene().find("CheckPointLvl3_Activator")->getComponent<LevelDetector>();
    three.onTriggerEnter(car);
    EXPECT_TRUE(board()->enabled());
    EXPECT_NE(board()->texture->name.find("Finish level 2 first"), std::string::npos)
        << board()->texture->name;
    three.onTriggerExit(car);
    t.engine.prefs().setInt(GameSaveData::prefs_unlockedLevels, 3);
    three.onTriggerEnter(car);
    EXPECT_NE(board()->texture->name.find("CHECKPOINT RUN"), std::string::npos) << board()->texture->name;
    EXPECT_EQ(board()->texture->name.find("BEST"), std::string::npos) << "not won yet";
    // Once won, the board carries the best time and its stars.
    three.onTriggerExit(car);
    t.engine.prefs().setFloat("best.Level3", 40.0f);
    three.onTriggerEnter(car);
    EXPECT_NE(board()->texture->name.find("BEST 0:40.0"), std::string::npos) << board()->texture->name;
    EXPECT_NE(board()->texture->name.find("\u2605"), std::string::npos) << board()->texture->name;
}
