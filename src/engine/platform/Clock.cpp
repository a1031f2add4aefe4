/*
 * Converts between tick counts from the start of 1601 in UTC and calendar fields at a given
 * offset, and reads the system's clocks. Both directions measure from the same epoch, so a moment
 * split into fields and joined again with its offset gives the same count.
 */
#include "engine/platform/Clock.h"

#include <ctime>

namespace engine {
namespace {

namespace chrono = std::chrono;
using TickCount = chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>;

constexpr chrono::sys_days kFileTimeEpoch = chrono::year(1601) / 1 / 1;

chrono::sys_time<TickCount> ToSystemTime(FileTime moment) {
    return kFileTimeEpoch + TickCount(moment);
}

}  // namespace

DateTime DateTime::FromFileTime(FileTime moment, int utcOffset) {
    const auto local = ToSystemTime(moment) + chrono::seconds(utcOffset);
    // Floored, not truncated, so the time of day stays non-negative before 1601: moment 0 at
    // offset -3600 gives 23:00 on 31 December 1600.
    const auto midnight = chrono::floor<chrono::days>(local);
    const chrono::year_month_day date(midnight);
    const chrono::hh_mm_ss<TickCount> time(local - midnight);
    return {.Year = static_cast<int>(date.year()),
            .Month = static_cast<int>(static_cast<unsigned>(date.month())),
            .Day = static_cast<int>(static_cast<unsigned>(date.day())),
            .Hour = static_cast<int>(time.hours().count()),
            .Minute = static_cast<int>(time.minutes().count()),
            .Second = static_cast<int>(time.seconds().count()),
            .Ticks = static_cast<int>(time.subseconds().count()),
            .UtcOffset = utcOffset};
}

FileTime DateTime::ToFileTime() const {
    // Subtracting the offset undoes the shift to local time; the seconds may go negative here, as
    // the sum is one signed count.
    const TickCount whole =
        chrono::days(DayNumber()) + chrono::hours(Hour) + chrono::minutes(Minute) + chrono::seconds(Second - UtcOffset);
    return whole.count() + Ticks;
}

int DateTime::DayNumber() const {
    const chrono::sys_days date = chrono::year(Year) / Month / Day;
    return static_cast<int>((date - kFileTimeEpoch).count());
}

double SystemClock::Monotonic() const {
    return chrono::duration<double>(chrono::steady_clock::now() - start).count();
}

FileTime SystemClock::Now() const {
    // Rounds down to a whole tick, as the system clock may be finer.
    return (chrono::floor<TickCount>(chrono::system_clock::now()) - kFileTimeEpoch).count();
}

int SystemClock::UtcOffset(FileTime moment) const {
    // `time_t` counts from 1970, as `sys_time` does, so no epoch shift is needed.
    const std::time_t seconds = chrono::floor<chrono::seconds>(ToSystemTime(moment)).time_since_epoch().count();
    std::tm local{};
    // The offset in force at that moment, daylight saving included, or 0 if the conversion fails.
    return localtime_r(&seconds, &local) ? static_cast<int>(local.tm_gmtoff) : 0;
}

}  // namespace engine
