#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/assets/AnimationClip.h"
#include "engine/core/Curve.h"

namespace engine {

struct MotionChild;

/// A field of a component that a clip sets over time, for what is not a bone, such as the alpha of a panel.
struct PropertyTrack {
    std::string Path;       ///< of an object below the animator; empty for the animator's own
    std::string Component;  ///< a class, or a base of it
    std::string Field;      ///< "Alpha", or one number of a vector or colour: "Position.y", "Colour.a"
    Curve Keys;             ///< over the clip's seconds
};

/// What a state plays: one clip, or a blend tree that mixes its children by one or two parameters. The children of a
/// tree play in step, at one normalised time.
struct Motion {
    std::shared_ptr<AnimationClip> Clip;
    std::vector<PropertyTrack> Properties;  ///< beside the clip's channels
    std::vector<int> By;                    ///< the parameters of a tree, by index: one for a line, two for a plane
    std::vector<MotionChild> Children;

    bool IsTree() const { return !By.empty(); }
    bool IsEmpty() const { return !Clip && Children.empty(); }
};

struct MotionChild {
    Vec2 At{0, 0};  ///< its threshold on the line (x), or its point on the plane
    Motion Play;
};

/// A clip that a motion plays, with its share.
struct WeightedClip {
    const AnimationClip* Clip = nullptr;
    float Weight = 0;
    const Motion* From = nullptr;
};

/// Shares of the points of a line at `value`: the two neighbours of `value` split it, and outside the line the end
/// point takes it all. `thresholds` rise.
void LineWeights(std::span<const float> thresholds, float value, std::span<float> weights);

/// Shares of points on a plane at `value`, by gradient bands: each point has all of it at its own place and none at
/// the others, and the shares always add up to 1.
void PlaneWeights(std::span<const Vec2> points, Vec2 value, std::span<float> weights);

/// Appends the clips of `motion` with their shares of `weight`, given the parameters' values.
void CollectClips(const Motion& motion, std::span<const float> parameters, float weight,
                  std::vector<WeightedClip>& out);

}  // namespace engine
