/*
 * Plays back a copy of the last recorded run by moving one clock, seconds_, and turning it into a
 * step index each frame. Open takes the copy, hides the page and the player's car and switches the
 * chase camera off; Close puts the scene back. In between, update advances the clock and poses the
 * recorded car, then lateUpdate places the main camera from the same clock. Both return at once
 * while open_ is false, so run_ is read only after Open has found steps in it.
 */
#include "world/RunReplay.h"

#include "controls/ChaseCamera.h"
#include "gui/UIparent.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "state/LevelResults.h"
#include "world/GhostCar.h"
#include "world/RunRecorder.h"

#include <algorithm>
#include <cmath>

namespace {

// The run must have at least one step, or size() - 1 wraps round. Times before the start give step
// 0 and times past the end the last step. At 0.02 s a step (30000 steps in ten minutes), 1.51 s is
// 75.5 and gives step 75.
std::size_t stepAt(const RunRecording& run, double seconds) {
    const double step = seconds / RunRecording::SecondsAt(1);
    return std::min(static_cast<std::size_t>(std::max(step, 0.0)), run.steps.size() - 1);
}

} // namespace

void RunReplay::onEnable() {
    // The first instance enabled keeps the slot, and onDisable clears it only for its holder.
    if (!mstatic_replay) mstatic_replay = this;
    if (mg_controls) mg_controls->setActive(false);
}

void RunReplay::onDisable() {
    if (mstatic_replay == this) mstatic_replay = nullptr;
}

bool RunReplay::Press(const std::string& name) {
    // Counts as handled even when Open declines; the other names are claimed only while a replay
    // is open.
    if (name == "Btn_Replay") {
        Open();
        return true;
    }
    if (!open_) return false;
    if (name == "Btn_ReplayCamera") {
        view_ = view_ == View::Chase ? View::Trackside : View::Chase;
    } else if (name == "Btn_ReplayPause") {
        paused_ = !paused_;
    } else if (name == "Btn_ReplaySpeed") {
        speed_ = speed_ == 1.0f ? 2.0f : 1.0f;
    } else if (name == "Btn_ReplayBack") {
        Close();
        return true;
    } else {
        return false;
    }
    caption();
    return true;
}

void RunReplay::Open() {
    const RunRecorder* recorder = RunRecorder::mstatic_recorder;
    if (open_ || !recorder || recorder->recording() || recorder->lastRun().steps.empty()) return;
    // A copy, so the replay does not depend on what the recorder holds later.
    run_ = recorder->lastRun();
    open_ = true;
    paused_ = false;
    speed_ = 1.0f;
    seconds_ = 0.0;
    view_ = View::Chase;
    hidden_.clear();
    for (UIparent* page : mscript_pages)
        if (page && page->object().activeSelf()) {
            page->object().setActive(false);
            // Only pages that were showing are remembered, so Close does not bring up one that was
            // hidden.
            hidden_.push_back(page);
        }
    showPlayer(false);
    if (platform::Object* camera = scene().findWithTag("MainCamera"))
        if (auto* chase = camera->getComponent<ChaseCamera>()) chase->setEnabled(false);
    if (mg_controls) mg_controls->setActive(true);
    engine().log().info("Replay: " + run_.level + " " + std::to_string(run_.steps.size()) + " steps");
    caption();
}

void RunReplay::Close() {
    if (!open_) return;
    open_ = false;
    if (mscript_car) mscript_car->Hide();
    if (mg_controls) mg_controls->setActive(false);
    showPlayer(true);
    if (platform::Object* camera = scene().findWithTag("MainCamera"))
        if (auto* chase = camera->getComponent<ChaseCamera>()) chase->setEnabled(true);
    // The page comes back as it came the first time.
    for (UIparent* page : hidden_) {
        page->object().setActive(true);
        page->MoveInGUI();
    }
    hidden_.clear();
}

void RunReplay::showPlayer(bool visible) {
    // The car that stands at the end of the run, and the arrow that floats over it, stand aside meanwhile.
    for (const char* tag : {"Player", "ArrowDirection"})
        if (platform::Object* o = scene().findWithTag(tag))
            for (platform::Renderer* r : o->getComponentsInChildren<platform::Renderer>(true))
                r->visible = visible;
}

void RunReplay::update() {
    if (!open_) return;
    if (!paused_) seconds_ += static_cast<double>(engine().time().deltaTime) * speed_;
    // The last index is one less than the count: 501 steps end at step 500, 10 s in.
    const double end = RunRecording::SecondsAt(static_cast<std::int32_t>(run_.steps.size() - 1));
    // At the end the replay holds on the last pose, paused, until it is played again or left.
    if (seconds_ >= end) {
        seconds_ = end;
        if (!paused_) {
            paused_ = true;
            caption();
        }
    }
    if (mscript_car) mscript_car->Show(run_.steps[stepAt(run_, seconds_)]);
    caption();
}

platform::Vec3 RunReplay::TracksidePoint(const RunRecording& run, std::size_t step) {
    // One camera for each stretch of the run, standing at the stretch's end, off to the right of the way.
    const std::size_t stretch = static_cast<std::size_t>(kTracksideSeconds / RunRecording::SecondsAt(1));
    // With stretches of 150 steps, step 200 gives (1 + 1) * 150 = 300, so the camera stands ahead
    // of the car; the last stretch is cut to the run's final step.
    const std::size_t at = std::min((step / stretch + 1) * stretch, run.steps.size() - 1);
    const RunStep& s = run.steps[at];
    const platform::Vec3 ahead = StepRotation(s) * platform::Vec3(0, 0, 1);
    const platform::Vec3 right(ahead.z, 0.0f, -ahead.x);
    // Over the verge at the road's edge: near enough to keep out of the buildings that line a street.
    constexpr float kAside = 5.5f, kUp = 4.5f;
    // A car pointing straight up or down leaves no sideways direction to normalise, so a fixed one
    // stands in.
    const platform::Vec3 across =
        glm::length(right) > 1e-3f ? glm::normalize(right) : platform::Vec3(1, 0, 0);
    return StepPosition(s) + across * kAside + platform::Vec3(0, kUp, 0);
}

void RunReplay::lateUpdate() {
    if (!open_) return;
    platform::Object* camera = scene().findWithTag("MainCamera");
    if (!camera) return;
    const RunStep& s = run_.steps[stepAt(run_, seconds_)];
    const platform::Vec3 car = StepPosition(s);
    platform::Transform& eye = camera->transform();
    if (view_ == View::Chase) {
        const platform::Vec3 ahead = StepRotation(s) * platform::Vec3(0, 0, 1);
        // The heading without its pitch, so the camera stays 7 m behind and 2.6 m above even on a
        // ramp; a vertical car falls back to +z.
        const platform::Vec3 flat = glm::length(glm::vec2(ahead.x, ahead.z)) > 1e-3f
                                        ? glm::normalize(platform::Vec3(ahead.x, 0, ahead.z))
                                        : platform::Vec3(0, 0, 1);
        eye.setPosition(car - flat * 7.0f + platform::Vec3(0, 2.6f, 0));
    } else {
        eye.setPosition(TracksidePoint(run_, stepAt(run_, seconds_)));
    }
    eye.lookAt(car + platform::Vec3(0, 0.8f, 0));
}

void RunReplay::caption() {
    if (!mtext_caption) return;
    mtext_caption->text = std::string("REPLAY  ") + (view_ == View::Chase ? "CHASE" : "TRACKSIDE") + "  " +
                          (speed_ == 2.0f ? "\u00D72" : "\u00D71") + (paused_ ? "  PAUSED" : "") + "   " +
                          LapTimeText(static_cast<float>(seconds_));
}
