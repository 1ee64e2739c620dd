#pragma once

#include "platform/Input.h"

#include <set>
#include <string>
#include <vector>

// Turns the page's touch, mouse and key events into the engine's input, frame by frame. Every finger keeps a
// small id of its own (the lowest free one, so a lone finger or the mouse is finger 0), and the first finger
// down is the primary pointer. Positions arrive in CSS pixels from the canvas's top-left.
class WebInput {
public:
    // Starts a frame: clears what lasts one frame and lets go of keys released in the last one.
    void beginFrame(platform::Input& input);
    // A finger of the page (its browser identifier) went down, moved, lifted or was cancelled.
    void fingerDown(long identifier, double cssX, double cssY);
    void fingerMoved(long identifier, double cssX, double cssY);
    void fingerUp(long identifier, double cssX, double cssY, bool canceled);
    // The left mouse button, as one more finger.
    void mouseDown(double cssX, double cssY);
    void mouseMoved(double cssX, double cssY);
    void mouseUp(double cssX, double cssY);
    // A key by the engine's name ("Up", "Escape", "A").
    void key(const std::string& name, bool down, platform::Input& input);
    // One gamepad as the browser's Gamepad interface reports it in its standard layout: stick axes (−1 to 1)
    // and button values (0 to 1).
    struct GamepadReading {
        std::vector<double> axes;
        std::vector<double> buttons;
    };
    // This frame's gamepads (the interface is read each frame; it sends no events), mapped as the desktop's
    // controllers: the left stick steers, the right and left triggers accelerate and brake, X is the hand
    // brake ("Space"), A is "Return", B "PadB", Start "PadStart" and the d-pad the arrow keys.
    void gamepads(const std::vector<GamepadReading>& pads, platform::Input& input);
    // Lets go of everything (the page lost focus: releases may never arrive).
    void cancelAll(platform::Input& input);
    // Ends the frame's events: lists every finger with its phase and movement, and sets the pointer.
    // `pixelsPerCss` converts to the drawing buffer's pixels.
    void endFrame(platform::Input& input, double pixelsPerCss);

    // The engine's acceleration (in g, lying flat face up reads (0, 0, -1), x along the long edge held in
    // landscape) from the browser's acceleration including gravity (m/s², the phone's upright frame, lying
    // flat reads +9.81 on z) and the screen's rotation in degrees.
    static platform::Vec3 accelerationFromMotion(double x, double y, double z, int screenAngle);
    // The engine's name for a browser key name (KeyboardEvent.key), or empty for keys the game never asks
    // about.
    static std::string keyName(const std::string& browserKey);

private:
    static constexpr long kMouse = -1;

    // A finger or the mouse button touching the page.
    struct Contact {
        int fingerId = 0;
        long identifier = 0;
        double cssX = 0, cssY = 0;
        platform::Vec2 reported{0, 0}; // where the last frame saw it, in pixels
        bool fresh = true;             // not yet reported as began
        bool lifted = false;
        bool canceled = false;
    };

    Contact* find(long identifier);
    void press(long identifier, double cssX, double cssY);
    int freeFingerId() const;

    std::vector<Contact> contacts_;
    int pointerFinger_ = -1;
    platform::KeyEvents keys_;
    std::set<std::string> padKeys_; // the key names gamepad buttons hold down
    bool hadPads_ = false;
};
