#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What a soak run watches, once a simulated minute.
struct SoakSample {
    int minute = 0;
    std::string scene;
    long rssKiB = 0;
    std::size_t objects = 0;
    int physics = 0;
    std::size_t routines = 0;
    std::size_t videoWaits = 0;   // of the routines, the boot object's waits for a video ad
    std::size_t delayedCalls = 0; // pending one-off calls
    std::size_t repeatingCalls = 0;
    std::size_t tweens = 0;
};

struct SoakResult {
    std::string scene;
    std::uint64_t seed = 0;
    long frames = 0;
    double wallSeconds = 0.0;
    std::set<std::string> visited;
    long loads = 0; // scene switches after the first
    long errorLines = 0;
    std::vector<SoakSample> samples;
    int pauseChecks = 0; // pause button tapped, paused and resumed
    int pauseHidden = 0; // checks where a pause, win or fail page rightly covered the button
    std::vector<std::string> designGrowth; // growth the game does on purpose, reported, not failed
    std::optional<std::string> failure;    // with the simulated time it happened at
};

// Plays `scene` headless at 60 frames a second for `minutes` simulated minutes with random input from `seed`;
// with `log`, prints the game's log lines to standard error as the headless runner would (to replay a
// failure).
SoakResult runSoak(const std::string& scene, double minutes, std::uint64_t seed, bool log = false);

// The one summary line of a run.
std::string summaryLine(const SoakResult& result);

// The resident memory of this process in KiB (0 when it cannot be read).
long residentKiB();
