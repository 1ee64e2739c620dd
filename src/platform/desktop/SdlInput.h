#pragma once

#include "platform/Input.h"

#include <SDL.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The window as events see it: its size in event coordinates and in pixels (they differ on dense screens).
struct WindowSize {
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
};

// The engine's name for a key ("Escape", "Up", "Return", "A", "7"), or none for keys the game never asks
// about.
std::optional<std::string> keyName(SDL_Keycode key);

// The engine's name for a game-controller button: the d-pad as the arrow keys, A as "Return", X (the hand
// brake) as "Space", B as "PadB", Start as "PadStart"; none for the others.
std::optional<std::string> controllerButtonName(Uint8 button);

// Turns SDL events into the engine's input, frame by frame. The left mouse button is one more finger and the
// first finger down is the primary pointer, so the engine's own touch-to-pointer emulation is switched off.
class SdlInput {
public:
    // Starts a frame: clears what lasts one frame and lets go of what was released in the last one.
    void beginFrame(Input& input);
    // Applies one event.
    void handleEvent(const SDL_Event& event, const WindowSize& window, Input& input);
    // Ends the frame's events: lists every finger with its phase and movement, and sets the pointer.
    void endFrame(Input& input);
    // Closes every game controller that was opened.
    ~SdlInput();

private:
    // A mouse button or a finger touching the screen.
    struct Contact {
        int fingerId = 0;
        bool mouse = false;
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
        Vec2 position{0, 0};
        Vec2 reported{0, 0}; // where the last frame saw it
        bool fresh = true;   // not yet reported as began
        bool lifted = false;
        bool canceled = false;
    };

    Contact* findMouse();
    Contact* findFinger(SDL_TouchID touch, SDL_FingerID finger);
    void press(Contact contact);
    void cancelAll(Input& input);
    int freeFingerId() const;

    std::vector<Contact> contacts_;
    int pointerFinger_ = -1;
    bool buttonUpLater_[3] = {false, false, false};
    KeyEvents keys_;
    // Game controllers opened as they were plugged in, by SDL's instance id.
    std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> controllers_;

    void keyEvent(const std::string& name, bool down, Input& input);
    void controllerEvent(const SDL_Event& event, Input& input);
};

} // namespace platform
