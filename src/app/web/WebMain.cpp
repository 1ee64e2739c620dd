// The browser's entry point: loads the stored progress, then plays the game on the page's canvas.

#include "app/ArrowKeys.h"
#include "app/LogLines.h"
#include "app/ScreenButtons.h"
#include "app/web/WebFrontend.h"
#include "app/web/WebStorage.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/RenderOptions.h"
#include "platform/ScreenTexture.h"
#include "scenes/Scenes.h"
#include "state/SceneNames.h"

#include <cmath>
#include <cstdio>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <memory>
#include <string>

namespace {

// The page lives as long as the tab; the game with it.
struct Game {
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<WebFrontend> frontend;
    std::string answer; // the last debug hook answer, kept alive for the page to read
};

Game& game() {
    static Game g;
    return g;
}

std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// One console line per event, as the headless runner prints them; errors go to the console's error list.
void printLine(const platform::Time& time, platform::Log::Level level, const std::string& line) {
    std::string text = logLine(time, level, line);
    std::FILE* stream = level == platform::Log::Level::Error ? stderr : stdout;
    std::fprintf(stream, "%s\n", text.c_str());
    std::fflush(stream);
}

void startGame() {
    Game& g = game();
    platform::EngineSettings settings;
    settings.prefsPath = WebStorage::kFolder / "prefs.txt";
    // Lines of the engine's start (the preference store reports while it loads) come before its clock runs.
    settings.logSink = [](platform::Log::Level level, const std::string& line) {
        printLine(platform::Time{}, level, line);
    };
    g.engine = std::make_unique<platform::Engine>(settings);
    platform::Engine& engine = *g.engine;
    engine.log().setSink([&engine](platform::Log::Level level, const std::string& line) {
        printLine(engine.time(), level, line);
    });
    // A developer opens the page with ?dev=1 to see why the game quietly did nothing.
    engine.log().setDeveloperLines(
        EM_ASM_INT({ return new URLSearchParams(location.search).get('dev') == '1' ? 1 : 0; }) != 0);
    BindArrowKeys(engine.virtualInput());
    // There is no real network: the placeholder ads only show on a page opened with ?ads=1.
    engine.ads().settings.enabled =
        EM_ASM_INT({ return new URLSearchParams(location.search).get('ads') == '1' ? 1 : 0; }) != 0;

    std::string error;
    g.frontend = WebFrontend::open(engine, error);
    if (!g.frontend) {
        std::fprintf(stderr, "error: the game cannot draw here: %s\n", error.c_str());
        EM_ASM(
            {
                if (Module.tarmacFailed) Module.tarmacFailed(UTF8ToString($0));
            },
            error.c_str());
        return;
    }
    // A phone's GPU pays for every pixel and every multisample: a touch-first browser starts at the medium
    // graphics preset (the player's own choice in the settings still wins).
    if (EM_ASM_INT({ return matchMedia('(pointer: coarse)').matches ? 1 : 0; }) != 0)
        engine.setRenderOptions(platform::renderOptionsFor(platform::GraphicsQuality::Medium));
    RegisterScenes(engine.scenes());
    engine.start(SceneNames::Startup);
    g.frontend->play();
}

} // namespace

// Debug hooks for the page's tests: a visible button's screen rectangle in CSS pixels from the top-left
// as JSON ({"x":…,"y":…,"width":…,"height":…}, and the size of its touch target: "touchWidth",
// "touchHeight"), or null.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tarmac_button_rect(const char* name) {
    Game& g = game();
    g.answer = "null";
    if (!g.engine || !name) return g.answer.c_str();
    platform::Engine& engine = *g.engine;
    platform::ScreenTexture* button = findScreenButton(engine, name);
    if (!button) return g.answer.c_str();
    const platform::Input& in = engine.input();
    platform::Rect r = button->screenRect(in.screenWidth, in.screenHeight);
    const platform::Rect touch = in.touchTarget(r);
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(WebFrontend::kCanvas, &cssWidth, &cssHeight);
    const double sx = in.screenWidth > 0 ? cssWidth / in.screenWidth : 1.0;
    const double sy = in.screenHeight > 0 ? cssHeight / in.screenHeight : 1.0;
    g.answer = "{\"x\":" + number(r.x * sx) + ",\"y\":" + number((in.screenHeight - r.y - r.height) * sy) +
               ",\"width\":" + number(r.width * sx) + ",\"height\":" + number(r.height * sy) +
               ",\"touchWidth\":" + number(touch.width * sx) +
               ",\"touchHeight\":" + number(touch.height * sy) + "}";
    return g.answer.c_str();
}

// A stored preference as JSON (a number), or null when the key holds nothing.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tarmac_pref(const char* key) {
    Game& g = game();
    g.answer = "null";
    if (!g.engine || !key) return g.answer.c_str();
    platform::PreferenceStore& prefs = g.engine->prefs();
    if (prefs.hasKey(key))
        g.answer = prefs.isFloat(key) ? number(prefs.getFloat(key)) : std::to_string(prefs.getInt(key));
    return g.answer.c_str();
}

// The first active object with that tag as JSON: its position and the way it faces ({"x":…,"y":…,"z":…,
// "fx":…,"fy":…,"fz":…}), or null.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tarmac_object_pose(const char* tag) {
    Game& g = game();
    g.answer = "null";
    if (!g.engine || !tag) return g.answer.c_str();
    const platform::Object* object = g.engine->scene().findWithTag(tag);
    if (!object) return g.answer.c_str();
    const platform::Vec3 at = object->transform().position();
    const platform::Vec3 facing = object->transform().forward();
    g.answer = "{\"x\":" + number(at.x) + ",\"y\":" + number(at.y) + ",\"z\":" + number(at.z) +
               ",\"fx\":" + number(facing.x) + ",\"fy\":" + number(facing.y) + ",\"fz\":" + number(facing.z) +
               "}";
    return g.answer.c_str();
}

// The game's clock as JSON ({"time":…,"unscaled":…,"frame":…}): the page's tests wait on the game's own
// progress, never on the wall clock.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tarmac_clock() {
    Game& g = game();
    g.answer = "null";
    if (!g.engine) return g.answer.c_str();
    const platform::Time& t = g.engine->time();
    g.answer = "{\"time\":" + number(t.time) + ",\"unscaled\":" + number(t.unscaledTime) +
               ",\"frame\":" + std::to_string(t.frameCount) + "}";
    return g.answer.c_str();
}

int main() {
    WebStorage::load(startGame);
    return 0;
}
