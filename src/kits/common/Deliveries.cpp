/*
 * Keeps a first-in, first-out queue whose due times never decrease, so looking at the front alone
 * finds what is due.
 */
#include "kits/common/Deliveries.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"

namespace kits {

void Deliveries::Post(double now, double delay, Event event) {
    double due = now + std::max(delay, 0.0);
    // Posted at 10 with delay 1, then at 10.2 with delay 0: the second is due at 11 as well.
    if (!pending.empty()) due = std::max(due, pending.back().Due);
    pending.push_back({due, round, std::move(event)});
}

void Deliveries::Deliver(double now) {
    const uint64_t thisRound = ++round;
    while (!pending.empty() && pending.front().Due <= now && pending.front().Round < thisRound) {
        Event next = std::move(pending.front().Run);
        // Popped before it runs, since the event may itself post to this queue or clear it.
        pending.pop_front();
        engine::Contain([&] { next(); });
    }
}

}  // namespace kits
