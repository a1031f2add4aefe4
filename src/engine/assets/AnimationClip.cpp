/*
 * Samples an animation's keys at a moment: both samplers find the keys around it, then hold, blend
 * or follow a cubic curve between them. Loading a clip is left to the model that holds it.
 */
#include "engine/assets/AnimationClip.h"

#include "engine/assets/Model.h"

namespace engine {
namespace {

/// The keys on either side of a moment, and how far it is from the one to the other.
struct KeyPair {
    size_t From = 0;
    size_t To = 0;
    float Share = 0;
};

// Finds the first key later than `time`. With keys at 0, 1 and 3, a time of 1.5 gives From 1, To 2
// and a Share of 0.25.
KeyPair Locate(const AnimationChannel& channel, float time) {
    const std::vector<float>& times = channel.Times;
    const auto next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    if (next == 0) return {};
    if (next == times.size() || channel.Between == Interpolation::Step) return {next - 1, next - 1, 0};
    return {next - 1, next, InverseLerp(times[next - 1], times[next], time)};
}

// Beyond the first or last key both ends are the same key, so the span is 0, the tangents drop out
// and that key's value remains.
Vec4 Hermite(const AnimationChannel& channel, KeyPair at) {
    const float span = channel.Times[at.To] - channel.Times[at.From];
    const float t = at.Share;
    const Vec4* from = &channel.Values[3 * at.From];
    const Vec4* to = &channel.Values[3 * at.To];
    return glm::mix(from[1], to[1], t * t * (3 - 2 * t)) + (from[2] * (1 - t) - to[0] * t) * (span * t * (1 - t));
}

// The quaternion is built with w first, while keys store it last.
Quat ToRotation(Vec4 value) {
    return {value.w, value.x, value.y, value.z};
}

}  // namespace

Vec3 AnimationChannel::SampleVector(float time) const {
    const auto at = Locate(*this, time);
    return Between == Interpolation::Cubic ? Hermite(*this, at) : Lerp(Values[at.From], Values[at.To], at.Share);
}

Quat AnimationChannel::SampleRotation(float time) const {
    const auto at = Locate(*this, time);
    if (Between == Interpolation::Cubic) return Normalized(ToRotation(Hermite(*this, at)));
    return Slerp(ToRotation(Values[at.From]), ToRotation(Values[at.To]), at.Share);
}

std::shared_ptr<AnimationClip> AnimationClip::Load(Assets& assets, const std::string& path) {
    return Model::ClipAt(assets, path);
}

}  // namespace engine
