#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Assets;

enum class ChannelTarget { Position, Rotation, Scale };
enum class Interpolation { Step, Linear, Cubic };

/// The keys of one local property of one node.
struct AnimationChannel {
    std::string Path;  ///< from the model's root, e.g. "metarig/hips/spine"
    ChannelTarget Target = ChannelTarget::Position;
    Interpolation Between = Interpolation::Linear;
    std::vector<float> Times;  ///< seconds, ascending, never empty
    std::vector<Vec4> Values;  ///< xyz, or a rotation's xyzw; cubic keys have three: tangent in, value, tangent out

    /// Times outside the keys give the first or the last.
    Vec3 SampleVector(float time) const;
    Quat SampleRotation(float time) const;
};

/// An operation to call when playback passes a moment.
struct AnimationEvent {
    float Time = 0;  ///< seconds
    std::string Call;
    std::variant<std::monostate, bool, float, std::string> With;
};

/// A glTF animation. Its `extras` may hold `loop` and `events: [{time, call, with}]`.
class AnimationClip {
public:
    std::string Name;
    float Length = 0;  ///< seconds
    bool Loop = false;
    std::vector<AnimationChannel> Channels;
    std::vector<AnimationEvent> Events;  ///< in order of time

    /// "models/x.glb#Name", or a model's first clip.
    static std::shared_ptr<AnimationClip> Load(Assets& assets, const std::string& path);
};

}  // namespace engine
