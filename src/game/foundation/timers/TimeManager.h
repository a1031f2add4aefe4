#pragma once

#include <cstdint>

#include "engine/platform/Clock.h"

namespace game {

/// Cool-downs, new days and hours since the first start, on the device's clock. Moments are file times (ticks of
/// 100 ns since 1601, universal time); cool-downs are seconds.
class TimeManager {
public:
    static constexpr const char* DateOfTheFirstGameKey = "RetentionDateOfTheFirstGame";

    /// Now is earlier than the start plus the cool-down.
    static bool OnCoolDown(int64_t cdStartTime, int64_t cooldown);
    /// Whole seconds left, cut toward zero: 0 in the last second, negative once a second or more past.
    static int RemainingCooldawn(int64_t cdStartTime, int64_t cooldown);
    /// Today's local date is later than that of the moment; 0 is always another day.
    static bool AnotherDay(int64_t cdStartTime);
    static bool AnotherDay(const engine::DateTime& date);

    /// Whole hours, cut toward zero, since the first start, which the first call records.
    static int GetHoursFromFirstGame();
    /// Stored under `DateOfTheFirstGameKey` when missing, and otherwise read once a run.
    static engine::DateTime GetDateOfTheFirstGame();
    static void SaveDateOfTheFirstGame(const engine::DateTime& date);
    static engine::DateTime LoadDateOfTheFirstGame();
};

}  // namespace game
