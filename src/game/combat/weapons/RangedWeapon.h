#pragma once

#include <memory>
#include <optional>

#include "engine/core/Geometry.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "game/combat/effects/ShotSFXType.h"
#include "game/combat/weapons/Weapon.h"
#include "game/player/AttackState.h"

namespace game {

class JointAmmoContainer;
class Player;

/// Also the animator's "RangedWeaponType" value.
enum class RangedWeaponType {
    None = -1,
    Pistol = 0,
    Revolver = 1,
    Shotgun = 2,
    SemiRiffle = 3,
    AssaultRifle = 4,
    Launcher = 5,
    Lasergun = 6,
    RocketLauncher = 7,
    Minigun = 8,
    FireEyes = 9,
};

/// A scatter offset to add to a unit shot direction: zero without a cone, else a point of a disc of radius
/// `maxRadius` (the tangent of the cone's half-angle) times `statMultiplier`, spanned by `right` and `up`. `r` and
/// `angleDegrees` are the random draws, in [0, 1] and [0, 360); squaring `r` packs pellets towards the centre.
engine::Vec3 ScatterOffset(float scatterAngle, float maxRadius, float statMultiplier, float r, float angleDegrees,
                           const engine::Vec3& right, const engine::Vec3& up);

/// Bullets moved from the reserve by a reload: as many as fit, as many as there are.
int ReloadTake(int reserve, int cartridge, int capacity);

/// The gun: pistols, rifles, shotguns, machine guns, lasers and, through subclasses, the minigun and the launchers.
/// It decides whether it may fire now (cooldown, reload, empty, a friend in the way), spends a bullet, fires its
/// pellets through the hit-scan service with a random scatter, reports hits through its damage hook, draws traces,
/// raises the alarm, and reloads the cartridge from the shared reserve of its ammunition type.
class RangedWeapon : public Weapon {
public:
    static constexpr float SaveAmmoTime = 5;
    static constexpr float TimeToDisableBigGunModel = 1;  ///< seconds a big gun stays shown after the last use
    static constexpr const char* MuzzleName = "Muzzle";

    game::RangedWeaponType RangedWeaponType = game::RangedWeaponType::None;
    bool BigGun = false;
    ShotSFXType ShotSfx = ShotSFXType::Gun;
    engine::Ref<engine::Object> Tracer;
    std::shared_ptr<engine::AudioClip> RechargeSound;
    int ShotgunBulletsCount = 8;
    float RechargeDelay = 1;  ///< seconds
    float ScatterAngle = 0;   ///< degrees, half-angle of the cone
    float FireKickPower = 0;  ///< camera kick, degrees
    bool IsFiniteAmmo = true;
    float ShootAlarmRange = 10;
    engine::Ref<engine::Object> Muzzle;
    bool IgnoreMuzzleDirection = false;
    bool IsRecharging = false;
    engine::Ref<JointAmmoContainer> AmmoContainer;
    float RangedFireDistanceNPC = 15;
    int AmmoCartridgeCapacity = 1;
    int AmmoOutOfCartridgeCount = 0;  ///< the reserve of a gun without a container
    float EnergyCost = 0;             ///< stamina a shot of the player's energy gun takes; 0 uses cartridges
    engine::Vec3 LastHitDirectionVector = engine::kZero;
    engine::Vec3 LastHitPosition = engine::kZero;

    AttackEvent AmmoChangedEvent;
    AttackEvent RechargeStartedEvent;
    AttackEvent RechargeSuccessfullEvent;
    engine::Event<Weapon&> AfterAttackEvent;  ///< after each pellet

    static void Describe(engine::Fields<RangedWeapon>& fields);

    void Init() override;
    void DeInit() override;
    void Attack(HitEntity* attacker) override;
    void Attack(HitEntity* attacker, const engine::Vec3& direction) override;
    void Attack(HitEntity* attacker, HitEntity& victim) override;

    virtual int AmmoInCartridgeCount() const;
    virtual void SetAmmoInCartridgeCount(int count) { ammoInCartridgeCount = count; }
    /// Cartridge and reserve.
    virtual int AmmoCount() const;
    virtual std::string AmmoCountText() const;
    virtual RangedAttackState GetRangedAttackState();
    virtual void ChangeAmmo(int amount);
    /// Whether the first character along `ray`, the shooter aside, is his friend.
    bool FriendInLine(const engine::Ray& ray, const HitEntity& owner) const;
    int Reserve() const;
    bool IsCartridgeEmpty() const { return AmmoInCartridgeCount() <= 0; }
    engine::Vec3 ScatterVector();

    /// Spends a bullet when the gun may shoot now.
    bool PrepareAttack();
    void RechargeCall();
    float GetRechargeStatus() const;
    void PlayRechargeSound(engine::AudioSource* source) const { PlaySound(source, RechargeSound); }
    void RechargeStart();
    void RechargeFinish();
    void Discharge();
    void CheckRecharge();
    engine::Vec3 MuzzlePosition() const;
    engine::Vec3 MuzzleForward() const;

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnFrame() override;
    /// What holds every ranged gun back, whatever it shoots: a friend in the line of fire, the cooldown, a reload.
    std::optional<RangedAttackState> HeldBackState();
    void FirePellets(HitEntity* attacker, const engine::Vec3* direction);
    void MakeShootTrace(const engine::Vec3& direction, float length);
    void OnShootAlarm(HitEntity* victim);
    bool IsPlayersGun() const;
    /// Called when a shot has spent the cartridge's last round.
    virtual void ReloadWhenEmptied();
    void SaveAmmo();
    void RaiseAmmoChanged() {
        if (AmmoChangedEvent) AmmoChangedEvent(*this);
    }

    int ammoInCartridgeCount = 0;
    double LastGetStateTime = -1e9;
    double rechargeStartTime = 0;
    float maxScatterRadius = 0;
    bool scatterFromMuzzle = false;
    engine::Ref<game::Player> player;
    engine::RoutineHandle recharge;

private:
    engine::Routine Recharge();
};

/// A gun fed by the shooter's own energy: in the player's hands a shot takes `EnergyPerShot` of his stamina and the
/// shots he has are what his stamina buys; in anyone else's it shoots its cartridge and is never reloaded.
class EnergyAmmoRangedWeapon : public RangedWeapon {
public:
    float EnergyPerShot = 1;  ///< stamina a shot

    static void Describe(engine::Fields<EnergyAmmoRangedWeapon>& fields);

    int AmmoInCartridgeCount() const override;
    int AmmoCount() const override { return AmmoInCartridgeCount(); }
    std::string AmmoCountText() const override;
    RangedAttackState GetRangedAttackState() override;
    void ChangeAmmo(int amount) override;
    /// Nothing to give back: the energy stays with the shooter.
    void DeInit() override {}

protected:
    /// Nothing to reload: the shots come back with the stamina.
    void ReloadWhenEmptied() override {}
    /// The shots shown follow the stamina as it comes back, not only as it is spent.
    void OnFrame() override;

private:
    int shownShots = -1;
};

/// Shots that leave from two eyes: `Muzzle` and `SecondMuzzle`, whose beam only the tracer draws.
class FireEyes : public RangedWeapon {
public:
    engine::Ref<engine::Object> SecondMuzzle;

    static void Describe(engine::Fields<FireEyes>& fields);
};

/// A gun that spins its barrels up before it fires and down after.
class MinigunRangedWeapon : public RangedWeapon {
public:
    /// The part of the model that spins, when none is named.
    static constexpr const char* kBarrelsName = "Barrels";

    engine::Ref<engine::Object> RotatedObject;
    engine::Ref<engine::Object> RotationAxisY;
    float RotateToShooting = 10;  ///< spin, degrees a step, at which it fires
    float CrankingCounter = 1;    ///< spin gained or lost a second

    static void Describe(engine::Fields<MinigunRangedWeapon>& fields);

    RangedAttackState GetRangedAttackState() override;
    void DeInit() override;

protected:
    void OnCreate() override;
    void OnStep() override;

private:
    float currentRotateSpeed = 0;
};

}  // namespace game
