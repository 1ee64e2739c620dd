#pragma once

#include <string>

namespace platform {
class Engine;
class Log;
class PreferenceStore;
} // namespace platform

// The control scheme the player picked in the settings; None leaves it to the game-state flags.
enum class ControlScheme { None, Buttons, Wheel, Tilt };

// The quality preset the player picked; None keeps what the front-end draws by itself.
enum class GraphicsChoice { None, Low, Medium, High };

// What the player set on the settings page, saved under versioned keys of their own.
struct GameSettings {
    float effectsVolume = 1.0f; // 0 to 1
    float musicVolume = 1.0f;   // 0 to 1
    ControlScheme scheme = ControlScheme::None;
    float steeringSensitivity = 1.0f; // 0.5 to 1.5: how far a full input turns the wheels
    float tiltCentre = 0.0f;          // degrees of sideways tilt that count as straight ahead
    float tiltDeadZone = 0.0f;        // 0 to 0.5 of a full tilt that steers nothing
    bool tiltInverted = false;
    GraphicsChoice graphics = GraphicsChoice::None;
    bool showFps = false;
    bool ghosts = true; // the best run's ghost drives beside the player, with splits at the gates

    // The object of the frame-rate readout, which `Apply` shows or hides.
    static inline const std::string kFpsReadout = "FPSReadout";

    // The settings of the running game, loaded when the game boots.
    static GameSettings current;

    // Reads every value from the store; a missing one is its default, a damaged or out-of-range one too,
    // with one log line saying so.
    static GameSettings Load(const platform::PreferenceStore& prefs, const platform::Log& log);
    // Writes every value to the store.
    void Save(platform::PreferenceStore& prefs) const;
    // Puts the volumes, the graphics and the frame-rate readout into effect.
    void Apply(platform::Engine& engine) const;
    // Makes these the current settings, saves and applies them.
    static void Change(platform::Engine& engine, const GameSettings& changed);

    bool operator==(const GameSettings&) const = default;
};

// The preference keys of the settings.
namespace SettingsKeys {
inline const std::string EffectsVolume = "settings.v1.effectsVolume";
inline const std::string MusicVolume = "settings.v1.musicVolume";
inline const std::string Scheme = "settings.v1.controlScheme";
inline const std::string SteeringSensitivity = "settings.v1.steeringSensitivity";
inline const std::string TiltCentre = "settings.v1.tiltCentre";
inline const std::string TiltDeadZone = "settings.v1.tiltDeadZone";
inline const std::string TiltInverted = "settings.v1.tiltInverted";
inline const std::string Graphics = "settings.v1.graphicsQuality";
inline const std::string ShowFps = "settings.v1.showFps";
inline const std::string Ghosts = "settings.v1.ghosts";
} // namespace SettingsKeys
