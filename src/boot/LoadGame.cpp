/*
 * Drives the loading caption from two sides: repeating invokes raise the percentage, while three
 * routines start one another to cycle the dots. Both write through setCaption(), so the caption
 * shows the dots of whichever wrote last. The target's name is taken from sv_LoadScene in
 * onStart(), and update() follows that scene's availability.
 */
#include "boot/LoadGame.h"

#include "platform/Engine.h"
#include "platform/Format.h"
#include "state/StaticVariables.h"

void LoadGame::onStart() {
    levelName = StaticVariables::sv_LoadScene.value_or("");
    if (!wired(LoadingScreen, "LoadGame.LoadingScreen")) return;
    onScreenResize();
    LoadingScreen->transform().setLocalPosition(platform::Vec3(0, 0, 0));
    startRoutine(Loading1(mf_load), "Loading1");
}

void LoadGame::onScreenResize() {
    if (!wired(LoadingScreen, "LoadGame.LoadingScreen")) return;
    const platform::Input& input = engine().input();
    if (input.screenWidth > 0 && input.screenHeight > 0)
        LoadingScreen->pixelInset = platform::Rect{0, 0, static_cast<float>(input.screenWidth),
                                                   static_cast<float>(input.screenHeight)};
}

void LoadGame::update() {
    // One more repeating schedule every frame, never cancelled: the counter speeds up the longer it shows.
    if (engine().scenes().availability(levelName) != 1.0f) {
        // The schedules add up: with ten running, the counter gains about ten for each 0.01 s.
        invokeRepeating("PercentageInc", 0.01f, 0.01f, [this] { PercentageInc(); });
    } else {
        // Testing for equality is enough, because PercentageInc() stops at exactly 100.
        if (PercentageVale == 100) invoke("LoadLevel", 0.0f, [this] { LoadLevel(); });
        // A schedule made once the scene is available waits a second before its first step; those
        // made earlier keep running at their own pace.
        invokeRepeating("PercentageInc", 1.0f, 0.01f, [this] { PercentageInc(); });
    }
}

void LoadGame::LoadLevel() {
    engine().scenes().load(levelName);
}

void LoadGame::loadLevel(const std::string& name) {
    startRoutine(DisplayLoadingScreen(name), "DisplayLoadingScreen");
}

void LoadGame::PercentageInc() {
    // Many schedules call this, so the limit is tested first: it holds the counter at 100 and
    // leaves the caption to the dot routines from then on.
    if (PercentageVale >= 100) return;
    ++PercentageVale;
    setCaption("...");
}

void LoadGame::setCaption(const std::string& dots) {
    if (Text_Per) Text_Per->text = "Loading" + dots + std::to_string(PercentageVale) + "%";
}

// Each routine of the cycle starts the next and ends, so one full round takes three delays, 0.9 s
// at the default of 0.3 s. If Text_Per is not wired, the cycle stops and nothing restarts it.
platform::Routine LoadGame::Loading1(float delay) {
    co_await platform::WaitForSeconds{delay};
    if (!wired(Text_Per, "LoadGame.Text_Per")) co_return;
    setCaption(".");
    startRoutine(Loading2(delay), "Loading2");
}

platform::Routine LoadGame::Loading2(float delay) {
    co_await platform::WaitForSeconds{delay};
    if (!wired(Text_Per, "LoadGame.Text_Per")) co_return;
    setCaption("..");
    startRoutine(Loading3(delay), "Loading3");
}

platform::Routine LoadGame::Loading3(float delay) {
    co_await platform::WaitForSeconds{delay};
    if (!wired(Text_Per, "LoadGame.Text_Per")) co_return;
    setCaption("...");
    startRoutine(Loading1(delay), "Loading1");
}

// The name is taken by value, so the coroutine holds its own copy and the caller's string may go
// away while it is suspended.
platform::Routine LoadGame::DisplayLoadingScreen(std::string name) {
    auto progress = engine().scenes().loadInBackground(name);
    if (!progress) co_return;
    while (!progress->done) {
        loadProgress = progress->progress;
        engine().log().info("PercentageVale : " + platform::formatDecimal(loadProgress));
        if (Text_Per) Text_Per->text = "Loading" + platform::formatDecimal(loadProgress);
        co_await platform::NextFrame{};
    }
}
