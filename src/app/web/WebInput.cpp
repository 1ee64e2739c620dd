/*
 * Turns page events into engine input in two ways. Touch and mouse events only edit a list of
 * contacts, which endFrame later turns into one phase per contact, a movement and the mouse
 * fields; keys and gamepad buttons go to the engine's input as they arrive. A frame therefore
 * opens with beginFrame, takes its events and gamepad readings, and closes with endFrame, which
 * needs the screen size already set in the input. Contacts stay listed until their end has been
 * reported, so a tap that starts and finishes between two frames is still seen.
 */
#include "app/web/WebInput.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMaxExtent = 1 << 15;
constexpr double kGravity = 9.80665;

// A coordinate within 0 .. hi pixels; not-a-number counts as 0.
float clampTo(double v, double hi) {
    // Written as a negated comparison because every comparison with not-a-number is false, so it
    // lands here too; std::min alone would not catch it.
    if (!(v > 0.0)) return 0.0f;
    return static_cast<float>(std::min(v, hi));
}

} // namespace

platform::Vec3 WebInput::accelerationFromMotion(double x, double y, double z, int screenAngle) {
    // One unusable axis spoils the whole reading, so the phone counts as lying flat and still.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return platform::Vec3(0, 0, -1);
    // The browser reports the push that holds the phone up; the engine wants the pull of gravity, in g.
    double gx = -x / kGravity, gy = -y / kGravity, gz = -z / kGravity;
    // Turned to the screen's axes: at 90 degrees the phone lies on its right side, its top to the left.
    double sx = gx, sy = gy;
    // The double remainder brings negative angles into 0 to 359: -90 gives -90 + 360 = 270.
    // Upright on its side at 90 degrees the browser reads x = 9.80665, so gx = -1 and the result
    // is sy = -1, gravity towards the bottom of the screen.
    switch (((screenAngle % 360) + 360) % 360) {
    case 90:
        sx = -gy;
        sy = gx;
        break;
    case 180:
        sx = -gx;
        sy = -gy;
        break;
    case 270:
        sx = gy;
        sy = -gx;
        break;
    default:
        break;
    }
    auto bounded = [](double v) { return static_cast<float>(std::clamp(v, -8.0, 8.0)); };
    return platform::Vec3(bounded(sx), bounded(sy), bounded(gz));
}

std::string WebInput::keyName(const std::string& browserKey) {
    if (browserKey == "Escape") return "Escape";
    if (browserKey == "ArrowUp") return "Up";
    if (browserKey == "ArrowDown") return "Down";
    if (browserKey == "ArrowLeft") return "Left";
    if (browserKey == "ArrowRight") return "Right";
    if (browserKey == " ") return "Space";
    if (browserKey == "Enter") return "Return";
    // The size is in bytes, so an accented letter, two or more bytes in UTF-8, falls through to
    // the empty name, which key() ignores.
    if (browserKey.size() == 1) {
        char c = browserKey[0];
        if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return browserKey;
    }
    return {};
}

namespace {

// Standard-layout buttons and the engine's key names for them.
const std::pair<int, const char*> kPadButtons[] = {{0, "Return"}, {1, "PadB"},  {2, "Space"}, {9, "PadStart"},
                                                   {12, "Up"},    {13, "Down"}, {14, "Left"}, {15, "Right"}};
constexpr int kLeftTrigger = 6, kRightTrigger = 7;
constexpr double kStickDeadZone = 0.15;

// A button or axis the pad lacks, or one that is not finite, reads as 0, the same as untouched.
double reading(const std::vector<double>& values, int i) {
    if (i < 0 || i >= static_cast<int>(values.size()) || !std::isfinite(values[static_cast<std::size_t>(i)]))
        return 0.0;
    return values[static_cast<std::size_t>(i)];
}

} // namespace

void WebInput::gamepads(const std::vector<GamepadReading>& pads, platform::Input& input) {
    // Nothing plugged in, now or before: the analogue controls are nobody's to touch.
    if (pads.empty() && !hadPads_) return;
    // Remembered so that the first call after the last pad is unplugged still runs: it zeroes the
    // four analogue values and releases the pad's keys, and later calls return early.
    hadPads_ = !pads.empty();
    std::set<std::string> held;
    double left = 0, right = 0, brake = 0, gas = 0;
    for (const GamepadReading& pad : pads) {
        for (const auto& [index, name] : kPadButtons)
            if (reading(pad.buttons, index) > 0.5) held.insert(name);
        const double x = std::clamp(reading(pad.axes, 0), -1.0, 1.0);
        // Rescaled so the value starts from 0 at the edge of the dead zone instead of jumping: 0.1
        // gives 0, 0.575 gives 0.425 / 0.85 = 0.5, and 1 gives 1.
        const double beyond = std::max(std::abs(x) - kStickDeadZone, 0.0) / (1.0 - kStickDeadZone);
        (x < 0 ? left : right) += beyond;
        brake += std::clamp(reading(pad.buttons, kLeftTrigger), 0.0, 1.0);
        gas += std::clamp(reading(pad.buttons, kRightTrigger), 0.0, 1.0);
    }
    // Several pads add up, so the sums are capped at 1 here.
    input.analog["LeftStickLeft"] = static_cast<float>(std::min(left, 1.0));
    input.analog["LeftStickRight"] = static_cast<float>(std::min(right, 1.0));
    input.analog["LeftTrigger"] = static_cast<float>(std::min(brake, 1.0));
    input.analog["RightTrigger"] = static_cast<float>(std::min(gas, 1.0));
    // Only differences from the previous reading become key events; padKeys_ must keep the old set
    // until both loops are done.
    for (const std::string& name : held)
        if (!padKeys_.count(name)) key(name, true, input);
    for (const std::string& name : padKeys_)
        if (!held.count(name)) key(name, false, input);
    padKeys_ = std::move(held);
}

void WebInput::beginFrame(platform::Input& input) {
    input.beginFrame();
    // endFrame derives the mouse fields from the contacts itself.
    input.simulateMouseWithTouches = false;
    keys_.releaseLate(input);
}

// Skips contacts that have ended but are not yet reported, so a browser identifier used again in
// the same frame gets a new contact.
WebInput::Contact* WebInput::find(long identifier) {
    for (Contact& c : contacts_)
        if (c.identifier == identifier && !c.lifted && !c.canceled) return &c;
    return nullptr;
}

// Ended contacts still in the list keep their ids taken, so an id is not reused before its end is
// reported. With 0 and 2 in use the result is 1.
int WebInput::freeFingerId() const {
    for (int id = 0;; ++id)
        if (std::none_of(contacts_.begin(), contacts_.end(),
                         [id](const Contact& c) { return c.fingerId == id; }))
            return id;
}

void WebInput::press(long identifier, double cssX, double cssY) {
    // A second press of a contact that is still down changes nothing.
    if (find(identifier)) return;
    Contact c;
    c.fingerId = freeFingerId();
    c.identifier = identifier;
    c.cssX = cssX;
    c.cssY = cssY;
    contacts_.push_back(c);
}

void WebInput::fingerDown(long identifier, double cssX, double cssY) {
    // Browser identifiers are never negative; the mouse has its own.
    press(std::max(identifier, 0L), cssX, cssY);
}

void WebInput::fingerMoved(long identifier, double cssX, double cssY) {
    if (Contact* c = find(std::max(identifier, 0L))) {
        c->cssX = cssX;
        c->cssY = cssY;
    }
}

void WebInput::fingerUp(long identifier, double cssX, double cssY, bool canceled) {
    if (Contact* c = find(std::max(identifier, 0L))) {
        c->cssX = cssX;
        c->cssY = cssY;
        (canceled ? c->canceled : c->lifted) = true;
    }
}

void WebInput::mouseDown(double cssX, double cssY) {
    press(kMouse, cssX, cssY);
}

void WebInput::mouseMoved(double cssX, double cssY) {
    if (Contact* c = find(kMouse)) {
        c->cssX = cssX;
        c->cssY = cssY;
    }
}

void WebInput::mouseUp(double cssX, double cssY) {
    if (Contact* c = find(kMouse)) {
        c->cssX = cssX;
        c->cssY = cssY;
        c->lifted = true;
    }
}

void WebInput::key(const std::string& name, bool down, platform::Input& input) {
    if (name.empty()) return;
    if (down && input.keysHeld.count(name)) return; // auto-repeat
    keys_.key(name, down, input);
}

void WebInput::cancelAll(platform::Input& input) {
    // Only marked here: endFrame reports the cancellation and then drops them.
    for (Contact& c : contacts_)
        c.canceled = true;
    input.keysHeld.clear();
    keys_.clear();
    padKeys_.clear(); // buttons still held go down again
}

void WebInput::endFrame(platform::Input& input, double pixelsPerCss) {
    if (!(pixelsPerCss > 0.0) || !std::isfinite(pixelsPerCss)) pixelsPerCss = 1.0;
    const double w = std::clamp(static_cast<double>(input.screenWidth), 1.0, kMaxExtent);
    const double h = std::clamp(static_cast<double>(input.screenHeight), 1.0, kMaxExtent);
    input.touches.clear();
    std::vector<Contact> kept;
    for (Contact& c : contacts_) {
        if (c.canceled && c.fresh) continue; // never reported, so nothing to cancel
        // Pixels from the bottom-left; a CSS position names the pixel's corner, so half a pixel centres it.
        platform::Vec2 at(clampTo(c.cssX * pixelsPerCss + 0.5, w),
                          clampTo(h - c.cssY * pixelsPerCss - 0.5, h));
        platform::Touch t;
        t.fingerId = c.fingerId;
        t.position = at;
        t.deltaPosition = c.fresh ? platform::Vec2(0, 0) : at - c.reported;
        // Began comes before the end flags: a contact pressed and lifted within one frame is
        // reported as Began now, stays in the list, and is reported as Ended next frame.
        if (c.fresh)
            t.phase = platform::TouchPhase::Began;
        else if (c.canceled)
            t.phase = platform::TouchPhase::Canceled;
        else if (c.lifted)
            t.phase = platform::TouchPhase::Ended;
        else
            t.phase = at == c.reported ? platform::TouchPhase::Stationary : platform::TouchPhase::Moved;
        c.fresh = false;
        c.reported = at;
        input.touches.push_back(t);
        const bool over = t.phase == platform::TouchPhase::Ended || t.phase == platform::TouchPhase::Canceled;
        if (!over) kept.push_back(c);

        // Only a contact that begins while no pointer is set can become it, so a second finger
        // already down does not take over when the first lifts. Older contacts come first in the
        // list, so a new finger can take the pointer in the very frame the old one ends.
        if (pointerFinger_ < 0 && t.phase == platform::TouchPhase::Began) {
            pointerFinger_ = t.fingerId;
            input.mouseDown[0] = input.mouseHeld[0] = true;
            input.mousePosition = t.position;
        } else if (t.fingerId == pointerFinger_) {
            input.mousePosition = t.position;
            if (over) {
                // A cancelled contact lets go of the button without counting as a release.
                input.mouseUp[0] = t.phase == platform::TouchPhase::Ended;
                input.mouseHeld[0] = false;
                pointerFinger_ = -1;
            }
        }
    }
    contacts_ = std::move(kept);
    input.primaryFinger = pointerFinger_;
}
