#pragma once

#include <vector>

#include "engine/animation/Pose.h"
#include "engine/assets/AnimationClip.h"

// What one clip says about one moment, or about the time between two moments. Times here are normalised: 0 is the
// clip's start, 1 its end, and a looping clip goes on to 2, 3 and so on.
namespace engine {

/// Which bone of a rig each of a clip's channels moves; the root's channels are kept apart as root motion.
struct ClipBinding {
    std::vector<int> Bones;  ///< for each channel; -1 for one that finds no bone, or that belongs to the root
    int RootPosition = -1;   ///< the channel of the root's position, or -1
    int RootRotation = -1;
};

/// Channels find bones by the last name in their path. `rootName` is the bone that carries root motion.
ClipBinding BindClip(const AnimationClip& clip, const Rig& rig, std::string_view rootName);

/// Writes the clip's values at `seconds` over `pose`, leaving alone the bones it does not move.
void SampleClip(const AnimationClip& clip, const ClipBinding& binding, float seconds, std::span<BonePose> pose);

/// Seconds into the clip at a normalised time. A whole number is the start of a loop, or its end when playing
/// backwards.
float ClipSeconds(const AnimationClip& clip, float normalised, bool loop, bool backwards = false);

/// A change of place and heading, in the frame of where it starts.
struct RootMotion {
    Vec3 Position = kZero;
    Quat Rotation = kIdentity;

    /// This, then `next` from where this ends.
    RootMotion Then(const RootMotion& next) const;
    RootMotion Inverse() const;
};

/// Sums motions by weight, as they come from the clips of a blend or of a cross-fade.
class RootMotionMixer {
public:
    void Add(const RootMotion& motion, float weight);
    RootMotion Result() const;

private:
    Vec3 position = kZero;
    Vec4 rotation{0, 0, 0, 0};
    float total = 0;
};

/// How the root moves from normalised time `from` to `to` (which may be earlier): whole loops count each, and a
/// clip that does not loop holds still outside [0, 1].
RootMotion RootMotionBetween(const AnimationClip& clip, const ClipBinding& binding, float from, float to, bool loop);

/// Appends the events passed going from normalised time `from` to `to`, in the order they are passed. Events at
/// `from` itself count only with `includeStart` (a state's first step). `timeScale` turns their times into normalised
/// ones. Backwards play passes them in reverse.
void CrossedEvents(std::span<const AnimationEvent> events, float timeScale, float from, float to, bool loop,
                   bool includeStart, std::vector<const AnimationEvent*>& out);

}  // namespace engine
