#pragma once

#include "platform/Ease.h"
#include "platform/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Object;
class Scene;

enum class LoopMode { None, Loop, PingPong };

enum class TweenKind {
    Move,  // world position to `vector`
    MoveX, // one coordinate of the world position to `amount`
    MoveY,
    MoveZ,
    ScaleTo,   // local scale to `vector`
    ScaleFrom, // local scale starts at `vector` and returns to what it was
    ScaleAdd,  // local scale grows by `vector`
    FadeTo,    // alpha of the object's screen elements and renderers (and its children's) to `amount`
    FadeFrom,  // alpha starts at `amount` and returns to what it was
    ColorTo,   // colour of the same elements to `color`
    Value,     // `from` to `to`, handed to `onUpdate` each frame
    Path,      // along the named path of the scene, from where the object is, as a smooth curve
};

// One request to the tween service. Defaults: easeOutExpo, 1 second, no delay, no loop.
struct TweenRequest {
    TweenKind kind = TweenKind::Move;
    Object* target = nullptr;
    Vec3 vector{0, 0, 0};
    float amount = 0.0f;
    Color color{1, 1, 1, 1};
    float from = 0.0f;
    float to = 0.0f;
    std::string path;
    bool local = false; // move in the parent's space instead of the world's

    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = Ease::EaseOutExpo;
    LoopMode loop = LoopMode::None;
    std::string name;
    std::function<void()> onComplete;
    std::function<void(float)> onUpdate;
    bool ignoreTimeScale = false;

    // Chained setters, so a request reads as one line.
    TweenRequest& time(float seconds) {
        duration = seconds;
        return *this;
    }
    TweenRequest& after(float seconds) {
        delay = seconds;
        return *this;
    }
    TweenRequest& easing(Ease e) {
        ease = e;
        return *this;
    }
    TweenRequest& looping(LoopMode mode) {
        loop = mode;
        return *this;
    }
    TweenRequest& named(std::string n) {
        name = std::move(n);
        return *this;
    }
    TweenRequest& then(std::function<void()> fn) {
        onComplete = std::move(fn);
        return *this;
    }
    TweenRequest& inLocalSpace() {
        local = true;
        return *this;
    }
    TweenRequest& ignoringTimeScale() {
        ignoreTimeScale = true;
        return *this;
    }
};

// Requests of each kind.
TweenRequest moveTo(Object& target, Vec3 position);
TweenRequest moveX(Object& target, float x);
TweenRequest moveY(Object& target, float y);
TweenRequest moveZ(Object& target, float z);
TweenRequest scaleTo(Object& target, Vec3 scale);
TweenRequest scaleFrom(Object& target, Vec3 scale);
TweenRequest scaleAdd(Object& target, Vec3 amount);
TweenRequest fadeTo(Object& target, float alpha);
TweenRequest fadeFrom(Object& target, float alpha);
TweenRequest colorTo(Object& target, Color color);
TweenRequest valueTo(Object& target, float from, float to, std::function<void(float)> onUpdate);
TweenRequest pathTo(Object& target, std::string pathName);

// Runs tweens. A tween begins when its delay is over: it then reads its starting values and replaces any
// running tween of the same family on the same object (moves and paths; scales; fades and colours).
// The "from" kinds (scale-from, fade-from) put the object at their starting value at once, when asked.
// A tween counts time from the start of the frame it was asked in (from the next frame's start when asked
// between frames), on the same clock as the scheduler's waits: a one-second tween asked at 0 s lands on
// the frame at 1 s, 60 frames later at 60 frames a second.
class Tweens {
public:
    Tweens();
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Queues a request; a request without a target is ignored.
    void start(TweenRequest request);
    // The clock at the start of this frame (game time and real time); the engine sets it before anything
    // runs.
    void setClock(double time, double unscaledTime);
    // Advances every tween to the clock: game time for most, real time for those that ignore the time scale.
    void update(Scene& scene);
    // Stops every tween of an object (where it stands, no completion call).
    void stopAll(const Object& target);
    // Holds (true) or lets go on (false) every tween of an object; a held tween keeps its place and time.
    void setPaused(const Object& target, bool paused);
    // Whether an object has tweens and every one of them is held.
    bool isPaused(const Object& target) const;
    // Stops every tween of that name.
    void stopByName(const std::string& name);
    // Forgets an object that is going away.
    void forget(const Object& target);
    // Whether an object has a tween waiting or running.
    bool isTweening(const Object& target) const;
    // Tweens waiting or running.
    std::size_t count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
