#pragma once

#include "app/KeyActions.h"
#include "app/web/WebAudioOutput.h"
#include "app/web/WebInput.h"
#include "app/web/WebStorage.h"
#include "platform/Frontend.h"
#include "platform/render/SceneRenderer.h"

#include <memory>
#include <optional>
#include <string>

// The game in a web page: the page's touch, mouse, key and motion events in, the frame drawn on the
// full-page canvas through WebGL 2 and the mixed sound out through Web Audio. The browser calls the frames.
class WebFrontend : public platform::Frontend {
public:
    // The canvas the page draws on.
    static inline const char* const kCanvas = "#canvas";

    // Opens WebGL 2 on the canvas and the renderer and hooks the page's events; null with the reason in
    // `error` when the browser has no WebGL 2.
    static std::unique_ptr<WebFrontend> open(platform::Engine& engine, std::string& error);
    ~WebFrontend() override;
    WebFrontend(const WebFrontend&) = delete;
    WebFrontend& operator=(const WebFrontend&) = delete;

    // Sizes the canvas to the page, feeds the events since the last frame and measures the frame.
    bool beginFrame(platform::Engine& engine, float& deltaTime) override;
    // Draws the frame, tops the sound up and stores the preference file when it was saved.
    void endFrame(platform::Engine& engine) override;
    // Hands the frames to the browser's animation loop; returns at once.
    void play();

private:
    WebFrontend() = default;
    void hookEvents();
    void goneToBackground(bool hidden);
    // Reads the browser's gamepads into the input.
    void sampleGamepads(platform::Input& in);
    // The browser took the GPU away (memory pressure on a phone): nothing draws until it gives it back.
    void contextLost();
    // The GPU is back: every shader, mesh, texture and text is made again from the engine's own data.
    void contextRestored();

    platform::Engine* engine_ = nullptr;
    int glContext_ = 0;
    std::unique_ptr<platform::SceneRenderer> renderer_;
    std::unique_ptr<WebAudioOutput> audio_;
    WebInput input_;
    KeyActions keyActions_;
    WebStorage storage_;
    double pixelsPerCss_ = 1.0;
    std::optional<double> lastFrame_;
    bool hidden_ = false;
    bool contextLost_ = false;
    bool motionAsked_ = false;
};
