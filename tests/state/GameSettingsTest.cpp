/*
 * Checks how the player's settings are read, checked, saved and applied. Load turns the preference
 * store into a GameSettings value, giving a default and one log line for a damaged entry; Save
 * writes the value back, and Change makes it current, applies it to audio and drawing, and stores
 * it. The tests run against a TestEngine, whose store and event list they inspect. The last test
 * pins the numbers behind the three drawing presets.
 */
#include "state/GameSettings.h"

#include "platform/Engine.h"
#include "support/TestEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The settings' log lines of an engine.
std::vector<std::string> settingsLines(const TestEngine& t) {
    std::vector<std::string> found;
    // rfind with position 0 can match only at the very start, so a line that merely mentions the
    // prefix further on is left out.
    for (const LoggedEvent& e : t.events)
        if (e.text.rfind("settings: ", 0) == 0) found.push_back(e.text);
    return found;
}

} // namespace

TEST(GameSettings, NothingStoredIsEveryDefaultAndNoLine) {
    TestEngine t;
    EXPECT_EQ(GameSettings::Load(t.engine.prefs(), t.engine.log()), GameSettings{});
    EXPECT_TRUE(settingsLines(t).empty());
    const GameSettings d;
    EXPECT_EQ(d.scheme, ControlScheme::None);
    EXPECT_EQ(d.graphics, GraphicsChoice::None);
    EXPECT_FLOAT_EQ(d.steeringSensitivity, 1.0f);
}

TEST(GameSettings, SavedValuesComeBackUnderTheirVersionedKeys) {
    TestEngine t;
    GameSettings s;
    s.effectsVolume = 0.3f;
    s.musicVolume = 0.0f;
    s.scheme = ControlScheme::Tilt;
    s.steeringSensitivity = 1.5f;
    s.tiltCentre = -30.0f;
    s.tiltDeadZone = 0.5f;
    s.tiltInverted = true;
    s.graphics = GraphicsChoice::Low;
    s.showFps = true;
    s.Save(t.engine.prefs());
    EXPECT_EQ(GameSettings::Load(t.engine.prefs(), t.engine.log()), s);
    // The scheme is stored as its enum number, so renumbering ControlScheme would change the
    // meaning of settings already saved.
    EXPECT_EQ(t.engine.prefs().getInt("settings.v1.controlScheme"), 3);
    // The store began empty, so the keys seen here are the ones Save wrote.
    for (const std::string& key : t.engine.prefs().keys())
        EXPECT_EQ(key.rfind("settings.v1.", 0), 0u) << key;
    EXPECT_TRUE(settingsLines(t).empty());
}

TEST(GameSettings, EachDamagedValueFallsBackToItsDefaultWithOneLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The value is held as a float even for integer entries; isFloat picks the setter, and so the
    // type under which the entry is stored.
    struct Case {
        std::string key;
        bool isFloat;
        float value;
    };
    // Three kinds of damage: a number just outside its range, a float that is not finite, and a
    // value stored under the wrong type. The music volume as integer 1 would be in range as a
    // float, yet it must still be refused.
    const Case cases[] = {
        {SettingsKeys::EffectsVolume, true, 1.01f},
        {SettingsKeys::EffectsVolume, true, -0.01f},
        {SettingsKeys::MusicVolume, true, nan},
        {SettingsKeys::MusicVolume, false, 1},
        {SettingsKeys::Scheme, false, 4},
        {SettingsKeys::Scheme, false, -1},
        {SettingsKeys::Scheme, true, 1.0f},
        {SettingsKeys::SteeringSensitivity, true, 0.49f},
        {SettingsKeys::SteeringSensitivity, true, inf},
        {SettingsKeys::TiltCentre, true, 90.5f},
        {SettingsKeys::TiltDeadZone, true, 0.51f},
        {SettingsKeys::TiltInverted, false, 2},
        {SettingsKeys::Graphics, false, 7},
        {SettingsKeys::ShowFps, true, 1.0f},
    };
    for (const Case& c : cases) {
        // A fresh engine for each case keeps the earlier damage and its log lines out of the count
        // of exactly one.
        TestEngine t;
        if (c.isFloat)
            t.engine.prefs().setFloat(c.key, c.value);
        else
            t.engine.prefs().setInt(c.key, static_cast<int>(c.value));
        EXPECT_EQ(GameSettings::Load(t.engine.prefs(), t.engine.log()), GameSettings{})
            << c.key << " " << c.value;
        const std::vector<std::string> lines = settingsLines(t);
        // This has to stop the test on failure, because the next check reads lines[0].
        ASSERT_EQ(lines.size(), 1u) << c.key << " " << c.value;
        EXPECT_EQ(lines[0].rfind("settings: " + c.key + " holds ", 0), 0u) << lines[0];
    }
}

TEST(GameSettings, TheEdgesOfEachRangeAreGood) {
    TestEngine t;
    platform::PreferenceStore& p = t.engine.prefs();
    p.setFloat(SettingsKeys::SteeringSensitivity, 0.5f);
    p.setFloat(SettingsKeys::TiltCentre, -90.0f);
    p.setFloat(SettingsKeys::TiltDeadZone, 0.0f);
    // Graphics is stored as a number too: 3 is High, the last good value tried here, while 7
    // counts as damage above.
    p.setInt(SettingsKeys::Graphics, 3);
    const GameSettings s = GameSettings::Load(p, t.engine.log());
    EXPECT_FLOAT_EQ(s.steeringSensitivity, 0.5f);
    EXPECT_FLOAT_EQ(s.tiltCentre, -90.0f);
    EXPECT_EQ(s.graphics, GraphicsChoice::High);
    EXPECT_TRUE(settingsLines(t).empty());
}

TEST(GameSettings, ChangesApplyAtOnceAndNoPresetGivesTheFrontEndsOwnDrawingBack) {
    TestEngine t;
    // The front-end's own options must be in place before the first Change, since a preset
    // overwrites them and they have to be remembered from before that.
    platform::RenderOptions own;
    own.renderScale = 0.8f; // what this front-end draws by itself
    t.engine.setRenderOptions(own);

    GameSettings s;
    s.effectsVolume = 0.25f;
    s.musicVolume = 0.5f;
    s.graphics = GraphicsChoice::Low;
    GameSettings::Change(t.engine, s);
    EXPECT_EQ(GameSettings::current, s);
    EXPECT_FLOAT_EQ(t.engine.audio().busVolume(platform::AudioBus::Effects), 0.25f);
    EXPECT_FLOAT_EQ(t.engine.audio().busVolume(platform::AudioBus::Music), 0.5f);
    // The preset replaces the front-end's scale and does not multiply it: 0.5, not 0.8 × 0.5 =
    // 0.4.
    EXPECT_FLOAT_EQ(t.engine.renderOptions().renderScale, 0.5f);
    EXPECT_FALSE(t.engine.renderOptions().perPixelLighting);
    EXPECT_FLOAT_EQ(t.engine.prefs().getFloat(SettingsKeys::EffectsVolume), 0.25f);

    s.graphics = GraphicsChoice::High;
    GameSettings::Change(t.engine, s);
    EXPECT_EQ(t.engine.renderOptions().msaaSamples, 4);

    // Default settings carry GraphicsChoice::None. After Low and then High, the scale must return
    // to 0.8, so what is given back is the state before the first preset, not the preset just
    // left.
    GameSettings::Change(t.engine, GameSettings{});
    EXPECT_FLOAT_EQ(t.engine.renderOptions().renderScale, 0.8f);
    EXPECT_FLOAT_EQ(t.engine.audio().busVolume(platform::AudioBus::Effects), 1.0f);
}

TEST(RenderOptions, ThePresetsInOrderOfCost) {
    const platform::RenderOptions low = platform::renderOptionsFor(platform::GraphicsQuality::Low);
    const platform::RenderOptions medium = platform::renderOptionsFor(platform::GraphicsQuality::Medium);
    const platform::RenderOptions high = platform::renderOptionsFor(platform::GraphicsQuality::High);
    EXPECT_FLOAT_EQ(low.renderScale, 0.5f);
    EXPECT_EQ(low.msaaSamples, 0);
    EXPECT_FALSE(low.perPixelLighting);
    EXPECT_FLOAT_EQ(low.drawDistance, 150.0f);
    EXPECT_FLOAT_EQ(medium.renderScale, 0.75f);
    EXPECT_TRUE(medium.perPixelLighting);
    EXPECT_FLOAT_EQ(medium.drawDistance, 250.0f);
    EXPECT_FLOAT_EQ(high.renderScale, 1.0f);
    EXPECT_EQ(high.msaaSamples, 4);
    // The costliest preset has draw distance 0, after 150 and 250, so the three distances cannot
    // be compared as plain numbers to rank the presets.
    EXPECT_FLOAT_EQ(high.drawDistance, 0.0f);
}
