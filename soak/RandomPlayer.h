#pragma once

#include "platform/Input.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

// A restless player: taps, holds and drags with one or several fingers, on random points and on the centres
// of the buttons on screen, and presses keys. The same seed gives the same play for the same game.
class RandomPlayer {
public:
    RandomPlayer(std::uint64_t seed, float dt);

    // Fills this frame's touches and keys; starts a new action when the last one is over.
    void play(platform::Engine& engine);
    // Lifts every finger that is down and lets go of every key, this frame; the planned rest is dropped.
    void liftAll(platform::Input& in);

    // One finger's frames, from its first touch to its release.
    struct Step {
        platform::Vec2 at{0, 0};
        platform::TouchPhase phase = platform::TouchPhase::Began;
    };

private:
    struct Finger {
        int id = 0;
        std::vector<Step> steps;
        std::size_t next = 0;
        long delay = 0; // frames before its first touch
        platform::Vec2 last{0, 0};
    };

    void startAction(platform::Engine& engine);
    // Somewhere to touch: the centre of a button on screen, most often, or any point.
    platform::Vec2 target(platform::Engine& engine, bool preferButton);
    platform::Vec2 randomPoint(const platform::Input& in);
    long frames(double minSeconds, double maxSeconds);
    void addTap(int id, platform::Vec2 at, long delay);
    void addHold(int id, platform::Vec2 at, long length, long delay);
    void addDrag(int id, platform::Vec2 from, platform::Vec2 to, long length, long delay);
    int freeFingerId() const;

    std::mt19937_64 rng_;
    float dt_;
    std::vector<Finger> fingers_;
    std::map<std::string, long> heldKeys_; // frames left
    std::vector<std::string> newKeys_;     // go down in the next frame
    long idle_ = 0;
};
