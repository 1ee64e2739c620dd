#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/ScreenText.h"
#include "state/SceneNames.h"
#include "world/RunRecording.h"

#include <optional>
#include <string>
#include <vector>

class GhostCar;

namespace platform {
class VehicleController;
}

// Records every run of a level (a checkpoint run, a lap of the gate loop, a stunt course) step by step,
// races it against the level's ghost, shows the split at each gate or save point, and keeps a new best run
// as the level's ghost beside the preference file.
class RunRecorder : public platform::Component {
public:
    static inline RunRecorder* mstatic_recorder = nullptr;
    // A lap of the gate loop is kept under its scene's name, as a level's best is; it runs from gate 1 round.
    static inline const std::string kLoopLevel = SceneNames::CheckPoint;
    static inline const std::string kFirstLoopGate = "CheckPoint1";
    // How long a split stays on screen, seconds of game time.
    static constexpr float kSplitSeconds = 2.0f;

    // Set by the scene.
    GhostCar* mscript_ghost = nullptr;           // the best run's ghost
    platform::ScreenText* mtext_split = nullptr; // the split against it
    // Set by the headless runner while it replays a recording: nothing is saved.
    static inline bool replaying = false;

    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void update() override;

    // A run of `level` starts now (level controllers; a retry starts another).
    void RunStarted(const std::string& level);
    // The run passed gate `name`: noted, and the split shown against the ghost. Save points are found by the
    // recorder itself, since each goes once it is used and a retry from the start passes them again.
    void Mark(const std::string& name);
    // A gate of the endless loop was passed: the first gate ends one lap and starts the next.
    void LoopGate(const std::string& name);
    // The run ended; a win in a new best time becomes the level's ghost.
    void RunEnded(bool won, bool newBest);

    // The run being recorded or the last one ended, and whether one is being recorded.
    const RunRecording& lastRun() const { return run_; }
    bool recording() const { return recording_; }
    // The ghost raced in this run, if there is one.
    const std::optional<RunRecording>& ghost() const { return ghost_; }
    // The split text for a difference in seconds: "−1.2 s", "+0.8 s".
    static std::string SplitText(double seconds);

private:
    platform::Object* car();
    // The save points of the course, taken when its first run starts.
    struct Line {
        std::string name;
        platform::Vec3 at{0};
        platform::Quat inverse = platform::identityRotation(); // from the world into the line's frame
        platform::Vec3 half{0}; // half the space across, up and along that counts as passing
        // The square of a distance from `at` beyond which no turn of the line's box can reach, with room to
        // spare for rounding: a car farther away has not passed.
        float reachSquared = 0.0f;
    };
    void findSavePoints();
    void passSavePoints(platform::Vec3 carPosition);
    std::vector<Line> savePoints_;
    bool savePointsFound_ = false;

    RunRecording run_;
    std::optional<RunRecording> ghost_;
    bool recording_ = false;
    std::int32_t step_ = 0; // steps since the run started (also past the most kept)
    float splitLeft_ = 0.0f;
    platform::Object* car_ = nullptr;
    // The car's vehicle, looked up again only when the car changes or the vehicle goes.
    const platform::VehicleController* vehicleOf(platform::Object& player);
    platform::Object* vehicleOwner_ = nullptr;
    platform::Ref<platform::VehicleController> vehicle_;
};
