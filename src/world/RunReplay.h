#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ScreenText.h"
#include "world/RunRecording.h"

#include <string>
#include <vector>

class GhostCar;
class UIparent;

// The replay of the run just played, offered on the win and fail pages: the recorded car drives the run
// again, seen from behind it or from fixed points beside the course, with pause and double speed; back
// returns to the page it came from.
class RunReplay : public platform::Component {
public:
    static inline RunReplay* mstatic_replay = nullptr;
    enum class View { Chase, Trackside };
    // Seconds of the run between two trackside cameras.
    static constexpr float kTracksideSeconds = 3.0f;

    // Set by the scene.
    GhostCar* mscript_car = nullptr;               // the recorded car, solid
    platform::Object* mg_controls = nullptr;       // the replay's buttons
    platform::ScreenText* mtext_caption = nullptr; // what is shown: view, speed, time
    std::vector<UIparent*> mscript_pages;          // the win and fail pages, left for the replay

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;

    // The dispatcher hands over a pressed button's name; true when it was one of the replay's.
    bool Press(const std::string& name);
    // Starts the replay of the last run recorded, if there is one.
    void Open();
    // Back to the page the replay was opened from.
    void Close();
    bool isOpen() const { return open_; }
    View view() const { return view_; }
    // Where the trackside camera stands for step `step` of `run`: beside the course, ahead of the car.
    static platform::Vec3 TracksidePoint(const RunRecording& run, std::size_t step);

private:
    void showPlayer(bool visible);
    void caption();

    RunRecording run_;
    std::vector<UIparent*> hidden_;
    bool open_ = false;
    bool paused_ = false;
    float speed_ = 1.0f;
    double seconds_ = 0.0;
    View view_ = View::Chase;
};
