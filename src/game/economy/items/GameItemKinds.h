#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/combat/weapons/Weapon.h"
#include "game/economy/items/GameItem.h"
#include "game/economy/stats/UpgradeList.h"
#include "game/vehicles/VehicleList.h"

namespace engine {
class Material;
class Mesh;
class Object;
class Template;
}  // namespace engine

namespace game {

class GameItemAbility;
class GameItemAccessory;

/// A weapon: its template goes into a weapon slot.
class GameItemWeapon : public GameItem {
public:
    static constexpr float DamageLimit = 300;

    std::shared_ptr<engine::Template> Weapon;

    /// The largest damage (at most `DamageLimit`) and the shortest attack delay (seconds) of the weapon items
    /// assembled in this run, for the info panels' bars; 0 before any.
    static float maxDamage();
    static float minAttackDelay();

    static void Describe(engine::Fields<GameItemWeapon>& fields);
    /// Adds the weapon's own figures to the run's maxima.
    void Init() override;
    bool SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const override;
};

/// The run's best weapon figures after one more weapon, as `GameItemWeapon::Init` keeps them.
struct WeaponItemFigures {
    float MaxDamage = 0;
    float MinAttackDelay = 0;
    bool AnyDelay = false;  ///< the first weapon sets the delay, whatever it is

    void Add(float damage, float attackDelay);
};

/// An ammunition pack; its owned count is the reserve of its ammunition type.
class GameItemAmmo : public GameItem {
public:
    AmmoTypes AmmoType = AmmoTypes::None;  ///< the weapons' ammunition type
    std::shared_ptr<engine::Template> ammoPrefab;

    static void Describe(engine::Fields<GameItemAmmo>& fields);
    /// Makes sure its type has a reserve.
    void Init() override;
    bool SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const override;
};

/// A vehicle for the garage; its speed and acceleration are copied from the vehicle for the shop's bars.
class GameItemVehicle : public GameItem {
public:
    std::shared_ptr<engine::Template> VehiclePrefab;
    float Speed = 0;       ///< km/h
    float Accelation = 0;  ///< the vehicle's pull multiplier

    /// The largest of each among the vehicle items assembled in this run.
    static float maxSpeed();
    static float maxAcceleration();

    static void Describe(engine::Fields<GameItemVehicle>& fields);
    void Init() override;
    bool SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const override;
};

/// What is worn: the slots it takes, the abilities it goes with, and the stat bonuses it gives while worn.
class GameItemSkin : public GameItem {
public:
    std::vector<SkinSlot> OccupiedSlots;
    std::vector<engine::Ref<GameItemAbility>> RelatedAbilitys;
    std::vector<StatAttribute> StatAttributes;

    static void Describe(engine::Fields<GameItemSkin>& fields);
};

/// Clothes: a mesh and materials for the body's slot renderers, or one of the model's own pieces.
class GameItemClothes : public GameItemSkin {
public:
    std::vector<std::shared_ptr<engine::Material>> SkinMaterials;
    std::shared_ptr<engine::Mesh> SkinMesh;
    std::vector<engine::Ref<GameItemAccessory>> RelatedAccesories;
    bool HideByDefault = false;
    bool FindInMeshes = false;

    static void Describe(engine::Fields<GameItemClothes>& fields);
};

/// An accessory: a model hung on the body's placeholder of its first slot.
class GameItemAccessory : public GameItemSkin {
public:
    std::shared_ptr<engine::Template> ModelPrefab;
    bool HideInVehicles = false;
    std::vector<VehicleList> ExceptVehicles;  ///< vehicle models it stays on in

    static void Describe(engine::Fields<GameItemAccessory>& fields);
    bool SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const override;
};

/// A power that works only while it sits in an ability slot: 3 for active ones, 5 for passive ones.
class GameItemAbility : public GameItem {
public:
    std::vector<engine::Ref<GameItemSkin>> RelatedSkins;
    bool IsActive = false;  ///< takes an active slot, else a passive one

    static void Describe(engine::Fields<GameItemAbility>& fields);
    bool SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const override;

    virtual void Enable() { enabled = true; }
    virtual void Disable() { enabled = false; }
    /// Between `Enable` and `Disable`.
    bool IsEnabled() const { return enabled; }

protected:
    static void ShowButton(const engine::Ref<engine::Object>& button, bool show);

private:
    bool enabled = false;
};

/// Super-flight, or while flying immunity to explosions or collisions.
class GameItemFly : public GameItemAbility {
public:
    engine::Ref<engine::Object> FlyButton;
    bool ExplosionInvulnerInFly = false;
    bool CollisionInvulnerInFly = false;

    static void Describe(engine::Fields<GameItemFly>& fields);
    void Enable() override;
    /// Also stops a flight under way and settles the hero's move state.
    void Disable() override;

private:
    void Switch(bool on) const;
};

/// The rope, or the rope while flying.
class GameItemRope : public GameItemAbility {
public:
    engine::Ref<engine::Object> ShotRopeButton;
    bool UseInFly = false;

    static void Describe(engine::Fields<GameItemRope>& fields);
    void Enable() override;
    void Disable() override;
};

class GameItemSuperKick : public GameItemAbility {
public:
    engine::Ref<engine::Object> KickButton;

    static void Describe(engine::Fields<GameItemSuperKick>& fields);
    void Enable() override;
    void Disable() override;
};

class GameItemSuperLanding : public GameItemAbility {
public:
    bool SuperLandingExplosion = false;

    static void Describe(engine::Fields<GameItemSuperLanding>& fields);
    void Enable() override;
    void Disable() override;
};

class GameItemWallClimb : public GameItemAbility {
public:
    void Enable() override;
    void Disable() override;
};

/// Several items given together.
class GameItemPack : public GameItem {
public:
    std::vector<engine::Ref<GameItem>> PackedItems;

    static void Describe(engine::Fields<GameItemPack>& fields);
    bool SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const override;
};

/// A power that runs for a time once switched on, then cools down. Equipping it switches it on or off; while it
/// runs it is among the stuff manager's running power-ups. Each unit owned gives one full run; the time left and
/// the start of the cool-down are stored, so a run keeps its time over a restart.
class GameItemPowerUp : public GameItem {
public:
    static constexpr const char* durationStorePrefix = "duration";
    static constexpr const char* cdStartStorePrefix = "cdStart";
    /// Seconds between the stored steps of the time left.
    static constexpr float updateCD = 3;

    int Duration = 60;       ///< seconds one unit runs
    int64_t Cooldawn = 600;  ///< seconds
    int RemainingDuration = 0;
    int RemainingCooldawn = 0;

    static void Describe(engine::Fields<GameItemPowerUp>& fields);

    virtual void Activate();
    /// Starts the cool-down and stores it with the time left.
    virtual void Deactivate();
    bool IsActive() const { return isActive; }
    bool IsPaused() const { return Paused; }

    /// With time left, or once the cool-down is over.
    bool CanBeEquiped() const override;
    /// Reads what is stored and, when it neither runs nor cools down, fills the time again.
    void UpdateItem() override;
    /// Bought or given: the cool-down starts now and the time is filled for every unit owned.
    void OnBuy() override;
    /// The time left becomes one run for each unit owned, and is stored.
    void ResetDuration();
    bool OnCoolDown() const;
    /// The running time stands still while the shop is open.
    void Pause() { Paused = true; }
    void Continue() { Paused = false; }

protected:
    void OnStart() override;
    void OnStep() override;

private:
    void StoreDuration() const;
    void StoreCoolDownStart() const;

    int64_t cdStartTime = 0;
    bool isActive = false;
    bool Paused = false;
    float remainingUpdateCD = updateCD;
};

/// A power-up that swaps the player's body for `NewPlayerPrefab` while it runs; the default body comes back when it
/// ends. Only one such swap runs at a time.
class GameItemPlayerChanger : public GameItemPowerUp {
public:
    std::shared_ptr<engine::Template> NewPlayerPrefab;
    engine::Vec3 ModelSizeVector{1, 2, 1};  ///< width, height and depth of the free space the new body needs

    static void Describe(engine::Fields<GameItemPlayerChanger>& fields);
    /// Also needs the free space round the player for the new body, unless it already runs.
    bool CanBeEquiped() const override;
    void Activate() override;
    /// Brings the default body back, also when this one was not running.
    void Deactivate() override;
    bool SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const override;
};

/// A VIP level, money, experience or a weapon slot.
class GameItemBonus : public GameItem {
public:
    BonusTypes BonusType = BonusTypes::VIP;
    int BonusValue = 1;

    static void Describe(engine::Fields<GameItemBonus>& fields);
    bool CanBeBought() const override;
    bool SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const override;
};

class GameItemHealth : public GameItem {
public:
    bool SameParametrWithOther(const std::vector<ItemParameter>&) const override { return true; }
};

class GameItemBodyArmor : public GameItem {
public:
    bool SameParametrWithOther(const std::vector<ItemParameter>&) const override { return true; }
};

/// A property that pays income.
class GameItemProperty : public GameItem {
public:
    std::string Period;
    int Income = 0;

    static void Describe(engine::Fields<GameItemProperty>& fields);
};

}  // namespace game
