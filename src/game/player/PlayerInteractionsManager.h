#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "game/foundation/timers/SlowUpdateProc.h"
#include "game/vehicles/VehicleType.h"

namespace engine {
class Renderer;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class CharacterStatDisplay;
class DrivableVehicle;
class TrafficDriver;
class DriverStatus;
class VehicleStatus;
class Player;

/// The get-in button's picture for each vehicle kind.
struct SpritesForGetInButton {
    std::shared_ptr<engine::Sprite> Car;
    std::shared_ptr<engine::Sprite> Motorbike;
    std::shared_ptr<engine::Sprite> Bicycle;
    std::shared_ptr<engine::Sprite> Tank;
    std::shared_ptr<engine::Sprite> Copter;
    std::shared_ptr<engine::Sprite> Mech;
    std::shared_ptr<engine::Sprite> Boat;

    static void Describe(engine::Fields<SpritesForGetInButton>& fields);
    /// Null for a kind without a picture.
    std::shared_ptr<engine::Sprite> For(VehicleType type) const;
};

/// The rules of leaving a vehicle, apart from the world.
namespace interactions {

inline constexpr float DropFromSpeedCar = 15;       ///< km/h: at or above it the hero is thrown out
inline constexpr float DropFromSpeedMoto = 7;       ///< km/h: at or above it the rider jumps off
inline constexpr float DropFromSpeedFastMoto = 20;  ///< km/h: at or above it the rider lands as a ragdoll

enum class ExitKind { StepOut, JumpOut, Ragdoll };

/// How the hero leaves a car at `speedKmh` (its magnitude counts).
ExitKind CarExit(float speedKmh, bool hasExitAnimation);
/// How the rider leaves a motorbike; a crash (`isRagdoll`) always stops it and drops the rider where it stands.
ExitKind MotoExit(float speedKmh, bool isRagdoll);

/// Seconds of a car's clips (models/clips/vehicles.yaml) in which the game carries the body: getting in, from the
/// clip's StartTweak until he sits; getting out, from the door opening until he stands clear of it.
inline constexpr float kSeatMoveSeconds = 1.05f;
inline constexpr float kExitMoveDelay = 0.35f;
inline constexpr float kExitMoveSeconds = 0.95f;

/// Where the body stands, in the car's frame, `t` (0 to 1) of the way from its door point to its seat: a step ahead
/// into the open door's gap beside the seat, then across onto it. Getting out walks it backwards.
engine::Vec3 DoorToSeat(const engine::Vec3& door, const engine::Vec3& seat, float t);

/// Where the body stands, in a two-wheeler's frame, `t` (0 to 1) of the way through the mount (models/clips/
/// vehicles.yaml, MountLeft and MountRight) from where he stood at its side to its seat: on his feet, drawn in to the
/// saddle's side while the leg swings up and over it, and only then up onto the seat, so that no foot leaves the road
/// before the leg is across.
engine::Vec3 SideToSaddle(const engine::Vec3& side, const engine::Vec3& seat, float t);

/// The next point to head for on foot from `from` to `door` round a vehicle whose footprint is the rectangle of half
/// extents `half` about `center`, all in the vehicle's frame seen from above (x across, y ahead): the door itself when
/// the straight way passes clear of the rectangle, else the corner that begins the shorter way round it. From inside
/// the rectangle, the nearest point of its edge. A way round by a corner `closed` marks (in the order -x-y, +x-y,
/// +x+y, -x+y) is taken only when every way is closed.
engine::Vec2 WalkWaypoint(engine::Vec2 from, engine::Vec2 door, engine::Vec2 center, engine::Vec2 half,
                          const std::array<bool, 4>& closed = {});

/// Which nearby vehicle the get-in button means: of those nearer than `maxDistance` that can be entered, the
/// nearest, one he faces counting up to `kFacingBonus` metres nearer (`facing`: the cosine between his facing and
/// the way to it, seen from above). `distances`, `enterable` and `facing` match the list; -1 for none. `remove`
/// gets the indices to drop from the list.
int ChooseVehicle(const std::vector<float>& distances, const std::vector<bool>& enterable,
                  const std::vector<float>& facing, float maxDistance, bool walkingToVehicle, std::vector<int>& remove);
inline constexpr float kFacingBonus = 1;

}  // namespace interactions

/// Connects the hero with drivable vehicles: keeps the vehicles near the hero and chooses the one the get-in button
/// means, walks the hero to its door, seats it in the vehicle's driver pose, swaps the panels and the camera, and gets
/// it out again by the button, a crash, death, the transformation or a teleport. One per game scene.
class PlayerInteractionsManager : public engine::Component {
public:
    static constexpr float waitingTimeForVehicleButtons = 5;
    static constexpr float distanceForDisableGetIn = 6;
    static constexpr float kGetInReach = 4;  ///< metres from a vehicle's body at which it comes into the choice
    static constexpr float JumpOutFromCarAnimationLenght = 1.05f;
    static constexpr float JumpOutFromMotoAnimationLenght = 0.2f;
    static constexpr float JumpOutFromHelicopterAnimationLenght = 2.7f;
    /// Seconds of the leap out of a car or helicopter before he goes limp.
    static constexpr float JumpOutRagdollDelay = 0.1f;
    static constexpr float GetInMotorcycleAnimationLength = 2;
    static constexpr float kChoosePeriod = 0.1f;
    static constexpr float kWalkTimeout = 10;     ///< seconds of walking to a door before the hero is seated anyway
    static constexpr float kDoorReach = 0.2f;     ///< metres from the door point at which the walk ends
    static constexpr float kWalkGait = 0.5f;      ///< the stick's share he walks to a door at
    static constexpr float kClearance = 0.55f;    ///< metres he keeps from a vehicle's box as he walks round it
    static constexpr float kBlockedSpeed = 7;     ///< m/s: a vehicle this fast keeps him walking after it, no timeout
    static constexpr float kGiveUpRange = 15;     ///< metres: a vehicle this far off is not walked to any more
    static constexpr float kTurnRate = 400;       ///< degrees a second he turns on the spot to face the door
    static constexpr float kBoardSeconds = 0.7f;  ///< onto a saddle or into a cockpit from its side point
    static constexpr float kTeleportWait = 0.25f;
    static constexpr float kLyingUp = 0.2f;  ///< a two-wheeler whose up axis is this little along world up lies down

    float MovePlayerToVehicleSpeed = 10;
    float RotatePlayerToVehicleSpeed = 1;
    engine::Ref<engine::Object> GetInVehicleButton;
    engine::Ref<engine::Object> GetOutVehicleButton;
    engine::Ref<engine::Image> m_EnterButtonIcon;
    SpritesForGetInButton GetInSprites;
    /// The get-in button's icon and the vehicle health panel's, drawn as text: both show the kind of vehicle, the
    /// one the button would take and the one driven.
    /// The picture of the kind in the middle of the ring that shows the driven vehicle's health.
    engine::Ref<engine::Image> CarHealthIcon;
    engine::Ref<engine::Object> GetInMetroButton;
    engine::Ref<engine::Object> CarHealthPanel;
    engine::Ref<engine::Object> WeaponPanel;
    engine::Ref<engine::Object> RepairButton;
    /// The round bar that shows the health of the vehicle the hero drives.
    engine::Ref<CharacterStatDisplay> CarHealthBar;
    /// Layers that block a door.
    engine::LayerSet BlockedLayerMask;
    /// The pooled figure that sits in the hero's place and takes the hits meant for the driver.
    engine::TemplateRef DriverStatusPrefab;

    // Runtime, read by others.
    engine::Ref<DrivableVehicle> LastDrivableVehicle;
    bool inVehicle = false;
    bool sitInVehicle = false;
    bool outFromCar = false;
    bool isInCar = false;
    /// The vehicle he sits in has burned this ride, and he has been told.
    bool warnedOfFire = false;
    static constexpr float kCarPanelDelay = 3;  ///< seconds from getting into a car to its panel
    bool forceEnter = false;

    /// Raised with true when a car is entered and false when it is left (not other kinds).
    engine::Event<bool> GetVehicleStateEvent;

    static void Describe(engine::Fields<PlayerInteractionsManager>& fields);

    /// The registered one, else the first in the scene (then registered), else null.
    static PlayerInteractionsManager* Instance();

    game::Player* Player() const;
    bool IsPlayerInMetro() const;
    bool InteractionsAllowed() const;
    bool IsAbleToInteractWithVehicle() const;
    bool IsDrivingAVehicle() const;
    engine::Vec3 GetPlayerPosition() const;
    bool MovePlayerToVehicle() const { return movePlayerToVehicle; }
    bool WalkingToVehicle() const { return static_cast<bool>(walkTarget); }
    /// The door point the hero walks to, or null.
    engine::Object* WalkTarget() const { return walkTarget.Get(); }
    /// The hero's move on his way to the door from `from`: his walk towards the next point round the vehicle.
    engine::Vec3 WalkToVehicleMove(const engine::Vec3& from) const;
    /// The stick has taken over: the walk is given up and the walkways no longer carve the vehicle out.
    void StopWalkingToVehicle();
    /// Whether the player may get out now: seated, not being carried into the seat, not sliding to a door.
    bool IsPossibleGetOut() const;
    DriverStatus* InitiatedDriverStatus() const { return initiatedDriverStatus.Get(); }

    void NewNearestVehicle(DrivableVehicle& vehicle);
    void AddObstacle(DrivableVehicle& vehicle);
    void RemoveObstacles();
    void ClearNearestVehicle() { nearestVehicles.clear(); }
    const std::vector<engine::Ref<DrivableVehicle>>& NearestVehicles() const { return nearestVehicles; }

    /// The get-in button.
    /// A two-wheeler or helicopter about to be boarded is stood level; a motorcycle lying down is first lifted.
    void StandUpright(DrivableVehicle& vehicle);
    void GetIntoVehicle();
    /// The get-out button passes false; crashes and death pass true.
    void GetOutFromVehicle(bool isRaggdol);
    /// Seats the hero in `LastDrivableVehicle`.
    void InteractionWithVehicle();
    /// No walk and no clip: the transformation and the body swap.
    void InstantEnterVehicle(DrivableVehicle& vehicle, bool isTransformer);
    DrivableVehicle* InstantExitVehicle(bool isTransformer);
    void DieInCar();
    void ResetGetInOutButtons();
    void SwitchInOutVehicleButtons(bool vehicleIn, bool vehicleOut, bool wait);
    /// Both buttons go at once, and none comes back later: a dead hero gets in nowhere.
    void HideVehicleButtons();

    void SetWeaponPanel(bool active);
    void SetCarHealthPanel(bool active);
    void SetRepairButton(bool active);
    /// Shows the bar as the display of the driven vehicle's health, or unbinds and hides it.
    void SetCarHealthBar(bool isIn);
    /// A car's panel, once the hero has settled in: the repair button where the car shop would take the car (none
    /// does yet), and the health bar.
    void InitCarPanel();
    void SetTimer(float seconds, std::function<void()> action);

    bool TeleportPlayerToPosition(const engine::Vec3& position, const engine::Quat& rotation = engine::kIdentity);
    bool TeleportPlayerToPosition(const engine::Object& target);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnStep() override;
    void OnFrame() override;

private:
    void ChooseVehicle();
    /// Once a ride, as the vehicle he sits in catches fire: a line in the feed tells him to get out before it blows.
    void WarnOfFire();
    /// The figure in the driver's seat that takes his hits, taken in or given back; with `delay` it stays out of
    /// reach that long first.
    void ProceedDriverStatus(DrivableVehicle& vehicle, bool isGettingIn, float delay = 0);
    /// The hero's body off (getting in) or on (getting out), parented to the vehicle while inside; `seated` puts it
    /// in the seat at once, else it stays where it stands for a clip to step it in.
    void SetBodyInVehicle(DrivableVehicle& vehicle, bool isIn, bool seated = true);
    /// The feed's line that names the vehicle he has taken.
    void AnnounceSeat(DrivableVehicle& vehicle);
    /// The hero has sat down: the moment the current body's actions hear of.
    void Seated(DrivableVehicle& vehicle);
    /// Out of a car's door, `left` or right, by its clip, carried from the seat to the door point.
    void AnimatedStepOut(DrivableVehicle& vehicle, bool left);
    /// The door point the hero gets in by: the driver's door, the right one when the left is blocked, the side he
    /// stands on for a motorbike, the forced-entry point to pull a driver out; with its index.
    engine::Object* EntryPoint(DrivableVehicle& vehicle, int& index);
    /// The walk to the door, frame by frame: on his feet to the door point, then a turn on the spot to face as it
    /// does, then in.
    void WalkToDoor(game::Player& player, DrivableVehicle& vehicle, float dt);
    void EndWalk();
    /// Carries the body on its way between door and seat while a clip steps it in or out.
    void StepSeatMove(float dt);
    void FinishExit();
    /// Ends a carry between door and seat at once: getting in, where he is; getting out, at the door.
    void CancelSeatMove();
    /// The hero leaves by the vehicle's door or, when that is blocked, beside it, at once.
    void StepOut(DrivableVehicle& vehicle);
    /// Off a motorcycle at a middling speed: up off the saddle onto his feet, the bike left to roll on and fall.
    void JumpOff(DrivableVehicle& vehicle);
    /// The hero is thrown out as a ragdoll: leaping from the jump-out point with more than the vehicle's speed, or,
    /// `fromSeat`, off the saddle with what speed a crash has left the two-wheeler.
    void ThrowOut(DrivableVehicle& vehicle, bool canWakeUp, bool fromSeat = false);
    /// Leaving a car at speed or a helicopter in the air by choice: he leaps from the jump-out point and, a moment
    /// into the leap, goes limp with more than the vehicle's speed; out of a helicopter he tumbles facing back.
    void JumpOut(DrivableVehicle& vehicle);
    /// Out of a car at speed or a helicopter in the air: thrown out when `limp` (knocked down or dead), else he
    /// jumps out.
    void LeaveMoving(DrivableVehicle& vehicle, bool limp);
    void SetPlayerModelVisible(bool visible);
    void FollowWithCamera(engine::Object& target, bool vehicle);
    engine::Routine Teleport(engine::Vec3 position, engine::Quat rotation);
    engine::Routine Delayed(float seconds, std::function<void()> action);

    std::vector<engine::Ref<DrivableVehicle>> nearestVehicles;
    std::vector<engine::Ref<DrivableVehicle>> vehiclesWithObstacles;
    std::vector<engine::Ref<engine::Renderer>> hiddenRenderers;  ///< the hero's, hidden by a tank's or mech's hull
    engine::Ref<engine::Object> walkTarget;
    engine::Ref<TrafficDriver> heldTraffic;  ///< the traffic car waiting for him as he walks to its door
    engine::Ref<DriverStatus> initiatedDriverStatus;
    engine::RoutineHandle teleportRoutine;
    engine::RoutineHandle pending;           ///< the one delayed action
    engine::RoutineHandle figureActivator;   ///< brings a held-back driver figure within reach
    engine::Ref<VehicleStatus> boundStatus;  ///< whose health the car health bar shows
    engine::RoutineHandle buttonsRoutine;
    /// The body on its way between a car's door and its seat.
    struct SeatMove {
        engine::Ref<DrivableVehicle> Vehicle;
        bool In = true;
        engine::Vec3 Door{0}, Seat{0};  ///< in the car's frame
        /// Getting out, the car's place as he started: he is carried in the world, no longer the car's child.
        engine::Vec3 Origin{0};
        engine::Quat Rotation = engine::kIdentity;
        float Waited = 0, Timer = 0;
        bool Sat = false;
        /// Onto a saddle or into a cockpit: no clip, he is lifted from the side point into the seat.
        bool Boarding = false;
    };
    SeatMove seatMove;
    bool movePlayerToVehicle = false;
    bool currentStateForGetInButton = false;
    float walkTimer = 0;
    int walkDoor = 0;            ///< the index of `walkTarget` among the vehicle's door points
    bool turningToDoor = false;  ///< at the door point, turning to face as it does
    SlowUpdateProc slowUpdateProc{[this] { ChooseVehicle(); }, kChoosePeriod};
};

}  // namespace game
