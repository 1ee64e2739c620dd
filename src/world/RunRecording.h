#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One physics step of a run: where the player's car was and what drove it, in 24 bytes.
struct RunStep {
    float x = 0, y = 0, z = 0;                       // position, metres
    std::int16_t qx = 0, qy = 0, qz = 0, qw = 32767; // rotation, each component × 32767
    std::int8_t wheelSteer = 0;                      // the front wheels' angle, in half degrees
    std::int8_t steer = 0;                           // steering input × 127, −1 left to 1 right
    std::int8_t accel = 0;                           // throttle (+) or brake (−) input × 127
    std::uint8_t handBrake = 0;                      // 1 while held
};
static_assert(sizeof(RunStep) == 24);

// A gate or save point passed, at a step of the run.
struct RunMark {
    std::string name;
    std::int32_t step = 0;
};

// A recorded run of a level: every physics step from its start, the marks passed, how it ended and the
// car's exact pose at the end. A best run is kept as the level's ghost.
struct RunRecording {
    // Bumped when the cars' handling changes, so ghosts driven with the old handling are left out.
    static constexpr std::uint32_t kTuningVersion = 1;
    // The most steps a run keeps (ten minutes): memory stays flat however long a drive goes on.
    static constexpr std::size_t kMaxSteps = 30000;

    std::string level;    // "Level3", "StuntScene01", "CheckPoint"
    std::int32_t car = 1; // the car number (1 to 10)
    std::vector<RunStep> steps;
    std::vector<RunMark> marks;
    bool won = false;
    std::int32_t endStep = -1;       // the step it ended at (won or failed); -1 while it runs
    platform::Vec3 finalPosition{0}; // exact, at the last step recorded
    platform::Quat finalRotation = platform::identityRotation();
    std::string tape; // the headless runner's input since the scene loaded, for `replay` (may be empty)

    // Seconds from the start to step `step`.
    static double SecondsAt(std::int32_t step);
    // The step at which mark `name` was first passed, if it was.
    std::optional<std::int32_t> MarkStep(const std::string& name) const;
};

// The step's pose and inputs in their compact form, and back.
RunStep PackStep(platform::Vec3 position, platform::Quat rotation, float wheelSteerDegrees, float steer,
                 float accel, bool handBrake);
platform::Vec3 StepPosition(const RunStep& step);
platform::Quat StepRotation(const RunStep& step);

// The recording as bytes with its version and checksum, and back; none (with the reason) when the bytes are
// damaged or from another version.
std::string EncodeRun(const RunRecording& run);
std::optional<RunRecording> DecodeRun(std::string_view bytes, std::string& problem);

// Where level `level`'s ghost is kept: "ghosts/LEVEL.run" in the folder of the preference file.
std::filesystem::path GhostPath(const std::filesystem::path& prefsFile, const std::string& level);
// Saves durably as the preference store does (temporary file, flush, rename, folder flush), then refreshes
// the last good copy beside it (".bak"); empty, or what went wrong.
std::string SaveRun(const std::filesystem::path& file, const RunRecording& run);
// Loads a saved run; a damaged file is set aside (said through `report`) and its last good copy taken
// instead. None when neither is there and whole.
std::optional<RunRecording> LoadRun(const std::filesystem::path& file,
                                    const std::function<void(const std::string&)>& report);
