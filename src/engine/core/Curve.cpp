/*
 * Evaluates curves and gradients by a binary search for the keys on either side of a time, then a
 * blend between the two. Times outside the keys give the nearest end's value, after any wrapping.
 * The search relies on keys in rising order.
 */
#include "engine/core/Curve.h"

#include <algorithm>

namespace engine {
namespace {

template <class Keys>
auto FirstKeyAfter(const Keys& keys, float time) {
    // Strictly later, so a segment has from.Time <= time < to.Time and its span is never 0; of
    // keys that share a time, the last one wins.
    return std::upper_bound(keys.begin(), keys.end(), time, [](float t, const auto& key) { return t < key.Time; });
}

float Hermite(const Curve::Key& from, const Curve::Key& to, float time) {
    const float span = to.Time - from.Time;
    const float rise = to.Value - from.Value;
    const float leaving = from.Slope ? *from.Slope * span : rise;
    const float arriving = to.Slope ? *to.Slope * span : rise;
    const float t = (time - from.Time) / span;
    // Without slopes the correction is 0 and a straight line remains. EaseInOut(0, 1) at 0.25
    // gives 0.25 - 0.1875 * 0.5 = 0.15625.
    return from.Value + t * rise + t * (1 - t) * ((1 - t) * (leaving - rise) + t * (rise - arriving));
}

}  // namespace

float Curve::Evaluate(float time) const {
    if (Keys.empty()) return 0;
    const float start = Keys.front().Time;
    // The end time itself wraps to the start. With keys from 1 to 3, time 4 becomes 1 + Repeat(3,
    // 2) = 2.
    if (Wrap == WrapMode::Loop) time = start + Repeat(time - start, EndTime() - start);
    if (Wrap == WrapMode::PingPong) time = start + PingPong(time - start, EndTime() - start);

    const auto next = FirstKeyAfter(Keys, time);
    if (next == Keys.begin()) return Keys.front().Value;
    if (next == Keys.end()) return Keys.back().Value;
    return Hermite(next[-1], *next, time);
}

Color Gradient::Evaluate(float time) const {
    if (Keys.empty()) return kWhite;
    const auto next = FirstKeyAfter(Keys, time);
    if (next == Keys.begin()) return Keys.front().Value;
    if (next == Keys.end()) return Keys.back().Value;
    return Lerp(next[-1].Value, next->Value, InverseLerp(next[-1].Time, next->Time, time));
}

}  // namespace engine
