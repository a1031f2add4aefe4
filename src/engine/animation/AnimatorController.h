#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Motion.h"
#include "engine/assets/Node.h"

namespace engine {

class Assets;
class StateBehaviour;

enum class ParameterKind { Float, Int, Bool, Trigger };

struct ParameterDefinition {
    std::string Name;
    ParameterKind Kind = ParameterKind::Float;
    float Default = 0;  ///< bools and triggers: 0 or 1
};

/// One test of a parameter, such as "Forward > 0.1", "OnGround", "not Crouch" or "Melee == 3".
struct Condition {
    enum class Test { True, False, Greater, Less, Equal, NotEqual };
    int Parameter = -1;
    Test Is = Test::True;
    float Threshold = 0;

    bool Holds(float value) const;
};

struct Transition {
    int To = -1;  ///< a state of the same layer
    std::vector<Condition> Conditions;
    /// The normalised time of the source at which it may go. Below 1 it is tried on every loop; from 1 on, once
    /// that time has passed. Without it, the conditions alone decide, at any moment.
    std::optional<float> ExitTime;
    float Duration = 0.2f;  ///< seconds of cross-fade
    float Offset = 0;       ///< the normalised time the destination starts at
    /// The destination's own transitions may cut the cross-fade short.
    bool Interruptible = false;
    /// An any-state transition that may restart the state that already plays.
    bool ToSelf = false;
};

struct StateDefinition {
    std::string Name;
    std::string Tag;
    Motion Play;
    float Speed = 1;
    int SpeedParameter = -1;  ///< multiplies `Speed`; negative plays from the end
    bool Loop = false;        ///< by default, whether its first clip loops
    /// Moments of the state's own, at normalised times within a loop, besides those of its clips.
    std::vector<AnimationEvent> Events;
    std::vector<Transition> Transitions;
    /// Copied for each animator that plays it.
    std::vector<std::shared_ptr<StateBehaviour>> Behaviours;
};

enum class LayerBlending { Override, Additive };

struct LayerDefinition {
    std::string Name;
    float Weight = 1;
    LayerBlending Blending = LayerBlending::Override;
    /// Bones this layer moves, each with all below it; empty for all.
    std::vector<std::string> Mask;
    int DefaultState = 0;
    std::vector<StateDefinition> States;
    std::vector<Transition> AnyState;  ///< tried before the playing state's own

    int FindState(std::string_view name) const;
};

/// A state machine for animators to play, read from "animators/Name.yaml". See docs/content/animators.md.
class AnimatorController {
public:
    /// Finds the clip that content names: a node of text such as "models/clips/locomotion.glb#Walk".
    using ClipSource = std::function<std::shared_ptr<AnimationClip>(const Node& mention)>;

    std::string Path;
    std::vector<ParameterDefinition> Parameters;
    std::vector<LayerDefinition> Layers;
    /// The bone whose motion moves the character instead of itself.
    std::string RootBone = "metarig";

    static std::shared_ptr<AnimatorController> Load(Assets& assets, const std::string& path);
    /// `assets` reads the behaviours' fields; it may be null when they name no asset.
    static std::shared_ptr<AnimatorController> Read(const Node& document, const ClipSource& clips,
                                                    Assets* assets = nullptr);

    /// -1 when there is none.
    int FindParameter(std::string_view name) const;
};

}  // namespace engine
