#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/Ik.h"
#include "engine/animation/StateMachine.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator;

/// Takes an animator's root motion instead of it, as a character's motor does. It may sit on the animator's object
/// or below it. Called in each animation pass whose frame time is above 0, also while the animator applies no root
/// motion and when the clips do not move: `deltaPosition` is in world metres, `deltaRotation` in the animator
/// object's own axes (its new rotation would be `Rotation() * deltaRotation`).
class RootMotionReceiver {
public:
    virtual ~RootMotionReceiver() = default;
    virtual void OnAnimatorMove(Animator& animator, const Vec3& deltaPosition, const Quat& deltaRotation) = 0;
};

/// Sets the inverse kinematics goals of an animator on its object, after its root motion and before the solve.
class IkReceiver {
public:
    virtual ~IkReceiver() = default;
    virtual void OnAnimatorIk(Animator& animator) = 0;
};

enum class AnimatorUpdate { Normal, UnscaledTime };
enum class IkLimb { LeftHand, RightHand };

/// Bone names the inverse kinematics works on; those of the shared skeleton by default.
struct HumanBones {
    std::vector<std::string> Body{"spine", "chest"};
    std::vector<std::string> Head{"neck", "head"};
    std::vector<std::string> Eyes{"eye.L", "eye.R"};
    std::vector<std::string> LeftArm{"upper_arm.L", "forearm.L", "hand.L"};
    std::vector<std::string> RightArm{"upper_arm.R", "forearm.R", "hand.R"};

    static void Describe(Fields<HumanBones>& fields);
};

/// Plays an animator controller on the objects below it, which are its bones, found by name, and on the fields of
/// components that its clips name (a panel's alpha, say; such an animator usually runs on `UnscaledTime`). In each
/// animation pass it steps the state machine and writes the bones, runs state behaviours and calls events, moves the
/// object by root motion or hands that to a `RootMotionReceiver`, then solves the look and the limbs. Events call
/// operations of the object's components by name, disabled ones too.
///
/// Parameters are set by name or by id (`ParameterId`), and keep their values while the object is inactive and when
/// the controller changes. Bones written after the pass keep what was written until the next one.
class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> Controller;
    bool ApplyRootMotion = true;
    float Speed = 1;  ///< scales the animator's time
    AnimatorUpdate UpdateMode = AnimatorUpdate::Normal;
    HumanBones Bones;

    static void Describe(Fields<Animator>& fields);

    /// The same number for a name in every controller.
    static int ParameterId(std::string_view name);

    void SetController(std::shared_ptr<AnimatorController> controller);
    /// Finds the bones anew, as after a model swap, and starts every layer over. Parameters keep their values.
    void Rebind();
    /// Plays on the objects below `root` instead of its own, as a car's door clips play on whichever car the doors'
    /// animator is lent to; null gives it its own again. Rebinds.
    void SetBoneRoot(Object* root);
    /// Puts every bone that the controller moves back as it stood when bound.
    void RestorePose();
    /// Plays `clip` wherever the controller plays a clip named `name`, on this animator alone; null undoes it.
    void OverrideClip(const std::string& name, std::shared_ptr<AnimationClip> clip);

    // Parameters. A name the controller lacks, or of another kind, is warned about once and changes nothing.

    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(ParameterId(name)); }
    int GetInt(int id) const;
    int GetInt(std::string_view name) const { return GetInt(ParameterId(name)); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(ParameterId(name)); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(ParameterId(name), value); }
    /// Eases towards `value` over about `dampTime` seconds, given the seconds since the last call.
    void SetFloat(int id, float value, float dampTime, float elapsed);
    void SetFloat(std::string_view name, float value, float dampTime, float elapsed) {
        SetFloat(ParameterId(name), value, dampTime, elapsed);
    }
    void SetInt(int id, int value);
    void SetInt(std::string_view name, int value) { SetInt(ParameterId(name), value); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(ParameterId(name), value); }
    /// Stays set until a transition uses it up.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(ParameterId(name)); }
    /// For wired listeners.
    void SetTriggerNamed(const std::string& name);
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(ParameterId(name)); }

    // Playing and queries. Layers are numbered from 0, the base.

    void Play(std::string_view state, int layer = 0, float normalisedTime = 0);
    void CrossFade(std::string_view state, float seconds, int layer = 0, float normalisedTime = 0);
    void SetLayerWeight(int layer, float weight);
    int LayerCount() const;
    /// Empty without a controller.
    std::string_view CurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const { return CurrentStateName(layer) == state; }
    bool HasTag(std::string_view tag, int layer = 0) const;
    /// Counts loops: 2.5 is half way through the third.
    float NormalisedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    /// Seconds of the clip now playing on the layer (the heaviest of a blend); 0 when none plays.
    float CurrentClipLength(int layer = 0) const;
    std::vector<WeightedClip> CurrentClips(int layer = 0) const;

    /// The root motion of the latest pass, as handed to a receiver.
    const Vec3& DeltaPosition() const { return deltaPosition; }
    /// Hands root motion to `receiver` rather than to one found on the object or below it; null undoes it.
    void SetRootMotionReceiver(RootMotionReceiver* receiver);

    /// The bone object bound to a name, or null.
    Object* Bone(std::string_view name) const;

    /// This animator's copies of the behaviours of a class.
    template <class T>
    std::vector<T*> Behaviours() const;

    // Inverse kinematics, set from `IkReceiver::OnAnimatorIk` for the pass that calls it.

    void SetLookAtPosition(const Vec3& target) { lookTarget = target; }
    void SetLookAtWeight(float weight, float body = 0, float head = 1, float eyes = 0, float clamp = 0.5f);
    void SetIkPosition(IkLimb limb, const Vec3& position) { Goal(limb).Position = position; }
    void SetIkRotation(IkLimb limb, const Quat& rotation) { Goal(limb).Rotation = rotation; }
    void SetIkPositionWeight(IkLimb limb, float weight) { Goal(limb).PositionWeight = weight; }
    void SetIkRotationWeight(IkLimb limb, float weight) { Goal(limb).RotationWeight = weight; }
    void SetIkHintPosition(IkLimb limb, const Vec3& position) { Goal(limb).Hint = position; }
    void SetIkHintWeight(IkLimb limb, float weight) { Goal(limb).HintWeight = weight; }

    /// One pass, as the animation subsystem runs it: `delta` is scaled seconds, `realDelta` the wall clock's.
    void Animate(float delta, float realDelta);

private:
    void OnEnable() override;
    void OnDisable() override;

    StateMachine& Machine() const;
    /// The parameter's index, or -1 after a warning.
    int Slot(int id, ParameterKind kind) const;
    void Warn(int id, std::string_view problem) const;
    void WarnEvent(const AnimationEvent& event, fmt::format_string<const std::string&> problem);
    void CopyBehaviours();
    void Bind();
    LimbGoal& Goal(IkLimb limb) { return limbs[static_cast<size_t>(limb)]; }

    void WritePose();
    void Dispatch(const StateNote& note);
    void CallEvent(const AnimationEvent& event);
    void MoveByRoot(const RootMotion& motion, float frameTime);
    void SolveIk();
    std::vector<Joint> Chain(const std::vector<int>& bones) const;
    void Store(const std::vector<int>& bones, std::span<const Joint> joints) const;
    std::vector<int> BonesNamed(const std::vector<std::string>& names) const;
    void BindProperties();
    void WriteProperties();

    /// Where a property's value goes.
    struct PropertyTarget {
        Ref<Component> Holder;
        void* Data = nullptr;
        Kind Is = Kind::Float;
    };

    mutable StateMachine machine;
    mutable const AnimatorController* machineController = nullptr;
    mutable std::set<int> warned;
    mutable std::vector<int> slots;  ///< parameter index by id
    std::set<std::string> warnedEvents;
    std::vector<std::vector<std::vector<std::shared_ptr<StateBehaviour>>>> behaviours;  ///< by layer, then state
    std::vector<Ref<Object>> bones;
    Ref<Object> boneRoot;  ///< whose children are the bones; the animator's own object when null
    bool bound = false;
    bool played = false;
    Ref<RootMotionReceiver> chosenReceiver, childReceiver;
    Pose pose;
    std::vector<PropertyTarget> propertyTargets;
    std::vector<float> propertyValues;
    std::vector<uint8_t> propertySet;
    std::vector<StateNote> notes;
    Vec3 deltaPosition = kZero;
    Quat deltaRotation = kIdentity;

    LookAtWeights look;
    Vec3 lookTarget = kZero;
    LimbGoal limbs[2];
    std::vector<int> bodyBones, headBones, eyeBones, armBones[2];
};

template <class T>
std::vector<T*> Animator::Behaviours() const {
    std::vector<T*> found;
    for (const auto& layer : behaviours) {
        for (const auto& state : layer) {
            for (const auto& behaviour : state) {
                if (auto* one = dynamic_cast<T*>(behaviour.get())) found.push_back(one);
            }
        }
    }
    return found;
}

}  // namespace engine
