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

/// After the first `warmUp` samples, a series grows when even the least of its last third stands above the most of its
/// first third by more than `margin` (a share of it). A city filling up, or swinging between a busy street and an
/// empty one, comes back down into the range it started in; a leak, however uneven its steps, does not. Fewer than
/// `least` samples after the warm-up tell nothing.
inline Growth JudgeGrowth(std::span<const double> samples, size_t warmUp, size_t least, double margin) {
    Growth growth;
    if (samples.size() < warmUp + std::max<size_t>(least, 3)) return growth;
    const std::span<const double> judged = samples.subspan(warmUp);
    const size_t third = judged.size() / 3;
    growth.Judged = true;
    growth.EarlyMost = *std::ranges::max_element(judged.first(third));
    growth.LateLeast = *std::ranges::min_element(judged.last(third));
    growth.Grows = growth.LateLeast > growth.EarlyMost * (1 + margin);
    return growth;
}

}  // namespace autoplay
