#include "game/camera/modes/VehicleCameraMode.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/utils/Math.h"
#include "game/input/InputManager.h"
#include "game/input/panels/Controls.h"

namespace game {

REGISTER_TYPE(CarConfig);
REGISTER_TYPE(VehicleCameraMode);
REGISTER_TYPE(FlyConfig);
REGISTER_TYPE(FlyCameraMode);

namespace {

constexpr float kKilometresPerHour = 3.6f;  ///< per metre a second
constexpr float kKeepFollowing = 0.1f;      ///< of the threshold speed, down to which the view keeps following
constexpr float kInputGone = 0.1f;          ///< seconds after the stick's last input that count as still turning

engine::Vec2 RightStick() {
    return {Controls::GetAxis("Horizontal_R"), Controls::GetAxis("Vertical_R")};
}

/// The sets, keys and built-in values shared by the vehicle and flight tables.
void AddChaseKeys(ParamSet& set, float distanceMax) {
    set["FOV"] = std::make_unique<RangeParam>(60, 20, 100);
    set["Distance"] = std::make_unique<RangeParam>(2, 0, distanceMax);
    set["RotationSpeedX"] = std::make_unique<RangeParam>(8, 0, 10);
    set["RotationSpeedY"] = std::make_unique<RangeParam>(5, 0, 10);
    set["RotationYMax"] = std::make_unique<RangeParam>(80, 0, 80);
    set["RotationYMin"] = std::make_unique<RangeParam>(-80, -80, 0);
    set["TargetOffset"] = std::make_unique<Vector3Param>();
    set["FollowCoef"] = std::make_unique<RangeParam>(1, 0, 10);
    set["Spring"] = std::make_unique<RangeParam>(0, 0, 1);
}

void AddAutoTurnKeys(ParamSet& set, float accelerationMax) {
    set["WhenRotateSpeed"] = std::make_unique<RangeParam>(20, 0, 300);
    set["SpeedRollback"] = std::make_unique<RangeParam>(0.03f, 0.001f, 1);
    set["AutoResetTimeout"] = std::make_unique<RangeParam>(1, 0, 360);
    set["AutoTurnMinSpeed"] = std::make_unique<RangeParam>(5, 0.1f, 720);
    set["AutoTurnMaxSpeed"] = std::make_unique<RangeParam>(180, 1, 720);
    set["AutoTurnAcceleration"] = std::make_unique<RangeParam>(1.1f, 1, accelerationMax);
    set["AutoReset"] = std::make_unique<BoolParam>(true);
    set["Orthographic"] = std::make_unique<BoolParam>(false);
}

/// The auto reset's wait, which a turn of the stick starts again: until it is over the view does not follow the
/// travel. Whether it is over.
bool ResetWaitOver(const Config& config, float dt, float rotationInputTimeout, float& resetTimeout,
                   bool& followingTravel) {
    resetTimeout -= dt;
    if (rotationInputTimeout < kInputGone) resetTimeout = config.GetFloat("AutoResetTimeout");
    if (resetTimeout > 0) {
        followingTravel = false;
        return false;
    }
    resetTimeout = 0;
    return true;
}

/// The heading the view turns to by itself: along `velocity` once it passes "WhenRotateSpeed" km/h, and on until it
/// slows below a share of that; else `rotX`, where it looks, with the turn's rate back at its least.
float AutoTurnYaw(const Config& config, const engine::Vec3& velocity, float rotX, bool& following, float& rate) {
    const float speed = engine::Length(velocity) * kKilometresPerHour;
    const float threshold = config.GetFloat("WhenRotateSpeed");
    float yaw = rotX;
    if (speed > threshold || (following && speed > kKeepFollowing * threshold)) {
        yaw = std::atan2(velocity.x, velocity.z);
        following = true;
    } else {
        rate = config.GetFloat("AutoTurnMinSpeed");
    }
    if (following && speed < kKeepFollowing * threshold) following = false;
    return yaw;
}

/// The turn from `current` towards `goal`, at most `maxDegrees`, as yaw and pitch.
void TurnTowards(float& rotX, float& rotY, const engine::Quat& turn) {
    Math::ToSpherical(turn * Math::ToCartesian(rotX, rotY), rotX, rotY);
}

}  // namespace

float PitchOf(const engine::Vec3& velocity) {
    float degrees = engine::EulerAngles(engine::LookRotation(velocity)).x;
    if (degrees > 180) degrees -= 360;
    return degrees * Math::kDegreesToPitch;
}

void CarConfig::LoadDefault() {
    for (const char* name : {"Default", "Bike", "Tank", "Helicopter"}) {
        ParamSet& set = AddSet(name);
        AddChaseKeys(set, 100);
        set["DefaultYRotation"] = std::make_unique<RangeParam>(0, -80, 80);
        set["AutoYRotation"] = std::make_unique<RangeParam>(0, 0, 1);
        set["DeadZone"] = std::make_unique<Vector2Param>();
        AddAutoTurnKeys(set, 1000);
    }
}

void FlyConfig::LoadDefault() {
    for (const char* name : {"Default", "Glide"}) {
        ParamSet& set = AddSet(name);
        AddChaseKeys(set, 10);
        set["AutoYRotation"] = std::make_unique<RangeParam>(0, 0, 1);
        set["DeadZone"] = std::make_unique<Vector2Param>();
        AddAutoTurnKeys(set, 10);
    }
}

// The vehicle camera.

void VehicleCameraMode::Describe(engine::Fields<VehicleCameraMode>& fields) {
    fields.Extends<CameraMode>();
    fields.Add("LerpFromLastPos", &VehicleCameraMode::LerpFromLastPos);
    fields.Add("dbgRing", &VehicleCameraMode::dbgRing);
    fields.Add("filterCount", &VehicleCameraMode::filterCount);
    fields.Add("filterCoef", &VehicleCameraMode::filterCoef);
}

void VehicleCameraMode::Init() {
    CameraMode::Init();
    if (!Target || !CameraStack) return;
    const engine::Vec3 at = SimulatedTargetPosition();
    if (LerpFromLastPos) targetPos = at;
    Cam().LookAt(cameraTarget);
    config = Get<CarConfig>();
    lastTargetPos = at;
    lastVehiclePos = at;
    targetVelocity = engine::kZero;
    camPositionFilter = PositionFilter(filterCount, filterCoef);
    camPositionFilter.Reset(Cam().Position());
    camDirectionFilter = PositionFilter(filterCount, filterCoef);
    camDirectionFilter.Reset(Cam().Forward());
    targetFilter = PositionFilter(filterCount, filterCoef);
    targetFilter.Reset(at);
    velocityFilter = PositionFilter(filterCount, filterCoef);
    velocityFilter.Reset(engine::kZero);
    stepPosition = Cam().Position();
    stepDirection = Cam().Forward();
    resetTimeout = 0;
    waterSurface = kNoWater;
    stepped = false;
}

void VehicleCameraMode::FixedStepUpdate() {
    if (!Target || !config || !CameraStack) return;
    const float dt = DeltaTime();
    const engine::Vec3 at = SimulatedTargetPosition();
    stepPosition = camPositionFilter.GetValue();
    stepDirection = camDirectionFilter.GetValue();
    targetFilter.AddSample(at);
    UpdateTargetVelocity(dt);
    const engine::Vec2 deadZone = config->GetVector2("DeadZone");
    if (!HasDeadZone(deadZone)) {
        targetPos = engine::SmoothDamp(lastTargetPos, at, springVelocity, config->GetFloat("Spring"), dt);
        lastTargetPos = targetPos;
    } else {
        if (const auto goal = DeadZoneGoal(targetPos, targetFilter.GetValue(), deadZone, Cam().Rotation())) {
            targetPos = engine::SmoothDamp(targetPos, *goal, springVelocity, config->GetFloat("Spring"), dt);
        }
        lastTargetPos = at;
    }
    lastVehiclePos = at;
    RotateCamera(dt);
    UpdateCollision(dt);
    UpdateDistance();
    UpdateAutoReset(dt);
    if (inputManager && inputManager->IsOn(InputType::Reset)) activateTimeout = kResetHold;
    activateTimeout -= dt;
    if (activateTimeout > 0) {
        rotY = config->GetFloat("DefaultYRotation") * Math::kDegreesToPitch;
        const engine::Vec3 forward = Target->Forward();
        rotX = std::atan2(forward.x, forward.z);
    }
    engine::Vec3 dir = Math::ToCartesian(rotX, rotY);
    // With its tail to a wall there is no room behind the rider: the view turns aside along the wall, as the hero's
    // does, rather than coming into his head.
    const RoomToSeeHim::View view = room.Find(collision.Get(), targetPos + GetOffsetPos(), engine::kZero,
                                              GetTargetHeadPos(), dir, config->GetFloat("Distance") + rollbackDistance);
    if (view.turn != 0) {
        dir = view.forward;
        Math::ToSpherical(dir, rotX, rotY);
        targetDistance = std::min(targetDistance, view.distance);
    }
    engine::Vec3 pose = cameraTarget - dir * targetDistance;
    // Over a vehicle sinking the camera stops above the surface, stands off, and watches it go under from there: not
    // straight down on the roof, and no steeper than a look across the water to where it went in.
    if (pose.y < waterSurface + kOverWater) {
        engine::Vec3 back = engine::Flat(pose - cameraTarget);
        if (engine::SqrLength(back) < 1e-4f) back = -engine::Flat(Target->Forward());
        if (engine::SqrLength(back) < 1e-4f) back = -engine::kForward;
        const float away = std::max(engine::Length(back), kSinkViewDistance);
        pose = cameraTarget + engine::Normalized(back) * away;
        pose.y = waterSurface + kOverWater;
        engine::Vec3 watched = cameraTarget;
        watched.y = std::max(watched.y, pose.y - away * std::tan(kSinkViewPitch * engine::kDegToRad));
        dir = engine::Normalized(watched - pose);
    }
    camPositionFilter.AddSample(pose);
    camDirectionFilter.AddSample(dir);
    stepped = true;
}

float VehicleCameraMode::TravelSpeed() const {
    return engine::Length(velocityFilter.GetValue()) * kKilometresPerHour;
}

void VehicleCameraMode::UpdateTargetVelocity(float dt) {
    if (dt <= 0) return;
    // From where the vehicle was a step ago, not from the chase point: that lags behind a moving vehicle and would
    // read it several times its speed, turning the view round on a car backing slowly and pulling it far back, and
    // inside a dead zone it stands still by a car that moves.
    targetVelocity = engine::Flat((SimulatedTargetPosition() - lastVehiclePos) / dt);
    velocityFilter.AddSample(targetVelocity);
}

void VehicleCameraMode::RotateCamera(float dt) {
    const engine::Vec2 input = RightStick();
    rotationInput = engine::SqrLength(input) > engine::kSmallestFloat;
    rotationInputTimeout += dt;
    if (rotationInput) {
        rotationInputTimeout = 0;
        autoRotSpeed = config->GetFloat("AutoTurnMinSpeed");
    }
    // From the view of the last step: the camera itself is drawn between the last two.
    Math::ToSpherical(camDirectionFilter.GetValue(), rotX, rotY);
    rotY += config->GetFloat("RotationSpeedY") * input.y * Sensitivity();
    rotX += config->GetFloat("RotationSpeedX") * input.x * Sensitivity();
    rotY = LimitPitch(rotY, config->GetFloat("RotationYMin"), config->GetFloat("RotationYMax"));
}

void VehicleCameraMode::UpdateCollision(float dt) {
    const float distance = config->GetFloat("Distance");
    rollbackDistance =
        distance * engine::Clamp01(config->GetFloat("SpeedRollback") * engine::Length(velocityFilter.GetValue()));
    follow.Update(collision.Get(), targetPos + GetOffsetPos(), GetTargetHeadPos(), camDirectionFilter.GetValue(),
                  distance + rollbackDistance, targetDistance, dt);
}

void VehicleCameraMode::UpdateDistance() {
    cameraTarget = LookAtPoint(targetPos + GetOffsetPos(), GetTargetHeadPos(), follow.currCollisionTargetDist);
}

engine::Vec3 VehicleCameraMode::GetOffsetPos() const {
    const engine::Vec3 offset = config->IsVector3("TargetOffset") ? config->GetVector3("TargetOffset") : engine::kZero;
    return OffsetAlong(offset, Target->Forward(), Target->Right(), Target->Up());
}

void VehicleCameraMode::UpdateAutoReset(float dt) {
    if (!config->GetBool("AutoReset")) return;
    if (!ResetWaitOver(*config, dt, rotationInputTimeout, resetTimeout, autoCameraVelocityTurn)) return;
    const float minSpeed = config->GetFloat("AutoTurnMinSpeed");
    const float maxSpeed = config->GetFloat("AutoTurnMaxSpeed");
    const float yaw = AutoTurnYaw(*config, velocityFilter.GetValue(), rotX, autoCameraVelocityTurn, autoRotSpeed);
    const float pitch = config->GetFloat("DefaultYRotation") * Math::kDegreesToPitch;
    const engine::Vec3 goal = Math::ToCartesian(yaw, pitch);
    const engine::Quat turn = engine::FromToRotation(Math::ToCartesian(rotX, rotY), goal);
    const float angle = RotationDegrees(turn);
    const float rate = std::min(autoRotSpeed + config->GetFloat("AutoTurnAcceleration") * dt, maxSpeed);
    autoRotSpeed = engine::Clamp(rate, std::min(minSpeed, angle), maxSpeed);
    const float stepDegrees = ExactDegrees(LimitRotation(turn, autoRotSpeed * dt));
    // Measured exactly: a step of a slow turn lies within the blend's test of no turn at all, and the rate would
    // never grow.
    if (stepDegrees < engine::kSmallestFloat) autoRotSpeed = minSpeed;
    // Yaw and pitch each go their part of the way, so the view swings round the vehicle at its height. The shortest
    // arc from half a turn away, as a car backing fast turns the view to face back, runs up over its roof and looks
    // straight down on it.
    const float part = angle > 0 ? engine::Clamp01(stepDegrees / angle) : 1;
    rotX += std::remainder(yaw - rotX, 2 * engine::kPi) * part;
    rotY += (pitch - rotY) * part;
}

void VehicleCameraMode::PostUpdate() {
    if (!config || !CameraStack) return;
    UpdateFOV();
    UpdateDir();
}

void VehicleCameraMode::UpdateFOV() {
    Cam().SetFieldOfView(config->GetFloat("FOV"));
}

void VehicleCameraMode::UpdateDir() {
    const float fraction = StepFraction();
    Cam().SetForward(engine::LerpUnclamped(stepDirection, camDirectionFilter.GetValue(), fraction));
    Cam().SetPosition(engine::LerpUnclamped(stepPosition, camPositionFilter.GetValue(), fraction));
}

// The flight camera.

void FlyCameraMode::Describe(engine::Fields<FlyCameraMode>& fields) {
    fields.Extends<CameraMode>();
    fields.Add("LerpFromLastPos", &FlyCameraMode::LerpFromLastPos);
    fields.Add("dbgRing", &FlyCameraMode::dbgRing);
}

void FlyCameraMode::Init() {
    CameraMode::Init();
    if (!Target || !CameraStack) return;
    if (LerpFromLastPos) targetPos = Target->Position();
    stepTargetPos = targetPos;
    Cam().LookAt(cameraTarget);
    config = Get<FlyConfig>();
    if (config) config->Build();
    lastTargetPos = Target->Position();
    targetVelocity = engine::kZero;
    targetFilter = PositionFilter(10, 1);
    targetFilter.Reset(SimulatedTargetPosition());
    velocityFilter = PositionFilter(10, 1);
    velocityFilter.Reset(engine::kZero);
    resetTimeout = 0;
}

bool FlyCameraMode::Chases() const {
    return config->GetFloat("Spring") > 0 || HasDeadZone(config->GetVector2("DeadZone"));
}

engine::Vec3 FlyCameraMode::Drawn() const {
    return Chases() ? engine::LerpUnclamped(stepTargetPos, targetPos, StepFraction()) : targetPos;
}

void FlyCameraMode::GameUpdate() {
    CameraMode::GameUpdate();
    if (!Target || !config) return;
    if (!Chases()) targetPos = Target->Position();
    UpdateTargetDummy();
    const float dt = DeltaTime();
    if (dt > 0) {
        targetVelocity = (Drawn() - lastTargetPos) / dt;
        velocityFilter.AddSample(targetVelocity);
    }
}

void FlyCameraMode::FixedStepUpdate() {
    if (!Target || !config || !CameraStack) return;
    stepTargetPos = targetPos;
    targetFilter.AddSample(SimulatedTargetPosition());
    UpdateCollision();
    const float spring = config->GetFloat("Spring");
    const engine::Vec2 deadZone = config->GetVector2("DeadZone");
    if (!HasDeadZone(deadZone)) {
        if (spring > 0) {
            targetPos = engine::SmoothDamp(targetPos, targetFilter.GetValue(), springVelocity, spring, DeltaTime());
        }
        return;
    }
    if (const auto goal = DeadZoneGoal(targetPos, targetFilter.GetValue(), deadZone, Cam().Rotation())) {
        targetPos = engine::SmoothDamp(targetPos, *goal, springVelocity, spring, DeltaTime());
    }
}

void FlyCameraMode::UpdateCollision() {
    follow.Update(collision.Get(), targetPos + GetOffsetPos(), GetTargetHeadPos(), Cam().Forward(),
                  config->GetFloat("Distance") + rollbackDistance, targetDistance, DeltaTime());
}

engine::Vec3 FlyCameraMode::GetOffsetPos() const {
    const engine::Vec3 offset = config->IsVector3("TargetOffset") ? config->GetVector3("TargetOffset") : engine::kZero;
    return OffsetAlong(offset, Cam().Forward(), Cam().Right(), engine::kUp);
}

void FlyCameraMode::PostUpdate() {
    if (!Target || !config || !CameraStack) return;
    if (inputManager && inputManager->IsOn(InputType::Reset)) activateTimeout = kResetHold;
    UpdateFOV();
    RotateCamera();
    UpdateDistance();
    UpdateDir();
}

void FlyCameraMode::UpdateFOV() {
    Cam().SetFieldOfView(config->GetFloat("FOV"));
}

void FlyCameraMode::RotateCamera() {
    const engine::Vec2 input = RightStick();
    rotationInput = engine::SqrLength(input) > engine::kSmallestFloat;
    rotationInputTimeout += DeltaTime();
    if (rotationInput) {
        rotationInputTimeout = 0;
        autoRotSpeed = config->GetFloat("AutoTurnMinSpeed");
    }
    Math::ToSpherical(Cam().Forward(), rotX, rotY);
    rotY += config->GetFloat("RotationSpeedY") * input.y * Sensitivity();
    rotX += config->GetFloat("RotationSpeedX") * input.x * Sensitivity();
    rotY = LimitPitch(rotY, config->GetFloat("RotationYMin"), config->GetFloat("RotationYMax"));
}

void FlyCameraMode::UpdateDistance() {
    cameraTarget = LookAtPoint(Drawn() + GetOffsetPos(), GetTargetHeadPos(), follow.currCollisionTargetDist);
}

void FlyCameraMode::UpdateDir() {
    activateTimeout -= DeltaTime();
    if (activateTimeout > 0) {
        rotY = PitchOf(velocityFilter.GetValue());
        const engine::Vec3 forward = Target->Forward();
        rotX = std::atan2(forward.x, forward.z);
    }
    UpdateAutoReset();
    Cam().SetForward(Math::ToCartesian(rotX, rotY));
    rollbackDistance = config->GetFloat("Distance") *
                       engine::Clamp01(config->GetFloat("SpeedRollback") * engine::Length(velocityFilter.GetValue()));
    Cam().SetPosition(cameraTarget - Cam().Forward() * targetDistance);
    lastTargetPos = Drawn();
}

void FlyCameraMode::UpdateAutoReset() {
    if (!config->GetBool("AutoReset")) return;
    const float dt = DeltaTime();
    if (!ResetWaitOver(*config, dt, rotationInputTimeout, resetTimeout, autoCameraVelocityTurn)) return;
    const float minSpeed = config->GetFloat("AutoTurnMinSpeed");
    const float yaw = AutoTurnYaw(*config, targetVelocity, rotX, autoCameraVelocityTurn, autoRotSpeed);
    const engine::Vec3 goal = Math::ToCartesian(yaw, PitchOf(velocityFilter.GetValue()));
    const engine::Quat turn = engine::FromToRotation(Math::ToCartesian(rotX, rotY), goal);
    const float angle = RotationDegrees(turn);
    // The rate grows by its factor each frame, never past the angle left to turn, and never falls.
    autoRotSpeed = engine::Clamp(
        angle, autoRotSpeed,
        std::min(autoRotSpeed * config->GetFloat("AutoTurnAcceleration"), config->GetFloat("AutoTurnMaxSpeed")));
    const engine::Quat step = LimitRotation(turn, autoRotSpeed * dt);
    // Measured exactly: a step of a slow turn lies within the blend's test of no turn at all, and the rate would
    // never grow.
    if (ExactDegrees(step) < engine::kSmallestFloat) autoRotSpeed = minSpeed;
    TurnTowards(rotX, rotY, step);
}

}  // namespace game
