#pragma once

#include "platform/Component.h"
#include "platform/Image.h"
#include "state/GameSettings.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class ScreenTexture;
}
class UIparent;

// The settings page's second panel: volumes, control scheme and its tuning, graphics, the frame-rate
// readout and "RESTORE DEFAULTS". Every row works by touch or mouse (its buttons go through the dispatcher)
// and by keys (Up and Down pick a row, Left and Right change it, Return presses it). A change is saved and
// applied at once.
class SettingsPanel : public platform::Component {
public:
    static inline SettingsPanel* mscript_settings = nullptr;

    // What a row does with a key or a press.
    enum class Row {
        Effects,
        Music,
        Scheme,
        Sensitivity,
        DeadZone,
        Calibrate,
        Invert,
        Graphics,
        Fps,
        Ghosts,
        Restore,
        Done
    };

    UIparent* ms_panel = nullptr;
    // Draws a button's face with its label; set by the scene.
    std::function<platform::ImageRef(const std::string& label, int width, int height)> buttonFace;
    // Every element of the panel by its object name; the scene adds them.
    std::vector<platform::ScreenTexture*> elements;

    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void update() override;

    // The dispatcher hands over a pressed button's name; true when it was one of this panel's.
    bool Press(const std::string& name);
    void Open();
    void Close();
    bool isOpen() const { return open_; }
    Row focus() const { return focus_; }

private:
    platform::ScreenTexture* element(const std::string& name) const;
    // Whether the device can steer by tilting: the tilt choice hides without a motion sensor.
    bool tiltAvailable() const;
    void change(const GameSettings& changed);
    void step(Row row, int direction);
    void press(Row row);
    void refresh();
    void setFace(const std::string& name, const std::string& label);

    bool open_ = false;
    Row focus_ = Row::Effects;
};
