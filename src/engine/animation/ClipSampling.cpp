/*
 * Answers what one clip gives at a moment or between two: bone poses, root motion and the events
 * passed. BindClip runs first, because sampling and root motion both find their channels through
 * the ClipBinding it fills. Poses are sampled in seconds, which ClipSeconds derives from
 * normalised time, while root motion and events work on normalised time directly. Root motion is
 * built by chaining changes with Then and Inverse, and RootMotionMixer blends the results by
 * weight.
 */
#include "engine/animation/ClipSampling.h"

namespace engine {
namespace {

/// The root's place at a normalised time within [0, 1].
RootMotion RootAt(const AnimationClip& clip, const ClipBinding& binding, float normalised) {
    const float seconds = normalised * clip.Length;
    RootMotion at;
    // A root channel the clip lacks leaves its half at the default, so it adds no movement or no
    // turn.
    if (binding.RootPosition >= 0) {
        at.Position = clip.Channels[static_cast<size_t>(binding.RootPosition)].SampleVector(seconds);
    }
    if (binding.RootRotation >= 0) {
        at.Rotation = clip.Channels[static_cast<size_t>(binding.RootRotation)].SampleRotation(seconds);
    }
    return at;
}

/// From the clip's start to a normalised time, counting whole loops.
RootMotion RootFromStart(const AnimationClip& clip, const ClipBinding& binding, float time, bool loop) {
    const RootMotion start = RootAt(clip, binding, 0);
    if (!loop) return start.Inverse().Then(RootAt(clip, binding, Clamp01(time)));
    const float loops = std::floor(time);
    // One whole loop as a change of place and heading. Laps are chained rather than multiplied
    // because a clip that turns starts each lap in a new direction.
    const RootMotion lap = start.Inverse().Then(RootAt(clip, binding, 1));
    RootMotion motion;
    for (int i = 0; i < static_cast<int>(std::abs(loops)); ++i) motion = motion.Then(loops < 0 ? lap.Inverse() : lap);
    // At time -0.25 the floor is -1, so this undoes one lap and then plays forward to 0.75.
    return motion.Then(start.Inverse().Then(RootAt(clip, binding, time - loops)));
}

}  // namespace

ClipBinding BindClip(const AnimationClip& clip, const Rig& rig, std::string_view rootName) {
    ClipBinding binding;
    binding.Bones.assign(clip.Channels.size(), -1);
    for (size_t i = 0; i < clip.Channels.size(); ++i) {
        const AnimationChannel& channel = clip.Channels[i];
        const std::string_view name = LastName(channel.Path);
        if (!rootName.empty() && name == rootName) {
            if (channel.Target == ChannelTarget::Position) binding.RootPosition = static_cast<int>(i);
            if (channel.Target == ChannelTarget::Rotation) binding.RootRotation = static_cast<int>(i);
            // Root channels keep -1 in Bones, so SampleClip skips them and the motion is not
            // applied to the bone as well.
            continue;
        }
        binding.Bones[i] = rig.Find(name);
    }
    return binding;
}

void SampleClip(const AnimationClip& clip, const ClipBinding& binding, float seconds, std::span<BonePose> pose) {
    for (size_t i = 0; i < clip.Channels.size(); ++i) {
        // Bones is indexed by channel, so the binding must have been made from this same clip.
        const int bone = binding.Bones[i];
        if (bone < 0 || static_cast<size_t>(bone) >= pose.size()) continue;
        const AnimationChannel& channel = clip.Channels[i];
        BonePose& target = pose[static_cast<size_t>(bone)];
        switch (channel.Target) {
            case ChannelTarget::Position: target.Position = channel.SampleVector(seconds); break;
            case ChannelTarget::Rotation: target.Rotation = channel.SampleRotation(seconds); break;
            case ChannelTarget::Scale: target.Scale = channel.SampleVector(seconds); break;
        }
    }
}

float ClipSeconds(const AnimationClip& clip, float normalised, bool loop, bool backwards) {
    if (!loop) return Clamp01(normalised) * clip.Length;
    // Forwards gives [0, 1) and backwards (0, 1]: 2.25 is 0.25 either way, but 2 is 0 forwards and
    // 1 backwards.
    const float within = backwards ? normalised - std::ceil(normalised) + 1 : normalised - std::floor(normalised);
    return within * clip.Length;
}

RootMotion RootMotion::Then(const RootMotion& next) const {
    return {Position + Rotation * next.Position, Normalized(Rotation * next.Rotation)};
}

RootMotion RootMotion::Inverse() const {
    // Qualified because the member of the same name would hide the free function here.
    const Quat back = engine::Inverse(Rotation);
    return {back * -Position, back};
}

void RootMotionMixer::Add(const RootMotion& motion, float weight) {
    if (weight <= 0) return;
    const Vec4 turn{motion.Rotation.x, motion.Rotation.y, motion.Rotation.z, motion.Rotation.w};
    position += motion.Position * weight;
    // A quaternion and its negative are the same rotation, so one that points away from the sum is
    // flipped; otherwise the two would cancel out.
    rotation += turn * (glm::dot(rotation, turn) < 0 ? -weight : weight);
    total += weight;
}

RootMotion RootMotionMixer::Result() const {
    if (total <= 0) return {};
    const Vec4 r = glm::normalize(rotation);
    // Only the position is divided by the total, as normalising already removes the weights' scale
    // from the rotation. Quat takes w first, unlike the Vec4.
    return {position / total, Quat(r.w, r.x, r.y, r.z)};
}

RootMotion RootMotionBetween(const AnimationClip& clip, const ClipBinding& binding, float from, float to, bool loop) {
    if ((binding.RootPosition < 0 && binding.RootRotation < 0) || clip.Length <= 0 || from == to) return {};
    // Measured from the loop that `from` lies in, so that long play does not pile up rounding.
    const float shift = loop ? std::floor(from) : 0;
    // Undoing the motion up to `from` leaves the part up to `to`, in the frame of `from`. Looping
    // from 100.75 to 101.25 is measured as 0.75 to 1.25.
    return RootFromStart(clip, binding, from - shift, loop)
        .Inverse()
        .Then(RootFromStart(clip, binding, to - shift, loop));
}

void CrossedEvents(std::span<const AnimationEvent> events, float timeScale, float from, float to, bool loop,
                   bool includeStart, std::vector<const AnimationEvent*>& out) {
    if (events.empty()) return;
    const bool forward = to >= from;
    const auto passed = [&](float at) {
        // Leaving out the start stops an event from firing twice when one step ends on it and the
        // next begins there.
        if (at == from) return includeStart;
        return forward ? at > from && at <= to : at < from && at >= to;
    };
    if (!loop) {
        const auto visit = [&](const AnimationEvent& event) {
            if (passed(Clamp01(event.Time * timeScale))) out.push_back(&event);
        };
        if (forward) {
            for (const AnimationEvent& event : events) visit(event);
        } else {
            for (auto it = events.rbegin(); it != events.rend(); ++it) visit(*it);
        }
        return;
    }
    const auto first = static_cast<int64_t>(std::floor(std::min(from, to)));
    const auto last = static_cast<int64_t>(std::floor(std::max(from, to)));
    // Going from 0.8 to 2.1 visits laps 0, 1 and 2, so an event at 0.9 is passed at 0.9 and 1.9
    // but not at 2.9.
    for (int64_t step = 0; step <= last - first; ++step) {
        const auto lap = static_cast<float>(forward ? first + step : last - step);
        const auto visit = [&](const AnimationEvent& event) {
            if (passed(lap + event.Time * timeScale)) out.push_back(&event);
        };
        if (forward) {
            for (const AnimationEvent& event : events) visit(event);
        } else {
            for (auto it = events.rbegin(); it != events.rend(); ++it) visit(*it);
        }
    }
}

}  // namespace engine
