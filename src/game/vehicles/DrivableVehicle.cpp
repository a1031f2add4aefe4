/*
 * Runs the life of a vehicle from its setup through driving, crashes and flooding until it is put
 * away. `Drive` hangs a pooled controller on it; `GetOut` moves that controller to
 * `oldController`, where it may finish its exit, and `FinishRelease` sends it back to the pool.
 * `Init` and `DeInit` bracket one use of a pooled vehicle, so state left by one use has to be
 * cleared in one of them. Between these, `OnStep` runs the timers and the water, and
 * `HandleContact` turns the speed of a contact into sound and damage.
 */
#include "game/vehicles/DrivableVehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/scene/Renderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/combat/DriverStatus.h"
#include "game/foundation/Instances.h"
#include "game/foundation/app/GameManager.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/SurfaceSensor.h"
#include "game/player/Transformer.h"
#include "game/player/abilities/RopeDragAbility.h"
#include "game/quests/GameEventManager.h"
#include "game/traffic/DummyDriver.h"
#include "game/traffic/TrafficDriver.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/vehicles/controllers/VehicleController.h"

namespace game {

REGISTER_TYPE(DrivableVehicle);
REGISTER_TYPE(VehicleSource);
REGISTER_TYPE(OnCollisionEnterRerouting);

namespace {

constexpr float kKmhPerMetreSecond = 3.6f;

/// Plays a one-shot when the scene has the manager; a bare test scene has none and hears nothing.
void PlayAt(const engine::Vec3& point, TypeOfSound type) {
    if (auto* sounds = engine::App().World().FindOfType<PointSoundManager>()) sounds->PlaySoundAtPoint(point, type);
}

}  // namespace

void VehiclePointsContainer::Describe(engine::Fields<VehiclePointsContainer>& fields) {
    fields.Add("CenterOfMass", &VehiclePointsContainer::CenterOfMass);
    fields.Add("DriverPosition", &VehiclePointsContainer::DriverPosition);
    fields.Add("TrafficDriverPosition", &VehiclePointsContainer::TrafficDriverPosition);
    fields.Add("EnterFromPositions", &VehiclePointsContainer::EnterFromPositions);
    fields.Add("JumpOutPosition", &VehiclePointsContainer::JumpOutPosition);
}

// Null both for an index past the end and for an empty slot, so callers need a fallback.
engine::Object* VehiclePointsContainer::EnterPoint(size_t index) const {
    return index < EnterFromPositions.size() ? EnterFromPositions[index].Get() : nullptr;
}

void VehicleSource::Describe(engine::Fields<VehicleSource>& /*fields*/) {}

engine::BoxCollider* VehicleSource::SourceCollider() {
    if (!sourceCollider) sourceCollider = Get<engine::BoxCollider>();
    return sourceCollider.Get();
}

DrivableVehicle* VehicleSource::RootVehicle() {
    if (!rootVehicle) rootVehicle = FindInParents<DrivableVehicle>(true);
    return rootVehicle.Get();
}

void OnCollisionEnterRerouting::Describe(engine::Fields<OnCollisionEnterRerouting>& fields) {
    fields.Add("Reciever", &OnCollisionEnterRerouting::Reciever);
}

// Goes through the virtual `HandleContact`, so a vehicle type with its own crash rules applies
// them to rerouted contacts too.
void OnCollisionEnterRerouting::OnContactEnter(const engine::Contact& contact) {
    if (Reciever) Reciever->HandleContact(contact);
}

namespace vehicle {

// Expects `forward` to be of unit length. Just the part of the velocity along it counts: 10 m/s
// ahead gives 36, the same in reverse gives -36, and a pure sideways slide gives 0.
float ForwardSpeedKmh(const engine::Vec3& velocity, const engine::Vec3& forward) {
    return engine::Dot(velocity, forward) * kKmhPerMetreSecond;
}

// The threshold decides whether there is damage, but it is not subtracted: with a threshold of 5
// and 2 damage per unit of speed, an impact of 4 gives 0 and one of 6 gives 12. The sign of the
// impact is kept, and `CrashDamage` turns a negative result into 0.
float ImpactDamage(float impact, float speedForImpact, float damagePerSpeed) {
    if (std::abs(impact) < speedForImpact) return 0;
    return impact * damagePerSpeed;
}

// The moment about an axis grows with the squares of the two sizes across it. A box of 2 by 1 by 4
// gives sums of 17, 20 and 5 for x, y and z, so it rolls about its length most easily. A zero mass
// or a flat box yields 0.001 instead of 0, which keeps each part of the tensor positive.
engine::Vec3 BoxInertia(float mass, const engine::Vec3& size) {
    const float k = mass * DrivableVehicle::MagicConstant;
    auto positive = [](float value) { return value > 0 ? value : 0.001f; };
    return {positive((size.y * size.y + size.z * size.z) * k), positive((size.x * size.x + size.z * size.z) * k),
            positive((size.x * size.x + size.y * size.y) * k)};
}

}  // namespace vehicle

void DrivableVehicle::Describe(engine::Fields<DrivableVehicle>& fields) {
    fields.Add("DebugLog", &DrivableVehicle::DebugLog);
    fields.Add("VehicleSubstrateColider", &DrivableVehicle::VehicleSubstrateColider);
    fields.Add("Wheels", &DrivableVehicle::Wheels);
    fields.Add("VehicleControllerPrefab", &DrivableVehicle::VehicleControllerPrefab).Required();
    fields.Add("VehicleSpecificPrefab", &DrivableVehicle::VehicleSpecificPrefab);
    fields.Add("SoundsPrefab", &DrivableVehicle::SoundsPrefab);
    fields.Add("SimpleModel", &DrivableVehicle::SimpleModel);
    fields.Add("CanUse", &DrivableVehicle::CanUse);
    fields.Add("m_Renderers", &DrivableVehicle::m_Renderers);
    fields.Add("m_Colors", &DrivableVehicle::m_Colors);
    fields.Add("Tuning", &DrivableVehicle::Tuning);
    fields.Add("Acceleration", &DrivableVehicle::Acceleration);
    fields.Add("MaxSpeed", &DrivableVehicle::MaxSpeed);
    fields.Add("DamagePerSpeed", &DrivableVehicle::DamagePerSpeed);
    fields.Add("SpeedForImpact", &DrivableVehicle::SpeedForImpact);
    fields.Add("DamagingFromCollision", &DrivableVehicle::DamagingFromCollision);
    fields.Add("VehiclePoints", &DrivableVehicle::VehiclePoints);
    fields.Add("WaterSensor", &DrivableVehicle::WaterSensor);
    fields.Add("MaxAcceptableWaterHigh", &DrivableVehicle::MaxAcceptableWaterHigh);
    fields.Add("ToSitPositionLerpTic", &DrivableVehicle::ToSitPositionLerpTic);
    fields.Add("ExitRightMinDistance", &DrivableVehicle::ExitRightMinDistance);
    fields.Add("ExitLeftMinDistance", &DrivableVehicle::ExitLeftMinDistance);
    fields.Add("ExitUpMinDistance", &DrivableVehicle::ExitUpMinDistance);
    fields.Operation("DestroyVehicle", &DrivableVehicle::DestroyVehicle);
}

// Looked up at first use and then kept. While nothing is found the search is repeated on each call
// and the result is null, which the callers here check for.
engine::Rigidbody* DrivableVehicle::MainRigidbody() {
    if (!mainRigidbody) mainRigidbody = Get<engine::Rigidbody>();
    return mainRigidbody.Get();
}

VehicleStatus* DrivableVehicle::GetVehicleStatus() {
    if (!vehStatus) vehStatus = FindInChildren<VehicleStatus>(true);
    return vehStatus.Get();
}

// The pointer leads into the prefab itself, not into a copy, so a write through it would reach the
// other vehicles that use the same prefab.
VehicleSpecific* DrivableVehicle::SpecificTemplate() const {
    return VehicleSpecificPrefab ? VehicleSpecificPrefab->Get<VehicleSpecific>() : nullptr;
}

// White stands in for an index that matches no colour, as when `m_Colors` is empty and `Init`
// picks none.
engine::Color DrivableVehicle::GetVehicleColor() const {
    if (m_ColorIndex < 0 || m_ColorIndex >= static_cast<int>(m_Colors.size())) return engine::kWhite;
    return m_Colors[static_cast<size_t>(m_ColorIndex)];
}

float DrivableVehicle::Speed() {
    engine::Rigidbody* body = MainRigidbody();
    return body ? vehicle::ForwardSpeedKmh(body->Velocity(), Forward()) : 0;
}

bool DrivableVehicle::DriverIsVulnerable() {
    VehicleStatus* status = GetVehicleStatus();
    return !status || !status->IsArmored;
}

void DrivableVehicle::ApplyStabilization(float /*force*/) {}

void DrivableVehicle::OnDriverStatusDamageEvent(float /*damage*/, HitEntity* /*owner*/) {}

void DrivableVehicle::CheckLocationOnGround() {
    OnGround = true;
}

void DrivableVehicle::SetDummyDriver(game::DummyDriver* driver) {
    if (!driver) return;
    DummyDriver = driver;
    CurrentDriver = driver->DriverStatus;
    engine::Ref<DrivableVehicle> self(this);
    PoolManager::Instance().AddBeforeReturnEvent(&driver->Owner(), PoolEvent(this, [self](engine::Object&) {
        if (!self) return;
        self->DummyDriver = nullptr;
        auto* interactions = PlayerInteractionsManager::Instance();
        // For the player's last vehicle just the dummy is forgotten. `ResetDriver` would also
        // clear the current driver and the faction, which by then may be the ones set for the
        // player.
        if (interactions && interactions->LastDrivableVehicle.Get() == self.Get()) return;
        self->ResetDriver();
    }));
}

namespace {

// Holds plain pointers, entered in `OnCreate` and erased in `OnDestroy`. `DeInit` leaves the entry
// in place, so the list can hold vehicles that are not in use.
struct MadeVehicles {
    std::vector<DrivableVehicle*> List;
};

}  // namespace

const std::vector<DrivableVehicle*>& DrivableVehicle::Made() {
    return engine::App().State<MadeVehicles>().List;
}

float DrivableVehicle::DistanceToBody(const engine::Vec3& point) const {
    return engine::Distance(ClosestBodyPoint(point), point);
}

// Triggers and disabled shapes are passed over, so a sensor volume does not make the body seem
// larger. With no solid shape at all the vehicle's own position is returned.
engine::Vec3 DrivableVehicle::ClosestBodyPoint(const engine::Vec3& point) const {
    float nearest = engine::kInfinity;
    engine::Vec3 closest = Position();
    for (const engine::Collider* shape : Owner().FindAllInChildren<engine::Collider>()) {
        if (shape->IsTrigger() || !shape->Enabled()) continue;
        const engine::Vec3 on = shape->ClosestPoint(point);
        if (const float d = engine::Distance(on, point); d < nearest) {
            nearest = d;
            closest = on;
        }
    }
    return closest;
}

void DrivableVehicle::OnCreate() {
    engine::App().State<MadeVehicles>().List.push_back(this);
    AnimateGetInOut = true;
    vehicleSource = FindInChildren<VehicleSource>(true);
    if (vehicleSource) {
        // This box later serves `AddObstacle` and is the second choice for the inertia tensor; a
        // vehicle without it gets no obstacle.
        boxSource = vehicleSource->SourceCollider();
        vehicleSource->SetRootVehicle(this);
    } else {
        engine::LogError("{} DrivableVehicle has no VehicleSource", Owner().Name);
    }
    isTransformer = Owner().Get<CarTransformer>() != nullptr;
}

void DrivableVehicle::OnDestroy() {
    // `FindState` may give null, so a vehicle destroyed after the list is gone skips the erase.
    if (auto* made = engine::App().FindState<MadeVehicles>()) std::erase(made->List, this);
}

void DrivableVehicle::Init() {
    // Otherwise a reused vehicle that soon meets the same object would have its first damage
    // reduced by a crash from its previous use.
    lastCrash = {};
    if (!m_Colors.empty()) m_ColorIndex = engine::App().Random().Range(0, static_cast<int>(m_Colors.size()));
    if (!VehicleControllerPrefab) {
        throw std::runtime_error(Owner().Name + " DrivableVehicle is missing VehicleControllerPrefab");
    }
    if (VehicleStatus* status = GetVehicleStatus()) {
        status->Initialization(true, true);
        statusWoken = true;
    }
    ApplyCenterOfMass(VehiclePoints.CenterOfMass.Get());
    if (Tuning) {
        for (auto& renderer : m_Renderers) {
            if (renderer) renderer->Properties().SetColor("_ColorTint", GetVehicleColor());
        }
    }
    if (!WaterSensor) WaterSensor = FindInChildren<game::WaterSensor>(true);
    if (WaterSensor) WaterSensor->Init();
}

void DrivableVehicle::DeInit() {
    AnimateGetInOut = true;
    // Pooled while a controller still finishes (it exploded during the exit clip): the release ends here, once.
    FinishRelease();
    if (controller) {
        // The member is emptied before the controller shuts down, so whatever that calls already
        // sees a vehicle without a controller.
        engine::Ref<VehicleController> attached = controller;
        controller = nullptr;
        attached->DeInit();
        if (!PoolManager::Instance().ReturnToPool(attached.Get())) attached->Owner().Destroy();
    }
    RemoveObstacle();
    if (WaterSensor) WaterSensor->Reset();
    DeepInWater = false;
    // The level is compared with world heights, so it is put far down rather than at zero, which
    // would count as flooded for a vehicle standing well below height zero.
    waterDepth = -1000;
    CurrentDriver = nullptr;
    DummyDriver = nullptr;
}

// Uses the full length of the velocity, not the signed km/h of `Speed`, so a vehicle that slides
// sideways or falls is refused as well.
bool DrivableVehicle::IsAbleToEnter() {
    engine::Rigidbody* body = MainRigidbody();
    const float speed = body ? engine::Length(body->Velocity()) : 0;
    return speed < MaxSpeedToEnter && !isTransformer && CanUse;
}

// Compares the distances to two marks, one unit to either side of the body. A point exactly midway
// counts as right, because the test is strict.
bool DrivableVehicle::PointOnTheLeft(const engine::Vec3& point) {
    engine::Rigidbody* body = MainRigidbody();
    const engine::Object& frame = body ? body->Owner() : Owner();
    const engine::Vec3 position = frame.Position();
    const engine::Vec3 right = frame.Right();
    return engine::Distance(point, position - right) < engine::Distance(point, position + right);
}

void DrivableVehicle::ConstraintsSetup(bool /*isIn*/) {}

void DrivableVehicle::Drive(game::Player& driver) {
    if (!VehicleControllerPrefab || controller) return;
    // A controller still finishing an earlier exit is released first, so its event and its model come back.
    FinishRelease();
    ChangeSubstrate(false);
    VehicleStatus* status = GetVehicleStatus();
    // A vehicle set down outside the pool never had its status woken by `Init`: its first driver wakes it, whole
    // and known to the game's targets.
    if (status && !statusWoken) {
        status->Initialization(true, true);
        statusWoken = true;
    }
    if (status) {
        status->SetCameraIgnoreCollision();
        status->Faction = driver.Faction;
    }
    if (engine::Rigidbody* body = MainRigidbody()) {
        body->SetVelocity(engine::kZero);
        body->SetAngularVelocity(engine::kZero);
    }
    engine::Object* copy = PoolManager::Instance().GetFromPool(*VehicleControllerPrefab);
    if (!copy) return;
    controller = copy->Get<VehicleController>();
    // With the wrong kind of prefab the copy goes straight back and `controller` stays null, so a
    // later `Drive` can try again.
    if (!controller) {
        engine::LogError("{} has no VehicleController", VehicleControllerPrefab->Path());
        PoolManager::Instance().ReturnToPool(copy);
        return;
    }
    // The simple model is hidden below for as long as the controller copy is out. Tying its return
    // to the copy's own way back to the pool covers `GetOut` and `DeInit` alike.
    engine::Ref<DrivableVehicle> self(this);
    PoolManager::Instance().AddBeforeReturnEvent(copy, PoolEvent(this, [self](engine::Object&) {
                                                     if (self && self->SimpleModel) self->SimpleModel->SetActive(true);
                                                 }));
    copy->SetParent(&Owner(), false);
    copy->SetLocalPosition(engine::kZero);
    copy->SetLocalRotation(engine::kIdentity);
    controller->Init(*this);
    if (SimpleModel) SimpleModel->SetActive(false);
    // Done once the controller is in place; the early returns above leave the traffic driver in
    // his seat.
    if (auto* traffic = FindInChildren<TrafficDriver>()) {
        if (!PoolManager::Instance().ReturnToPool(&traffic->Owner())) traffic->Owner().Destroy();
    }
    if (auto* hub = GameEventManager::Find()) hub->Event.GetIntoVehicleEvent(this);
    AnimateGetInOut = true;
}

void DrivableVehicle::SteerStabilization(float /*steer*/) {}

void DrivableVehicle::GetOut() {
    CurrentDriver = nullptr;
    if (controller) {
        // There is one slot for a finishing controller, so an earlier one is released before its
        // reference is overwritten.
        FinishRelease();
        oldController = controller;
        controller = nullptr;
        engine::Ref<DrivableVehicle> self(this);
        engine::Ref<VehicleController> released = oldController;
        // `oldController` is set before this call because the callback compares against it, even
        // if it comes at once. A callback that comes after the release has already run, or after
        // another controller took the slot, matches nothing and is ignored.
        released->DeInit([self, released] {
            if (self && self->oldController.Get() == released.Get()) self->FinishRelease();
        });
    }
    if (VehicleStatus* status = GetVehicleStatus()) {
        status->RemoveCameraIgnoreCollision();
        status->Faction = Faction::NoneFaction;
    }
}

void DrivableVehicle::FinishRelease() {
    if (!oldController) return;
    engine::Ref<VehicleController> released = oldController;
    // Emptied before anything else happens, so a nested call or a late callback stops at the check
    // above and the controller is released once.
    oldController = nullptr;
    ChangeSubstrate(true);
    // Whatever the controller still waited for is cut short: the base release runs now, without its waits.
    released->StopRoutines();
    // Naming the class switches off virtual dispatch, so a derived controller's own `DeInit` is
    // not started a second time. The empty callback means nothing comes back here.
    released->VehicleController::DeInit({});
    if (!PoolManager::Instance().ReturnToPool(released.Get())) released->Owner().Destroy();
    if (auto* hub = GameEventManager::Find()) hub->Event.GetOutVehicleEvent(this);
}

bool DrivableVehicle::AddObstacle() {
    // False means that nothing was added, either because an obstacle is already there or because
    // there is no box to shape it.
    if (obstacle || !boxSource) return false;
    // The vehicle's box, carved out of the walkways so that people walk round it, standing or moving.
    const engine::Object& box = boxSource->Owner();
    // The obstacle sits on the vehicle while the box may sit on a scaled child, so the size takes
    // the ratio of the two scales. A child at scale 2 doubles it, and a scale on the vehicle
    // itself cancels out. The centre is carried over through world space for the same reason.
    const engine::Vec3 scale = box.LossyScale() / Owner().LossyScale();
    auto& carving = Owner().Add<engine::NavObstacle>();
    carving.Size = boxSource->Size() * scale;
    carving.Center = Owner().InverseTransformPoint(box.TransformPoint(boxSource->Center()));
    obstacle = &carving;
    return true;
}

void DrivableVehicle::RemoveObstacle() {
    engine::NavObstacle* carving = obstacle.Get();
    obstacle = nullptr;
    if (!carving) return;
    // Switched off as well as destroyed, so the end of the carving does not hang on when the
    // destruction takes effect.
    carving->SetEnabled(false);
    carving->Destroy();
}

const std::vector<engine::WheelCollider*>& DrivableVehicle::AllWheels() const {
    // The search runs once, even when it finds no wheels; wheels added afterwards are not noticed.
    // The flag is needed because an empty list is a valid result.
    if (!wheelsFound) {
        wheelColliders = Owner().FindAllInChildren<engine::WheelCollider>(true);
        wheelsFound = true;
    }
    return wheelColliders;
}

void DrivableVehicle::StopVehicle() {
    for (engine::WheelCollider* wheel : AllWheels()) wheel->BrakeTorque = BrakeTorqueOnStart;
}

void DrivableVehicle::OnEnable() {
    StopVehicle();
    // Makes the first step test the water at once instead of waiting out a period.
    waterCheckTimer = 0;
}

void DrivableVehicle::OnCollisionSpecific(const engine::Contact& /*contact*/) {}

void DrivableVehicle::OpenVehicleDoor(VehicleDoor /*door*/, bool /*isGettingIn*/) {}

engine::Vec3 DrivableVehicle::GetExitPosition(bool toLeft) {
    // Door point 0 is the left, the driver's; 1 the right.
    engine::Object* point = VehiclePoints.EnterPoint(toLeft ? 0 : 1);
    // With no right door the left one's point serves for both sides. Without any points the exit
    // is measured out from the vehicle's centre.
    if (!point) point = VehiclePoints.EnterPoint(0);
    return point ? point->Position() : Position() + (toLeft ? -Right() : Right()) * ExitLeftMinDistance;
}

// Returns whether the left side is blocked, and `offset` holds the way out in both cases: left if
// free, else right, else up. The left side needs a clear ray at half the vehicle's height and,
// unless `horizontalCheckOnly` is set, room for a standing person at the door. So a clear ray with
// a post beside the door still returns true and sends the driver right.
bool DrivableVehicle::IsDoorBlockedOffset(engine::LayerMask blockedLayerMask, engine::Object* /*driver*/,
                                          engine::Vec3& offset, bool horizontalCheckOnly) {
    auto& physics = engine::App().State<engine::Physics>();
    const VehicleSpecific* specific = SpecificTemplate();
    const float height = specific ? specific->MaxHeight : VehicleSpecific{}.MaxHeight;
    const engine::Vec3 origin = Position() + Up() * height * 0.5f;
    const engine::QueryOptions options{blockedLayerMask, engine::QueryTriggers::Ignore};
    const bool leftHit = physics.Raycast({origin, -Right()}, ExitLeftMinDistance, options).has_value();
    bool boxFree = true;
    if (!horizontalCheckOnly) {
        if (engine::Object* door = VehiclePoints.EnterPoint(0)) {
            for (engine::Collider* collider : physics.OverlapBox(
                     door->Position() + Up(), {AverageHumanRadius, AverageHumanHeight * 0.5f, AverageHumanRadius},
                     Rotation(), options)) {
                // The vehicle's own colliders do not block its door. The comparison is with the
                // root object, so it recognises them while the vehicle is at the top of its
                // hierarchy.
                if (&collider->Owner().Root() != &Owner()) boxFree = false;
            }
        }
    }
    if (!leftHit && boxFree) {
        offset = -Right() * ExitLeftMinDistance;
        return false;
    }
    const bool rightHit = physics.Raycast({origin, Right()}, ExitRightMinDistance, options).has_value();
    offset = rightHit ? engine::kUp * ExitUpMinDistance : Right() * ExitRightMinDistance;
    return true;
}

// The two take turns: wheels while driven, the substrate collider once the controller is released.
// If either is unset neither is touched, since switching one alone could leave the vehicle with
// nothing to stand on.
void DrivableVehicle::ChangeSubstrate(bool isSubstrate) {
    if (!VehicleSubstrateColider || !Wheels) return;
    VehicleSubstrateColider->SetActive(isSubstrate);
    Wheels->SetActive(!isSubstrate);
}

void DrivableVehicle::ApplyCenterOfMass(engine::Object* point) {
    engine::Rigidbody* body = MainRigidbody();
    if (!body || !point) return;
    // Undoes the vehicle's rotation but not its scale. A point 0.5 under the origin of a level
    // vehicle gives (0, -0.5, 0) whatever its heading and place.
    const engine::Vec3 local = engine::Inverse(Rotation()) * (point->Position() - Position());
    body->SetCenterOfMass(local);
    CalculateInertiaTensor();
}

void DrivableVehicle::CalculateInertiaTensor() {
    engine::Rigidbody* body = MainRigidbody();
    VehicleStatus* status = GetVehicleStatus();
    if (!body || !status) return;
    // The box beside the status is preferred, then the one from the `VehicleSource`. With neither,
    // or without a status, the body keeps the tensor it has.
    auto* collider = status->Get<engine::BoxCollider>();
    if (!collider && boxSource) collider = boxSource.Get();
    if (!collider) return;
    const engine::Vec3 scale = collider->Owner().LossyScale();
    body->SetInertiaTensor(vehicle::BoxInertia(body->Mass(), collider->Size() * scale));
    // Any spin is dropped with the change, so calling this on a moving vehicle stops its turning.
    body->SetAngularVelocity(engine::kZero);
}

void DrivableVehicle::ResetDriver() {
    CurrentDriver = nullptr;
    if (VehicleStatus* status = GetVehicleStatus()) status->Faction = Faction::NoneFaction;
}

void DrivableVehicle::DestroyVehicle() {
    // Where there is a traffic driver the whole job is his, and nothing more is done here.
    if (auto* traffic = FindInChildren<TrafficDriver>()) {
        traffic->DestroyVehicle();
        return;
    }
    if (PoolManager::Instance().ReturnToPool(&Owner())) return;
    if (GameManager::ShowDebugs()) engine::LogInfo("Shouldn't happen: Vehicle Destroy on DrivableVehicle");
    Owner().Destroy();
}

void DrivableVehicle::VerySlowUpdate() {
    VehicleStatus* status = GetVehicleStatus();
    if (status && status->IsPlayerCar()) return;
    // The one he drives is where he is, even in the moment before the sectors round it have woken (a teleport, the
    // garage's delivery): it is not put away under him.
    if (controller) return;
    auto* sectors = Instances::Find<SectorManager>();
    // A scene without a `SectorManager` puts no vehicle away on this path.
    if (sectors && !sectors->IsInActiveSector(Owner())) DestroyVehicle();
}

void DrivableVehicle::OnStep() {
    const float dt = World().Time().Delta();
    verySlowUpdateProc.ProceedOnFixedUpdate();
    // Falls by 2 a second, so the 1 set in `Effects` reaches zero after half a second. It stops
    // soon after passing -1 instead of running down without end.
    if (hitTimer > -1) hitTimer -= 2 * dt;
    waterCheckTimer -= dt;
    if (waterCheckTimer <= 0) {
        waterCheckTimer = kWaterCheckPeriod;
        // `Up().y` shrinks the limit as the vehicle tips over. At height 2 with a limit of 1.5 the
        // water must pass 3.5 when it stands upright, 2 when it lies on its side and 0.5 when it
        // is on its roof. The level compared is the one read in an earlier step, as the sensor is
        // asked further down.
        DeepInWater = waterDepth > Position().y + Up().y * MaxAcceptableWaterHigh;
    }
    if (WaterSensor) {
        waterDepth = WaterSensor->CurrWaterSurfaceHeight();
        if (WaterSensor->InWater()) Wade(dt);
        // Runs on each step spent this deep, not once on going under; `DeepInWater` keeps its
        // value between the timed checks.
        if (WaterSensor->InWater() && DeepInWater && CurrentDriver) {
            CurrentDriver->Drowning(waterDepth, 1);
            if (auto* hub = GameEventManager::Find()) hub->Event.VehicleDrawingEvent(this);
        }
    }
    DrowningDummyDriver();
    CheckLocationOnGround();
}

void DrivableVehicle::Wade(float dt) {
    engine::Rigidbody* body = MainRigidbody();
    if (!body || body->IsKinematic()) return;
    // How far the origin lies below the surface. It becomes a share that reaches 1 at
    // `kWaterHullHeight`, so the forces grow with depth instead of setting in at full strength.
    const float under = waterDepth - Position().y;
    if (under <= 0) return;
    // The water holds it up a little and slows it: it settles nose first, the heavy engine under the bonnet, and
    // goes under over some seconds rather than dropping to the bottom like a stone.
    const float share = std::min(under / kWaterHullHeight, 1.0f);
    body->AddForce(engine::kUp * (9.81f * kWaterLift * share), engine::ForceMode::Acceleration);
    // The lift is an acceleration but this is a force, hence the mass: light and heavy vehicles
    // then sink alike. Applied ahead of the origin, it also turns the nose down.
    body->AddForceAtPosition(engine::kUp * (-9.81f * kWaterNoseHeavy * share * body->Mass()),
                             Position() + Forward() * kWaterNoseReach);
    // Held at zero or above, so that a long step can stop the vehicle but not throw it backwards.
    // With a drag times share of 2, a step of 0.02 s keeps 0.96 of the speed, while one of 0.6 s
    // would give -0.2 without the limit.
    const float keep = std::max(0.0f, 1 - kWaterDrag * share * dt);
    body->SetVelocity(body->Velocity() * keep);
    body->SetAngularVelocity(body->AngularVelocity() * keep);
}

void DrivableVehicle::DrowningDummyDriver() {
    if (!DeepInWater || !DummyDriver) return;
    DummyDriver->DropRagdoll(nullptr, engine::kZero, false, true, waterDepth);
    ResetDriver();
}

void DrivableVehicle::HandleContact(const engine::Contact& contact) {
    // Comes before the speed check, because some sounds and particles are due for contacts too
    // slow to do damage.
    Effects(contact);
    if (contact.Points.empty() || !contact.Other) return;
    const float impact = contact.ApproachSpeed();
    if (std::abs(impact) < SpeedForImpact) return;
    const engine::ContactPoint& first = contact.Points.front();
    const int layer = contact.Other->Owner().Layer;
    HitEntity* driver = CurrentDriver.Get();
    // Asked once and kept for both branches below. `CrashDamage` remembers what it has counted, so
    // a second call for the same contact would give 0.
    const float damage = CrashDamage(contact, vehicle::ImpactDamage(impact, SpeedForImpact, DamagePerSpeed));
    if (layer == engine::LayerNamed("BigDynamic")) {
        // The status may sit below the touched object or above it, so both ways are searched. The
        // vehicle's own status is ruled out, or it would hit itself.
        auto* other = contact.Other->Owner().FindInChildren<VehicleStatus>();
        if (!other) other = contact.Other->FindInParents<VehicleStatus>();
        if (other && other != GetVehicleStatus() && damage > 0) {
            other->OnHit(DamageType::Collision, driver, damage, first.Point,
                         engine::Normalized(first.Point - Position()), 0);
        }
    }
    // Here the damage goes to this vehicle, whereas the branch above hurts the other one. The
    // layers exclude each other, so one contact does one or the other.
    if (DamagingFromCollision &&
        (layer == engine::LayerNamed("ComplexStaticObject") || layer == engine::LayerNamed("SimpleStaticObject") ||
         layer == engine::LayerNamed("Terrain"))) {
        if (VehicleStatus* status = GetVehicleStatus(); status && damage > 0) {
            status->OnHit(DamageType::Collision, driver, damage, first.Point, engine::Normalized(first.Normal), 0);
        }
    }
    OnCollisionSpecific(contact);
}

// Counts a run of contacts with the same thing as one crash that costs as much as its hardest
// contact. Damages of 10, 25 and 20 in quick succession add 10, 15 and 0, which makes 25 and not
// 55.
float DrivableVehicle::CrashDamage(const engine::Contact& contact, float damage) {
    // The body is preferred to the collider's object, so touching several parts of one vehicle
    // still counts as one opponent.
    engine::Object* with = contact.OtherBody ? &contact.OtherBody->Owner() : &contact.Other->Owner();
    const double now = World().Time().Now();
    if (lastCrash.with.Get() != with || now - lastCrash.at > kOneCrashTime) lastCrash = {with, now, 0};
    // Moved on with each contact, so a long scrape stays one crash until the two are apart for
    // more than `kOneCrashTime`. One opponent is remembered at a time, and touching another starts
    // the count anew.
    lastCrash.at = now;
    const float added = std::max(0.0f, damage - lastCrash.hardest);
    lastCrash.hardest = std::max(lastCrash.hardest, damage);
    return added;
}

void DrivableVehicle::Effects(const engine::Contact& contact) {
    if (contact.Points.empty() || !contact.Other) return;
    const int layer = contact.Other->Owner().Layer;
    if (layer == engine::LayerNamed("Terrain")) return;
    const float s = std::abs(contact.ApproachSpeed());
    const engine::Vec3 point = contact.Points.front().Point;
    // Particles come from the controller, so a vehicle that nobody drives makes the sound alone.
    auto particles = [&] {
        if (controller) controller->Particles(contact);
    };
    if (layer == engine::LayerNamed("Character")) {
        if (s <= kLightHitSpeed) return;
        auto* player = contact.Other->FindInParents<game::Player>();
        // A player who carries a `Transformer` sounds like a car when struck, not like a person.
        const bool robot = player && contact.Other->Owner().Tag == "Player" && player->Get<Transformer>();
        PlayAt(point, robot ? TypeOfSound::CarHitCar : TypeOfSound::CarHitHuman);
        return;
    }
    if (layer == engine::LayerNamed("SimpleStaticObject") || layer == engine::LayerNamed("ComplexStaticObject")) {
        PlayAt(point, s >= kStrongHitSpeed ? TypeOfSound::StrongCarHit : TypeOfSound::CarHit);
        particles();
        return;
    }
    if ((layer == engine::LayerNamed("BigDynamic") && s > kLightHitSpeed) || layer == 0) {
        PlayAt(point, s >= kStrongHitSpeed ? TypeOfSound::StrongCarHit : TypeOfSound::CarHitCar);
        particles();
        return;
    }
    const bool small = layer == engine::LayerNamed("SmallDynamic") || layer == engine::LayerNamed("StreetProp");
    if (small && s > kSmallDynamicHitSpeed) {
        if (contact.OtherBody) {
            // The timer is shared with the branch below, so a run of small props gives at most
            // about two sounds a second. Loose things with a mass of 5 or more stay silent here.
            if (contact.OtherBody->Mass() < 5 && hitTimer < 0) {
                hitTimer = 1;
                PlayAt(point, TypeOfSound::CarHitHuman);
            }
        } else if (hitTimer <= 0) {
            hitTimer = 1;
            PlayAt(point, s >= kStrongHitSpeed ? TypeOfSound::StrongCarHit : TypeOfSound::CarHit);
            particles();
        }
    }
}

// Types that have more to do when roped do it first and then call this, as the motorcycle does
// after dropping its rider. Without a body there is nothing to pull.
void DrivableVehicle::Drag(const engine::RaycastHit& hit, engine::Rigidbody& source) {
    constexpr float kRopeAcross = 1.5f;
    if (engine::Rigidbody* body = MainRigidbody()) {
        RopeDragAbility::Push(*body, kRopeAcross, 1, RopeDragAbility::MovingTargetOffset(hit), hit, source);
    }
}

}  // namespace game
