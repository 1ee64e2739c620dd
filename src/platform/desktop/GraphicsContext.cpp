#include "platform/desktop/GraphicsContext.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// SDL and the GL driver keep per-process state for the window; a second one would share it badly.
bool g_open = false;
// Video and the GL library start with the first window and stay up: otherwise closing the last window
// unloads the GL driver, and every later window loads it again.
bool g_videoStarted = false;

std::string sdlError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "unknown SDL error";
}

void requestAttributes() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

// The context's "major.minor" from GL_VERSION, read without a GL loader (this file links none).
bool versionAtLeast33(int& major, int& minor) {
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlVersion = 0x1F02;
    const unsigned char* text = getString ? getString(kGlVersion) : nullptr;
    major = minor = 0;
    if (!text || std::sscanf(reinterpret_cast<const char*>(text), "%d.%d", &major, &minor) != 2) return false;
    return major > 3 || (major == 3 && minor >= 3);
}

} // namespace

void GraphicsContext::preferOffscreenWithoutDisplay() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

std::unique_ptr<GraphicsContext> GraphicsContext::open(const GraphicsSettings& settings, std::string& error) {
    if (g_open) {
        error = "a graphics context is already open";
        return nullptr;
    }
    if (!g_videoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = "no display to draw on (SDL video: " + sdlError() + ")";
            return nullptr;
        }
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            error = "no OpenGL library: " + sdlError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
        g_videoStarted = true;
    }
    std::unique_ptr<GraphicsContext> context(new GraphicsContext());
    g_open = true;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int width = std::max(settings.width, 1);
    const int height = std::max(settings.height, 1);

    // No multisampled window: the renderer multisamples in a surface of its own when the options ask for it.
    std::string lastError;
    requestAttributes();
    context->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!context->window_) {
        lastError = "cannot open a window: " + sdlError();
    } else if (context->glContext_ = SDL_GL_CreateContext(context->window_); !context->glContext_) {
        lastError = "no OpenGL 3.3 core context: " + sdlError();
        SDL_DestroyWindow(context->window_);
        context->window_ = nullptr;
    }
    if (!context->glContext_) {
        error = lastError;
        return nullptr;
    }
    SDL_GL_MakeCurrent(context->window_, context->glContext_);
    int major = 0, minor = 0;
    if (!versionAtLeast33(major, minor)) {
        error = "the OpenGL context is version " + std::to_string(major) + "." + std::to_string(minor) +
                ", below 3.3";
        return nullptr;
    }
    // A hidden surface is never shown, so waiting for the display would only slow it down.
    SDL_GL_SetSwapInterval(settings.hidden ? 0 : 1);
    return context;
}

GraphicsContext::~GraphicsContext() {
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    if (window_) SDL_DestroyWindow(window_);
    g_open = false;
}

int GraphicsContext::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GraphicsContext::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void GraphicsContext::present() {
    SDL_GL_SwapWindow(window_);
}

} // namespace platform
