#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace game {

/// A weighted moving average, the newest sample weighing most: weights 1, c, c², ... over all stored samples but the
/// oldest, so a filter of ten samples averages the newest nine. A coefficient of 0 keeps only the newest sample.
template <class Vector>
class SampleFilter {
public:
    SampleFilter(int samplesNum, float coef);

    /// Pushes the oldest sample out and recomputes the value.
    void AddSample(const Vector& sample);
    const Vector& GetValue() const { return value; }
    /// Every stored sample becomes `resetValue`; the value stays what it was until the next sample.
    void Reset(const Vector& resetValue);

protected:
    std::vector<Vector> samples;
    float weightCoef;
    Vector value{0};
};

/// Smooths a two-dimensional input.
using InputFilter = SampleFilter<engine::Vec2>;

/// Smooths positions. Unlike the input filter, its reset also takes the value as a sample, so that the value is the
/// reset position at once.
class PositionFilter : public SampleFilter<engine::Vec3> {
public:
    using SampleFilter::SampleFilter;

    void Reset(const engine::Vec3& resetValue);
};

/// The weighted average of `samples` (newest first) over all but the last, with weights 1, coef, coef², ...
template <class Vector>
Vector WeightedAverage(const std::vector<Vector>& samples, float coef);

}  // namespace game
