#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipSampling.h"
#include "engine/animation/StateBehaviour.h"

namespace engine {

/// Something that happened during a step, for the animator to act on once the pose is written.
struct StateNote {
    enum class Kind { Enter, Exit, Event };
    Kind Is = Kind::Enter;
    int Layer = 0;
    int State = 0;
    float Time = 0;  ///< the state's normalised time then
    const AnimationEvent* Event = nullptr;
};

/// A component field that some clip of the controller sets, as `PropertyTrack` names it.
struct PropertyKey {
    std::string Path, Component, Field;
    bool operator==(const PropertyKey&) const = default;
};

/// The playing of one controller by one animator, without any scene: parameter values, each layer's state and
/// cross-fade, and the pose and root motion that follow. Steps are split at every exit time and at the end of every
/// cross-fade inside them, so a long step takes the same transitions and passes the same events as many short ones.
class StateMachine {
public:
    /// Transitions one layer may take within one step, so that two states whose conditions both hold cannot spin.
    static constexpr int kMaxTransitionsPerStep = 8;
    /// Normalised time by which rounding may overshoot an exit time.
    static constexpr float kTimeSlack = 1e-5f;
    /// Seconds a state without a clip takes for one loop.
    static constexpr float kEmptyStateLength = 1;

    /// Keeps the values of parameters that the new controller has by the same name and kind; every layer starts
    /// over from its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return controller.get(); }

    /// The bones that poses are for. Clips are bound to it by name.
    void Bind(Rig rig);
    const Rig& Bones() const { return rig; }
    /// For each bone of the rig, whether some clip of the controller moves it.
    const std::vector<uint8_t>& Driven() const { return driven; }

    /// Plays `clip` wherever the controller plays a clip named `name`; null undoes it.
    void OverrideClip(const std::string& name, std::shared_ptr<AnimationClip> clip);

    // Parameters, by their index in the controller. Bools and triggers are 0 or 1; ints are whole.

    float Get(int parameter) const { return values[static_cast<size_t>(parameter)]; }
    void Set(int parameter, float value);
    /// Moves a float towards `target` as a critically damped spring of `dampTime` seconds.
    void SetDamped(int parameter, float target, float dampTime, float elapsed);
    std::span<const float> Values() const { return values; }

    // Playing.

    /// Starts every layer over from its default state at its next step.
    void Restart();
    /// Jumps to a state at once. Its enter and the old state's exit come with the next step.
    void Play(int layer, int state, float normalisedTime = 0);
    /// Fades into a state over `seconds`.
    void CrossFade(int layer, int state, float seconds, float normalisedTime = 0);
    void SetLayerWeight(int layer, float weight);

    /// Advances by `seconds` of animation time: takes transitions, appends what happened, and gives the root's motion
    /// on the first layer. Nothing moves at 0, but a layer that has not started enters its default state.
    RootMotion Step(float seconds, std::vector<StateNote>& notes);
    /// The pose of every bone of the rig now: the rest pose where no clip says otherwise.
    void Evaluate(Pose& pose);
    /// Every property that some clip sets.
    const std::vector<PropertyKey>& Properties() const { return properties; }
    /// The properties' values now, by index in `Properties`; `set` tells which the playing clips set.
    void EvaluateProperties(std::vector<float>& values, std::vector<uint8_t>& set);

    // Queries. A layer that has not started reports its default state.

    int CurrentState(int layer) const;
    /// -1 while no cross-fade runs.
    int NextState(int layer) const;
    bool InTransition(int layer) const { return layers[static_cast<size_t>(layer)].Fading; }
    AnimatorStateInfo CurrentInfo(int layer) const;
    AnimatorStateInfo NextInfo(int layer) const;
    AnimatorStateInfo Info(int layer, int state, float time) const;
    /// Seconds of the heaviest clip of the current state; 0 when it plays none.
    float ClipLength(int layer) const;
    /// The clips of the current state with their shares.
    std::vector<WeightedClip> CurrentClips(int layer) const;

private:
    struct Playing {
        int State = 0;
        float Time = 0;      ///< normalised position, counting loops; runs down when played backwards
        float Progress = 0;  ///< normalised distance played, for exit times
        bool Fresh = true;   ///< not yet advanced, so events at its start are still due
    };
    struct Layer {
        Playing Current, Next;
        bool Started = false;
        bool Fading = false;
        bool Interruptible = false;
        float FadeElapsed = 0, FadeDuration = 0;
        float Weight = 1;
        std::vector<uint8_t> Mask;  ///< for each bone of the rig
    };

    const StateDefinition& Definition(int layer, int state) const;
    const AnimationClip* Resolve(const AnimationClip* clip) const;
    void Leaves(const StateDefinition& state, float weight, std::vector<WeightedClip>& out) const;
    float StateLength(const StateDefinition& state) const;
    float StateSpeed(const StateDefinition& state) const;
    const ClipBinding& Binding(const AnimationClip& clip);

    void Start(int layer, std::vector<StateNote>& notes);
    Playing Entry(int layer, int state, float offset) const;
    bool Holds(const Transition& transition) const;
    void Consume(const Transition& transition);
    bool TryTransitions(int layer, std::vector<StateNote>& notes);
    void Begin(int layer, int state, float duration, float offset, bool interruptible, std::vector<StateNote>& notes);
    void FinishFade(int layer, std::vector<StateNote>& notes);
    RootMotion Advance(int layer, float seconds, std::vector<StateNote>& notes);
    RootMotion AdvancePlaying(int layer, Playing& playing, float seconds, std::vector<StateNote>& notes);
    void AddLayerPose(int layer, Pose& pose);

    std::shared_ptr<const AnimatorController> controller;
    std::vector<float> values, velocities;
    std::vector<Layer> layers;
    Rig rig;
    std::vector<uint8_t> driven;
    std::unordered_map<std::string, std::shared_ptr<AnimationClip>> overrides;
    std::unordered_map<const AnimationClip*, ClipBinding> bindings;
    std::vector<PropertyKey> properties;
    std::unordered_map<const PropertyTrack*, int> propertyOf;
    std::vector<float> propertySums, propertyWeights;
    std::vector<StateNote> pending;  ///< from `Play` and `CrossFade`, for the next step

    // Kept between calls so that a frame allocates nothing.
    std::vector<WeightedClip> leaves;
    std::vector<const AnimationEvent*> crossed;
    Pose sample, layerPose;
    PoseMixer mixer;
};

}  // namespace engine
