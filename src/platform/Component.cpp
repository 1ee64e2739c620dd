/*
 * Links a component to its surroundings through object_, which leads to the object, its scene and
 * the engine. Switching on or off is passed to the scene; routines and named calls go to the
 * engine's scheduler with this component as their owner. object_ is still null while a component
 * is being constructed, so none of this can be used from a constructor.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Scene.h"

namespace platform {

Transform& Component::transform() const {
    return object_->transform();
}
Scene& Component::scene() const {
    return object_->scene();
}
Engine& Component::engine() const {
    return object_->scene().engine();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    // Stored before the scene is told, so code run by wake or sleep already sees the new state in
    // isActiveAndEnabled.
    enabled_ = on;
    Scene& s = scene();
    if (on) {
        s.wake(*this);
    } else {
        s.sleep(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_->activeInHierarchy();
}

bool Component::missing(const char* what) const {
    const Log& log = engine().log();
    // Asking first avoids building the message when developer lines are off.
    if (log.developerLines()) log.developer(object_->name() + ": missing " + what);
    // wired() returns this result, so an absent part comes out as false.
    return false;
}

void Component::startRoutine(Routine routine, std::string name) {
    Engine& e = engine();
    e.scheduler().startRoutine(this, std::move(routine), std::move(name), e.time());
}

void Component::stopRoutine(const std::string& name) {
    engine().scheduler().stopRoutine(this, name);
}
void Component::stopAllRoutines() {
    engine().scheduler().stopRoutines(this);
}

void Component::invoke(std::string name, float delay, std::function<void()> fn) {
    Engine& e = engine();
    // The interval of 0 makes this a single call, and the current game time is where the delay
    // starts.
    e.scheduler().schedule(this, std::move(name), std::move(fn), delay, 0.0f, e.time());
}

// A NaN interval also fails the test below and becomes 0.0001 seconds; passing 0 on would look
// like the single call that invoke makes.
void Component::invokeRepeating(std::string name, float delay, float interval, std::function<void()> fn) {
    Engine& e = engine();
    // A repeating call needs an interval; zero or less behaves as the shortest one.
    e.scheduler().schedule(this, std::move(name), std::move(fn), delay, interval > 0.0f ? interval : 1e-4f,
                           e.time());
}

void Component::cancelInvoke(const std::string& name) {
    engine().scheduler().cancel(this, name);
}
void Component::cancelInvoke() {
    engine().scheduler().cancelAll(this);
}
bool Component::isInvoking(const std::string& name) const {
    return engine().scheduler().isScheduled(this, name);
}

} // namespace platform
