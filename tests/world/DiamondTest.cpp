/*
 * Checks what picking up diamonds does to the count, the score, the effect left behind and the
 * awards at the fourth, seventh and thirty-fifth. The fixture opens a level world with a row of
 * diamonds and calls their trigger handler directly, so no driving is simulated. Results are then
 * read from the scene, the event log, the static award flags and the preferences. The effect
 * template is shared by the whole process, so a test that needs a particular one sets it before
 * opening the world.
 */
#include "platform/Resources.h"
#include "state/GameSaveData.h"
#include "state/ObjectNames.h"
#include "support/LevelWorld.h"
#include "world/DaimondTrig.h"

#include <gtest/gtest.h>

using platform::Vec3;

namespace {

// The shared resources outlive a test: whatever "DaimondEffect" was is put back afterwards.
struct EffectResource {
    std::optional<platform::Template> saved;
    EffectResource() {
        // Takes a copy instead of keeping the pointer, because set() later replaces the entry it
        // points to.
        if (const platform::Template* t = platform::Resources::shared().findTemplate("DaimondEffect"))
            saved = *t;
    }
    // If nothing was registered before, an empty template is left under the name.
    ~EffectResource() { platform::Resources::shared().addTemplate("DaimondEffect", saved.value_or(nullptr)); }
    void set(platform::Template t) {
        platform::Resources::shared().addTemplate("DaimondEffect", std::move(t));
    }
};

struct Diamonds : ::testing::Test {
    EffectResource effect;
    LevelWorld w;
    std::vector<DaimondTrig*> diamonds;

    // Opens the world with `count` diamonds in a row along x.
    void open(int count) {
        // Kept as a callback because the world runs it again on a reload. Each run appends new
        // pointers, so a test that reloads clears the vector first.
        w.extra = [this, count](platform::Scene& s) {
            for (int i = 0; i < count; ++i) {
                platform::Object& d = s.createObject("Diamond" + std::to_string(i));
                d.transform().setPosition(Vec3(static_cast<float>(i) * 3.0f, 1.0f, 50.0f));
                diamonds.push_back(&d.addComponent<DaimondTrig>());
            }
        };
        w.open();
        w.t.frames(1);
    }
    // The player's car drives into diamond i.
    void pick(int i) {
        // The diamond is gone after the frame below, so its pointer must not be used again: pick
        // each index once per opened world.
        diamonds[static_cast<std::size_t>(i)]->onTriggerEnter(*w.player());
        w.t.frames(1);
    }
    float score() { return w.t.engine.prefs().getFloat(GameSaveData::prefs_score); }
    std::string countText() { return w.object("DiamondCount").getComponent<platform::ScreenText>()->text; }
    // Counts the events whose whole text equals `text`; a match adds 1.
    int lines(const std::string& text) {
        int n = 0;
        for (const auto& e : w.t.events)
            n += e.text == text;
        return n;
    }
};

} // namespace

TEST_F(Diamonds, EachPickUpPlaysCountsLeavesTheEffectAndGoes) {
    effect.set([](platform::Scene& s) -> platform::Object& { return s.createObject("Sparkle"); });
    open(2);
    EXPECT_TRUE(static_cast<bool>(diamonds[0]->mg_effectPrefab));
    // Copied now, since the diamond no longer exists after the pick.
    const Vec3 at = diamonds[0]->transform().position();
    pick(0);
    EXPECT_EQ(w.t.scene().find("Diamond0"), nullptr);
    platform::Object* sparkle = w.t.scene().find("Sparkle");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->transform().position(), at);
    EXPECT_EQ(sparkle->transform().rotation(), platform::identityRotation());
    EXPECT_NE(w.t.frameOf(platform::Log::Level::Sound, GameSoundClips().diamond->name), -1);
    EXPECT_NE(w.t.frameOf(platform::Log::Level::Info, "Daimond Score: 5000"), -1);
    EXPECT_EQ(countText(), "1");
}

TEST_F(Diamonds, MissingEffectResourceStillCountsTheDiamond) {
    effect.set(nullptr);
    open(1);
    EXPECT_FALSE(static_cast<bool>(diamonds[0]->mg_effectPrefab));
    const std::size_t objects = w.t.scene().objects().size();
    pick(0);
    EXPECT_EQ(countText(), "1");
    // One object fewer: the diamond left and nothing was created in its place.
    EXPECT_EQ(w.t.scene().objects().size(), objects - 1);
}

TEST_F(Diamonds, OnlyThePlayerCollectsAndOnlyOnce) {
    open(1);
    platform::Object& other = w.t.scene().createObject("Traffic car");
    diamonds[0]->onTriggerEnter(other);
    // The car's body is tagged "PlayerBody", not "Player".
    diamonds[0]->onTriggerEnter(*w.t.scene().findWithTag(Tags::PlayerBody));
    EXPECT_FLOAT_EQ(w.game().mf_daimondCount, 0.0f);
    // Two reports in one step: the second finds the diamond on its way out.
    diamonds[0]->onTriggerEnter(*w.player());
    diamonds[0]->onTriggerEnter(*w.player());
    EXPECT_FLOAT_EQ(w.game().mf_daimondCount, 1.0f);
}

TEST_F(Diamonds, SpinsEightyDegreesASecondAboutItsOwnUpAxis) {
    open(1);
    platform::Transform& d = diamonds[0]->transform();
    d.setRotation(platform::angleAxis(90.0f, Vec3(1, 0, 0))); // lying on its side
    w.t.seconds(0.5);
    // 80 degrees a second for 0.5 s is 40 degrees. The spin is the right-hand factor, so it turns
    // about the diamond's own axis and not the world's.
    const platform::Quat expected =
        platform::angleAxis(90.0f, Vec3(1, 0, 0)) * platform::angleAxis(40.0f, Vec3(0, 1, 0));
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(d.rotation(), expected)), 1.0f, 1e-5f);
}

TEST_F(Diamonds, ThreeDiamondsAddTheRunningScoreEachTime) {
    open(3);
    pick(0);
    pick(1);
    pick(2);
    EXPECT_FLOAT_EQ(score(), 30000.0f); // 5000 + 10000 + 15000
    EXPECT_EQ(countText(), "3");
    EXPECT_FLOAT_EQ(w.game().mf_daimondScore, 15000.0f);
}

TEST_F(Diamonds, FourthAndSeventhDiamondsEarnTheTreasureHunters) {
    open(7);
    for (int i = 0; i < 3; ++i)
        pick(i);
    EXPECT_FALSE(StaticVariables::sv_noviceTH);
    pick(3);
    // The fourth diamond adds 4 * 5000 = 20000 to the 30000 of the first three.
    EXPECT_FLOAT_EQ(score(), 50000.0f);
    EXPECT_TRUE(StaticVariables::sv_noviceTH);
    EXPECT_EQ(lines("Novice Treasure Hunter"), 1);
    pick(4);
    pick(5);
    EXPECT_FALSE(StaticVariables::sv_mediocreTH);
    pick(6);
    // 50000 + 25000 + 30000 + 35000.
    EXPECT_FLOAT_EQ(score(), 140000.0f);
    EXPECT_TRUE(StaticVariables::sv_mediocreTH);
    EXPECT_EQ(lines("Mediocre Treasure Hunter"), 1);
}

TEST_F(Diamonds, ReloadStartsTheCountAgain) {
    open(3);
    pick(0);
    pick(1);
    ASSERT_FLOAT_EQ(score(), 15000.0f);
    diamonds.clear();
    w.reload();
    w.t.frames(1);
    EXPECT_FLOAT_EQ(w.game().mf_daimondCount, 0.0f);
    EXPECT_EQ(countText(), "0"); // the scene's own text until the first diamond
    pick(0);
    // The stored 15000 survives the reload, but the amount per diamond starts again at 5000.
    EXPECT_FLOAT_EQ(score(), 20000.0f);
    EXPECT_EQ(countText(), "1");
}

TEST_F(Diamonds, LegendNeedsThirtyFiveInOneVisit) {
    // One more than the award needs, to show that the 36th does not log it again.
    open(36);
    for (int i = 0; i < 34; ++i)
        pick(i);
    EXPECT_EQ(w.t.engine.prefs().getInt(GameSaveData::prefs_legend), 0);
    pick(34);
    EXPECT_EQ(w.t.engine.prefs().getInt(GameSaveData::prefs_legend), 35);
    EXPECT_EQ(lines("Legendry Daimond achieved"), 1);
    pick(35);
    EXPECT_EQ(lines("Legendry Daimond achieved"), 1);
    EXPECT_EQ(countText(), "36");
}

TEST_F(Diamonds, ThirtyFourAndOneAfterAReloadAreNoLegend) {
    open(34);
    for (int i = 0; i < 34; ++i)
        pick(i);
    diamonds.clear();
    w.reload();
    w.t.frames(1);
    // The 35th pick in all, but the first since the reload.
    pick(0);
    EXPECT_EQ(w.t.engine.prefs().getInt(GameSaveData::prefs_legend), 0);
    EXPECT_EQ(lines("Legendry Daimond achieved"), 0);
}

TEST_F(Diamonds, StoredLegendIsNotWrittenAgain) {
    w.t.engine.prefs().setInt(GameSaveData::prefs_legend, 35);
    open(35);
    for (int i = 0; i < 35; ++i)
        pick(i);
    EXPECT_EQ(lines("Legendry Daimond achieved"), 0);
}
