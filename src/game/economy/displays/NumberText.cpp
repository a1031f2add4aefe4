/*
 * Shortens whole numbers for display by picking a unit and a precision from the size, then cutting
 * and trimming the decimals.
 */
#include "game/economy/displays/NumberText.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace game {

namespace {

std::string WithDecimals(double value, int decimals, const char* suffix) {
    // Truncate, so that 99,999 never shows as 100k.
    const double scale = std::pow(10.0, decimals);
    // 99,999 arrives as 99.999 with two decimals and is cut to 99.99.
    const double cut = std::trunc(value * scale) / scale;
    // Needs at least one decimal, or the trimming would eat zeros of the whole part. "12.00"
    // becomes "12".
    std::string text = fmt::format("{:.{}f}", cut, decimals);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text + suffix;
}

}  // namespace

std::string FormatNumber(int value) {
    // Widened first, because the smallest int has no positive counterpart in int.
    const long long size = std::llabs(static_cast<long long>(value));
    if (size < 10000) return std::to_string(value);
    if (size < 100000) return WithDecimals(value / 1000.0, 2, "k");
    if (size < 1000000) return WithDecimals(value / 1000.0, 1, "k");
    if (size < 100000000) return WithDecimals(value / 1000000.0, 2, "M");
    return WithDecimals(value / 1000000.0, 1, "M");
}

}  // namespace game
