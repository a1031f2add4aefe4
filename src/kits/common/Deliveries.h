#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace kits {

/// What a kit has to tell the game, handed over later on the main thread in the order it happened. Each event is
/// due some real seconds after it is posted, and never sooner than the one posted before it; it is delivered by the
/// first `Deliver` that finds it due, never inside the call that posted it.
class Deliveries {
public:
    using Event = std::function<void()>;

    /// `now` and `delay` in real seconds.
    void Post(double now, double delay, Event event);
    /// Runs the events due by `now`, in order. One posted meanwhile waits for a later call.
    void Deliver(double now);
    bool Empty() const { return pending.empty(); }
    void Clear() { pending.clear(); }

private:
    struct Pending {
        double Due = 0;
        uint64_t Round = 0;
        Event Run;
    };

    std::deque<Pending> pending;
    uint64_t round = 0;  ///< of `Deliver`, so that what it posts waits
};

}  // namespace kits
