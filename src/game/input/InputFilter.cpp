/*
 * Keeps a fixed number of samples, newest first, and recomputes their weighted average at each new
 * sample.
 */
#include "game/input/InputFilter.h"

#include <algorithm>

namespace game {

template <class Vector>
Vector WeightedAverage(const std::vector<Vector>& samples, float coef) {
    // A filter of one sample has nothing but its newest to go on.
    const size_t counted = std::max<size_t>(samples.size(), 2) - 1;
    Vector sum{0};
    float weights = 0;
    float weight = 1;
    // Samples 4, 2, 1 with coefficient 0.5 count only the first two: (4 + 2 * 0.5) / 1.5 = 3.33.
    for (size_t i = 0; i < counted && i < samples.size(); ++i) {
        sum += samples[i] * weight;
        weights += weight;
        weight *= coef;
    }
    return weights > 0 ? sum / weights : Vector{0};
}

template <class Vector>
SampleFilter<Vector>::SampleFilter(int samplesNum, float coef)
    : samples(static_cast<size_t>(std::max(samplesNum, 1)), Vector{0}), weightCoef(coef) {}

template <class Vector>
void SampleFilter<Vector>::AddSample(const Vector& sample) {
    // Turns [a, b, c] into [c, a, b], so the oldest lands in front, where the new sample
    // overwrites it.
    std::rotate(samples.rbegin(), samples.rbegin() + 1, samples.rend());
    samples.front() = sample;
    value = WeightedAverage(samples, weightCoef);
}

template <class Vector>
void SampleFilter<Vector>::Reset(const Vector& resetValue) {
    std::fill(samples.begin(), samples.end(), resetValue);
}

void PositionFilter::Reset(const engine::Vec3& resetValue) {
    SampleFilter::Reset(resetValue);
    AddSample(resetValue);
}

// The template bodies live in this file, so a further vector type needs its own instantiations
// here to link.
template class SampleFilter<engine::Vec2>;
template class SampleFilter<engine::Vec3>;
template engine::Vec2 WeightedAverage(const std::vector<engine::Vec2>&, float);
template engine::Vec3 WeightedAverage(const std::vector<engine::Vec3>&, float);

}  // namespace game
