/*
 * Runs a car's visible driver from seating to leaving. InitDriver borrows a seated model and a
 * damageable seat from the pool and links them to the car. The driver then leaves by the timed
 * climb-out that InitOutOfVehicle starts or by the immediate fall of DropRagdoll; each takes an
 * NPC through TakeNpc and clears driverOnVehicle, so the other can't start as well. Once through,
 * both give the traffic driver, model, seat and this object back to the pool. DriverDie may come
 * first: it leaves the model seated and sets DriverDead, which later changes the exit point, the
 * wait and what becomes of the NPC.
 */
#include "game/traffic/DummyDriver.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SmartHumanoidAnimationController.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/controllers/SmartHumanoidWeaponController.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/SurfaceSensor.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/TrafficDriver.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {
namespace {

// Zero-based indices into the car's EnterFromPositions.
constexpr int kFreeExit = 0;
constexpr int kForcedExit = 2;
constexpr int kDeadExit = 4;

}  // namespace

REGISTER_TYPE(DummyDriver);

int ExitEntryPoint(bool forced, bool dead, int entryPointCount) {
    if (entryPointCount <= 0) return -1;
    // Death outranks force: a dead driver in a forced exit wants 4. With five entries he gets 4;
    // with four that is out of range and he gets 0, not the forced 2.
    const int wanted = dead ? kDeadExit : forced ? kForcedExit : kFreeExit;
    return wanted < entryPointCount ? wanted : kFreeExit;
}

engine::Rigidbody* SpineBody(engine::Object& hips) {
    engine::Object* spine = hips.Find("spine");
    if (!spine) return nullptr;
    // Nearest first: a bare spine bone hands its push to the chest above it, not to an arm further up the chain.
    std::vector<engine::Object*> level{spine};
    // Each pass tests one whole depth and gathers the next; the walk ends with null once a depth
    // has no bones.
    while (!level.empty()) {
        std::vector<engine::Object*> next;
        for (engine::Object* bone : level) {
            if (auto* body = bone->Get<engine::Rigidbody>()) return body;
            for (const auto& child : bone->Children()) next.push_back(child.get());
        }
        level = std::move(next);
    }
    return nullptr;
}

void CopyTransformRecurse(const engine::Object& ideal, engine::Object& model) {
    // The root's own local pose is overwritten too, so a caller that wants the model elsewhere
    // must place it afterwards, as DropRagdoll does.
    model.SetLocalPose(ideal.LocalPosition(), ideal.LocalRotation());
    model.SetLocalScale(ideal.LocalScale());
    // The walk follows the model's children: bones only `ideal` has are ignored, and bones only
    // the model has keep their pose, with everything below them.
    for (const auto& child : model.Children()) {
        for (const auto& idealChild : ideal.Children())
            if (idealChild->Name == child->Name) {
                CopyTransformRecurse(*idealChild, *child);
                break;
            }
    }
}

// Only the templates and the two animation lengths are listed; DriverDead and DriverStatus are
// run-time state that InitDriver sets.
void DummyDriver::Describe(engine::Fields<DummyDriver>& fields) {
    fields.Add("DriverModel", &DummyDriver::DriverModel);
    fields.Add("DriverNPC", &DummyDriver::DriverNPC);
    fields.Add("DriverVehStatusPrefab", &DummyDriver::DriverVehStatusPrefab);
    fields.Add("forceGetOutAnimationLength", &DummyDriver::forceGetOutAnimationLength);
    fields.Add("getOutAnimationLength", &DummyDriver::getOutAnimationLength);
}

void DummyDriver::InitDriver(DrivableVehicle& drivableVehicle) {
    if (!DriverModel) return;
    PoolManager& pool = PoolManager::Instance();
    engine::Object* model = pool.GetFromPool(*DriverModel, drivableVehicle.Position(), drivableVehicle.Rotation());
    // No member has changed up to here, so a pool with nothing to give leaves the driver as it
    // was.
    if (!model) return;
    driverOnVehicle = true;
    model->SetParent(&Owner());
    initedDriverModel = model;
    localDrivableVehicle = &drivableVehicle;
    const VehicleSpecific* specific = drivableVehicle.SpecificTemplate();

    // A seat still held from an earlier call is kept, so its return hook is not added a second
    // time.
    if (!driverStatusGO && DriverVehStatusPrefab) {
        if (engine::Object* seat = pool.GetFromPool(*DriverVehStatusPrefab)) {
            // On the hips the seat follows the body when a skeleton's pose is copied onto the
            // model; without that bone it hangs on the model's root.
            engine::Object* hips = model->Find(kHipsBone);
            seat->SetParent(hips ? hips : model, false);
            if (specific)
                seat->SetLocalPose(specific->DriverStatusPosition, engine::Euler(specific->DriverStatusRotation));
            driverStatusGO = seat;
            pool.AddBeforeReturnEvent(seat, PoolEvent(this, [this](engine::Object&) {
                                          // A dead driver's seat goes before his car: the car is left without a
                                          // driver, not with one in the pool that would read as the player's.
                                          if (DrivableVehicle* car = localDrivableVehicle.Get();
                                              car && DriverStatus && car->CurrentDriver.Get() == DriverStatus.Get())
                                              car->CurrentDriver = nullptr;
                                          // Cleared after the comparison above, which needs
                                          // DriverStatus to tell this seat from another driver.
                                          // Whoever returns the seat, the tests of driverStatusGO
                                          // elsewhere then see that it is gone.
                                          driverStatusGO = nullptr;
                                          DriverStatus = nullptr;
                                      }));
        }
    }
    // Null without a seat or when the prefab carries no DriverStatus; the driver is seated all the
    // same, and TakeNpc then leaves a living NPC's health alone.
    DriverStatus = driverStatusGO ? driverStatusGO->Get<game::DriverStatus>() : nullptr;
    if (DriverStatus) DriverStatus->Init(Owner(), drivableVehicle.DriverIsVulnerable());
    drivableVehicle.SetDummyDriver(this);
    // Returning this object takes the seat along even if DeInitDriver has not run; if it has, the
    // reference is already null.
    pool.AddBeforeReturnEvent(this, PoolEvent(this, [this](engine::Object&) {
                                  if (driverStatusGO) PoolManager::Instance().ReturnToPool(driverStatusGO.Get());
                              }));
    DriverDead = false;
    if (specific && specific->Skeleton) {
        driverIdeal = specific->Skeleton;
        CopyTransformRecurse(*specific->Skeleton, *model);
    } else if (const engine::Object* seat = drivableVehicle.VehiclePoints.DriverPosition.Get()) {
        // A car without a seated skeleton: the figure's own clip seats it, at the driver's place.
        model->SetPose(seat->Position(), seat->Rotation());
    }
}

void DummyDriver::DeInitDriver() {
    PoolManager& pool = PoolManager::Instance();
    // A model the pool refuses is destroyed, so it doesn't stay behind in the car.
    if (initedDriverModel && !pool.ReturnToPool(initedDriverModel.Get())) initedDriverModel->Destroy();
    initedDriverModel = nullptr;
    driverIdeal = nullptr;
    initedStatusNpc = nullptr;
    // The hook added in InitDriver clears driverStatusGO and DriverStatus, so they are not reset
    // here, and a repeated call finds nothing to return.
    if (driverStatusGO) pool.ReturnToPool(driverStatusGO.Get());
}

void DummyDriver::DeInitTrafficDriver() {
    DrivableVehicle* car = localDrivableVehicle.Get();
    if (!car) return;
    if (TrafficDriver* driver = car->FindInChildren<TrafficDriver>(true)) PoolManager::Instance().ReturnToPool(driver);
}

// Poses the model as dead but leaves it seated and driverOnVehicle untouched, so InitOutOfVehicle
// or DropRagdoll can still bring the body out later.
void DummyDriver::DriverDie() {
    DrivableVehicle* car = localDrivableVehicle.Get();
    const VehicleSpecific* specific = car ? car->SpecificTemplate() : nullptr;
    if (specific && specific->SkeletonDead && initedDriverModel)
        CopyTransformRecurse(*specific->SkeletonDead, *initedDriverModel);
    DriverDead = true;
    DeInitTrafficDriver();
    if (!car) return;
    if (Autopilot* autopilot = car->FindInChildren<Autopilot>(true)) autopilot->DropPassangers();
    car->StopVehicle();
}

BaseNPC* DummyDriver::TakeNpc(bool counted) {
    if (!DriverNPC) return nullptr;
    PoolManager& pool = PoolManager::Instance();
    engine::Object* copy = pool.GetFromPool(*DriverNPC);
    BaseNPC* npc = copy ? copy->Get<BaseNPC>() : nullptr;
    // A prefab without a BaseNPC goes straight back, so a null result leaves nothing borrowed.
    if (!npc) {
        if (copy) pool.ReturnToPool(copy);
        return nullptr;
    }
    if (npc->WaterSensor) npc->WaterSensor->Reset();
    // The seat's health; a dead driver's seat is already back in the pool.
    if (npc->StatusNpc && (DriverStatus || DriverDead))
        npc->StatusNpc->Health.Current = DriverStatus ? DriverStatus->Health.Current : 0;
    initedStatusNpc = npc->StatusNpc.Get();
    // Only a driver who was counted lowers the count when it goes.
    TrafficManager* traffic = TrafficManager::Find();
    // The slot taken here is freed by the hook below. The hook captures `counted` by value, so
    // taking and freeing agree even if DriverDead changes before the NPC is returned.
    if (counted && traffic) traffic->TakePedestrianSlot(npc);
    // Held as a Ref so that the hook, which runs long after this call, can test it before use.
    engine::Ref<BaseNPC> kept(npc);
    pool.AddBeforeReturnEvent(copy, PoolEvent(this, [counted, kept](engine::Object&) {
                                  if (kept && kept->WaterSensor) kept->WaterSensor->Reset();
                                  if (!counted) return;
                                  if (TrafficManager* manager = TrafficManager::Find()) manager->FreePedestrianSlot();
                              }));
    return npc;
}

void DummyDriver::InitOutOfVehicle(bool force, HitEntity* disturber, bool isReplaceOnRagdoll) {
    if (!HaveDriver() || !driverOnVehicle) return;
    // Cleared before the routine starts: the climb-out spans many frames, and a second call or a
    // DropRagdoll in that time is turned away by the test above.
    driverOnVehicle = false;
    Start(OutOfVehicle(force, disturber, isReplaceOnRagdoll));
}

// Three stages split by waits: the NPC is prepared as a non-solid child of the car with its
// controller off, a frame later it replaces the model at the door, and after the animation it is
// released. Car, NPC and disturber are held as Refs and tested again, since they may be gone when
// a wait ends.
engine::Routine DummyDriver::OutOfVehicle(bool force, engine::Ref<HitEntity> disturber, bool isReplaceOnRagdoll) {
    engine::Ref<DrivableVehicle> car = localDrivableVehicle;
    if (!car) co_return;
    // If someone other than this seat is already the current driver, the faction is left as it is.
    if (!car->CurrentDriver || car->CurrentDriver.Get() == DriverStatus.Get())
        if (VehicleStatus* status = car->GetVehicleStatus()) status->Faction = Faction::NoneFaction;
    // A dead driver's NPC is not counted as a pedestrian; it goes back to the pool at the end of
    // this routine.
    engine::Ref<BaseNPC> npc = TakeNpc(!DriverDead);
    if (npc) {
        BaseControllerNPC* controller = nullptr;
        npc->ChangeController(BaseNPC::NPCControllerType::Smart, controller);
        if (auto* smart = dynamic_cast<SmartHumanoidController*>(controller)) {
            smart->InitBackToDummyLogic();
            if (smart->AnimationController)
                smart->AnimationController->StartInCar(static_cast<int>(car->GetVehicleType()), force, DriverDead);
        }
        // As the car's child the NPC moves along with it until the animation is over.
        npc->Owner().SetParent(&car->Owner());
        SetSolid(*npc, false);
        ShowController(*npc, false);
    }
    co_await engine::EndOfFrame();

    if (!car) co_return;
    const auto& entries = car->VehiclePoints.EnterFromPositions;
    const int exit = ExitEntryPoint(force, DriverDead, static_cast<int>(entries.size()));
    if (npc) {
        // With no entry point (-1), or an entry whose reference is empty, the NPC is put at the
        // car's own pose.
        engine::Object* door = exit >= 0 ? entries[static_cast<size_t>(exit)].Get() : nullptr;
        npc->Owner().SetPose(door ? door->Position() : car->Position(), door ? door->Rotation() : car->Rotation());
    }
    // The model goes only now that the NPC stands at the door, so the driver doesn't vanish in
    // between.
    if (initedDriverModel && !PoolManager::Instance().ReturnToPool(initedDriverModel.Get()))
        initedDriverModel->Destroy();
    initedDriverModel = nullptr;
    const VehicleSpecific* specific = car->SpecificTemplate();
    // Death outranks force here as well: a corpse waits 1.7 s, a forced exit takes the vehicle's
    // own length or, without a template, this component's (3 s by default), and a willing one 2.8
    // s by default.
    const float wait = DriverDead ? CorpseFallAnimationLength
                       : force    ? (specific ? specific->forceGetOutAnimationLength : forceGetOutAnimationLength)
                                  : getOutAnimationLength;
    co_await engine::Seconds(wait);

    if (npc) {
        ShowController(*npc, true);
        SetSolid(*npc, true);
        npc->Owner().SetParent(nullptr);
        engine::Ref<HumanoidStatusNPC> status(dynamic_cast<HumanoidStatusNPC*>(npc->StatusNpc.Get()));
        if (!DriverDead) {
            npc->QuietControllerType = BaseNPC::NPCControllerType::Pedestrian;
            if (auto* smart = dynamic_cast<SmartHumanoidController*>(npc->CurrentController()))
                smart->InitBackToDummyLogic();
            // Thrown out by the hero's move: it falls backwards from the door and gets up again.
            if (isReplaceOnRagdoll && status && status->ReplaceOnRagdoll(true)) {
                co_await engine::Seconds(World().Time().Delta());
                // Read once before the loop, so all pushes point the same way even if the car
                // turns meanwhile.
                const engine::Vec3 forward = Owner().Forward();
                const engine::Vec3 up = Owner().Up();
                // Each physics step pushes the hips 1400 backwards and 0.05 * 1400 = 70 upwards,
                // and the spine 2000 backwards. The status is tested every time because the NPC
                // may disappear during the wait.
                for (int step = 0; step < kThrowSteps && status; ++step) {
                    if (engine::Object* hips = status->GetRagdollHips()) {
                        if (auto* body = hips->Get<engine::Rigidbody>())
                            body->AddForce((up * kThrowLift - forward) * kThrowHipsForce);
                        if (engine::Rigidbody* body = SpineBody(*hips)) body->AddForce(-forward * kThrowSpineForce);
                    }
                    co_await engine::NextStep();
                }
            }
        } else {
            // He falls out lifeless, and the person is gone as a killed one is: only his body stays a while.
            if (status) status->ReplaceOnRagdoll(false);
            PoolManager::Instance().ReturnToPool(npc.Get());
        }
    }
    // A dead driver's NPC is already back in the pool, so null is passed and nobody is alarmed or
    // given a target.
    Finish(disturber.Get(), force, DriverDead ? nullptr : npc.Get());
}

void DummyDriver::SetSolid(BaseNPC& npc, bool solid) {
    if (solid) {
        // Only the colliders recorded on the way out are restored; one destroyed in the meantime
        // tests as null and is skipped.
        for (const auto& collider : madeTriggers)
            if (collider) collider->SetIsTrigger(false);
        madeTriggers.clear();
    } else {
        for (engine::Collider* collider : npc.Owner().FindAllInChildren<engine::Collider>(true)) {
            if (collider->IsTrigger()) continue;
            collider->SetIsTrigger(true);
            madeTriggers.emplace_back(collider);
        }
    }
    // Kinematic as long as the colliders are triggers: with nothing solid to hold it up, gravity
    // would pull the NPC through the road.
    if (engine::Rigidbody* body = npc.Owner().Get<engine::Rigidbody>()) body->SetIsKinematic(!solid);
}

void DummyDriver::ShowController(BaseNPC& npc, bool show) {
    BaseControllerNPC* controller = npc.CurrentController();
    if (controller == nullptr) return;
    // The weapon is switched through its own controller; an NPC with another kind of controller,
    // or without a weapon controller, has just the controller's object switched.
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(controller); smart && smart->WeaponController) {
        if (show)
            smart->WeaponController->ShowWeapon();
        else
            smart->WeaponController->HideWeapon();
    }
    controller->Owner().SetActive(show);
}

void DummyDriver::Finish(HitEntity* disturber, bool force, BaseNPC* npc) {
    // An officer let out for the player takes him on only while the police are after him: the stars may cool while
    // he climbs out, and the stand-down, which found him still in his seat, left him to shoot the player with every
    // star grey.
    FactionsManager* factions = FactionsManager::Find();
    // True only when every condition holds: a forced exit, a missing FactionsManager or a single
    // star leaves it false, and the officer is set on the disturber.
    const bool policeGaveUp = !force && npc && npc->StatusNpc && npc->StatusNpc->Faction == Faction::Police &&
                              factions && factions->Stars() == 0 && !factions->PoliceOnTheCase();
    if (disturber && npc && !policeGaveUp) {
        if (npc->StatusNpc) npc->StatusNpc->OnStatusAlarm(disturber);
        if (auto* smart = dynamic_cast<SmartHumanoidController*>(npc->CurrentController()))
            smart->AddPersonalTarget(disturber);
    }
    // Doesn't depend on the NPC, so throwing out a dead driver counts as well.
    if (disturber && disturber->Faction == Faction::Player && force)
        if (factions) factions->CommitedACrime();
    // Emptied before it is raised, so each handler runs once and one that subscribes during the
    // call is not wiped afterwards.
    const engine::Event<> exit = std::exchange(DummyExitEvent, {});
    exit.Raise();
    if (DrivableVehicle* car = localDrivableVehicle.Get()) car->StopVehicle();
    DeInitTrafficDriver();
    DeInitDriver();
    // Comes last, because the steps above still need the car reference and the model.
    PoolManager::Instance().ReturnToPool(this);
}

void DummyDriver::DropRagdoll(HitEntity* disturber, const engine::Vec3& direction, bool canWakeUp, bool isOnWater,
                              float waterHight) {
    if (!HaveDriver() || !driverOnVehicle) return;
    driverOnVehicle = false;
    BaseNPC* npc = TakeNpc(!DriverDead);
    if (npc) {
        // He falls from his seat as he sat there: his limbs posed like the seated figure's, whether the car's seated
        // skeleton or the figure's own clip posed that, and he stands where the figure sat.
        engine::Object& model = npc->RootModel ? *npc->RootModel : npc->Owner();
        // HaveDriver() held at the top and the model is returned only by DeInitDriver below, so
        // its pose can still be read here.
        CopyTransformRecurse(*initedDriverModel, model);
        npc->Owner().SetPose(initedDriverModel->Position(), initedDriverModel->Rotation());
        // The copy also wrote the seated figure's own local offset into RootModel. The owner now
        // stands at that very place, so the offset is zeroed or it would count twice; when the
        // model is the owner itself, SetPose has already replaced it.
        if (&model != &npc->Owner()) model.SetLocalPose(engine::kZero, engine::kIdentity);
        npc->QuietControllerType = BaseNPC::NPCControllerType::Pedestrian;
        if (disturber) {
            BaseControllerNPC* controller = nullptr;
            npc->ChangeController(BaseNPC::NPCControllerType::Smart, controller);
            if (npc->StatusNpc) npc->StatusNpc->OnStatusAlarm(disturber);
            if (auto* smart = dynamic_cast<SmartHumanoidController*>(controller)) {
                smart->AddPersonalTarget(disturber);
                smart->InitBackToDummyLogic();
            }
        }
    }
    if (disturber && disturber->Faction == Faction::Player)
        if (FactionsManager* factions = FactionsManager::Find()) {
            // A fall he can't wake from is reported as a crime, one he survives as an attack on
            // his seat's status. This must precede DeInitDriver, which clears DriverStatus.
            if (!canWakeUp)
                factions->CommitedACrime();
            else if (DriverStatus)
                factions->PlayerAttackHuman(*DriverStatus);
        }
    if (auto* status = npc ? dynamic_cast<HumanoidStatusNPC*>(npc->StatusNpc.Get()) : nullptr) {
        status->IsInWater = isOnWater;
        // With the surface at 10 the stored height is 8.4. Both water fields are in place before
        // ReplaceOnRagdoll runs.
        status->LastWaterHeight = waterHight - kWaterHeightShift;
        // One push, not repeated over steps as in a hijack. The direction is not normalized, so
        // its length scales the force: length 1 gives 20000, length 0.5 gives 10000.
        if (status->ReplaceOnRagdoll(canWakeUp))
            if (engine::Object* hips = status->GetRagdollHips())
                if (auto* body = hips->Get<engine::Rigidbody>()) body->AddForce(direction * DropForce);
    }
    if (DrivableVehicle* car = localDrivableVehicle.Get()) car->StopVehicle();
    DeInitTrafficDriver();
    DeInitDriver();
    PoolManager::Instance().ReturnToPool(this);
}

void DummyDriver::DeInit() {
    // Ends a climb-out still in one of its waits, which would otherwise resume on the state
    // cleared below.
    StopRoutines();
    // Goes before localDrivableVehicle is cleared, because the seat's hook needs the car to empty
    // its CurrentDriver.
    DeInitDriver();
    driverOnVehicle = false;
    DriverDead = false;
    DummyExitEvent = {};
    localDrivableVehicle = nullptr;
}

}  // namespace game
