#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Routine.h"

namespace engine {

class Time;

/// One started routine: its outermost coroutine, the innermost one that waits, and what for.
struct RoutineState {
    Component* Owner = nullptr;
    Routine Root;
    std::coroutine_handle<> Current;
    Wait Waiting;
    double WakeAt = 0;
    uint64_t Since = 0;  ///< the pass in which it began to wait
    bool Running = false;
    bool Stopped = false;

    bool Finished() const { return Stopped || Root.Done(); }
};

/// Resumes the world's routines in the passes of the frame.
class Scheduler {
public:
    enum class Pass { Step, Frame, EndOfFrame };

    explicit Scheduler(const Time& time) : time(time) {}

    /// Runs it to its first wait; null when it ended there.
    std::shared_ptr<RoutineState> Start(Component& owner, Routine routine);
    /// Ends it now, or, if it is running, as soon as it next waits.
    static void Stop(RoutineState& state);
    void Run(Pass pass);
    size_t Count() const { return routines.size(); }

    /// The routine being resumed, for a `Wait` to record itself in.
    static RoutineState* Resuming();

private:
    bool Due(const RoutineState& state, Pass pass) const;
    void Resume(RoutineState& state);

    const Time& time;
    std::vector<std::shared_ptr<RoutineState>> routines;
    uint64_t pass = 0;
};

}  // namespace engine
