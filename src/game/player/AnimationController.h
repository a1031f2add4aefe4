#pragma once

#include <functional>

#include "engine/animation/Animator.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "game/player/AttackState.h"

namespace engine {
class CapsuleCollider;
class Rigidbody;
}  // namespace engine

namespace game {

class Player;
class SurfaceSensor;

/// The hero's motion states.
enum class AnimState { Move, MoveAim, Crouch, Death, Obstacle, Jump, WallClimb, GetInOutVehicle, Fly, FlyAim };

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
    float DefaultSpeedMult = 1;
    float UnderWaterSpeedMult = 0.5f;

    static void Describe(engine::Fields<AdvancedSettings>& fields);
};

/// The hero's motor. Each physics step the player hands it one `MotorInput`; it picks the motion state, turns the
/// input into the rigid body's velocity and rotation, and drives the animator through the parameters named in
/// content/animators/Hero.yaml. On the ground (and swimming) root motion moves the body; in the air physics does.
class AnimationController : public engine::Component, public engine::RootMotionReceiver {
public:
    static constexpr int BaseLayer = 0;
    static constexpr float ExitTimeMultipler = 0.7f;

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

    /// The landing handler: the local velocity sampled up to five steps before touch-down.
    std::function<void(const engine::Vec3&)> OnFallImpactCallback;
    /// Raised on every jump from the ground.
    engine::Event<> JumpEvent;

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

    AnimState CurAnimState() const { return animState; }
    bool AnimOnGround() const { return animOnGround; }
    bool IsAming() const { return isAiming; }
    bool IsGettingInOrOut() const { return isGetinOutState; }
    bool IsSuperFlying() const { return false; }
    float GetForwardAmount() const { return forwardAmount; }
    float GetStrafeAmount() const { return strafeAmount; }
    float GetTurnAmount() const { return turnAmount; }
    float OriginalHeight() const { return originalHeight; }
    float DefaultDrag() const { return defaultDrag; }
    bool CanShootInCurrentState() const;
    bool NeedSpeedCheckInCurrentState() const;
    bool NeedCollisionCheckInCurrentState() const;
    bool CanRotate() const;
    /// Whether the state is held to the ground: all but Jump, WallClimb, Fly and FlyAim.
    bool StateSticksToGround() const;

    void OnAnimatorMove(engine::Animator& animator, const engine::Vec3& deltaPosition,
                        const engine::Quat& deltaRotation) override;

private:
    static constexpr int kStepsPerFallSample = 5;
    static constexpr float kStickRayLength = 0.7f;    ///< the ledge test ahead before sticking down
    static constexpr float kCeilingRayLength = 0.7f;  ///< headroom a jump needs above the capsule
    static constexpr float kCeilingRayDrop = 0.2f;
    static constexpr float kStickSnapHeight = 0.2f;

    void OnStep() override;

    /// Turns the body by `by`, in its own axes, at the next step; turns within a step add up.
    void Turn(const engine::Quat& by);
    void UpdateState();
    void ConvertMoveInput();
    void TurnTowardsLook();
    void ScaleCapsule();
    void ApplyExtraTurn();
    void CheckGround();
    void SetFriction();
    void HandleGroundedVelocities();
    void HandleAirborneVelocities();
    bool CanJump() const;
    void UpdateAnimator();
    AnimState DefaultState() const { return AnimState::Move; }

    AnimState animState = AnimState::Move;
    MotorInput input;
    float forwardAmount = 0;
    float turnAmount = 0;
    float strafeAmount = 0;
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
    bool isGetinOutState = false;
    bool isPlayer = false;
    engine::Ref<game::Player> player;
    engine::Ref<engine::Rigidbody> rbody;
    engine::Ref<engine::CapsuleCollider> capsule;
    engine::Quat turned = engine::kIdentity;
    double turnedAt = -1;
};

/// The motor's forward, strafe and turn for a step: camera-relative unless aiming, when the stick is used as is.
/// `local` is the wanted move in the body's own axes. Turn is in radians.
struct DriveAmounts {
    float Forward = 0;
    float Strafe = 0;
    float Turn = 0;
};
DriveAmounts ComputeDriveAmounts(const engine::Vec3& local, const engine::Vec3& inputMove, bool aiming);

/// Degrees of yaw for a step of `seconds`: quicker when stationary turns blend into moving ones.
float ExtraTurnDegrees(const AdvancedSettings& settings, float forwardAmount, float turnAmount, float seconds);

}  // namespace game
