/*
 * Writes an `engine::DateTime` as fixed-width text and reads such text back. The parser walks one
 * position, `at`, from left to right through `Digits` and `Expect`, which move it on success and
 * leave it alone on failure. The shape is checked first and the ranges of the date and time last,
 * so a result is returned only when both hold.
 */
#include "game/foundation/save/DateText.h"

#include <charconv>
#include <chrono>
#include <cstdlib>

#include <fmt/format.h>

namespace game {
namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
// Ticks are therefore ten-millionths of a second.
constexpr int kFractionDigits = 7;
constexpr int kLatestOffsetHours = 14;

/// Reads `digits` decimal digits at `at` and moves past them.
std::optional<int> Digits(std::string_view text, size_t& at, size_t digits) {
    if (at + digits > text.size()) return std::nullopt;
    int value = 0;
    const char* first = text.data() + at;
    for (size_t i = 0; i < digits; ++i) {
        // Checked by hand because `from_chars` would accept "-5" as a number and would stop early
        // at "5x" without an error.
        if (first[i] < '0' || first[i] > '9') return std::nullopt;
    }
    std::from_chars(first, first + digits, value);
    at += digits;
    return value;
}

// Since a mismatch moves nothing, it also serves to test for optional parts, such as the fraction
// and the Z.
bool Expect(std::string_view text, size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

}  // namespace

std::string DateText(const engine::DateTime& date) {
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}", date.Year, date.Month, date.Day,
                                   date.Hour, date.Minute, date.Second, date.Ticks);
    // The sign is written separately, so the division works on the size alone: -12600 gives 3
    // hours and 1800 left over seconds, written as -03:30.
    const int offset = std::abs(date.UtcOffset);
    text += fmt::format("{}{:02}:{:02}", date.UtcOffset < 0 ? '-' : '+', offset / kSecondsPerHour,
                        offset % kSecondsPerHour / kSecondsPerMinute);
    return text;
}

std::optional<engine::DateTime> ParseDateText(std::string_view text) {
    size_t at = 0;
    engine::DateTime date;
    const auto year = Digits(text, at, 4);
    if (!year || !Expect(text, at, '-')) return std::nullopt;
    const auto month = Digits(text, at, 2);
    if (!month || !Expect(text, at, '-')) return std::nullopt;
    const auto day = Digits(text, at, 2);
    if (!day || !Expect(text, at, 'T')) return std::nullopt;
    const auto hour = Digits(text, at, 2);
    if (!hour || !Expect(text, at, ':')) return std::nullopt;
    const auto minute = Digits(text, at, 2);
    if (!minute || !Expect(text, at, ':')) return std::nullopt;
    const auto second = Digits(text, at, 2);
    if (!second) return std::nullopt;
    int ticks = 0;
    if (Expect(text, at, '.')) {
        int digits = 0;
        // An eighth digit is left unread and then fails as the start of the offset.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < kFractionDigits) {
            ticks = ticks * 10 + (text[at++] - '0');
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        // Pads to full ticks: ".25" reads as 25 with two digits, and five more zeros make 2500000,
        // a quarter of a second.
        for (; digits < kFractionDigits; ++digits) ticks *= 10;
    }
    int offset = 0;
    if (!Expect(text, at, 'Z')) {
        if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return std::nullopt;
        const int sign = text[at++] == '-' ? -1 : 1;
        const auto hours = Digits(text, at, 2);
        if (!hours || !Expect(text, at, ':')) return std::nullopt;
        const auto minutes = Digits(text, at, 2);
        if (!minutes || *hours > kLatestOffsetHours || *minutes >= kSecondsPerMinute) return std::nullopt;
        // The sign covers the minutes too: "-03:30" gives -(10800 + 1800) = -12600.
        offset = sign * (*hours * kSecondsPerHour + *minutes * kSecondsPerMinute);
    }
    if (at != text.size()) return std::nullopt;
    const std::chrono::year_month_day calendar{std::chrono::year(*year), std::chrono::month(*month),
                                               std::chrono::day(*day)};
    // `ok` knows the length of each month and leap years, so 30 February is refused here. A leap
    // second, written as 60, is refused too.
    if (!calendar.ok() || *year < 1601 || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    date = {.Year = *year,
            .Month = *month,
            .Day = *day,
            .Hour = *hour,
            .Minute = *minute,
            .Second = *second,
            .Ticks = ticks,
            .UtcOffset = offset};
    return date;
}

}  // namespace game
