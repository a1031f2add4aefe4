/*
 * Checks a queue of delayed callbacks, with plain numbers as the time: an event runs in the first
 * delivery at or after its due time, but not ahead of one posted earlier.
 */
#include <gmock/gmock.h>

#include "kits/common/Deliveries.h"

namespace kits {
namespace {

using testing::ElementsAre;

TEST(DeliveriesTest, EventsComeWhenDueAndNeverBeforeTheOnesPostedEarlier) {
    Deliveries deliveries;
    std::vector<std::string> heard;
    deliveries.Post(0, 2, [&] { heard.push_back("slow"); });
    deliveries.Post(0, 0.5, [&] { heard.push_back("quick, but after"); });
    deliveries.Post(0, 3, [&] { heard.push_back("last"); });
    deliveries.Deliver(1);
    // The second event has been due since 0.5, but the first, due at 2, holds it back.
    EXPECT_THAT(heard, ElementsAre());
    deliveries.Deliver(2);
    EXPECT_THAT(heard, ElementsAre("slow", "quick, but after"));
    deliveries.Deliver(10);
    EXPECT_THAT(heard, ElementsAre("slow", "quick, but after", "last"));
    EXPECT_TRUE(deliveries.Empty());
}

TEST(DeliveriesTest, WhatAnEventPostsWaitsForTheNextDelivery) {
    Deliveries deliveries;
    int rounds = 0;
    std::function<void()> again = [&] {
        ++rounds;
        // Due at once, yet left for the next call; otherwise one delivery would loop forever.
        deliveries.Post(0, 0, again);
    };
    deliveries.Post(0, 0, again);
    deliveries.Deliver(0);
    EXPECT_EQ(rounds, 1);
    deliveries.Deliver(0);
    EXPECT_EQ(rounds, 2);
}

}  // namespace
}  // namespace kits
