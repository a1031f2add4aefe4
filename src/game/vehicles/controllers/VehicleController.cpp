#include "game/vehicles/controllers/VehicleController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/CameraManager.h"
#include "game/camera/UnderwaterEffect.h"
#include "game/camera/modes/VehicleCameraMode.h"
#include "game/foundation/Instances.h"
#include "game/foundation/audio/RadioManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/input/panels/Controls.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/SurfaceSensor.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {

REGISTER_TYPE(VehicleController);

void VehicleController::Describe(engine::Fields<VehicleController>& fields) {
    fields.Add("CameraModeType", &VehicleController::CameraModeType);
    fields.Add("ConfigName", &VehicleController::ConfigName);
    fields.Add("VehicleType", &VehicleController::VehicleType);
    fields.Add("EngineAudioSource", &VehicleController::EngineAudioSource);
    fields.Add("BrakeAudioSource", &VehicleController::BrakeAudioSource);
}

VehicleInputs VehicleController::ReadInputs() const {
    if (InputSource) return InputSource();
    VehicleInputs inputs;
    // Until the hero sits in it (his walk to the seat, the door clip, the lift onto a saddle), the vehicle is his but
    // the keys are still his feet's: W held as he gets in would drive it off from under him.
    const auto* interactions = Instances::Find<PlayerInteractionsManager>();
    if (interactions &&
        (interactions->LastDrivableVehicle.Get() != drivableVehicle.Get() || !interactions->IsPossibleGetOut()))
        return inputs;
    inputs.Throttle = Controls::GetAxis("Vertical");
    inputs.Steer = Controls::GetAxis("Horizontal");
    inputs.Climb = Controls::GetAxis("Vertical_Heli");
    inputs.Lean = Controls::GetAxis("Lean");
    inputs.Jump = Controls::GetButton("Jump");
    inputs.Fire = Controls::GetButton("Fire");
    inputs.Fire2 = Controls::GetButton("Fire2");
    inputs.TurnLeft = Controls::GetButton("TurnLeft");
    inputs.TurnRight = Controls::GetButton("TurnRight");
    return inputs;
}

void VehicleController::Init(DrivableVehicle& vehicle) {
    if (vehicle.VehicleSpecificPrefab) {
        if (engine::Object* copy = PoolManager::Instance().GetFromPool(*vehicle.VehicleSpecificPrefab)) {
            copy->SetParent(&Owner(), false);
            copy->SetLocalPosition(engine::kZero);
            copy->SetLocalRotation(engine::kIdentity);
            vehicleSpecific = copy->Get<game::VehicleSpecific>();
            if (vehicleSpecific) vehicleSpecific->AttachTo(vehicle);
        }
    }
    mainRigidbody = vehicle.MainRigidbody();
    if (mainRigidbody) primordialCenterOfMass = mainRigidbody->CenterOfMass();
    drivableVehicle = &vehicle;
    Controls::SetControlsByVehicle(GetVehicleType());
    SetCameraFollowTarget(vehicle);
    auto* interactions = PlayerInteractionsManager::Instance();
    player = interactions ? interactions->Player() : nullptr;
    vehicle.ApplyCenterOfMass(vehicle.VehiclePoints.CenterOfMass.Get());
    if (EngineAudioSource && vehicle.SoundsPrefab && !vehicle.SoundsPrefab->EngineSounds.empty()) {
        EngineAudioSource->Clip = vehicle.SoundsPrefab->EngineSounds.front();
        EngineAudioSource->Loop = true;
        EngineAudioSource->Play();
    }
    engineEnabled = true;
    initialized = true;
}

void VehicleController::SetCameraFollowTarget(DrivableVehicle& vehicle) {
    auto* camera = CameraManager::Instance();
    if (!camera) return;
    camera->SetCameraTarget(&vehicle.Owner());
    CameraMode* mode = camera->SetMode(CameraModeType, true);
    if (mode) mode->SetCameraConfigMode(ConfigName);
}

void VehicleController::DeInit(DeInitCallback callbackAfterDeInit) {
    initialized = false;
    if (EngineAudioSource) {
        EngineAudioSource->Stop();
        EngineAudioSource->Clip = nullptr;
    }
    mainRigidbody = nullptr;
    drivableVehicle = nullptr;
    if (vehicleSpecific) {
        engine::Object* specific = &vehicleSpecific->Owner();
        vehicleSpecific = nullptr;
        if (!PoolManager::Instance().ReturnToPool(specific)) specific->Destroy();
    }
    if (callbackAfterDeInit) callbackAfterDeInit();
}

void VehicleController::OnStep() {
    if (player) {
        player->stats.stamina.DoFixedUpdate();
        player->Health.DoFixedUpdate();
    }
    if (!drivableVehicle) return;
    const bool drowning =
        drivableVehicle->WaterSensor && drivableVehicle->WaterSensor->InWater() && drivableVehicle->DeepInWater;
    // Out of the water the engine runs again, unless the car burns: its fire cut the engine, and only a repair that
    // puts the fire out starts it again. Driven on, a burning car would hide from him that it is about to blow up.
    const VehicleStatus* status = drivableVehicle->GetVehicleStatus();
    if (drowning) {
        Drowning();
    } else if (!status || !status->Burned()) {
        EnableEngine();
    }
    // The water, not a warning, shows him he is sinking: the camera stays over the surface and he sees his car go
    // under; the murk of the harbour should a camera still get under it. His own sensor is put away in the seat.
    if (!player) return;
    const float surface =
        drowning ? drivableVehicle->WaterSensor->CurrWaterSurfaceHeight() : VehicleCameraMode::kNoWater;
    if (drowning)
        if (UnderwaterEffect* water = UnderwaterEffect::Instance()) water->SetDepth(surface);
    if (auto* camera = CameraManager::Instance())
        if (auto* chase = dynamic_cast<VehicleCameraMode*>(camera->GetCurrentCameraMode()))
            chase->KeepAboveWater(surface);
}

void VehicleController::Drowning() {
    DisableEngine();
}

void VehicleController::DisableEngine() {
    if (!engineEnabled) return;
    engineEnabled = false;
    if (auto* radio = RadioManager::Instance()) radio->DisableRadio();
}

void VehicleController::EnableEngine() {
    engineEnabled = true;
}

}  // namespace game
