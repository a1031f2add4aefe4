#include "game/player/PlayerInteractionsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/scene/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/camera/CameraManager.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/death/PlayerDieManager.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/displays/CharacterStatDisplay.h"
#include "game/foundation/Instances.h"
#include "game/foundation/audio/RadioManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/input/panels/Controls.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerActions.h"
#include "game/player/PlayerManager.h"
#include "game/player/SurfaceSensor.h"
#include "game/player/Transformer.h"
#include "game/player/abilities/SuperKick.h"
#include "game/traffic/DummyDriver.h"
#include "game/vehicles/DrivableHelicopter.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/vehicles/controllers/VehicleController.h"
#include "game/world/metro/MetroManager.h"

namespace game {

REGISTER_TYPE(PlayerInteractionsManager);

namespace {

/// Runs the current body's own actions for a moment of getting in or out; each is told the vehicle.
void PullActions(PlayerActionTriggerTypes moment, DrivableVehicle* vehicle) {
    PlayerManager* manager = PlayerManager::Instance();
    PlayerActionController* actions = manager ? manager->CurrentActionController.Get() : nullptr;
    if (!actions) return;
    engine::Object* objects[] = {vehicle ? &vehicle->Owner() : nullptr};
    actions->PullActionTrigger(
        moment, vehicle ? std::span<engine::Object* const>(objects) : std::span<engine::Object* const>());
}

}  // namespace

namespace interactions {

ExitKind CarExit(float speedKmh, bool hasExitAnimation) {
    if (std::abs(speedKmh) < DropFromSpeedCar || !hasExitAnimation) return ExitKind::StepOut;
    return ExitKind::Ragdoll;
}

ExitKind MotoExit(float speedKmh, bool isRagdoll) {
    const float speed = std::abs(speedKmh);
    if (speed < DropFromSpeedMoto || isRagdoll) return ExitKind::StepOut;
    return speed >= DropFromSpeedFastMoto ? ExitKind::Ragdoll : ExitKind::JumpOut;
}

engine::Vec3 DoorToSeat(const engine::Vec3& door, const engine::Vec3& seat, float t) {
    // The gap is a third of the way across, level with the seat; the step there takes the first part of the time in
    // the same share as the clip's step takes of its move.
    constexpr float kStepShare = 0.43f;
    constexpr float kGapAcross = 0.3f;
    const auto ease = [](float x) { return x * x * (3 - 2 * x); };
    const engine::Vec3 gap{door.x + (seat.x - door.x) * kGapAcross, door.y, seat.z};
    t = std::clamp(t, 0.0f, 1.0f);
    if (t < kStepShare) return engine::Lerp(door, gap, ease(t / kStepShare));
    return engine::Lerp(gap, seat, ease((t - kStepShare) / (1 - kStepShare)));
}

int ChooseVehicle(const std::vector<float>& distances, const std::vector<bool>& enterable, float maxDistance,
                  bool walkingToVehicle, std::vector<int>& remove) {
    remove.clear();
    if (distances.empty()) return -1;
    if (distances.size() == 1 && enterable[0]) {
        if (distances[0] < maxDistance) return 0;
        remove.push_back(0);
        return -1;
    }
    if (walkingToVehicle) return -1;
    const float first = distances[0];
    int chosen = -1;
    for (size_t i = 0; i < distances.size(); ++i) {
        if (distances[i] >= maxDistance) {
            remove.push_back(static_cast<int>(i));
        } else if (distances[i] <= first && enterable[i]) {
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

}  // namespace interactions

void SpritesForGetInButton::Describe(engine::Fields<SpritesForGetInButton>& fields) {
    fields.Add("Car", &SpritesForGetInButton::Car);
    fields.Add("Motorbike", &SpritesForGetInButton::Motorbike);
    fields.Add("Bicycle", &SpritesForGetInButton::Bicycle);
    fields.Add("Tank", &SpritesForGetInButton::Tank);
    fields.Add("Copter", &SpritesForGetInButton::Copter);
    fields.Add("Mech", &SpritesForGetInButton::Mech);
    fields.Add("Boat", &SpritesForGetInButton::Boat);
}

std::shared_ptr<engine::Sprite> SpritesForGetInButton::For(VehicleType type) const {
    switch (type) {
        case VehicleType::Car: return Car;
        case VehicleType::Motorbike: return Motorbike;
        case VehicleType::Bicycle: return Bicycle;
        case VehicleType::Tank: return Tank;
        case VehicleType::Copter: return Copter;
        case VehicleType::Mech: return Mech;
        case VehicleType::Boat: return Boat;
        default: return nullptr;
    }
}

void PlayerInteractionsManager::Describe(engine::Fields<PlayerInteractionsManager>& fields) {
    fields.Add("MovePlayerToVehicleSpeed", &PlayerInteractionsManager::MovePlayerToVehicleSpeed);
    fields.Add("RotatePlayerToVehicleSpeed", &PlayerInteractionsManager::RotatePlayerToVehicleSpeed);
    fields.Add("GetInVehicleButton", &PlayerInteractionsManager::GetInVehicleButton);
    fields.Add("GetOutVehicleButton", &PlayerInteractionsManager::GetOutVehicleButton);
    fields.Add("m_EnterButtonIcon", &PlayerInteractionsManager::m_EnterButtonIcon);
    fields.Add("GetInSprites", &PlayerInteractionsManager::GetInSprites);
    fields.Add("GetInMetroButton", &PlayerInteractionsManager::GetInMetroButton);
    fields.Add("CarHealthPanel", &PlayerInteractionsManager::CarHealthPanel);
    fields.Add("WeaponPanel", &PlayerInteractionsManager::WeaponPanel);
    fields.Add("RepairButton", &PlayerInteractionsManager::RepairButton);
    fields.Add("CarHealthBar", &PlayerInteractionsManager::CarHealthBar);
    fields.Add("BlockedLayerMask", &PlayerInteractionsManager::BlockedLayerMask);
    fields.Add("DriverStatusPrefab", &PlayerInteractionsManager::DriverStatusPrefab);
    fields.Operation("GetIntoVehicle", &PlayerInteractionsManager::GetIntoVehicle);
}

PlayerInteractionsManager* PlayerInteractionsManager::Instance() {
    if (auto* registered = Instances::Find<PlayerInteractionsManager>()) return registered;
    auto* found = engine::App().World().FindOfType<PlayerInteractionsManager>();
    if (found) Instances::Register(*found);
    return found;
}

void PlayerInteractionsManager::OnCreate() {
    Instances::Register(*this);
}

void PlayerInteractionsManager::OnDestroy() {
    Instances::Unregister(*this);
}

game::Player* PlayerInteractionsManager::Player() const {
    auto* manager = PlayerManager::Instance();
    return manager ? manager->Player.Get() : nullptr;
}

bool PlayerInteractionsManager::IsPlayerInMetro() const {
    const MetroManager* metro = MetroManager::Instance();
    return metro && metro->InMetro;
}

bool PlayerInteractionsManager::InteractionsAllowed() const {
    // A gun half reloaded is finished on foot before the hands go to a wheel.
    const PlayerManager* players = PlayerManager::Instance();
    const WeaponController* weapons = players ? players->WeaponController.Get() : nullptr;
    const auto* ranged = weapons ? dynamic_cast<const RangedWeapon*>(weapons->CurrentWeapon()) : nullptr;
    return !(ranged && ranged->IsRecharging);
}

bool PlayerInteractionsManager::IsAbleToInteractWithVehicle() const {
    return LastDrivableVehicle && LastDrivableVehicle->IsAbleToEnter();
}

bool PlayerInteractionsManager::IsDrivingAVehicle() const {
    return LastDrivableVehicle && LastDrivableVehicle->Controller();
}

bool PlayerInteractionsManager::IsPossibleGetOut() const {
    return LastDrivableVehicle && inVehicle && !movePlayerToVehicle && !seatMove.Vehicle;
}

engine::Vec3 PlayerInteractionsManager::GetPlayerPosition() const {
    if (inVehicle && LastDrivableVehicle) return LastDrivableVehicle->Position();
    game::Player* player = Player();
    if (!player) return engine::kZero;
    if (player->CurrentRagdoll()) {
        if (engine::Object* hips = player->GetRagdollHips()) return hips->Position();
    }
    return player->Position();
}

void PlayerInteractionsManager::NewNearestVehicle(DrivableVehicle& vehicle) {
    for (const auto& known : nearestVehicles) {
        if (known.Get() == &vehicle) return;
    }
    nearestVehicles.emplace_back(&vehicle);
}

void PlayerInteractionsManager::AddObstacle(DrivableVehicle& vehicle) {
    if (vehicle.AddObstacle()) vehiclesWithObstacles.emplace_back(&vehicle);
}

void PlayerInteractionsManager::RemoveObstacles() {
    for (auto& vehicle : vehiclesWithObstacles) {
        if (vehicle) vehicle->RemoveObstacle();
    }
    vehiclesWithObstacles.clear();
}

void PlayerInteractionsManager::OnStep() {
    slowUpdateProc.ProceedOnFixedUpdate();
}

void PlayerInteractionsManager::ChooseVehicle() {
    if (inVehicle) return;
    game::Player* player = Player();
    if (!player) return;
    // The hero's sensor reports what it touches; vehicles close by are found here too, so the button needs no sensor.
    // Ten times a second: the list of vehicles made, not a walk of the world's thousands of objects.
    for (DrivableVehicle* vehicle : DrivableVehicle::Made()) {
        if (vehicle->Owner().ActiveInHierarchy() &&
            engine::Distance(vehicle->Position(), player->Position()) < distanceForDisableGetIn) {
            NewNearestVehicle(*vehicle);
        }
    }
    std::erase_if(nearestVehicles,
                  [](const engine::Ref<DrivableVehicle>& v) { return !v || !v->Owner().ActiveInHierarchy(); });
    if (nearestVehicles.empty() || !InteractionsAllowed()) {
        SwitchInOutVehicleButtons(false, false, false);
        return;
    }
    std::vector<float> distances;
    std::vector<bool> enterable;
    for (auto& vehicle : nearestVehicles) {
        distances.push_back(engine::Distance(vehicle->Position(), player->Position()));
        enterable.push_back(vehicle->IsAbleToEnter());
    }
    std::vector<int> remove;
    const int chosen =
        interactions::ChooseVehicle(distances, enterable, distanceForDisableGetIn, WalkingToVehicle(), remove);
    if (chosen >= 0) LastDrivableVehicle = nearestVehicles[static_cast<size_t>(chosen)];
    for (auto it = remove.rbegin(); it != remove.rend(); ++it) {
        nearestVehicles.erase(nearestVehicles.begin() + *it);
    }
    SwitchInOutVehicleButtons(chosen >= 0, false, false);
}

void PlayerInteractionsManager::SwitchInOutVehicleButtons(bool vehicleIn, bool vehicleOut, bool wait) {
    game::Player* player = Player();
    if (player && player->Get<Transformer>()) return;
    if (!GetInVehicleButton || !GetOutVehicleButton) {
        engine::LogWarning("GetOutButton or GetInButton is not set");
        return;
    }
    currentStateForGetInButton = vehicleIn;
    if (m_EnterButtonIcon && LastDrivableVehicle) {
        if (auto sprite = GetInSprites.For(LastDrivableVehicle->GetVehicleType())) m_EnterButtonIcon->Sprite = sprite;
    }
    if (wait || outFromCar) {
        buttonsRoutine.Stop();
        auto later = [](PlayerInteractionsManager& self, bool out) -> engine::Routine {
            co_await engine::Seconds(waitingTimeForVehicleButtons);
            if (self.GetInVehicleButton) self.GetInVehicleButton->SetActive(self.currentStateForGetInButton);
            if (self.GetOutVehicleButton) self.GetOutVehicleButton->SetActive(out);
            self.outFromCar = false;
        };
        buttonsRoutine = Start(later(*this, vehicleOut));
        return;
    }
    if (buttonsRoutine) return;
    GetInVehicleButton->SetActive(vehicleIn);
    GetOutVehicleButton->SetActive(vehicleOut);
}

void PlayerInteractionsManager::OnFrame() {
    game::Player* player = Player();
    if (!player) return;
    if (!inVehicle && !movePlayerToVehicle && Controls::GetButtonDown("GetIn")) {
        GetIntoVehicle();
    } else if (IsPossibleGetOut() && Controls::GetButtonDown("GetOut")) {
        // Out of the robot's car the robot unfolds, with its room check, as its own key does.
        auto* transformer = player->Get<Transformer>();
        if (transformer && transformer->currentForm == TransformerForm::Car) {
            transformer->Transform();
        } else {
            GetOutFromVehicle(false);
        }
    }
    if (seatMove.Vehicle || !seatMove.In) StepSeatMove(World().Time().Delta());
    if (!movePlayerToVehicle) return;
    DrivableVehicle* vehicle = LastDrivableVehicle.Get();
    if (!vehicle || !walkTarget) {
        movePlayerToVehicle = false;
        return;
    }
    // Slides the hero to the door, then seats it.
    const float dt = World().Time().Delta();
    walkTimer += dt;
    const engine::Vec3 target = walkTarget->Position();
    const engine::Vec3 position = player->Position();
    player->SetPosition(position + (target - position) * std::clamp(dt * MovePlayerToVehicleSpeed, 0.0f, 1.0f));
    player->SetRotation(engine::Slerp(player->Rotation(), walkTarget->Rotation(),
                                      std::clamp(RotatePlayerToVehicleSpeed * dt * 10, 0.0f, 1.0f)));
    if (engine::SqrLength(target - player->Position()) < 0.1f || walkTimer > kWalkTimeout) {
        player->SetPosition(target);
        movePlayerToVehicle = false;
        walkTarget = nullptr;
        InteractionWithVehicle();
    }
}

void PlayerInteractionsManager::StandUpright(DrivableVehicle& vehicle) {
    const VehicleType type = vehicle.GetVehicleType();
    if (type != VehicleType::Motorbike && type != VehicleType::Bicycle && type != VehicleType::Copter) return;
    engine::Rigidbody* body = vehicle.MainRigidbody();
    engine::Object& frame = body ? body->Owner() : vehicle.Owner();
    const engine::Vec3 angles = engine::EulerAngles(frame.Rotation());
    engine::Quat upright = engine::Euler(angles.x, angles.y, 0);
    // A motorcycle lying on its side is lifted clear of the road and stood on its wheels, facing on.
    if (type == VehicleType::Motorbike && engine::Dot(frame.Up(), engine::kUp) <= kLyingUp) {
        frame.SetPosition(frame.Position() + engine::kUp);
        const engine::Vec3 ahead = engine::Flat(frame.Forward());
        upright =
            engine::SqrLength(ahead) > 1e-6f ? engine::LookRotation(engine::Normalized(ahead)) : engine::kIdentity;
        for (engine::WheelCollider* wheel : frame.FindAllInChildren<engine::WheelCollider>()) {
            wheel->MotorTorque = 0;
            wheel->BrakeTorque = 0;
            wheel->SteerAngle = 0;
            wheel->SetEnabled(false);
            wheel->SetEnabled(true);
        }
    }
    frame.SetRotation(upright);
    if (body && type != VehicleType::Copter) {
        body->SetRotationLocks(engine::kLockZ);
        body->SetVelocity(engine::kZero);
        body->SetAngularVelocity(engine::kZero);
    }
}

void PlayerInteractionsManager::GetIntoVehicle() {
    DrivableVehicle* vehicle = LastDrivableVehicle.Get();
    game::Player* player = Player();
    if (!vehicle || !player || inVehicle || movePlayerToVehicle || !vehicle->IsAbleToEnter()) return;
    // A car put away while he stood by it (back in its pool, or folded into a robot) is no longer there to enter.
    if (!vehicle->IsActiveAndEnabled()) {
        LastDrivableVehicle = nullptr;
        return;
    }
    // A kick under way finishes before the hero turns to a door.
    if (!player->IsActiveAndEnabled() || SuperKick::IsInKickState()) return;
    // Nobody boards from a jump, a climb or a flight that passes within reach of a door.
    if (const AnimationController* motor = player->Motor()) {
        const AnimState state = motor->CurAnimState();
        if (state == AnimState::Jump || state == AnimState::Fly || state == AnimState::FlyAim ||
            state == AnimState::WallClimb || motor->IsSuperFlying())
            return;
    }
    // A helicopter down in the water is not to be flown off again.
    if (vehicle->GetVehicleType() == VehicleType::Copter && vehicle->WaterSensor && vehicle->WaterSensor->InWater())
        return;
    switch (vehicle->GetVehicleType()) {
        case VehicleType::Car:
        case VehicleType::Motorbike:
        case VehicleType::Bicycle:
        case VehicleType::Copter: {
            engine::Object* door = vehicle->VehiclePoints.EnterPoint(0);
            if (vehicle->GetVehicleType() == VehicleType::Motorbike && !vehicle->PointOnTheLeft(player->Position())) {
                door = vehicle->VehiclePoints.EnterPoint(1);
            }
            StandUpright(*vehicle);
            if (vehicle->GetVehicleType() == VehicleType::Car) {
                // The door opens as he steps in (the driving controller's door clip), not while he walks to it.
                isInCar = true;
                GetVehicleStateEvent.Raise(true);
            } else {
                isInCar = true;
            }
            AddObstacle(*vehicle);
            if (door) {
                walkTarget = door;
                walkTimer = 0;
                movePlayerToVehicle = true;
            } else {
                InteractionWithVehicle();
            }
            break;
        }
        case VehicleType::Tank:
        case VehicleType::Mech:
            SetPlayerModelVisible(false);
            InteractionWithVehicle();
            break;
        default: break;
    }
}

void PlayerInteractionsManager::SetPlayerModelVisible(bool visible) {
    game::Player* player = Player();
    if (!player) return;
    for (engine::Renderer* renderer : player->Owner().FindAllInChildren<engine::Renderer>(true)) {
        renderer->SetEnabled(visible);
    }
}

void PlayerInteractionsManager::SetBodyInVehicle(DrivableVehicle& vehicle, bool isIn, bool seated) {
    game::Player* player = Player();
    if (!player) return;
    const bool transformer = player->Get<Transformer>() != nullptr;
    for (engine::Collider* collider : player->Owner().GetAll<engine::Collider>()) collider->SetEnabled(!isIn);
    if (auto* motor = player->Motor()) motor->SetEnabled(!isIn);
    if (engine::Rigidbody* body = player->MainRigidbody(); body && !transformer) {
        body->SetIsKinematic(isIn);
        if (!isIn) {
            body->SetVelocity(engine::kZero);
            body->SetAngularVelocity(engine::kZero);
        }
    }
    // A body held by an exit clip comes back into play when the clip ends.
    const AnimationController* held = player->Motor();
    if (isIn || !held || !held->IsGettingInOrOut()) player->SetEnabled(!isIn);
    if (isIn) {
        // He sits in sight at the wheel or on the saddle; a tank's or mech's hull closes over him.
        const VehicleType type = vehicle.GetVehicleType();
        if (type == VehicleType::Tank || type == VehicleType::Mech) SetPlayerModelVisible(false);
        if (!transformer) {
            player->Owner().SetParent(&vehicle.Owner(), true);
            engine::Object* seat = vehicle.VehiclePoints.DriverPosition.Get();
            if (seated) player->SetPosition(seat ? seat->Position() : vehicle.Position());
            player->SetRotation(vehicle.Rotation());
        }
        if (auto* animator = player->Get<engine::Animator>()) {
            animator->SetBool("OnTwoWheels", type == VehicleType::Motorbike || type == VehicleType::Bicycle);
            animator->SetBool("InVehicle", seated);
        }
    } else {
        SetPlayerModelVisible(true);
        player->Owner().SetParent(nullptr, true);
        // Only the heading survives the seat.
        const engine::Vec3 forward = player->Forward();
        const engine::Vec3 flat{forward.x, 0, forward.z};
        if (engine::SqrLength(flat) > 1e-6f) player->SetRotation(engine::LookRotation(engine::Normalized(flat)));
        if (auto* animator = player->Get<engine::Animator>()) animator->SetBool("InVehicle", false);
    }
}

void PlayerInteractionsManager::InteractionWithVehicle() {
    DrivableVehicle* vehicle = LastDrivableVehicle.Get();
    game::Player* player = Player();
    if (!vehicle || !player || !InteractionsAllowed()) return;
    RemoveObstacles();
    forceEnter = vehicle->DummyDriver && !vehicle->DummyDriver->DriverDead && vehicle->DummyDriver->HaveDriver();
    const VehicleSpecific* specific = vehicle->SpecificTemplate();
    if (specific && specific->HasRadio) {
        if (auto* radio = RadioManager::Instance()) radio->EnableRadio();
    }
    vehicle->Drive(*player);
    SetCarHealthPanel(true);
    SetWeaponPanel(false);
    // A car's panel waits until the hero has settled behind the wheel; every other kind shows its bar at once.
    if (vehicle->GetVehicleType() == VehicleType::Car) {
        SetCarHealthBar(false);
        SetTimer(kCarPanelDelay, [this] { InitCarPanel(); });
    } else {
        SetCarHealthBar(true);
    }
    // A car's left door is walked through by the hero's clip, unless he was long on his way or pulls a driver out;
    // otherwise he is seated at once and the door stays shut.
    AnimationController* motor = player->Motor();
    engine::Object* door = vehicle->VehiclePoints.EnterPoint(0);
    engine::Object* seat = vehicle->VehiclePoints.DriverPosition.Get();
    const bool animated = vehicle->GetVehicleType() == VehicleType::Car && vehicle->HasEnterAnimation() &&
                          !vehicle->IsControlsPlayerAnimations() && !forceEnter && walkTimer < kWalkTimeout && motor &&
                          door && seat && !player->Get<Transformer>() && vehicle->PointOnTheLeft(player->Position());
    vehicle->AnimateGetInOut = animated;
    SetBodyInVehicle(*vehicle, true, !animated);
    if (animated) {
        seatMove = SeatMove{.Vehicle = vehicle,
                            .Door = vehicle->Owner().InverseTransformPoint(door->Position()),
                            .Seat = vehicle->Owner().InverseTransformPoint(seat->Position())};
        player->SetPosition(door->Position());
        motor->GetInOutVehicle(static_cast<int>(VehicleType::Car), true, false, true, false, false);
    }
    if (VehicleController* controller = vehicle->Controller()) controller->Animate(*vehicle);
    ProceedDriverStatus(*vehicle, true);
    ClearNearestVehicle();
    SwitchInOutVehicleButtons(false, true, true);
    if (vehicle->DummyDriver && vehicle->DummyDriver->HaveDriver()) {
        vehicle->DummyDriver->InitOutOfVehicle(forceEnter, player, vehicle->GetVehicleType() == VehicleType::Motorbike);
    }
    inVehicle = true;
    PullActions(PlayerActionTriggerTypes::OnVehicleEnterStart, vehicle);
    if (!animated) Seated(*vehicle);
}

void PlayerInteractionsManager::Seated(DrivableVehicle& vehicle) {
    sitInVehicle = true;
    // On a saddle he is never seated into the vehicle's own pose, so that moment is not reached there.
    const VehicleType type = vehicle.GetVehicleType();
    if (type != VehicleType::Bicycle && type != VehicleType::Motorbike) {
        PullActions(PlayerActionTriggerTypes::OnVehicleEnterEnd, &vehicle);
    }
}

void PlayerInteractionsManager::StepSeatMove(float dt) {
    game::Player* player = Player();
    AnimationController* motor = player ? player->Motor() : nullptr;
    DrivableVehicle* vehicle = seatMove.Vehicle.Get();
    if (!seatMove.In) {
        // Getting out: the car stands still and the body is already its own; it is carried in the world.
        seatMove.Timer += dt;
        const float t = (seatMove.Timer - interactions::kExitMoveDelay) / interactions::kExitMoveSeconds;
        // Once at the door he stays where he is, should anything else move him before the clip lets him go.
        if (player && t - dt / interactions::kExitMoveSeconds < 1) {
            const engine::Vec3 local = interactions::DoorToSeat(seatMove.Door, seatMove.Seat, 1 - t);
            player->SetPosition(seatMove.Origin + seatMove.Rotation * local);
            player->SetRotation(seatMove.Rotation);
        }
        if (!player || !motor || !motor->IsGettingInOrOut()) FinishExit();
        return;
    }
    if (!vehicle || !player || !motor || !inVehicle) {
        if (motor) motor->StopTweak();
        seatMove = SeatMove{};
        return;
    }
    // The clip's StartTweak starts the carry; should it never come, he is not left standing at the door.
    constexpr float kLongestWait = 1.5f;
    if (!motor->TweakStarted()) {
        seatMove.Waited += dt;
        if (seatMove.Waited < kLongestWait) return;
        motor->StartTweak();
    }
    seatMove.Timer += dt;
    const float t = seatMove.Timer / interactions::kSeatMoveSeconds;
    player->SetPosition(vehicle->Owner().TransformPoint(interactions::DoorToSeat(seatMove.Door, seatMove.Seat, t)));
    player->SetRotation(vehicle->Rotation());
    if (t >= 1 && !seatMove.Sat) {
        seatMove.Sat = true;
        if (auto* animator = player->Get<engine::Animator>()) animator->SetBool("InVehicle", true);
        Seated(*vehicle);
    }
    // The seat is his once the clip has settled; until then the get-out button waits.
    constexpr float kTweakTimeOut = 3;
    if (seatMove.Timer >= kTweakTimeOut - seatMove.Waited) {
        motor->StopTweak();
        seatMove = SeatMove{};
    }
}

void PlayerInteractionsManager::AnimatedStepOut(DrivableVehicle& vehicle) {
    game::Player* player = Player();
    AnimationController* motor = player ? player->Motor() : nullptr;
    engine::Object* door = vehicle.VehiclePoints.EnterPoint(0);
    if (!player || !motor || !door) return StepOut(vehicle);
    // The body leaves the car at once, so that a car put away meanwhile does not take him along; it stays held by
    // the clip (no physics, no input) until the motor lets it go.
    seatMove = SeatMove{.Vehicle = &vehicle,
                        .In = false,
                        .Door = vehicle.Owner().InverseTransformPoint(vehicle.GetExitPosition(true)),
                        .Seat = vehicle.Owner().InverseTransformPoint(player->Position()),
                        .Origin = vehicle.Position(),
                        .Rotation = vehicle.Rotation()};
    player->Owner().SetParent(nullptr, true);
    if (auto* animator = player->Get<engine::Animator>()) animator->SetBool("InVehicle", false);
    motor->GetInOutVehicle(static_cast<int>(VehicleType::Car), false, false, true, false, false);
    vehicle.ResetDriver();
}

void PlayerInteractionsManager::CancelSeatMove() {
    if (!seatMove.In) return FinishExit();
    if (game::Player* player = Player(); player && player->Motor()) player->Motor()->StopTweak();
    seatMove = SeatMove{};
}

void PlayerInteractionsManager::FinishExit() {
    DrivableVehicle* vehicle = seatMove.Vehicle.Get();
    seatMove = SeatMove{};
    game::Player* player = Player();
    if (!player) return;
    if (vehicle) {
        SetBodyInVehicle(*vehicle, false);
    } else {
        for (engine::Collider* collider : player->Owner().GetAll<engine::Collider>()) collider->SetEnabled(true);
        if (auto* motor = player->Motor()) motor->SetEnabled(true);
        if (engine::Rigidbody* body = player->MainRigidbody()) body->SetIsKinematic(false);
        player->SetEnabled(true);
    }
    if (auto* motor = player->Motor()) motor->Reset();
}

void PlayerInteractionsManager::ProceedDriverStatus(DrivableVehicle& vehicle, bool isGettingIn) {
    if (!isGettingIn) {
        if (initiatedDriverStatus) {
            engine::Object* figure = &initiatedDriverStatus->Owner();
            initiatedDriverStatus = nullptr;
            if (!PoolManager::Instance().ReturnToPool(figure)) figure->Destroy();
        }
        return;
    }
    game::Player* player = Player();
    if (!DriverStatusPrefab || !player) {
        // Without a figure the hero itself sits in the seat and takes the driver's hits.
        return;
    }
    engine::Object* figure = PoolManager::Instance().GetFromPool(*DriverStatusPrefab);
    if (!figure) return;
    auto* status = figure->Get<DriverStatus>();
    if (!status) return;
    engine::Ref<DrivableVehicle> car(&vehicle);
    engine::Ref<PlayerInteractionsManager> self(this);
    PoolManager::Instance().AddBeforeReturnEvent(figure, PoolEvent(this, [self, car](engine::Object&) {
                                                     if (self) self->initiatedDriverStatus = nullptr;
                                                     if (car && car->CurrentDriver) car->CurrentDriver = nullptr;
                                                 }));
    const VehicleSpecific* specific = vehicle.SpecificTemplate();
    figure->SetParent(&vehicle.Owner(), false);
    figure->SetLocalPosition(specific ? specific->PlayerDriverStatusPosition : engine::kZero);
    figure->SetLocalRotation(specific ? engine::Euler(specific->PlayerDriverStatusRotation) : engine::kIdentity);
    engine::Ref<DrivableVehicle> damaged(&vehicle);
    status->DamageNotification.Add(this, [damaged](float damage, HitEntity* owner) {
        if (damaged) damaged->OnDriverStatusDamageEvent(damage, owner);
    });
    status->Init(player->Owner(), vehicle.DriverIsVulnerable());
    vehicle.CurrentDriver = status;
    initiatedDriverStatus = status;
}

void PlayerInteractionsManager::StepOut(DrivableVehicle& vehicle) {
    game::Player* player = Player();
    if (!player) return;
    engine::Vec3 offset = engine::kZero;
    const bool blocked = vehicle.IsDoorBlockedOffset(BlockedLayerMask, &player->Owner(), offset, false);
    SetBodyInVehicle(vehicle, false);
    if (blocked) {
        player->SetPosition(player->Position() + offset);
    } else {
        const bool left = vehicle.PointOnTheLeft(player->Position() + offset);
        engine::Vec3 exit = vehicle.GetExitPosition(left);
        exit.y = std::max(exit.y, vehicle.Position().y);
        player->SetPosition(exit);
    }
    if (auto* motor = player->Motor()) motor->Reset();
    vehicle.ResetDriver();
}

void PlayerInteractionsManager::ThrowOut(DrivableVehicle& vehicle, bool canWakeUp, bool fromSeat) {
    game::Player* player = Player();
    if (!player) return;
    const engine::Vec3 velocity = vehicle.MainRigidbody() ? vehicle.MainRigidbody()->Velocity() : engine::kZero;
    engine::Object* jump = vehicle.VehiclePoints.JumpOutPosition.Get();
    const engine::Vec3 seat = player->Position();
    SetBodyInVehicle(vehicle, false);
    // The jump-out point stands above a two-wheeler's saddle: a rider put there as his bike meets a car starts
    // over, or on, what he hit.
    if (fromSeat) {
        player->SetPosition(seat);
    } else {
        player->SetPosition(jump ? jump->Position() : vehicle.GetExitPosition(true) + engine::kUp * 0.5f);
    }
    if (engine::Rigidbody* body = player->MainRigidbody()) body->SetVelocity(velocity);
    if (engine::Object* ragdoll = player->ReplaceOnRagdoll(canWakeUp)) {
        FollowWithCamera(*ragdoll, false);
        for (engine::Rigidbody* bone : ragdoll->FindAllInChildren<engine::Rigidbody>()) {
            bone->SetVelocity(velocity * 1.5f + engine::kUp * 0.2f);
        }
    }
    vehicle.ResetDriver();
}

void PlayerInteractionsManager::FollowWithCamera(engine::Object& target, bool vehicle) {
    auto* camera = CameraManager::Instance();
    if (!camera) return;
    if (!vehicle) {
        camera->ResetCameraMode();
        if (CameraMode* mode = camera->GetCurrentCameraMode()) mode->SetCameraConfigMode("Default");
    }
    camera->SetCameraTarget(&target);
}

void PlayerInteractionsManager::GetOutFromVehicle(bool isRaggdol) {
    DrivableVehicle* vehicle = LastDrivableVehicle.Get();
    game::Player* player = Player();
    if (!vehicle || !inVehicle || movePlayerToVehicle || !player) return;
    // A crash or death while he was still being carried into the seat.
    CancelSeatMove();
    // The robot's own car has no door to leave by: the body comes out of it at once.
    if (auto* transformer = player->Get<Transformer>();
        transformer && transformer->currentForm == TransformerForm::Car) {
        InstantExitVehicle(false);
        return;
    }
    SetCarHealthBar(false);
    SetCarHealthPanel(false);
    SetWeaponPanel(true);
    const float speed = vehicle->Speed();
    VehicleController* controller = vehicle->Controller();
    bool thrown = false;
    if (vehicle->DeepInWater) {
        SetPlayerModelVisible(true);
        SetBodyInVehicle(*vehicle, false);
    } else {
        switch (vehicle->GetVehicleType()) {
            case VehicleType::Car: {
                const bool crash = !controller || !controller->EnabledToExit();
                const auto kind = interactions::CarExit(speed, vehicle->HasExitAnimation());
                if (kind == interactions::ExitKind::StepOut || isRaggdol) {
                    if (controller) controller->StopVehicle(true);
                    // By the left door and its clip when it is free; else out at once, beside the car or over it.
                    engine::Vec3 offset = engine::kZero;
                    const bool blocked =
                        vehicle->IsDoorBlockedOffset(BlockedLayerMask, &player->Owner(), offset, false);
                    const bool animated = !blocked && !crash && !isRaggdol && vehicle->HasExitAnimation() &&
                                          !vehicle->IsControlsPlayerAnimations() && !player->Get<Transformer>();
                    vehicle->AnimateGetInOut = animated;
                    if (animated) {
                        AnimatedStepOut(*vehicle);
                    } else {
                        StepOut(*vehicle);
                    }
                    if (crash && isRaggdol) thrown = true;
                } else {
                    ThrowOut(*vehicle, true);
                    thrown = true;
                }
                GetVehicleStateEvent.Raise(false);
                isInCar = false;
                break;
            }
            case VehicleType::Motorbike: {
                const auto kind = interactions::MotoExit(speed, isRaggdol);
                if (isRaggdol) {
                    // A crash: the rider is thrown off the saddle with the bike's speed.
                    ThrowOut(*vehicle, true, true);
                    thrown = true;
                } else if (kind == interactions::ExitKind::StepOut) {
                    vehicle->StopVehicle();
                    StepOut(*vehicle);
                } else if (kind == interactions::ExitKind::Ragdoll) {
                    ThrowOut(*vehicle, true);
                    thrown = true;
                } else {
                    StepOut(*vehicle);
                }
                isInCar = false;
                break;
            }
            case VehicleType::Copter: {
                // Standing on its skids he steps down; in the air he jumps and falls.
                auto* helicopter = dynamic_cast<DrivableHelicopter*>(vehicle);
                const bool grounded = !controller || (helicopter ? helicopter->IsGrounded() : std::abs(speed) < 1);
                if (grounded) {
                    StepOut(*vehicle);
                } else {
                    ThrowOut(*vehicle, true);
                    thrown = true;
                }
                isInCar = false;
                break;
            }
            case VehicleType::Bicycle:
                if (isRaggdol) {
                    ThrowOut(*vehicle, true, true);
                    thrown = true;
                } else {
                    StepOut(*vehicle);
                }
                isInCar = false;
                break;
            case VehicleType::Tank:
            case VehicleType::Mech:
            default:
                SetPlayerModelVisible(true);
                StepOut(*vehicle);
                isInCar = false;
                break;
        }
    }
    const VehicleSpecific* specific = vehicle->SpecificTemplate();
    if (specific && specific->HasRadio) {
        if (auto* radio = RadioManager::Instance()) radio->DisableRadio();
    }
    if (!thrown && !isRaggdol) FollowWithCamera(player->Owner(), false);
    if (thrown) {
        if (auto* camera = CameraManager::Instance()) {
            camera->ResetCameraMode();
            if (CameraMode* mode = camera->GetCurrentCameraMode()) mode->SetCameraConfigMode("Default");
        }
    }
    Controls::SetControlsByType(ControlsType::Character);
    vehicle->GetOut();
    ProceedDriverStatus(*vehicle, false);
    outFromCar = true;
    SwitchInOutVehicleButtons(vehicle->IsAbleToEnter(), false, true);
    inVehicle = false;
    PullActions(PlayerActionTriggerTypes::OnVehicleExitStart, vehicle);
    sitInVehicle = false;
    PullActions(PlayerActionTriggerTypes::OnVehicleExitEnd, vehicle);
}

void PlayerInteractionsManager::InstantEnterVehicle(DrivableVehicle& vehicle, bool isTransformer) {
    game::Player* player = Player();
    if (!player) return;
    LastDrivableVehicle = &vehicle;
    const VehicleSpecific* specific = vehicle.SpecificTemplate();
    if (specific && specific->HasRadio) {
        if (auto* radio = RadioManager::Instance()) radio->EnableRadio();
    }
    vehicle.Drive(*player);
    if (!isTransformer) {
        SetBodyInVehicle(vehicle, true);
    } else {
        for (engine::Collider* collider : player->Owner().GetAll<engine::Collider>()) collider->SetEnabled(false);
        if (auto* motor = player->Motor()) motor->SetEnabled(false);
        player->SetEnabled(false);
    }
    ProceedDriverStatus(vehicle, true);
    ClearNearestVehicle();
    SwitchInOutVehicleButtons(false, true, true);
    inVehicle = true;
    PullActions(PlayerActionTriggerTypes::OnVehicleEnterStart, &vehicle);
    sitInVehicle = true;
}

DrivableVehicle* PlayerInteractionsManager::InstantExitVehicle(bool isTransformer) {
    game::Player* player = Player();
    if (!player) return nullptr;
    DrivableVehicle* vehicle = player->FindInParents<DrivableVehicle>(true);
    if (!vehicle) vehicle = LastDrivableVehicle.Get();
    if (!vehicle) return nullptr;
    CancelSeatMove();
    LastDrivableVehicle = vehicle;
    if (VehicleController* controller = vehicle->Controller()) controller->StopVehicle(true);
    SetBodyInVehicle(*vehicle, false);
    // A tank or mech hid the hero's model; the transformer's robot shows its own.
    if (!isTransformer) SetPlayerModelVisible(true);
    const VehicleSpecific* specific = vehicle->SpecificTemplate();
    if (specific && specific->HasRadio) {
        if (auto* radio = RadioManager::Instance()) radio->DisableRadio();
    }
    if (auto* camera = CameraManager::Instance()) {
        camera->ResetCameraMode();
        camera->SetCameraTarget(&player->Owner());
    }
    Controls::SetControlsByType(ControlsType::Character);
    vehicle->GetOut();
    ProceedDriverStatus(*vehicle, false);
    SetCarHealthBar(false);
    SetCarHealthPanel(false);
    SetWeaponPanel(true);
    outFromCar = true;
    inVehicle = false;
    PullActions(PlayerActionTriggerTypes::OnVehicleExitStart, vehicle);
    sitInVehicle = false;
    PullActions(PlayerActionTriggerTypes::OnVehicleExitEnd, vehicle);
    return vehicle;
}

void PlayerInteractionsManager::DieInCar() {
    if (!inVehicle) return;
    // The death sequence reports a car accident, whatever struck the last blow.
    if (PlayerDieManager* deaths = PlayerDieManager::Instance()) deaths->dieInCar = true;
    game::Player* player = Player();
    DrivableVehicle* vehicle = LastDrivableVehicle.Get();
    movePlayerToVehicle = false;
    if (player && player->Get<Transformer>()) {
        InstantExitVehicle(false);
        return;
    }
    GetOutFromVehicle(true);
    if (vehicle && player && !player->CurrentRagdoll()) player->ReplaceOnRagdoll(false);
}

void PlayerInteractionsManager::ResetGetInOutButtons() {
    SwitchInOutVehicleButtons(true, false, true);
    outFromCar = true;
    inVehicle = false;
    PullActions(PlayerActionTriggerTypes::OnVehicleExitStart, LastDrivableVehicle.Get());
    sitInVehicle = false;
    PullActions(PlayerActionTriggerTypes::OnVehicleExitEnd, LastDrivableVehicle.Get());
}

void PlayerInteractionsManager::SetWeaponPanel(bool active) {
    if (WeaponPanel) WeaponPanel->SetActive(active);
}

void PlayerInteractionsManager::SetCarHealthPanel(bool active) {
    if (CarHealthPanel) CarHealthPanel->SetActive(active);
}

void PlayerInteractionsManager::SetRepairButton(bool active) {
    if (RepairButton) RepairButton->SetActive(active);
}

void PlayerInteractionsManager::SetCarHealthBar(bool isIn) {
    CharacterStatDisplay* bar = CarHealthBar.Get();
    if (!bar) return;
    VehicleStatus* status = boundStatus.Get();
    if (status && status->Health.StatDisplay.Get() == bar) status->Health.StatDisplay = nullptr;
    boundStatus = nullptr;
    DrivableVehicle* vehicle = LastDrivableVehicle.Get();
    status = isIn && vehicle ? vehicle->GetVehicleStatus() : nullptr;
    bar->Owner().SetActive(status != nullptr);
    if (!status) return;
    status->Health.StatDisplay = bar;
    boundStatus = status;
    bar->Setup(status->Health.Max, status->Health.Current);
    bar->UpdateDisplay();
}

void PlayerInteractionsManager::InitCarPanel() {
    // The repair button belongs to the car shop's own cars; until the city has a car shop no car qualifies.
    SetRepairButton(false);
    if (CarHealthBar) {
        SetCarHealthBar(isInCar && inVehicle);
    } else {
        SetWeaponPanel(true);
    }
}

void PlayerInteractionsManager::SetTimer(float seconds, std::function<void()> action) {
    pending.Stop();
    pending = Start(Delayed(seconds, std::move(action)));
}

engine::Routine PlayerInteractionsManager::Delayed(float seconds, std::function<void()> action) {
    co_await engine::Seconds(seconds);
    if (action) action();
}

bool PlayerInteractionsManager::TeleportPlayerToPosition(const engine::Vec3& position, const engine::Quat& rotation) {
    if (!Player()) return false;
    teleportRoutine.Stop();
    teleportRoutine = Start(Teleport(position, rotation));
    return true;
}

bool PlayerInteractionsManager::TeleportPlayerToPosition(const engine::Object& target) {
    return TeleportPlayerToPosition(target.Position(), target.Rotation());
}

engine::Routine PlayerInteractionsManager::Teleport(engine::Vec3 position, engine::Quat rotation) {
    if (inVehicle) InstantExitVehicle(false);
    const auto busy = [](game::Player* player) {
        return player && (player->CurrentRagdoll() || (player->Motor() && player->Motor()->IsGettingInOrOut()));
    };
    while (busy(Player())) co_await engine::Seconds(kTeleportWait);
    game::Player* player = Player();
    if (!player) co_return;
    player->Owner().SetActive(false);
    player->SetPosition(position);
    player->SetRotation(rotation);
    constexpr float kCloseEnough = 5;
    while (engine::Distance(player->Position(), position) > kCloseEnough) {
        player->SetPosition(position);
        player->SetRotation(rotation);
        co_await engine::NextFrame();
    }
    player->Owner().SetActive(true);
}

}  // namespace game
