#include "app/web/WebFrontend.h"

#include "app/ScreenButtons.h"
#include "gui/ClickEventManager.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "scenes/SoundClips.h"
#include "state/SceneNames.h"

#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <vector>

namespace {

constexpr int kMaxCanvasExtent = 8192;
constexpr float kMaxFrameSeconds = 0.25f;
constexpr double kMaxStartupFrameSeconds = 1.0;

// A canvas extent in drawing-buffer pixels, within 1 .. kMaxCanvasExtent; not-a-number counts as 1.
int canvasPixels(double css, double ratio) {
    double v = css * ratio;
    if (!(v >= 1.0)) return 1;
    return static_cast<int>(std::lround(std::min(v, static_cast<double>(kMaxCanvasExtent))));
}

WebFrontend& self(void* data) {
    return *static_cast<WebFrontend*>(data);
}

// clang-format off
// The page's safe-area insets in CSS pixels: left, right, top, bottom.
EM_JS(void, web_safe_area, (float* out), {
    const s = window.tarmacSafeArea ? window.tarmacSafeArea() : [0, 0, 0, 0];
    for (let i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = s[i];
});

// The game chose tilt steering: the page asks for the sensor now and, if that needs a gesture, at the next.
EM_JS(void, web_motion_wanted, (), {
    Module.tarmacMotionWanted = true;
    if (window.tarmacAskMotion) window.tarmacAskMotion();
});
// clang-format on

// An inset in pixels from one in CSS pixels; what is not a sane number counts as none.
float insetPixels(float css, double pixelsPerCss) {
    const double v = css * pixelsPerCss;
    return std::isfinite(v) && v > 0.0 ? static_cast<float>(std::min(v, double(kMaxCanvasExtent))) : 0.0f;
}

} // namespace

std::unique_ptr<WebFrontend> WebFrontend::open(platform::Engine& engine, std::string& error) {
    std::unique_ptr<WebFrontend> f(new WebFrontend());
    f->engine_ = &engine;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // The renderer multisamples in a surface of its own when the options ask for it.
    attributes.antialias = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        error = "this browser has no WebGL 2";
        return nullptr;
    }
    f->glContext_ = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    f->renderer_ = platform::SceneRenderer::create(error);
    if (!f->renderer_) return nullptr;
    f->audio_ = std::make_unique<WebAudioOutput>(engine.audio());
    f->hookEvents();
    return f;
}

WebFrontend::~WebFrontend() {
    emscripten_cancel_main_loop();
    emscripten_html5_remove_all_event_listeners();
    renderer_.reset();
    if (glContext_ > 0) emscripten_webgl_destroy_context(glContext_);
}

void WebFrontend::hookEvents() {
    auto touches = [](int type, const EmscriptenTouchEvent* e, void* data) -> EM_BOOL {
        WebFrontend& f = self(data);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const double x = t.clientX, y = t.clientY;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
                f.input_.fingerDown(t.identifier, x, y);
            else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
                f.input_.fingerMoved(t.identifier, x, y);
            else
                f.input_.fingerUp(t.identifier, x, y, type == EMSCRIPTEN_EVENT_TOUCHCANCEL);
        }
        // Handled here: no scrolling, zooming, nor mouse copies of the touches.
        return EM_TRUE;
    };
    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, touches);
    emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, touches);
    emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, touches);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, touches);

    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE,
                                      [](int, const EmscriptenMouseEvent* e, void* data) -> EM_BOOL {
                                          if (e->button == 0)
                                              self(data).input_.mouseDown(e->clientX, e->clientY);
                                          return EM_TRUE;
                                      });
    // Moves and releases are heard on the whole window, so a drag that leaves the canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                      [](int, const EmscriptenMouseEvent* e, void* data) -> EM_BOOL {
                                          self(data).input_.mouseMoved(e->clientX, e->clientY);
                                          return EM_FALSE;
                                      });
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                    [](int, const EmscriptenMouseEvent* e, void* data) -> EM_BOOL {
                                        if (e->button == 0) self(data).input_.mouseUp(e->clientX, e->clientY);
                                        return EM_FALSE;
                                    });

    auto keys = [](int type, const EmscriptenKeyboardEvent* e, void* data) -> EM_BOOL {
        WebFrontend& f = self(data);
        const std::string name = WebInput::keyName(e->key);
        f.input_.key(name, type == EMSCRIPTEN_EVENT_KEYDOWN, f.engine_->input());
        return name.empty() ? EM_FALSE : EM_TRUE;
    };
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, keys);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, keys);

    // No tilt choice until the motion sensor has spoken (a computer has none; a phone may wait for the
    // player's permission, which the page asks for on the first tap).
    engine_->input().motionSensor = false;
    emscripten_set_devicemotion_callback(
        this, EM_FALSE, [](int, const EmscriptenDeviceMotionEvent* e, void* data) -> EM_BOOL {
            WebFrontend& f = self(data);
            if (!(e->supportedFields &
                  EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY))
                return EM_FALSE;
            EmscriptenOrientationChangeEvent o{};
            int angle = 0;
            if (emscripten_get_orientation_status(&o) == EMSCRIPTEN_RESULT_SUCCESS)
                angle = o.orientationAngle;
            // A sensor that reports: tilt steering is offered from now on.
            f.engine_->input().motionSensor = true;
            f.engine_->input().acceleration = WebInput::accelerationFromMotion(
                e->accelerationIncludingGravityX, e->accelerationIncludingGravityY,
                e->accelerationIncludingGravityZ, angle);
            return EM_FALSE;
        });

    emscripten_set_visibilitychange_callback(
        this, EM_FALSE, [](int, const EmscriptenVisibilityChangeEvent* e, void* data) -> EM_BOOL {
            self(data).goneToBackground(e->hidden != 0);
            return EM_FALSE;
        });
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                 [](int, const EmscriptenFocusEvent*, void* data) -> EM_BOOL {
                                     WebFrontend& f = self(data);
                                     f.input_.cancelAll(f.engine_->input());
                                     return EM_FALSE;
                                 });
    // Preventing the default is what lets the browser give the context back.
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE,
                                             [](int, const void*, void* data) -> EM_BOOL {
                                                 self(data).contextLost();
                                                 return EM_TRUE;
                                             });
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE,
                                                 [](int, const void*, void* data) -> EM_BOOL {
                                                     self(data).contextRestored();
                                                     return EM_TRUE;
                                                 });
    // Leaving the page (a reload, a closed tab) saves as going to the background does.
    emscripten_set_beforeunload_callback(this, [](int, const void*, void* data) -> const char* {
        self(data).goneToBackground(true);
        return nullptr;
    });
}

void WebFrontend::sampleGamepads(platform::Input& in) {
    std::vector<WebInput::GamepadReading> pads;
    if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
        const int count = emscripten_get_num_gamepads();
        for (int i = 0; i < count; ++i) {
            EmscriptenGamepadEvent pad{};
            if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected)
                continue;
            WebInput::GamepadReading r;
            r.axes.assign(pad.axis, pad.axis + std::clamp(pad.numAxes, 0, 64));
            for (int b = 0; b < std::clamp(pad.numButtons, 0, 64); ++b)
                r.buttons.push_back(std::max(pad.analogButton[b], pad.digitalButton[b] ? 1.0 : 0.0));
            pads.push_back(std::move(r));
        }
    }
    input_.gamepads(pads, in);
}

void WebFrontend::contextLost() {
    if (contextLost_) return;
    contextLost_ = true;
    // Its GPU objects are gone with the context; deleting them now is harmless and frees the bookkeeping.
    renderer_.reset();
    engine_->log().info("graphics: context lost");
}

void WebFrontend::contextRestored() {
    if (!contextLost_) return;
    emscripten_webgl_make_context_current(glContext_);
    // The restored context has no extensions enabled; emscripten enables its set again.
    EM_ASM(
        {
            const c = GL.getContext($0);
            if (c) {
                c.initExtensionsDone = false;
                GL.initExtensions(c);
            }
        },
        glContext_);
    std::string error;
    renderer_ = platform::SceneRenderer::create(error);
    if (!renderer_) {
        engine_->log().error("graphics: the context came back but cannot draw: " + error);
        return;
    }
    contextLost_ = false;
    engine_->log().info("graphics: context restored");
}

void WebFrontend::goneToBackground(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // A hidden tab is silent; the sound comes back with the page.
    EM_ASM(
        {
            if (Module.tarmacSoundHidden) Module.tarmacSoundHidden($0);
        },
        hidden);
    engine_->notifyBackground(hidden);
    // The browser stops calling frames in the background, so the save is stored now.
    storage_.syncIfSaved(engine_->prefs().path());
    // The time away is no frame of the game.
    lastFrame_.reset();
}

bool WebFrontend::beginFrame(platform::Engine& engine, float& deltaTime) {
    platform::Input& in = engine.input();
    input_.beginFrame(in);
    sampleGamepads(in);

    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    double ratio = emscripten_get_device_pixel_ratio();
    if (!(ratio > 0.0) || !std::isfinite(ratio)) ratio = 1.0;
    const int width = canvasPixels(cssWidth, ratio), height = canvasPixels(cssHeight, ratio);
    int current = 0, currentHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &current, &currentHeight);
    if (current != width || currentHeight != height)
        emscripten_set_canvas_element_size(kCanvas, width, height);
    in.screenWidth = width;
    in.screenHeight = height;
    pixelsPerCss_ = cssWidth >= 1.0 ? width / cssWidth : ratio;
    in.pixelsPerPoint = static_cast<float>(pixelsPerCss_);
    float safe[4] = {0, 0, 0, 0};
    web_safe_area(safe);
    in.safeInsets =
        platform::SafeInsets{insetPixels(safe[0], pixelsPerCss_), insetPixels(safe[1], pixelsPerCss_),
                             insetPixels(safe[2], pixelsPerCss_), insetPixels(safe[3], pixelsPerCss_)};
    if (in.motionWanted && !motionAsked_) {
        motionAsked_ = true;
        web_motion_wanted();
    }

    input_.endFrame(in, pixelsPerCss_);

    // Keys and gamepad buttons act as on the desktop (Escape presses the on-screen pause button).
    keyActions_.apply(engine);

    const double now = emscripten_get_now() / 1000.0;
    // A stall does not fling the game. The start-up scene moves nothing, and its first frames, which set the
    // graphics up, may be long: there a frame counts as long as it took, so the splash keeps its one second.
    const bool startup = engine.scene().name() == SceneNames::Startup;
    const double longest = startup ? kMaxStartupFrameSeconds : kMaxFrameSeconds;
    deltaTime = lastFrame_ ? static_cast<float>(std::clamp(now - *lastFrame_, 0.0, longest)) : 0.0f;
    lastFrame_ = now;
    return true;
}

void WebFrontend::endFrame(platform::Engine& engine) {
    const platform::Input& in = engine.input();
    if (renderer_ && !emscripten_is_webgl_context_lost(glContext_)) {
        emscripten_webgl_make_context_current(glContext_);
        renderer_->render(engine, in.screenWidth, in.screenHeight);
    }
    audio_->pump(engine.time().unscaledDeltaTime);
    storage_.syncIfSaved(engine.prefs().path());
    // The game's sounds are made one a frame while the splash plays, so the menu's first frame and its tune
    // do not wait for them (the first tap may start the sound at any moment); not in the first frames,
    // which set the graphics up.
    if (engine.time().frameCount >= 2) MakeNextSoundClip();
}

void WebFrontend::play() {
    // The running scene was made just now: its clock starts here, so the wait for the first frame counts.
    lastFrame_ = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop_arg(
        [](void* data) {
            WebFrontend& f = self(data);
            float deltaTime = 0.0f;
            if (!f.beginFrame(*f.engine_, deltaTime)) return;
            f.engine_->runFrame(deltaTime);
            f.endFrame(*f.engine_);
        },
        this, 0, EM_FALSE);
}
