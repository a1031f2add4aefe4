#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "game/combat/projectiles/RangeWeaponProjectile.h"
#include "game/foundation/pool/IInitable.h"
#include "game/input/panels/WeaponControlPanel.h"
#include "game/npc/factions/Faction.h"
#include "game/vehicles/weapons/CarPart.h"

namespace engine {
struct AudioClip;
class Image;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace game {

class Autopilot;
class DrivableHelicopter;
class DrivableMech;
class DrivableTank;
class DrivableVehicle;
class HitEntity;
class VehicleStatus;

/// A gun mounted on a vehicle, on one barrel end: it fires along its own forward, at most once each `AttackDelay`
/// seconds. With a `Projectile` a shot is a pooled shell or rocket that flies off from the muzzle and bursts where
/// it lands; without one it is a ray that hurts the first thing it meets, or, with a `Blast`, sets that pooled blast
/// off there instead. With a car machine gun beside it on its object, the shot is that gun's own: the gun heats,
/// spends its cartridge and sends its rounds off, and the mount gives it the barrel, the flash and the sound. Its
/// owner is credited with the hits.
class VehicleLauncher : public engine::Component, public IInitable {
public:
    float Damage = 10;
    float AttackDelay = 0.1f;  ///< seconds between shots
    float AttackDistance = 150;
    float Scatter = 0;  ///< degrees of spread each way
    engine::LayerSet ShootingLayerMask;
    engine::TemplateRef MuzzleFlash;
    engine::TemplateRef ImpactEffect;
    std::shared_ptr<engine::AudioClip> SoundAttack;
    engine::TemplateRef Projectile;
    engine::TemplateRef Blast;   ///< a ray shot's burst where it lands (an `Explosion`); none for a bullet
    float ProjectileSpeed = 60;  ///< metres a second, on top of the vehicle's own speed
    /// Rounds it carries when taken; -1 for a gun that never runs dry.
    int AmmoCount = -1;
    /// A gun that heats: each shot adds `HeatDeltaByShooting`, it cools by `HeatDecreaseBySecond`, and at the budget
    /// it falls silent until cold again. 0: it never heats.
    float HeatUsingRate = 0;
    float HeatDeltaByShooting = 1;
    float HeatDecreaseBySecond = 5;
    /// Heard at the launcher as a shot starts its reload (a heavy gun's breech).
    std::shared_ptr<engine::AudioClip> RechargeSound;

    static void Describe(engine::Fields<VehicleLauncher>& fields);

    engine::Ref<HitEntity> WeaponOwner;
    /// Puts it in the hands of `owner`, who is credited with its hits, and readies the gun it mounts, if any.
    void Arm(HitEntity* owner);
    /// The car machine gun it fires through; none for a gun of its own.
    CarMachinegunProjectile* Gun() const { return gun.Get(); }
    /// Shots fired since it was taken.
    int Shots() const { return shots; }
    bool IsOnCooldown() const;
    /// 0 just after a shot, 1 once it may fire again.
    float RechargeStatus() const;
    /// Rounds left; -1 when it never runs dry.
    int Ammo() const { return ammo; }
    /// Whether it heats as it fires, itself or through the gun it mounts.
    bool Heats() const;
    /// Its heat as a share of its budget, and whether it has overheated and waits to cool.
    float HeatShare() const;
    bool Overheated() const;
    /// Fires along `direction` when off cooldown and no friend of its owner is the first thing in the line of fire;
    /// true when it fired. Nothing of the owner's own vehicle is hit.
    bool Attack(const engine::Vec3& direction);
    /// Whether the first thing along `direction` within range, past its own vehicle, is a friend of its owner.
    bool FriendInLine(const engine::Vec3& direction) const;
    /// Whether the muzzle sees `target`: past its own vehicle nothing fixed (a wall, a building) stands in between;
    /// something that moves, the hero or his car among them, does not block the view.
    bool SeesPoint(const engine::Vec3& target) const;
    /// Whether its projectile is a missile that can home.
    bool IsHoming() const;
    /// Sends a homing missile after `target`, or at `point` without one, when off cooldown; true when it fired.
    bool HomingAttack(HitEntity* target, const engine::Vec3& point);

    void Init() override;
    void DeInit() override;

private:
    /// The shot's start: cooldown, count, flash and sound; false while cooling down or with a friend in the way.
    bool Fire(const engine::Vec3& direction);
    /// What every shot shows and counts: the flash, the sound, the round off the count.
    void Fired(const engine::Vec3& direction);
    /// The shot through the mounted gun, which may hold it (hot, or reloading); true when it fired.
    bool FireGun(CarMachinegunProjectile& mounted, const engine::Vec3& direction);
    engine::Vec3 Scattered(const engine::Vec3& direction) const;
    void Launch(const engine::Vec3& direction);
    /// Where a projectile leaving along `direction` is out of its own vehicle's colliders.
    engine::Vec3 ClearOfOwnVehicle(const engine::Vec3& direction) const;
    void Burst(const engine::Vec3& point);

    void OnStep() override;

    double lastShot = -1000;
    int shots = 0;
    int ammo = -1;
    GunHeat heat;
    engine::Ref<CarMachinegunProjectile> gun;
};

/// Whether a launcher may shoot at a point: inside `maxAngle` degrees of its forward and within `range`.
bool InFiringCone(const engine::Vec3& muzzle, const engine::Vec3& forward, const engine::Vec3& target, float maxAngle,
                  float range);

/// The tank's turret while the player drives it: it turns towards the camera's aim, the barrel follows within its
/// elevation limits, and "Fire" shoots the cannon, kicking the turret back. The turret turns on a hinge that stops
/// it `MaximumRotaitonLimit` degrees to either side of ahead, so it never looks straight back over the engine deck.
class TankGunController : public engine::Component, public IInitable {
public:
    engine::TemplateRef LauncherPrefab;
    /// The shot's kick, a change of the turret's speed backwards in metres a second: a gentle rock, not a shove.
    float FirekickForce = 0.5f;
    float MainGunSlerpSpeed = 5;
    float MinElevationLimit = 10;
    float MaxElevationLimit = 25;
    float TurretSpeed = 100;           ///< degrees a second
    float MaximumRotaitonLimit = 160;  ///< degrees to either side of ahead
    bool UseLimitsForRotation = true;

    static void Describe(engine::Fields<TankGunController>& fields);

    void Init(DrivableTank& tank, HitEntity* driver);
    void Init() override {}
    void DeInit() override;
    VehicleLauncher* Cannon() const { return cannon.Get(); }

private:
    void OnFrame() override;
    void OnStep() override;

    engine::Ref<DrivableTank> tank;
    engine::Ref<engine::Object> tower;
    engine::Ref<engine::Object> mainGun;
    engine::Ref<VehicleLauncher> cannon;
    engine::Ref<engine::Image> shootIndicator;
};

/// The helicopter's minigun ("Fire") and rockets ("Fire2", leaving from each rocket point in turn), aimed where the
/// camera looks, never backwards; nothing fires on the ground.
class HelicopterGunController : public engine::Component, public IInitable {
public:
    engine::TemplateRef MinigunPrefab;
    engine::TemplateRef LauncherPrefab;

    static void Describe(engine::Fields<HelicopterGunController>& fields);

    void Init(DrivableHelicopter& helicopter, HitEntity* driver);
    void Init() override {}
    void DeInit() override;
    VehicleLauncher* Minigun() const { return minigun.Get(); }
    VehicleLauncher* Rockets() const { return launcher.Get(); }

private:
    void OnStep() override;
    engine::Vec3 AimDirection(const engine::Vec3& from) const;

    engine::Ref<DrivableHelicopter> helicopter;
    engine::Ref<engine::Image> shootIndicator;
    engine::Ref<VehicleLauncher> minigun;
    engine::Ref<VehicleLauncher> launcher;
    int currentLauncherPointIndex = 0;
};

/// The mech's two arm guns ("Fire") and its launcher ("Fire2"). The guns face -z of the mech: they shoot only within
/// `PermittedAngleForShooting` of that axis.
class MechGunController : public engine::Component, public IInitable {
public:
    engine::TemplateRef RangedWeaponPrefab;
    engine::TemplateRef LauncherPrefab;
    bool LimitedShotDirections = true;
    float PermittedAngleForShooting = 25;
    /// How far either way, and how fast, a turning upper body follows the crosshair, in degrees and per second.
    float UpperTurnLimit = 70;
    float UpperTurnSpeed = 90;

    static void Describe(engine::Fields<MechGunController>& fields);

    void Init(DrivableMech& mech, HitEntity* driver);
    void Init() override {}
    void DeInit() override;
    bool DirectionPermittedForShooting(const engine::Vec3& direction) const;
    const std::vector<engine::Ref<VehicleLauncher>>& Guns() const { return guns; }
    VehicleLauncher* Launcher() const { return launcher.Get(); }

private:
    void OnFrame() override;
    void TurnUpper(const engine::Vec3& aim, float dt);

    engine::Ref<DrivableMech> mech;
    bool turnsUpper = false;
    engine::Ref<engine::Image> RechargeIndicator;
    std::vector<engine::Ref<VehicleLauncher>> guns;
    engine::Ref<VehicleLauncher> launcher;
};

/// A slot of a car: a part type, a place, and the points a fitted part hangs from. The car shop saves fittings by
/// the slot's code, part type × 1000 + place.
struct CarSlot {
    PartType partType = PartType::None;
    CarPlaceType detailType = CarPlaceType::None;
    std::vector<engine::Ref<engine::Object>> slotPoints;

    static void Describe(engine::Fields<CarSlot>& fields);
    bool operator==(const CarSlot& other) const { return partType == other.partType && detailType == other.detailType; }
};

/// A gun fitted to a car at a place, with the turret and barrel ends it fires from. With a `CarPartComponent` it is
/// a part that can be shot off: once the part is destroyed the gun neither aims nor fires, and its
/// `DieParticleSystem` plays, until the car comes back from the pool as new.
class RangedCarWeapon : public engine::Component {
public:
    /// Where it sits when it has no part of its own; a part's place decides otherwise.
    CarPlaceType Place = CarPlaceType::Roof;
    engine::Ref<CarPart> CarPartComponent;
    engine::Ref<engine::ParticleSystem> DieParticleSystem;
    bool towerIsRotated = false;
    engine::Ref<engine::Object> Tower;
    engine::Ref<engine::Object> MainGun;
    std::vector<engine::Ref<engine::Object>> MainGunOut;
    engine::TemplateRef LauncherPrefab;
    float MainGunSlerpSpeed = 5;
    float MinElevationLimit = 10;
    float MaxElevationLimit = 25;
    float MinRotateAngle = -180;
    float MaxRotateAngle = 180;

    static void Describe(engine::Fields<RangedCarWeapon>& fields);

    CarPlaceType PlaceType() const;
    /// False for good once its part has been destroyed; an immortal part never wears out.
    bool CanUse();
    /// The part is gone: the gun stops working and shows it.
    void Deactivate();

private:
    void OnEnable() override;
    void OnDisable() override;

    bool canUse = true;
};

/// The slots of a car model and the gun controller that arms what is fitted while the player drives.
class SlotsOnCar : public engine::Component {
public:
    engine::TemplateRef GunCtrlPrefab;
    std::vector<CarSlot> Slots;

    static void Describe(engine::Fields<SlotsOnCar>& fields);

    static int GetCodeBySlot(const CarSlot& slot);
    bool GetSlotByCode(int code, CarSlot& slot) const;
    void SetDriver(DrivableVehicle& car, HitEntity* driver);
    void Deactivate();
    bool HasRotatedGuns() const { return hasRotatedGuns; }
    class CarTowerGunController* GunController() const {
        return gunControllerLocal.Get();
    }

private:
    engine::Ref<class CarTowerGunController> gunControllerLocal;
    bool hasRotatedGuns = false;
};

/// Arms every gun fitted to a car with a launcher on each barrel end while the player drives, turns the turrets to the
/// camera's aim, and fires the hood, roof and trunk guns on "FireTowers1", "FireTowers2" and "FireTowers3" (the
/// back bumper's when there is no trunk gun). A barrel that points at the player does not fire.
class CarTowerGunController : public engine::Component, public IInitable {
public:
    static constexpr const char* shootStateName1 = "FireTowers1";
    static constexpr const char* shootStateName2 = "FireTowers2";
    static constexpr const char* shootStateName3 = "FireTowers3";

    static void Describe(engine::Fields<CarTowerGunController>& fields);

    bool InitTower(DrivableVehicle& car, HitEntity* driver);
    void DeactivateTower();
    void ShootFromWeapon(CarPlaceType place);
    void Init() override {}
    void DeInit() override { DeactivateTower(); }
    /// The launchers of the gun at a place, empty for none.
    std::vector<VehicleLauncher*> LaunchersAt(CarPlaceType place) const;

    /// Where the turret's first barrel would hit now, as the last physics step aimed it; none without a turret.
    std::optional<engine::Vec3> HitPosition() const { return hitPosition; }

private:
    void OnFrame() override;
    void OnStep() override;
    void AimTurret(RangedCarWeapon& weapon, VehicleLauncher* first, const engine::Vec3& aimPoint50, float step);

    std::optional<engine::Vec3> hitPosition;
    engine::Ref<HitEntity> driverHitEntity;
    std::map<CarPlaceType, engine::Ref<RangedCarWeapon>> weaponsByTypeDictionary;
    std::map<RangedCarWeapon*, std::vector<engine::Ref<VehicleLauncher>>> towerWeaponParametersDictionary;
    /// Rams and blades fitted to the car: armed, in the driver's hands, while he drives it.
    std::vector<engine::Ref<class CarMeleeWeapon>> meleeWeapons;
    bool isEnabled = false;
};

/// The point an automatic gun shoots at: the car the player drives, else his body; none while he lies in a ragdoll
/// or is not there.
std::optional<engine::Vec3> AutoGunTarget();

/// What an automatic gun needs of the driver that steers its vehicle: once the autopilot under the vehicle is found,
/// its chase arms the guns and its end disarms them.
class AutoPilotGunBase : public engine::Component {
public:
    Faction faction = Faction::Gang;  ///< whose wanted player it shoots at

    Autopilot* AutoPilot() const { return m_AutoPilot.Get(); }

protected:
    void OnStep() override;
    void OnDisable() override;
    /// Arms the guns when the autopilot drives and its driver sits in.
    virtual void Setup() = 0;
    virtual void DeInit() = 0;
    /// One physics step of aiming and firing at `target`, while armed and the player is wanted.
    virtual void Aim(const engine::Vec3& target, float step) = 0;
    virtual bool Armed() const = 0;
    /// The driver's seat figure, credited with the hits; null when nobody sits at the wheel.
    HitEntity* Driver() const;

private:
    void FindAutoPilot();
    void ForgetAutoPilot();

    engine::Ref<Autopilot> m_AutoPilot;
};

/// Automatic guns of a car that an autopilot drives: armed at the start of a chase, their turrets follow the player
/// and fire while he is wanted by `faction`, within 35 degrees of a barrel and the launcher's range. `DeInit` gives
/// the launchers back so that a later `Init` arms them afresh.
class BaseAutoPilotGunController : public AutoPilotGunBase {
public:
    static constexpr float angleBetween = 35;
    /// How far above the target's body its turrets look for him past walls.
    static constexpr float kSightHeight = 1;

    static void Describe(engine::Fields<BaseAutoPilotGunController>& fields);

    void Init(DrivableVehicle& vehicle, HitEntity* driver);
    void Setup() override;
    void DeInit() override;
    bool IsInit() const { return isInit; }
    size_t LauncherCount() const { return launchers.size(); }
    /// Shots of all its launchers since they were armed.
    int Shots() const;
    /// One step of the turrets turning to `target` and firing at it when it is in their cone, range and sight.
    void Aim(const engine::Vec3& target, float step) override;

protected:
    bool Armed() const override { return isInit; }

private:
    struct Mounted {
        engine::Ref<RangedCarWeapon> weapon;
        engine::Ref<VehicleLauncher> launcher;
    };
    std::vector<engine::Ref<RangedCarWeapon>> rangedCarWeaponsList;
    std::vector<Mounted> launchers;
    bool isInit = false;
};

/// The cannon of a tank that an autopilot drives: torque turns the turret to the player, the barrel follows, and it
/// fires within 35 degrees and 15 m while he is wanted by the police.
class AutoPilotGunController : public AutoPilotGunBase {
public:
    static constexpr float kRange = 15;

    engine::TemplateRef LauncherPrefab;
    float FirekickForce = 500;
    float RotationTorque = 100;
    float MainGunSlerpSpeed = 5;
    float MinElevationLimit = 10;
    float MaxElevationLimit = 25;

    AutoPilotGunController() { faction = Faction::Police; }

    static void Describe(engine::Fields<AutoPilotGunController>& fields);

    void Init(DrivableTank& tank, HitEntity* driver);
    void Setup() override;
    void DeInit() override;
    VehicleLauncher* Cannon() const { return cannon.Get(); }

protected:
    void Aim(const engine::Vec3& target, float step) override;
    bool Armed() const override { return isInit; }

private:
    engine::Ref<DrivableTank> tank;
    engine::Ref<engine::Object> tower;
    engine::Ref<engine::Object> mainGun;
    engine::Ref<VehicleLauncher> cannon;
    bool isInit = false;
};

}  // namespace game
