// The headless runner: plays the game on a fixed frame time with scripted input and prints its event lines.
// Sections:
//   Options              the command line
//   Frames               the frame loop and the script's commands that last over frames
//   Touches              the fingers a script puts down, moves and lifts
//   Commands             one command run at its frame; screenshot and inspect
//   Start                the checks before the game starts, and runHeadless itself

#include "app/HeadlessRunner.h"

#include "app/Arguments.h"
#include "app/ArrowKeys.h"
#include "app/LogLines.h"
#include "app/ScreenButtons.h"
#include "app/StateDump.h"
#include "platform/DurableFile.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/ImageFile.h"
#include "platform/Resources.h"
#include "platform/ScreenText.h"
#include "platform/ScreenTexture.h"
#include "platform/Text3D.h"
#include "platform/desktop/GraphicsContext.h"
#include "platform/render/SceneRenderer.h"
#include "scenes/Scenes.h"
#include "state/GameSettings.h"
#include "state/SceneNames.h"
#include "state/StaticVariables.h"
#include "world/RunRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

// A folder of its own for a replay's copy of the preferences, gone when the replay is.
struct ReplayFolder {
    // The process id in the name keeps two replays running at once apart. Creation accepts a
    // folder that exists already and throws when it cannot make one.
    std::filesystem::path path;
    ReplayFolder() {
        path = std::filesystem::temp_directory_path() / ("tarmac-replay-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~ReplayFolder() {
        // With the error code a failed removal stays silent; an exception leaving a destructor
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ReplayFolder(const ReplayFolder&) = delete;
    ReplayFolder& operator=(const ReplayFolder&) = delete;
};

// Short fixed-point text for positions and sizes: at most three decimals, no trailing zeros.
std::string num(float v) {
    // 1.5 prints as "1.5" and 2 as "2"; -0.0001 rounds to "-0.000", is trimmed to "-0" and comes
    // out as "0". Infinity and NaN have no point and so skip the trimming. The largest float needs
    // under 50 characters, so the buffer holds any value.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

std::string vec(std::initializer_list<float> values) {
    std::string out = "(";
    bool first = true;
    for (float v : values) {
        out += (first ? "" : ",") + num(v);
        first = false;
    }
    return out + ")";
}

} // namespace

// ---- Options.

std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& args, std::string& error) {
    RunnerOptions o;
    auto value = [&](std::size_t& i) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    auto number = [&](const std::string& text, double& out) {
        char* end = nullptr;
        out = std::strtod(text.c_str(), &end);
        // The whole text must be a number: "1e3" passes, "2s" stops short of the end, and "inf",
        // "nan" and "1e999" fail the finite test. `out` is written even on failure, so callers
        // look at the result first.
        return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") continue;
        if (a == "--screen") {
            auto v = value(i);
            if (!v) return std::nullopt;
            // A screen of no size is allowed: it stands for a minimised window.
            const std::optional<PixelSize> size = parsePixelSize(*v, 0);
            if (!size) {
                error = "--screen takes WIDTHxHEIGHT in pixels, each 0 to 16384, such as 1280x800, not " +
                        platform::quoted(*v);
                return std::nullopt;
            }
            o.screenWidth = size->width;
            o.screenHeight = size->height;
        } else if (a == "--dt") {
            auto v = value(i);
            double d = 0;
            if (!v) return std::nullopt;
            // Below a tenth of a millisecond frame counts (wait S, timeouts) lose their meaning.
            if (!number(*v, d) || d < 0.0001 || d > 60) {
                error = "--dt takes a frame time in seconds, from 0.0001 to 60, not " + platform::quoted(*v);
                return std::nullopt;
            }
            o.dt = static_cast<float>(d);
        } else if (a == "--prefs") {
            auto v = value(i);
            if (!v) return std::nullopt;
            o.prefs = *v;
        } else if (a == "--scene") {
            auto v = value(i);
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--seconds") {
            auto v = value(i);
            double s = 0;
            if (!v) return std::nullopt;
            if (!number(*v, s) || s < 0 || s > 1e6) {
                error = "--seconds takes a number of seconds from 0 to 1000000, not " + platform::quoted(*v);
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--ads") {
            o.ads = true;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            error = "unknown option " + platform::shortened(a);
            return std::nullopt;
        } else if (o.script) {
            error = "only one script may be given";
            return std::nullopt;
        } else {
            o.script = a;
        }
    }
    return o;
}

// ---- Frames.

HeadlessRunner::HeadlessRunner(std::vector<ScriptCommand> commands, float dt, std::ostream& out,
                               std::ostream& err)
    : commands_(std::move(commands)), dt_(dt), out_(out), err_(err) {}

HeadlessRunner::~HeadlessRunner() = default;

long HeadlessRunner::frameCount(double seconds) const {
    // Rounds to the nearest frame: at a frame time of 0.1, 0.26 s is 3 frames and 0.04 s is none.
    // Callers that need a frame raise the result to 1 themselves.
    return std::lround(seconds / static_cast<double>(dt_));
}

std::string HeadlessRunner::stamp(platform::Engine& engine) const {
    return timeStamp(engine.time());
}

// Plays tape steps until one of them is a frame, so the preferences and placements recorded ahead
// of a frame take effect before it runs. Each of these steps is copied onto the runner's own tape,
// which lets a replayed run be recorded again. False means that the tape has ended and the
// comparison is done; beginFrame then carries on with the script in the same call.
bool HeadlessRunner::replayFrame(platform::Engine& engine, float& deltaTime) {
    using K = TapePlayer::Step::Kind;
    for (;;) {
        TapePlayer::Step step = replay_->next();
        switch (step.kind) {
        case K::PrefInt:
            engine.prefs().setInt(step.name, step.intValue);
            tape_.prefInt(step.name, step.intValue);
            break;
        case K::PrefFloat:
            engine.prefs().setFloat(step.name, step.floatValue);
            tape_.prefFloat(step.name, step.floatValue);
            break;
        case K::Place:
            if (platform::Object* target = engine.scene().findWithTag(step.name))
                target->transform().setPosition(step.at);
            tape_.place(step.name, step.at);
            break;
        case K::Frame:
            // The whole input is replaced and the frame time comes from the tape, so `--dt` and
            // the script's touches and keys have no part in a taped frame.
            engine.input() = std::move(step.input);
            deltaTime = step.dt;
            tape_.frame(engine.input(), deltaTime);
            return true;
        case K::Damaged:
            err_ << "replay: the recording's input tape breaks off\n";
            exitCode_ = 3;
            [[fallthrough]];
        case K::End:
            replay_.reset();
            checkReplay(engine);
            return false;
        }
    }
}

// Compares from coarse to fine and reports the first difference found. The order matters: the pose
// comparison walks as many steps as the new run has, so equal step counts must be established
// before it. A difference sets the exit code but does not stop the script.
void HeadlessRunner::checkReplay(platform::Engine& engine) {
    RunRecorder* recorder = RunRecorder::mstatic_recorder;
    const RunRecording& want = *replayed_;
    std::string differs;
    if (!recorder) {
        differs = "no run was recorded in this scene";
    } else {
        const RunRecording& got = recorder->lastRun();
        // Compares the bytes, not the values: 0.0 and -0.0 differ here although == calls them
        // equal, and two NaNs of the same bits match.
        auto sameBits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        if (got.level != want.level) {
            differs = "it ran " + platform::quoted(got.level) + ", not " + platform::quoted(want.level);
        } else if (got.steps.size() != want.steps.size()) {
            differs = std::to_string(got.steps.size()) + " steps, not " + std::to_string(want.steps.size());
        } else if (got.won != want.won || got.endStep != want.endStep) {
            differs = "it ended at step " + std::to_string(got.endStep) + (got.won ? " won" : "") +
                      ", not at step " + std::to_string(want.endStep) + (want.won ? " won" : "");
        } else if (got.marks.size() != want.marks.size() ||
                   !std::equal(got.marks.begin(), got.marks.end(), want.marks.begin(),
                               [](const RunMark& a, const RunMark& b) {
                                   return a.name == b.name && a.step == b.step;
                               })) {
            differs = "its gates came at other steps";
        } else if (!std::equal(got.steps.begin(), got.steps.end(), want.steps.begin(), sameBits)) {
            differs = "its poses went another way";
        } else if (!sameBits(got.finalPosition, want.finalPosition) ||
                   !sameBits(got.finalRotation, want.finalRotation)) {
            differs = "its final pose is not the same to the bit";
        }
    }
    if (differs.empty()) {
        out_ << stamp(engine) << " replay: the run matches its recording (" << want.steps.size()
             << " steps, final pose bit for bit)\n";
    } else {
        out_ << stamp(engine) << " replay: the run differs from its recording: " << differs << "\n";
        exitCode_ = 3;
    }
    // `want` refers into this, so it goes only after the message has read the step count.
    replayed_.reset();
}

void HeadlessRunner::record(platform::Engine& engine, const ScriptCommand& cmd) {
    RunRecorder* recorder = RunRecorder::mstatic_recorder;
    if (!recorder) {
        stop(cmd, "record: this scene records no runs");
        return;
    }
    RunRecording run = recorder->lastRun();
    // The tape goes onto a copy of the recorder's run. It holds the input since the game started,
    // not just since the run did, because a replay starts from the first scene again.
    run.tape = tape_.bytes();
    if (std::string problem = SaveRun(cmd.name, run); !problem.empty()) {
        stop(cmd, "record: " + problem);
        return;
    }
    out_ << stamp(engine) << " record: " << cmd.name << " (" << run.level << ", " << run.steps.size()
         << " steps)\n";
}

// Sources of input come in a fixed order: a replay's tape first, then the planned frames, then
// resting fingers and keys. Commands run only when no planned frame is left, so each sees the
// world as the frames before it left it. False ends the game, either because a command failed or
// because script and idle frames are used up.
bool HeadlessRunner::beginFrame(platform::Engine& engine, float& deltaTime) {
    if (stopped_) return false;
    if (replay_ && replayFrame(engine, deltaTime)) return true;
    platform::Input& in = engine.input();
    in.beginFrame();
    // Held keys are put together anew each frame, so a key is released by not being added again.
    in.keysHeld.clear();
    if (planned_.empty() && !planNext(engine)) {
        if (stopped_ || idleFrames_ <= 0) return false;
        --idleFrames_;
    }
    if (!planned_.empty()) {
        PlannedFrame& frame = planned_.front();
        in.touches = frame.touches;
        if (frame.mouseDown || frame.mouseUp) in.mousePosition = frame.mouse;
        if (frame.mouseDown) in.mouseDown[0] = in.mouseHeld[0] = true;
        if (frame.mouseUp) {
            in.mouseUp[0] = true;
            in.mouseHeld[0] = false;
        }
        // The entry is counted down in place: one with a repeat of 3 serves three frames and
        // leaves the queue with the third.
        if (--frame.repeat <= 0) planned_.pop_front();
    }
    // Fingers put down with `down` rest wherever no planned touch moves or lifts them.
    for (const auto& [finger, at] : resting_) {
        // A finger may appear once in a frame, so a planned touch takes the place of the resting
        // one. This is also what lets planDrag move the resting point ahead of the frames that
        // travel there.
        const bool planned = std::any_of(in.touches.begin(), in.touches.end(),
                                         [f = finger](const platform::Touch& t) { return t.fingerId == f; });
        if (planned) continue;
        platform::Touch t;
        t.fingerId = finger;
        t.position = at;
        t.phase = platform::TouchPhase::Stationary;
        in.touches.push_back(t);
    }
    for (auto it = heldKeys_.begin(); it != heldKeys_.end();) {
        in.keysHeld.insert(it->first);
        it = --it->second <= 0 ? heldKeys_.erase(it) : std::next(it);
    }
    for (const std::string& key : pendingKeys_) {
        in.keysDown.insert(key);
        in.keysHeld.insert(key);
    }
    pendingKeys_.clear();
    // Keys and controller buttons act as in the windowed game.
    keyActions_.apply(engine);
    deltaTime = dt_;
    tape_.frame(in, deltaTime);
    return true;
}

void HeadlessRunner::endFrame(platform::Engine& /*engine*/) {
    out_.flush();
}

// Runs commands until one of them plans a frame, so commands that plan none, such as setting a
// preference or inspecting, take effect back to back between two frames. A drive or wait in
// progress holds up the commands after it. False means nothing was planned: the script has ended
// or stopped.
bool HeadlessRunner::planNext(platform::Engine& engine) {
    while (planned_.empty() && !stopped_) {
        if (active_) {
            stepActive(engine);
        } else if (next_ < commands_.size()) {
            // The index moves on before the command runs; stepActive relies on this to look at the
            // command that follows.
            execute(engine, commands_[next_++]);
        } else {
            break;
        }
    }
    return !planned_.empty();
}

// Called by the log sink for each line, without its time stamp. The match is for the whole text,
// bare or behind "log: ", and is remembered until stepActive next looks. Events before the command
// became active do not count.
void HeadlessRunner::noteEvent(const std::string& event) {
    if (!active_ || active_->cmd->until.empty()) return;
    const std::string& wanted = active_->cmd->until;
    if (event == wanted || event == "log: " + wanted) active_->seen = true;
}

void HeadlessRunner::startActive(const ScriptCommand& cmd) {
    // Keeps a pointer into `commands_`, which therefore must not change while a command is active.
    active_ = Active{&cmd, frameCount(cmd.hasSeconds ? cmd.seconds : kDefaultMaxSeconds), false};
}

// One call either finishes the command, gives up on it or plans a single frame, so the world is
// looked at afresh each frame.
void HeadlessRunner::stepActive(platform::Engine& engine) {
    Active& active = *active_;
    const ScriptCommand& cmd = *active.cmd;
    const bool driving = cmd.kind == ScriptCommand::Kind::Drive;
    if (driving) driver_.observe(engine, dt_);
    // With an awaited event only that event ends the command, even for a drive that has arrived;
    // without one, a drive ends on arrival.
    const bool done = cmd.until.empty() ? driving && driver_.arrived() : active.seen;
    if (done) {
        // `active` dangles from here on, while `cmd` lives in `commands_` and stays valid.
        active_.reset();
        // The fingers stay on the controls into a following drive; anything else starts with them lifted.
        const bool drivesOn = next_ < commands_.size() && commands_[next_].kind == ScriptCommand::Kind::Drive;
        if (driving && !drivesOn) {
            PlannedFrame lift;
            lift.touches = driver_.release();
            if (!lift.touches.empty()) planned_.push_back(lift);
        }
        return;
    }
    // Tested after `done`, so an event in the last allowed frame still counts: with 2 frames
    // allowed, two calls plan a frame and the third checks once more before it gives up.
    if (active.framesLeft <= 0) {
        // The message reads the active command and the driver's route, so it is made before both
        // are let go.
        const std::string message = activeTimeout();
        active_.reset();
        driver_.release();
        stop(cmd, message);
        return;
    }
    --active.framesLeft;
    PlannedFrame frame;
    if (driving) frame.touches = driver_.act(engine);
    planned_.push_back(frame);
}

// Reads such as "drive: the route was not driven within 60 s; point 2 of 3 (10,4) was not reached;
// the car is at (8,4), 2 m from it".
std::string HeadlessRunner::activeTimeout() const {
    const ScriptCommand& cmd = *active_->cmd;
    const std::string seconds = num(static_cast<float>(cmd.hasSeconds ? cmd.seconds : kDefaultMaxSeconds));
    std::string message = cmd.kind == ScriptCommand::Kind::Drive ? "drive: " : "waitfor: ";
    message += cmd.until.empty() ? "the route was not driven" : platform::quoted(cmd.until) + " did not come";
    message += " within " + seconds + " s";
    if (cmd.kind != ScriptCommand::Kind::Drive) return message;
    const ScriptedDriver::Route& route = driver_.route();
    if (driver_.arrived()) {
        message += "; the route's end was reached";
    } else {
        const platform::Vec2 p = route.points[driver_.nextPoint()];
        message += "; point " + std::to_string(driver_.nextPoint() + 1) + " of " +
                   std::to_string(route.points.size()) + " " + vec({p.x, p.y}) + " was not reached";
        if (auto car = driver_.carPosition()) {
            const float away = std::hypot(car->x - p.x, car->z - p.y);
            message += "; the car is at " + vec({car->x, car->z}) + ", " + num(away) + " m from it";
        }
    }
    if (!driver_.carPosition()) message += "; no car tagged \"Player\" is in the scene";
    return message;
}

// ---- Touches.

void HeadlessRunner::planTouch(int finger, platform::TouchPhase phase, platform::Vec2 at) {
    platform::Touch t;
    t.fingerId = finger;
    t.position = at;
    auto last = fingers_.find(finger);
    // The movement is measured from where the finger was last planned to be, not from what has
    // been played: from (100,50) to (110,50) it is (10,0). A finger that begins, or is not known,
    // has moved by nothing.
    t.deltaPosition = (last != fingers_.end() && phase != platform::TouchPhase::Began) ? at - last->second
                                                                                       : platform::Vec2(0, 0);
    t.phase = phase;
    if (phase == platform::TouchPhase::Ended || phase == platform::TouchPhase::Canceled) {
        fingers_.erase(finger);
    } else {
        fingers_[finger] = at;
    }
    // Each touch gets a frame of its own, so touches planned one after another happen in
    // successive frames.
    PlannedFrame frame;
    frame.touches.push_back(t);
    planned_.push_back(frame);
}

std::optional<platform::Vec2> HeadlessRunner::buttonCentre(platform::Engine& engine,
                                                           const std::string& name) {
    platform::ScreenTexture* button = findScreenButton(engine, name);
    if (!button) return std::nullopt;
    const platform::Input& in = engine.input();
    // A texture partly off screen is pressed where it shows: from x -20 with a width of 100 it
    // spans 0 to 80, centre 40. The rectangle has to overlap the screen for this to give a point
    // on it.
    platform::Rect r = button->screenRect(in.screenWidth, in.screenHeight);
    // The centre of the part that lies on screen.
    float left = std::max(r.x, 0.0f), right = std::min(r.x + r.width, static_cast<float>(in.screenWidth));
    float bottom = std::max(r.y, 0.0f), top = std::min(r.y + r.height, static_cast<float>(in.screenHeight));
    return platform::Vec2((left + right) * 0.5f, (bottom + top) * 0.5f);
}

void HeadlessRunner::planDrag(int finger, platform::Vec2 to, double seconds) {
    // The finger must be resting already; looking up an unknown one would quietly make it rest at
    // (0,0).
    const platform::Vec2 from = resting_[finger];
    const long n = std::max(1L, frameCount(seconds));
    // Starts at 1 since the finger already is at `from`: over 4 frames from x 0 to 100 it passes
    // 25, 50, 75 and 100.
    for (long i = 1; i <= n; ++i)
        planTouch(finger, platform::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / n));
    resting_[finger] = to;
}

void HeadlessRunner::planHold(int finger, platform::Vec2 at, double seconds) {
    planTouch(finger, platform::TouchPhase::Began, at);
    // Counts the frames between press and release: 5 frames of hold give one Began, 4 Stationary
    // in a single repeated entry and then Ended. A hold of one frame or less has no resting part.
    long rest = std::max(1L, frameCount(seconds)) - 1;
    if (rest > 0) {
        planTouch(finger, platform::TouchPhase::Stationary, at);
        planned_.back().repeat = rest;
    }
    planTouch(finger, platform::TouchPhase::Ended, at);
}

// ---- Commands.

void HeadlessRunner::stop(const ScriptCommand& cmd, const std::string& message) {
    err_ << "script line " << cmd.line << ": " << message << "\n";
    exitCode_ = 3;
    stopped_ = true;
}

// Runs one command at its place between frames. A command acts at once, plans frames for
// beginFrame to play, or becomes the active one that stepActive carries on; one that cannot be
// carried out ends the script there.
void HeadlessRunner::execute(platform::Engine& engine, const ScriptCommand& cmd) {
    using K = ScriptCommand::Kind;
    switch (cmd.kind) {
    case K::Wait:
    case K::Frames: {
        long n = cmd.kind == K::Wait ? frameCount(cmd.seconds) : cmd.frames;
        // A wait that rounds to no frames must not plan one: beginFrame plays an entry before it
        // counts it down, so a repeat of 0 would still last a frame.
        if (n > 0) {
            PlannedFrame idle;
            idle.repeat = n;
            planned_.push_back(idle);
        }
        break;
    }
    case K::Tap:
        planTouch(0, platform::TouchPhase::Began, cmd.point);
        planTouch(0, platform::TouchPhase::Ended, cmd.point);
        break;
    case K::Touch:
        // A raw touch does not make the finger rest: the script has to plan its later phases
        // itself.
        planTouch(cmd.finger, cmd.phase, cmd.point);
        break;
    case K::Hold:
        planHold(cmd.finger, cmd.point, cmd.seconds);
        break;
    case K::Down: {
        platform::Vec2 at = cmd.point;
        if (!cmd.name.empty()) {
            auto centre = buttonCentre(engine, cmd.name);
            if (!centre) {
                stop(cmd, "down: no enabled, visible screen texture named " + platform::quoted(cmd.name) +
                              " is on screen");
                return;
            }
            at = *centre;
        }
        planTouch(cmd.finger, platform::TouchPhase::Began, at);
        // From the frame after the Began one, beginFrame keeps the finger down until `up`.
        resting_[cmd.finger] = at;
        break;
    }
    case K::Drag: {
        if (!resting_.count(cmd.finger)) {
            stop(cmd, "drag: finger " + std::to_string(cmd.finger) + " is not down");
            return;
        }
        planDrag(cmd.finger, cmd.point, cmd.seconds);
        break;
    }
    case K::Up: {
        auto it = resting_.find(cmd.finger);
        if (it == resting_.end()) {
            stop(cmd, "up: finger " + std::to_string(cmd.finger) + " is not down");
            return;
        }
        // Copied out, because erasing the entry ends the life of what `it` points to. With the
        // entry gone no Stationary touch follows the Ended one.
        const platform::Vec2 at = it->second;
        resting_.erase(it);
        planTouch(cmd.finger, platform::TouchPhase::Ended, at);
        break;
    }
    case K::Press: {
        auto centre = buttonCentre(engine, cmd.name);
        if (!centre) {
            stop(cmd, "press: no enabled, visible screen texture named " + platform::quoted(cmd.name) +
                          " is on screen");
            return;
        }
        if (cmd.hasSeconds) {
            planHold(0, *centre, cmd.seconds);
        } else {
            planTouch(0, platform::TouchPhase::Began, *centre);
            planTouch(0, platform::TouchPhase::Ended, *centre);
        }
        break;
    }
    case K::Key:
        // A key takes no frame of its own: it goes down in the next frame that is played, and
        // several key commands in a row go down together.
        pendingKeys_.push_back(cmd.name);
        // Held keys stay down for the frames after the first.
        if (cmd.hasSeconds && frameCount(cmd.seconds) > 1) heldKeys_[cmd.name] = frameCount(cmd.seconds) - 1;
        break;
    case K::Tilt:
        engine.input().acceleration = cmd.vector;
        break;
    case K::Mouse: {
        PlannedFrame down;
        down.mouseDown = true;
        down.mouse = cmd.point;
        PlannedFrame up;
        up.mouseUp = true;
        up.mouse = cmd.point;
        planned_.push_back(down);
        planned_.push_back(up);
        break;
    }
    case K::Place: {
        platform::Object* target = engine.scene().findWithTag(cmd.name);
        if (!target) {
            stop(cmd, "place: no active object tagged " + platform::quoted(cmd.name));
            return;
        }
        target->transform().setPosition(cmd.vector);
        // Taped as well as done, so that a replay repeats it at the same point between the same
        // frames.
        tape_.place(cmd.name, cmd.vector);
        break;
    }
    case K::PrefInt:
        engine.prefs().setInt(cmd.name, cmd.intValue);
        tape_.prefInt(cmd.name, cmd.intValue);
        break;
    case K::PrefFloat:
        engine.prefs().setFloat(cmd.name, cmd.floatValue);
        tape_.prefFloat(cmd.name, cmd.floatValue);
        break;
    case K::Record:
        record(engine, cmd);
        break;
    case K::Replay:
        break; // played from the start, before any other command
    case K::Inspect:
        inspect(engine, cmd.name);
        break;
    case K::Screenshot:
        screenshot(engine, cmd);
        break;
    case K::Dump:
        out_ << dumpGameJson(engine) << "\n";
        break;
    case K::Screen:
        // As a phone turning or a window resized: the next frame runs at the new size.
        engine.input().screenWidth = cmd.width;
        engine.input().screenHeight = cmd.height;
        out_ << stamp(engine) << " screen: " << cmd.width << "x" << cmd.height << "\n";
        break;
    case K::Drive: {
        ScriptedDriver::Route route;
        route.points = cmd.route;
        // Without a positive speed the route keeps its own default.
        if (cmd.speed > 0.0f) route.topSpeed = cmd.speed;
        route.stopAtEnd = cmd.stopAtEnd;
        driver_.follow(std::move(route));
        startActive(cmd);
        break;
    }
    case K::WaitFor:
        startActive(cmd);
        break;
    }
}

void HeadlessRunner::screenshot(platform::Engine& engine, const ScriptCommand& cmd) {
    // Unlike `stop`, this ends with exit code 4, which tells a picture that could not be made from
    // a script that failed.
    auto fail = [&](const std::string& message) {
        err_ << "script line " << cmd.line << ": screenshot: " << message << "\n";
        exitCode_ = 4;
        stopped_ = true;
    };
    const int width = engine.input().screenWidth;
    const int height = engine.input().screenHeight;
    if (width <= 0 || height <= 0) {
        fail("the screen is " + std::to_string(width) + "x" + std::to_string(height) + ", nothing to draw");
        return;
    }
    // Graphics are opened by the first screenshot and kept for later ones; without a screenshot
    // the runner opens none. The size is given again with each picture, so one context serves them
    // all.
    if (!renderer_) {
        platform::GraphicsContext::preferOffscreenWithoutDisplay();
        platform::GraphicsSettings settings;
        settings.title = "Tarmac screenshot";
        settings.width = width;
        settings.height = height;
        settings.resizable = false;
        settings.hidden = true;
        std::string error;
        graphics_ = platform::GraphicsContext::open(settings, error);
        if (graphics_) renderer_ = platform::SceneRenderer::create(error);
        if (!renderer_) {
            renderer_.reset();
            graphics_.reset();
            fail("cannot open graphics: " + error);
            return;
        }
    }
    renderer_->renderOffscreen(engine, width, height);
    const platform::Image picture = renderer_->capture(width, height);
    if (picture.width != width || picture.height != height) {
        fail("cannot draw a " + std::to_string(width) + "x" + std::to_string(height) + " picture here");
        return;
    }
    if (std::string error = platform::writePng(picture, cmd.name); !error.empty()) {
        fail(error);
        return;
    }
    out_ << stamp(engine) << " screenshot: " << cmd.name << "\n";
}

void HeadlessRunner::inspect(platform::Engine& engine, const std::string& what) {
    platform::Scene& scene = engine.scene();
    platform::Object* o = nullptr;
    // A leading # asks for a tag, so "#Player" finds the object tagged Player; other text is a
    // name. The tag search is followed by a walk over the scene's own list, which takes the first
    // match without asking whether it is active.
    if (!what.empty() && what[0] == '#') {
        std::string tag = what.substr(1);
        o = scene.findWithTag(tag);
        if (!o)
            for (platform::Object* candidate : scene.objects())
                if (candidate->tag() == tag) {
                    o = candidate;
                    break;
                }
    } else {
        o = scene.findIncludingInactive(what);
    }
    std::string line = stamp(engine) + " inspect: " + what;
    if (!o) {
        out_ << line << " not found\n";
        return;
    }
    platform::Vec3 p = o->transform().position();
    line += std::string(" active=") + (o->activeInHierarchy() ? "true" : "false") +
            " position=" + vec({p.x, p.y, p.z});
    if (auto* t = o->getComponent<platform::ScreenTexture>()) {
        const platform::Input& in = engine.input();
        platform::Rect r = t->screenRect(in.screenWidth, in.screenHeight);
        const platform::Rect& i = t->pixelInset;
        line += std::string(" enabled=") + (t->enabled() ? "true" : "false") +
                " color=" + vec({t->color.r, t->color.g, t->color.b, t->color.a}) +
                " inset=" + vec({i.x, i.y, i.width, i.height}) +
                " rect=" + vec({r.x, r.y, r.width, r.height});
    }
    if (auto* text = o->getComponent<platform::ScreenText>()) {
        line += std::string(" enabled=") + (text->enabled() ? "true" : "false") +
                " color=" + vec({text->color.r, text->color.g, text->color.b, text->color.a}) +
                " fontSize=" + std::to_string(text->fontSize) + " text=" + jsonString(text->text);
    } else if (auto* text3d = o->getComponent<platform::Text3D>()) {
        line += " color=" + vec({text3d->color.r, text3d->color.g, text3d->color.b, text3d->color.a}) +
                " text=" + jsonString(text3d->text);
    }
    out_ << line << "\n";
}

// ---- Start.

bool checkSceneName(platform::Engine& engine, const std::string& name, std::ostream& err) {
    if (engine.scenes().has(name)) return true;
    err << "tarmac: no scene named " << platform::quoted(name) << "; scenes:";
    for (const std::string& known : engine.scenes().names())
        err << " " << known;
    err << "\n";
    return false;
}

// A note about the default preference path is only logged and the game starts all the same, while
// a problem with the resource folder stops it. The note is left out when the player named a file.
bool checkStart(platform::Engine& engine, bool defaultPrefs, std::ostream& err) {
    if (defaultPrefs)
        if (std::string note = platform::PreferenceStore::defaultPathNote(); !note.empty())
            engine.log().error(note);
    if (std::string problem = platform::checkResourceFolder(platform::Resources::shared());
        !problem.empty()) {
        err << "tarmac: " << problem << "\n";
        return false;
    }
    return true;
}

// The order is fixed: mode, controls and settings are written before the scene starts, and the
// boot object is added after it, when there is a scene to hold it.
void startInScene(platform::Engine& engine, const std::string& first) {
    if (first != SceneNames::Startup) {
        // Straight into a scene: the mode and control scheme that the menu would have chosen.
        using SV = StaticVariables;
        if (first == SceneNames::Traffic || first == SceneNames::FreeRoam || first == SceneNames::CheckPoint)
            SV::sv_gameModeSelected = first;
        if (!SV::sv_btnController && !SV::sv_tiltControl && !SV::sv_steeringControl)
            SV::sv_btnController = true;
        // The player's settings, which the scene's controls are built by (the boot object comes later).
        GameSettings::current = GameSettings::Load(engine.prefs(), platform::Log());
        // A stunt course is played as if its zone had started it, so that winning it unlocks the next level.
        if (std::find(SceneNames::StuntScenes.begin(), SceneNames::StuntScenes.end(), first) !=
            SceneNames::StuntScenes.end()) {
            SV::sv_levelName = first;
            SV::sv_levelTypeStunt = true;
        }
    }
    engine.start(first);
    // Straight into another scene: the boot object is there as after a launch, without its menu load.
    if (first != SceneNames::Startup) AddBootObject(engine.scene(), false);
}

// Checks the options, script, preference path and recording before the engine exists, so bad input
// there ends with a message and no game started. After that the engine, the tape and the first
// scene are set up in that order and the runner is handed to the game loop.
int runHeadless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<RunnerOptions> options = parseRunnerOptions(args, error);
    if (!options) {
        err << "tarmac: " << error << "\n"
            << "usage: tarmac --headless [--screen WxH] [--dt SECONDS] [--prefs FILE] [--scene NAME] "
               "[--seconds S] [--ads] [SCRIPT]\n";
        return 2;
    }
    std::vector<ScriptCommand> commands;
    if (options->script) {
        const std::optional<std::string> text = readScriptText(*options->script, std::cin, error);
        if (!text) {
            err << "tarmac: " << error << "\n";
            return kExitBadInput;
        }
        ParsedScript parsed = parseScript(*text);
        if (parsed.error) {
            err << "script line " << parsed.error->line << ": " << parsed.error->reason << "\n";
            return kExitBadInput;
        }
        commands = std::move(parsed.commands);
    }
    std::filesystem::path prefs = options->prefs ? *options->prefs : platform::PreferenceStore::defaultPath();
    if (std::string problem = prefsPathProblem(prefs); !problem.empty()) {
        err << "tarmac: " << problem << "\n";
        return kExitBadInput;
    }
    // A replay plays from its recording's start, on a copy of the preferences it started with.
    std::optional<TapePlayer> replay;
    std::optional<RunRecording> replayed;
    std::optional<ReplayFolder> replayFolder;
    // A replay counts only as the script's first command, since it decides the scene and
    // preferences the engine starts with. The commands after it run once the tape has ended.
    if (!commands.empty() && commands.front().kind == ScriptCommand::Kind::Replay) {
        std::string problem;
        const platform::FileRead read = platform::ReadWholeFile(commands.front().name, 64u << 20);
        if (read.status != platform::FileRead::Status::Ok) {
            err << "tarmac: cannot read the recording " << commands.front().name << ": "
                << (read.problem.empty() ? "no such file" : read.problem) << "\n";
            return kExitBadInput;
        }
        replayed = DecodeRun(read.bytes, problem);
        if (replayed) replay = TapePlayer::open(replayed->tape, problem);
        if (!replay) {
            err << "tarmac: the recording " << commands.front().name << " cannot be replayed: " << problem
                << "\n";
            return kExitBadInput;
        }
        replayFolder.emplace();
        prefs = replayFolder->path / "prefs.txt";
        if (!replay->prefsBytes().empty()) std::ofstream(prefs, std::ios::binary) << replay->prefsBytes();
        // The recording's scene wins over `--scene`.
        options->scene = replay->scene();
        RunRecorder::replaying = true;
    }
    // Read before the engine is given the file and could change it, as the tape has to carry the
    // preferences the run started with.
    const platform::FileRead startPrefs = platform::ReadWholeFile(prefs, 16u << 20);

    platform::EngineSettings settings;
    settings.prefsPath = prefs;
    settings.screenWidth = options->screenWidth;
    settings.screenHeight = options->screenHeight;
    // Declared ahead of the engine, whose log sink refers to it, so it is there for the engine's
    // first line and outlives the engine.
    HeadlessRunner runner(std::move(commands), options->dt, out, err);
    platform::Engine* running = nullptr;
    settings.logSink = [&](platform::Log::Level level, const std::string& line) {
        const platform::Time time = running ? running->time() : platform::Time{};
        const std::string printed = logLine(time, level, line);
        out << printed << "\n";
        // Cuts off the time stamp and the space after it, so `waitfor` compares the event's text
        // alone. The minimum keeps substr from throwing on a line shorter than that.
        runner.noteEvent(printed.substr(std::min(printed.size(), timeStamp(time).size() + 1)));
    };
    platform::Engine engine(settings);
    running = &engine;
    engine.log().setDeveloperLines(developerLogWanted());
    if (!checkStart(engine, !options->prefs, err)) return kExitNoResources;
    BindArrowKeys(engine.virtualInput());
    // Off unless asked for, so scripts are not interrupted by advertisements.
    engine.ads().settings.enabled = options->ads;
    RegisterScenes(engine.scenes());
    const std::string first = options->scene.value_or(SceneNames::Startup);
    if (!checkSceneName(engine, first, err)) return 2;
    // The tape opens with the scene and the starting preferences, before any frame is written to
    // it; `record` later saves it from here on.
    runner.tape().begin(first, startPrefs.bytes);
    if (replay) runner.startReplay(std::move(*replay), std::move(*replayed));
    startInScene(engine, first);
    // Without a script the run lasts 5 s unless told otherwise; with one, the script decides and
    // `--seconds` is not used.
    if (!options->script) runner.runFor(options->seconds.value_or(5.0));
    platform::runGame(engine, runner);
    // The desktop frontend reports the quit from its beginFrame; here beginFrame just returns
    // false, so it is done after the loop.
    engine.notifyQuit();
    return runner.exitCode();
}
