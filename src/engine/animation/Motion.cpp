/*
 * Flattens a motion into a list of clips, each with its share of a given weight. CollectClips
 * walks the tree from the top: at each tree it reads one or two parameters, lets LineWeights or
 * PlaneWeights divide the weight among the children, and calls itself with each child's part until
 * it reaches clips.
 */
#include "engine/animation/Motion.h"

namespace engine {

void LineWeights(std::span<const float> thresholds, float value, std::span<float> weights) {
    std::fill(weights.begin(), weights.end(), 0.0f);
    if (thresholds.empty()) return;
    if (value <= thresholds.front()) {
        weights.front() = 1;
        return;
    }
    // The first threshold not below `value` ends the search. With thresholds 0, 2 and 6, a value
    // of 3 lies a quarter of the way from 2 to 6, which gives 0, 0.75 and 0.25.
    for (size_t i = 1; i < thresholds.size(); ++i) {
        if (value > thresholds[i]) continue;
        const float share = InverseLerp(thresholds[i - 1], thresholds[i], value);
        weights[i - 1] = 1 - share;
        weights[i] = share;
        return;
    }
    weights.back() = 1;
}

void PlaneWeights(std::span<const Vec2> points, Vec2 value, std::span<float> weights) {
    float total = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        float weight = 1;
        for (size_t j = 0; j < points.size() && weight > 0; ++j) {
            const Vec2 across = points[j] - points[i];
            const float span = Dot(across, across);
            if (i == j || span <= 0) continue;
            // The nearest rival in effect decides, as the smallest result is kept. For points
            // (0,0) and (2,0), a value at (0.5,0) gives 0.75 and 0.25.
            weight = std::min(weight, Clamp01(1 - Dot(value - points[i], across) / span));
        }
        weights[i] = weight;
        total += weight;
    }
    for (float& weight : weights) weight = total > 0 ? weight / total : 1.0f / static_cast<float>(weights.size());
}

void CollectClips(const Motion& motion, std::span<const float> parameters, float weight,
                  std::vector<WeightedClip>& out) {
    // Children without a share end here, so their clips never reach the list.
    if (weight <= 0) return;
    if (!motion.IsTree()) {
        if (motion.Clip) out.push_back({motion.Clip.get(), weight, &motion});
        return;
    }
    const size_t count = motion.Children.size();
    std::vector<float> shares(count);
    const auto parameter = [&](size_t i) {
        const int index = motion.By[i];
        return index >= 0 && static_cast<size_t>(index) < parameters.size() ? parameters[static_cast<size_t>(index)]
                                                                            : 0.0f;
    };
    if (motion.By.size() == 1) {
        std::vector<float> thresholds(count);
        for (size_t i = 0; i < count; ++i) thresholds[i] = motion.Children[i].At.x;
        LineWeights(thresholds, parameter(0), shares);
    } else {
        std::vector<Vec2> points(count);
        for (size_t i = 0; i < count; ++i) points[i] = motion.Children[i].At;
        PlaneWeights(points, {parameter(0), parameter(1)}, shares);
    }
    for (size_t i = 0; i < count; ++i) CollectClips(motion.Children[i].Play, parameters, weight * shares[i], out);
}

}  // namespace engine
