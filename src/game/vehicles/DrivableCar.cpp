/*
 * Gives cars their ground check, anti-roll torque and door clips, with variants for a robot's car
 * and a car with guns. Opening a door swaps the simple model for a pooled interior, and a routine
 * times the entry lock and the interior's return. Taking the wheel, or shutting the car down, cuts
 * that short by returning the interior at once. The variants override parts of this and sometimes
 * call the vehicle base directly, so a change to the plain car's Drive does not reach the car with
 * guns.
 */
#include "game/vehicles/DrivableCar.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/combat/DriverStatus.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/Player.h"
#include "game/player/SurfaceSensor.h"
#include "game/traffic/Autopilot.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/vehicles/controllers/VehicleController.h"
#include "game/vehicles/weapons/CarWeaponController.h"
#include "game/vehicles/weapons/VehicleGuns.h"

namespace game {

REGISTER_TYPE(DrivableCar);
REGISTER_TYPE(DrivableCarForTransformer);
REGISTER_TYPE(DrivableCarWithGuns);

// A spring of travel 0.2 pressed by 0.1 with a lever of 0.8 gives 0.5 * 0.8 = 0.4. A wheel without
// travel adds nothing, which also avoids dividing by zero.
float StabilizationTerm(float compression, float suspensionDistance, float lever) {
    if (suspensionDistance <= 0) return 0;
    return compression / suspensionDistance * lever;
}

void DrivableCar::Describe(engine::Fields<DrivableCar>& fields) {
    fields.Extends<DrivableVehicle>();
    fields.Add("HasEnterAnim", &DrivableCar::HasEnterAnim);
    fields.Add("HasExitAnim", &DrivableCar::HasExitAnim);
}

void DrivableCar::OnCreate() {
    DrivableVehicle::OnCreate();
    steeringWheels = FindInChildren<game::SteeringWheels>(true);
    // Neither missing part stops the car from being created; the log is the sign of faulty
    // content.
    if (!steeringWheels) engine::LogWarning("Drivable car without steeringWheels");
    if (AllWheels().empty()) engine::LogError("Drivable car without wheels");
}

void DrivableCar::ApplyStabilization(float force) {
    // Uses the flag that CheckLocationOnGround last set, so in the air the car rolls freely.
    if (!OnGround) return;
    engine::Rigidbody* body = MainRigidbody();
    if (!body) return;
    const engine::Vec3 reference = VehiclePoints.CenterOfMass ? VehiclePoints.CenterOfMass->Position() : Position();
    float sum = 0;
    for (engine::WheelCollider* wheel : AllWheels()) {
        if (!wheel->IsGrounded()) continue;
        const float compression = wheel->SuspensionDistance - wheel->Extension();
        // Measured along the car's right axis: positive for a wheel left of the centre of mass,
        // negative for one to its right. Equal compression on both sides therefore cancels out.
        const float lever = engine::Dot(reference - wheel->Position(), Right());
        // An extension beyond the travel would give a negative compression; it counts as none.
        sum += StabilizationTerm(std::max(0.0f, compression), wheel->SuspensionDistance, lever);
    }
    // A pressed spring on the left with the weight to its right rolls the car left; the torque rolls it back. About
    // +z a positive torque lifts the right side, so the sum is turned round.
    body->AddRelativeTorque({0, 0, -sum * force});
}

void DrivableCar::CheckLocationOnGround() {
    const auto& wheels = AllWheels();
    int grounded = 0;
    for (engine::WheelCollider* wheel : wheels) grounded += wheel->IsGrounded() ? 1 : 0;
    // With four wheels, two on the ground are enough. A car with no wheels would pass 0 >= 0,
    // hence the separate test for an empty list.
    OnGround = !wheels.empty() && grounded >= static_cast<int>(wheels.size()) / 2;
}

void DrivableCar::ReturnDoorSpecific() {
    whileDoorOpenLock = false;
    if (!doorSpecific) return;
    // The field is cleared before the interior goes back, so the car no longer refers to it during
    // the return; this local reference keeps hold of it. An interior the pool does not accept is
    // destroyed.
    engine::Ref<VehicleSpecific> specific = doorSpecific;
    doorSpecific = nullptr;
    if (!PoolManager::Instance().ReturnToPool(specific.Get())) specific->Owner().Destroy();
}

// The interior goes back first, so that it does not stay attached to a car that is being shut
// down.
void DrivableCar::DeInit() {
    ReturnDoorSpecific();
    DrivableVehicle::DeInit();
}

bool DrivableCar::IsAbleToEnter() {
    return !whileDoorOpenLock && DrivableVehicle::IsAbleToEnter() && !DeepInWater;
}

void DrivableCar::StopAutopilot() {
    // A car taken from a chasing officer still carries the autopilot that drove it: left running it would go on
    // steering the car under the hero, its guns firing on their own.
    if (Autopilot* autopilot = FindInChildren<Autopilot>(true); autopilot && autopilot->IsWorking()) {
        autopilot->DeInit();
    }
}

void DrivableCar::Drive(game::Player& driver) {
    // The driver may take over before the clip has ended, so the interior and the lock are cleared
    // here without waiting for the routine.
    ReturnDoorSpecific();
    CarWeaponController::InitWeapons(nullptr);
    StopAutopilot();
    DrivableVehicle::Drive(driver);
}

void DrivableCar::OpenVehicleDoor(VehicleDoor door, bool isGettingIn) {
    // One door at a time, and not while a controller is driving the car.
    if (controller || whileDoorOpenLock || !VehicleSpecificPrefab) return;
    engine::Object* copy = PoolManager::Instance().GetFromPool(*VehicleSpecificPrefab);
    if (!copy) return;
    doorSpecific = copy->Get<VehicleSpecific>();
    whileDoorOpenLock = true;
    engine::Ref<DrivableCar> self(this);
    // Clears the car's side whichever way the interior returns to the pool. The simple model
    // reappears only when no controller is there, and the reference is tested because the car may
    // be gone by then.
    PoolManager::Instance().AddBeforeReturnEvent(copy, PoolEvent(this, [self](engine::Object&) {
                                                     if (!self) return;
                                                     self->whileDoorOpenLock = false;
                                                     self->doorSpecific = nullptr;
                                                     if (!self->controller && self->SimpleModel)
                                                         self->SimpleModel->SetActive(true);
                                                 }));
    if (SimpleModel) SimpleModel->SetActive(false);
    // Hung on the body's object when there is one, so that the interior moves with the physics.
    engine::Object& parent = MainRigidbody() ? MainRigidbody()->Owner() : Owner();
    copy->SetParent(&parent, false);
    copy->SetLocalPosition(engine::kZero);
    copy->SetLocalRotation(engine::kIdentity);
    if (doorSpecific) doorSpecific->AttachTo(*this);
    // Half of the whole showing, used when the interior is not a CarSpecific: one second in all. A
    // clip of 2 seconds gives 1 instead.
    float halfTime = 0.5f;
    if (auto* car = dynamic_cast<CarSpecific*>(doorSpecific.Get())) {
        halfTime = car->GetOutAnimationTime * 0.5f;
        if (car->CarAnimator) {
            car->CarAnimator->SetBool(CarSpecific::kEnterInCar, isGettingIn);
            car->CarAnimator->SetTrigger(door == VehicleDoor::LeftDoor ? CarSpecific::kLeftOpen
                                                                       : CarSpecific::kRightOpen);
        }
    }
    Start(DoorAnimation(halfTime));
}

// Entry is freed after the first half and the interior returned after the second. Each wait may
// outlast the interior it began with, so both steps compare it with the current one; an old
// routine thus leaves a newer door alone.
engine::Routine DrivableCar::DoorAnimation(float halfTime) {
    engine::Ref<VehicleSpecific> specific = doorSpecific;
    co_await engine::Seconds(halfTime);
    if (doorSpecific.Get() == specific.Get()) whileDoorOpenLock = false;
    co_await engine::Seconds(halfTime);
    if (specific && doorSpecific.Get() == specific.Get()) ReturnDoorSpecific();
}

void DrivableCarForTransformer::Describe(engine::Fields<DrivableCarForTransformer>& fields) {
    fields.Extends<DrivableCar>();
}

// Stands in for the inherited Init without calling it, so anything added there has to be repeated
// here if this car needs it. The missing prefab is reported before any state changes.
void DrivableCarForTransformer::Init() {
    if (!VehicleControllerPrefab) {
        throw std::runtime_error(Owner().Name + " DrivableVehicle is missing VehicleControllerPrefab");
    }
    if (VehicleStatus* status = GetVehicleStatus()) status->Initialization(false, true);
    ApplyCenterOfMass(VehiclePoints.CenterOfMass.Get());
    // The robot's car feels the water as every car does: its engine drowns and it sinks.
    if (!WaterSensor) WaterSensor = FindInChildren<game::WaterSensor>(true);
    if (WaterSensor) WaterSensor->Init();
}

void DrivableCarForTransformer::OnStep() {
    VehicleSpecific* specific = SpecificTemplate();
    // Without a template the height is the default of a freshly made VehicleSpecific.
    const float height = specific ? specific->MaxHeight : VehicleSpecific{}.MaxHeight;
    // Tests the middle of the car's height: with a MaxHeight of 2, damage begins below y = -15. It
    // applies only while the original driver is a Player.
    if (CurrentDriver && dynamic_cast<Player*>(CurrentDriver->OriginalDriver()) &&
        Position().y + height * 0.5f < kDrowningDepth) {
        // Scaled by the step time, so the loss is 10 a second at any step rate: a step of 0.02
        // takes 0.2.
        CurrentDriver->OnHit(DamageType::Water, nullptr, kDrowningDamage * World().Time().Delta(), engine::kZero,
                             engine::kZero, 0);
    }
    DrivableCar::OnStep();
}

void DrivableCarWithGuns::Describe(engine::Fields<DrivableCarWithGuns>& fields) {
    fields.Extends<DrivableCar>();
    fields.Add("SlotsController", &DrivableCarWithGuns::SlotsController);
    fields.Add("SecondVehicleControllerPrefab", &DrivableCarWithGuns::SecondVehicleControllerPrefab);
}

void DrivableCarWithGuns::Drive(game::Player& driver) {
    // Calls the vehicle base below, not the plain car's Drive, so returning the interior and
    // stopping the autopilot are repeated in this method.
    ReturnDoorSpecific();
    if (SlotsController) SlotsController->SetDriver(*this, &driver);
    // Unlike a plain car it keeps the weapon panel: the slots have filled it.
    DrivableVehicle::Drive(driver);
    CheckCameraMode();
    StopAutopilot();
}

// Takes the camera setup from the second controller prefab when rotated guns are fitted, else from
// the usual one. Any missing link leaves the camera as it was.
void DrivableCarWithGuns::CheckCameraMode() {
    if (!SlotsController || !SecondVehicleControllerPrefab) return;
    const engine::TemplateRef& chosen =
        SlotsController->HasRotatedGuns() ? SecondVehicleControllerPrefab : VehicleControllerPrefab;
    auto* template_ = chosen ? chosen->Get<VehicleController>() : nullptr;
    auto* camera = CameraManager::Instance();
    if (!template_ || !camera || !camera->GetCurrentCameraMode()) return;
    camera->GetCurrentCameraMode()->SetCameraConfigMode(template_->ConfigName);
}

void DrivableCarWithGuns::GetOut() {
    if (SlotsController) SlotsController->Deactivate();
    DrivableVehicle::GetOut();
}

// The slots are switched off before the car's own shutdown; GetOut keeps the same order.
void DrivableCarWithGuns::DeInit() {
    if (SlotsController) SlotsController->Deactivate();
    DrivableCar::DeInit();
}

void DrivableCar::Drag(const engine::RaycastHit& hit, engine::Rigidbody& source) {
    // Brake torque holds the wheels against the pull, so it is cleared before the base applies the
    // drag.
    for (engine::WheelCollider* wheel : AllWheels()) wheel->BrakeTorque = 0;
    DrivableVehicle::Drag(hit, source);
}

}  // namespace game
