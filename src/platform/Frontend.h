#pragma once

namespace platform {

class Engine;

// What a front-end (desktop window, browser page, headless runner) gives the engine: each frame's input
// and duration, and a place to show the finished frame.
class Frontend {
public:
    virtual ~Frontend() = default;
    // Fills the engine's input for the next frame and its duration in seconds; false ends the game.
    virtual bool beginFrame(Engine& engine, float& deltaTime) = 0;
    // Shows (or inspects) the frame that just ran.
    virtual void endFrame(Engine& engine) = 0;
};

// Plays frames until the front-end ends the game.
void runGame(Engine& engine, Frontend& frontend);

} // namespace platform
