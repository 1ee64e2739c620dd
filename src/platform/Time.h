#pragma once

namespace platform {

// The engine's clock. Game time is scaled by timeScale; physics steps use fixed slices of it.
struct Time {
    static constexpr float fixedDeltaTime = 0.02f;
    // The most physics steps one frame may run; a longer stall is dropped, not caught up.
    static constexpr int maxStepsPerFrame = 10;

    double time = 0.0;         // scaled seconds since start, at the start of this frame
    double unscaledTime = 0.0; // real seconds since start, at the start of this frame
    float deltaTime = 0.0f;    // scaled duration of this frame (fixedDeltaTime inside a physics step)
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    long frameCount = 0; // frames completed before this one
    bool inFixedStep = false;
};

} // namespace platform
