/*
 * Drives the game with random touches and keys drawn from one seeded generator. The work is split
 * over frames: startAction queues a whole action as a list of steps per finger or as a held key,
 * and play then sends one step per finger each frame. A new action starts only when no finger and
 * no held key is left and the rest counted in idle_ has run out. The frame lists are built by
 * addTap, addHold and addDrag, with points from target, which weighs the visible buttons or falls
 * back to any point. liftAll cuts an action short so that another source of input can take over.
 */
#include "RandomPlayer.h"

#include "app/ScreenButtons.h"
#include "platform/Engine.h"
#include "platform/ScreenTexture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using platform::TouchPhase;
using platform::Vec2;

// The centres of the screen textures a finger could mean: on screen, drawn, smaller than a backdrop.
// Textures whose name starts with "Btn_" weigh four times as much, so that play keeps moving between pages.
struct Candidates {
    std::vector<Vec2> centres;
    std::vector<double> weights;
};

Candidates buttonsOnScreen(platform::Engine& engine) {
    const platform::Input& in = engine.input();
    const float screenArea = static_cast<float>(in.screenWidth) * static_cast<float>(in.screenHeight);
    Candidates c;
    for (platform::ScreenTexture* t : engine.scene().componentsOfType<platform::ScreenTexture>()) {
        if (!t->enabled() || t->color.a <= 0.0f) continue;
        const platform::Rect r = t->screenRect(in.screenWidth, in.screenHeight);
        const float left = std::max(r.x, 0.0f),
                    right = std::min(r.x + r.width, static_cast<float>(in.screenWidth));
        const float bottom = std::max(r.y, 0.0f);
        const float top = std::min(r.y + r.height, static_cast<float>(in.screenHeight));
        // The size test uses the part left after clipping. On a 1000 by 500 screen the limit is
        // 200000, so a visible 600 by 400 part (240000) is dropped. A texture wholly off the left
        // edge, say x -50 and width 40, gives right -10 and left 0 and is dropped too.
        if (right <= left || top <= bottom || (right - left) * (top - bottom) > 0.4f * screenArea) continue;
        // The middle of the visible part, not of the whole texture: with x -40 and width 100 the
        // point is 30, which is sure to be on screen.
        c.centres.emplace_back((left + right) * 0.5f, (bottom + top) * 0.5f);
        c.weights.push_back(t->object().name().rfind("Btn_", 0) == 0 ? 4.0 : 1.0);
    }
    return c;
}

} // namespace

RandomPlayer::RandomPlayer(std::uint64_t seed, float dt) : rng_(seed), dt_(dt) {}

long RandomPlayer::frames(double minSeconds, double maxSeconds) {
    std::uniform_real_distribution<double> seconds(minSeconds, maxSeconds);
    // With a step of 1/60 s, 0.1 s gives 6 frames. A draw below half a frame rounds to 0 and is
    // raised to 1, so an action lasts at least one frame.
    return std::max(1L, std::lround(seconds(rng_) / static_cast<double>(dt_)));
}

Vec2 RandomPlayer::randomPoint(const platform::Input& in) {
    // The lower bound of 1 keeps the range from being empty or reversed when the screen has no
    // size.
    std::uniform_real_distribution<float> x(0.0f, static_cast<float>(std::max(in.screenWidth, 1)));
    std::uniform_real_distribution<float> y(0.0f, static_cast<float>(std::max(in.screenHeight, 1)));
    const float px = x(rng_); // drawn first: the order of arguments is not fixed, the play must be
    return Vec2(px, y(rng_));
}

Vec2 RandomPlayer::target(platform::Engine& engine, bool preferButton) {
    if (preferButton) {
        Candidates c = buttonsOnScreen(engine);
        if (!c.centres.empty()) {
            // The index drawn here serves both lists, so centres and weights must stay in step.
            // With one "Btn_" texture and two others the chances are 4/6, 1/6 and 1/6. The check
            // for an empty list above matters, because the distribution would still return index
            // 0.
            std::discrete_distribution<std::size_t> pick(c.weights.begin(), c.weights.end());
            return c.centres[pick(rng_)];
        }
    }
    return randomPoint(engine.input());
}

// Returns the lowest id that no queued finger uses; fingers still waiting out their delay count as
// used. With 0 and 1 taken it returns 2.
int RandomPlayer::freeFingerId() const {
    for (int id = 0;; ++id)
        if (std::none_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; }))
            return id;
}

void RandomPlayer::addTap(int id, Vec2 at, long delay) {
    fingers_.push_back(Finger{id, {{at, TouchPhase::Began}, {at, TouchPhase::Ended}}, 0, delay, at});
}

// A length of 3 gives Began, Stationary, Stationary, Ended: the release comes length frames after
// the first touch.
void RandomPlayer::addHold(int id, Vec2 at, long length, long delay) {
    Finger f{id, {{at, TouchPhase::Began}}, 0, delay, at};
    for (long i = 1; i < length; ++i)
        f.steps.push_back({at, TouchPhase::Stationary});
    f.steps.push_back({at, TouchPhase::Ended});
    fingers_.push_back(std::move(f));
}

// A length of 4 moves to 1/4, 2/4, 3/4 and 4/4 of the way, one frame each, and then releases at
// the end point in a frame of its own.
void RandomPlayer::addDrag(int id, Vec2 from, Vec2 to, long length, long delay) {
    Finger f{id, {{from, TouchPhase::Began}}, 0, delay, from};
    for (long i = 1; i <= length; ++i)
        f.steps.push_back(
            {from + (to - from) * (static_cast<float>(i) / static_cast<float>(length)), TouchPhase::Moved});
    f.steps.push_back({to, TouchPhase::Ended});
    fingers_.push_back(std::move(f));
}

// Called when fingers_ is empty, which is why the one-finger actions can use id 0 without asking
// freeFingerId.
void RandomPlayer::startAction(platform::Engine& engine) {
    enum Action { Idle, TapButton, HoldButton, TapPoint, HoldPoint, Drag, Fingers, Key, Count };
    // Mostly buttons, so that play really goes from page to page and drives.
    static constexpr std::array<double, Count> kWeights = {10, 30, 20, 8, 5, 8, 12, 7};
    std::discrete_distribution<int> pick(kWeights.begin(), kWeights.end());
    const platform::Input& in = engine.input();
    switch (pick(rng_)) {
    case Idle:
        idle_ = frames(0.1, 2.5);
        break;
    case TapButton:
        addTap(0, target(engine, true), 0);
        break;
    case HoldButton:
        addHold(0, target(engine, true), frames(0.3, 6.0), 0);
        break;
    case TapPoint:
        addTap(0, randomPoint(in), 0);
        break;
    case HoldPoint:
        addHold(0, randomPoint(in), frames(0.2, 3.0), 0);
        break;
    case Drag: {
        const Vec2 from = target(engine, std::bernoulli_distribution(0.5)(rng_));
        addDrag(0, from, randomPoint(in), frames(0.1, 1.5), 0);
        break;
    }
    case Fingers: {
        // Two to four fingers at once, each starting a little after the last: pedals, wheel and buttons.
        const int count = std::uniform_int_distribution<int>(2, 4)(rng_);
        long delay = 0;
        for (int i = 0; i < count; ++i) {
            // The finger of the previous round is already in fingers_, so this id differs from
            // those before it.
            const int id = freeFingerId();
            const Vec2 at = target(engine, std::bernoulli_distribution(0.7)(rng_));
            if (std::bernoulli_distribution(0.6)(rng_))
                addHold(id, at, frames(0.2, 5.0), delay);
            else
                addDrag(id, at, randomPoint(in), frames(0.1, 2.0), delay);
            // Delays add up: draws of 5 and 12 start three fingers at frames 0, 5 and 17.
            delay += std::uniform_int_distribution<long>(0, 20)(rng_);
        }
        break;
    }
    case Key: {
        static const std::array<std::string, 7> kKeys = {"Up",     "Down",  "Left",  "Right",
                                                         "Escape", "Space", "Return"};
        const std::string& key = kKeys[std::uniform_int_distribution<std::size_t>(0, kKeys.size() - 1)(rng_)];
        // Arrows are held like pedals and a wheel; the others are pressed once.
        const bool arrow = key != "Escape" && key != "Space" && key != "Return";
        heldKeys_[key] = arrow ? frames(0.1, 4.0) : 1;
        newKeys_.push_back(key);
        // This rest begins after the key is let go, since play counts idle_ down only while no key
        // is held.
        idle_ = frames(0.0, 1.0);
        break;
    }
    default:
        break;
    }
}

void RandomPlayer::play(platform::Engine& engine) {
    platform::Input& in = engine.input();
    in.beginFrame();
    in.keysHeld.clear();
    if (fingers_.empty() && heldKeys_.empty()) {
        if (idle_ > 0)
            --idle_;
        else
            startAction(engine);
    }
    for (Finger& f : fingers_) {
        // A finger with a delay of 2 sits out two frames and touches down in the third.
        if (f.delay > 0) {
            --f.delay;
            continue;
        }
        const Step& step = f.steps[f.next++];
        platform::Touch t;
        t.fingerId = f.id;
        t.position = step.at;
        t.deltaPosition = step.phase == TouchPhase::Began ? Vec2(0, 0) : step.at - f.last;
        t.phase = step.phase;
        f.last = step.at;
        in.touches.push_back(t);
    }
    // Fingers whose release has just been sent go now, after the loop, so that the loop's
    // references stay valid. Whatever remains in fingers_ therefore still has its release to come.
    std::erase_if(fingers_, [](const Finger& f) { return f.next >= f.steps.size(); });
    for (const std::string& key : newKeys_)
        in.keysDown.insert(key);
    newKeys_.clear();
    for (auto it = heldKeys_.begin(); it != heldKeys_.end();) {
        in.keysHeld.insert(it->first);
        // The key is reported before its count drops, so a count of 1 is held for exactly this
        // frame and a count of 4 for four.
        it = --it->second <= 0 ? heldKeys_.erase(it) : std::next(it);
    }
    pauseOnEscape(engine);
}

void RandomPlayer::liftAll(platform::Input& in) {
    in.beginFrame();
    in.keysHeld.clear();
    for (const Finger& f : fingers_) {
        // A finger still in its delay has sent no Began, so an Ended for it would release a touch
        // the game never saw.
        if (f.next == 0) continue; // never touched down
        platform::Touch t;
        t.fingerId = f.id;
        t.position = f.last;
        t.phase = TouchPhase::Ended;
        in.touches.push_back(t);
    }
    fingers_.clear();
    heldKeys_.clear();
    newKeys_.clear();
    idle_ = 0;
}
