/*
 * Checks that file times count from 1601 in universal time, and that a zone offset changes the
 * calendar fields but not the moment they name.
 */
#include <ctime>

#include <gtest/gtest.h>

#include "engine/platform/Clock.h"

namespace engine {
namespace {

// 134774 days of 86400 s, in ticks of 100 ns.
constexpr FileTime kStartOf1970 = 116'444'736'000'000'000;

TEST(ClockTest, FileTimesCountFrom1601InUniversalTime) {
    EXPECT_EQ(DateTime{.Year = 1970}.ToFileTime(), kStartOf1970);
    EXPECT_NEAR((SystemClock().Now() - kStartOf1970) / static_cast<double>(kTicksPerSecond), std::time(nullptr), 60);
}

TEST(ClockTest, TheLocalDateFollowsTheZone) {
    const DateTime leapNight{2024, 2, 29, 23, 30, 5, 1234567, 0};
    // Three hours past 23:30 crosses midnight, and the leap day has to come before March.
    const DateTime east = DateTime::FromFileTime(leapNight.ToFileTime(), 3 * 3600);
    EXPECT_EQ(east, (DateTime{2024, 3, 1, 2, 30, 5, 1234567, 3 * 3600}));
    EXPECT_EQ(east.DayNumber(), leapNight.DayNumber() + 1);
    EXPECT_EQ(east.ToFileTime(), leapNight.ToFileTime());
}

}  // namespace
}  // namespace engine
