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

/// The soak samples every ten game seconds. A city's objects with its pools' copies, taken or parked, are judged
/// after its first three minutes, once it has played three more: its pools go on making copies for the traffic that
/// long (seeds 5 and 6 came into quiet streets that were still filling, 10,600 to 11,900, at three and four minutes,
/// their memory flat). The city's own objects, apart from its pools' copies, no pool fills: the scene's are made once
/// and switched on and off with their sectors, and the rest come and go. They stood within a hundredth (7,370 to
/// 7,480) in every city of seeds 5 and 6 from its twentieth second, and are judged from then, once a minute more has
/// passed, with a margin of three hundredths, so that most cities are judged by them: a trip to the menu or a
/// restart starts a new city every two minutes or so. The process's memory is judged over the whole run, after the
/// first five minutes (each kind of thing is loaded the first time it is met) and once ten more have passed, with
/// more room: the allocator's heap does not give back the same pages run to run (seed 8 once stood at 285 MB against
/// 258 at minute 18, and flat at 258 when played again).
constexpr int kGrowthSampleSeconds = 10;
constexpr GrowthRule kCityGrowth{18, 18, 0.1};
constexpr GrowthRule kCityOwnGrowth{2, 6, 0.03};
constexpr GrowthRule kMemoryGrowth{30, 60, 0.15};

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
