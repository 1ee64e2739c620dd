/*
 * Reads the player's settings from the preferences, writes them back and pushes them into the
 * running engine. Load checks each stored value and returns a fresh object, touching neither the
 * engine nor the shared current settings. Change does the whole round for a new choice: it
 * replaces the current settings, saves them and applies them. The render options in use before the
 * first preset are kept at file level, so that choosing none can bring them back.
 */
#include "state/GameSettings.h"

#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/PreferenceStore.h"
#include "platform/RenderOptions.h"

#include <cmath>
#include <optional>

GameSettings GameSettings::current;

namespace {

// A float setting: its default when missing; its default and one log line when damaged or out of range.
float loadFloat(const platform::PreferenceStore& prefs, const platform::Log& log, const std::string& key,
                float fallback, float low, float high) {
    // A missing key is normal and is not logged; only a bad value is.
    if (!prefs.hasKey(key)) return fallback;
    const bool isFloat = prefs.isFloat(key);
    // A value stored as an int is converted just for the log line: an int 1 under a volume key is
    // in range but still gives the default.
    const float value = isFloat ? prefs.getFloat(key) : static_cast<float>(prefs.getInt(key));
    if (isFloat && std::isfinite(value) && value >= low && value <= high) return value;
    log.info("settings: " + key + " holds " + platform::formatDecimal(value) + ", not a number from " +
             platform::formatDecimal(low) + " to " + platform::formatDecimal(high) + "; using " +
             platform::formatDecimal(fallback));
    return fallback;
}

int loadInt(const platform::PreferenceStore& prefs, const platform::Log& log, const std::string& key,
            int fallback, int low, int high) {
    if (!prefs.hasKey(key)) return fallback;
    // A float is refused even when it is whole: 2.0 under the scheme key gives the default.
    if (prefs.isFloat(key)) {
        log.info("settings: " + key + " holds " + platform::formatDecimal(prefs.getFloat(key)) +
                 ", not a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                 "; using " + std::to_string(fallback));
        return fallback;
    }
    const int value = prefs.getInt(key);
    if (value >= low && value <= high) return value;
    log.info("settings: " + key + " holds " + std::to_string(value) + ", not a whole number from " +
             std::to_string(low) + " to " + std::to_string(high) + "; using " + std::to_string(fallback));
    return fallback;
}

// What the front-end drew before the first preset, to go back to when the player picks none again.
std::optional<platform::RenderOptions> frontendOptions;

} // namespace

GameSettings GameSettings::Load(const platform::PreferenceStore& prefs, const platform::Log& log) {
    namespace K = SettingsKeys;
    // A default-constructed object supplies every fallback, so the defaults are not repeated here.
    const GameSettings d;
    GameSettings s;
    s.effectsVolume = loadFloat(prefs, log, K::EffectsVolume, d.effectsVolume, 0.0f, 1.0f);
    s.musicVolume = loadFloat(prefs, log, K::MusicVolume, d.musicVolume, 0.0f, 1.0f);
    // The range 0 to 3 is what keeps the cast to a known number; a new scheme beyond 3 would be
    // rejected until the upper bound is raised.
    s.scheme = static_cast<ControlScheme>(loadInt(prefs, log, K::Scheme, static_cast<int>(d.scheme), 0, 3));
    s.steeringSensitivity = loadFloat(prefs, log, K::SteeringSensitivity, d.steeringSensitivity, 0.5f, 1.5f);
    s.tiltCentre = loadFloat(prefs, log, K::TiltCentre, d.tiltCentre, -90.0f, 90.0f);
    s.tiltDeadZone = loadFloat(prefs, log, K::TiltDeadZone, d.tiltDeadZone, 0.0f, 0.5f);
    s.tiltInverted = loadInt(prefs, log, K::TiltInverted, d.tiltInverted ? 1 : 0, 0, 1) == 1;
    s.graphics =
        static_cast<GraphicsChoice>(loadInt(prefs, log, K::Graphics, static_cast<int>(d.graphics), 0, 3));
    s.showFps = loadInt(prefs, log, K::ShowFps, d.showFps ? 1 : 0, 0, 1) == 1;
    s.ghosts = loadInt(prefs, log, K::Ghosts, d.ghosts ? 1 : 0, 0, 1) == 1;
    return s;
}

void GameSettings::Save(platform::PreferenceStore& prefs) const {
    namespace K = SettingsKeys;
    // Each key needs the same type here as in Load, which turns down a value of the other type and
    // would put the default back at the next start.
    prefs.setFloat(K::EffectsVolume, effectsVolume);
    prefs.setFloat(K::MusicVolume, musicVolume);
    prefs.setInt(K::Scheme, static_cast<int>(scheme));
    prefs.setFloat(K::SteeringSensitivity, steeringSensitivity);
    prefs.setFloat(K::TiltCentre, tiltCentre);
    prefs.setFloat(K::TiltDeadZone, tiltDeadZone);
    prefs.setInt(K::TiltInverted, tiltInverted ? 1 : 0);
    prefs.setInt(K::Graphics, static_cast<int>(graphics));
    prefs.setInt(K::ShowFps, showFps ? 1 : 0);
    prefs.setInt(K::Ghosts, ghosts ? 1 : 0);
}

void GameSettings::Apply(platform::Engine& engine) const {
    platform::Audio& audio = engine.audio();
    audio.setBusVolume(platform::AudioBus::Effects, effectsVolume);
    audio.setBusVolume(platform::AudioBus::Music, musicVolume);
    // The search includes inactive objects because a hidden readout could not be found again to
    // show it; a scene without one is skipped.
    if (platform::Object* readout = engine.scene().findIncludingInactive(kFpsReadout))
        readout->setActive(showFps);
    // A browser asks the player before it gives the motion sensor: the page asks once tilt is chosen.
    if (scheme == ControlScheme::Tilt) engine.input().motionWanted = true;
    if (graphics == GraphicsChoice::None) {
        // With no preset chosen before, there is nothing to restore and the engine keeps its
        // options. The reset lets the next preset remember the options afresh.
        if (frontendOptions) engine.setRenderOptions(*frontendOptions);
        frontendOptions.reset();
        return;
    }
    // Remembered only on the first preset: going from Low to High must not store Low's options as
    // the ones to go back to.
    if (!frontendOptions) frontendOptions = engine.renderOptions();
    const platform::GraphicsQuality quality = graphics == GraphicsChoice::Low ? platform::GraphicsQuality::Low
                                              : graphics == GraphicsChoice::Medium
                                                  ? platform::GraphicsQuality::Medium
                                                  : platform::GraphicsQuality::High;
    engine.setRenderOptions(platform::renderOptionsFor(quality));
}

void GameSettings::Change(platform::Engine& engine, const GameSettings& changed) {
    // Comes first because saving and applying both work on the current settings.
    current = changed;
    current.Save(engine.prefs());
    current.Apply(engine);
}
