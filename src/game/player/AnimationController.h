#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "game/player/AttackState.h"
#include "game/player/abilities/IK.h"
#include "game/player/abilities/ObstacleHelper.h"

namespace engine {
class CapsuleCollider;
class Rigidbody;
}  // namespace engine

namespace game {

class ClimbingSensors;
class Player;
class Rope;
class SurfaceSensor;

/// The hero's motion states.
enum class AnimState { Move, MoveAim, Crouch, Death, Obstacle, Jump, WallClimb, GetInOutVehicle, Fly, FlyAim };

/// The rope's stage.
enum class RopeShootState { FlyStarting, DragStarting, Flying, Default };

/// What the player asks of the motor in one physics step.
struct MotorInput {
    engine::Vec3 camMove = engine::kZero;    ///< wanted direction in world space, length up to 1
    engine::Vec3 inputMove = engine::kZero;  ///< the raw stick: x strafe, y forward
    engine::Vec3 lookPos = engine::kZero;    ///< world point looked and aimed at
    bool crouch = false;
    bool jump = false;
    bool die = false;
    bool reset = false;
    bool smoothAimRotation = false;
    bool aimTurn = false;
    bool sprint = false;
    bool shootRope = false;
    bool fly = false;
    game::AttackState AttackState;
    /// Where a blow steps him to before it is thrown: while aiming on the ground he walks there, facing what he
    /// aims at, and stops on it. Set for the step it is asked in alone.
    std::optional<engine::Vec3> stepTo;
};

/// The motor's finer settings; turn speeds are degrees a second.
struct AdvancedSettings {
    float stationaryTurnSpeed = 180;
    float movingTurnSpeed = 360;
    float headLookResponseSpeed = 2;
    float crouchHeightFactor = 0.6f;
    float FlyHeightFactor = 1.2f;
    float crouchChangeSpeed = 4;
    float autoTurnThresholdAngle = 100;
    float autoTurnSpeed = 2;
    float zeroFriction = 0;             ///< the capsule's friction while it moves or flies
    float highFriction = 1;             ///< and while it stands
    float jumpRepeatDelayTime = 0.25f;  ///< seconds after landing before the next jump
    float runCycleLegOffset = 0.2f;
    engine::LayerSet GroundLayerMask;
    float groundStickyEffect = 1;
    float climbVelocityLow = 1;  ///< smoothing factors of a vault's move onto the top
    float climbVelocityMedium = 1;
    float climbVelocityHigh = 1;
    LookAtWeights IdlelookAtWeights;
    LookAtWeights AimlookAtWeights;
    LookAtWeights FlyAimlookAtWeights;
    float DefaultSpeedMult = 1;
    float UnderWaterSpeedMult = 0.5f;

    static void Describe(engine::Fields<AdvancedSettings>& fields);
};

/// The hero's motor. Each physics step the player hands it one `MotorInput`; it picks the motion state, turns the
/// input into the rigid body's velocity and rotation, and drives the animator through the parameters named in
/// content/animators/Hero.yaml. On the ground (and swimming) root motion moves the body; in the air physics does.
class AnimationController : public engine::Component, public engine::RootMotionReceiver, public engine::IkReceiver {
public:
    static constexpr int BaseLayer = 0;
    static constexpr float ExitTimeMultipler = 0.7f;
    static constexpr float MaxmaxHeightObstacle = 3;

    float jumpPower = 12;  ///< metres a second up
    float airSpeed = 6;    ///< metres a second across, for a jump and for air control
    float airControl = 2;  ///< share of the way to the wanted air speed taken each second
    float gravityMultiplier = 1;
    bool useGravityMults = false;
    float jumpGravityMultiplier = 1;
    float fallGravityMultiplier = 1;
    float MaxFallSpeed = 110;
    float jumpToFallSpeed = 3;  ///< downward speed at which a jump becomes a fall
    float moveToSprintMultiplier = 0.8f;
    float moveSpeedMultiplier = 1;
    float animSpeedMultiplier = 1;
    game::AdvancedSettings advancedSettings;
    engine::Ref<engine::Animator> MainAnimator;
    engine::Ref<game::SurfaceSensor> SurfaceSensor;
    engine::Ref<engine::Object> CharacterModel;
    bool useIKLook = true;
    engine::TemplateRef SmashPrefab;
    engine::Vec3 SmashOffset{0, 0, 1};

    // The rope.
    bool useRope = false;
    bool UseRopeWhileFlying = false;
    std::vector<engine::Ref<engine::Object>> ShootRopeButtons;
    engine::Ref<engine::Object> SprintButton;
    engine::LayerSet WallsLayerMask;
    engine::LayerSet DragLayerMask;
    engine::LayerSet DoNotShootThroughThisLayerMask;
    float maxRopeXZDistance = 100;  ///< metres across
    float ropeStartForce = 1000;    ///< newton seconds of the launch
    float ropeForce = 800;          ///< newtons of the pull in flight
    float dragDelay = 0.5f;         ///< seconds from a drag shot to the yank
    float flyStartDelay = 0.4f;     ///< seconds from a fly shot to the launch
    float cooldownTime = 1;
    float StaminaCost = 10;
    engine::Ref<game::Rope> rope;
    float ropeExpandTime = 0.2f;
    float ropeStraighteningTime = 0.2f;
    engine::Vec3 targetOffset{0, 1, 0};  ///< the fly target lies this far below the rope's end
    float climbDotParameter = 0.5f;      ///< a surface is a wall while |normal · up| is below this

    // Super flight, in metres a second.
    bool UseSuperFly = false;
    float SuperFlyDefaultSpeed = 10;
    float SuperFlySpeed = 10;
    float SuperFlyBackwardsSpeed = 5;
    float SuperFlyStrafeSpeed = 5;
    float SuperFlyDefaultSprintSpeed = 30;
    float SuperFlySprintSpeed = 30;
    float FlyRotationLerpMult = 10;
    float MaxAngleNearTheGround = 5;  ///< degrees of pitch near ground or water
    std::vector<engine::Ref<engine::Object>> FlyInputs;
    float FlyInputsCD = 1;
    bool RDExpInvulOnFly = false;
    bool RDCollInvulOnFly = false;
    bool KeepFlyingAfterRagdoll = true;
    float MaxHigh = 100;  ///< metres; above it the hero takes damage
    float OverHighDamagePerTic = 25;

    // Gliding.
    float superheroAirSpeed = 5;
    float superheroFastAirSpeed = 10;
    float fallToGlideSpeed = 10;
    float MinHeightForGlide = 5;

    // Wall and obstacle climbing.
    bool EnableClimbWalls = false;
    float JumpOffTheWallForce = 500;
    float ClimbingForwardSpeed = 3;
    float ClimbingSpeed = 2;
    bool EnableClimbOverObstacles = true;
    engine::LayerSet ObstaclesLayerMask;

    /// The landing handler: the local velocity sampled up to five steps before touch-down.
    std::function<void(const engine::Vec3&)> OnFallImpactCallback;
    /// Raised on every jump from the ground.
    engine::Event<> JumpEvent;
    engine::Event<> StartSuperFlyEvent;
    engine::Event<> StopSuperFlyEvent;

    static void Describe(engine::Fields<AnimationController>& fields);

    /// Finds the body's parts. The capsule's height and the body's drag are taken the first time only, so that a
    /// second call on a crouched or flying body keeps the true ones.
    void Initialization();
    /// One physics step.
    void Move(const MotorInput& input);
    /// A clean grounded state, as after a ragdoll or a resurrection.
    void Reset();
    void ResetDrag();
    void SetCapsuleToVertical();
    void SetCapsuleToHorizontal();
    /// Re-reads the melee speed and the flight speeds from the player's stats.
    void UpdatePlayerStats();
    void SetAnimation(int hash, bool value);
    void SetAnimation(std::string_view name, bool value);
    void SetAnimator(engine::Animator& newAnimator);

    // Super flight and climbing.
    void SetExplosionInvulStatus(bool status);
    void SetCollisionInvulStatus(bool status);
    void ResetCollisionNormal();
    bool CanStartSuperFly() const;
    bool FlyNearWalls() const { return flyNearWalls; }
    /// Flying against a building now, not only counted so for the first step of a flight.
    bool FlyingAgainstABuilding() const { return collisionNormal != engine::kZero; }
    bool IsWallClimbing() const { return animState == AnimState::WallClimb; }
    bool hasWall() const { return hasWallNow; }
    void SetHasWall(bool value);
    bool IsGliding() const { return gliding; }
    void SetGliding(bool value);
    bool IsRopeFlying() const { return ropeIsActive; }
    /// Ends any rope action at once and takes the line away.
    void DisableRope();
    RopeShootState RopeState() const { return ropeState; }
    engine::Vec3 TargetDirection() const;
    float TargetDistance() const;

    // Called by the clips' animation events.
    void ClimbStart();
    void ClimbEnd();
    void RopeFlyReshoot();
    void Smash();
    void StartTweak() { tweakStart = true; }
    void ExitAnimStart();
    void ExitAnimEnd();

    // Vehicle animations.
    void SetGetInTrigger(int vehicleType);
    void GetInOutVehicle(int vehicleType, bool isGettingIn, bool force, bool isLeft, bool jump, bool jumpInAir);
    void StartInCar(int vehicleType, bool force, bool driverDead);
    void NotAnimatedGetInOutVehicle(bool on, engine::Object& hidedObject);
    bool TweakStarted() const { return tweakStart; }
    /// The seat has been taken: the vehicle entry no longer carries the body.
    void StopTweak() { tweakStart = false; }

    AnimState CurAnimState() const { return animState; }
    bool AnimOnGround() const { return animOnGround; }
    bool IsAming() const { return isAiming; }
    /// A gun is in his hands with the hands free to carry it, aimed or not.
    bool CarriesGun() const { return carriesGun; }
    bool IsGettingInOrOut() const { return isGetinOutState; }
    bool IsSuperFlying() const { return isSuperFlying; }
    float AirSpeed() const { return airSpeed; }
    void SetAirSpeed(float speed) { airSpeed = speed; }
    engine::Vec2 SpeedMults() const { return {moveSpeedMultiplier, animSpeedMultiplier}; }
    void SetSpeedMults(const engine::Vec2& mults);
    engine::Object* lookTarget() const { return lookTargetObject.Get(); }
    void SetLookTarget(engine::Object* target) { lookTargetObject = target; }
    float GetForwardAmount() const { return forwardAmount; }
    float GetStrafeAmount() const { return strafeAmount; }
    float OriginalHeight() const { return originalHeight; }
    float DefaultDrag() const { return defaultDrag; }
    bool CanShootInCurrentState() const;
    bool NeedSpeedCheckInCurrentState() const;
    bool NeedCollisionCheckInCurrentState() const;
    bool CanRotate() const;
    /// Whether the state is held to the ground: all but Jump, WallClimb, Fly and FlyAim.
    bool StateSticksToGround() const;
    /// Whether a character tagged "Player" or "Robot" stands within 4 m ahead, to be punched rather than smashed.
    bool FighterAhead() const;

    void OnAnimatorMove(engine::Animator& animator, const engine::Vec3& deltaPosition,
                        const engine::Quat& deltaRotation) override;
    void OnAnimatorIk(engine::Animator& animator) override;

private:
    /// The walk `wanted` less what would carry him into a body many times his weight just ahead.
    engine::Vec3 StoppedByHeavyBodies(const engine::Vec3& wanted) const;
    /// Eases `strideShare` to the share of the clip's walk that he made in the last step.
    void EaseStride();
    /// Whether his body, moved by `shift`, has nothing just ahead of it along `way` above his knees.
    bool ClearAhead(const engine::Vec3& shift, const engine::Vec3& way) const;
    /// The side of `way` that a short step aside clears what holds him up by: a post, a trunk, a bench's end.
    std::optional<engine::Vec3> WayRound(const engine::Vec3& way) const;
    static constexpr int kStepsPerFallSample = 5;
    static constexpr float kStickRayLength = 0.7f;    ///< the ledge test ahead before sticking down
    static constexpr float kCeilingRayLength = 0.7f;  ///< headroom a jump needs above the capsule
    static constexpr float kCeilingRayDrop = 0.2f;
    static constexpr float kStickSnapHeight = 0.2f;

    void OnStep() override;
    void OnContactEnter(const engine::Contact& contact) override;
    void OnContactStay(const engine::Contact& contact) override;
    void OnContactExit(const engine::Contact& contact) override;

    /// Turns the body by `by`, in its own axes, at the next step; turns within a step add up.
    void Turn(const engine::Quat& by);
    void UpdateState();
    void ConvertMoveInput();
    void TurnTowardsLook();
    void ScaleCapsule();
    void ApplyExtraTurn();
    void CheckGround();
    /// Whether this step's fall reaches the ground; if so he is put on it.
    bool TouchesDownThisStep(bool swimming);
    void SetFriction();
    /// Which way physics may spin him: on foot not at all, in flight about his height.
    void LockRotation();
    void HandleGroundedVelocities();
    void HandleAirborneVelocities();
    bool CanJump() const;
    /// Whether something hangs within his standing height over him. Not called: it took whatever he passes under
    /// upright, as a billboard at his height on a roof, for a ceiling and bent him under it; `RoomToStand` keeps a
    /// crouched body down instead.
    bool PreventStandingInLowHeadroom() const;
    /// Whether nothing solid stands where his body would be upright, so that a crouch may end.
    bool RoomToStand() const;
    void UpdateAnimator();
    AnimState DefaultState() const { return isSuperFlying ? AnimState::Fly : AnimState::Move; }

    // Super flight.
    void ManageSuperFly();
    void StartSuperFly();
    void StopSuperFly();
    void FlyMotion();
    void HoldFlightImmunities(bool on);
    // Gliding and walls.
    void UpdateGliding();
    void CheckWallClimb();
    void SenseWall();
    /// Where the move over a wall's top to `reach` ends: on the top under it, when there is one within his height.
    engine::Vec3 OntoTheTop(const engine::Vec3& reach) const;
    /// Under an overhang over his head, the way round its edge onto the roof above it: out from the wall, up past
    /// the edge, in onto the roof. None when no roof with room to stand lies within reach over it.
    std::optional<std::array<engine::Vec3, 3>> WayOverTheEave() const;
    /// Whether an overhang is so close over his head that it stops his climb.
    bool HeadUnderAnOverhang() const;
    void ClimbOverTheEave(const std::array<engine::Vec3, 3>& way);
    void JumpOffTheWall();
    void LetGoOfTheWall();
    void FaceTheWall(const engine::Contact& contact);
    // Obstacles.
    void CheckObstacle();
    // The rope.
    void RopeStage();
    void ShootRope();
    void BeginFlyStage();
    void BeginDragStage();
    void RopeFlyStart();
    void RopeFlying();
    void RopeDrag();
    void CancelRope();
    void FinishRope();
    void EndRopeAction();
    bool RopeUsable() const;
    bool Swimming() const;

    AnimState animState = AnimState::Move;
    double takeOffUntil = -1;  ///< while flight lifts him off the ground
    float takeOffTop = 0;      ///< the height up to which it lifts him
    MotorInput input;
    float forwardAmount = 0;
    float turnAmount = 0;
    float strafeAmount = 0;
    /// Of the clip's stride that drives him: eased down to a standstill where what he walks into holds him.
    float strideShare = 1;
    engine::Vec3 askedWalk = engine::kZero;        ///< the level walk the clip asked for at its last pass
    engine::Vec3 walkAskedBefore = engine::kZero;  ///< that walk at the step before
    std::optional<engine::Vec3> lastFeet;          ///< where his body stood at the last step on foot
    /// Where he stood, pushed along `way`, when what he walked into last held him.
    struct HeldAt {
        engine::Vec3 feet;
        engine::Vec3 way;
    };
    std::optional<HeldAt> heldAt;
    /// Held up at something narrow pushed along `way`, he walks round it on the side `aside`.
    struct RoundAside {
        engine::Vec3 way;
        engine::Vec3 aside;
    };
    std::optional<RoundAside> roundAside;
    engine::Vec3 lookPos = engine::kZero;
    engine::Vec3 velocity = engine::kZero;
    engine::Vec3 prevFallVelocity = engine::kZero;
    int fuCounts = 0;
    double lastAirTime = 0;
    bool animOnGround = true;
    float originalHeight = 0;
    float defaultDrag = 1;
    bool measured = false;
    bool isAiming = false;
    bool carriesGun = false;
    bool isGetinOutState = false;
    bool isPlayer = false;
    engine::Ref<game::Player> player;
    engine::Ref<engine::Rigidbody> rbody;
    engine::Ref<engine::CapsuleCollider> capsule;
    engine::Ref<engine::Object> lookTargetObject;
    engine::Ref<game::ClimbingSensors> climbingSensors;
    float meleeWeaponAttackSpeedMultipler = 1;
    bool meleePerformed = false;
    bool tweakStart = false;
    int turnAnimMult = 1;

    bool isSuperFlying = false;
    bool heldCollImmunity = false;  ///< flight holds at most one of each of the body's counted immunities
    bool heldExpImmunity = false;
    engine::Vec3 collisionNormal = engine::kZero;
    bool flyNearWalls = false;
    bool resetNearWalls = false;
    double flyInputsCDstart = -1000;

    bool gliding = false;
    bool flaring = false;  ///< gliding near the ground: the pose readies for the landing
    bool flyCameraEnabled = false;

    bool hasWallNow = false;
    engine::Vec3 WallNormal = engine::kZero;
    bool reverseTurn = false;
    bool tweening = false;

    Obstacle obstacle;
    int climbTriggerHash = 0;
    bool climbTrigger = false;
    float climbVelocity = 1;
    bool startClimbEvent = false;
    engine::Vec3 obstacleVelocity = engine::kZero;

    RopeShootState ropeState = RopeShootState::Default;
    bool ropeIsActive = false;
    /// When a contact last ended the rope's flight: the blow of that same contact still belongs to the flight.
    double ropeEndedByContactAt = -1;
    engine::RaycastHit target;
    engine::Ref<engine::Object> targetObject;  ///< the object the rope holds, as the hit's pointers may die
    engine::Vec3 movingTargetOffset = engine::kZero;
    double startTime = 0;
    double cooldownStartTime = -1000;
    float activateTimer = 0;
};

/// Flips every object of `buttons` when `cd` seconds have passed since `cdStartTime`; the new start time.
double SwitchButtonsState(const std::vector<engine::Ref<engine::Object>>& buttons, double cdStartTime, float cd,
                          double now);
/// Shows them all again once the cooldown has passed, when the first is hidden.
void AutoResetButtonsState(const std::vector<engine::Ref<engine::Object>>& buttons, double cdStartTime, float cd,
                           double now);

/// The rope's reach along a ray of direction `direction` so that it goes `maxXZ` metres across.
float RopeRayLength(const engine::Vec3& direction, float maxXZ);
/// Whether a surface with this normal may be climbed.
bool IsClimbAngle(const engine::Vec3& normal, float climbDot);

/// The flight speeds for a stat multiplier.
struct FlightSpeeds {
    float forward = 0;
    float backwards = 0;
    float strafe = 0;
    float sprint = 0;
};
FlightSpeeds FlightSpeedsFor(float defaultSpeed, float defaultSprintSpeed, float statMultiplier);

/// Degrees of pitch a sprinting flyer turns by towards `look`, a point in his own axes: its height over the
/// distance across, so that a look point to his side or behind him still tilts him only as high as it stands.
float SprintPitchWish(const engine::Vec3& look);

/// The unit heading `heading` becomes flying on into a building whose face has the outward `normal`: the part
/// into the face is dropped and he goes on along it at full speed, but never down it steeper than he was heading.
/// Met head-on and dipping, he holds there instead of diving.
engine::Vec3 SlideAlongWall(const engine::Vec3& heading, const engine::Vec3& normal);

/// The motor's forward, strafe and turn for a step: camera-relative unless aiming, when the stick is used as is.
/// `local` is the wanted move in the body's own axes. Turn is in radians.
struct DriveAmounts {
    float Forward = 0;
    float Strafe = 0;
    float Turn = 0;
};
DriveAmounts ComputeDriveAmounts(const engine::Vec3& local, const engine::Vec3& inputMove, bool aiming);

/// Where the head looks to aim a gun held `offset` off the line of sight: beside `lookPos` by `offset.x` along
/// `right` and `offset.y` along `up`, each a share of the distance from `from`, so the gun's line meets the point.
engine::Vec3 AimedLookAt(const engine::Vec3& lookPos, const engine::Vec3& from, const engine::Vec3& right,
                         const engine::Vec3& up, engine::Vec2 offset);

/// Degrees of yaw for a step of `seconds`: quicker when stationary turns blend into moving ones.
float ExtraTurnDegrees(const AdvancedSettings& settings, float forwardAmount, float turnAmount, float seconds);

}  // namespace game
