// Plays the desktop game from its start-up scene, as `tarmac` does, until the first frame of "MainMenu" has
// been drawn and presented (and the GPU has finished it), then prints when that was as one line:
//   first-menu-frame entered_ns=… opened_ns=… first_frame_ns=… menu_built_ns=… drawn_ns=… game_s=… frames=…
// the wall clock (CLOCK_REALTIME) on entering main, with the window open, after the first frame, with the
// menu built and with its first frame drawn; bench/startup/measure.py compares them with the moment it
// launched the process. A benchmark tool, not a test: it reads the wall clock.
#include "app/DesktopFrontend.h"
#include "app/HeadlessRunner.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "scenes/Scenes.h"
#include "state/SceneNames.h"

#include <cstdio>
#include <ctime>
#include <epoxy/gl.h>
#include <iostream>
#include <string>

namespace {

long long wallNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

} // namespace

int main(int argc, char** argv) {
    const long long entered = wallNanoseconds();
    if (argc != 2) {
        std::fprintf(stderr, "usage: first_menu_frame PREFS_FILE\n");
        return 2;
    }
    platform::EngineSettings settings;
    settings.prefsPath = argv[1];
    settings.logSink = [](platform::Log::Level, const std::string&) {};
    platform::Engine engine(settings);
    engine.log().setSink([](platform::Log::Level, const std::string&) {});
    if (!checkStart(engine, false, std::cerr)) return 5;
    platform::GraphicsSettings graphics;
    graphics.width = settings.screenWidth;
    graphics.height = settings.screenHeight;
    std::string error;
    std::unique_ptr<DesktopFrontend> frontend = DesktopFrontend::open(engine, graphics, error);
    if (!frontend) {
        std::fprintf(stderr, "first_menu_frame: no window: %s\n", error.c_str());
        return 1;
    }
    const long long opened = wallNanoseconds();
    RegisterScenes(engine.scenes());
    startInScene(engine, SceneNames::Startup);
    float deltaTime = 0.0f;
    long long firstFrame = 0, menuBuilt = 0;
    while (frontend->beginFrame(engine, deltaTime)) {
        engine.runFrame(deltaTime);
        if (!menuBuilt && engine.scene().name() == SceneNames::MainMenu) menuBuilt = wallNanoseconds();
        frontend->endFrame(engine);
        if (!firstFrame) firstFrame = wallNanoseconds();
        if (menuBuilt) {
            glFinish();
            std::printf(
                "first-menu-frame entered_ns=%lld opened_ns=%lld first_frame_ns=%lld menu_built_ns=%lld "
                "drawn_ns=%lld game_s=%.3f frames=%ld\n",
                entered, opened, firstFrame, menuBuilt, wallNanoseconds(), engine.time().time,
                static_cast<long>(engine.time().frameCount));
            return 0;
        }
    }
    return 3;
}
