#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/foundation/pool/IInitable.h"
#include "game/foundation/timers/SlowUpdateProc.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Collider;
class Rigidbody;
class Template;
}  // namespace engine

namespace game {

class BaseControllerNPC;
class BaseStatusNPC;
class HitEntity;
class TalkingObject;
class WaterSensor;
enum class PhraseType;

/// How the smart controller fights: runs, fights while strong, or always fights.
enum class ActionType { Coward = 0, Neutral = 1, Agressive = 2 };

/// The skeleton points and fighting traits of one NPC kind.
class SpecificNPCLinks : public engine::Component {
public:
    static constexpr float kDefaultSprintTime = 2;

    engine::Ref<engine::Object> Hips;
    engine::Ref<engine::Object> Head;
    engine::Ref<engine::Object> LeftHand;
    engine::Ref<engine::Object> RightHand;
    /// The solid colliders of the body, as the designer lists them.
    std::vector<engine::Ref<engine::Collider>> ModelColliders;
    /// The weapon-set template of this kind (its root carries a `WeaponForSmartHumanoidNPC`).
    std::shared_ptr<engine::Template> UsingWeapons;
    ActionType SmartActionType = ActionType::Neutral;
    float SmartSprintTime = kDefaultSprintTime;  ///< seconds of sprint when fleeing

    static void Describe(engine::Fields<SpecificNPCLinks>& fields);
};

/// The root of every person on foot: a pooled body with no behaviour of its own. Behaviour is a separately pooled
/// controller object that it borrows, hangs under itself and swaps to change its mind: quiet until hit or alarmed,
/// then the smart fighter until it has had no target for a while. It goes back to its pool when it leaves the active
/// sectors or while the player rides the metro.
class BaseNPC : public engine::Component, public IInitable {
public:
    enum class NPCControllerType { None = -1, Simple = 0, Smart = 1, Pedestrian = 2 };

    struct NPCControllerLink {
        NPCControllerType ControllerType = NPCControllerType::None;
        std::shared_ptr<engine::Template> Controller;

        static void Describe(engine::Fields<NPCControllerLink>& fields);
    };

    static constexpr float ToCheckSectorTime = 1;  ///< seconds of grace before the first sector check
    static constexpr float kSlowUpdatePeriod = 1;

    std::vector<NPCControllerLink> Controllers;
    NPCControllerType QuietControllerType = NPCControllerType::Simple;
    engine::Ref<engine::Rigidbody> NPCRigidbody;
    engine::Ref<engine::Animator> NPCAnimator;
    engine::Ref<engine::Object> RootModel;
    engine::Ref<game::SpecificNPCLinks> SpecificNpcLinks;
    engine::Ref<BaseStatusNPC> StatusNpc;
    engine::Ref<TalkingObject> NPCPhrases;
    engine::Ref<game::WaterSensor> WaterSensor;
    /// After a new controller has taken the NPC over and been initialised.
    engine::Event<BaseNPC*> ControllerChangedEvent;

    static void Describe(engine::Fields<BaseNPC>& fields);

    BaseControllerNPC* CurrentController() const { return currentNpcController.Get(); }
    NPCControllerType CurrentControllerType() const { return currentControllerType; }

    /// Not for a friend of the NPC; anyone else makes it a fighter with the disturber as its grudge.
    virtual void OnAlarm(HitEntity* disturber);
    void Init() override;
    void DeInit() override;
    void ChangeController(NPCControllerType type);
    /// The running controller of that type, unchanged when it runs already. Throws "Controller type '<type>' for
    /// NPC '<name>' not assigned!" when the NPC has no template for it, leaving it with none.
    virtual void ChangeController(NPCControllerType type, BaseControllerNPC*& controller);
    void TryTalk(PhraseType type);
    void DeInitCurrentController();

protected:
    void OnCreate() override;
    void OnStep() override;
    void SlowUpdate();

    NPCControllerType currentControllerType = NPCControllerType::None;
    engine::Ref<BaseControllerNPC> currentNpcController;
    std::optional<SlowUpdateProc> slowUpdateProc;
    float toCheckSectorTimer = 0;
    /// The template's quiet controller: the traffic makes whoever it sets walking a pedestrian, and the next to take
    /// the same copy from the pool gets his own kind's back.
    NPCControllerType templateQuietType = NPCControllerType::Simple;
};

/// A person: the NPC root of every humanoid.
class HumanoidNPC : public BaseNPC {
public:
    /// Played in turn at each footfall of the walking clips, on the audio source of the NPC's object.
    std::vector<std::shared_ptr<engine::AudioClip>> Footsteps;

    static void Describe(engine::Fields<HumanoidNPC>& fields);

    /// The robot's smash, when the smart controller runs; for designer-wired events.
    void Smash();
    /// The footfall event of the walking clips.
    void Footstep();

protected:
    void OnCreate() override;

private:
    engine::Ref<engine::AudioSource> stepsAudio;
    size_t nextStep = 0;
};

}  // namespace game
