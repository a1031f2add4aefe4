#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// A bone's transform relative to its parent.
struct BonePose {
    Vec3 Position = kZero;
    Quat Rotation = kIdentity;
    Vec3 Scale = kOne;
};

/// The local poses of a rig's bones, by index.
using Pose = std::vector<BonePose>;

/// Straight for position and scale, the short way round for rotation; `t` is clamped.
BonePose Blend(const BonePose& from, const BonePose& to, float t);

/// The bones an animator drives: each has a path below the animator ("metarig/hips/spine") and the pose it has when
/// nothing plays. Clips find bones by their last name, so names should not repeat within one rig.
struct Rig {
    std::vector<std::string> Paths;
    Pose Rest;
    /// The bone whose motion moves the character instead of itself; -1 without one.
    int Root = -1;

    int Add(std::string path, const BonePose& rest);
    /// By the last name in the path, or a whole path; -1 when it is none of them.
    int Find(std::string_view name) const;
    size_t Size() const { return Paths.size(); }
};

/// The last name in a "a/b/c" path.
std::string_view LastName(std::string_view path);

/// Sums poses by weight, then gives their average: rotations are kept on one side of each other so that opposite
/// quaternions of one turn do not cancel.
class PoseMixer {
public:
    void Reset(size_t bones);
    void Add(std::span<const BonePose> pose, float weight);
    float Weight() const { return total; }
    /// The average; `fallback` where nothing was added.
    void Finish(std::span<const BonePose> fallback, std::span<BonePose> out) const;

private:
    struct Sum {
        Vec3 Position = kZero;
        Vec4 Rotation{0, 0, 0, 0};
        Vec3 Scale = kZero;
    };
    std::vector<Sum> sums;
    float total = 0;
};

}  // namespace engine
