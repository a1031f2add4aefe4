#include "game/player/PlayerInteractionsManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/scene/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/death/PlayerDieManager.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/displays/CharacterStatDisplay.h"
#include "game/foundation/Instances.h"
#include "game/foundation/app/GameManager.h"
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
#include "game/traffic/TrafficDriver.h"
#include "game/ui/feed/InGameLogManager.h"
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

engine::Vec3 SideToSaddle(const engine::Vec3& side, const engine::Vec3& seat, float t) {
    // The clip's leg is up by 0.35 s of its 0.7 and down astride by 0.52: the body keeps to the road until the leg is
    // over, and sits as it comes down.
    constexpr float kAcrossEnds = 0.75f;
    constexpr float kUpStarts = 0.45f;
    constexpr float kUpEnds = 0.85f;
    constexpr float kHop = 0.12f;
    const auto ease = [](float x) {
        x = std::clamp(x, 0.0f, 1.0f);
        return x * x * (3 - 2 * x);
    };
    t = std::clamp(t, 0.0f, 1.0f);
    const float across = ease(t / kAcrossEnds);
    const float rise = std::clamp((t - kUpStarts) / (kUpEnds - kUpStarts), 0.0f, 1.0f);
    engine::Vec3 at = engine::Lerp(side, seat, across);
    at.y = side.y + (seat.y - side.y) * ease(rise) + kHop * std::sin(rise * std::numbers::pi_v<float>);
    return at;
}

namespace {

/// Whether the way from `a` to `b` passes through the inside of the rectangle; a way along an edge, or from a
/// corner, passes clear.
bool CrossesBox(engine::Vec2 a, engine::Vec2 b, engine::Vec2 center, engine::Vec2 half) {
    constexpr float kHair = 0.02f;
    const engine::Vec2 lo = center - half + kHair;
    const engine::Vec2 hi = center + half - kHair;
    const engine::Vec2 d = b - a;
    float enter = 0, leave = 1;
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(d[axis]) < 1e-6f) {
            if (a[axis] <= lo[axis] || a[axis] >= hi[axis]) return false;
            continue;
        }
        float near = (lo[axis] - a[axis]) / d[axis];
        float far = (hi[axis] - a[axis]) / d[axis];
        if (near > far) std::swap(near, far);
        enter = std::max(enter, near);
        leave = std::min(leave, far);
        if (enter >= leave) return false;
    }
    return true;
}

}  // namespace

engine::Vec2 WalkWaypoint(engine::Vec2 from, engine::Vec2 door, engine::Vec2 center, engine::Vec2 half,
                          const std::array<bool, 4>& closed) {
    // The corners in order round the rectangle; each way round goes corner to corner until the door is in sight.
    const engine::Vec2 corners[4] = {center + engine::Vec2{-half.x, -half.y}, center + engine::Vec2{half.x, -half.y},
                                     center + half, center + engine::Vec2{-half.x, half.y}};
    // Nearly at a corner counts as there, a step over its edges too: the way on is planned from it. Sent out by an
    // edge there, he was turned back and forth on the spot.
    constexpr float kAtCorner = 0.25f;
    for (const engine::Vec2& corner : corners) {
        if (engine::Distance(from, corner) < kAtCorner) {
            from = corner;
            break;
        }
    }
    const engine::Vec2 inside = from - center;
    if (std::abs(inside.x) < half.x && std::abs(inside.y) < half.y) {
        // Out by the nearest edge first, a little beyond it.
        constexpr float kOut = 0.05f;
        const float toSide = half.x - std::abs(inside.x);
        const float toEnd = half.y - std::abs(inside.y);
        engine::Vec2 out = from;
        if (toSide < toEnd) {
            out.x = center.x + std::copysign(half.x + kOut, inside.x);
        } else {
            out.y = center.y + std::copysign(half.y + kOut, inside.y);
        }
        return out;
    }
    if (!CrossesBox(from, door, center, half)) return door;
    // A way by a closed corner is taken only when every way is closed.
    float shortest = std::numeric_limits<float>::infinity();
    float shortestOpen = shortest;
    engine::Vec2 next = door;
    engine::Vec2 nextOpen = door;
    for (int first = 0; first < 4; ++first) {
        if (engine::Distance(from, corners[first]) < 1e-3f || CrossesBox(from, corners[first], center, half)) continue;
        for (const int step : {1, 3}) {
            float length = engine::Distance(from, corners[first]);
            int at = first;
            bool open = !closed[static_cast<size_t>(first)];
            for (int turns = 0; turns < 4 && CrossesBox(corners[at], door, center, half); ++turns) {
                const int to = (at + step) % 4;
                length += engine::Distance(corners[at], corners[to]);
                at = to;
                open = open && !closed[static_cast<size_t>(to)];
            }
            length += engine::Distance(corners[at], door);
            if (length < shortest) {
                shortest = length;
                next = corners[first];
            }
            if (open && length < shortestOpen) {
                shortestOpen = length;
                nextOpen = corners[first];
            }
        }
    }
    return std::isfinite(shortestOpen) ? nextOpen : next;
}

int ChooseVehicle(const std::vector<float>& distances, const std::vector<bool>& enterable,
                  const std::vector<float>& facing, float maxDistance, bool walkingToVehicle,
                  std::vector<int>& remove) {
    remove.clear();
    if (distances.empty()) return -1;
    if (distances.size() == 1 && enterable[0]) {
        if (distances[0] < maxDistance) return 0;
        remove.push_back(0);
        return -1;
    }
    if (walkingToVehicle) return -1;
    // On purpose the nearest, the one he faces a little nearer still, and not the last listed that is no farther than
    // the first to come near: that rule let E take a vehicle behind him, a helicopter as he stood at a mech's legs.
    int chosen = -1;
    float best = engine::kInfinity;
    for (size_t i = 0; i < distances.size(); ++i) {
        if (distances[i] >= maxDistance) {
            remove.push_back(static_cast<int>(i));
            continue;
        }
        if (!enterable[i]) continue;
        const float score = distances[i] - kFacingBonus * std::max(0.0f, i < facing.size() ? facing[i] : 0.0f);
        if (score < best) {
            best = score;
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

namespace {

/// The entry of a set kept by vehicle kind (members `Car` to `Boat`) for that kind; null for a kind it has none of.
template <class Set>
auto* EntryFor(const Set& set, VehicleType type) {
    using Entry = decltype(&set.Car);
    switch (type) {
        case VehicleType::Car: return &set.Car;
        case VehicleType::Motorbike: return &set.Motorbike;
        case VehicleType::Bicycle: return &set.Bicycle;
        case VehicleType::Tank: return &set.Tank;
        case VehicleType::Copter: return &set.Copter;
        case VehicleType::Mech: return &set.Mech;
        case VehicleType::Boat: return &set.Boat;
        default: return Entry{nullptr};
    }
}

}  // namespace

std::shared_ptr<engine::Sprite> SpritesForGetInButton::For(VehicleType type) const {
    const auto* entry = EntryFor(*this, type);
    return entry ? *entry : nullptr;
}

void PlayerInteractionsManager::Describe(engine::Fields<PlayerInteractionsManager>& fields) {
    fields.Add("MovePlayerToVehicleSpeed", &PlayerInteractionsManager::MovePlayerToVehicleSpeed);
    fields.Add("RotatePlayerToVehicleSpeed", &PlayerInteractionsManager::RotatePlayerToVehicleSpeed);
    fields.Add("GetInVehicleButton", &PlayerInteractionsManager::GetInVehicleButton);
    fields.Add("GetOutVehicleButton", &PlayerInteractionsManager::GetOutVehicleButton);
    fields.Add("m_EnterButtonIcon", &PlayerInteractionsManager::m_EnterButtonIcon);
    fields.Add("GetInSprites", &PlayerInteractionsManager::GetInSprites);
    fields.Add("CarHealthIcon", &PlayerInteractionsManager::CarHealthIcon);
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
    return !(players && players->WeaponIsRecharging());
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

void PlayerInteractionsManager::WarnOfFire() {
    DrivableVehicle* vehicle = LastDrivableVehicle.Get();
    const VehicleStatus* status = vehicle ? vehicle->GetVehicleStatus() : nullptr;
    const bool burning = inVehicle && status && status->Burned() && !status->IsDead();
    if (burning && !warnedOfFire && InGameLogManager::Exists()) {
        InGameLogManager::Instance().RegisterNewMessage(MessageType::VehicleOnFire, "On fire! Get out");
    }
    // A repaired car may catch fire again; a new ride starts untold.
    warnedOfFire = burning;
}

void PlayerInteractionsManager::ChooseVehicle() {
    WarnOfFire();
    // On his way to a door the vehicle is chosen; a car passing by does not take the walk over.
    if (inVehicle || movePlayerToVehicle) return;
    game::Player* player = Player();
    if (!player) return;
    // A vehicle comes into the choice as he comes up to it, within a few steps of its body, in place of a sensor
    // that feels it; it stays in until he is 6 m from it. So a bicycle some way off behind him does not put the
    // button up. Ten times a second: the list of vehicles made, not a walk of the world's thousands of objects.
    for (DrivableVehicle* vehicle : DrivableVehicle::Made()) {
        if (vehicle->Owner().ActiveInHierarchy() &&
            engine::Distance(vehicle->Position(), player->Position()) < distanceForDisableGetIn &&
            vehicle->DistanceToBody(player->Position()) < kGetInReach) {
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
    std::vector<float> facing;
    // Measured to their bodies: beside a car's door, the car is nearer than a bicycle by its bumper.
    const engine::Vec3 at = player->Position();
    const engine::Vec3 ahead = engine::Normalized(engine::Flat(player->Owner().Forward()));
    for (auto& vehicle : nearestVehicles) {
        distances.push_back(vehicle->DistanceToBody(at));
        enterable.push_back(vehicle->IsAbleToEnter());
        const engine::Vec3 to = engine::Flat(vehicle->ClosestBodyPoint(at) - at);
        facing.push_back(engine::Length(to) > 0.01f ? engine::Dot(ahead, engine::Normalized(to)) : 1.0f);
    }
    std::vector<int> remove;
    const int chosen =
        interactions::ChooseVehicle(distances, enterable, facing, distanceForDisableGetIn, WalkingToVehicle(), remove);
    // E takes what the button shows: with none chosen, not a vehicle left behind some steps back.
    LastDrivableVehicle = chosen >= 0 ? nearestVehicles[static_cast<size_t>(chosen)] : nullptr;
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
    if (player && player->IsDead()) {
        HideVehicleButtons();
        return;
    }
    currentStateForGetInButton = vehicleIn;
    if (m_EnterButtonIcon && LastDrivableVehicle) {
        if (auto sprite = GetInSprites.For(LastDrivableVehicle->GetVehicleType())) m_EnterButtonIcon->Sprite = sprite;
    }
    if (wait || outFromCar) {
        // Just out of a vehicle, the choice made ten times a second waits for the one countdown already running,
        // which shows it as it then stands; restarted each time, the countdown would never end.
        if (!wait && buttonsRoutine) return;
        // The get-in button goes until the countdown brings it back: left as it stood before a ride, it would be
        // up at once as he steps out.
        if (wait) GetInVehicleButton->SetActive(false);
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

void PlayerInteractionsManager::HideVehicleButtons() {
    buttonsRoutine.Stop();
    outFromCar = false;
    currentStateForGetInButton = false;
    if (GetInVehicleButton) GetInVehicleButton->SetActive(false);
    if (GetOutVehicleButton) GetOutVehicleButton->SetActive(false);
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
    if (!vehicle || !walkTarget || !vehicle->IsActiveAndEnabled()) {
        EndWalk();
        RemoveObstacles();
        isInCar = false;
        return;
    }
    WalkToDoor(*player, *vehicle, World().Time().Delta());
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
    const VehicleType type = vehicle->GetVehicleType();
    if (type != VehicleType::Car && type != VehicleType::Motorbike && type != VehicleType::Bicycle &&
        type != VehicleType::Copter && type != VehicleType::Tank && type != VehicleType::Mech)
        return;
    StandUpright(*vehicle);
    isInCar = true;
    // The door opens as he steps in (the driving controller's door clip), not while he walks to it.
    if (type == VehicleType::Car) GetVehicleStateEvent.Raise(true);
    if (type != VehicleType::Tank && type != VehicleType::Mech) AddObstacle(*vehicle);
    // A tank or a mech takes him in where he stands, out of sight at once: no walk round its tracks or legs to a
    // hatch, on which a hull or a leg stood in his way.
    if (type == VehicleType::Tank || type == VehicleType::Mech) {
        walkDoor = 0;
        SetPlayerModelVisible(false);
        InteractionWithVehicle();
        return;
    }
    engine::Object* door = EntryPoint(*vehicle, walkDoor);
    if (!door) {
        InteractionWithVehicle();
        return;
    }
    // A traffic car waits for him at the door he walks to, though its light turns green.
    if (auto* traffic = vehicle->FindInChildren<TrafficDriver>(); traffic && traffic->IsControlled) {
        traffic->HoldForHero(true);
        heldTraffic = traffic;
    }
    // He walks there on his own feet; the walk ends in WalkToDoor.
    walkTarget = door;
    walkTimer = 0;
    turningToDoor = false;
    movePlayerToVehicle = true;
    player->CarToMove = door;
    player->MoveToCar = true;
}

engine::Object* PlayerInteractionsManager::EntryPoint(DrivableVehicle& vehicle, int& index) {
    game::Player* player = Player();
    index = 0;
    const VehicleType type = vehicle.GetVehicleType();
    if (type == VehicleType::Motorbike) {
        if (player && !vehicle.PointOnTheLeft(player->Position())) index = 1;
    } else if (type == VehicleType::Car) {
        const bool driven =
            vehicle.DummyDriver && !vehicle.DummyDriver->DriverDead && vehicle.DummyDriver->HaveDriver();
        if (driven && vehicle.VehiclePoints.EnterPoint(3)) {
            index = 3;
        } else if (player) {
            // A wall or a car against the driver's door: in by the other, when that side is clear.
            engine::Vec3 offset = engine::kZero;
            if (vehicle.IsDoorBlockedOffset(BlockedLayerMask, &player->Owner(), offset, false) &&
                engine::Dot(offset, vehicle.Right()) > 0 && vehicle.VehiclePoints.EnterPoint(1)) {
                index = 1;
            }
        }
    }
    engine::Object* point = vehicle.VehiclePoints.EnterPoint(static_cast<size_t>(index));
    if (!point) {
        index = 0;
        point = vehicle.VehiclePoints.EnterPoint(0);
    }
    return point;
}

namespace {

/// A vehicle's footprint in its own frame: the middle and half sizes of its box, or of a car's when it has none.
std::pair<engine::Vec2, engine::Vec2> Footprint(DrivableVehicle& vehicle) {
    const engine::Object& frame = vehicle.Owner();
    VehicleSource* source = vehicle.GetVehicleSource();
    engine::BoxCollider* box = source ? source->SourceCollider() : nullptr;
    if (!box) return {{0, 0}, {1, 2}};
    const engine::Vec3 middle = frame.InverseTransformPoint(box->Owner().TransformPoint(box->Center()));
    const engine::Vec3 size = box->Size() * (box->Owner().LossyScale() / frame.LossyScale());
    return {{middle.x, middle.z}, engine::Vec2{size.x, size.z} * 0.5f};
}

engine::Vec2 Seen(const engine::Object& frame, const engine::Vec3& world) {
    const engine::Vec3 local = frame.InverseTransformPoint(world);
    return {local.x, local.z};
}

}  // namespace

engine::Vec3 PlayerInteractionsManager::WalkToVehicleMove(const engine::Vec3& from) const {
    DrivableVehicle* vehicle = LastDrivableVehicle.Get();
    engine::Object* door = walkTarget.Get();
    if (!vehicle || !door || turningToDoor) return engine::kZero;
    const engine::Object& frame = vehicle->Owner();
    // Round the vehicle's box, kept at arm's length from it.
    auto [center, half] = Footprint(*vehicle);
    // The door point itself stays outside the way round, however near the body the designer put it.
    const engine::Vec2 target = Seen(frame, door->Position());
    const float doorOut = std::max(std::abs(target.x - center.x) - half.x, std::abs(target.y - center.y) - half.y);
    constexpr float kDoorMargin = 0.1f;
    half += std::clamp(doorOut - kDoorMargin, 0.0f, kClearance);
    // A corner of the way round that another vehicle stands on or next to, as one queued close behind at a light,
    // closes the way by it: walked round, that one would turn him back at every step. He goes round the other end
    // instead. The ways round the two need a passage between them, not a hair.
    constexpr float kLookAround = 12;
    constexpr float kPassage = 0.5f;
    std::array<bool, 4> closed{};
    const engine::Vec2 corners[4] = {center + engine::Vec2{-half.x, -half.y}, center + engine::Vec2{half.x, -half.y},
                                     center + half, center + engine::Vec2{-half.x, half.y}};
    for (DrivableVehicle* other : DrivableVehicle::Made()) {
        if (other == vehicle || !other->Owner().ActiveInHierarchy()) continue;
        if (engine::Distance(engine::Flat(other->Position()), engine::Flat(from)) > kLookAround) continue;
        const auto [middle, size] = Footprint(*other);
        for (size_t c = 0; c < 4; ++c) {
            const engine::Vec2 on = Seen(other->Owner(), frame.TransformPoint({corners[c].x, 0, corners[c].y}));
            const engine::Vec2 off = on - middle;
            const engine::Vec2 reach = size + kClearance + kPassage;
            if (std::abs(off.x) < reach.x && std::abs(off.y) < reach.y) closed[c] = true;
        }
    }
    const engine::Vec2 next = interactions::WalkWaypoint(Seen(frame, from), target, center, half, closed);
    engine::Vec3 goal = frame.TransformPoint({next.x, 0, next.y});
    // Another vehicle standing across that leg is walked round the same way, the nearest first.
    float nearest = engine::kInfinity;
    engine::Vec3 detour = goal;
    for (DrivableVehicle* other : DrivableVehicle::Made()) {
        if (other == vehicle || !other->Owner().ActiveInHierarchy()) continue;
        const float distance = engine::Distance(engine::Flat(other->Position()), engine::Flat(from));
        if (distance > kLookAround || distance >= nearest) continue;
        const engine::Object& its = other->Owner();
        const auto [middle, size] = Footprint(*other);
        const engine::Vec2 leg = Seen(its, goal);
        const engine::Vec2 round = interactions::WalkWaypoint(Seen(its, from), leg, middle, size + kClearance);
        if (engine::Distance(round, leg) < 1e-3f) continue;
        nearest = distance;
        detour = its.TransformPoint({round.x, 0, round.y});
    }
    goal = detour;
    engine::Vec3 way = engine::Flat(goal - from);
    const float left = engine::Length(engine::Flat(door->Position() - from));
    if (engine::SqrLength(way) < 1e-6f) return engine::kZero;
    // A walk, slowing over the last metre so as to stop on the point rather than past it.
    const float pace = kWalkGait * std::clamp(left, 0.5f, 1.0f);
    return engine::Normalized(way) * pace;
}

void PlayerInteractionsManager::StopWalkingToVehicle() {
    if (!movePlayerToVehicle) return;
    EndWalk();
    RemoveObstacles();
    isInCar = false;
}

void PlayerInteractionsManager::EndWalk() {
    // Given up or done, the walk lets the car it held go on: a car he took has lost its traffic driver by now.
    if (TrafficDriver* traffic = heldTraffic.Get()) traffic->HoldForHero(false);
    heldTraffic = nullptr;
    movePlayerToVehicle = false;
    turningToDoor = false;
    walkTarget = nullptr;
    if (game::Player* player = Player()) {
        player->MoveToCar = false;
        player->CarToMove = nullptr;
    }
}

void PlayerInteractionsManager::WalkToDoor(game::Player& player, DrivableVehicle& vehicle, float dt) {
    engine::Object* door = walkTarget.Get();
    // Knocked down, killed or called back on the way: the walk is over.
    if ((!player.MoveToCar && !turningToDoor) || player.IsDead() || player.CurrentRagdoll() ||
        !player.IsActiveAndEnabled()) {
        return StopWalkingToVehicle();
    }
    walkTimer += dt;
    // The view goes round the vehicle with him rather than staying on the side he left.
    if (CameraManager* camera = CameraManager::Instance()) {
        if (CameraMode* mode = camera->GetCurrentCameraMode()) mode->SwingBehindTarget();
    }
    const engine::Rigidbody* body = vehicle.MainRigidbody();
    const float speed = body ? engine::Length(body->Velocity()) : 0;
    // A vehicle on the move is followed for as long as it takes; one that stands is boarded after the timeout
    // wherever he has got to.
    if (speed > kBlockedSpeed) walkTimer = 0;
    const auto board = [&] {
        EndWalk();
        const VehicleType type = vehicle.GetVehicleType();
        if (type == VehicleType::Tank || type == VehicleType::Mech) SetPlayerModelVisible(false);
        InteractionWithVehicle();
    };
    if (walkTimer >= kWalkTimeout && vehicle.IsAbleToEnter()) return board();
    if (engine::Distance(player.Position(), vehicle.Position()) > kGiveUpRange) {
        EndWalk();
        RemoveObstacles();
        isInCar = false;
        return;
    }
    if (!turningToDoor) {
        if (engine::Length(engine::Flat(door->Position() - player.Position())) > kDoorReach) return;
        // There: he stops and turns on the spot to face as the point does.
        turningToDoor = true;
        player.MoveToCar = false;
    }
    // By a car's door he faces ahead, as its clip steps in; elsewhere as the point does.
    const engine::Vec3 ahead = vehicle.GetVehicleType() == VehicleType::Car ? vehicle.Forward() : door->Forward();
    const engine::Quat facing = engine::LookRotation(engine::Normalized(engine::Flat(ahead)));
    player.SetRotation(engine::RotateTowards(player.Rotation(), facing, kTurnRate * dt));
    // The last hand's breadth is taken in the turn's steps.
    const engine::Vec3 at = player.Position();
    const engine::Vec3 onto{door->Position().x, at.y, door->Position().z};
    player.SetPosition(at + (onto - at) * std::clamp(dt * 8, 0.0f, 1.0f));
    if (engine::Angle(player.Rotation(), facing) > 3 || !vehicle.IsAbleToEnter()) return;
    board();
}

void PlayerInteractionsManager::SetPlayerModelVisible(bool visible) {
    // Only what the hull hid comes back: the idle rope's line and the undressed skin slots stay off as they were.
    if (visible) {
        for (const engine::Ref<engine::Renderer>& renderer : std::exchange(hiddenRenderers, {})) {
            if (renderer) renderer->SetEnabled(true);
        }
        return;
    }
    game::Player* player = Player();
    if (!player) return;
    for (engine::Renderer* renderer : player->Owner().FindAllInChildren<engine::Renderer>(true)) {
        if (!renderer->Enabled()) continue;
        renderer->SetEnabled(false);
        hiddenRenderers.emplace_back(renderer);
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
    // The gun in his hand is put away at the wheel, saddle or cockpit and taken out again once he stands outside.
    if (auto* weapons = player->Get<WeaponController>()) {
        if (isIn) {
            weapons->HideWeapon();
        } else {
            weapons->ShowWeapon();
        }
    }
    if (isIn) player->PlayerSitInVehicleEvent.Raise(&vehicle);
    player->PlayerGetInOutVehicleEvent.Raise(isIn);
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
        if (auto* animator = player->Get<engine::Animator>()) {
            animator->SetBool("InVehicle", false);
            animator->SetBool("Mounting", false);
        }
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
    // A car's door is stepped through by the hero's clip, that of the side he stands at, unless he was long on his
    // way; a saddle or a cockpit he is lifted into from its side point; else he is seated at once.
    AnimationController* motor = player->Motor();
    const VehicleType type = vehicle->GetVehicleType();
    const bool left = vehicle->PointOnTheLeft(player->Position());
    engine::Object* door = type == VehicleType::Car ? vehicle->VehiclePoints.EnterPoint(left ? 0 : 1) : nullptr;
    if (type == VehicleType::Car && forceEnter && left) door = vehicle->VehiclePoints.EnterPoint(3);
    if (type == VehicleType::Motorbike || type == VehicleType::Bicycle || type == VehicleType::Copter) {
        door = vehicle->VehiclePoints.EnterPoint(static_cast<size_t>(walkDoor));
    }
    engine::Object* seat = vehicle->VehiclePoints.DriverPosition.Get();
    const bool quick = walkTimer >= kWalkTimeout || !motor || !door || !seat || player->Get<Transformer>();
    const bool animated =
        type == VehicleType::Car && vehicle->HasEnterAnimation() && !vehicle->IsControlsPlayerAnimations() && !quick;
    const bool boarding =
        !animated && !quick && door &&
        (type == VehicleType::Motorbike || type == VehicleType::Bicycle || type == VehicleType::Copter);
    // A helicopter's cabin doors open for every pilot but the robot, who takes his seat at once.
    vehicle->AnimateGetInOut = animated || (type == VehicleType::Copter && !player->Get<Transformer>());
    vehicle->EnterDoor = left ? VehicleDoor::LeftDoor : VehicleDoor::RightDoor;
    const engine::Vec3 from = player->Position();
    const engine::Quat facing = player->Rotation();
    SetBodyInVehicle(*vehicle, true, !animated && !boarding);
    if (animated || boarding) {
        seatMove = SeatMove{.Vehicle = vehicle,
                            .Door = vehicle->Owner().InverseTransformPoint(animated ? door->Position() : from),
                            .Seat = vehicle->Owner().InverseTransformPoint(seat->Position()),
                            .Rotation = facing,
                            .Boarding = boarding};
        if (animated) {
            player->SetPosition(door->Position());
            // At the driver's door of a car whose driver will not leave, the clip hauls him out first.
            const bool forced = forceEnter && door == vehicle->VehiclePoints.EnterPoint(3);
            motor->GetInOutVehicle(static_cast<int>(VehicleType::Car), true, forced, left, false, false);
        } else {
            // Astride or in the cockpit's seat from the first moment of the lift, so that the pose blends on the way.
            player->SetPosition(from);
            player->SetRotation(seatMove.Rotation);
            if (auto* animator = player->Get<engine::Animator>()) {
                animator->SetBool("InVehicle", true);
                // A saddle is mounted by a leg swung over it from the side he stands at.
                animator->SetBool("CharacterLeftFromVehicle", left);
                animator->SetBool("Mounting", type != VehicleType::Copter);
            }
        }
    }
    if (VehicleController* controller = vehicle->Controller()) controller->Animate(*vehicle);
    // A motorcycle taken from its rider: for a moment, while the rider is thrown off, no shot finds the hero in
    // the saddle.
    constexpr float kTakenBikeGrace = 2;
    const bool takenFromRider =
        type == VehicleType::Motorbike && vehicle->DummyDriver && vehicle->DummyDriver->HaveDriver();
    ProceedDriverStatus(*vehicle, true, takenFromRider ? kTakenBikeGrace : 0);
    ClearNearestVehicle();
    SwitchInOutVehicleButtons(false, true, true);
    if (vehicle->DummyDriver && vehicle->DummyDriver->HaveDriver()) {
        vehicle->DummyDriver->InitOutOfVehicle(forceEnter, player, vehicle->GetVehicleType() == VehicleType::Motorbike);
    }
    AnnounceSeat(*vehicle);
    inVehicle = true;
    PullActions(PlayerActionTriggerTypes::OnVehicleEnterStart, vehicle);
    if (!animated && !boarding) Seated(*vehicle);
}

void PlayerInteractionsManager::AnnounceSeat(DrivableVehicle& vehicle) {
    if (!InGameLogManager::Exists()) return;
    const VehicleSpecific* specific = vehicle.SpecificTemplate();
    if (!specific || specific->Name == VehicleList::None) return;
    InGameLogManager::Instance().RegisterNewMessage(MessageType::SitInCar,
                                                    std::string(engine::EnumName(specific->Name)));
}

void PlayerInteractionsManager::Seated(DrivableVehicle& vehicle) {
    sitInVehicle = true;
    if (game::Player* player = Player())
        if (auto* animator = player->Get<engine::Animator>()) animator->SetBool("Mounting", false);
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
    if (seatMove.Boarding) {
        seatMove.Timer += dt;
        const float t = std::clamp(seatMove.Timer / kBoardSeconds, 0.0f, 1.0f);
        const bool saddle = vehicle->GetVehicleType() != VehicleType::Copter;
        // A saddle's clip swings the leg over from his side: he stands facing along the bike before it goes up.
        // Into a cockpit he is lifted in an arc, turning to face as it does.
        const float turnShare = saddle ? 0.2f : 1.0f;
        const float turn = std::clamp(t / turnShare, 0.0f, 1.0f);
        engine::Vec3 local;
        if (saddle) {
            local = interactions::SideToSaddle(seatMove.Door, seatMove.Seat, t);
        } else {
            constexpr float kHop = 0.25f;
            local = engine::Lerp(seatMove.Door, seatMove.Seat, t * t * (3 - 2 * t));
            local.y += kHop * std::sin(t * std::numbers::pi_v<float>);
        }
        player->SetPosition(vehicle->Owner().TransformPoint(local));
        player->SetRotation(engine::Slerp(seatMove.Rotation, vehicle->Rotation(), turn * turn * (3 - 2 * turn)));
        if (t >= 1) {
            seatMove = SeatMove{};
            Seated(*vehicle);
        }
        return;
    }
    // The clip's StartTweak starts the carry (after the haul, in a forced entry); should it never come, he is not
    // left standing at the door.
    constexpr float kLongestWait = 2.2f;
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

void PlayerInteractionsManager::AnimatedStepOut(DrivableVehicle& vehicle, bool left) {
    game::Player* player = Player();
    AnimationController* motor = player ? player->Motor() : nullptr;
    engine::Object* door = vehicle.VehiclePoints.EnterPoint(left ? 0 : 1);
    if (!player || !motor || !door) return StepOut(vehicle);
    // The body leaves the car at once, so that a car put away meanwhile does not take him along; it stays held by
    // the clip (no physics, no input) until the motor lets it go.
    seatMove = SeatMove{.Vehicle = &vehicle,
                        .In = false,
                        .Door = vehicle.Owner().InverseTransformPoint(vehicle.GetExitPosition(left)),
                        .Seat = vehicle.Owner().InverseTransformPoint(player->Position()),
                        .Origin = vehicle.Position(),
                        .Rotation = vehicle.Rotation()};
    player->Owner().SetParent(nullptr, true);
    if (auto* animator = player->Get<engine::Animator>()) animator->SetBool("InVehicle", false);
    motor->GetInOutVehicle(static_cast<int>(VehicleType::Car), false, false, left, false, false);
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

void PlayerInteractionsManager::ProceedDriverStatus(DrivableVehicle& vehicle, bool isGettingIn, float delay) {
    figureActivator.Stop();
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
    engine::Ref<DriverStatus> seated(status);
    // The pooled figure serves ride after ride: what this ride hung on its hits goes with it, or a hit on the hero in
    // a later vehicle would reach each vehicle he drove before, and throw a rider off a motorcycle he once rode.
    PoolManager::Instance().AddBeforeReturnEvent(figure, PoolEvent(this, [self, car, seated](engine::Object&) {
                                                     if (self && seated)
                                                         seated->DamageNotification.RemoveAll(self.Get());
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
    if (delay > 0) {
        figure->SetActive(false);
        figureActivator = Start(Delayed(delay, [self, seated] {
            if (self && seated && self->initiatedDriverStatus.Get() == seated.Get()) seated->Owner().SetActive(true);
        }));
    }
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

void PlayerInteractionsManager::JumpOff(DrivableVehicle& vehicle) {
    game::Player* player = Player();
    if (!player) return;
    engine::Object* jump = vehicle.VehiclePoints.JumpOutPosition.Get();
    SetBodyInVehicle(vehicle, false);
    // Up off the saddle, landing on his feet behind the bike as it rolls on.
    player->SetPosition(jump ? jump->Position() : vehicle.GetExitPosition(true));
    if (auto* motor = player->Motor()) {
        motor->Reset();
        motor->GetInOutVehicle(static_cast<int>(VehicleType::Motorbike), false, false, true, true, false);
    }
    // Riderless, it is free to fall over as it runs out.
    vehicle.ConstraintsSetup(false);
    vehicle.ResetDriver();
}

void PlayerInteractionsManager::ThrowOut(DrivableVehicle& vehicle, bool canWakeUp, bool fromSeat) {
    game::Player* player = Player();
    if (!player) return;
    const engine::Vec3 velocity = vehicle.MainRigidbody() ? vehicle.MainRigidbody()->Velocity() : engine::kZero;
    engine::Object* jump = vehicle.VehiclePoints.JumpOutPosition.Get();
    const engine::Vec3 seat = player->Position();
    const VehicleType type = vehicle.GetVehicleType();
    SetBodyInVehicle(vehicle, false);
    if (fromSeat && type == VehicleType::Bicycle) {
        // Off a bicycle two metres up, and as much again from one lying on its back, clear of its frame.
        constexpr float kBikeDrop = 2;
        engine::Vec3 at = vehicle.Position() + engine::kUp * kBikeDrop;
        if (vehicle.Up().y < 0.4f) at += engine::kUp * kBikeDrop;
        player->SetPosition(at);
    } else if (fromSeat) {
        // A crash lifts the rider a metre off his saddle, over the bike's hull, so that his limbs start clear of the
        // machine he rode rather than in it, where the two would push apart.
        player->SetPosition(seat + engine::kUp);
    } else {
        player->SetPosition(jump ? jump->Position() : vehicle.GetExitPosition(true) + engine::kUp * 0.5f);
    }
    // Jumping out he leaps with more than the vehicle's speed; a crash leaves him what the vehicle has left.
    const float share = fromSeat ? 1.0f : 1.5f;
    if (engine::Rigidbody* body = player->MainRigidbody()) body->SetVelocity(velocity);
    // Thrown out dead he falls as the dead do, in the body his death left and under the death's view, never one
    // that would get up.
    const bool wakes = canWakeUp && !player->IsDead();
    if (engine::Object* ragdoll = player->ReplaceOnRagdoll(wakes)) {
        if (wakes) {
            // His hips, which the fall carries away: the ragdoll's root stays where it was laid out.
            engine::Object* hips = player->GetRagdollHips();
            FollowWithCamera(hips ? *hips : *ragdoll, false);
        }
        for (engine::Rigidbody* bone : ragdoll->FindAllInChildren<engine::Rigidbody>()) {
            bone->SetVelocity(velocity * share + engine::kUp * 0.2f);
        }
    }
    vehicle.ResetDriver();
}

void PlayerInteractionsManager::LeaveMoving(DrivableVehicle& vehicle, bool limp) {
    if (limp) {
        ThrowOut(vehicle, true);
    } else {
        JumpOut(vehicle);
    }
}

void PlayerInteractionsManager::JumpOut(DrivableVehicle& vehicle) {
    game::Player* player = Player();
    if (!player) return;
    const VehicleType type = vehicle.GetVehicleType();
    const bool inAir = type == VehicleType::Copter;
    engine::Object* jump = vehicle.VehiclePoints.JumpOutPosition.Get();
    SetBodyInVehicle(vehicle, false);
    player->SetPosition(jump ? jump->Position() : vehicle.GetExitPosition(true) + engine::kUp * 0.5f);
    const engine::Vec3 leap = vehicle.MainRigidbody() ? vehicle.MainRigidbody()->Velocity() : engine::kZero;
    if (engine::Rigidbody* body = player->MainRigidbody()) body->SetVelocity(leap);
    if (auto* motor = player->Motor()) {
        motor->Reset();
        motor->GetInOutVehicle(static_cast<int>(type), false, false, true, true, inAir);
    }
    vehicle.ResetDriver();
    SetTimer(JumpOutRagdollDelay, [this, from = engine::Ref<DrivableVehicle>(&vehicle), leap, inAir] {
        game::Player* player = Player();
        // Back in a seat, or already down some other way, in the moment of the leap.
        if (!player || inVehicle || player->CurrentRagdoll()) return;
        const engine::Rigidbody* body = from ? from->MainRigidbody() : nullptr;
        const engine::Vec3 velocity = body ? body->Velocity() : leap;
        if (inAir) player->SetRotation(player->Rotation() * engine::AngleAxis(180, engine::kUp));
        if (engine::Object* ragdoll = player->ReplaceOnRagdoll(true)) {
            // His hips, as when he is thrown out: the root stays where he left the car until he comes to rest, and
            // is then put where he lies, turned his way, which the view took for a fresh start behind it.
            engine::Object* hips = player->GetRagdollHips();
            FollowWithCamera(hips ? *hips : *ragdoll, false);
            for (engine::Rigidbody* bone : ragdoll->FindAllInChildren<engine::Rigidbody>()) {
                bone->SetVelocity(velocity * 1.5f + engine::kUp * 0.2f);
            }
        }
    });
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
                // The speed alone chooses: a death or a crash at speed throws him out too, and the car rolls on
                // rather than stopping dead on the spot.
                if (kind == interactions::ExitKind::StepOut) {
                    if (controller) controller->StopVehicle(true);
                    // By the left door and its clip when it is free, else by the right one when that is; with
                    // both shut, out at once over the car.
                    engine::Vec3 offset = engine::kZero;
                    const bool blocked =
                        vehicle->IsDoorBlockedOffset(BlockedLayerMask, &player->Owner(), offset, false);
                    const bool rightFree = blocked && engine::Dot(offset, vehicle->Right()) > 0;
                    const bool animated = (!blocked || rightFree) && !crash && !isRaggdol &&
                                          vehicle->HasExitAnimation() && !vehicle->IsControlsPlayerAnimations() &&
                                          !player->Get<Transformer>();
                    vehicle->AnimateGetInOut = animated;
                    vehicle->EnterDoor = blocked ? VehicleDoor::RightDoor : VehicleDoor::LeftDoor;
                    if (animated) {
                        AnimatedStepOut(*vehicle, !blocked);
                    } else {
                        StepOut(*vehicle);
                    }
                    if (crash && isRaggdol) thrown = true;
                } else {
                    LeaveMoving(*vehicle, isRaggdol || player->IsDead());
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
                    JumpOff(*vehicle);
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
                    LeaveMoving(*vehicle, isRaggdol || player->IsDead());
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
    // Thrown out dead, the death's view has taken over from the seat's and stays.
    if (thrown && !player->IsDead()) {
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
    // Seated at once, so its health ring shows at once: the robot's car wears the robot's health, and a player
    // must see it run down before a wall ends the run. The ring takes the weapon panel's place, as in any car.
    SetCarHealthPanel(true);
    SetCarHealthBar(true);
    SetWeaponPanel(false);
    ClearNearestVehicle();
    SwitchInOutVehicleButtons(false, true, true);
    AnnounceSeat(vehicle);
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
    if (GameManager::ShowDebugs()) engine::LogInfo("<color=green>SwitchSubPanel: InstantExitVehicle </color>");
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
    HideVehicleButtons();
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
    if (auto sprite = GetInSprites.For(vehicle->GetVehicleType()); sprite && CarHealthIcon) {
        CarHealthIcon->Sprite = sprite;
    }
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
