/*
 * Turns taps and key presses on the settings panel into changes of the game settings and redraws
 * the panel to match. Taps enter through Press by element name, keys through update, which acts on
 * the focused row; both lead to step, press or a direct edit. An edit normally works on a copy of
 * GameSettings::current and hands it to change, which passes it to GameSettings::Change and then
 * redraws. Elements are found by name, and the slider table ties a row to its element names, its
 * field and its range.
 */
#include "menu/SettingsPanel.h"

#include "controls/DrivingScheme.h"
#include "gui/UIparent.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/ScreenTexture.h"
#include "state/ObjectNames.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
const platform::Color kFocused{0.45f, 0.75f, 1.0f, 1.0f};

// Rounds to the nearest whole number, so a float a hair under 0.35 still reads 35 %.
std::string percent(float fraction) {
    return std::to_string(static_cast<int>(std::lround(fraction * 100.0f))) + " %";
}

// Moves a value by `direction` steps and keeps it in range, on whole steps (no drift from float sums).
float stepped(float value, int direction, float step, float low, float high) {
    // Counts steps from zero, not from low, so both ends of a range should be whole multiples of
    // its step. From 0.7, one step of 0.1 up is 7 + 1 = 8 steps, or 0.8. From 1.5 in a range
    // ending at 1.5, 16 steps give 1.6 and the clamp returns 1.5. Direction 0 only snaps to the
    // nearest step.
    const double steps = std::round(static_cast<double>(value) / step) + direction;
    return std::clamp(static_cast<float>(steps * step), low, high);
}

struct Slider {
    SettingsPanel::Row row;
    const char* name; // "Slider_<name>", "Btn_<name>Less", "Btn_<name>More"
    // A pointer to a member, so the same entry can read the field from the current settings and
    // write it in a copy.
    float GameSettings::*value;
    float low, high, step;
};

const Slider kSliders[] = {
    {SettingsPanel::Row::Effects, "Effects", &GameSettings::effectsVolume, 0.0f, 1.0f, 0.1f},
    {SettingsPanel::Row::Music, "Music", &GameSettings::musicVolume, 0.0f, 1.0f, 0.1f},
    {SettingsPanel::Row::Sensitivity, "Sensitivity", &GameSettings::steeringSensitivity, 0.5f, 1.5f, 0.1f},
    {SettingsPanel::Row::DeadZone, "DeadZone", &GameSettings::tiltDeadZone, 0.0f, 0.5f, 0.05f},
};

const Slider* sliderOf(SettingsPanel::Row row) {
    for (const Slider& s : kSliders)
        if (s.row == row) return &s;
    return nullptr;
}

std::string sliderLabel(const Slider& s, const GameSettings& g) {
    const std::string value = percent(g.*s.value);
    switch (s.row) {
    case SettingsPanel::Row::Effects:
        return "EFFECTS " + value;
    case SettingsPanel::Row::Music:
        return "MUSIC " + value;
    case SettingsPanel::Row::Sensitivity:
        return "STEERING " + value;
    // Only DeadZone gets here; a further slider needs its own case or it would carry this label.
    default:
        return "TILT DEAD ZONE " + value;
    }
}

constexpr SettingsPanel::Row kLastRow = SettingsPanel::Row::Done;

} // namespace

void SettingsPanel::onEnable() {
    if (!mscript_settings) mscript_settings = this;
}

void SettingsPanel::onDisable() {
    if (mscript_settings == this) mscript_settings = nullptr;
}

void SettingsPanel::onStart() {
    refresh();
}

platform::ScreenTexture* SettingsPanel::element(const std::string& name) const {
    // Empty entries are skipped and the first match wins. Null means the element is absent, and
    // refresh then leaves it out.
    for (platform::ScreenTexture* e : elements)
        if (e && e->object().name() == name) return e;
    return nullptr;
}

bool SettingsPanel::tiltAvailable() const {
    return engine().input().motionSensor;
}

void SettingsPanel::setFace(const std::string& name, const std::string& label) {
    platform::ScreenTexture* e = element(name);
    if (!e || !buttonFace) return;
    e->texture =
        buttonFace(label, static_cast<int>(e->pixelInset.width), static_cast<int>(e->pixelInset.height));
}

// Shows every value, the chosen scheme and preset at full strength and the others dimmed, and the row
// that has the keys' focus tinted.
void SettingsPanel::refresh() {
    const GameSettings& s = GameSettings::current;
    for (const Slider& slider : kSliders)
        setFace(std::string("Slider_") + slider.name, sliderLabel(slider, s));
    setFace(ObjectNames::Btn_TiltInvert, s.tiltInverted ? "INVERT: ON" : "INVERT: OFF");
    setFace(ObjectNames::Btn_FpsSwitch, s.showFps ? "FPS: ON" : "FPS: OFF");
    setFace(ObjectNames::Btn_GhostSwitch, s.ghosts ? "GHOSTS: ON" : "GHOSTS: OFF");

    const ControlScheme scheme = DrivingScheme();
    const std::pair<std::string, ControlScheme> schemes[] = {
        {ObjectNames::Btn_SchemeButtons, ControlScheme::Buttons},
        {ObjectNames::Btn_SchemeWheel, ControlScheme::Wheel},
        {ObjectNames::Btn_SchemeTilt, ControlScheme::Tilt}};
    for (const auto& [name, which] : schemes)
        if (platform::ScreenTexture* icon = element(name)) {
            icon->color = platform::Color(1, 1, 1, which == scheme ? 1.0f : 0.4f);
            if (which == ControlScheme::Tilt) icon->setEnabled(tiltAvailable());
        }
    // With GraphicsChoice::None none of the three matches, so all stay dimmed at 0.55.
    const std::pair<std::string, GraphicsChoice> presets[] = {
        {ObjectNames::Btn_GraphicsLow, GraphicsChoice::Low},
        {ObjectNames::Btn_GraphicsMedium, GraphicsChoice::Medium},
        {ObjectNames::Btn_GraphicsHigh, GraphicsChoice::High}};
    for (const auto& [name, which] : presets)
        if (platform::ScreenTexture* button = element(name))
            button->color = platform::Color(1, 1, 1, which == s.graphics ? 1.0f : 0.55f);

    // The keys' focus: the first element of the row.
    const std::pair<Row, std::string> focusOf[] = {{Row::Effects, "Slider_Effects"},
                                                   {Row::Music, "Slider_Music"},
                                                   {Row::Scheme, ObjectNames::Btn_SchemeButtons},
                                                   {Row::Sensitivity, "Slider_Sensitivity"},
                                                   {Row::DeadZone, "Slider_DeadZone"},
                                                   {Row::Calibrate, ObjectNames::Btn_Calibrate},
                                                   {Row::Invert, ObjectNames::Btn_TiltInvert},
                                                   {Row::Graphics, ObjectNames::Btn_GraphicsLow},
                                                   {Row::Fps, ObjectNames::Btn_FpsSwitch},
                                                   {Row::Ghosts, ObjectNames::Btn_GhostSwitch},
                                                   {Row::Restore, ObjectNames::Btn_RestoreDefaults},
                                                   {Row::Done, ObjectNames::Btn_SettingsDone}};
    // Runs after the scheme and preset loops because it keeps the alpha they set and replaces only
    // the colour. With focus on the graphics row and another preset chosen, the Low button turns
    // blue at alpha 0.55. Run earlier, its tint would be overwritten with white. A closed panel
    // tints nothing.
    for (const auto& [row, name] : focusOf)
        if (platform::ScreenTexture* e = element(name)) {
            const float a = e->color.a;
            e->color = open_ && row == focus_ ? platform::Color(kFocused.r, kFocused.g, kFocused.b, a)
                                              : platform::Color(1, 1, 1, a);
        }
}

void SettingsPanel::change(const GameSettings& changed) {
    // The redraw reads GameSettings::current, so the change has to be made before it.
    GameSettings::Change(engine(), changed);
    refresh();
}

void SettingsPanel::Open() {
    if (open_ || !ms_panel) return;
    // Set before refresh, which tints the focused row only while open_ is true; Close clears it
    // first for the same reason.
    open_ = true;
    focus_ = Row::Effects;
    ms_panel->MoveInGUI();
    refresh();
}

void SettingsPanel::Close() {
    if (!open_ || !ms_panel) return;
    open_ = false;
    ms_panel->MoveOutGUI();
    refresh();
}

void SettingsPanel::step(Row row, int direction) {
    GameSettings s = GameSettings::current;
    if (const Slider* slider = sliderOf(row)) {
        s.*slider->value = stepped(s.*slider->value, direction, slider->step, slider->low, slider->high);
    } else if (row == Row::Scheme) {
        std::vector<ControlScheme> offered{ControlScheme::Buttons, ControlScheme::Wheel};
        if (tiltAvailable()) offered.push_back(ControlScheme::Tilt);
        const auto at = std::find(offered.begin(), offered.end(), DrivingScheme());
        // A scheme that is not on offer, such as Tilt once the sensor is gone, restarts at Buttons
        // whatever the direction. Otherwise the index moves by one and the clamp below stops it at
        // the ends: right from Wheel without a sensor gives 2, held at 1.
        const int i = at == offered.end() ? 0 : static_cast<int>(at - offered.begin()) + direction;
        s.scheme = offered[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(offered.size()) - 1))];
    } else if (row == Row::Graphics) {
        // None counts as 3, so left from it gives 2 and right stays at 3.
        const int now = s.graphics == GraphicsChoice::None ? 3 : static_cast<int>(s.graphics);
        s.graphics = static_cast<GraphicsChoice>(std::clamp(now + direction, 1, 3));
    } else if (row == Row::Invert) {
        s.tiltInverted = !s.tiltInverted;
    } else if (row == Row::Fps) {
        s.showFps = !s.showFps;
    } else if (row == Row::Ghosts) {
        s.ghosts = !s.ghosts;
    } else {
        // Calibrate, Restore and Done have nothing to step; returning here skips change, so
        // nothing is passed on or redrawn.
        return;
    }
    change(s);
}

void SettingsPanel::press(Row row) {
    GameSettings s = GameSettings::current;
    switch (row) {
    case Row::Calibrate: {
        // The phone's attitude now is straight ahead from here on.
        const float x = engine().input().acceleration.x;
        // A NaN would pass through the clamp unchanged and end up in the settings, so it is turned
        // away first.
        if (!std::isfinite(x)) return;
        // Reads x as the sine of the tilt angle: 0.5 becomes 30 degrees. The clamp holds readings
        // such as 1.02 at 1, since asin beyond 1 gives NaN.
        s.tiltCentre = std::asin(std::clamp(x, -1.0f, 1.0f)) * kDegreesPerRadian;
        engine().log().info("settings: tilt calibrated at " + std::to_string(std::lround(s.tiltCentre)) +
                            " degrees");
        change(s);
        return;
    }
    case Row::Restore:
        engine().log().info("settings: defaults restored");
        change(GameSettings{});
        return;
    case Row::Done:
        Close();
        return;
    case Row::Invert:
    case Row::Fps:
    case Row::Ghosts:
        step(row, 1);
        return;
    default:
        return;
    }
}

// True means the tap is used up, false leaves it to the caller. While the panel is closed, only
// Btn_MoreSettings has an effect here.
bool SettingsPanel::Press(const std::string& name) {
    if (name == ObjectNames::Btn_MoreSettings) {
        Open();
        return true;
    }
    if (name == ObjectNames::Btn_HomeMenu) {
        Close(); // leaving the settings page takes the panel with it; the dispatcher's row still runs
        return false;
    }
    if (!open_) return false;
    for (const Slider& slider : kSliders) {
        const std::string id = slider.name;
        if (name == "Btn_" + id + "Less" || name == "Btn_" + id + "More") {
            step(slider.row, name == "Btn_" + id + "More" ? 1 : -1);
            return true;
        }
        if (name == "Slider_" + id) {
            // A tap on the bar sets the value where it landed, on the row's steps.
            platform::ScreenTexture* bar = element(name);
            const platform::Input& in = engine().input();
            const platform::Rect r = bar->screenRect(in.screenWidth, in.screenHeight);
            // Written as a negation so that a NaN width is turned away as well as zero, before the
            // division below. The tap still counts as handled.
            if (!(r.width > 0.0f)) return true;
            // For a bar at x 100, 200 wide, a tap at 246 gives 0.73. On the sensitivity row that
            // is 0.5 + 0.73 * 1.0 = 1.23, which snaps to 1.2.
            const float at = std::clamp((in.mousePosition.x - r.x) / r.width, 0.0f, 1.0f);
            GameSettings s = GameSettings::current;
            const float value = slider.low + at * (slider.high - slider.low);
            s.*slider.value = stepped(value, 0, slider.step, slider.low, slider.high);
            change(s);
            return true;
        }
    }
    const std::pair<std::string, ControlScheme> schemes[] = {
        {ObjectNames::Btn_SchemeButtons, ControlScheme::Buttons},
        {ObjectNames::Btn_SchemeWheel, ControlScheme::Wheel},
        {ObjectNames::Btn_SchemeTilt, ControlScheme::Tilt}};
    for (const auto& [id, which] : schemes)
        if (name == id) {
            if (which == ControlScheme::Tilt && !tiltAvailable()) return true;
            GameSettings s = GameSettings::current;
            s.scheme = which;
            change(s);
            return true;
        }
    const std::pair<std::string, GraphicsChoice> presets[] = {
        {ObjectNames::Btn_GraphicsLow, GraphicsChoice::Low},
        {ObjectNames::Btn_GraphicsMedium, GraphicsChoice::Medium},
        {ObjectNames::Btn_GraphicsHigh, GraphicsChoice::High}};
    for (const auto& [id, which] : presets)
        if (name == id) {
            GameSettings s = GameSettings::current;
            s.graphics = which;
            change(s);
            return true;
        }
    // These go through press, as the Return key does, so tap and key have the same result.
    const std::pair<std::string, Row> buttons[] = {
        {ObjectNames::Btn_Calibrate, Row::Calibrate},     {ObjectNames::Btn_TiltInvert, Row::Invert},
        {ObjectNames::Btn_FpsSwitch, Row::Fps},           {ObjectNames::Btn_GhostSwitch, Row::Ghosts},
        {ObjectNames::Btn_RestoreDefaults, Row::Restore}, {ObjectNames::Btn_SettingsDone, Row::Done}};
    for (const auto& [id, row] : buttons)
        if (name == id) {
            press(row);
            return true;
        }
    return false;
}

void SettingsPanel::update() {
    if (!open_) return;
    // A sensor may speak up (or a permission come) while the panel is open.
    if (platform::ScreenTexture* tilt = element(ObjectNames::Btn_SchemeTilt);
        tilt && tilt->enabled() != tiltAvailable())
        refresh();
    const platform::Input& in = engine().input();
    auto down = [&in](const char* a, const char* b) { return in.keyDown(a) || in.keyDown(b); };
    // The casts below walk through Row's values, so these must be consecutive and Done must stay
    // last. Max and min stop the focus at the ends instead of wrapping, and the else-if chain lets
    // one key act per update, Up first.
    const int row = static_cast<int>(focus_);
    if (down("Up", "W")) {
        focus_ = static_cast<Row>(std::max(row - 1, 0));
        refresh();
    } else if (down("Down", "S")) {
        focus_ = static_cast<Row>(std::min(row + 1, static_cast<int>(kLastRow)));
        refresh();
    } else if (down("Left", "A")) {
        step(focus_, -1);
    } else if (down("Right", "D")) {
        step(focus_, 1);
    } else if (in.keyDown("Return")) {
        press(focus_);
    }
}
