#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

// How to open the game's drawing surface.
struct GraphicsSettings {
    std::string title = "Tarmac";
    int width = 1280;
    int height = 800;
    bool fullscreen = false;
    bool resizable = true;
    bool hidden = false; // for offscreen rendering (screenshots, tests, benchmarks)
};

// A window (or a hidden surface) with an OpenGL 3.3 core context, through SDL2. One at a time.
class GraphicsContext {
public:
    // Opens it; null with the reason in `error` when there is no display or no OpenGL 3.3.
    static std::unique_ptr<GraphicsContext> open(const GraphicsSettings& settings, std::string& error);
    // Picks SDL's offscreen (EGL) video driver when there is no display and no driver was chosen.
    static void preferOffscreenWithoutDisplay();
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // The SDL window behind it.
    SDL_Window* window() const { return window_; }
    // The size in pixels that drawing covers (follows resizes).
    int drawableWidth() const;
    int drawableHeight() const;
    // Shows the finished frame.
    void present();

private:
    GraphicsContext() = default;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
};

} // namespace platform
