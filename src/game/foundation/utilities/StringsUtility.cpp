/*
 * Shortens numbers in integer arithmetic alone, so no floating-point error can shift a rounding.
 * The size of the number picks the unit and the decimals; one helper then rounds, drops trailing
 * zeros and adds the suffix.
 */
#include "game/foundation/utilities/StringsUtility.h"

#include <cstdint>

#include <fmt/format.h>

namespace game {
namespace {

constexpr int64_t kThousand = 1000;
constexpr int64_t kMillion = 1000000;

/// `number` / `unit` with at most `decimals` decimals, rounded as the player reads it (a half goes up), then
/// `suffix`.
std::string Shortened(int64_t number, int64_t unit, int decimals, char suffix) {
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // The worth of one unit in the last decimal kept: 1000000 / 100 = 10000 for millions with two
    // decimals.
    const int64_t step = unit / scale;
    int64_t steps = number / step;
    const int64_t rest = number % step;
    if (rest * 2 >= step) ++steps;
    int64_t whole = steps / scale;
    int64_t fraction = steps % scale;
    std::string text = fmt::format("{}", whole);
    if (fraction == 0) return text + suffix;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    // Padding to the decimals left keeps inner zeros: 1050000 is 105 steps, whole 1 and fraction
    // 5, printed as 1.05M.
    return fmt::format("{}.{:0{}}{}", text, fraction, decimals, suffix);
}

}  // namespace

std::string StringsUtility::FormatNumber(int number) {
    const int64_t n = number;
    if (n >= 100 * kMillion) return Shortened(n, kMillion, 1, 'M');
    if (n >= kMillion) return Shortened(n, kMillion, 2, 'M');
    if (n >= 100 * kThousand) return Shortened(n, kThousand, 1, 'k');
    if (n >= 10 * kThousand) return Shortened(n, kThousand, 2, 'k');
    return fmt::format("{}", n);
}

}  // namespace game
