#include "game/vehicles/controllers/MechController.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/foundation/Instances.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/input/panels/ControlPanel.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableTank.h"
#include "game/vehicles/MechAnimationController.h"

namespace game {

REGISTER_TYPE(MechController);

void MechController::Describe(engine::Fields<MechController>& fields) {
    fields.Extends<VehicleController>();
    fields.Add("WalkSpeed", &MechController::WalkSpeed);
    fields.Add("TurnSpeed", &MechController::TurnSpeed);
    fields.Add("QuarterTurnTime", &MechController::QuarterTurnTime);
    fields.Add("ClimbsSlopes", &MechController::ClimbsSlopes);
    fields.Add("StepHeight", &MechController::StepHeight);
    fields.Add("FootReach", &MechController::FootReach);
    fields.Add("FootStepsClip", &MechController::FootStepsClip);
    fields.Add("IdleClip", &MechController::IdleClip);
    fields.Add("StadUp", &MechController::StadUp);
    fields.Add("SitDown", &MechController::SitDown);
    fields.Add("toSideRotation", &MechController::toSideRotation);
    fields.Add("toBackRotation", &MechController::toBackRotation);
}

void MechController::PlayOnce(const std::shared_ptr<engine::AudioClip>& clip) const {
    // A scene without point sounds (a bare test world) stays quiet rather than complaining.
    PointSoundManager* sounds = Instances::Find<PointSoundManager>();
    if (clip && sounds && drivableVehicle) sounds->Play3DSoundOnPoint(drivableVehicle->Position(), clip);
}

void MechController::Init(DrivableVehicle& vehicle) {
    VehicleController::Init(vehicle);
    turnLeft = 0;
    turnHeld = false;
    backHeld = false;
    standing = true;
    animationController = vehicle.Owner().FindInChildren<MechAnimationController>(true);
    if (MechAnimationController* legs = animationController.Get()) legs->StandUp();
    PlayOnce(StadUp);
    // The bigfoot's quarter turns have their own two buttons on a touch screen; the spider steers its way round.
    if (!ClimbsSlopes) {
        if (auto* panel = Instances::Find<MechControlPanel>()) panel->EnableToSideRotationButtons(true);
    }
    if (EngineAudioSource && IdleClip) {
        EngineAudioSource->Clip = IdleClip;
        EngineAudioSource->Loop = true;
        EngineAudioSource->Play();
    }
}

void MechController::OnStep() {
    VehicleController::OnStep();
    if (!initialized || !mainRigidbody || !drivableVehicle) return;
    if (drivableVehicle->DeepInWater) {
        // A mech cannot wade: its pilot climbs out before it goes under.
        auto* interactions = PlayerInteractionsManager::Instance();
        if (interactions && interactions->inVehicle && interactions->LastDrivableVehicle.Get() == drivableVehicle.Get())
            interactions->GetOutFromVehicle(false);
        return;
    }
    const float dt = World().Time().Delta();
    const VehicleInputs inputs = ReadInputs();
    const bool turnButton = !ClimbsSlopes && (inputs.TurnLeft || inputs.TurnRight);
    if (turnButton && !turnHeld && turnLeft == 0) {
        turnLeft = inputs.TurnRight ? 90.0f : -90.0f;
        PlayOnce(toSideRotation);
    }
    turnHeld = turnButton;
    // Pulled right back, the bigfoot turns about, once a pull, rather than walking backwards; the spider can.
    const bool back = !ClimbsSlopes && inputs.Throttle <= kTurnBackInput;
    if (back && !backHeld && turnLeft == 0) {
        turnLeft = 180;
        PlayOnce(toBackRotation ? toBackRotation : toSideRotation);
    }
    backHeld = back;
    const float throttle = back ? 0.0f : inputs.Throttle;
    const engine::Quat rotation = mainRigidbody->BodyRotation();
    float yaw = inputs.Steer * TurnSpeed * dt;
    if (turnLeft != 0) {
        const float step = std::copysign(std::min(std::abs(turnLeft), 90.0f / QuarterTurnTime * dt), turnLeft);
        yaw += step;
        turnLeft -= step;
    }
    engine::Quat turned = engine::AngleAxis(yaw, engine::kUp) * rotation;
    if (ClimbsSlopes) {
        // The spider stands on what is under it: its up follows the ground's normal.
        constexpr float kRayDistance = 2;
        const engine::Object& body = mainRigidbody->Owner();
        auto hit =
            engine::App().State<engine::Physics>().Raycast({body.Position() + body.Up() * 0.5f, -body.Up()},
                                                           kRayDistance, {.Triggers = engine::QueryTriggers::Ignore});
        const engine::Vec3 up = hit ? hit->Normal : engine::kUp;
        const engine::Quat onGround = engine::FromToRotation(turned * engine::kUp, up) * turned;
        turned = engine::Slerp(turned, onGround, std::clamp(5 * dt, 0.0f, 1.0f));
    }
    mainRigidbody->MoveRotation(turned);
    // The mech walks towards its front, its -z.
    const engine::Vec3 forward = turned * engine::kBack;
    const engine::Vec3 velocity = mainRigidbody->Velocity();
    const engine::Vec3 walk = engine::Flat(forward) * (throttle * WalkSpeed);
    const engine::Vec3 feet = mainRigidbody->Owner().Position();
    const std::optional<float> under = GroundUnder(feet, StepHeight);
    onGround = under && *under > feet.y - kStandingSlack;
    float lift = velocity.y;
    if (onGround && std::abs(throttle) >= 0.1f) {
        // Its legs step up what its feet meet ahead, a kerb or a rise in the slope: the hull is lifted onto it
        // rather than pushed against it, and the feet come down on top.
        const engine::Vec3 ahead = feet + engine::Normalized(engine::Flat(walk)) * FootReach;
        // It is held up there until it has walked on over it, rather than dropping back against its edge.
        if (const std::optional<float> step = GroundUnder(ahead, StepHeight)) {
            const float rise = *step - feet.y;
            if (rise > -kStandingSlack && rise <= StepHeight) lift = std::max(lift, std::min(rise / dt, kStepUpSpeed));
        }
    }
    mainRigidbody->SetVelocity({walk.x, lift, walk.z});
    mainRigidbody->SetAngularVelocity(engine::kZero);
    standing = std::abs(throttle) < 0.1f && std::abs(inputs.Steer) < 0.1f && turnLeft == 0;
    if (MechAnimationController* legs = animationController.Get()) {
        legs->Move({.move = {inputs.Steer, inputs.Throttle},
                    .right90 = inputs.TurnRight,
                    .left90 = inputs.TurnLeft,
                    .rotate180 = back,
                    .fire = inputs.Fire});
    }
    if (EngineAudioSource) {
        const auto& wanted = standing ? IdleClip : FootStepsClip;
        if (wanted && EngineAudioSource->Clip != wanted) {
            EngineAudioSource->Clip = wanted;
            EngineAudioSource->Play();
        }
        EngineAudioSource->Pitch = standing ? 0.8f : 0.4f + std::abs(throttle) * 0.8f;
    }
}

std::optional<float> MechController::GroundUnder(const engine::Vec3& at, float above) const {
    // From a step over the feet down to a step under them, past the mech's own parts.
    const float reach = 2 * above + kStandingSlack;
    std::optional<float> top;
    float nearest = reach;
    for (const engine::RaycastHit& hit : engine::App().State<engine::Physics>().RaycastAll(
             {at + engine::kUp * above, -engine::kUp}, reach, {.Triggers = engine::QueryTriggers::Ignore})) {
        if (!hit.Collider || hit.Collider->AttachedBody() == mainRigidbody.Get() || hit.Distance >= nearest) continue;
        nearest = hit.Distance;
        top = hit.Point.y;
    }
    return top;
}

void MechController::SetCameraFollowTarget(DrivableVehicle& vehicle) {
    auto* mech = dynamic_cast<DrivableMech*>(&vehicle);
    auto* camera = CameraManager::Instance();
    if (!mech || !mech->fixCameraTarget || !camera) {
        VehicleController::SetCameraFollowTarget(vehicle);
        return;
    }
    camera->SetCameraTarget(mech->fixCameraTarget.Get());
    if (CameraMode* mode = camera->SetMode(CameraModeType, true)) mode->SetCameraConfigMode(ConfigName);
}

void MechController::DeInit(DeInitCallback callbackAfterDeInit) {
    if (mainRigidbody) {
        mainRigidbody->ResetInertiaTensor();
        const engine::Vec3 velocity = mainRigidbody->Velocity();
        mainRigidbody->SetVelocity({0, velocity.y, 0});
    }
    standing = true;
    // The walk stops and the mech sits down where it stands.
    if (MechAnimationController* legs = animationController.Get()) {
        legs->Move({});
        legs->Down();
    }
    PlayOnce(SitDown);
    animationController = nullptr;
    VehicleController::DeInit(std::move(callbackAfterDeInit));
}

}  // namespace game
