#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

namespace autoplay {

/// A verdict on a series of samples taken at even steps: whether it keeps growing.
struct Growth {
    bool Judged = false;  ///< enough samples after the warm-up to tell
    bool Grows = false;
    double EarlyMost = 0;  ///< the most of the first third after the warm-up
    double LateLeast = 0;  ///< the least of the last third
};

/// How a series is judged: after the first `WarmUp` samples it grows when even the least of its last third stands
/// above the most of its first third by more than `Margin` (a share of it). A city filling up, or swinging between
/// a busy street and an empty one, comes back down into the range it started in; a leak, however uneven its steps,
/// does not. Fewer than `Least` samples after the warm-up tell nothing.
struct GrowthRule {
    size_t WarmUp;
    size_t Least;
    double Margin;
};

/// The soak samples every ten game seconds. A city's objects are judged after its first minute, once it has played
/// two more; the process's memory over the whole run, after the first five minutes (each kind of thing is loaded
/// the first time it is met) and once ten more have passed.
constexpr int kGrowthSampleSeconds = 10;
constexpr GrowthRule kCityGrowth{6, 12, 0.1};
constexpr GrowthRule kMemoryGrowth{30, 60, 0.1};

inline Growth JudgeGrowth(std::span<const double> samples, const GrowthRule& rule) {
    Growth growth;
    if (samples.size() < rule.WarmUp + std::max<size_t>(rule.Least, 3)) return growth;
    const std::span<const double> judged = samples.subspan(rule.WarmUp);
    const size_t third = judged.size() / 3;
    growth.Judged = true;
    growth.EarlyMost = *std::ranges::max_element(judged.first(third));
    growth.LateLeast = *std::ranges::min_element(judged.last(third));
    growth.Grows = growth.LateLeast > growth.EarlyMost * (1 + rule.Margin);
    return growth;
}

}  // namespace autoplay
