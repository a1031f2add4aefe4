/*
 * Checks that handles and events stay correct when objects die or listener lists change at awkward
 * moments. Counter serves both as a target for Ref and as an owner of listeners.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "support/ExpectedLog.h"

namespace engine {
namespace {

struct Counter : Tracked {
    void Add(int amount) { total += amount; }
    void Double(int) { total *= 2; }
    int total = 0;
};

TEST(Ref, IsFalseAfterItsTargetEvenWhenTheSlotIsReused) {
    auto first = std::make_unique<Counter>();
    const Ref<Counter> handle = first.get();
    first.reset();
    // May be given the tracking slot that the first counter left, yet the old handle must not come
    // to mean this one.
    Counter second;
    EXPECT_FALSE(handle);
    EXPECT_NE(handle, Ref<Counter>(second));
    EXPECT_THROW(handle->Add(1), DeadReference);
}

TEST(Event, RemovesByOwnerAndMethod) {
    Event<int> event;
    Counter a, b;
    event.Add(&a, &Counter::Add);
    event.Add(&a, &Counter::Double);
    event.Add(&b, &Counter::Add);
    event.Remove(&a, &Counter::Add);
    // Double alone turns 1 into 2; had Add stayed as well, the result would be 12.
    a.total = 1;
    event.Raise(5);
    EXPECT_EQ(a.total, 2);
    EXPECT_EQ(b.total, 5);
}

TEST(Event, ListenersMayChangeTheListDieOrThrowDuringARaise) {
    auto event = std::make_unique<Event<int>>();
    Counter first, removed, late;
    auto doomed = std::make_unique<Counter>();
    // Raise calls the listeners it began with: the removed one still runs, the late one does not,
    // and one whose owner has died is skipped. As the event itself is destroyed here, Raise cannot
    // rely on it afterwards. The exception is logged and does not stop the rest.
    event->Add(&first, [&](int) {
        event->Add(&late, &Counter::Add);
        event->RemoveAll(&removed);
        doomed.reset();
        event.reset();
        throw std::runtime_error("broken listener");
    });
    event->Add(doomed.get(), [](int) { FAIL() << "its owner is gone"; });
    event->Add(&removed, &Counter::Add);

    const support::ExpectedLog error("broken listener");
    event->Raise(1);
    EXPECT_EQ(removed.total, 1);
    EXPECT_EQ(late.total, 0);
}

}  // namespace
}  // namespace engine
