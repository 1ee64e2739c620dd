/*
 * Samples the frame rate on each update, averages the samples at every interval and draws the
 * latest average in a window. update() fills accum and frames, the FPS() routine turns them into
 * sFPS and color and clears them, and onGui() shows the result. A reading therefore covers just
 * the frames since the one before.
 */
#include "gui/FPSDisplay.h"

#include "platform/Engine.h"
#include "platform/Format.h"

#include <algorithm>

namespace {
const platform::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const platform::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const platform::Color kYellow{1.0f, 1.0f, 0.0f, 1.0f};
const platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
} // namespace

void FPSDisplay::onStart() {
    startRoutine(FPS(), "FPS");
}

void FPSDisplay::update() {
    const platform::Time& time = engine().time();
    // Frames the game plays, not real ones: a paused game counts as 0.
    if (time.unscaledDeltaTime > 0.0f) accum += time.timeScale / time.unscaledDeltaTime;
    ++frames;
}

platform::Routine FPSDisplay::FPS() {
    for (;;) {
        // The mean of the per-frame rates, not frames over elapsed time: at normal speed, frames
        // of 10 ms and 40 ms give (100 + 25) / 2 = 62.5, not 40.
        const float fps = frames > 0 ? accum / static_cast<float>(frames) : 0.0f;
        sFPS = platform::formatFixed(fps, std::clamp(nbDecimal, 0, 10));
        color = fps >= 30.0f ? kGreen : fps > 10.0f ? kRed : kYellow;
        accum = 0.0f;
        frames = 0;
        // Readings follow real time, so a paused game still shows its rate dropping to 0.
        const double until = engine().time().unscaledTime + static_cast<double>(frequency);
        // Yields at least once even when frequency is zero or negative; otherwise the outer loop
        // would spin forever within one frame.
        do {
            co_await platform::NextFrame{};
        } while (engine().time().unscaledTime + 1e-6 < until);
    }
}

void FPSDisplay::onGui() {
    platform::Gui& gui = engine().gui();
    if (!style) {
        platform::GuiStyle made;
        made.textColor = kWhite;
        made.alignment = platform::TextAnchor::MiddleCenter;
        style = made;
    }
    gui.color = updateColor ? color : kWhite;
    startRect = gui.window(
        0, startRect, [this](int id) { DoMyWindow(id); }, "");
}

void FPSDisplay::DoMyWindow(int) {
    platform::Gui& gui = engine().gui();
    gui.label(platform::Rect{0, 0, startRect.width, startRect.height}, sFPS + " FPS", *style);
    if (allowDrag) {
        const platform::Input& input = engine().input();
        gui.dragWindow(platform::Rect{0, 0, static_cast<float>(input.screenWidth),
                                      static_cast<float>(input.screenHeight)});
    }
}
