#pragma once

#include "platform/Engine.h"
#include "scenes/Scenes.h"
#include "support/GameStateReset.h"

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// A temporary folder that removes itself.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("tarmac-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// One event the engine reported, with the frame it came in.
struct LoggedEvent {
    platform::Log::Level level;
    std::string text;
    long frame;
    double time;
};

// An engine on a fixed 1/60 s frame with a private preference file, every game scene registered, a fresh
// game state and every log line recorded.
struct TestEngine {
    static constexpr float kDt = 1.0f / 60.0f;

    TempDir dir;
    std::vector<LoggedEvent> events; // before the engine: its teardown still logs
    platform::Engine engine;

    explicit TestEngine(int width = 1280, int height = 800)
        : engine(platform::EngineSettings{dir.path / "prefs.txt", width, height, {}}) {
        resetGameState();
        engine.log().setSink([this](platform::Log::Level level, const std::string& text) {
            events.push_back({level, text, engine.time().frameCount, engine.time().time});
        });
        RegisterScenes(engine.scenes());
    }

    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(dt);
    }
    // Runs frames until `seconds` of real time have passed.
    void seconds(double s) { frames(static_cast<int>(std::lround(s / kDt))); }

    // The first frame on which that event came, or -1.
    long frameOf(platform::Log::Level level, const std::string& text) const {
        for (const auto& e : events)
            if (e.level == level && e.text == text) return e.frame;
        return -1;
    }
    long sceneFrame(const std::string& name) const { return frameOf(platform::Log::Level::Scene, name); }
    int count(platform::Log::Level level) const {
        int n = 0;
        for (const auto& e : events)
            n += e.level == level;
        return n;
    }
    platform::Scene& scene() { return engine.scene(); }
};
