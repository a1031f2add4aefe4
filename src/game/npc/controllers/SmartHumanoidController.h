#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/foundation/timers/SlowUpdateProc.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/BaseControllerNPC.h"
#include "game/npc/controllers/SmartHumanoidAnimationController.h"
#include "game/npc/factions/Faction.h"
#include "game/player/AttackState.h"

namespace engine {
class Collider;
class NavAgent;
}  // namespace engine

namespace game {

class BaseStatusNPC;
class HitEntity;
class SmartHumanoidWeaponController;

enum class ActionState { None = 0, Waypoints = 1, Enemy = 2, RunOut = 3 };

/// Whether a sighted entity with relation `relation` to the NPC is worth attacking: a hostile one always, any one
/// that is not a friend for a maniac.
bool PassesSightFilter(Relations relation, bool maniac);
/// Whether an NPC of temperament `type` at `health` of `maxHealth` runs instead of fighting: a coward always, a
/// neutral one at 30 % or less.
bool ShouldFlee(ActionType type, float health, float maxHealth);
/// Whether `target` is a person who lies knocked down, whom no robot strikes a blow at.
bool LiesDown(const HitEntity* target);
/// Seconds a person who got up after being knocked down has on his feet before a blow is struck at him again: thrown
/// down and struck again the moment he stood, a hero among robots was smashed down time after time without once
/// standing free to run or take off; given three seconds, a newcomer who only stood there was down again every eight
/// and out in half a minute, barely up before the next robot's fists came down.
inline constexpr double kRiseGrace = 5;
/// Whether `target` lies knocked down or got up less than `kRiseGrace` ago at `now`: no robot strikes a blow at him.
bool SparedABlow(const HitEntity* target, double now);
/// Whether a line from `from` to `to` reaches `target`: nothing on `blockers` lies between, or the first thing struck
/// is the target's own or the vehicle the player sits in.
bool ShotReaches(const engine::Vec3& from, const engine::Vec3& to, HitEntity& target, engine::LayerMask blockers);
/// Whether the player's camera shows `body`, whose chest is at `chest`: drawn whole, not faded by the camera, its
/// chest and its head in front of the camera, well inside its picture, and neither a person (the hero included, unless
/// it stands right behind him) nor anything on `blockers` between.
/// With no camera nobody looks, and everything counts as shown.
bool ShownToThePlayer(const engine::Object& body, const engine::Vec3& chest, engine::LayerMask blockers);
inline constexpr float kShownHeadAboveChest = 0.6f;
inline constexpr float kShownCastRadius = 0.25f;
inline constexpr float kShownMargin = 0.1f;        ///< of the picture's width and height
inline constexpr float kShownRoundTheHero = 2.5f;  ///< metres behind the hero within which a body shows round him
inline constexpr float kShownWhole = 0.99f;        ///< the least alpha of a body drawn whole, not faded

/// The fighting brain of a humanoid. Three target lists (personal grudges, hostiles its sensors see, secondary
/// sightings), the nearest valid target chosen twice a second, then a chase on the navigation mesh, a shot or a blow
/// with the weapon that suits the range, or flight, by temperament. With no target for a while it searches around
/// and hands the NPC back to its quiet controller.
class SmartHumanoidController : public BaseControllerNPC {
public:
    static constexpr float TargetHeightOffset = 1.4f;
    static constexpr float LerpMult = 2;
    static constexpr float RunOutSpeedCounter = 2.5f;
    static constexpr float TargetCornersError = 1;
    static constexpr float AimDelay = 2;
    static constexpr float StrafeTime = 1;
    static constexpr float BackToTargetSearchingTime = 0.5f;
    static constexpr float BackToDummyTime = 3;
    static constexpr float EvadeTime = 1;
    static constexpr float RunOutEvadeTime = 5;
    static constexpr float AirAttackDistanceCounter = 2;
    static constexpr float SlowUpdatePeriod = 0.5f;
    static constexpr float FlyingCheckHigh = 1;
    static constexpr float kNeutralFleeFraction = 0.3f;
    static constexpr int kVelocitySamples = 10;

    bool DebugLog = false;
    ActionType NPCActionType = ActionType::Neutral;
    float WalkSpeed = 0.5f;
    float RunSpeed = 1;
    float SprintDurationTime = 2;
    float RangeAttackDistance = 15;
    float MeleeWeaponDistance = 2;
    float MeleeAttackDistance = 3.4f;
    bool IsFCKingManiac = false;
    bool VehiclesAsTargets = false;
    engine::Ref<SmartHumanoidAnimationController> AnimationController;
    engine::Ref<SmartHumanoidWeaponController> WeaponController;
    engine::Ref<engine::Collider> AutoAimTrigger;
    engine::Ref<engine::NavAgent> NavMeshAgent;
    float DistanceForSearch = 1;
    /// Strikes no blow and fires no shot unless the player's camera shows it, or did a moment ago, or he has just
    /// hit it; and a first blow only once it has been in the picture long enough to be noticed; and none while it
    /// stands before the lens, faded by the camera; and no shot nor blow while he lies knocked down, nor a blow for a
    /// moment once he is up (`SparedABlow`). A robot in disguise unfolds wherever its car stops, behind the hero as
    /// often as before him; a player must see who shoots him.
    bool WaitsToBeSeen = false;
    static constexpr double kSeenFor = 1;  ///< seconds an attack goes on once it is out of the picture
    /// Seconds in the picture before the first blow: a glimpse as the camera swings past is no warning.
    static constexpr double kNoticedAfter = 0.75;
    /// Metres before the hero, along the camera's view, and to its side, that an unseen fighter makes for.
    static constexpr float kShowsItselfAhead = 6;
    static constexpr float kShowsItselfAside = 2.5f;
    /// Metres above its feet where it looks for people in its way, and beyond its arm's length at which it turns
    /// to pass one round: about a stride at a run.
    static constexpr float kChestHeight = 1;
    static constexpr float kPassingRoom = 0.5f;
    /// Metres a second at most that it steps back from a foe come inside its arm's length as it strikes: as fast as
    /// the hero runs into it.
    static constexpr float kGivesGroundAt = 4;

    static void Describe(engine::Fields<SmartHumanoidController>& fields);

    void Init(BaseNPC& npc) override;
    void DeInit() override;

    void AddPersonalTarget(HitEntity* target);
    void AddTarget(HitEntity* newTarget, bool toSecondary);
    void RemoveTarget(HitEntity* oldTarget, bool fromSighnLine);
    void SetTarget(const engine::Vec3& point);
    void InitBackToDummyLogic();

    enum class HumanoidSensorType { Front = 0, Right = 1, Left = 2 };
    void UpdateSensorInfo(HumanoidSensorType type);
    void DropSensorStatus();

    /// The nearest valid target: personal grudges first, then sightings, then secondary sightings; `range` is its
    /// squared distance. Drops dead and destroyed entries on the way.
    HitEntity* FindNearesEnemyTarget(float& range);
    /// One slow tick: choose the target and decide what to do about it.
    void SlowUpdate();

    ActionState CurrentActionState() const { return currentActionState; }
    HitEntity* EnemyTarget() const { return enemyTarget.Get(); }
    /// Whether it may strike or shoot now: always, unless it waits to be seen and the player has not seen it.
    bool MayStrike() const;
    bool MoveToDestination() const { return moveToDestination; }
    float MoveSpeed() const { return moveSpeed; }
    /// `direction` turned round every other person within arm's length ahead, and away from one too near: its way
    /// round the hero to be seen.
    engine::Vec3 PassPeopleBy(engine::Vec3 direction) const;
    /// How far from a body's surface its blow reaches.
    float ArmsLength() const { return MeleeAttackDistance - 2; }
    bool ChangeOnDummy() const { return changeOnDummy; }
    const std::vector<engine::Ref<HitEntity>>& PersonalTargets() const { return personalTargets; }
    const std::vector<engine::Ref<HitEntity>>& TargetsInSight() const { return targetInSightSensor; }
    const std::vector<engine::Ref<HitEntity>>& SecondaryTargets() const { return secondaryTargetInSightSensor; }

protected:
    void OnCreate() override;
    /// Stops it at arm's length from its foe, measured every frame: its way is set only at the slow tick.
    void KeepArmsLength();
    /// The step back, metres a second, that takes it out to arm's length from a foe inside it while it strikes.
    engine::Vec3 GroundToGive() const;
    /// Notes whether the player's camera shows it now, for `MayStrike`.
    void WatchForThePlayersEye();
    void OnStep() override;
    void OnFrame() override;

    void AggroOnHitEvent(HitEntity* attacker);
    void ResetSearchTimer(HitEntity* attacker);
    void DropGunOnDeath();
    void UpdateEnemyState(float range);
    void UpdateEnemyLostState();
    void RunAwayFromTarget(HitEntity* target);
    void SearchForTarget();
    void SwitchOnComfortWeapon(float range);
    void UpdateAttack(AttackState& state);
    void ProceedMove();
    engine::Vec3 CalculateMoveVectorWithObstaclesAvoid(engine::Vec3 move, bool reset, float evadeTime);
    bool TargetInSightLine(HitEntity& target) const;
    bool CalculatePathToPoint(const engine::Vec3& point);
    engine::Vec3 ClosestPointOf(HitEntity& target) const;
    engine::Vec3 FilteredDirection(const engine::Vec3& direction);
    void RemoveEverywhere(HitEntity* target);
    /// The agent sets out for `point` and advises the way again.
    void SendAgentTo(const engine::Vec3& point);
    HitEntity* ChooseFrom(std::vector<engine::Ref<HitEntity>>& candidates, bool personal, float& range);

    std::vector<engine::Ref<HitEntity>> personalTargets;
    std::vector<engine::Ref<HitEntity>> targetInSightSensor;
    std::vector<engine::Ref<HitEntity>> secondaryTargetInSightSensor;
    std::vector<engine::Ref<HitEntity>> personalTargetsToAttack;
    std::vector<engine::Ref<HitEntity>> targetsToAttack;
    std::vector<engine::Ref<HitEntity>> secondaryTargetsToAttack;

    engine::Ref<BaseStatusNPC> currentStatus;
    engine::Ref<engine::Object> rootTransform;
    ActionState currentActionState = ActionState::None;
    bool attackEnemy = false;
    double seenAt = -engine::kInfinity;    ///< when the player last saw it, or hit it
    double seenSince = engine::kInfinity;  ///< when the stretch of being seen that `seenAt` ends began
    bool beforeTheLens = false;            ///< faded by the player's camera as it stands before or beside it
    bool moveToDestination = false;
    bool goesRoundToBeSeen = false;  ///< its way leads before the player's eyes, not to him
    engine::Ref<HitEntity> enemyTarget;
    float rangeToNearestTarget = 0;
    std::deque<engine::Vec3> velocityFilter;
    float moveSpeed = 1;
    float smoothedSpeed = 0;
    SmartHumanoidAnimationController::Input input;
    double startRunTime = 0;
    engine::Vec3 enemyTargetPosition = engine::kZero;
    float attackDistance = 0;
    bool previousAim = false;
    double lastAimTime = 0;
    bool smoothAim = false;
    AttackState currentAttackState;
    float strafeTimer = 0;
    float BackToTargetSearching = 0;
    bool changeOnDummy = false;
    double SearchingStartTime = 0;
    bool frontBlocked = false;
    bool rightBlocked = false;
    bool leftBlocked = false;
    engine::Vec3 stashedMoveVector = engine::kZero;
    float evadeTimer = 0;
    bool templateManiac = false;
    std::optional<SlowUpdateProc> slowUpdateProc;
};

/// One of the three obstacle triggers around a fighting NPC.
class SmartHumanoidCollisionTrigger : public engine::Component {
public:
    SmartHumanoidController::HumanoidSensorType SensorType = SmartHumanoidController::HumanoidSensorType::Front;
    engine::Ref<SmartHumanoidController> HumanoidController;

    static void Describe(engine::Fields<SmartHumanoidCollisionTrigger>& fields);

private:
    void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace game
