#pragma once

#include <map>
#include <optional>

#include "bake/frame/Recipe.h"
#include "bake/mesh/GltfWriter.h"

namespace bake {

/// A body at one moment: each bone's turn from rest in Euler degrees, the hips raised by `Lift` metres, and the
/// root (which carries the body through the world) at `Root`, turned by `Yaw` degrees.
struct KeyPose {
    float Time = 0;
    std::map<int, Vec3> Turns;  ///< by bone; a bone left out stands at rest
    float Lift = 0;
    Vec3 Root{0};
    float Yaw = 0;
};

/// Keys in order of time; the body passes through each, smoothly, and a looping clip returns to the first.
struct PoseClip {
    std::string Name;
    float Seconds = 1;
    bool Loop = false;
    Vec3 Travel{0};  ///< how far the root of a looping clip moves each time round
    std::vector<KeyPose> Keys;
    std::vector<engine::AnimationEvent> Events;
};

/// The pose at a time: a curve through the keys that keeps their order (Catmull-Rom, by time).
KeyPose PoseAt(const PoseClip& clip, float time);
/// Samples the clip 30 times a second for every bone, the hips' height and the root.
Clip MakePoseClip(const PoseClip& clip);

/// A named bone: "thigh.L", or "thigh" for both sides, the left mirroring the right's yaw and roll.
std::vector<std::pair<int, Vec3>> ReadTurn(const engine::Node& name, const engine::Node& turn);

using NamedPoses = std::map<std::string, KeyPose, std::less<>>;
/// The `poses` of a clip file: each may start `from` one named before it.
NamedPoses ReadPoses(const engine::Node& poses);
/// A clip of `keys`; see docs/content/people.md.
PoseClip ReadPoseClip(const std::string& name, const engine::Node& source, const NamedPoses& named);

}  // namespace bake
