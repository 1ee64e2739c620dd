#pragma once

#include "platform/Routine.h"
#include "platform/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Routines and named calls, each owned by one component (an opaque owner key here).
//
// What happens to them:
// - Routines resume once per frame at most, after the frame update. Waits count scaled game time, so
//   they stand still while the time scale is 0; a next-frame wait always resumes the next frame.
// - Named calls (delayed or repeating) also run on scaled game time. A repeating call whose interval
//   is shorter than a frame runs as often as its interval fits into the frame.
// - Disabling a component leaves both running. Deactivating its object ends its routines but keeps
//   its named calls. Destroying the component (or its object, or its scene) ends both.
class Scheduler {
public:
    using Owner = const void*;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Starts a routine: it runs at once up to its first wait.
    void startRoutine(Owner owner, Routine routine, std::string name, const Time& now);
    // Ends the owner's routines of that name.
    void stopRoutine(Owner owner, const std::string& name);
    // Ends every routine of the owner.
    void stopRoutines(Owner owner);
    // Schedules `fn` under `name` after `delay` seconds, then every `interval` seconds if interval > 0.
    void schedule(Owner owner, std::string name, std::function<void()> fn, float delay, float interval,
                  const Time& now);
    // Cancels the owner's named calls of that name.
    void cancel(Owner owner, const std::string& name);
    // Cancels every named call of the owner.
    void cancelAll(Owner owner);
    // Whether the owner has a pending named call of that name.
    bool isScheduled(Owner owner, const std::string& name) const;
    // Ends everything the owner has.
    void removeOwner(Owner owner);

    // Runs the named calls that are due; the engine calls it once per frame.
    void runCalls(const Time& now);
    // Resumes the routines whose waits are over; the engine calls it once per frame.
    void resumeRoutines(const Time& now);

    // Live routines and pending calls, for tests and benchmarks.
    std::size_t routineCount() const;
    // The live routines of one owner, for soak runs that tell whose routines pile up.
    std::size_t routineCount(Owner owner) const;
    std::size_t callCount() const;
    // The pending calls among those that repeat, for soak runs that watch them pile up.
    std::size_t repeatingCallCount() const;

private:
    struct RoutineEntry {
        Owner owner;
        std::string name;
        Routine::Handle handle;
        double resumeAt = 0.0;
        long suspendedFrame = 0;
        bool alive = true;
    };
    struct CallEntry {
        Owner owner;
        std::string name;
        std::shared_ptr<const std::function<void()>> fn;
        double due = 0.0;
        double interval = 0.0;
        bool alive = true;
    };

    // Runs a routine until its next wait and records that wait in resumeAt; false when it finished.
    static bool step(Routine::Handle handle, const Time& now, double& resumeAt);
    void sweep();

    std::vector<RoutineEntry> routines_;
    std::vector<CallEntry> calls_;
    bool dirty_ = false;
};

} // namespace platform
