#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;
struct RoutineState;

/// A timed sequence, written as a coroutine and owned by a component:
///     Routine Puffing() { while (true) { co_await Seconds(Period); Puff(); } }
///     Start(Puffing());
/// It runs to its first wait at once. Deactivating the owner's object ends it; disabling the owner does not.
/// A routine may `co_await` another, which then runs inside it.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle(handle) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool Done() const { return !handle || handle.done(); }

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const { return Done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting);
    void await_resume() const;

private:
    friend class Scheduler;
    Handle handle;
};

/// What a routine waits for.
enum class WaitKind {
    GameTime,    ///< scaled seconds; stands still at time scale 0
    RealTime,    ///< seconds of the wall clock
    Frame,       ///< the next frame's routine pass
    EndOfFrame,  ///< after this frame is drawn
    Step,        ///< after the next physics step's callbacks
    Condition,   ///< checked in every frame's routine pass
};

struct Wait {
    WaitKind Kind = WaitKind::Frame;
    double Seconds = 0;
    std::function<bool()> Condition;

    // Awaitable.
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const {}
};

inline Wait Seconds(double seconds) {
    return {WaitKind::GameTime, seconds, {}};
}
inline Wait RealSeconds(double seconds) {
    return {WaitKind::RealTime, seconds, {}};
}
inline Wait NextFrame() {
    return {WaitKind::Frame, 0, {}};
}
inline Wait EndOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
inline Wait NextStep() {
    return {WaitKind::Step, 0, {}};
}
/// Waits until `condition` is true, checking once a frame. A lambda that copies what it captures must be named
/// before the `co_await`: GCC 12 destroys one made inside the awaited expression twice (tools/lint checks).
inline Wait Until(std::function<bool()> condition) {
    return {WaitKind::Condition, 0, std::move(condition)};
}

/// A started routine, to stop it with. False once it has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state(std::move(state)) {}

    explicit operator bool() const;
    /// Ends it; harmless when it has ended. A routine may stop itself.
    void Stop() const;

private:
    std::weak_ptr<RoutineState> state;
};

struct Routine::promise_type {
    RoutineState* State = nullptr;  ///< the started routine this frame belongs to
    std::coroutine_handle<> Continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    /// Hands control back to the routine that awaited this one.
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

}  // namespace engine
