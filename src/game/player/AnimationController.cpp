#include "game/player/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/player/Player.h"
#include "game/player/SurfaceSensor.h"

namespace game {
namespace {

using engine::Vec3;

constexpr float kForwardDamp = 0.1f;  ///< seconds over which "Forward" and "Turn" ease
constexpr float kMovingForward = 0.1f;
constexpr float kStandingForward = 0.01f;
constexpr float kAutoTurnScale = 0.001f;
constexpr float kHeightChangeSpeed = 4;  ///< metres a second
constexpr float kCentreChangeSpeed = 2;
constexpr float kCapsuleTolerance = 0.01f;
constexpr float kAirForwardPush = 0.1f;  ///< metres a second added along the facing in each airborne step
constexpr float kSmallestStickSpeed = 0.1f;

const Vec3 kGravity{0, -9.81f, 0};

struct Ids {
    int Forward = engine::Animator::ParameterId("Forward");
    int Turn = engine::Animator::ParameterId("Turn");
    int Crouch = engine::Animator::ParameterId("Crouch");
    int OnGround = engine::Animator::ParameterId("OnGround");
    int Jump = engine::Animator::ParameterId("Jump");
    int JumpLeg = engine::Animator::ParameterId("JumpLeg");
    int Strafe = engine::Animator::ParameterId("Strafe");
    int StrafeDir = engine::Animator::ParameterId("StrafeDir");
    int Sprint = engine::Animator::ParameterId("Sprint");
    int Reset = engine::Animator::ParameterId("Reset");
    int Die = engine::Animator::ParameterId("Die");
    int IsMoving = engine::Animator::ParameterId("IsMoving");
    int IsOnWater = engine::Animator::ParameterId("IsOnWater");
    int NearWall = engine::Animator::ParameterId("NearWall");
    int Gliding = engine::Animator::ParameterId("Gliding");
    int IsFlying = engine::Animator::ParameterId("IsFlying");
    int Flying = engine::Animator::ParameterId("Flying");
    int DoMelee = engine::Animator::ParameterId("DoMelee");
    int DoSmash = engine::Animator::ParameterId("DoSmash");
    int RangedWeaponShoot = engine::Animator::ParameterId("RangedWeaponShoot");
    int RangedWeaponRecharge = engine::Animator::ParameterId("RangedWeaponRecharge");
    int RangedWeaponType = engine::Animator::ParameterId("RangedWeaponType");
};

const Ids& Parameters() {
    static const Ids ids;
    return ids;
}

bool InAnyOf(AnimState state, std::initializer_list<AnimState> states) {
    return std::ranges::find(states, state) != states.end();
}

}  // namespace

REGISTER_TYPE(AnimationController);

void AdvancedSettings::Describe(engine::Fields<AdvancedSettings>& fields) {
    fields.Add("stationaryTurnSpeed", &AdvancedSettings::stationaryTurnSpeed);
    fields.Add("movingTurnSpeed", &AdvancedSettings::movingTurnSpeed);
    fields.Add("headLookResponseSpeed", &AdvancedSettings::headLookResponseSpeed);
    fields.Add("crouchHeightFactor", &AdvancedSettings::crouchHeightFactor);
    fields.Add("FlyHeightFactor", &AdvancedSettings::FlyHeightFactor);
    fields.Add("crouchChangeSpeed", &AdvancedSettings::crouchChangeSpeed);
    fields.Add("autoTurnThresholdAngle", &AdvancedSettings::autoTurnThresholdAngle);
    fields.Add("autoTurnSpeed", &AdvancedSettings::autoTurnSpeed);
    fields.Add("zeroFriction", &AdvancedSettings::zeroFriction);
    fields.Add("highFriction", &AdvancedSettings::highFriction);
    fields.Add("jumpRepeatDelayTime", &AdvancedSettings::jumpRepeatDelayTime);
    fields.Add("runCycleLegOffset", &AdvancedSettings::runCycleLegOffset);
    fields.Add("GroundLayerMask", &AdvancedSettings::GroundLayerMask);
    fields.Add("groundStickyEffect", &AdvancedSettings::groundStickyEffect);
    fields.Add("DefaultSpeedMult", &AdvancedSettings::DefaultSpeedMult);
    fields.Add("UnderWaterSpeedMult", &AdvancedSettings::UnderWaterSpeedMult);
}

void AnimationController::Describe(engine::Fields<AnimationController>& fields) {
    fields.Add("jumpPower", &AnimationController::jumpPower);
    fields.Add("airSpeed", &AnimationController::airSpeed);
    fields.Add("airControl", &AnimationController::airControl);
    fields.Add("gravityMultiplier", &AnimationController::gravityMultiplier);
    fields.Add("useGravityMults", &AnimationController::useGravityMults);
    fields.Add("jumpGravityMultiplier", &AnimationController::jumpGravityMultiplier);
    fields.Add("fallGravityMultiplier", &AnimationController::fallGravityMultiplier);
    fields.Add("MaxFallSpeed", &AnimationController::MaxFallSpeed);
    fields.Add("jumpToFallSpeed", &AnimationController::jumpToFallSpeed);
    fields.Add("moveToSprintMultiplier", &AnimationController::moveToSprintMultiplier);
    fields.Add("moveSpeedMultiplier", &AnimationController::moveSpeedMultiplier);
    fields.Add("animSpeedMultiplier", &AnimationController::animSpeedMultiplier);
    fields.Add("advancedSettings", &AnimationController::advancedSettings);
    fields.Add("MainAnimator", &AnimationController::MainAnimator);
    fields.Add("SurfaceSensor", &AnimationController::SurfaceSensor);
    fields.Add("CharacterModel", &AnimationController::CharacterModel);
    fields.Add("useIKLook", &AnimationController::useIKLook);
}

DriveAmounts ComputeDriveAmounts(const Vec3& local, const Vec3& inputMove, bool aiming) {
    if (aiming) return {.Forward = inputMove.y, .Strafe = inputMove.x, .Turn = 0};
    return {.Forward = local.z, .Strafe = local.x, .Turn = std::atan2(local.x, local.z)};
}

float ExtraTurnDegrees(const AdvancedSettings& settings, float forwardAmount, float turnAmount, float seconds) {
    return engine::Lerp(settings.stationaryTurnSpeed, settings.movingTurnSpeed, forwardAmount) * turnAmount * seconds;
}

void AnimationController::Initialization() {
    rbody = Get<engine::Rigidbody>();
    player = FindInParents<Player>();
    isPlayer = static_cast<bool>(player);
    if (!SurfaceSensor) SurfaceSensor = FindInChildren<game::SurfaceSensor>(true);
    if (!MainAnimator) MainAnimator = Get<engine::Animator>();
    if (!MainAnimator) MainAnimator = FindInChildren<engine::Animator>(true);
    capsule = Get<engine::CapsuleCollider>();
    if (!capsule) {
        engine::LogError("{} collider cannot be cast to CapsuleCollider", Owner().Name);
    } else if (!measured) {
        originalHeight = capsule->Height();
        capsule->SetCenter({0, originalHeight / 2, 0});
    }
    if (rbody && !measured) defaultDrag = rbody->Drag;
    measured = measured || capsule;
    if (MainAnimator) MainAnimator->SetRootMotionReceiver(this);
}

void AnimationController::OnStep() {
    ++fuCounts;
}

void AnimationController::Move(const MotorInput& next) {
    if (!MainAnimator || !rbody) return;
    input = next;
    UpdateState();
    lookPos = input.lookPos;
    velocity = rbody->Velocity();
    ConvertMoveInput();
    TurnTowardsLook();
    ScaleCapsule();
    ApplyExtraTurn();
    CheckGround();
    SetFriction();
    const bool swimming = isPlayer && player->IsSwiming;
    if (!animOnGround && !swimming) {
        HandleAirborneVelocities();
    } else if (StateSticksToGround()) {
        HandleGroundedVelocities();
    }
    UpdateAnimator();
    rbody->SetVelocity(velocity);
}

void AnimationController::Reset() {
    if (MainAnimator) MainAnimator->Speed = 1;
    isAiming = false;
    input.crouch = input.jump = input.die = input.shootRope = false;
    animOnGround = true;
    animState = DefaultState();
    forwardAmount = turnAmount = strafeAmount = 0;
    velocity = prevFallVelocity = engine::kZero;
    if (SurfaceSensor) SurfaceSensor->SetAboveGround(true);
    Move(input);
}

void AnimationController::ResetDrag() {
    if (rbody) rbody->Drag = defaultDrag;
}

void AnimationController::SetCapsuleToVertical() {
    if (!capsule || capsule->Axis() == 1) return;
    capsule->SetAxis(1);
    capsule->SetCenter({0, 1, 0});
}

bool AnimationController::CanShootInCurrentState() const {
    return IsSuperFlying() || (isPlayer && player->IsSwiming) || animOnGround;
}

bool AnimationController::NeedSpeedCheckInCurrentState() const {
    return !IsSuperFlying() && animOnGround && isGetinOutState;
}

bool AnimationController::NeedCollisionCheckInCurrentState() const {
    return true;
}

bool AnimationController::CanRotate() const {
    return InAnyOf(animState, {AnimState::Move, AnimState::Fly, AnimState::Crouch});
}

bool AnimationController::StateSticksToGround() const {
    if (isPlayer && player->IsSwiming) return false;
    return !InAnyOf(animState, {AnimState::Jump, AnimState::WallClimb, AnimState::Fly, AnimState::FlyAim});
}

void AnimationController::Turn(const engine::Quat& by) {
    // Writing the transform would put the body back to its drawn pose, which trails the simulation.
    const double now = World().Time().Now();
    if (now != turnedAt) turned = rbody->BodyRotation();
    turnedAt = now;
    turned = engine::Normalized(turned * by);
    rbody->MoveRotation(turned);
}

void AnimationController::UpdateState() {
    const AnimState fallback = DefaultState();
    const bool aiming = input.AttackState.Aim;
    if (InAnyOf(animState,
                {AnimState::Move, AnimState::MoveAim, AnimState::Crouch, AnimState::Fly, AnimState::FlyAim})) {
        const bool flying = InAnyOf(animState, {AnimState::Fly, AnimState::FlyAim});
        if (input.die) {
            animState = AnimState::Death;
        } else if (!flying && input.crouch) {
            animState = AnimState::Crouch;
        } else if (aiming) {
            animState = flying ? AnimState::FlyAim : AnimState::MoveAim;
        } else {
            animState = fallback;
        }
    } else if (animState == AnimState::Death && input.reset) {
        animState = fallback;
    }
}

void AnimationController::ConvertMoveInput() {
    if (!input.sprint) {
        input.camMove *= moveToSprintMultiplier;
        input.inputMove *= moveToSprintMultiplier;
    }
    const bool aiming = input.AttackState.Aim || (IsSuperFlying() && !input.sprint);
    const DriveAmounts drive =
        ComputeDriveAmounts(Owner().InverseTransformDirection(input.camMove), input.inputMove, aiming);
    forwardAmount = drive.Forward;
    strafeAmount = drive.Strafe;
    turnAmount = drive.Turn;
}

void AnimationController::TurnTowardsLook() {
    if (std::abs(forwardAmount) >= kStandingForward) return;
    const Vec3 local = Owner().InverseTransformPoint(lookPos);
    const float angle = std::atan2(local.x, local.z) * engine::kRadToDeg;
    if (std::abs(angle) > advancedSettings.autoTurnThresholdAngle) {
        turnAmount += angle * advancedSettings.autoTurnSpeed * kAutoTurnScale;
    }
}

void AnimationController::ScaleCapsule() {
    if (!capsule) return;
    float factor = 1;
    if (animState == AnimState::Crouch && animOnGround) factor = advancedSettings.crouchHeightFactor;
    if (InAnyOf(animState, {AnimState::Fly, AnimState::FlyAim})) factor = advancedSettings.FlyHeightFactor;
    const float dt = World().Time().Delta();
    const float target = factor * originalHeight;
    if (std::abs(capsule->Height() - target) > kCapsuleTolerance) {
        capsule->SetHeight(engine::MoveTowards(capsule->Height(), target, kHeightChangeSpeed * dt));
        capsule->SetCenter(engine::MoveTowards(capsule->Center(), engine::kUp * (target / 2), kCentreChangeSpeed * dt));
    }
}

void AnimationController::ApplyExtraTurn() {
    if (!InAnyOf(animState, {AnimState::Move, AnimState::Crouch, AnimState::Fly})) return;
    const float degrees = ExtraTurnDegrees(advancedSettings, forwardAmount, turnAmount, World().Time().Delta());
    Turn(engine::AngleAxis(degrees, engine::kUp));
}

void AnimationController::CheckGround() {
    if (animState == AnimState::Obstacle) return;
    const bool wasOnGround = animOnGround;
    const bool swimming = isPlayer && player->IsSwiming;
    if (swimming) {
        rbody->SetUseGravity(false);
        animState = AnimState::Move;
    }
    if (velocity.y < jumpPower / 2 || IsSuperFlying()) {
        animOnGround = false;
        if (!swimming) rbody->SetUseGravity(true);
        animOnGround = SurfaceSensor && SurfaceSensor->AboveGround();
    }
    const double now = World().Time().Now();
    if (animOnGround && StateSticksToGround()) {
        auto& physics = engine::App().State<engine::Physics>();
        const bool ledgeAhead =
            physics
                .Raycast({Position(), Forward()}, kStickRayLength,
                         {.Mask = advancedSettings.GroundLayerMask, .Triggers = engine::QueryTriggers::Ignore})
                .has_value();
        if (velocity.y <= 0 && !ledgeAhead && SurfaceSensor) {
            const float groundHeight = SurfaceSensor->CurrGroundSurfaceHeight();
            const float forwardSpeed = engine::Dot(velocity, Forward());
            float speed = std::max(forwardSpeed, kSmallestStickSpeed);
            if (std::abs(Position().y - groundHeight) > kStickSnapHeight) {
                speed = std::max(speed, advancedSettings.groundStickyEffect);
            }
            const Vec3 here = rbody->BodyPosition();
            const float step = speed * World().Time().Delta() * advancedSettings.groundStickyEffect;
            rbody->MovePosition(engine::MoveTowards(here, engine::WithY(here, groundHeight), step));
            const float yaw = engine::EulerAngles(rbody->BodyRotation()).y;
            Turn(engine::Inverse(rbody->BodyRotation()) * engine::Euler(0, yaw, 0));
        }
        rbody->SetUseGravity(false);
        if (animState == AnimState::Jump) animState = DefaultState();
    }
    if (!animOnGround) lastAirTime = now;
    if (!wasOnGround && animOnGround && !IsSuperFlying()) {
        if (OnFallImpactCallback) OnFallImpactCallback(prevFallVelocity);
        velocity.x = velocity.z = 0;
    }
    if (fuCounts >= kStepsPerFallSample) {
        prevFallVelocity = Owner().InverseTransformDirection(velocity);
        fuCounts = 0;
    }
}

void AnimationController::SetFriction() {
    if (!capsule) return;
    const bool standing = animOnGround && !IsSuperFlying() && engine::SqrLength(input.camMove) == 0;
    if (standing) {
        capsule->SetFriction(advancedSettings.highFriction);
        return;
    }
    capsule->SetFriction(advancedSettings.zeroFriction);
    rbody->SetRotationLocks(rbody->RotationLocks() | engine::kLockX | engine::kLockZ);
}

void AnimationController::HandleGroundedVelocities() {
    velocity.y = 0;
    if (engine::SqrLength(input.camMove) == 0) velocity.x = velocity.z = 0;
    if (input.jump && CanJump()) {
        JumpEvent.Raise();
        animOnGround = false;
        animState = AnimState::Jump;
        velocity = {input.camMove.x * airSpeed, jumpPower, input.camMove.z * airSpeed};
    }
    if (CharacterModel) CharacterModel->SetLocalRotation(engine::kIdentity);
}

bool AnimationController::CanJump() const {
    if (World().Time().Now() <= lastAirTime + advancedSettings.jumpRepeatDelayTime) return false;
    if (!MainAnimator->IsInState("Grounded", BaseLayer)) return false;
    if (!InAnyOf(animState, {AnimState::Move, AnimState::Jump, AnimState::WallClimb, AnimState::GetInOutVehicle})) {
        return false;
    }
    if (!capsule) return true;
    const Vec3 top = capsule->WorldBounds().Max - Up() * kCeilingRayDrop;
    return !engine::App()
                .State<engine::Physics>()
                .Raycast({top, Up()}, kCeilingRayLength,
                         {.Mask = advancedSettings.GroundLayerMask, .Triggers = engine::QueryTriggers::Ignore})
                .has_value();
}

void AnimationController::HandleAirborneVelocities() {
    rbody->SetUseGravity(animState != AnimState::WallClimb);
    if (useGravityMults) {
        gravityMultiplier = animState == AnimState::Move ? fallGravityMultiplier : jumpGravityMultiplier;
    } else {
        const Vec3 wanted = input.camMove * airSpeed;
        const Vec3 across = engine::Lerp(engine::Flat(velocity), engine::Flat(wanted),
                                         engine::Clamp01(World().Time().Delta() * airControl));
        velocity = engine::WithY(across, velocity.y);
    }
    if (rbody->UseGravity()) {
        float mass = rbody->Mass();
        if (isPlayer) {
            if (engine::Rigidbody* main = player->MainRigidbody()) mass = main->Mass();
        }
        rbody->AddForce((kGravity * gravityMultiplier - kGravity) * mass);
    }
    if (!isPlayer) return;
    velocity += Forward() * kAirForwardPush;
    if (animState == AnimState::Jump && velocity.y < -jumpToFallSpeed) animState = AnimState::Move;
    velocity.y = std::max(velocity.y, -MaxFallSpeed);
}

void AnimationController::UpdateAnimator() {
    engine::Animator& animator = *MainAnimator;
    const Ids& ids = Parameters();
    const float dt = World().Time().Delta();
    const bool swimming = isPlayer && player->IsSwiming;
    animator.SetBool(ids.Flying, false);
    animator.ApplyRootMotion = animOnGround || IsSuperFlying() || swimming;
    animator.SetBool(ids.NearWall, false);
    animator.SetBool(ids.Gliding, false);
    animator.SetBool(ids.Strafe, input.AttackState.Aim);
    animator.SetFloat(ids.StrafeDir, strafeAmount);
    animator.SetFloat(ids.Forward, forwardAmount, kForwardDamp, dt);
    animator.SetBool(ids.IsOnWater, swimming);
    animator.SetBool(ids.Sprint, input.sprint);
    animator.SetBool(ids.IsFlying, IsSuperFlying());
    animator.SetBool(ids.IsMoving, strafeAmount != 0 || std::abs(forwardAmount) > kMovingForward);
    if (!isAiming) {
        animator.SetFloat(ids.Turn, turnAmount, kForwardDamp, dt);
        animator.SetBool(ids.Crouch, animState == AnimState::Crouch);
    }
    if (input.reset) {
        animator.ResetTrigger(ids.Die);
        animator.SetTrigger(ids.Reset);
    }
    if (input.die) {
        animator.ResetTrigger(ids.Reset);
        animator.SetTrigger(ids.Die);
    }
    animator.SetBool(ids.OnGround, animOnGround);
    if (!animOnGround && !swimming) animator.SetFloat(ids.Jump, velocity.y);
    if (animOnGround) {
        const float phase = engine::Repeat(animator.NormalisedTime(BaseLayer) + advancedSettings.runCycleLegOffset, 1);
        animator.SetFloat(ids.JumpLeg, phase < 0.5f ? forwardAmount : -forwardAmount);
    }
    if (animSpeedMultiplier >= 1 && engine::SqrLength(input.inputMove) > 0) {
        animator.Speed = animOnGround && !IsSuperFlying() ? animSpeedMultiplier : 1;
    }
    useIKLook = true;
    animator.SetBool(ids.DoSmash, false);
    animator.SetBool(ids.DoMelee, input.AttackState.MeleeAttackState != MeleeAttackState::None &&
                                      input.AttackState.MeleeAttackState != MeleeAttackState::Idle);
    animator.SetBool(ids.RangedWeaponShoot, input.AttackState.RangedAttackState == RangedAttackState::Shoot);
    animator.SetInt(ids.RangedWeaponType, input.AttackState.RangedWeaponType);
    animator.SetBool(ids.RangedWeaponRecharge, input.AttackState.RangedAttackState == RangedAttackState::Recharge);
}

void AnimationController::OnAnimatorMove(engine::Animator& /*animator*/, const Vec3& deltaPosition,
                                         const engine::Quat& deltaRotation) {
    if (isGetinOutState || !rbody) return;
    const float dt = World().Time().Delta();
    if (animState == AnimState::MoveAim) {
        const Vec3 local = Owner().InverseTransformPoint(lookPos);
        float angle = std::atan2(local.x, local.z) * engine::kRadToDeg;
        if (input.smoothAimRotation) angle *= dt * 10;
        Turn(engine::AngleAxis(angle, engine::kUp));
    } else {
        Turn(deltaRotation);
        const bool swimming = isPlayer && player->IsSwiming;
        if ((animOnGround || swimming) && dt > 0) {
            const Vec3 moved = Vec3(deltaPosition.x, 0, deltaPosition.z) * (moveSpeedMultiplier / dt);
            rbody->SetVelocity(engine::WithY(moved, rbody->Velocity().y));
        }
    }
    isAiming = InAnyOf(animState, {AnimState::MoveAim, AnimState::FlyAim}) &&
               input.AttackState.RangedAttackState != RangedAttackState::Recharge;
}

}  // namespace game
