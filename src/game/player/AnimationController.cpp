#include "game/player/AnimationController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/explosions/Explosion.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/Instances.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/Player.h"
#include "game/player/SurfaceSensor.h"
#include "game/player/abilities/ClimbingSensors.h"
#include "game/player/abilities/IDraggable.h"
#include "game/player/abilities/Rope.h"
#include "game/player/abilities/Tweener.h"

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
/// Of his radius: the sweep that feels whether a crouched body has room to stand, narrower than the body so that a
/// wall he leans on is no ceiling.
constexpr float kStandRoomShare = 0.8f;
constexpr float kStandRoomLift = 0.1f;   ///< metres over his soles that the sweep starts, clear of a kerb's edge
constexpr float kAirForwardPush = 0.1f;  ///< metres a second added along the facing in each airborne step
constexpr float kSmallestStickSpeed = 0.1f;
/// Upward speed that flight starts with from the ground: with the drag of flight it lifts him about five metres, so
/// that the fly key visibly takes off instead of leaving him hovering on his feet.
constexpr float kTakeOffSpeed = 5.5f;
/// Upward speed held while the stick flies him on in that first half second, up to `kTakeOffHeight`: a level push had
/// held him at head height, flying on into the cars and shop fronts.
constexpr float kTakeOffClimb = 8;
constexpr float kTakeOffHeight = 5;      ///< metres over the ground he took off from
constexpr double kTakeOffTime = 0.5;     ///< seconds in which that lift holds against the stick's level push
constexpr float kStickDeadZone = 0.1f;   ///< stick travel below which flight holds its heading
constexpr float kAimTurnRate = 10;       ///< share of a smooth aim turn taken each second
constexpr float kStepArrived = 0.05f;    ///< metres from a blow's step point within which he stands on it
constexpr float kGlideProbeLift = 0.1f;  ///< metres above the feet that the glide's height probe starts
/// Metres above the feet that the sweep for this step's touch-down starts, and that it reaches past the step's fall:
/// gravity's share of the step and the physics' contact skin, which stops him short of the ground.
constexpr float kLandingProbeLift = 0.5f;
constexpr float kLandingProbeSpare = 0.08f;
constexpr float kLandingFloorUp = 0.5f;  ///< least upward share of a face's normal that he lands on
/// Seconds before he meets the ground, at the speed he falls, that a glide swings his legs down under him for the
/// landing: met laid flat, the landing's ragdoll fell on his trailing legs and hurt him again.
constexpr float kGlideFlareLead = 0.35f;
constexpr float kRopeSkipDistance = 1;       ///< metres: a rope hit this near is the hero's own reach
constexpr float kRopeLaunchRise = 10;        ///< metres a second up when a fly shot leaves the ground
constexpr float kRopeArriveSteps = 10;       ///< steps of travel within which a rope flight has arrived
constexpr float kRopeLevelHeight = 0.5f;     ///< metres: a target this level with the body is flown to flat
constexpr float kRopeCling = 0.5f;           ///< metres off the wall that a rope flight ends
constexpr float kRopeButtonDelay = 0.5f;     ///< seconds before a hidden rope button shows again
constexpr float kClimbOverTime = 0.2f;       ///< seconds of the move over a wall's top
constexpr float kClimbOverReach = 1 / 1.5f;  ///< metres past the head onto the top
constexpr float kClimbOverLift = 0.05f;      ///< metres over the top that the move sets his feet
constexpr float kVaultTurnTime = 0.3f;       ///< seconds to face the obstacle
constexpr float kVaultLift = 0.1f;           ///< metres above the top that a vault ends
constexpr float kVaultSearch = 3;            ///< metres ahead and up that an obstacle is looked for
constexpr float kFlyCapsuleCentre = 0.55f;   ///< metres up of a capsule lying along the flight
constexpr float kWaterRise = 2;              ///< share of the way to the surface taken each second in flight
constexpr float kSmashFighterReach = 4;      ///< metres ahead within which a big body punches a fighter, not the ground
constexpr float kHeavyBody = 5;              ///< times his own mass above which a body does not give way to his walk
constexpr float kShoveLook = 0.1f;           ///< metres behind his front that the look for one starts, past the contact

// His stride against what holds him.
constexpr float kMeasurableWalk = 0.2f;  ///< metres a second of the clip's walk below which his own is not weighed
/// Of the clip's walk: what he makes of it below which he stands, pushed into a face less than about 15 degrees off
/// square; slanted more, he slides along it.
constexpr float kLeastStride = 0.26f;
constexpr float kFullStride = 0.9f;  ///< of the clip's walk: what he makes of it at and above which he walks it all
constexpr float kStrideEase = 0.1f;  ///< seconds over which his stride eases to what he makes of it
constexpr float kHeldTurn = 0.966f;  ///< cosine of the turn of the stick, about 15 degrees, that frees him to try again
constexpr float kHeldDrift = 0.05f;  ///< metres he may be shoved off where he stood held and still stand
/// Metres aside, tried in turn, that a body held up at a post or a trunk clears it by: what he cannot get round
/// within the last is a wall.
constexpr float kRoundShifts[] = {0.15f, 0.3f, 0.45f};
constexpr float kRoundLook = 0.3f;  ///< metres past his front that the way round must be clear
constexpr float kKneeLift = 0.35f;  ///< metres over his soles below which what he meets is a kerb or a step

// Over an eave, the overhang of a pitched roof.
constexpr float kEaveHeadroom = 0.6f;    ///< metres over his head within which an overhang stops the climb
constexpr float kEaveProbeShare = 0.8f;  ///< of his radius: the sweep over his head that feels an overhang
constexpr float kEaveReach = 1.5f;       ///< metres over his crown that a roof over an eave is reached
constexpr float kEaveInset = 0.6f;       ///< metres in from his hands that he stands on that roof
constexpr float kEaveDeepest = 1.2f;     ///< metres out from his back that an eave's edge is sought
constexpr float kEaveSearchStep = 0.2f;  ///< metres between those tries
constexpr float kEaveFooting = 0.7f;     ///< least upward share of the roof's normal he stands on
constexpr float kEaveLift = 0.1f;        ///< metres over the roof that the move ends
constexpr float kEaveOutTime = 0.12f;    ///< seconds of each move round the eave: out, up and in
constexpr float kEaveUpTime = 0.3f;
constexpr float kEaveInTime = 0.2f;
constexpr float kLetGoPush = 1;  ///< metres a second off the wall that he drops from, clear of what stood out over him

/// Whether `layer` is a building's or another static thing's, whose face a flyer keeps along. The names are looked up
/// when asked: the project names these layers as it loads, after this file's constants are made.
bool IsBuildingLayer(int layer) {
    return layer >= 0 &&
           (layer == engine::LayerNamed("SimpleStaticObject") || layer == engine::LayerNamed("ComplexStaticObject"));
}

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
    int GroundedSpeedMultiplier = engine::Animator::ParameterId("GroundedSpeedMultiplier");
    int NearWall = engine::Animator::ParameterId("NearWall");
    int Gliding = engine::Animator::ParameterId("Gliding");
    int IsFlying = engine::Animator::ParameterId("IsFlying");
    int Flying = engine::Animator::ParameterId("Flying");
    int DoMelee = engine::Animator::ParameterId("DoMelee");
    int DoSmash = engine::Animator::ParameterId("DoSmash");
    int RangedWeaponShoot = engine::Animator::ParameterId("RangedWeaponShoot");
    int RangedWeaponRecharge = engine::Animator::ParameterId("RangedWeaponRecharge");
    int RangedWeaponType = engine::Animator::ParameterId("RangedWeaponType");
    int CarriedWeaponType = engine::Animator::ParameterId("CarriedWeaponType");
    int ShootRopeFly = engine::Animator::ParameterId("ShootRopeFly");
    int ShootRopeDrag = engine::Animator::ParameterId("ShootRopeDrag");
    int RopeFail = engine::Animator::ParameterId("RopeFail");
    int ClimbLow = engine::Animator::ParameterId("ClimbLow");
    int ClimbMedium = engine::Animator::ParameterId("ClimbMedium");
    int Melee = engine::Animator::ParameterId("Melee");
    int MeleeWeaponType = engine::Animator::ParameterId("MeleeWeaponType");
    int MeleeWeaponAttackSpeed = engine::Animator::ParameterId("MeleeWeaponAttackSpeed");
    int GetIn = engine::Animator::ParameterId("GetIn");
    int GetOut = engine::Animator::ParameterId("GetOut");
    int StartInCar = engine::Animator::ParameterId("StartInCar");
    int JumpOut = engine::Animator::ParameterId("JumpOut");
    int ForceGet = engine::Animator::ParameterId("ForceGet");
    int DeadInCar = engine::Animator::ParameterId("DeadInCar");
    int CharacterLeftFromVehicle = engine::Animator::ParameterId("CharacterLeftFromVehicle");
    int VehicleType = engine::Animator::ParameterId("VehicleType");
};

const Ids& Parameters() {
    static const Ids ids;
    return ids;
}

bool InAnyOf(AnimState state, std::initializer_list<AnimState> states) {
    return std::ranges::find(states, state) != states.end();
}

CameraManager* Director() {
    return CameraManager::Instance();
}

bool NonZero(const Vec3& v) {
    return engine::SqrLength(v) > 0;
}

/// Ends the get-in or get-out once the clip it began on the base layer has played to the exit's share of its length,
/// or in a frame when it has none.
void EndWithTheClip(AnimationController& controller, const engine::Animator& animator) {
    const float length = animator.CurrentClipLength(AnimationController::BaseLayer);
    controller.Start([](AnimationController* self, float seconds) -> engine::Routine {
        co_await engine::Seconds(seconds);
        self->ExitAnimEnd();
    }(&controller, length > 0 ? AnimationController::ExitTimeMultipler * length : controller.World().Time().Delta()));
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
    fields.Add("climbVelocityLow", &AdvancedSettings::climbVelocityLow);
    fields.Add("climbVelocityMedium", &AdvancedSettings::climbVelocityMedium);
    fields.Add("climbVelocityHigh", &AdvancedSettings::climbVelocityHigh);
    fields.Add("IdlelookAtWeights", &AdvancedSettings::IdlelookAtWeights);
    fields.Add("AimlookAtWeights", &AdvancedSettings::AimlookAtWeights);
    fields.Add("FlyAimlookAtWeights", &AdvancedSettings::FlyAimlookAtWeights);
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
    fields.Add("SmashPrefab", &AnimationController::SmashPrefab);
    fields.Add("SmashOffset", &AnimationController::SmashOffset);
    fields.Add("useRope", &AnimationController::useRope);
    fields.Add("UseRopeWhileFlying", &AnimationController::UseRopeWhileFlying);
    fields.Add("ShootRopeButtons", &AnimationController::ShootRopeButtons);
    fields.Add("SprintButton", &AnimationController::SprintButton);
    fields.Add("WallsLayerMask", &AnimationController::WallsLayerMask);
    fields.Add("DragLayerMask", &AnimationController::DragLayerMask);
    fields.Add("DoNotShootThroughThisLayerMask", &AnimationController::DoNotShootThroughThisLayerMask);
    fields.Add("maxRopeXZDistance", &AnimationController::maxRopeXZDistance);
    fields.Add("ropeStartForce", &AnimationController::ropeStartForce);
    fields.Add("ropeForce", &AnimationController::ropeForce);
    fields.Add("dragDelay", &AnimationController::dragDelay);
    fields.Add("flyStartDelay", &AnimationController::flyStartDelay);
    fields.Add("cooldownTime", &AnimationController::cooldownTime);
    fields.Add("StaminaCost", &AnimationController::StaminaCost);
    fields.Add("rope", &AnimationController::rope);
    fields.Add("ropeExpandTime", &AnimationController::ropeExpandTime);
    fields.Add("ropeStraighteningTime", &AnimationController::ropeStraighteningTime);
    fields.Add("targetOffset", &AnimationController::targetOffset);
    fields.Add("climbDotParameter", &AnimationController::climbDotParameter);
    fields.Add("UseSuperFly", &AnimationController::UseSuperFly);
    fields.Add("SuperFlyDefaultSpeed", &AnimationController::SuperFlyDefaultSpeed);
    fields.Add("SuperFlyDefaultSprintSpeed", &AnimationController::SuperFlyDefaultSprintSpeed);
    fields.Add("FlyRotationLerpMult", &AnimationController::FlyRotationLerpMult);
    fields.Add("MaxAngleNearTheGround", &AnimationController::MaxAngleNearTheGround);
    fields.Add("FlyInputs", &AnimationController::FlyInputs);
    fields.Add("FlyInputsCD", &AnimationController::FlyInputsCD);
    fields.Add("RDExpInvulOnFly", &AnimationController::RDExpInvulOnFly);
    fields.Add("RDCollInvulOnFly", &AnimationController::RDCollInvulOnFly);
    fields.Add("KeepFlyingAfterRagdoll", &AnimationController::KeepFlyingAfterRagdoll);
    fields.Add("MaxHigh", &AnimationController::MaxHigh);
    fields.Add("OverHighDamagePerTic", &AnimationController::OverHighDamagePerTic);
    fields.Add("superheroAirSpeed", &AnimationController::superheroAirSpeed);
    fields.Add("superheroFastAirSpeed", &AnimationController::superheroFastAirSpeed);
    fields.Add("fallToGlideSpeed", &AnimationController::fallToGlideSpeed);
    fields.Add("MinHeightForGlide", &AnimationController::MinHeightForGlide);
    fields.Add("EnableClimbWalls", &AnimationController::EnableClimbWalls);
    fields.Add("JumpOffTheWallForce", &AnimationController::JumpOffTheWallForce);
    fields.Add("ClimbingForwardSpeed", &AnimationController::ClimbingForwardSpeed);
    fields.Add("ClimbingSpeed", &AnimationController::ClimbingSpeed);
    fields.Add("EnableClimbOverObstacles", &AnimationController::EnableClimbOverObstacles);
    fields.Add("ObstaclesLayerMask", &AnimationController::ObstaclesLayerMask);
    fields.Operation("ClimbStart", &AnimationController::ClimbStart);
    fields.Operation("ClimbEnd", &AnimationController::ClimbEnd);
    fields.Operation("RopeFlyReshoot", &AnimationController::RopeFlyReshoot);
    fields.Operation("Smash", &AnimationController::Smash);
    fields.Operation("StartTweak", &AnimationController::StartTweak);
    fields.Operation("ExitAnimStart", &AnimationController::ExitAnimStart);
    fields.Operation("ExitAnimEnd", &AnimationController::ExitAnimEnd);
}

double SwitchButtonsState(const std::vector<engine::Ref<engine::Object>>& buttons, double cdStartTime, float cd,
                          double now) {
    if (now - cdStartTime < cd) return cdStartTime;
    for (const auto& button : buttons) {
        if (button) button->SetActive(!button->ActiveSelf());
    }
    return now;
}

void AutoResetButtonsState(const std::vector<engine::Ref<engine::Object>>& buttons, double cdStartTime, float cd,
                           double now) {
    if (buttons.empty() || !buttons.front() || buttons.front()->ActiveSelf() || now - cdStartTime < cd) return;
    for (const auto& button : buttons) {
        if (button) button->SetActive(true);
    }
}

float RopeRayLength(const Vec3& direction, float maxXZ) {
    const float up = engine::Clamp(engine::Dot(engine::Normalized(direction), engine::kUp), -1.0f, 1.0f);
    return maxXZ / std::cos(std::asin(up));
}

bool IsClimbAngle(const Vec3& normal, float climbDot) {
    return std::abs(engine::Dot(normal, engine::kUp)) < climbDot;
}

FlightSpeeds FlightSpeedsFor(float defaultSpeed, float defaultSprintSpeed, float statMultiplier) {
    const float forward = defaultSpeed * statMultiplier;
    return {.forward = forward,
            .backwards = forward / 2,
            .strafe = forward / 2,
            .sprint = defaultSprintSpeed * statMultiplier};
}

DriveAmounts ComputeDriveAmounts(const Vec3& local, const Vec3& inputMove, bool aiming) {
    if (aiming) return {.Forward = inputMove.y, .Strafe = inputMove.x, .Turn = 0};
    return {.Forward = local.z, .Strafe = local.x, .Turn = std::atan2(local.x, local.z)};
}

float SprintPitchWish(const Vec3& look) {
    // Against the forward distance alone, a look point behind would pitch him over his back, which turns his
    // heading half round each step: with the camera swung far from his heading he would hover in place.
    return -std::atan2(look.y, std::hypot(look.x, look.z)) * engine::kRadToDeg;
}

Vec3 SlideAlongWall(const Vec3& heading, const Vec3& normal) {
    if (engine::Dot(heading, normal) >= 0) return heading;
    const Vec3 along = engine::ProjectOnPlane(heading, normal);
    const float length = engine::Length(along);
    if (length <= engine::kSmallestFloat) return engine::kZero;
    const Vec3 slide = along / length;
    if (slide.y >= along.y) return slide;
    // Stretched to full speed as it is, the slight dip of a level flight met a front nearly head-on as a dive down
    // it: he goes down no steeper than he was heading, and the rest of his speed goes along the face.
    const Vec3 across = engine::Flat(along);
    const float acrossLength = engine::Length(across);
    const Vec3 down = engine::kUp * along.y;
    if (acrossLength <= engine::kSmallestFloat) return down;
    return across * (std::sqrt(1 - along.y * along.y) / acrossLength) + down;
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
    if (!climbingSensors) climbingSensors = FindInChildren<ClimbingSensors>(true);
    if (MainAnimator) MainAnimator->SetRootMotionReceiver(this);
    UpdatePlayerStats();
}

void AnimationController::UpdatePlayerStats() {
    if (!isPlayer) return;
    meleeWeaponAttackSpeedMultipler = player->stats.GetPlayerStat(StatsList::MeleeWeaponAttackSpeed);
    float flight = player->stats.GetPlayerStat(StatsList::SuperFlySpeedMult);
    // A stat the upgrades do not name yet reads 0; flight must still go.
    if (flight <= 0) flight = 1;
    const FlightSpeeds speeds = FlightSpeedsFor(SuperFlyDefaultSpeed, SuperFlyDefaultSprintSpeed, flight);
    SuperFlySpeed = speeds.forward;
    SuperFlyBackwardsSpeed = speeds.backwards;
    SuperFlyStrafeSpeed = speeds.strafe;
    SuperFlySprintSpeed = speeds.sprint;
    if (meleeWeaponAttackSpeedMultipler <= 0) meleeWeaponAttackSpeedMultipler = 1;
}

void AnimationController::OnStep() {
    ++fuCounts;
}

void AnimationController::Move(const MotorInput& next) {
    if (!MainAnimator || !rbody) return;
    input = next;
    if (isPlayer && UseSuperFly) ManageSuperFly();
    UpdateState();
    if (!isSuperFlying) CheckObstacle();
    lookPos = input.lookPos;
    velocity = rbody->Velocity();
    ConvertMoveInput();
    TurnTowardsLook();
    ScaleCapsule();
    ApplyExtraTurn();
    CheckGround();
    LockRotation();
    SetFriction();
    if (!animOnGround && !Swimming()) {
        if (!isSuperFlying) HandleAirborneVelocities();
    } else if (StateSticksToGround() && !isSuperFlying) {
        HandleGroundedVelocities();
    }
    if (isPlayer) {
        if (EnableClimbWalls && !isSuperFlying) CheckWallClimb();
        if (RopeUsable() && !(animState == AnimState::Fly && input.sprint)) RopeStage();
    }
    UpdateAnimator();
    rbody->SetVelocity(velocity);
}

void AnimationController::Reset() {
    // A vault cut short (a blast between its clip's events) gives him back his body and his weight.
    if (animState == AnimState::Obstacle) ClimbEnd();
    if (MainAnimator) MainAnimator->Speed = 1;
    // Nor does a rope thrown before the fall yank its old target later, from wherever he gets up.
    DisableRope();
    isAiming = carriesGun = false;
    input.crouch = input.jump = input.die = input.shootRope = false;
    // Nor the stick and sprint of the step before: until the controls drive him again, flight's root-motion pass
    // would send him on with them, and a hero knocked out of a sprint got up at the sprint's speed.
    input.camMove = input.inputMove = engine::kZero;
    input.sprint = false;
    input.stepTo.reset();
    animOnGround = true;
    animState = DefaultState();
    forwardAmount = turnAmount = strafeAmount = 0;
    velocity = prevFallVelocity = engine::kZero;
    if (SurfaceSensor) SurfaceSensor->SetAboveGround(true);
    SetHasWall(false);
    // Flight ends without its stop actions, but what it holds of the body's immunities goes back.
    HoldFlightImmunities(false);
    isSuperFlying = false;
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

bool AnimationController::Swimming() const {
    return isPlayer && player->IsSwiming;
}

bool AnimationController::CanShootInCurrentState() const {
    if (ropeIsActive || IsWallClimbing()) return false;
    return IsSuperFlying() || Swimming() || animOnGround;
}

bool AnimationController::NeedSpeedCheckInCurrentState() const {
    return !IsSuperFlying() && !useRope && animOnGround && isGetinOutState;
}

bool AnimationController::NeedCollisionCheckInCurrentState() const {
    if (ropeIsActive || gliding) return false;
    // The motor hears a contact before the body does: one that ended the rope's flight has put the rope away by
    // the time the body weighs its blow, which still struck him in flight.
    if (ropeEndedByContactAt == World().Time().Now()) return false;
    return !(IsSuperFlying() && RDCollInvulOnFly);
}

bool AnimationController::CanRotate() const {
    return InAnyOf(animState, {AnimState::Move, AnimState::Fly, AnimState::Crouch});
}

bool AnimationController::StateSticksToGround() const {
    if (Swimming() || ropeIsActive) return false;
    return !InAnyOf(animState, {AnimState::Jump, AnimState::WallClimb, AnimState::Fly, AnimState::FlyAim});
}

void AnimationController::Turn(const engine::Quat& by) {
    // Writing the transform would put the body back to its drawn pose, which trails the simulation. Built on the
    // turn asked for since the last step, so that a frame's aim turn is not lost to the next step's, or on where
    // game code has since put him: the later word wins.
    rbody->MoveRotation(engine::Normalized(rbody->NextRotation() * by));
}

void AnimationController::UpdateState() {
    const AnimState fallback = DefaultState();
    const bool aiming = input.AttackState.Aim;
    if (InAnyOf(animState,
                {AnimState::Move, AnimState::MoveAim, AnimState::Crouch, AnimState::Fly, AnimState::FlyAim})) {
        const bool flying = InAnyOf(animState, {AnimState::Fly, AnimState::FlyAim});
        if (input.die) {
            animState = AnimState::Death;
        } else if (!flying && (input.crouch || (animState == AnimState::Crouch && animOnGround && !RoomToStand()))) {
            // Crouch comes from the key alone; only a body already crouched is kept down, so that a ceiling lower
            // than he stands is not stood up into, while nothing he walks under upright ever bends him.
            animState = AnimState::Crouch;
        } else if (aiming) {
            animState = flying ? AnimState::FlyAim : AnimState::MoveAim;
        } else {
            animState = fallback;
        }
    } else if (animState == AnimState::Death && input.reset) {
        animState = fallback;
    } else if (animState == AnimState::Jump && isSuperFlying) {
        animState = AnimState::Fly;
    }
}

void AnimationController::ConvertMoveInput() {
    // A blow's step: he runs at the point, the strafe's blend carrying him whichever way it lies from his facing.
    if (input.stepTo && !(input.AttackState.Aim && animOnGround && animState == AnimState::MoveAim))
        input.stepTo.reset();
    if (input.stepTo) {
        const Vec3 way = engine::Flat(*input.stepTo - Position());
        const float left = engine::Length(way);
        if (left > kStepArrived) {
            const Vec3 local = Owner().InverseTransformDirection(way / left);
            input.inputMove = {local.x, local.z, 0};
            input.camMove = way / left;
        } else {
            input.inputMove = input.camMove = engine::kZero;
        }
    }
    EaseStride();
    if (!input.sprint) {
        input.camMove *= moveToSprintMultiplier;
        input.inputMove *= moveToSprintMultiplier;
    }
    const bool aiming = input.AttackState.Aim || (IsSuperFlying() && !input.sprint);
    const DriveAmounts drive =
        ComputeDriveAmounts(Owner().InverseTransformDirection(input.camMove), input.inputMove, aiming);
    forwardAmount = drive.Forward * strideShare;
    strafeAmount = drive.Strafe * strideShare;
    turnAmount = drive.Turn;
}

// Walked into a wall, a parapet or a bench, the clip's stride went on against it: he trod in place, his legs running
// and his body still. His stride follows the walk he truly makes of the clip's: square against a face it eases to a
// standstill; slanted along one he walks on at what it leaves him; past a post that turns him aside he keeps it all.
// Stood still, the clip asks for nothing to weigh, so the push that held him holds him on until the stick turns.
void AnimationController::EaseStride() {
    const float dt = World().Time().Delta();
    const Vec3 push = engine::Flat(input.camMove);
    if (!capsule || !animOnGround || isSuperFlying || !StateSticksToGround() || animState == AnimState::Obstacle ||
        !NonZero(push) || dt <= 0) {
        strideShare = 1;
        lastFeet.reset();
        heldAt.reset();
        roundAside.reset();
        askedWalk = walkAskedBefore = engine::kZero;
        return;
    }
    const Vec3 feet = rbody->BodyPosition();
    Vec3 way = engine::Normalized(push);
    // Held up at something narrow, a post or a trunk, he is turned aside round it until it is no longer ahead.
    if (roundAside && engine::Dot(way, roundAside->way) > kHeldTurn && !ClearAhead(engine::kZero, roundAside->way)) {
        const Vec3 round = engine::Normalized(roundAside->way + roundAside->aside);
        const float yaw = std::atan2(round.x, round.z) - std::atan2(way.x, way.z);
        const engine::Quat turn = engine::AngleAxis(yaw * engine::kRadToDeg, engine::kUp);
        const Vec3 stick = turn * Vec3(input.inputMove.x, 0, input.inputMove.y);
        input.inputMove = {stick.x, stick.z, input.inputMove.z};
        input.camMove = turn * input.camMove;
        way = round;
    } else {
        roundAside.reset();
    }
    // The walk asked before the last physics step is what it moved him by.
    const float asked = engine::Length(std::exchange(walkAskedBefore, askedWalk));
    float share = 1;
    if (lastFeet && asked > kMeasurableWalk) {
        share = engine::Length(engine::Flat(feet - *lastFeet)) / (dt * asked);
        // In the open he makes a little less than the clip's walk, which is all of it.
        if (share >= kFullStride) share = 1;
        if (share < kLeastStride && !roundAside) {
            if (const std::optional<Vec3> aside = WayRound(way)) {
                roundAside = RoundAside{way, *aside};
            } else {
                share = 0;
                heldAt = HeldAt{feet, way};
            }
        } else {
            heldAt.reset();
        }
    } else if (heldAt && engine::Dot(way, heldAt->way) > kHeldTurn &&
               engine::Distance(engine::Flat(feet), engine::Flat(heldAt->feet)) < kHeldDrift) {
        share = 0;
    } else {
        heldAt.reset();
    }
    strideShare += (share - strideShare) * std::min(1.0f, dt / kStrideEase);
    lastFeet = feet;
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
    const bool swimming = Swimming();
    if (swimming && !ropeIsActive) {
        rbody->SetUseGravity(false);
        animState = AnimState::Move;
        SetGliding(false);
    }
    if (velocity.y < jumpPower / 2 || IsSuperFlying()) {
        animOnGround = false;
        if (!swimming && !IsSuperFlying()) rbody->SetUseGravity(true);
        // Where the body is now: the sensor's own step comes after this one, and read from before the last physics
        // step it left a body that had hit the ground in the air for a step more, whose fall was then read at the
        // standstill the ground had left him at. A wall climb keeps to the sensor's own step: read fresh, the climb
        // of a head-high wall ended on the street below it.
        if (SurfaceSensor && !IsWallClimbing()) SurfaceSensor->CheckSurface();
        animOnGround = SurfaceSensor && SurfaceSensor->AboveGround();
        if (!animOnGround && !wasOnGround) animOnGround = TouchesDownThisStep(swimming);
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
            const engine::Quat next = rbody->NextRotation();
            Turn(engine::Inverse(next) * engine::Euler(0, engine::EulerAngles(next).y, 0));
        }
        SetGliding(false);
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

bool AnimationController::TouchesDownThisStep(bool swimming) {
    if (velocity.y >= 0 || IsSuperFlying() || swimming || ropeIsActive || IsWallClimbing() || !SurfaceSensor) {
        return false;
    }
    // The ground that the coming physics step takes him onto is met now: met after it, the body was drawn a frame
    // stood on the ground in the pose he fell in before the landing crumpled him. Felt from where the body is, not
    // from the drawn place that trails it, and as wide as he is: a kerb's edge under his side stops him too.
    const Vec3 feet = rbody->BodyPosition();
    const float radius = capsule ? capsule->Radius() : 0;
    const float fall = -velocity.y * World().Time().Delta() + kLandingProbeSpare;
    const auto hit = engine::App().State<engine::Physics>().SphereCast(
        {feet + engine::kUp * (kLandingProbeLift + radius), engine::kDown}, radius, kLandingProbeLift + fall,
        {.Mask = advancedSettings.GroundLayerMask, .Triggers = engine::QueryTriggers::Ignore});
    if (!hit || hit->Normal.y < kLandingFloorUp || hit->Distance < kLandingProbeLift) return false;
    Owner().SetPosition(feet + engine::kUp * (kLandingProbeLift - hit->Distance));
    SurfaceSensor->CheckSurface();
    if (!SurfaceSensor->AboveGround()) return false;
    // What this step would have read of the fall in the air, a step before he met the ground, is what the landing
    // goes by: the handler's sample and the landing clip's speed.
    if (fuCounts >= kStepsPerFallSample) {
        prevFallVelocity = Owner().InverseTransformDirection(velocity);
        fuCounts = 0;
    }
    if (MainAnimator) MainAnimator->SetFloat(Parameters().Jump, velocity.y);
    return true;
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

void AnimationController::LockRotation() {
    // On foot only the clip and the aim turn him. Free about the vertical, a shoulder brushed in passing, a kick or
    // a blast left him a spin that his friction never quite stopped: he turned on, standing, until he faced the
    // view, and the next aim swung him round at once. Flight steers him by its own turns.
    rbody->SetRotationLocks(isSuperFlying ? engine::kLockX | engine::kLockZ : engine::kLockAll);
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

bool AnimationController::PreventStandingInLowHeadroom() const {
    if (input.crouch || !capsule || !rbody) return false;
    const float radius = capsule->Radius() * 0.5f;
    const Vec3 from = rbody->BodyPosition() + Up() * radius;
    for (const engine::RaycastHit& hit : engine::App().State<engine::Physics>().SphereCastAll(
             {from, Up()}, radius, originalHeight - radius,
             {.Mask = advancedSettings.GroundLayerMask, .Triggers = engine::QueryTriggers::Ignore})) {
        // The floor he stands on faces up; only what hangs over him keeps him down.
        if (engine::Dot(hit.Normal, Up()) < 0.5f) return true;
    }
    return false;
}

bool AnimationController::RoomToStand() const {
    if (!capsule || !rbody) return true;
    const float radius = capsule->Radius() * kStandRoomShare;
    const Vec3 feet = rbody->BodyPosition();
    return engine::App()
        .State<engine::Physics>()
        .OverlapCapsule(feet + Up() * (kStandRoomLift + radius), feet + Up() * (originalHeight - radius), radius,
                        {.Mask = advancedSettings.GroundLayerMask, .Triggers = engine::QueryTriggers::Ignore})
        .empty();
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
    rbody->SetUseGravity(!ropeIsActive && animState != AnimState::WallClimb);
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
    UpdateGliding();
    velocity.y = std::max(velocity.y, -MaxFallSpeed);
}

void AnimationController::UpdateAnimator() {
    engine::Animator& animator = *MainAnimator;
    const Ids& ids = Parameters();
    const float dt = World().Time().Delta();
    const bool swimming = Swimming();
    animator.SetBool(ids.Flying, ropeState == RopeShootState::FlyStarting || ropeState == RopeShootState::Flying);
    animator.ApplyRootMotion = animOnGround || IsSuperFlying() || swimming;
    animator.SetBool(ids.NearWall, hasWallNow);
    animator.SetBool(ids.Gliding, gliding && !flaring);
    animator.SetBool(ids.Strafe, input.AttackState.Aim);
    animator.SetFloat(ids.StrafeDir, strafeAmount);
    animator.SetFloat(ids.Forward, forwardAmount, kForwardDamp, dt);
    animator.SetBool(ids.IsOnWater, swimming);
    animator.SetBool(ids.Sprint, input.sprint);
    animator.SetBool(ids.IsFlying, IsSuperFlying());
    // A transforming body does not swim: it wades along the bottom, slowly while it drowns.
    if (isPlayer && player->IsTransformer) {
        animator.SetFloat(ids.GroundedSpeedMultiplier, player->IsDrowning ? advancedSettings.UnderWaterSpeedMult
                                                                          : advancedSettings.DefaultSpeedMult);
    }
    animator.SetBool(ids.IsMoving, strafeAmount != 0 || std::abs(forwardAmount) > kMovingForward);
    if (!isAiming) {
        animator.SetFloat(ids.Turn, turnAmount * static_cast<float>(turnAnimMult), kForwardDamp, dt);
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
    if (climbTrigger) {
        animator.SetTrigger(climbTriggerHash);
        climbTrigger = false;
    }
    if (animOnGround) {
        const float phase = engine::Repeat(animator.NormalisedTime(BaseLayer) + advancedSettings.runCycleLegOffset, 1);
        animator.SetFloat(ids.JumpLeg, phase < 0.5f ? forwardAmount : -forwardAmount);
    }
    if (animSpeedMultiplier >= 1 && engine::SqrLength(input.inputMove) > 0) {
        animator.Speed = animOnGround && !IsSuperFlying() ? animSpeedMultiplier : 1;
    }
    useIKLook = true;
    animator.SetBool(ids.DoSmash, false);
    const MeleeAttackState melee = input.AttackState.MeleeAttackState;
    TargetManager* aiming = isPlayer ? TargetManager::Instance() : nullptr;
    // The crosshair is no use to a blow: it goes while one is thrown.
    if (aiming) aiming->HideCrosshair = melee != MeleeAttackState::None;
    if (melee == MeleeAttackState::None) {
        if (meleePerformed) {
            animator.SetBool(ids.DoMelee, false);
            meleePerformed = false;
        }
    } else if (!SmashPrefab || FighterAhead()) {
        animator.SetBool(ids.DoMelee, true);
        animator.SetFloat(ids.MeleeWeaponAttackSpeed, meleeWeaponAttackSpeedMultipler);
        animator.SetInt(ids.Melee, static_cast<int>(melee));
        animator.SetInt(ids.MeleeWeaponType, input.AttackState.MeleeWeaponType);
        meleePerformed = true;
    } else {
        // A big body with no one close in front smashes the ground instead.
        useIKLook = false;
        animator.SetBool(ids.DoMelee, false);
        animator.SetBool(ids.DoSmash, true);
    }
    animator.SetBool(ids.RangedWeaponShoot, input.AttackState.RangedAttackState == RangedAttackState::Shoot);
    animator.SetInt(ids.RangedWeaponType, input.AttackState.RangedWeaponType);
    // A gun is carried in both hands while they are free for it: not on the rope, a wall, a vault, in flight, on a
    // glide or swimming.
    const bool handsFree = !ropeIsActive && !IsWallClimbing() && !IsSuperFlying() && !gliding && !swimming &&
                           !InAnyOf(animState, {AnimState::Obstacle, AnimState::Death, AnimState::GetInOutVehicle});
    carriesGun = handsFree && input.AttackState.CarriedWeaponType >= 0;
    animator.SetInt(ids.CarriedWeaponType, carriesGun ? input.AttackState.CarriedWeaponType : -1);
    animator.SetBool(ids.RangedWeaponRecharge, input.AttackState.RangedAttackState == RangedAttackState::Recharge);
}

bool AnimationController::FighterAhead() const {
    const TargetManager* aiming = TargetManager::Instance();
    if (!aiming) return false;
    float lift = 0;
    if (const auto* body = FindInParents<HitEntity>()) lift = engine::Length(body->NPCShootVectorOffset());
    const auto hit = engine::App().State<engine::Physics>().Raycast(
        {Position() + engine::kUp * lift, Forward()}, kSmashFighterReach,
        {.Mask = aiming->ShootingLayerMask, .Triggers = engine::QueryTriggers::Ignore});
    if (!hit || !hit->Collider) return false;
    const engine::Object& struck = hit->Collider->Owner();
    for (const engine::Object* at = &struck; at; at = at->Parent()) {
        if (at->Tag == "Player" || at->Tag == "Robot") return true;
    }
    return false;
}

void AnimationController::OnAnimatorMove(engine::Animator& /*animator*/, const Vec3& deltaPosition,
                                         const engine::Quat& deltaRotation) {
    if (isGetinOutState || !rbody) return;
    const float dt = World().Time().Delta();
    if (animState == AnimState::WallClimb) {
        if (dt > 0) {
            Vec3 local = Owner().InverseTransformDirection(deltaPosition / dt);
            local.z = reverseTurn ? 0 : ClimbingForwardSpeed;
            rbody->SetVelocity(Owner().TransformDirection(local));
        }
    } else if (animState == AnimState::Obstacle) {
        if (startClimbEvent && dt > 0) {
            const Vec3 goal = obstacle.WallPoint + engine::kUp * kVaultLift;
            rbody->MovePosition(
                engine::SmoothDamp(rbody->BodyPosition(), goal, obstacleVelocity, dt * climbVelocity, dt));
        }
    } else if (isSuperFlying) {
        FlyMotion();
    } else {
        if (animState == AnimState::MoveAim) {
            // Measured from the turn already asked for, which the next step takes: two frames before it, each
            // measuring from the drawn pose, would each turn him the whole way, and a turn onto a man at his
            // shoulder would swing him round past the man to face the street behind.
            const Vec3 local = engine::Inverse(rbody->NextRotation()) * (lookPos - Position());
            float angle = std::atan2(local.x, local.z) * engine::kRadToDeg;
            if (input.smoothAimRotation) angle *= dt * kAimTurnRate;
            Turn(engine::AngleAxis(angle, engine::kUp));
        } else {
            Turn(deltaRotation);
        }
        // Strafing while aiming moves by the clip as walking does.
        if ((animOnGround || Swimming()) && dt > 0) {
            Vec3 moved = Vec3(deltaPosition.x, 0, deltaPosition.z) * (moveSpeedMultiplier / dt);
            // A blow's step stops on its point, not a stride past it into the man he steps up to.
            if (input.stepTo) {
                const float left = engine::Length(engine::Flat(*input.stepTo - Position()));
                const float speed = engine::Length(moved);
                if (speed * dt > left) moved *= left / (speed * dt);
            }
            askedWalk = moved;
            rbody->SetVelocity(engine::WithY(StoppedByHeavyBodies(moved), rbody->Velocity().y));
        }
    }
    isAiming = InAnyOf(animState, {AnimState::MoveAim, AnimState::FlyAim}) &&
               input.AttackState.RangedAttackState != RangedAttackState::Recharge;
}

bool AnimationController::ClearAhead(const Vec3& shift, const Vec3& way) const {
    const float bottom = capsule->WorldBounds().Min.y;
    const float top = capsule->WorldBounds().Max.y;
    const float radius = capsule->Radius();
    auto& physics = engine::App().State<engine::Physics>();
    const engine::QueryOptions options{.Mask = physics.CollisionMask(Owner().Layer),
                                       .Triggers = engine::QueryTriggers::Ignore};
    // Above his knees, as a kerb he steps up is no post; at his middle and at his head.
    for (const float height : {bottom + kKneeLift + radius, (bottom + top) / 2, top - radius}) {
        const Vec3 from = engine::WithY(Position(), height) + shift - way * kShoveLook;
        for (const engine::RaycastHit& hit :
             physics.SphereCastAll({from, way}, radius * 0.9f, kShoveLook + radius * 0.1f + kRoundLook, options)) {
            if (hit.Body != rbody.Get()) return false;
        }
    }
    return true;
}

std::optional<Vec3> AnimationController::WayRound(const Vec3& way) const {
    const Vec3 right = engine::Cross(engine::kUp, way);
    for (const float shift : kRoundShifts) {
        for (const float side : {1.0f, -1.0f}) {
            const Vec3 aside = right * side;
            // The way aside clear of a wall beside him, and past what held him.
            if (ClearAhead(engine::kZero, aside) && ClearAhead(aside * shift, way)) return aside;
        }
    }
    return std::nullopt;
}

// His walk sets his speed anew each step, so whatever he walks into gives way however heavy it is: a parked
// helicopter's tail boom at his head swung round on its skids by his shoulder, as if he went through it. A body many
// times his weight stops him instead, as a wall does; a crate or a bin he still pushes along.
Vec3 AnimationController::StoppedByHeavyBodies(const Vec3& wanted) const {
    const float speed = engine::Length(wanted);
    if (!capsule || !capsule->IsActiveAndEnabled() || speed <= 0) return wanted;
    const Vec3 ahead = wanted / speed;
    const float radius = capsule->Radius();
    const float reach = speed * World().Time().Delta() + kShoveLook + radius * 0.1f;
    auto& physics = engine::App().State<engine::Physics>();
    const engine::QueryOptions options{.Mask = physics.CollisionMask(Owner().Layer),
                                       .Triggers = engine::QueryTriggers::Ignore};
    const float bottom = capsule->WorldBounds().Min.y;
    const float top = capsule->WorldBounds().Max.y;
    Vec3 kept = wanted;
    // His feet, his middle and his head: a boom at head height, a bonnet at his hips.
    for (const float height : {bottom + radius, (bottom + top) / 2, top - radius}) {
        const Vec3 from = engine::WithY(Position(), height) - ahead * kShoveLook;
        for (const engine::RaycastHit& hit : physics.SphereCastAll({from, ahead}, radius * 0.9f, reach, options)) {
            const engine::Rigidbody* body = hit.Body;
            if (!body || body == rbody.Get() || body->IsKinematic() || body->Mass() < kHeavyBody * rbody->Mass()) {
                continue;
            }
            const Vec3 across = engine::Flat(hit.Normal);
            if (engine::SqrLength(across) <= 0) continue;
            const Vec3 normal = engine::Normalized(across);
            const float into = engine::Dot(kept, normal);
            if (into < 0) kept -= normal * into;
        }
    }
    return kept;
}

void AnimationController::OnAnimatorIk(engine::Animator& animator) {
    if (!useIKLook) return;
    const bool aiming = isAiming || input.AttackState.CanAttack;
    const LookAtWeights& weights = !aiming         ? advancedSettings.IdlelookAtWeights
                                   : isSuperFlying ? advancedSettings.FlyAimlookAtWeights
                                                   : advancedSettings.AimlookAtWeights;
    animator.SetLookAtWeight(weights.weight, weights.bodyWeight, weights.headWeight, weights.eyesWeight,
                             weights.clampWeight);
    if (const engine::Object* looked = lookTargetObject.Get()) lookPos = looked->Position();
    // A gun held at the shoulder is aimed by the head looking a little beside the point, as far off as it lies.
    engine::Vec2 offset{0, 0};
    if (aiming && isPlayer) {
        if (auto* weapons = player->Get<WeaponController>(); weapons && weapons->CurrentWeapon()) {
            offset = weapons->CurrentWeapon()->AimOffset;
        }
    }
    animator.SetLookAtPosition(AimedLookAt(lookPos, Position(), Right(), Up(), offset));
}

Vec3 AimedLookAt(const Vec3& lookPos, const Vec3& from, const Vec3& right, const Vec3& up, engine::Vec2 offset) {
    const float d = engine::Distance(from, lookPos);
    return lookPos + right * (offset.x * d) + up * (offset.y * d);
}

void AnimationController::SetCapsuleToHorizontal() {
    if (!capsule) return;
    capsule->SetAxis(2);
    capsule->SetCenter({0, kFlyCapsuleCentre, 0});
}

void AnimationController::SetAnimation(int hash, bool value) {
    if (MainAnimator) MainAnimator->SetBool(hash, value);
}

void AnimationController::SetAnimation(std::string_view name, bool value) {
    SetAnimation(engine::Animator::ParameterId(name), value);
}

void AnimationController::SetAnimator(engine::Animator& newAnimator) {
    MainAnimator = newAnimator;
    newAnimator.SetRootMotionReceiver(this);
}

void AnimationController::SetSpeedMults(const engine::Vec2& mults) {
    moveSpeedMultiplier = mults.x;
    animSpeedMultiplier = mults.y;
}

// Super flight.

void AnimationController::ManageSuperFly() {
    const double now = World().Time().Now();
    AutoResetButtonsState(FlyInputs, flyInputsCDstart, FlyInputsCD, now);
    if (input.fly && gliding) SetGliding(false);
    if (input.fly && !isSuperFlying) {
        StartSuperFly();
    } else if (!input.fly && isSuperFlying) {
        StopSuperFly();
    }
}

void AnimationController::HoldFlightImmunities(bool on) {
    if (!isPlayer) return;
    const bool coll = on && RDCollInvulOnFly;
    const bool exp = on && RDExpInvulOnFly;
    if (coll != heldCollImmunity) player->SetRDCollInvul(coll);
    if (exp != heldExpImmunity) player->SetRDExpInvul(exp);
    heldCollImmunity = coll;
    heldExpImmunity = exp;
}

void AnimationController::StartSuperFly() {
    rbody->Drag = 1;
    if (animOnGround && !Swimming()) {
        const Vec3 now = rbody->Velocity();
        rbody->SetVelocity({now.x, std::max(now.y, kTakeOffSpeed), now.z});
        takeOffUntil = World().Time().Now() + kTakeOffTime;
        takeOffTop = Position().y + kTakeOffHeight;
    } else {
        takeOffUntil = -1;
    }
    HoldFlightImmunities(true);
    flyInputsCDstart = SwitchButtonsState(FlyInputs, flyInputsCDstart, FlyInputsCD, World().Time().Now());
    isSuperFlying = true;
    StartSuperFlyEvent.Raise();
}

void AnimationController::StopSuperFly() {
    rbody->Drag = defaultDrag;
    collisionNormal = engine::kZero;
    resetNearWalls = true;
    HoldFlightImmunities(false);
    flyInputsCDstart = SwitchButtonsState(FlyInputs, flyInputsCDstart, FlyInputsCD, World().Time().Now());
    isSuperFlying = false;
    StopSuperFlyEvent.Raise();
    const engine::Quat next = rbody->NextRotation();
    Turn(engine::Inverse(next) * engine::Euler(0, engine::EulerAngles(next).y, 0));
    SetCapsuleToVertical();
}

void AnimationController::SetExplosionInvulStatus(bool status) {
    RDExpInvulOnFly = status;
    if (!status && heldExpImmunity && isPlayer) {
        player->SetRDExpInvul(false);
        heldExpImmunity = false;
    }
}

void AnimationController::SetCollisionInvulStatus(bool status) {
    RDCollInvulOnFly = status;
    if (!status && heldCollImmunity && isPlayer) {
        player->SetRDCollInvul(false);
        heldCollImmunity = false;
    }
}

void AnimationController::ResetCollisionNormal() {
    collisionNormal = engine::kZero;
    resetNearWalls = true;
}

bool AnimationController::CanStartSuperFly() const {
    // A vault ends only on its clip's last event, which a take-off would cut off and leave him stuck in the vault.
    return !IsWallClimbing() && !ropeIsActive && animState != AnimState::Obstacle;
}

void AnimationController::FlyMotion() {
    const float dt = World().Time().Delta();
    rbody->SetUseGravity(false);
    // In the air nothing checks a spin: one left by a glancing bump on a wall would turn him on for good, away from
    // the view with the stick pushed and round and round without it. He turns in flight only where he is turned.
    rbody->SetAngularVelocity(engine::kZero);
    flyNearWalls = NonZero(collisionNormal);
    if (resetNearWalls) {
        flyNearWalls = true;
        resetNearWalls = false;
    }
    const Vec3 look = Owner().InverseTransformPoint(lookPos);
    const bool stick = std::abs(input.inputMove.x) >= kStickDeadZone || std::abs(input.inputMove.y) >= kStickDeadZone;
    engine::Quat wish = engine::kIdentity;
    if (input.sprint) {
        float angle = SprintPitchWish(look);
        if (input.smoothAimRotation) angle *= dt * kAimTurnRate;
        wish = engine::AngleAxis(angle, {1, 0, 0});
    } else if (stick || input.AttackState.Aim) {
        float angle = std::atan2(look.x, look.z) * engine::kRadToDeg;
        if (input.smoothAimRotation) angle *= dt * kAimTurnRate;
        wish = engine::AngleAxis(angle, engine::kUp);
    }
    const engine::Quat current = rbody->BodyRotation();
    const Vec3 euler = engine::EulerAngles(current * wish);
    float pitch = euler.x;
    const float yaw = euler.y;
    const engine::Camera* eye = engine::Camera::Main();
    // The player's own view, not one the camera turned aside by itself along a wall or a trunk flown past.
    const engine::Quat view = eye ? CameraManager::PlayerView(eye->Owner().Rotation()) : Rotation();
    Vec3 f = view * engine::kForward;
    const Vec3 camRight = view * engine::kRight;
    const bool inWater = SurfaceSensor && SurfaceSensor->InWater();
    const bool nearGround = animOnGround || (SurfaceSensor && SurfaceSensor->AboveWater()) || inWater;
    if (nearGround) {
        // Nose down no further than the limit; nose up (above 180) is free.
        if (pitch > MaxAngleNearTheGround && pitch < 180) pitch = MaxAngleNearTheGround;
        if (f.y < 0 && input.inputMove.y > 0) f.y = 0;
    }
    if (inWater && SurfaceSensor) {
        const Vec3 here = rbody->BodyPosition();
        const float rise = (SurfaceSensor->CurrWaterSurfaceHeight() - here.y) * engine::Clamp01(kWaterRise * dt);
        rbody->MovePosition(here + engine::kUp * rise);
    }
    engine::Quat next = engine::Euler(pitch, yaw, 0);
    if (flyNearWalls) {
        turnAnimMult = -1;
        if (input.inputMove.y > 0) f = SlideAlongWall(f, collisionNormal);
        next = current;
    } else {
        turnAnimMult = 1;
    }
    float speed = 0;
    float strafeSpeed = 0;
    if (input.sprint) {
        rbody->MoveRotation(next);
        SetCapsuleToHorizontal();
        speed = SuperFlySprintSpeed;
    } else {
        rbody->MoveRotation(
            engine::Slerp(current, engine::Euler(0, yaw, 0), engine::Clamp01(dt * FlyRotationLerpMult)));
        SetCapsuleToVertical();
        speed = input.inputMove.y >= 0 ? SuperFlySpeed : SuperFlyBackwardsSpeed;
        strafeSpeed = SuperFlyStrafeSpeed;
    }
    if (!stick) return;  // the drag of flight slows him
    const bool takingOff = World().Time().Now() < takeOffUntil && rbody->BodyPosition().y < takeOffTop;
    Vec3 wanted;
    if (!input.sprint) {
        wanted = f * (forwardAmount * speed) + camRight * (strafeAmount * strafeSpeed);
    } else if (nearGround) {
        wanted = f * (forwardAmount * speed);
    } else {
        wanted = (next * Vec3{0, 0, 1}) * (forwardAmount * speed);
    }
    if (takingOff) wanted.y = std::max(wanted.y, kTakeOffClimb);
    rbody->SetVelocity(wanted);
}

void AnimationController::OnContactEnter(const engine::Contact& contact) {
    OnContactStay(contact);
}

void AnimationController::OnContactStay(const engine::Contact& contact) {
    if (!contact.Other) return;
    const int layer = contact.Other->Owner().Layer;
    if (isSuperFlying && IsBuildingLayer(layer) && NonZero(contact.Impulse)) {
        collisionNormal = engine::Normalized(contact.Impulse);
    }
    if (ropeState == RopeShootState::Flying && !contact.Points.empty() &&
        WallsLayerMask.Has(contact.Other->Owner().Layer)) {
        const engine::ContactPoint& first = contact.Points.front();
        target.Point = first.Point;
        target.Normal = first.Normal;
        ropeEndedByContactAt = World().Time().Now();
        if (IsClimbAngle(first.Normal, climbDotParameter)) {
            FinishRope();
        } else {
            CancelRope();
        }
    }
    if (animState == AnimState::WallClimb) FaceTheWall(contact);
}

void AnimationController::OnContactExit(const engine::Contact& contact) {
    if (!contact.Other) return;
    const int layer = contact.Other->Owner().Layer;
    if (IsBuildingLayer(layer)) collisionNormal = engine::kZero;
}

// Gliding.

void AnimationController::SetGliding(bool value) {
    if (value == gliding) return;
    gliding = value;
    CameraManager* director = Director();
    if (!director) return;
    if (value) {
        director->SetMode(Type::Fly, false);
        flyCameraEnabled = true;
    } else {
        director->ResetCameraMode();
    }
}

void AnimationController::UpdateGliding() {
    const bool falling = rbody->Velocity().y < -fallToGlideSpeed;
    bool glide = falling && gliding;
    if (falling && !gliding) {
        // Only with room below: a probe of the glide's height that meets nothing solid.
        const auto hit = engine::App().State<engine::Physics>().Raycast(
            {Position() + engine::kUp * kGlideProbeLift, engine::kDown}, MinHeightForGlide,
            {.Mask = advancedSettings.GroundLayerMask, .Triggers = engine::QueryTriggers::Ignore});
        glide = !hit.has_value();
    }
    SetGliding(glide);
    flaring = false;
    if (!gliding) return;
    const float fall = std::max(-rbody->Velocity().y, 0.0f) * kGlideFlareLead;
    flaring = engine::App()
                  .State<engine::Physics>()
                  .Raycast({Position() + engine::kUp * kGlideProbeLift, engine::kDown}, fall + kGlideProbeLift,
                           {.Mask = advancedSettings.GroundLayerMask, .Triggers = engine::QueryTriggers::Ignore})
                  .has_value();
    const Vec3 facing = engine::Normalized(engine::Flat(Forward()));
    const Vec3 across = facing * superheroAirSpeed + engine::Flat(input.camMove) * superheroFastAirSpeed;
    velocity = engine::WithY(across, velocity.y);
}

// Walls.

void AnimationController::SetHasWall(bool value) {
    if (value == hasWallNow) return;
    hasWallNow = value;
    CameraManager* director = Director();
    if (CameraMode* mode = director ? director->GetCurrentCameraMode() : nullptr) {
        mode->SetCameraConfigMode(value ? "WallClimb" : "Default");
    }
}

void AnimationController::CheckWallClimb() {
    if (animOnGround) {
        SetHasWall(false);
    } else {
        SenseWall();
    }
    if (animState != AnimState::WallClimb) return;
    if (input.jump && NonZero(WallNormal)) {
        JumpOffTheWall();
    } else if (animOnGround || !hasWallNow) {
        animState = AnimState::Move;
    }
}

void AnimationController::SenseWall() {
    bool wall = false;
    bool top = false;
    if (climbingSensors) {
        climbingSensors->CheckWall(wall, top);
        SetHasWall(wall);
    }
    if (input.jump && hasWallNow && velocity.y > 0) {
        if (player) player->SwitchToFists();
        return;
    }
    if (top && animState == AnimState::WallClimb && !tweening) {
        tweening = true;
        const Vec3 reach = climbingSensors->TopPoint->LocalPosition() + Vec3{0, 0, 1} * kClimbOverReach;
        Tweener::Instance().MoveTo(Owner(), OntoTheTop(Owner().TransformPoint(reach)), kClimbOverTime,
                                   [this, life = Life()] {
                                       if (!life.Alive()) return;
                                       tweening = false;
                                       rbody->SetVelocity(engine::kZero);
                                   });
        return;
    }
    // Climbing on under an overhang that stops him, he goes out round its edge and up onto the roof over it.
    if (!top && hasWallNow && animState == AnimState::WallClimb && !tweening && input.inputMove.y > 0) {
        if (const auto way = WayOverTheEave()) {
            ClimbOverTheEave(*way);
            return;
        }
        // One too deep to reach round, a porch roof over a doorway, he lets go of rather than climb on in place.
        if (HeadUnderAnOverhang()) {
            LetGoOfTheWall();
            return;
        }
    }
    if (hasWallNow && !animOnGround && !tweening && !input.jump && ropeState != RopeShootState::FlyStarting) {
        // Both hands go to the wall, however he comes to it: a jump at it or the rope puts his gun away on the way,
        // but out of flight or a fall he would cling on holding it.
        if (animState != AnimState::WallClimb && player) player->SwitchToFists();
        ropeState = RopeShootState::Default;
        animState = AnimState::WallClimb;
        rbody->SetUseGravity(false);
        strafeAmount = input.inputMove.x;
        forwardAmount = input.inputMove.y;
        if (rope && rope->RopeEnabled()) rope->Disable();
    }
}

Vec3 AnimationController::OntoTheTop(const Vec3& reach) const {
    // His feet come up level with his head, above the roof behind a parapet: set down on it, he lands as he tops the
    // wall, rather than dropping the rest of the way in his falling pose.
    const float drop = climbingSensors->TopPoint->LocalPosition().y;
    const auto top = engine::App().State<engine::Physics>().Raycast(
        {reach, engine::kDown}, drop,
        {.Mask = advancedSettings.GroundLayerMask | climbingSensors->HookLayerMask,
         .Triggers = engine::QueryTriggers::Ignore});
    return top ? top->Point + engine::kUp * kClimbOverLift : reach;
}

std::optional<std::array<Vec3, 3>> AnimationController::WayOverTheEave() const {
    if (!climbingSensors || !climbingSensors->TopPoint || !capsule) return std::nullopt;
    auto& physics = engine::App().State<engine::Physics>();
    const engine::QueryOptions solid{.Mask = climbingSensors->HookLayerMask, .Triggers = engine::QueryTriggers::Ignore};
    const Vec3 head = climbingSensors->TopPoint->Position();
    if (!HeadUnderAnOverhang()) return std::nullopt;
    const Vec3 facing = engine::Normalized(engine::Flat(Forward()));
    if (!NonZero(facing)) return std::nullopt;
    const Vec3 feet = Position();
    const float crown = feet.y + originalHeight;
    // The roof over the wall's line, where he is to stand: near enough, flat enough, with room for him.
    const Vec3 over = feet + facing * (capsule->Radius() + kEaveInset);
    const auto roof = physics.Raycast({engine::WithY(over, crown + kEaveReach), engine::kDown}, kEaveReach, solid);
    if (!roof || roof->Normal.y < kEaveFooting || roof->Point.y < head.y) return std::nullopt;
    if (physics.SphereCast({roof->Point + engine::kUp * (kEaveLift + capsule->Radius()), engine::kUp},
                           capsule->Radius() * kEaveProbeShare, originalHeight - capsule->Radius(), solid)) {
        return std::nullopt;
    }
    // The overhang's edge: the first place out from him with nothing between his crown and the roof's height.
    const float above = roof->Point.y + kEaveLift;
    for (float back = kEaveSearchStep; back <= kEaveDeepest; back += kEaveSearchStep) {
        const Vec3 out = feet - facing * back;
        if (physics.Raycast({engine::WithY(out, above), engine::kDown}, above - crown, solid)) continue;
        const Vec3 clear = out - facing * capsule->Radius();
        return std::array<Vec3, 3>{engine::WithY(clear, feet.y), engine::WithY(clear, above),
                                   roof->Point + engine::kUp * kEaveLift};
    }
    return std::nullopt;
}

bool AnimationController::HeadUnderAnOverhang() const {
    if (!climbingSensors || !climbingSensors->TopPoint || !capsule) return false;
    const engine::QueryOptions solid{.Mask = climbingSensors->HookLayerMask, .Triggers = engine::QueryTriggers::Ignore};
    // A sweep rather than a ray: a ray sees a roof's upper side only, and an eave is met from under it.
    return engine::App()
        .State<engine::Physics>()
        .SphereCast({climbingSensors->TopPoint->Position(), engine::kUp}, capsule->Radius() * kEaveProbeShare,
                    kEaveHeadroom, solid)
        .has_value();
}

void AnimationController::ClimbOverTheEave(const std::array<Vec3, 3>& way) {
    tweening = true;
    rbody->SetIsKinematic(true);
    Tweener& tweener = Tweener::Instance();
    const auto land = [this, life = Life()] {
        if (!life.Alive()) return;
        rbody->SetIsKinematic(false);
        rbody->SetVelocity(engine::kZero);
        velocity = engine::kZero;
        tweening = false;
    };
    tweener.MoveTo(Owner(), way[0], kEaveOutTime, [this, life = Life(), way, land, &tweener] {
        if (!life.Alive()) return;
        tweener.MoveTo(Owner(), way[1], kEaveUpTime, [this, life, way, land, &tweener] {
            if (life.Alive()) tweener.MoveTo(Owner(), way[2], kEaveInTime, land);
        });
    });
}

void AnimationController::JumpOffTheWall() {
    animState = DefaultState();
    if (climbingSensors) climbingSensors->DisableSensorsForJumpOffTheWall();
    rbody->SetUseGravity(true);
    rbody->AddForce(WallNormal * JumpOffTheWallForce, engine::ForceMode::Impulse);
    velocity = rbody->Velocity();
    // He turns his back on the wall: facing it, his drift and glide in the air carried him back to cling again.
    const Vec3 away = engine::Flat(WallNormal);
    if (NonZero(away)) rbody->MoveRotation(engine::LookRotation(engine::Normalized(away), engine::kUp));
}

void AnimationController::LetGoOfTheWall() {
    animState = DefaultState();
    // The sensors rest while he drops clear, or they would put him back on the wall he has just let go of.
    if (climbingSensors) climbingSensors->DisableSensorsForJumpOffTheWall();
    SetHasWall(false);
    rbody->SetUseGravity(true);
    const Vec3 away = NonZero(WallNormal) ? WallNormal : -engine::Normalized(engine::Flat(Forward()));
    rbody->SetVelocity(away * kLetGoPush);
    velocity = rbody->Velocity();
}

void AnimationController::FaceTheWall(const engine::Contact& contact) {
    WallNormal = engine::kZero;
    reverseTurn = false;
    for (const engine::ContactPoint& point : contact.Points) {
        if (NonZero(WallNormal) && engine::Dot(engine::Normalized(WallNormal), point.Normal) < 0.8f) reverseTurn = true;
        if (IsClimbAngle(point.Normal, climbDotParameter)) WallNormal += point.Normal;
    }
    if (!NonZero(WallNormal) || !hasWallNow) return;
    WallNormal = engine::Normalized(engine::Flat(WallNormal));
    if (!NonZero(WallNormal)) return;
    rbody->MoveRotation(engine::LookRotation(-WallNormal, engine::kUp));
}

// Obstacles.

void AnimationController::CheckObstacle() {
    if (!EnableClimbOverObstacles || !input.jump || !animOnGround || ropeIsActive) return;
    if (InAnyOf(animState, {AnimState::Crouch, AnimState::Death, AnimState::Obstacle, AnimState::Jump,
                            AnimState::WallClimb, AnimState::Fly, AnimState::FlyAim})) {
        return;
    }
    const Obstacle found =
        ObstacleHelper::FindObstacle(Position(), Forward(), kVaultSearch, kVaultSearch, ObstaclesLayerMask);
    if (found.Type != ObstacleType::ObstacleLow && found.Type != ObstacleType::ObstacleMedium) return;
    obstacle = found;
    animState = AnimState::Obstacle;
    const bool low = found.Type == ObstacleType::ObstacleLow;
    climbTriggerHash = low ? Parameters().ClimbLow : Parameters().ClimbMedium;
    climbTrigger = true;
    climbVelocity = low ? advancedSettings.climbVelocityLow : advancedSettings.climbVelocityMedium;
    startClimbEvent = false;
    obstacleVelocity = engine::kZero;
    const Vec3 face = engine::Flat(-found.WallNormal);
    if (NonZero(face))
        Tweener::Instance().RotateTo(Owner(), engine::LookRotation(engine::Normalized(face)), kVaultTurnTime);
}

void AnimationController::ClimbStart() {
    if (animState != AnimState::Obstacle) return;
    startClimbEvent = true;
    rbody->SetUseGravity(false);
    if (capsule) capsule->SetEnabled(false);
}

void AnimationController::ClimbEnd() {
    startClimbEvent = false;
    if (animState == AnimState::Obstacle) animState = DefaultState();
    if (rbody) {
        rbody->SetUseGravity(true);
        rbody->SetVelocity(engine::kZero);
    }
    if (capsule) capsule->SetEnabled(true);
}

// The rope.

bool AnimationController::RopeUsable() const {
    return useRope || (isSuperFlying && UseRopeWhileFlying);
}

Vec3 AnimationController::TargetDirection() const {
    return engine::Normalized(target.Point - rbody->BodyPosition());
}

float AnimationController::TargetDistance() const {
    return engine::Distance(target.Point, rbody->BodyPosition());
}

void AnimationController::EndRopeAction() {
    ropeState = RopeShootState::Default;
    ropeIsActive = false;
}

void AnimationController::DisableRope() {
    EndRopeAction();
    if (rope) rope->Disable();
}

void AnimationController::RopeStage() {
    if (!gliding && CharacterModel) CharacterModel->SetLocalRotation(engine::kIdentity);
    if (!ropeIsActive) ropeState = RopeShootState::Default;
    if (flyCameraEnabled && !gliding && (animOnGround || IsWallClimbing())) {
        if (CameraManager* director = Director()) {
            director->ResetCameraMode();
            if (hasWallNow) {
                if (CameraMode* mode = director->GetCurrentCameraMode()) mode->SetCameraConfigMode("WallClimb");
            }
        }
        flyCameraEnabled = false;
    }
    if (SprintButton) SprintButton->SetActive(!ropeIsActive && !IsWallClimbing());
    const float dt = World().Time().Delta();
    if (player->Stamina() >= StaminaCost && animState != AnimState::MoveAim) {
        for (const auto& button : ShootRopeButtons) {
            if (!button || button->ActiveSelf()) continue;
            activateTimer += dt;
            if (activateTimer > kRopeButtonDelay) {
                button->SetActive(true);
                activateTimer = 0;
            }
        }
    } else {
        for (const auto& button : ShootRopeButtons) {
            if (button) button->SetActive(false);
        }
        activateTimer = 0;
    }
    const double now = World().Time().Now();
    const bool wanted = input.shootRope && now - cooldownStartTime > cooldownTime;
    // Nor may the rope's throw cut a vault short.
    if (wanted && !ropeIsActive && animState != AnimState::Obstacle) {
        ropeIsActive = true;
        if (IsWallClimbing()) JumpOffTheWall();
    }
    if (!ropeIsActive) return;
    switch (ropeState) {
        case RopeShootState::FlyStarting: RopeFlyStart(); break;
        case RopeShootState::DragStarting: RopeDrag(); break;
        case RopeShootState::Flying: RopeFlying(); break;
        case RopeShootState::Default:
            if (input.shootRope) {
                ShootRope();
            } else {
                EndRopeAction();
            }
            break;
    }
}

void AnimationController::ShootRope() {
    const std::string_view current = MainAnimator->CurrentStateName(BaseLayer);
    if (current == "RopeDrag" || current == "Fail") {
        EndRopeAction();
        return;
    }
    const double now = World().Time().Now();
    if (now - cooldownStartTime <= cooldownTime) return;
    cooldownStartTime = now;
    // Through the crosshair; a scene without one shoots along the camera's view.
    const engine::Camera* eye = engine::Camera::Main();
    Vec3 origin = eye ? eye->Owner().Position() : Position() + engine::kUp;
    Vec3 direction = eye ? eye->Owner().Forward() : Forward();
    if (const TargetManager* aim = TargetManager::Instance()) {
        const engine::Ray ray = aim->GetCameraScreenPointToRay();
        origin = ray.Origin;
        direction = engine::Normalized(ray.Direction);
    }
    const float length = RopeRayLength(direction, maxRopeXZDistance);
    const engine::LayerMask mask = WallsLayerMask.Mask | DragLayerMask.Mask | DoNotShootThroughThisLayerMask.Mask;
    // Nearest first, as the physics gives them.
    const auto hits = engine::App().State<engine::Physics>().RaycastAll(
        {origin, direction}, length, {.Mask = mask, .Triggers = engine::QueryTriggers::Ignore});
    const Vec3 across = engine::Flat(direction);
    if (NonZero(across)) {
        rbody->MoveRotation(engine::LookRotation(engine::Normalized(across)));
    }
    // A scene without point sounds (the first one) shoots silently.
    PointSoundManager* sounds = Instances::Find<PointSoundManager>();
    for (const engine::RaycastHit& hit : hits) {
        engine::Object& hitObject = hit.Collider->Owner();
        if (DoNotShootThroughThisLayerMask.Has(hitObject.Layer)) break;
        if (hitObject.Tag == "Player" || engine::Distance(hit.Point, rbody->BodyPosition()) <= kRopeSkipDistance) {
            continue;
        }
        if (!isSuperFlying && WallsLayerMask.Has(hitObject.Layer) && IsClimbAngle(hit.Normal, climbDotParameter) &&
            EnableClimbWalls) {
            target = hit;
            targetObject = hitObject;
            target.Point -= targetOffset;
            if (rope) rope->ShootTarget(target.Point + targetOffset, ropeExpandTime, ropeStraighteningTime);
            BeginFlyStage();
            if (sounds) sounds->PlaySoundAtPoint(Position(), TypeOfSound::RopeShoot);
            return;
        }
        if (DragLayerMask.Has(hitObject.Layer) && !IsWallClimbing() && !gliding) {
            target = hit;
            targetObject = hitObject;
            if (sounds) sounds->PlaySoundAtPoint(Position(), TypeOfSound::RopeShoot);
            movingTargetOffset = hit.Point - hitObject.Position();
            if (rope) rope->ShootMovingTarget(hitObject, movingTargetOffset, ropeExpandTime, ropeStraighteningTime);
            BeginDragStage();
            return;
        }
    }
    if (sounds) sounds->PlaySoundAtPoint(Position(), TypeOfSound::RopeShoot);
    if (rope) rope->ShootFail(direction, length, ropeExpandTime, ropeStraighteningTime);
    if (animOnGround || isSuperFlying) MainAnimator->SetTrigger(Parameters().RopeFail);
    EndRopeAction();
}

void AnimationController::BeginFlyStage() {
    if (ropeState != RopeShootState::Default) return;
    rbody->SetUseGravity(false);
    CharacterStat& stamina = player->stats.stamina;
    stamina.Set(std::max(stamina.Current - StaminaCost, 0.0f));
    startTime = World().Time().Now();
    ropeState = RopeShootState::FlyStarting;
    MainAnimator->SetTrigger(Parameters().ShootRopeFly);
    if (animOnGround) {
        velocity.y = kRopeLaunchRise;
        animOnGround = false;
        JumpEvent.Raise();
    }
}

void AnimationController::BeginDragStage() {
    if (ropeState != RopeShootState::Default) return;
    CharacterStat& stamina = player->stats.stamina;
    stamina.Set(std::max(stamina.Current - StaminaCost, 0.0f));
    startTime = World().Time().Now();
    ropeState = RopeShootState::DragStarting;
    MainAnimator->SetTrigger(Parameters().ShootRopeDrag);
}

void AnimationController::RopeFlyStart() {
    if (World().Time().Now() < startTime + flyStartDelay) return;
    if (hasWallNow) {
        MainAnimator->ResetTrigger(Parameters().ShootRopeFly);
        animState = AnimState::WallClimb;
        if (rope) rope->Disable();
        EndRopeAction();
        return;
    }
    velocity = engine::kZero;
    rbody->SetVelocity(engine::kZero);
    rbody->SetAngularVelocity(engine::kZero);
    if (CameraManager* director = Director()) {
        director->SetMode(Type::Fly, true);
        flyCameraEnabled = true;
    }
    rbody->AddForce(TargetDirection() * ropeStartForce, engine::ForceMode::Impulse);
    velocity = rbody->Velocity();
    ropeState = RopeShootState::Flying;
}

void AnimationController::RopeFlying() {
    const Vec3 direction = TargetDirection();
    const Vec3 across = engine::Flat(direction);
    if (NonZero(across)) {
        rbody->MoveRotation(engine::LookRotation(engine::Normalized(across)));
    }
    rbody->AddForce(direction * ropeForce);
    if (player) player->SwitchToFists();
    if (std::abs(target.Point.y - rbody->BodyPosition().y) < kRopeLevelHeight && velocity.y != 0) {
        velocity = engine::Flat(velocity);
    }
    if (animOnGround || hasWallNow || input.jump) {
        CancelRope();
        return;
    }
    const float dt = World().Time().Delta();
    if (TargetDistance() < engine::Length(rbody->Velocity()) * dt * kRopeArriveSteps) {
        FinishRope();
    } else if (input.shootRope && World().Time().Now() - cooldownStartTime > cooldownTime) {
        ropeState = RopeShootState::Default;
        ShootRope();
    }
}

void AnimationController::CancelRope() {
    const Vec3 across = engine::Flat(Forward());
    if (NonZero(across)) rbody->MoveRotation(engine::LookRotation(engine::Normalized(across)));
    EndRopeAction();
    rbody->SetUseGravity(true);
    if (rope) rope->Disable();
}

void AnimationController::FinishRope() {
    velocity = engine::kZero;
    rbody->SetVelocity(engine::kZero);
    rbody->SetAngularVelocity(engine::kZero);
    ropeState = RopeShootState::Default;
    animState = AnimState::WallClimb;
    ropeIsActive = false;
    const Vec3 normal = engine::Normalized(engine::Flat(target.Normal));
    rbody->MovePosition(target.Point + target.Normal * kRopeCling);
    if (NonZero(normal)) rbody->MoveRotation(engine::LookRotation(-normal));
    WallNormal = normal;
    if (rope) rope->Disable();
}

void AnimationController::RopeDrag() {
    if (World().Time().Now() < startTime + dragDelay) return;
    if (rope) rope->Decrease();
    EndRopeAction();
    engine::Object* held = targetObject.Get();
    if (!held) return;
    target.Collider = held->Get<engine::Collider>();
    // The rope holds a collider; what reacts to the yank may sit on it or on an object above it. Anything else is
    // let go.
    for (engine::Object* at = held; at; at = at->Parent()) {
        for (const auto& component : at->Components()) {
            if (auto* draggable = dynamic_cast<IDraggable*>(component.get())) {
                draggable->Drag(target, *rbody);
                return;
            }
        }
    }
}

void AnimationController::RopeFlyReshoot() {
    ropeState = RopeShootState::Default;
    ShootRope();
}

// Smash and vehicles.

void AnimationController::Smash() {
    if (!SmashPrefab) return;
    const Vec3 at = Position() + Right() * SmashOffset.x + Up() * SmashOffset.y + Forward() * SmashOffset.z;
    engine::Object* blast = PoolManager::Instance().GetFromPool(*SmashPrefab, at, Rotation());
    // The blast starts only when told whose it is: its kills are the body's, and it spares the body that strikes.
    if (Explosion* explosion = blast ? blast->Get<Explosion>() : nullptr) {
        explosion->Init(FindInParents<Human>(), {&Owner()});
    }
}

void AnimationController::SetGetInTrigger(int vehicleType) {
    if (!MainAnimator) return;
    MainAnimator->SetTrigger(Parameters().GetIn);
    MainAnimator->SetInt(Parameters().VehicleType, vehicleType);
}

void AnimationController::GetInOutVehicle(int vehicleType, bool isGettingIn, bool force, bool isLeft, bool jump,
                                          bool jumpInAir) {
    if (!MainAnimator) return;
    engine::Animator& animator = *MainAnimator;
    const Ids& ids = Parameters();
    animator.SetInt(ids.VehicleType, vehicleType);
    animator.SetBool(ids.CharacterLeftFromVehicle, isLeft);
    animator.SetBool(ids.JumpOut, jump);
    if (isGettingIn) {
        animator.SetTrigger(ids.GetIn);
        animator.SetBool(ids.ForceGet, force);
        return;
    }
    animator.SetTrigger(ids.GetOut);
    if (!jump) {
        animator.SetBool(ids.ForceGet, force);
    } else if (jumpInAir) {
        animator.SetBool(ids.OnGround, false);
    }
    if (!animator.Owner().ActiveInHierarchy()) return;
    isGetinOutState = true;
    EndWithTheClip(*this, animator);
}

void AnimationController::StartInCar(int vehicleType, bool force, bool driverDead) {
    if (!MainAnimator) return;
    engine::Animator& animator = *MainAnimator;
    const Ids& ids = Parameters();
    animator.SetInt(ids.VehicleType, vehicleType);
    animator.SetBool(ids.ForceGet, force);
    animator.SetBool(ids.DeadInCar, driverDead);
    animator.SetTrigger(ids.StartInCar);
    isGetinOutState = true;
    EndWithTheClip(*this, animator);
}

void AnimationController::ExitAnimStart() {
    if (isGetinOutState) return;
    if (isPlayer) player->SetEnabled(false);
    isGetinOutState = true;
}

void AnimationController::ExitAnimEnd() {
    if (!isGetinOutState || !isPlayer) return;
    player->SetEnabled(true);
    if (capsule) capsule->SetEnabled(true);
    // A transformer's body manages its own place beside its car.
    if (!player->IsTransformer) player->Owner().SetParent(nullptr);
    const float yaw = engine::EulerAngles(player->Rotation()).y;
    player->SetRotation(engine::Euler(0, yaw, 0));
    isGetinOutState = false;
}

void AnimationController::NotAnimatedGetInOutVehicle(bool on, engine::Object& hidedObject) {
    hidedObject.SetActive(!on);
}

}  // namespace game
