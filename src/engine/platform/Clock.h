#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

/// A moment: ticks of 100 nanoseconds since the start of 1601 in universal time.
using FileTime = int64_t;

inline constexpr int64_t kTicksPerSecond = 10'000'000;

/// A moment as a calendar and a wall clock show it.
struct DateTime {
    int Year = 1601;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Ticks = 0;      ///< within the second
    int UtcOffset = 0;  ///< seconds east of Greenwich

    static DateTime FromFileTime(FileTime moment, int utcOffset);
    FileTime ToFileTime() const;
    /// Days since the start of 1601 by this calendar, for comparing dates.
    int DayNumber() const;

    bool operator==(const DateTime&) const = default;
};

/// The device's clocks. Game time is not here: it belongs to the Application.
class Clock {
public:
    virtual ~Clock() = default;

    /// Seconds since the clock was made. Never goes back.
    virtual double Monotonic() const = 0;
    /// The player can set this one to anything.
    virtual FileTime Now() const = 0;
    /// Seconds east of Greenwich at that moment, summer time included.
    virtual int UtcOffset(FileTime moment) const = 0;

    DateTime ToLocal(FileTime moment) const { return DateTime::FromFileTime(moment, UtcOffset(moment)); }
    DateTime LocalNow() const { return ToLocal(Now()); }
};

class SystemClock : public Clock {
public:
    double Monotonic() const override;
    FileTime Now() const override;
    int UtcOffset(FileTime moment) const override;

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

}  // namespace engine
