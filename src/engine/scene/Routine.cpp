/*
 * Drives timed coroutines: Start resumes one up to its first wait, and Run resumes it again in the
 * pass its wait asks for. While a coroutine runs, `resuming` points at its state, and a Wait uses
 * that to record itself and the innermost handle. Awaited routines hand control over and back
 * through the handles that their await_suspend functions return. Replacing Root with an empty
 * Routine destroys the coroutine frames.
 */
#include "engine/scene/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Time.h"

namespace engine {
namespace {

RoutineState* resuming = nullptr;

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) {
    handle.promise().Continuation = awaiting;
    // The inner frame shares the state of the outer one, so its failure can stop the whole chain.
    handle.promise().State = resuming;
    return handle;
}

void Routine::await_resume() const {}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& error) {
        LogError("A routine failed: {}", error.what());
    } catch (...) {
        LogError("A routine failed");
    }
    // Marks the whole chain as stopped, so FinalAwaiter doesn't carry on with the awaiting routine
    // as though this one had succeeded.
    if (State) State->Stopped = true;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& promise = finished.promise();
    if (promise.Continuation && !(promise.State && promise.State->Stopped)) {
        if (promise.State) promise.State->Current = promise.Continuation;
        return promise.Continuation;
    }
    return std::noop_coroutine();
}

void Wait::await_suspend(std::coroutine_handle<> waiting) {
    RoutineState* state = Scheduler::Resuming();
    if (!state) throw std::logic_error("a routine waits outside Component::Start");
    state->Current = waiting;
    state->Waiting = std::move(*this);
}

RoutineHandle::operator bool() const {
    const auto held = state.lock();
    return held && !held->Finished();
}

void RoutineHandle::Stop() const {
    if (const auto held = state.lock()) Scheduler::Stop(*held);
}

RoutineState* Scheduler::Resuming() {
    return resuming;
}

std::shared_ptr<RoutineState> Scheduler::Start(Component& owner, Routine routine) {
    if (routine.Done()) return nullptr;
    auto state = std::make_shared<RoutineState>();
    state->Owner = &owner;
    state->Root = std::move(routine);
    state->Root.handle.promise().State = state.get();
    state->Current = state->Root.handle;
    Resume(*state);
    if (state->Finished()) {
        state->Root = Routine();
        return nullptr;
    }
    routines.push_back(state);
    return state;
}

void Scheduler::Stop(RoutineState& state) {
    state.Stopped = true;
    // A running coroutine's frame can't be destroyed under it; Resume does that once control comes
    // back.
    if (!state.Running) state.Root = Routine();
}

void Scheduler::Run(Pass which) {
    ++pass;
    // Works on a copy, since a resumed routine may start another and grow the list; the newcomer
    // is resumed again in a later pass at the earliest.
    for (const auto& state : std::vector(routines)) {
        if (!state->Finished() && Due(*state, which)) Resume(*state);
    }
    std::erase_if(routines, [](const auto& state) {
        if (!state->Finished()) return false;
        state->Root = Routine();
        return true;
    });
}

bool Scheduler::Due(const RoutineState& state, Pass which) const {
    // A wait that began in pass 7 is due in pass 8 at the earliest.
    if (state.Since >= pass) return false;
    const Wait& wait = state.Waiting;
    switch (wait.Kind) {
        case WaitKind::Step: return which == Pass::Step;
        case WaitKind::EndOfFrame: return which == Pass::EndOfFrame;
        case WaitKind::Frame: return which == Pass::Frame;
        case WaitKind::GameTime: return which == Pass::Frame && time.Now() >= state.WakeAt;
        case WaitKind::RealTime: return which == Pass::Frame && time.RealNow() >= state.WakeAt;
        case WaitKind::Condition:
            if (which != Pass::Frame) return false;
            try {
                return wait.Condition();
            } catch (const std::exception& error) {
                LogError("A routine's condition failed: {}", error.what());
                const_cast<RoutineState&>(state).Stopped = true;
                return false;
            }
    }
    return false;
}

void Scheduler::Resume(RoutineState& state) {
    // A routine may start another while it runs, so the outer one is saved and put back
    // afterwards.
    RoutineState* outer = std::exchange(resuming, &state);
    state.Running = true;
    state.Current.resume();
    state.Running = false;
    resuming = outer;
    state.Since = pass;
    // A wait measured from now: the clocks as they stand when the routine began to wait.
    if (state.Waiting.Kind == WaitKind::GameTime) state.WakeAt = time.Now() + state.Waiting.Seconds;
    // With Seconds at 2 and the clock at 10.5, the routine is due once the clock reaches 12.5.
    if (state.Waiting.Kind == WaitKind::RealTime) state.WakeAt = time.RealNow() + state.Waiting.Seconds;
    if (state.Stopped) state.Root = Routine();
}

}  // namespace engine
