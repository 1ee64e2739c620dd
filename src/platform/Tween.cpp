#include "platform/Tween.h"

#include "platform/Object.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/ScreenText.h"
#include "platform/ScreenTexture.h"
#include "platform/Text3D.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

// Frame times summed in floating point miss round numbers by a hair; this much counts as arrived.
constexpr double kArrived = 1e-6;

// Which running tweens a beginning tween replaces.
enum class Family { Position, AxisX, AxisY, AxisZ, Scale, Colour, Value };

Family familyOf(TweenKind kind) {
    switch (kind) {
    case TweenKind::Move:
    case TweenKind::Path:
        return Family::Position;
    case TweenKind::MoveX:
        return Family::AxisX;
    case TweenKind::MoveY:
        return Family::AxisY;
    case TweenKind::MoveZ:
        return Family::AxisZ;
    case TweenKind::ScaleTo:
    case TweenKind::ScaleFrom:
    case TweenKind::ScaleAdd:
        return Family::Scale;
    case TweenKind::FadeTo:
    case TweenKind::FadeFrom:
    case TweenKind::ColorTo:
        return Family::Colour;
    case TweenKind::Value:
        return Family::Value;
    }
    return Family::Value;
}

// A whole-position move owns every axis; anything else only its own family. Value tweens never clash.
bool replaces(Family incoming, Family running) {
    if (incoming == Family::Value) return false;
    if (incoming == Family::Position)
        return running == Family::Position || running == Family::AxisX || running == Family::AxisY ||
               running == Family::AxisZ;
    return incoming == running;
}

int axisOf(TweenKind kind) {
    return kind == TweenKind::MoveX ? 0 : kind == TweenKind::MoveY ? 1 : 2;
}

// Exact at both ends (a*0 + b*1 is b), and unclamped so back and elastic curves overshoot.
template <class T> T blend(T a, T b, float e) {
    return a * (1.0f - e) + b * e;
}

// A time that is not a finite positive number counts as no time at all.
double frameTime(double seconds) {
    return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

// A colour the tween drives, with where it starts and where it ends.
struct ColourSlot {
    Color* color = nullptr; // null once its object went away
    const Object* owner = nullptr;
    Color from{};
    Color to{};
};

Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float s) {
    const float s2 = s * s;
    const float s3 = s2 * s;
    return 0.5f * (2.0f * p1 + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * s3);
}

// One requested tween and what it has read from its target since it began. What every frame reads sits
// together at the front; the request, with its strings and callbacks, comes last.
struct ActiveTween {
    explicit ActiveTween(TweenRequest r)
        : target(r.target), kind(r.kind), family(familyOf(r.kind)), ease(r.ease), loop(r.loop),
          local(r.local), ignoreTimeScale(r.ignoreTimeScale), duration(r.duration), delay(r.delay),
          request(std::move(r)) {}

    Object* target;
    TweenKind kind;
    Family family;
    Ease ease;
    LoopMode loop;
    bool local;
    bool ignoreTimeScale;
    bool alive = true;
    bool begun = false;
    bool paused = false; // holds where it stands; its clock runs on without it
    double duration;
    double delay;
    double clock = 0.0;       // the clock (game or real time) this tween has counted up to
    bool fromApplied = false; // a from-kind already put the object at its starting value
    double waited = 0.0;      // delay counted so far
    double elapsed = 0.0;     // time since begin (within the current cycle when looping)
    Vec3 startVector{0, 0, 0};
    Vec3 goalVector{0, 0, 0};
    float startValue = 0.0f;
    float goalValue = 0.0f;

    std::vector<ColourSlot> slots;
    std::vector<Vec3> points;     // path: the object's start, then the path's points
    std::vector<float> distances; // path: chord length from the start to each point

    // Objects whose index lists this tween: the target first, then the owners of its colours.
    std::vector<const Object*> refs;
    TweenRequest request;
};

} // namespace

struct Tweens::Impl {
    // Owned by pointer so a tween stays put while callbacks start more.
    std::vector<std::unique_ptr<ActiveTween>> tweens;
    // Every object a live tween writes to, so stopping and forgetting do not scan the lot.
    std::unordered_map<const Object*, std::vector<ActiveTween*>> byObject;
    std::vector<ActiveTween*> scratch;
    std::size_t live = 0;
    std::size_t dead = 0; // stopped but still in `tweens` until the next sweep
    bool updating = false;
    double time = 0.0;
    double unscaledTime = 0.0;

    void index(ActiveTween& t, const Object* o) {
        byObject[o].push_back(&t);
        t.refs.push_back(o);
    }
    void unindex(ActiveTween& t) {
        for (const Object* o : t.refs) {
            auto it = byObject.find(o);
            if (it == byObject.end()) continue;
            auto& list = it->second;
            auto at = std::find(list.begin(), list.end(), &t);
            if (at != list.end()) {
                *at = list.back();
                list.pop_back();
            }
            if (list.empty()) byObject.erase(it);
        }
        t.refs.clear();
    }
    // Leaves the tween where it stands; the memory goes at the next sweep, never inside a callback.
    void stop(ActiveTween& t) {
        if (!t.alive) return;
        t.alive = false;
        unindex(t);
        --live;
        ++dead;
    }
    void sweep() {
        if (dead == 0) return;
        tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](const auto& t) { return !t->alive; }),
                     tweens.end());
        dead = 0;
    }
    // The tweens indexed under an object, copied so that stopping them is safe.
    const std::vector<ActiveTween*>& snapshot(const Object& o) {
        scratch.clear();
        auto it = byObject.find(&o);
        if (it != byObject.end()) scratch.assign(it->second.begin(), it->second.end());
        return scratch;
    }

    bool begin(ActiveTween& t, Scene& scene);
    void collectColours(ActiveTween& t);
    void advance(ActiveTween& t);
    void apply(ActiveTween& t, float eased, bool final);
    Vec3 pathPoint(const ActiveTween& t, float eased) const;
};

bool Tweens::Impl::begin(ActiveTween& t, Scene& scene) {
    const TweenRequest& r = t.request;
    Object& target = *t.target;
    Transform& tf = target.transform();
    // The path may have gone with a scene change while the tween waited.
    const std::vector<Vec3>* path = t.kind == TweenKind::Path ? scene.path(r.path) : nullptr;
    if (t.kind == TweenKind::Path && !path) return false;

    // The newcomer wins: whatever of its family is already running stops here, without completing.
    for (ActiveTween* other : snapshot(target))
        if (other != &t && other->begun && other->target == &target && replaces(t.family, other->family))
            stop(*other);

    switch (t.kind) {
    case TweenKind::Move:
        t.startVector = t.local ? tf.localPosition() : tf.position();
        t.goalVector = r.vector;
        break;
    case TweenKind::MoveX:
    case TweenKind::MoveY:
    case TweenKind::MoveZ:
        t.startValue = (t.local ? tf.localPosition() : tf.position())[axisOf(t.kind)];
        t.goalValue = r.amount;
        break;
    case TweenKind::ScaleTo:
        t.startVector = tf.localScale();
        t.goalVector = r.vector;
        break;
    case TweenKind::ScaleFrom:
        t.startVector = r.vector;
        if (!t.fromApplied) t.goalVector = tf.localScale();
        break;
    case TweenKind::ScaleAdd:
        t.startVector = tf.localScale();
        t.goalVector = t.startVector + r.vector;
        break;
    case TweenKind::FadeTo:
    case TweenKind::FadeFrom:
    case TweenKind::ColorTo:
        if (!t.fromApplied) collectColours(t);
        break;
    case TweenKind::Value:
        t.startValue = r.from;
        t.goalValue = r.to;
        break;
    case TweenKind::Path:
        t.points.clear();
        t.points.push_back(tf.position());
        t.points.insert(t.points.end(), path->begin(), path->end());
        t.distances.assign(1, 0.0f);
        for (std::size_t i = 1; i < t.points.size(); ++i)
            t.distances.push_back(t.distances.back() + glm::length(t.points[i] - t.points[i - 1]));
        break;
    }
    t.begun = true;
    return true;
}

void Tweens::Impl::collectColours(ActiveTween& t) {
    const TweenRequest& r = t.request;
    t.slots.clear();
    auto add = [&](Color& c, const Object& owner) {
        if (owner.destroyed()) return;
        ColourSlot s{&c, &owner, c, c};
        if (t.kind == TweenKind::FadeTo) s.to.a = r.amount;
        if (t.kind == TweenKind::FadeFrom) s.from.a = r.amount;
        if (t.kind == TweenKind::ColorTo) s.to = r.color;
        t.slots.push_back(s);
    };
    // Inactive children too: a panel faded while hidden must look faded when it shows.
    Object& target = *t.target;
    for (ScreenTexture* c : target.getComponentsInChildren<ScreenTexture>(true))
        add(c->color, c->object());
    for (ScreenText* c : target.getComponentsInChildren<ScreenText>(true))
        add(c->color, c->object());
    for (Renderer* c : target.getComponentsInChildren<Renderer>(true))
        add(c->color, c->object());
    for (Text3D* c : target.getComponentsInChildren<Text3D>(true))
        add(c->color, c->object());

    // Index the children whose colours we hold, so their destruction clears those slots.
    std::vector<const Object*> owners;
    owners.reserve(t.slots.size());
    for (const ColourSlot& s : t.slots)
        if (s.owner != &target) owners.push_back(s.owner);
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    for (const Object* o : owners)
        index(t, o);
}

Vec3 Tweens::Impl::pathPoint(const ActiveTween& t, float eased) const {
    const std::size_t last = t.points.size() - 1;
    const float total = t.distances.back();
    if (last == 0 || total <= 0.0f) return t.points.back();
    // Spread the progress by chord length so the speed does not jump between short and long legs.
    const float d = std::clamp(eased, 0.0f, 1.0f) * total;
    std::size_t i = static_cast<std::size_t>(std::upper_bound(t.distances.begin(), t.distances.end(), d) -
                                             t.distances.begin());
    i = std::clamp<std::size_t>(i, 1, last) - 1;
    const float leg = t.distances[i + 1] - t.distances[i];
    const float s = leg > 0.0f ? std::clamp((d - t.distances[i]) / leg, 0.0f, 1.0f) : 1.0f;
    // The end points count twice, so the curve starts and ends on them.
    const Vec3 p0 = t.points[i == 0 ? 0 : i - 1];
    const Vec3 p3 = t.points[std::min(i + 2, last)];
    return catmullRom(p0, t.points[i], t.points[i + 1], p3, s);
}

void Tweens::Impl::apply(ActiveTween& t, float eased, bool final) {
    Transform& tf = t.target->transform();
    switch (t.kind) {
    case TweenKind::Move: {
        const Vec3 p = blend(t.startVector, t.goalVector, eased);
        if (t.local) {
            tf.setLocalPosition(p);
        } else {
            tf.setPosition(p);
        }
        break;
    }
    case TweenKind::MoveX:
    case TweenKind::MoveY:
    case TweenKind::MoveZ: {
        // Only our coordinate: a move on another axis may be running at the same time.
        Vec3 p = t.local ? tf.localPosition() : tf.position();
        p[axisOf(t.kind)] = blend(t.startValue, t.goalValue, eased);
        if (t.local) {
            tf.setLocalPosition(p);
        } else {
            tf.setPosition(p);
        }
        break;
    }
    case TweenKind::ScaleTo:
    case TweenKind::ScaleFrom:
    case TweenKind::ScaleAdd:
        tf.setLocalScale(blend(t.startVector, t.goalVector, eased));
        break;
    case TweenKind::FadeTo:
    case TweenKind::FadeFrom:
        // Alpha only, so a colour change made meanwhile survives the fade.
        for (const ColourSlot& s : t.slots)
            if (s.color) s.color->a = blend(s.from.a, s.to.a, eased);
        break;
    case TweenKind::ColorTo:
        for (const ColourSlot& s : t.slots)
            if (s.color) *s.color = blend(s.from, s.to, eased);
        break;
    case TweenKind::Value:
        if (t.request.onUpdate) t.request.onUpdate(blend(t.startValue, t.goalValue, eased));
        break;
    case TweenKind::Path:
        tf.setPosition(final ? t.points.back() : pathPoint(t, eased));
        break;
    }
}

void Tweens::Impl::advance(ActiveTween& t) {
    const double duration = t.duration;
    float progress = 1.0f;
    bool finished = false;
    if (duration <= 0.0) {
        finished = t.loop == LoopMode::None;
    } else if (t.loop == LoopMode::None) {
        finished = t.elapsed + kArrived >= duration;
        if (!finished) progress = static_cast<float>(t.elapsed / duration);
    } else {
        // Keep only the time into the current cycle; the overshoot carries into the next one.
        const double cycle = t.loop == LoopMode::PingPong ? 2.0 * duration : duration;
        if (t.elapsed + kArrived >= cycle) {
            t.elapsed = std::fmod(t.elapsed, cycle);
            if (t.elapsed + kArrived >= cycle) t.elapsed = 0.0;
        }
        const double phase = t.elapsed / duration;
        progress = static_cast<float>(phase <= 1.0 ? phase : 2.0 - phase);
    }

    apply(t, finished ? 1.0f : evaluateEase(t.ease, progress), finished);
    if (!finished || !t.alive) return; // an update callback may have stopped it

    stop(t);
    if (t.request.onComplete) {
        // Taken out of the finished tween, so what the callback captured goes when it returns.
        auto done = std::move(t.request.onComplete);
        done();
    }
}

Tweens::Tweens() : impl_(std::make_unique<Impl>()) {}

Tweens::~Tweens() = default;

void Tweens::start(TweenRequest request) {
    Object* target = request.target;
    // An object on its way out would be forgotten before the tween could ever run.
    if (!target || target->destroyed()) return;
    if (request.kind == TweenKind::Path && !target->scene().path(request.path)) return;
    if (!(request.delay > 0.0f)) request.delay = 0.0f;
    if (!(request.duration > 0.0f)) request.duration = 0.0f;

    auto t = std::make_unique<ActiveTween>(std::move(request));
    t->clock = t->ignoreTimeScale ? impl_->unscaledTime : impl_->time;
    impl_->index(*t, target);
    // The from-kinds show their starting value from the moment they are asked, through their delay.
    if (t->kind == TweenKind::ScaleFrom) {
        t->goalVector = target->transform().localScale();
        target->transform().setLocalScale(t->request.vector);
        t->fromApplied = true;
    } else if (t->kind == TweenKind::FadeFrom) {
        impl_->collectColours(*t);
        for (ColourSlot& slot : t->slots)
            *slot.color = slot.from;
        t->fromApplied = true;
    }
    impl_->tweens.push_back(std::move(t));
    ++impl_->live;
}

void Tweens::setClock(double time, double unscaledTime) {
    impl_->time = time;
    impl_->unscaledTime = unscaledTime;
}

void Tweens::update(Scene& scene) {
    Impl& m = *impl_;
    if (m.updating) return;
    m.updating = true;
    // Tweens started by callbacks during this pass wait for the next frame.
    const std::size_t n = m.tweens.size();
    for (std::size_t i = 0; i < n; ++i) {
        ActiveTween& t = *m.tweens[i];
        if (!t.alive) continue;
        const double now = t.ignoreTimeScale ? m.unscaledTime : m.time;
        const double dt = frameTime(now - t.clock);
        t.clock = now;
        if (dt <= 0.0 || t.paused) continue;
        if (t.begun) {
            t.elapsed += dt;
        } else {
            t.waited += dt;
            if (t.waited + kArrived < t.delay) continue;
            if (!m.begin(t, scene)) {
                m.stop(t);
                continue;
            }
            t.elapsed = std::max(0.0, t.waited - t.delay);
        }
        m.advance(t);
    }
    m.updating = false;
    m.sweep();
}

void Tweens::stopAll(const Object& target) {
    for (ActiveTween* t : impl_->snapshot(target))
        if (t->target == &target) impl_->stop(*t);
}

void Tweens::setPaused(const Object& target, bool paused) {
    auto it = impl_->byObject.find(&target);
    if (it == impl_->byObject.end()) return;
    for (ActiveTween* t : it->second)
        if (t->target == &target) t->paused = paused;
}

bool Tweens::isPaused(const Object& target) const {
    auto it = impl_->byObject.find(&target);
    if (it == impl_->byObject.end()) return false;
    bool any = false;
    for (const ActiveTween* t : it->second) {
        if (t->target != &target) continue;
        if (!t->paused) return false;
        any = true;
    }
    return any;
}

void Tweens::stopByName(const std::string& name) {
    // Unnamed tweens have no name to be stopped by.
    if (name.empty()) return;
    for (auto& t : impl_->tweens)
        if (t->alive && t->request.name == name) impl_->stop(*t);
}

void Tweens::forget(const Object& target) {
    Impl& m = *impl_;
    auto it = m.byObject.find(&target);
    if (it == m.byObject.end()) return;
    std::vector<ActiveTween*> list = std::move(it->second);
    m.byObject.erase(it);
    for (ActiveTween* t : list) {
        // Already out of the index under this object; make sure unindexing never looks it up again.
        t->refs.erase(std::remove(t->refs.begin(), t->refs.end(), &target), t->refs.end());
        if (t->target == &target) {
            m.stop(*t);
            continue;
        }
        // A faded child went away: the rest of the fade carries on without it.
        for (ColourSlot& s : t->slots)
            if (s.owner == &target) s = ColourSlot{};
    }
}

bool Tweens::isTweening(const Object& target) const {
    auto it = impl_->byObject.find(&target);
    if (it == impl_->byObject.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const ActiveTween* t) { return t->target == &target; });
}

std::size_t Tweens::count() const {
    return impl_->live;
}

TweenRequest moveTo(Object& target, Vec3 position) {
    TweenRequest r;
    r.kind = TweenKind::Move;
    r.target = &target;
    r.vector = position;
    return r;
}

namespace {
TweenRequest axisMove(TweenKind kind, Object& target, float value) {
    TweenRequest r;
    r.kind = kind;
    r.target = &target;
    r.amount = value;
    return r;
}
TweenRequest vectorRequest(TweenKind kind, Object& target, Vec3 v) {
    TweenRequest r;
    r.kind = kind;
    r.target = &target;
    r.vector = v;
    return r;
}
TweenRequest alphaRequest(TweenKind kind, Object& target, float alpha) {
    TweenRequest r;
    r.kind = kind;
    r.target = &target;
    r.amount = alpha;
    return r;
}
} // namespace

TweenRequest moveX(Object& target, float x) {
    return axisMove(TweenKind::MoveX, target, x);
}
TweenRequest moveY(Object& target, float y) {
    return axisMove(TweenKind::MoveY, target, y);
}
TweenRequest moveZ(Object& target, float z) {
    return axisMove(TweenKind::MoveZ, target, z);
}
TweenRequest scaleTo(Object& target, Vec3 scale) {
    return vectorRequest(TweenKind::ScaleTo, target, scale);
}
TweenRequest scaleFrom(Object& target, Vec3 scale) {
    return vectorRequest(TweenKind::ScaleFrom, target, scale);
}
TweenRequest scaleAdd(Object& target, Vec3 amount) {
    return vectorRequest(TweenKind::ScaleAdd, target, amount);
}
TweenRequest fadeTo(Object& target, float alpha) {
    return alphaRequest(TweenKind::FadeTo, target, alpha);
}
TweenRequest fadeFrom(Object& target, float alpha) {
    return alphaRequest(TweenKind::FadeFrom, target, alpha);
}

TweenRequest colorTo(Object& target, Color color) {
    TweenRequest r;
    r.kind = TweenKind::ColorTo;
    r.target = &target;
    r.color = color;
    return r;
}

TweenRequest valueTo(Object& target, float from, float to, std::function<void(float)> onUpdate) {
    TweenRequest r;
    r.kind = TweenKind::Value;
    r.target = &target;
    r.from = from;
    r.to = to;
    r.onUpdate = std::move(onUpdate);
    return r;
}

TweenRequest pathTo(Object& target, std::string pathName) {
    TweenRequest r;
    r.kind = TweenKind::Path;
    r.target = &target;
    r.path = std::move(pathName);
    return r;
}

} // namespace platform
