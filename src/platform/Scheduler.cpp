/*
 * Runs routines and named calls from two lists, against the game time that callers pass in.
 * Stopping or cancelling only clears an entry's alive flag; sweep, at the end of each pass,
 * destroys the coroutine frames and erases the entries. Both passes fix their count at the start,
 * so entries added by a callback wait for a later pass. The two lists share dirty_, so a sweep
 * after either pass cleans both.
 */
#include "platform/Scheduler.h"

#include <algorithm>

namespace platform {

namespace {
// Waits end when game time reaches them within this tolerance, so 60 frames of 1/60 s make 1 s.
constexpr double kTimeTolerance = 1e-6;
// Shortest repeat interval honoured, so that a zero interval cannot loop forever within a frame.
constexpr double kMinInterval = 1e-4;
} // namespace

// startRoutine released these handles from their Routine objects, so no other destructor frees the
// frames.
Scheduler::~Scheduler() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
}

bool Scheduler::step(Routine::Handle handle, const Time& now, double& resumeAt) {
    auto& promise = handle.promise();
    // Cleared so that an earlier wait cannot be read again after this resume.
    promise.wait = Routine::promise_type::Wait::None;
    handle.resume();
    if (handle.done()) return false;
    // At time 10, a wait of 0.5 seconds gives 10.5. A next-frame wait gives 10, which is already
    // reached, so suspendedFrame alone holds it back until the next frame.
    resumeAt = promise.wait == Routine::promise_type::Wait::Seconds ? now.time + promise.seconds : now.time;
    return true;
}

void Scheduler::startRoutine(Owner owner, Routine routine, std::string name, const Time& now) {
    // From here on the raw handle must end up either destroyed or in the list.
    Routine::Handle handle = routine.release();
    if (!handle) return;
    double resumeAt = 0.0;
    // The first stretch runs inside the caller's own call; a routine that finishes without
    // suspending never enters the list.
    if (!step(handle, now, resumeAt)) {
        handle.destroy();
        return;
    }
    routines_.push_back(RoutineEntry{owner, std::move(name), handle, resumeAt, now.frameCount});
}

void Scheduler::stopRoutine(Owner owner, const std::string& name) {
    for (auto& r : routines_) {
        if (r.alive && r.owner == owner && r.name == name) {
            // Only marked, because a routine may be stopping itself: a coroutine frame may be
            // destroyed only while it is suspended.
            r.alive = false;
            dirty_ = true;
        }
    }
}

void Scheduler::stopRoutines(Owner owner) {
    for (auto& r : routines_) {
        if (r.alive && r.owner == owner) {
            r.alive = false;
            dirty_ = true;
        }
    }
}

void Scheduler::schedule(Owner owner, std::string name, std::function<void()> fn, float delay, float interval,
                         const Time& now) {
    double start = now.time + std::max(0.0, static_cast<double>(delay));
    // An interval of 0 in the entry marks a one-time call. A positive one is raised to the minimum
    // if needed, so 0.00001 becomes 0.0001.
    double every = interval > 0.0f ? std::max(kMinInterval, static_cast<double>(interval)) : 0.0;
    calls_.push_back(CallEntry{owner, std::move(name),
                               std::make_shared<const std::function<void()>>(std::move(fn)), start, every});
}

void Scheduler::cancel(Owner owner, const std::string& name) {
    for (auto& c : calls_) {
        if (c.alive && c.owner == owner && c.name == name) {
            c.alive = false;
            dirty_ = true;
        }
    }
}

void Scheduler::cancelAll(Owner owner) {
    for (auto& c : calls_) {
        if (c.alive && c.owner == owner) {
            c.alive = false;
            dirty_ = true;
        }
    }
}

bool Scheduler::isScheduled(Owner owner, const std::string& name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const CallEntry& c) { return c.alive && c.owner == owner && c.name == name; });
}

// Owners are compared by address only. A later component at the same address cannot match the
// entries ended here, since each match also requires alive.
void Scheduler::removeOwner(Owner owner) {
    stopRoutines(owner);
    cancelAll(owner);
}

void Scheduler::runCalls(const Time& now) {
    // Calls added while this runs wait for the next frame; index access because the list may grow.
    const std::size_t count = calls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Testing alive on each round lets a repeating call cancel itself in the middle of
        // catching up.
        while (calls_[i].alive && calls_[i].due <= now.time + kTimeTolerance) {
            if (calls_[i].interval > 0.0) {
                // Counted from the previous due time rather than from now, so repeats do not
                // drift. With interval 0.02 and due 1.00, a pass at 1.05 runs the call for 1.00,
                // 1.02 and 1.04 and leaves 1.06.
                calls_[i].due += calls_[i].interval;
            } else {
                // Cleared before the call runs, so the function can schedule itself again under
                // the same name and isScheduled reports only the new entry.
                calls_[i].alive = false;
                dirty_ = true;
            }
            // Hold the function: the call may schedule more calls, which can reallocate the list.
            auto fn = calls_[i].fn;
            (*fn)();
        }
    }
    sweep();
}

void Scheduler::resumeRoutines(const Time& now) {
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The frame check keeps a routine to one resume per frame, and one started this frame is
        // not resumed until a later one.
        if (!routines_[i].alive || routines_[i].suspendedFrame >= now.frameCount) continue;
        if (routines_[i].resumeAt > now.time + kTimeTolerance) continue;
        double resumeAt = 0.0;
        bool more = step(routines_[i].handle, now, resumeAt);
        // The routine may have started others (reallocating the list) or been stopped from inside.
        RoutineEntry& slot = routines_[i];
        // Stopped during its own step: the entry is already marked, and sweep destroys the frame
        // whether or not the routine finished.
        if (!slot.alive) continue;
        slot.resumeAt = resumeAt;
        slot.suspendedFrame = now.frameCount;
        // A finished coroutine stays suspended at its final point, so its frame still exists and
        // is left for sweep to destroy.
        if (!more) {
            slot.alive = false;
            dirty_ = true;
        }
    }
    sweep();
}

void Scheduler::sweep() {
    if (!dirty_) return;
    dirty_ = false;
    // Erasing an entry does not free its coroutine, so the frames are destroyed first.
    for (auto& r : routines_) {
        if (!r.alive && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.alive; }),
        routines_.end());
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const CallEntry& c) { return !c.alive; }),
                 calls_.end());
}

std::size_t Scheduler::routineCount() const {
    // Stopped entries stay in the list until the next sweep, so the list's size could be too high.
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return r.alive; }));
}

std::size_t Scheduler::routineCount(Owner owner) const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(),
                      [owner](const RoutineEntry& r) { return r.alive && r.owner == owner; }));
}

std::size_t Scheduler::callCount() const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [](const CallEntry& c) { return c.alive; }));
}

std::size_t Scheduler::repeatingCallCount() const {
    return static_cast<std::size_t>(std::count_if(
        calls_.begin(), calls_.end(), [](const CallEntry& c) { return c.alive && c.interval > 0.0; }));
}

} // namespace platform
