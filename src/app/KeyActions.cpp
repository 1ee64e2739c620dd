/*
 * Turns keys and controller buttons into what the on-screen controls already take: a button name
 * for ClickEventManager, an added touch, or a mouse press. Each frame apply deals with the pause
 * keys, then the hand brake, then the menu highlight. The highlight is remembered by name and
 * looked up again among the textures now on screen, so no texture pointer is held from one frame
 * to the next. It is shown by tinting the texture itself, so setFocus must do every change of
 * focus to give the old button its colour back.
 */
#include "app/KeyActions.h"

#include "app/ScreenButtons.h"
#include "gui/ClickEventManager.h"
#include "menu/SettingsPanel.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/ScreenTexture.h"
#include "state/ObjectNames.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The alpha given here is not used: setFocus keeps the button's own, so a half-faded button stays
// half faded when tinted.
const platform::Color kHighlight{0.45f, 0.75f, 1.0f, 1.0f};

// Presses the first of these buttons that is on screen and has started; false when none is.
bool pressFirst(platform::Engine& engine, std::initializer_list<std::string> names) {
    // The order of the names is their priority, and the return after the first press keeps one key
    // from pressing two buttons.
    for (const std::string& name : names)
        if (platform::ScreenTexture* b = findScreenButton(engine, name); b && b->started()) {
            ClickEventManager::CheckGUIClick(name);
            return true;
        }
    return false;
}

// The whole tag must match, case included. A texture with one of these tags can never take the
// highlight, even when it is the frontmost of its name.
bool ignoredTag(const std::string& tag) {
    return tag == "BG" || tag == "stuntBoard" || tag == "levelBoard" || tag == "Blood" || tag == "NotUi";
}

// The buttons a highlight may land on: on screen, shown and not a picture that touches pass through.
std::vector<platform::ScreenTexture*> buttons(platform::Engine& engine) {
    std::vector<platform::ScreenTexture*> found;
    const platform::Input& in = engine.input();
    for (platform::ScreenTexture* t : engine.scene().componentsOfType<platform::ScreenTexture>()) {
        const platform::Object& o = t->object();
        if (!t->enabled() || t->color.a <= 0.0f || !o.activeInHierarchy() || ignoredTag(o.tag())) continue;
        if (o.name() == "SelectionEffect") continue;
        if (findScreenButton(engine, o.name()) != t) continue; // only the frontmost of a name
        const platform::Rect r = t->screenRect(in.screenWidth, in.screenHeight);
        // The whole rectangle must fit, where findScreenButton is content with an overlap. On a
        // screen 800 wide, a button at x 750 and 100 wide ends at 850 and is left out here, though
        // pressFirst can still press it.
        if (r.width <= 0 || r.height <= 0 || r.x < 0 || r.y < 0 || r.x + r.width > in.screenWidth ||
            r.y + r.height > in.screenHeight)
            continue;
        found.push_back(t);
    }
    return found;
}

// In screen pixels with y growing upwards, which is why navigate gives Up a positive y.
platform::Vec2 centre(platform::Engine& engine, const platform::ScreenTexture& t) {
    const platform::Input& in = engine.input();
    const platform::Rect r = t.screenRect(in.screenWidth, in.screenHeight);
    return platform::Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
}

// Menus and the pause page take the arrow keys; a drive in play steers with them.
bool inMenus(platform::Engine& engine) {
    // A stopped clock counts as the pause page whatever the play area shows, so the arrow keys
    // work there too.
    if (engine.time().timeScale <= 0.0f) return true;
    const platform::Object* play = engine.scene().findWithTag(Tags::PlayAreaUI);
    return !play || !play->activeInHierarchy();
}

} // namespace

void KeyActions::apply(platform::Engine& engine) {
    const platform::Input& in = engine.input();
    pauseOnEscape(engine);
    if (in.keyDown("PadStart")) {
        // The clock is read once, so one press of Start either pauses or resumes, never both.
        if (engine.time().timeScale <= 0.0f)
            pressFirst(engine, {ObjectNames::Btn_Resume, ObjectNames::Btn_ResumeStunt});
        else
            pressFirst(engine, {ObjectNames::Btn_Pause, ObjectNames::Btn_PauseStunt});
    }
    handBrake(engine);
    navigate(engine);
}

// Plays one finger through its whole touch: a press held for three frames sends Began, Stationary,
// Stationary, and then Ended on the frame after.
void KeyActions::handBrake(platform::Engine& engine) {
    platform::Input& in = engine.input();
    const bool held = in.key("Space");
    if (!held && !handBrakeDown_) return;
    platform::Touch t;
    t.fingerId = kHandBrakeFinger;
    if (held && !handBrakeDown_) {
        platform::ScreenTexture* button = findScreenButton(engine, ObjectNames::Btn_Break);
        // handBrakeDown_ stays false here, so a Space held early starts its touch on the first
        // frame that shows the button.
        if (!button) return;
        // Kept for the rest of the touch, so it can still be ended in the same place once the
        // button has moved or gone.
        handBrakeAt_ = centre(engine, *button);
        t.phase = platform::TouchPhase::Began;
    } else {
        t.phase = held ? platform::TouchPhase::Stationary : platform::TouchPhase::Ended;
    }
    t.position = handBrakeAt_;
    handBrakeDown_ = held;
    in.touches.push_back(t);
}

void KeyActions::setFocus(platform::Engine& engine, const std::string& name) {
    if (name == focus_) return;
    // The last highlighted button gets its own colour back, if it is still there.
    if (!focus_.empty())
        for (platform::ScreenTexture* t : engine.scene().componentsOfType<platform::ScreenTexture>())
            if (t->object().name() == focus_) {
                // Takes the texture's present alpha, not the saved one, so a fade that ran during
                // the highlight is not undone.
                t->color = platform::Color(focusColor_.r, focusColor_.g, focusColor_.b, t->color.a);
                break;
            }
    focus_ = name;
    if (name.empty()) return;
    if (platform::ScreenTexture* t = findScreenButton(engine, name)) {
        // Must be saved before the tint goes on, or the highlight colour would be put back as the
        // button's own.
        focusColor_ = t->color;
        t->color = platform::Color(kHighlight.r, kHighlight.g, kHighlight.b, t->color.a);
    }
}

// The cases run from the most to the least exclusive, and each returns: settings panel, drive, way
// back, Return, arrows. The first two also drop the highlight, so no tint lingers where the arrows
// do not move it.
void KeyActions::navigate(platform::Engine& engine) {
    const platform::Input& in = engine.input();
    // The settings panel moves through its own rows.
    if (SettingsPanel* panel = SettingsPanel::mscript_settings; panel && panel->isOpen()) {
        setFocus(engine, "");
        return;
    }
    if (!inMenus(engine)) {
        setFocus(engine, "");
        // In a drive Return (A) taps the tutorial picture away, as a finger would, to bring the controls.
        platform::ScreenTexture* tutorial = findScreenButton(engine, "Tutorial");
        if (in.keyDown("Return") && tutorial) {
            platform::Input& pointer = engine.input();
            pointer.mouseDown[0] = true;
            pointer.mousePosition = centre(engine, *tutorial);
        }
        return;
    }
    const std::vector<platform::ScreenTexture*> candidates = buttons(engine);
    platform::ScreenTexture* current = nullptr;
    for (platform::ScreenTexture* t : candidates)
        if (t->object().name() == focus_) current = t;
    if (!current && !focus_.empty()) setFocus(engine, ""); // its page went away: its own colour back

    // The resume buttons come last, so PadB resumes only when none of the three ways back can be
    // pressed.
    if (in.keyDown("PadB")) {
        pressFirst(engine, {ObjectNames::Btn_HomeMenu, ObjectNames::Btn_BackGM, ObjectNames::Btn_BackCS,
                            ObjectNames::Btn_Resume, ObjectNames::Btn_ResumeStunt});
        return;
    }
    if (in.keyDown("Return")) {
        if (current) ClickEventManager::CheckGUIClick(current->object().name());
        return;
    }
    platform::Vec2 direction(0, 0);
    // With several arrows down in one frame the last test wins: Up with Right moves right.
    if (in.keyDown("Up")) direction = platform::Vec2(0, 1);
    if (in.keyDown("Down")) direction = platform::Vec2(0, -1);
    if (in.keyDown("Left")) direction = platform::Vec2(-1, 0);
    if (in.keyDown("Right")) direction = platform::Vec2(1, 0);
    if (direction == platform::Vec2(0, 0) || candidates.empty()) return;

    if (!current) {
        // The first key lands on the button highest up the screen, leftmost of a row.
        platform::ScreenTexture* first = candidates.front();
        for (platform::ScreenTexture* t : candidates) {
            const platform::Vec2 a = centre(engine, *t), b = centre(engine, *first);
            // Centres within a pixel in height count as one row: after (300, 200.5), a button at
            // (100, 200) still wins for being further left.
            if (a.y > b.y + 1.0f || (std::abs(a.y - b.y) <= 1.0f && a.x < b.x)) first = t;
        }
        setFocus(engine, first->object().name());
        return;
    }
    // The nearest button that way, counting a sideways step twice.
    const platform::Vec2 from = centre(engine, *current);
    platform::ScreenTexture* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (platform::ScreenTexture* t : candidates) {
        if (t == current) continue;
        const platform::Vec2 d = centre(engine, *t) - from;
        // The direction has length one, so along is the distance ahead in pixels and across the
        // distance to the side.
        const float along = d.x * direction.x + d.y * direction.y;
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        if (along <= 1.0f) continue;
        // Pressing Right, a button 100 ahead and 60 to the side costs 220, so one 200 straight
        // ahead wins with 200. On a tie the earlier candidate stays.
        const float cost = along + 2.0f * across;
        if (cost < bestCost) {
            bestCost = cost;
            best = t;
        }
    }
    // With nothing that way the highlight stays put; it does not wrap round to the other side.
    if (best) setFocus(engine, best->object().name());
}
