/*
 * Samples the car once per fixed step and moves the ghost on by the same step number, which makes
 * that number the common clock for samples, marks, splits and lap times. RunStarted opens a run
 * and loads the level's ghost, fixedUpdate records and looks for save points, and Mark compares a
 * passing with the ghost's. RunEnded closes the run and writes it out if it is a winning new best.
 * Mark and RunEnded do nothing when no run is open.
 */
#include "world/RunRecorder.h"

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Vehicle.h"
#include "state/GameSettings.h"
#include "state/LevelResults.h"
#include "state/StaticVariables.h"
#include "world/GhostCar.h"
#include "world/SavePoint.h"

#include <cmath>
#include <cstdio>

void RunRecorder::onEnable() {
    if (!mstatic_recorder) mstatic_recorder = this;
    if (mtext_split) mtext_split->object().setActive(false);
}

void RunRecorder::onDisable() {
    if (mstatic_recorder == this) mstatic_recorder = nullptr;
}

platform::Object* RunRecorder::car() {
    // The pointer is kept between steps, so it is checked for a destroyed car before use and
    // looked up again if needed.
    if (!car_ || car_->destroyed()) car_ = scene().findWithTag("Player");
    return car_;
}

// Returns null for a car without a vehicle controller; fixedUpdate then records its controls as
// zero.
const platform::VehicleController* RunRecorder::vehicleOf(platform::Object& player) {
    if (&player != vehicleOwner_ || !vehicle_) {
        vehicle_ = player.getComponent<platform::VehicleController>();
        vehicleOwner_ = &player;
    }
    return vehicle_.get();
}

std::string RunRecorder::SplitText(double seconds) {
    // Rounding to whole tenths comes first, so sign and digits agree: −1.24 gives 12 tenths and
    // reads as minus 1.2, while −0.04 gives 0 and takes the plus sign.
    const long tenths = std::lround(std::fabs(seconds) * 10.0);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%ld.%ld s", tenths / 10, tenths % 10);
    // A true minus sign, as a scoreboard shows it; a dead heat reads "+0.0 s".
    return (seconds < 0.0 && tenths > 0 ? "\u2212" : "+") + std::string(digits);
}

void RunRecorder::findSavePoints() {
    // Set even if nothing is found, so a course without save points is not searched again on each
    // retry.
    savePointsFound_ = true;
    for (SavePoint* point : scene().componentsOfType<SavePoint>()) {
        const auto* box = point->object().getComponent<platform::BoxCollider>();
        if (!box) continue;
        const platform::Transform& t = point->transform();
        // The car's middle is inside once its nose has reached the line, and until its tail has left it.
        constexpr float kCarHalfLength = 2.2f;
        // A box of 10 by 4 by 1 gives half sizes of 5, 2.5 and 2.7: the width stays, the height
        // gains 0.5 and the depth gains the car's half length.
        const platform::Vec3 half = box->size() * 0.5f + platform::Vec3(0.0f, 0.5f, kCarHalfLength);
        // The box's corner is its farthest point from the centre. For half sizes 5, 2.5 and 2.7
        // that is about 6.21, widened to about 6.28.
        const float reach = glm::length(half) * 1.01f + 0.01f;
        // Name and geometry are copied, so a line still works after its save point is gone.
        savePoints_.push_back(Line{point->object().name(), t.position() + t.rotation() * box->center(),
                                   glm::inverse(t.rotation()), half, reach * reach});
    }
}

void RunRecorder::passSavePoints(platform::Vec3 carPosition) {
    for (const Line& line : savePoints_) {
        // Far from the line the turn into its frame is spared (it keeps lengths, so nothing there can count).
        const platform::Vec3 away = carPosition - line.at;
        const float awaySquared = glm::dot(away, away);
        if (awaySquared > line.reachSquared && std::isfinite(awaySquared)) continue;
        const platform::Vec3 local = line.inverse * away;
        if (std::fabs(local.x) > line.half.x || std::fabs(local.y) > line.half.y ||
            std::fabs(local.z) > line.half.z)
            continue;
        // The car stays inside the box for several steps; the mark noted on the first one keeps
        // the others from counting.
        if (!run_.MarkStep(line.name)) Mark(line.name);
    }
}

// Drops whatever run was open without saving it; a caller that wants it kept calls RunEnded first.
void RunRecorder::RunStarted(const std::string& level) {
    if (!savePointsFound_) findSavePoints();
    run_ = RunRecording{};
    run_.level = level;
    run_.car = StaticVariables::sv_carSelectedNumber + 1;
    // One block for the longest run kept, so a long drive never grows it.
    run_.steps.reserve(RunRecording::kMaxSteps);
    recording_ = true;
    step_ = 0;
    ghost_.reset();
    if (GameSettings::current.ghosts && !replaying) {
        platform::Engine& e = engine();
        ghost_ = LoadRun(GhostPath(e.prefs().path(), level),
                         [&e](const std::string& line) { e.log().error(line); });
        // The ghost's file name keeps only letters and digits, so two levels can share a file and
        // the level inside must be compared. A ghost without steps is refused because fixedUpdate
        // takes its last index as size minus one.
        if (ghost_ && (ghost_->level != level || ghost_->steps.empty())) ghost_.reset();
        if (ghost_)
            e.log().info("Ghost: " + level + " " +
                         LapTimeText(static_cast<float>(RunRecording::SecondsAt(ghost_->endStep))));
    }
    if (mscript_ghost && !ghost_) mscript_ghost->Hide();
}

void RunRecorder::fixedUpdate() {
    if (!recording_) return;
    platform::Object* player = car();
    // At the cap the samples stop, but step_ goes on counting, so times and marks stay right.
    if (player && run_.steps.size() < RunRecording::kMaxSteps) {
        const platform::VehicleController* vehicle = vehicleOf(*player);
        const platform::Transform& t = player->transform();
        const platform::Vec3 position = t.position();
        const platform::Quat rotation = t.rotation();
        run_.steps.push_back(PackStep(position, rotation, vehicle ? vehicle->wheelSteerAngle() : 0.0f,
                                      vehicle ? vehicle->steerInput() : 0.0f,
                                      vehicle ? vehicle->accelInput() : 0.0f, vehicle && vehicle->handBrake));
        run_.finalPosition = position;
        run_.finalRotation = rotation;
        // Runs before step_ advances, so a mark carries the number of the step just sampled.
        passSavePoints(position);
    }
    if (ghost_ && mscript_ghost) {
        // A ghost that has finished stays at its last pose while the run goes on.
        const std::size_t at = std::min(static_cast<std::size_t>(step_), ghost_->steps.size() - 1);
        mscript_ghost->Show(ghost_->steps[at]);
    }
    ++step_;
}

void RunRecorder::update() {
    if (splitLeft_ <= 0.0f) return;
    splitLeft_ -= engine().time().deltaTime;
    if (splitLeft_ <= 0.0f && mtext_split) mtext_split->object().setActive(false);
}

void RunRecorder::Mark(const std::string& name) {
    if (!recording_) return;
    // Noted even without a ghost to compare with, since this run may become the next ghost and its
    // marks are then the ones raced against.
    run_.marks.push_back(RunMark{name, step_});
    if (!ghost_) return;
    const std::optional<std::int32_t> then = ghost_->MarkStep(name);
    if (!then) return;
    // Negative means ahead of the ghost. If a fixed step were 0.02 s, passing at step 150 against
    // the ghost's 160 would give −0.20 s.
    const double split = RunRecording::SecondsAt(step_) - RunRecording::SecondsAt(*then);
    char exact[48];
    std::snprintf(exact, sizeof exact, "%+.2f s", split);
    engine().log().info("Split: " + name + " " + exact);
    if (!mtext_split) return;
    mtext_split->text = SplitText(split);
    // Ahead of the ghost is good news.
    mtext_split->color =
        split < 0.0 ? platform::Color(0.3f, 1.0f, 0.35f, 1) : platform::Color(1, 0.32f, 0.28f, 1);
    mtext_split->object().setActive(true);
    splitLeft_ = kSplitSeconds;
}

// The first passing of gate 1 finds no open run and only starts one; each later passing closes a
// lap and opens the next.
void RunRecorder::LoopGate(const std::string& name) {
    if (name != kFirstLoopGate) {
        Mark(name);
        return;
    }
    if (recording_) {
        const float seconds = static_cast<float>(RunRecording::SecondsAt(step_));
        const LevelResult lap = RecordLevelTime(engine().prefs(), kLoopLevel, seconds, 0.0f);
        engine().log().info("Lap time: " + LapTimeText(lap.seconds) + " best " + LapTimeText(lap.best) +
                            (lap.newBest ? " new best" : ""));
        // Must come before RunStarted, which replaces the recorded run and sets the step count to
        // zero.
        RunEnded(true, lap.newBest);
    }
    RunStarted(kLoopLevel);
}

void RunRecorder::RunEnded(bool won, bool newBest) {
    if (!recording_) return;
    // Lowered first, so a second call for the same run changes nothing.
    recording_ = false;
    run_.won = won;
    run_.endStep = step_;
    if (mscript_ghost) mscript_ghost->Hide();
    engine().log().info("Run recorded: " + run_.level + " " + std::to_string(run_.steps.size()) + " steps");
    // A run cut short at the most steps kept cannot stand for the whole run.
    if (!won || !newBest || replaying || static_cast<std::size_t>(step_) > run_.steps.size()) return;
    // GhostPath is built from the same preference path and level as in RunStarted, so the next run
    // of this level finds this file.
    const std::string problem = SaveRun(GhostPath(engine().prefs().path(), run_.level), run_);
    if (problem.empty())
        engine().log().info("Ghost saved: " + run_.level);
    else
        engine().log().error("ghost: could not save " + run_.level + " (" + problem + ")");
}
