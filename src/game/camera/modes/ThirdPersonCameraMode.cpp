#include "game/camera/modes/ThirdPersonCameraMode.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/collision/TransparencyManager.h"
#include "game/camera/collision/ViewCollision.h"
#include "game/camera/utils/Math.h"
#include "game/input/InputManager.h"

namespace game {

REGISTER_TYPE(ThirdPersonConfig);
REGISTER_TYPE(ThirdPersonConfigBIG);
REGISTER_TYPE(ThirdPersonCameraMode);
REGISTER_TYPE(ThirdPersonCameraModeBIG);

namespace {

constexpr float kActivateHold = 1;  ///< seconds the view is held behind the target after an activation
constexpr float kResetHold = 0.1f;  ///< after a press of the reset slot
constexpr float kLongestFollowStep = 5;
constexpr float kFollowSpeed = 0.1f;  ///< metres per second above which the pitch levels
constexpr float kResetClose = 0.1f;   ///< radians from the goal at which the swing back ends
constexpr float kResetRate = 10;
/// Metres in one physics step beyond which the target was put somewhere, not moved: a fall at full speed covers
/// about two.
constexpr float kTeleportStep = 4;
constexpr float kUpright = 0.9f;  ///< the least upward part of the target's up that still stands it upright
/// Metres from the nearest part of him within which the camera, held in by a wall, sees through him rather than into
/// his body: half faded there, and gone whole from `kGoneNear` in, where his back would fill half the picture.
constexpr float kSeeThroughNear = 1.2f;
constexpr float kGoneNear = 0.8f;
/// Metres off his head that a view turned aside from a wall must leave, so that he is seen whole from it: a view with
/// less, along a shop front's piers, is one from inside his faded body.
constexpr float kRoomToSeeHimWhole = 1.5f;
/// Metres a second above which he is on the move, and the view goes round what comes behind him rather than in close.
constexpr float kOnTheMove = 1;

float DistanceToSegment(const engine::Vec3& point, const engine::Vec3& a, const engine::Vec3& b) {
    const engine::Vec3 ab = b - a;
    const float length = engine::Dot(ab, ab);
    const float t = length > engine::kSmallestFloat ? engine::Clamp01(engine::Dot(point - a, ab) / length) : 0;
    return engine::Distance(point, a + ab * t);
}

/// Metres from `eye` to the nearest of his head, trunk and legs. Flown up past a lamp's crown the camera stands by his
/// boots with his head still two metres off: it is the boot that fills the picture.
float NearestOfHim(const engine::Object& target, const engine::Vec3& head, const engine::Vec3& eye) {
    float nearest = engine::Distance(eye, head);
    const auto* animator = target.Get<engine::Animator>();
    const engine::Object* hips = animator ? animator->Bone("hips") : nullptr;
    if (!hips) return nearest;
    nearest = std::min(nearest, DistanceToSegment(eye, head, hips->Position()));
    for (const char* foot : {"foot.L", "foot.R"}) {
        if (const engine::Object* bone = animator->Bone(foot)) {
            nearest = std::min(nearest, DistanceToSegment(eye, hips->Position(), bone->Position()));
        }
    }
    return nearest;
}

/// Metres more room off his head for which the view he gets up to is reset behind him.
constexpr float kMoreRoomToGetUpTo = 0.5f;
/// Seconds a word to swing behind him holds: longer than a frame or a physics step at a few frames a second.
constexpr float kSwingBehindHold = 0.25f;
/// Share a second of the way round behind him that the view swings while he is led somewhere.
constexpr float kSwingBehindRate = 3;
/// Seconds after the player last turned the view before the swing takes it again.
constexpr float kSwingAfterTurn = 1;

}  // namespace

void ThirdPersonConfig::LoadDefault() {
    const char* sets[] = {"Default",   "Crouch",  "Aim",        "Sprint",   "Ragdoll",        "MeleeAim",
                          "WallClimb", "BigFoot", "MechSpider", "SuperFly", "SuperFlySprint", "SuperFlyNearWalls"};
    for (const std::string name : sets) {
        const bool aiming = name == "Aim" || name == "MeleeAim";
        const bool nearWalls = name == "SuperFlyNearWalls";
        const bool following = name == "Default" || name == "Crouch" || name == "Sprint" || name == "Ragdoll";
        ParamSet& set = AddSet(name);
        set["FOV"] = std::make_unique<RangeParam>(aiming ? 40.0f : 60.0f, 20, 100);
        set["Distance"] = std::make_unique<RangeParam>(2, 0, 10);
        set["RotationSpeedX"] = std::make_unique<RangeParam>(8, 0, 10);
        set["RotationSpeedY"] = std::make_unique<RangeParam>(5, 0, 10);
        set["RotationYMax"] = std::make_unique<RangeParam>(nearWalls ? 50.0f : 80.0f, 0, 80);
        set["RotationYMin"] = std::make_unique<RangeParam>(nearWalls ? -50.0f : -80.0f, -80, 0);
        set["TargetOffset"] = std::make_unique<Vector3Param>();
        set["FollowCoef"] = std::make_unique<RangeParam>(following ? 1.0f : 0.0f, 0, 10);
        set["Spring"] = std::make_unique<RangeParam>(0, 0, 1);
        set["DefaultYRotation"] = std::make_unique<RangeParam>(0, -80, 80);
        set["AutoYRotation"] = std::make_unique<RangeParam>(0, 0, 1);
        set["DeadZone"] = std::make_unique<Vector2Param>();
        set["Orthographic"] = std::make_unique<BoolParam>(false);
    }
}

void ThirdPersonCameraMode::Describe(engine::Fields<ThirdPersonCameraMode>& fields) {
    fields.Extends<CameraMode>();
    fields.Add("AutoResetTimeout", &ThirdPersonCameraMode::AutoResetTimeout);
    fields.Add("AutoResetSpeed", &ThirdPersonCameraMode::AutoResetSpeed);
    fields.Add("AutoReset", &ThirdPersonCameraMode::AutoReset);
    fields.Add("LerpFromLastPos", &ThirdPersonCameraMode::LerpFromLastPos);
    fields.Add("dbgRing", &ThirdPersonCameraMode::dbgRing);
    fields.Add("AutoAimSensitivity", &ThirdPersonCameraMode::AutoAimSensitivity);
    fields.Add("AutoAimDuration", &ThirdPersonCameraMode::AutoAimDuration);
}

Config* ThirdPersonCameraMode::FindTable() const {
    for (ThirdPersonConfig* table : Owner().GetAll<ThirdPersonConfig>()) {
        if (!dynamic_cast<ThirdPersonConfigBIG*>(table)) return table;
    }
    return nullptr;
}

Config* ThirdPersonCameraModeBIG::FindTable() const {
    return Get<ThirdPersonConfigBIG>();
}

void ThirdPersonCameraMode::Init() {
    CameraMode::Init();
    if (!Target || !CameraStack) return;
    const engine::Vec3 at = SimulatedTargetPosition();
    if (LerpFromLastPos) targetPos = at;
    stepTargetPos = targetPos;
    Cam().LookAt(cameraTarget);
    config = FindTable();
    lastTargetPos = targetPos;
    targetVelocity = 0;
    targetFilter = PositionFilter(10, 1);
    targetFilter.Reset(at);
    lastSample = at;
    resetTimeout = 0;
    turnAside = 0;
    rooms.whole = kRoomToSeeHimWhole;
    // The fader is there before he first comes near: made at the first crossing, in the frame's last pass, it would
    // fade nothing until the frame after.
    TransparencyManager::Instance();
}

void ThirdPersonCameraMode::OnActivate() {
    CameraMode::OnActivate();
    if (config) config->SetCameraMode(DefaultConfiguration);
    targetVelocity = 0;
    activateTimeout = kActivateHold;
}

void ThirdPersonCameraMode::Reset() {
    activateTimeout = kActivateHold;
}

void ThirdPersonCameraMode::SnapToTarget() {
    StartAgain();
    // Told of it (a revival), the view is held behind him for a moment as on any activation.
    activateTimeout = kActivateHold;
}

void ThirdPersonCameraMode::ResetWhenHeldIn() {
    if (!Target || !config || !CameraStack) return;
    // Weighed on the walls alone, from where he stands now: the chase point still trails the body he got up from.
    const engine::Vec3 at = SimulatedTargetPosition();
    const float distance = config->GetFloat("Distance");
    const engine::Vec3 forward = Target->Forward();
    const engine::Vec3 behind = Math::ToCartesian(std::atan2(forward.x, forward.z),
                                                  config->GetFloat("DefaultYRotation") * Math::kDegreesToPitch);
    const auto room = [&](const engine::Vec3& dir) {
        return RoomToSeeHim::Turned(collision.Get(), at, Offset(), GetTargetHeadPos(), dir, distance, 0, true).room;
    };
    if (room(behind) > room(Math::ToCartesian(rotX, rotY)) + kMoreRoomToGetUpTo) Reset();
}

void ThirdPersonCameraMode::SwingBehindTarget() {
    swingBehindTimeout = kSwingBehindHold;
}

void ThirdPersonCameraMode::StartAgain() {
    CameraMode::SnapToTarget();
    if (!Target || !config || !CameraStack) return;
    const engine::Vec3 at = SimulatedTargetPosition();
    targetPos = stepTargetPos = lastTargetPos = lastSample = at;
    targetFilter.Reset(at);
    springVelocity = engine::kZero;
    targetVelocity = 0;
    hasRotated = false;
    turnAside = 0;
    // Turned behind him now, the view is the player's to turn at once.
    activateTimeout = 0;
    rotY = config->GetFloat("DefaultYRotation") * Math::kDegreesToPitch;
    const engine::Vec3 forward = Target->Forward();
    rotX = std::atan2(forward.x, forward.z);
    Cam().SetForward(Math::ToCartesian(rotX, rotY));
    // Behind him as close as the walls there allow from the first frame, not eased in from the old place's room.
    follow.Snap(collision.Get(), targetPos + GetOffsetPos(), GetTargetHeadPos(), Cam().Forward(),
                config->GetFloat("Distance"), targetDistance);
    cameraTarget = ShoulderLookAtPoint(targetPos + GetOffsetPos(), GetTargetHeadPos(), follow);
    Cam().SetPosition(cameraTarget - Cam().Forward() * targetDistance);
}

engine::Vec3 ThirdPersonCameraMode::Drawn() const {
    return engine::LerpUnclamped(stepTargetPos, targetPos, StepFraction());
}

void ThirdPersonCameraMode::GameUpdate() {
    CameraMode::GameUpdate();
    UpdateTargetDummy();
}

void ThirdPersonCameraMode::FixedStepUpdate() {
    if (!Target || !config || !CameraStack) return;
    if (engine::Distance(SimulatedTargetPosition(), lastSample) > kTeleportStep) StartAgain();
    lastSample = SimulatedTargetPosition();
    stepTargetPos = targetPos;
    targetFilter.AddSample(lastSample);
    UpdateCollision();
    const float spring = config->GetFloat("Spring");
    const engine::Vec2 deadZone = config->GetVector2("DeadZone");
    if (!HasDeadZone(deadZone)) {
        targetPos = spring <= 0
                        ? targetFilter.GetValue()
                        : engine::SmoothDamp(targetPos, targetFilter.GetValue(), springVelocity, spring, DeltaTime());
        return;
    }
    if (const auto goal = DeadZoneGoal(targetPos, targetFilter.GetValue(), deadZone, Cam().Rotation())) {
        targetPos = engine::SmoothDamp(targetPos, *goal, springVelocity, spring, DeltaTime());
    }
}

void ThirdPersonCameraMode::UpdateCollision() {
    follow.Update(collision.Get(), targetPos + GetOffsetPos(), GetTargetHeadPos(), Cam().Forward(),
                  config->GetFloat("Distance"), targetDistance, DeltaTime());
}

void ThirdPersonCameraMode::PostUpdate() {
    if (disableInput || !inputManager || !Target || !config || !CameraStack) return;
    if (inputManager->IsOn(InputType::Reset)) activateTimeout = kResetHold;
    UpdateFOV();
    if (inputManager->GetInput(InputType::Rotate).Valid) {
        RotateCamera(inputManager->GetInput<engine::Vec2>(InputType::Rotate, {0, 0}));
    }
    UpdateFollow();
    UpdateDistance();
    UpdateYRotation();
    UpdateDir();
    UpdateAutoAim();
}

void ThirdPersonCameraMode::UpdateFOV() {
    Cam().SetFieldOfView(config->GetFloat("FOV"));
}

void ThirdPersonCameraMode::RotateCamera(engine::Vec2 input) {
    rotationInput = engine::SqrLength(input) > engine::kSmallestFloat;
    rotationInputTimeout += DeltaTime();
    if (rotationInput) {
        rotationInputTimeout = 0;
        hasRotated = true;
    }
    // From where the camera really looks, effects and blends included, but not turned aside from a wall: that turn
    // is the wall's, and the player's own view is kept to come back to.
    Math::ToSpherical(Cam().Forward(), rotX, rotY);
    rotX -= turnAside;
    rotY += config->GetFloat("RotationSpeedY") * input.y * Sensitivity();
    rotX += config->GetFloat("RotationSpeedX") * input.x * Sensitivity();
    rotY = LimitPitch(rotY, config->GetFloat("RotationYMin"), config->GetFloat("RotationYMax"));
}

void ThirdPersonCameraMode::UpdateFollow() {
    const float delta = DeltaTime();
    const engine::Vec3 moved = engine::Flat(Drawn() - lastTargetPos);
    const float step = std::min(engine::Length(moved), kLongestFollowStep);
    targetVelocity = delta > engine::kSmallestFloat ? step / delta : 0;
    if (!inputManager->GetInput(InputType::Move).Valid) return;
    rotX += FollowTurn(rotationInputTimeout, targetVelocity, config->GetFloat("FollowCoef"),
                       inputManager->GetInput<engine::Vec2>(InputType::Move, {0, 0}), delta);
}

void ThirdPersonCameraMode::UpdateDistance() {
    cameraTarget = ShoulderLookAtPoint(Drawn() + GetOffsetPos(), GetTargetHeadPos(), follow);
}

engine::Vec3 ThirdPersonCameraMode::InSightOfTheLookAt(const engine::Vec3& camera) const {
    ViewCollision* ray = collision ? collision->GetCollisionAlgorithm("Simple") : nullptr;
    const float distance = engine::Distance(cameraTarget, camera);
    if (!ray || distance <= engine::kSmallestFloat) return camera;
    const engine::Vec3 forward = (cameraTarget - camera) / distance;
    const float clear = ray->Process(cameraTarget, forward, distance, ViewBlockers::All);
    return clear < distance ? cameraTarget - forward * clear : camera;
}

engine::Quat ThirdPersonCameraMode::OwnViewTurn() const {
    return engine::AngleAxis(-turnAside * engine::kRadToDeg, engine::kUp);
}

engine::Vec3 ThirdPersonCameraMode::Offset() const {
    return config->IsVector3("TargetOffset") ? config->GetVector3("TargetOffset") : engine::kZero;
}

engine::Vec3 ThirdPersonCameraMode::GetOffsetPos() const {
    return OffsetAlong(Offset(), Cam().Forward(), Cam().Right(), engine::kUp);
}

void ThirdPersonCameraMode::UpdateYRotation() {
    if (rotationInput || targetVelocity <= kFollowSpeed) return;
    rotY = LevelPitch(rotY, config->GetFloat("DefaultYRotation"), rotationInputTimeout, targetVelocity,
                      config->GetFloat("AutoYRotation"), DeltaTime());
}

void ThirdPersonCameraMode::UpdateDir() {
    activateTimeout -= DeltaTime();
    // Only an upright target has a heading to hold the view behind: a body tumbling or lying, thrown out of a car,
    // has none, and the view keeps the way it looked.
    if (activateTimeout > 0 && Target->Up().y > kUpright) {
        rotY = config->GetFloat("DefaultYRotation") * Math::kDegreesToPitch;
        const engine::Vec3 forward = Target->Forward();
        rotX = std::atan2(forward.x, forward.z);
    }
    SwingBehind();
    engine::Vec3 dir = Math::ToCartesian(rotX, rotY);
    UpdateAutoReset(dir);
    const float distance = config->GetFloat("Distance");
    rooms.wholeWanted = targetVelocity > kOnTheMove;
    const RoomToSeeHim::View room =
        rooms.Find(collision.Get(), Drawn(), Offset(), GetTargetHeadPos(), dir, distance, turnAside);
    turnAside = EaseTurnAside(turnAside, room.turn, DeltaTime());
    RoomToSeeHim::View shown = room;
    if (turnAside != room.turn) {
        shown = RoomToSeeHim::Turned(collision.Get(), Drawn(), Offset(), GetTargetHeadPos(), dir, distance, turnAside);
        // On the way back the view never passes through a place with no room to see him: as he steps off a window
        // the eased view still looks back at the glass, where the camera would come into his head.
        if (shown.room < std::min(rooms.whole, distance)) {
            turnAside = room.turn;
            shown = room;
        }
    }
    Cam().SetForward(shown.forward);
    if (turnAside != 0 || room.room < RoomToSeeHim::kLeast) {
        // Its look-at point turns with it, and it stands no farther back than the view it shows has room for: the
        // physics step measured the room along the view of the frame before, turned or not.
        UpdateDistance();
        targetDistance = std::min(targetDistance, shown.distance);
        const engine::Vec3 placed = RoomToSeeHim::NoNearer(cameraTarget - Cam().Forward() * targetDistance, shown,
                                                           GetTargetHeadPos(), std::min(rooms.whole, distance));
        // The place the room was weighed at lies back from another point than the one the camera looks at, nearer
        // his head: from its own look-at point, over his shoulder, the way there may cross the leaves of a crown he
        // falls through. It comes in before them, as a ray finds them: turned along a shop's glass, a sphere's sweep
        // from over his shoulder grazes the glass, where the place weighed is the one to keep.
        Cam().SetPosition(InSightOfTheLookAt(placed));
    } else {
        Cam().SetPosition(cameraTarget - Cam().Forward() * targetDistance);
    }
    // Held in close, his head, back or legs would fill the view: he fades while the camera is that near, the more
    // the nearer.
    if (const float near = NearestOfHim(*Target, GetTargetHeadPos(), Cam().Position()); near < kSeeThroughNear) {
        TransparencyManager& fading = TransparencyManager::Instance();
        const float share = engine::Clamp01((near - kGoneNear) / (kSeeThroughNear - kGoneNear));
        fading.UpdateObject(*Target, fading.TransparencyMax * share);
    }
    lastTargetPos = Drawn();
}

void ThirdPersonCameraMode::SwingBehind() {
    if (swingBehindTimeout <= 0) return;
    swingBehindTimeout -= DeltaTime();
    // Walked round a car to its door, a view left where the player had it ends up on the car's far side, the car
    // between it and him, or pressed in between him and the car's flank: it goes round with him instead, unless the
    // player is turning it himself.
    if (rotationInputTimeout < kSwingAfterTurn || Target->Up().y <= kUpright) return;
    const engine::Vec3 forward = Target->Forward();
    const float part = engine::Clamp01(DeltaTime() * kSwingBehindRate);
    rotX += std::remainder(std::atan2(forward.x, forward.z) - rotX, 2 * engine::kPi) * part;
    rotY += (config->GetFloat("DefaultYRotation") * Math::kDegreesToPitch - rotY) * part;
}

void ThirdPersonCameraMode::UpdateAutoReset(engine::Vec3& dir) {
    if (!AutoReset) return;
    resetTimeout -= DeltaTime();
    if (rotationInputTimeout < kResetClose) resetTimeout = AutoResetTimeout;
    if (resetTimeout >= 0 || !hasRotated) return;
    const float pitch = config->GetFloat("DefaultYRotation") * Math::kDegreesToPitch;
    const engine::Vec3 forward = Target->Forward();
    // The shorter way round about the vertical: the yaw is kept within half a turn of where it starts.
    float yaw = 0, dirPitch = 0;
    Math::ToSpherical(dir, yaw, dirPitch);
    const float yawLeft = std::remainder(std::atan2(forward.x, forward.z) - yaw, 2 * engine::kPi);
    if (std::abs(yawLeft) < kResetClose && std::abs(pitch - rotY) < kResetClose) hasRotated = false;
    // Yaw and pitch each go their part of the way, so the view swings round him at its height. One turn from the
    // view to the goal would take the shortest arc, which from half a turn away runs over his head.
    const float part = engine::Clamp01(DeltaTime() * AutoResetSpeed * kResetRate);
    dir = Math::ToCartesian(yaw + yawLeft * part, dirPitch + (pitch - dirPitch) * part);
}

void ThirdPersonCameraMode::UpdateAutoAim() {
    if (!AutoAim.UseAutoAim) return;
    engine::Object* target = AutoAim.AutoAimTarget.Get();
    if (target && !target->ActiveInHierarchy()) return;
    const bool aiming = inputManager->IsOn(InputType::Aim) && target;
    if (!currentAutoAimPerformed) {
        if (!aiming) return;
        const engine::Vec3 forward = Cam().Forward();
        const engine::Vec3 towards = target->Position() + AutoAim.TargetLocalOffset - Cam().Position();
        Cam().SetForward(
            engine::Normalized(forward + (towards - forward) * engine::Clamp01(AutoAimSensitivity * DeltaTime())));
        currentAutoAimDuration += DeltaTime();
        if (currentAutoAimDuration >= AutoAimDuration) currentAutoAimPerformed = true;
        return;
    }
    if (aiming) return;
    currentAutoAimPerformed = false;
    currentAutoAimDuration = 0;
}

}  // namespace game
