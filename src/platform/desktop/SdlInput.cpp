/*
 * Collects SDL events between beginFrame and endFrame and turns them into one consistent frame of
 * engine input. Fingers and the left mouse button become contacts, which events only modify;
 * endFrame then gives each its phase and derives the pointer and mouse button 0 from them. The
 * other mouse buttons, keys and controller readings are written to the input as their events come.
 * A press and release within one frame are spread over two, so game code that looks once a frame
 * sees both.
 */
#include "platform/desktop/SdlInput.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int kMaxScreenExtent = 1 << 15;

// A usable extent in pixels: the pixel size, else the event size, within 1 .. kMaxScreenExtent.
int extent(int pixels, int points) {
    // A pixel size of 0 or less falls back to the event size, and if that is 0 too the result is
    // 1, so callers get a positive extent.
    int v = pixels > 0 ? pixels : points;
    return std::clamp(v, 1, kMaxScreenExtent);
}

// Within 0 .. hi; not-a-number counts as 0.
float clampTo(double v, int hi) {
    // Written as a negated test because every comparison with not-a-number is false; v <= 0.0
    // would let it through.
    if (!(v > 0.0)) return 0.0f;
    return static_cast<float>(std::min(v, static_cast<double>(hi)));
}

double scale(int pixels, int points) {
    // A window 1280 wide in events and 2560 in pixels gives 2. The test keeps an unset event size
    // from dividing by zero.
    return points > 0 ? static_cast<double>(extent(pixels, points)) / points : 1.0;
}

// A new window extent in event units, as pixels within 1 .. kMaxScreenExtent.
int resized(int points, double factor) {
    // Clamped before rounding, so the value handed to lround fits an int.
    double pixels = std::clamp(points * factor, 1.0, static_cast<double>(kMaxScreenExtent));
    return static_cast<int>(std::lround(pixels));
}

// Mouse coordinates count from the top-left in event units. They name the pixel's centre, so flipping to the
// bottom-left here and back to the top-left in the GUI lands in the same pixel.
Vec2 mouseToScreen(int x, int y, const WindowSize& w) {
    int pw = extent(w.pixelWidth, w.width), ph = extent(w.pixelHeight, w.height);
    // In a 600-pixel-high window at scale 1, row 0 becomes y 599.5 and row 599 becomes 0.5.
    // Without the half, row 0 would land on 600, one past the last pixel row.
    double px = (x + 0.5) * scale(w.pixelWidth, w.width);
    double py = ph - (y + 0.5) * scale(w.pixelHeight, w.height);
    return Vec2(clampTo(px, pw), clampTo(py, ph));
}

// Finger coordinates are fractions of the window from the top-left.
Vec2 touchToScreen(float x, float y, const WindowSize& w) {
    int pw = extent(w.pixelWidth, w.width), ph = extent(w.pixelHeight, w.height);
    return Vec2(clampTo(static_cast<double>(x) * pw, pw), clampTo((1.0 - static_cast<double>(y)) * ph, ph));
}

// The engine's index of an SDL mouse button other than the left one, or -1.
int buttonIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

std::optional<std::string> keyName(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
        return "Escape";
    case SDLK_UP:
        return "Up";
    case SDLK_DOWN:
        return "Down";
    case SDLK_LEFT:
        return "Left";
    case SDLK_RIGHT:
        return "Right";
    case SDLK_SPACE:
        return "Space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "Return";
    default:
        break;
    }
    // SDL's letter and digit keycodes are consecutive, so the offset carries over: SDLK_c is 2
    // past SDLK_a and gives "C". Keypad digits have codes outside these ranges and get no name.
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    return std::nullopt;
}

void SdlInput::beginFrame(Input& input) {
    // Runs before the late releases below, so that those are written into the new frame.
    input.beginFrame();
    input.simulateMouseWithTouches = false;
    // Releases that came in the frame of their press are reported a frame later, so no press is lost.
    for (int i = 1; i < 3; ++i)
        if (buttonUpLater_[i]) {
            input.mouseUp[i] = true;
            input.mouseHeld[i] = false;
            buttonUpLater_[i] = false;
        }
    keys_.releaseLate(input);
}

// Skips lifted and cancelled contacts, which stay in the list until endFrame, so a new press
// starts a contact of its own. The pointer is into contacts_ and is invalid after press, which may
// reallocate the vector.
SdlInput::Contact* SdlInput::findMouse() {
    for (Contact& c : contacts_)
        if (c.mouse && !c.lifted && !c.canceled) return &c;
    return nullptr;
}

SdlInput::Contact* SdlInput::findFinger(SDL_TouchID touch, SDL_FingerID finger) {
    for (Contact& c : contacts_)
        if (!c.mouse && c.touch == touch && c.finger == finger && !c.lifted && !c.canceled) return &c;
    return nullptr;
}

int SdlInput::freeFingerId() const {
    // Takes the lowest number not in use: with 0 and 2 taken it returns 1. A lifted contact keeps
    // its number until endFrame has reported the end, so two listed contacts never share one.
    for (int id = 0;; ++id)
        if (std::none_of(contacts_.begin(), contacts_.end(),
                         [id](const Contact& c) { return c.fingerId == id; }))
            return id;
}

void SdlInput::press(Contact contact) {
    contact.fingerId = freeFingerId();
    contact.reported = contact.position;
    contacts_.push_back(contact);
}

// Contacts are only marked here; endFrame reports the cancellation and drops them, and lets go of
// button 0 if one was the pointer. The other buttons go up without mouseUp, so losing focus does
// not look like a click.
void SdlInput::cancelAll(Input& input) {
    for (Contact& c : contacts_)
        c.canceled = true;
    for (int i = 1; i < 3; ++i) {
        input.mouseHeld[i] = false;
        buttonUpLater_[i] = false;
    }
    input.keysHeld.clear();
    keys_.clear();
}

void SdlInput::handleEvent(const SDL_Event& event, const WindowSize& window, Input& input) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches arrive as fingers of their own; their mouse copies would count twice.
        if (event.button.which == SDL_TOUCH_MOUSEID) return;
        Vec2 at = mouseToScreen(event.button.x, event.button.y, window);
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (event.button.button == SDL_BUTTON_LEFT) {
            // A release without a live contact is ignored, as happens when the button was held
            // while focus was lost.
            Contact* held = findMouse();
            if (down && !held) {
                Contact c;
                c.mouse = true;
                c.position = at;
                press(c);
            } else if (!down && held) {
                held->position = at;
                held->lifted = true;
            }
        } else if (int i = buttonIndex(event.button.button); i > 0) {
            if (down) {
                input.mouseDown[i] = input.mouseHeld[i] = true;
                // A second press in the same frame takes back the release still waiting, so the
                // button stays held.
                buttonUpLater_[i] = false;
            } else if (input.mouseDown[i]) {
                // mouseDown is still set, so the press belongs to this frame; beginFrame delivers
                // the release in the next one.
                buttonUpLater_[i] = true;
            } else if (input.mouseHeld[i]) {
                input.mouseUp[i] = true;
                input.mouseHeld[i] = false;
            }
        }
        // While a contact is the pointer, endFrame sets the position from it, and a mouse moving
        // beside a finger must not pull it away.
        if (pointerFinger_ < 0) input.mousePosition = at;
        break;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) return;
        Vec2 at = mouseToScreen(event.motion.x, event.motion.y, window);
        if (Contact* held = findMouse()) held->position = at;
        if (pointerFinger_ < 0) input.mousePosition = at;
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The mouse arrives as the mouse; its touch copies would count twice.
        const SDL_TouchFingerEvent& f = event.tfinger;
        if (f.touchId == SDL_MOUSE_TOUCHID) return;
        Vec2 at = touchToScreen(f.x, f.y, window);
        Contact* c = findFinger(f.touchId, f.fingerId);
        if (c) {
            c->position = at;
            // Once lifted, the contact is no longer found, so a later touch with the same SDL id
            // begins a new one. Motion or a lift without a known contact is dropped, which
            // silences a cancelled finger until it lands again.
            c->lifted = event.type == SDL_FINGERUP;
        } else if (event.type == SDL_FINGERDOWN) {
            Contact fresh;
            fresh.touch = f.touchId;
            fresh.finger = f.fingerId;
            fresh.position = at;
            press(fresh);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        std::optional<std::string> name = keyName(event.key.keysym.sym);
        if (!name) return;
        // Auto-repeat would otherwise count as new presses while a key is held.
        if (event.type == SDL_KEYDOWN && event.key.repeat) return;
        keyEvent(*name, event.type == SDL_KEYDOWN, input);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        controllerEvent(event, input);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESIZED) {
            // The event gives the size in event units, so the pixel density of the window passed
            // in is applied: 1000 units at density 2 become 2000 pixels.
            input.screenWidth = resized(event.window.data1, scale(window.pixelWidth, window.width));
            input.screenHeight = resized(event.window.data2, scale(window.pixelHeight, window.height));
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Releases may never arrive once another window has the keyboard and mouse.
            cancelAll(input);
        }
        break;
    default:
        break;
    }
}

// Keyboard keys and controller buttons both pass through here, so a button acts just like the key
// whose name it shares.
void SdlInput::keyEvent(const std::string& name, bool down, Input& input) {
    keys_.key(name, down, input);
}

namespace {

// A stick's resting wobble steers nothing; past it the reading runs from 0 to 1.
constexpr float kStickDeadZone = 0.15f;

float stick(Sint16 value) {
    // The lowest Sint16, -32768, divides to slightly below -1, hence the clamp.
    const float v = std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
    // Rescaled so the reading starts from 0 at the zone's edge instead of jumping to 0.15: half
    // deflection gives (0.5 - 0.15) / 0.85, about 0.41, and full deflection still gives 1.
    const float beyond = std::max(std::abs(v) - kStickDeadZone, 0.0f) / (1.0f - kStickDeadZone);
    return std::copysign(beyond, v);
}

// The names the axis events write. One added there must be added here too, or its last reading
// outlives an unplugged controller.
const char* const kControllerAnalog[] = {"LeftStickLeft", "LeftStickRight", "LeftTrigger", "RightTrigger"};

} // namespace

std::optional<std::string> controllerButtonName(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return "Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return "Down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return "Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return "Right";
    case SDL_CONTROLLER_BUTTON_A:
        return "Return";
    case SDL_CONTROLLER_BUTTON_B:
        return "PadB";
    case SDL_CONTROLLER_BUTTON_X:
        return "Space";
    case SDL_CONTROLLER_BUTTON_START:
        return "PadStart";
    default:
        return std::nullopt;
    }
}

void SdlInput::controllerEvent(const SDL_Event& event, Input& input) {
    switch (event.type) {
    // In this event SDL's which is a device index, while the removal event carries an instance id;
    // the id is stored with the handle so that removal can find it.
    case SDL_CONTROLLERDEVICEADDED:
        // Plugged in while the game runs (or there at the start): opened so that its events come.
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
            controllers_.emplace_back(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)), pad);
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        for (auto it = controllers_.begin(); it != controllers_.end();)
            if (it->first == event.cdevice.which) {
                SDL_GameControllerClose(it->second);
                it = controllers_.erase(it);
            } else {
                ++it;
            }
        // A controller pulled out mid-drive lets go of everything it held.
        for (const char* name : kControllerAnalog)
            input.analog.erase(name);
        for (Uint8 b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (std::optional<std::string> name = controllerButtonName(b); name && input.key(*name))
                keyEvent(*name, false, input);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const Sint16 value = event.caxis.value;
        switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            // One signed axis feeds two readings from 0 to 1. Both are written each time, so a
            // swing from full left to full right also sets the left one back to 0.
            input.analog["LeftStickLeft"] = std::max(-stick(value), 0.0f);
            input.analog["LeftStickRight"] = std::max(stick(value), 0.0f);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            input.analog["LeftTrigger"] = std::clamp(static_cast<float>(value) / 32767.0f, 0.0f, 1.0f);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            input.analog["RightTrigger"] = std::clamp(static_cast<float>(value) / 32767.0f, 0.0f, 1.0f);
            break;
        default:
            break;
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (std::optional<std::string> name = controllerButtonName(event.cbutton.button))
            keyEvent(*name, event.type == SDL_CONTROLLERBUTTONDOWN, input);
        break;
    default:
        break;
    }
}

SdlInput::~SdlInput() {
    for (auto& [id, pad] : controllers_)
        SDL_GameControllerClose(pad);
}

void SdlInput::endFrame(Input& input) {
    input.touches.clear();
    std::vector<Contact> kept;
    for (Contact& c : contacts_) {
        // Tested first, because a fresh contact would otherwise be reported as begun after its
        // cancellation.
        if (c.canceled && c.fresh) continue; // never reported, so nothing to cancel
        Touch t;
        t.fingerId = c.fingerId;
        t.position = c.position;
        t.deltaPosition = c.fresh ? Vec2(0, 0) : c.position - c.reported;
        // Fresh comes before lifted: a tap within one frame is reported as Began now, stays in the
        // list, and is Ended in the next frame.
        if (c.fresh) {
            t.phase = TouchPhase::Began;
        } else if (c.canceled) {
            t.phase = TouchPhase::Canceled;
        } else if (c.lifted) {
            t.phase = TouchPhase::Ended;
        } else {
            t.phase = c.position == c.reported ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        // Both fields must be updated before the contact is copied into kept, or the next frame
        // would report it as begun again and measure movement from the old place.
        c.fresh = false;
        c.reported = c.position;
        input.touches.push_back(t);
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) kept.push_back(c);

        // Only a beginning contact can become the pointer, so a second finger already down does
        // not take over when the first lifts.
        if (pointerFinger_ < 0 && t.phase == TouchPhase::Began) {
            pointerFinger_ = t.fingerId;
            input.mouseDown[0] = input.mouseHeld[0] = true;
            input.mousePosition = t.position;
        } else if (t.fingerId == pointerFinger_) {
            input.mousePosition = t.position;
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
                // A cancelled contact lets go of the button without counting as a release.
                input.mouseUp[0] = t.phase == TouchPhase::Ended;
                input.mouseHeld[0] = false;
                // Freed inside the loop: newer contacts stand later in the list, so one that
                // begins in this same frame can become the pointer at once.
                pointerFinger_ = -1;
            }
        }
    }
    contacts_ = std::move(kept);
    input.primaryFinger = pointerFinger_;
}

} // namespace platform
