/*
 * Gives the item kinds their behaviour: what they take from their templates at setup, how they
 * match a description, and what they switch on the player. Init gathers weapon and vehicle figures
 * into maxima shared by the whole run, so the static getters mean something only after the items
 * are initialised. Abilities keep just an enabled flag and write their effect into the hero's
 * motor, player or kick, which are looked up afresh on every call. Power-ups count their time down
 * in OnStep, store it in the profile under their ID and stand in the stuff manager's list while
 * active. A player changer builds on that cycle and swaps the body through PlayerManager.
 */
#include "game/economy/items/GameItemKinds.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/shop/ShopManager.h"
#include "game/economy/stuff/StuffManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/foundation/timers/TimeManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInitializer.h"
#include "game/player/PlayerManager.h"
#include "game/player/abilities/SuperKick.h"
#include "game/vehicles/DrivableVehicle.h"

namespace game {
namespace {

/// The motor of the hero's own body, which the abilities switch; none before the hero is set up.
AnimationController* HeroMotor() {
    // The manager's own motor reference wins; the default player's motor is the fallback while
    // that reference is empty. Callers must accept null.
    PlayerManager* manager = PlayerManager::Instance();
    if (!manager) return nullptr;
    if (AnimationController* motor = manager->AnimationController.Get()) return motor;
    Player* player = manager->DefaultPlayer.Get();
    return player ? player->Motor() : nullptr;
}

/// The heavy landing: its animations and the player's landing handler; the explosion variant adds the blast.
void SwitchSuperLanding(bool explosion, bool on) {
    PlayerManager* manager = PlayerManager::Instance();
    Player* player = manager ? manager->DefaultPlayer.Get() : nullptr;
    if (explosion) {
        // Only the hero's flag changes here. The landing animations and the fall handler belong to
        // the plain variant, so switching the blast off leaves a heavy landing from another item
        // as it was.
        if (player) player->UseSuperLandingExplosion = on;
        return;
    }
    if (AnimationController* motor = HeroMotor()) SuperLandingAbility::SetEnabled(on, *motor);
    if (player) player->UpdateOnFallImpact(on);
    // A swapped-in body lands the new way at once; the hero's own takes it up when he is back in it.
    if (Player* current = manager ? manager->Player.Get() : nullptr; current && current != player) {
        current->UpdateOnFallImpact(on);
    }
}

// The kick under the hero's own body, found even while he is in a swapped-in one, so that its
// state is right when he returns. Null without a manager, a hero or a kick.
SuperKick* HeroKick() {
    PlayerManager* manager = PlayerManager::Instance();
    Player* player = manager ? manager->DefaultPlayer.Get() : nullptr;
    return player ? player->Owner().FindInChildren<SuperKick>(true) : nullptr;
}

/// The kick of a swapped-in body whose helper says it can kick; none in the hero's own body.
SuperKick* SwappedBodyKick() {
    PlayerManager* manager = PlayerManager::Instance();
    Player* player = manager ? manager->Player.Get() : nullptr;
    // In the hero's own body HeroKick already finds the kick, so answering none here keeps callers
    // from handling the same one twice.
    if (!player || player == manager->DefaultPlayer.Get()) return nullptr;
    const auto* helper = player->Owner().Get<PlayerSetuperHelper>();
    if (!helper || !helper->SuperKick) return nullptr;
    return player->Owner().FindInChildren<SuperKick>(true);
}

}  // namespace

// Every item class of the header has a line here, including bases such as GameItemSkin and
// GameItemAbility and classes that describe no fields of their own, such as GameItemWallClimb.
REGISTER_TYPE(GameItemPowerUp);
REGISTER_TYPE(GameItemPlayerChanger);
REGISTER_TYPE(GameItemWeapon);
REGISTER_TYPE(GameItemAmmo);
REGISTER_TYPE(GameItemSkin);
REGISTER_TYPE(GameItemClothes);
REGISTER_TYPE(GameItemAccessory);
REGISTER_TYPE(GameItemAbility);
REGISTER_TYPE(GameItemFly);
REGISTER_TYPE(GameItemRope);
REGISTER_TYPE(GameItemSuperKick);
REGISTER_TYPE(GameItemSuperLanding);
REGISTER_TYPE(GameItemWallClimb);
REGISTER_TYPE(GameItemPack);
REGISTER_TYPE(GameItemBonus);
REGISTER_TYPE(GameItemHealth);
REGISTER_TYPE(GameItemBodyArmor);
REGISTER_TYPE(GameItemProperty);

REGISTER_TYPE(GameItemVehicle);

namespace {

/// The run's maxima of the weapon and vehicle items; they only grow while it lasts.
struct ItemMaxima {
    WeaponItemFigures Weapons;
    float VehicleSpeed = 0;
    float VehicleAcceleration = 0;
};

// Application state rather than a member, because all items of the run add to the same maxima and
// the static getters read them without an item.
ItemMaxima& Maxima() {
    return engine::App().State<ItemMaxima>();
}

/// Whether the first parameter is this shared thing.
bool FirstIs(const std::vector<ItemParameter>& parametrs, const void* thing) {
    // Only the first parameter counts and further ones are ignored. Things are compared by
    // address, not by content. An empty description or a number in first place never matches,
    // while a null pointer matches an item whose template is not set.
    if (parametrs.empty()) return false;
    const auto* pointer = std::get_if<const void*>(&parametrs.front());
    return pointer && *pointer == thing;
}

// The counterpart for numbers: a pointer in first place yields no int and so does not match.
bool FirstIs(const std::vector<ItemParameter>& parametrs, int number) {
    if (parametrs.empty()) return false;
    const auto* value = std::get_if<int>(&parametrs.front());
    return value && *value == number;
}

}  // namespace

void GameItemWeapon::Describe(engine::Fields<GameItemWeapon>& fields) {
    fields.Extends<GameItem>();
    fields.Add("Weapon", &GameItemWeapon::Weapon);
}

bool GameItemWeapon::SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const {
    return FirstIs(parametrs, Weapon.get());
}

void WeaponItemFigures::Add(float damage, float attackDelay) {
    // The limit is applied before the comparison, so one extreme weapon cannot stretch the scale:
    // damages of 120 and then 450 leave 300, not 450.
    MaxDamage = std::max(MaxDamage, std::min(damage, GameItemWeapon::DamageLimit));
    // The minimum starts at 0, and a plain std::min would keep it there for good. With AnyDelay,
    // delays of 0.5 and then 0.2 give 0.5 and then 0.2.
    MinAttackDelay = AnyDelay ? std::min(MinAttackDelay, attackDelay) : attackDelay;
    AnyDelay = true;
}

float GameItemWeapon::maxDamage() {
    return Maxima().Weapons.MaxDamage;
}

float GameItemWeapon::minAttackDelay() {
    return Maxima().Weapons.MinAttackDelay;
}

void GameItemWeapon::Init() {
    // The member Weapon hides the class of the same name here, hence the qualified game::Weapon.
    // An item without a template, or whose template has no weapon component, adds nothing to the
    // maxima.
    const game::Weapon* weapon = Weapon ? Weapon->Get<game::Weapon>() : nullptr;
    if (weapon) Maxima().Weapons.Add(weapon->Damage, weapon->AttackDelay);
}

void GameItemAmmo::Describe(engine::Fields<GameItemAmmo>& fields) {
    fields.Extends<GameItem>();
    fields.Add("AmmoType", &GameItemAmmo::AmmoType);
    fields.Add("ammoPrefab", &GameItemAmmo::ammoPrefab);
}

bool GameItemAmmo::SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const {
    return FirstIs(parametrs, static_cast<int>(AmmoType));
}

void GameItemAmmo::Init() {
    // The manager must already exist when the items are initialised; without it no reserve is
    // requested here.
    if (AmmoManager* reserves = AmmoManager::Instance()) reserves->CreateContainer(*this);
}

void GameItemPowerUp::Describe(engine::Fields<GameItemPowerUp>& fields) {
    fields.Extends<GameItem>();
    fields.Add("Duration", &GameItemPowerUp::Duration);
    fields.Add("Cooldawn", &GameItemPowerUp::Cooldawn);
    // Pause and Continue are offered as operations as well as being tied to the shop's events in
    // OnStart.
    fields.Operation("Pause", &GameItemPowerUp::Pause);
    fields.Operation("Continue", &GameItemPowerUp::Continue);
}

void GameItemPowerUp::OnStart() {
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    // Pausing sets its flag whether or not the power-up is active. One switched on while the shop
    // is open therefore stands still until the shop closes.
    shop->ShopOpeningEvent.Add(engine::Listener<>(this, &GameItemPowerUp::Pause));
    shop->ShopCloseningEvent.Add(engine::Listener<>(this, &GameItemPowerUp::Continue));
}

void GameItemPowerUp::OnStep() {
    if (!isActive || Paused) return;
    // Time is taken off in whole steps of updateCD, not per frame, which limits how often the
    // profile is written. A Duration of 60 ends after 20 steps; one of 10 goes 7, 4, 1, -2 and so
    // ends after about 12 seconds. The stored time can thus be slightly below zero, which is why
    // the tests compare with <= 0 and > 0.
    remainingUpdateCD -= World().Time().Delta();
    if (remainingUpdateCD <= 0) {
        remainingUpdateCD = updateCD;
        RemainingDuration -= static_cast<int>(updateCD);
        StoreDuration();
    }
    // Checked on every unpaused step, not only when time is taken off, so a power-up activated
    // with no time left ends on its next step. The call is virtual: a player changer also gives
    // the default body back.
    if (RemainingDuration <= 0) Deactivate();
}

void GameItemPowerUp::StoreDuration() const {
    // The key is the prefix followed by the ID, so item 12 uses duration12. UpdateItem builds the
    // same key; an ID shared by two power-ups would make them share their time, and a changed ID
    // loses what was stored.
    BaseProfile::StoreValue(RemainingDuration, durationStorePrefix + std::to_string(ID));
}

void GameItemPowerUp::StoreCoolDownStart() const {
    BaseProfile::StoreValue(cdStartTime, cdStartStorePrefix + std::to_string(ID));
}

void GameItemPowerUp::Activate() {
    // The guard keeps the item from entering the running list twice. Whether it may start at all
    // is not checked here; that is the business of CanBeEquiped.
    if (isActive) return;
    isActive = true;
    StuffManager::ActivePowerUps().emplace_back(this);
}

void GameItemPowerUp::Deactivate() {
    if (!isActive) return;
    // The cool-down starts at the moment of switching off, even with time left. That remaining
    // time is stored and not cleared, so the item can be switched on again during the cool-down
    // until it is used up.
    cdStartTime = engine::App().Platform().Clock->Now();
    StoreCoolDownStart();
    StoreDuration();
    isActive = false;
    // Removes this item and also any references that have become empty. The shared list changes
    // here, so code that deactivates power-ups while going through it must loop over a copy.
    std::erase_if(StuffManager::ActivePowerUps(), [this](const auto& held) { return !held || held.Get() == this; });
}

bool GameItemPowerUp::OnCoolDown() const {
    return TimeManager::OnCoolDown(cdStartTime, Cooldawn);
}

bool GameItemPowerUp::CanBeEquiped() const {
    // Time left outweighs the cool-down. This matters right after a purchase, when OnBuy has
    // started the cool-down but also filled the time.
    return RemainingDuration > 0 || !TimeManager::OnCoolDown(cdStartTime, Cooldawn);
}

void GameItemPowerUp::UpdateItem() {
    // For an item not owned, the fields keep their present values and nothing is read or stored.
    if (!ShopManager::BoughtAlredy(*this)) return;
    cdStartTime = BaseProfile::ResolveValue<int64_t>(cdStartStorePrefix + std::to_string(ID), 0);
    RemainingDuration = BaseProfile::ResolveValue<int>(durationStorePrefix + std::to_string(ID), 0);
    RemainingCooldawn = TimeManager::RemainingCooldawn(cdStartTime, Cooldawn);
    // Must follow the two reads above, since it depends on the cool-down start just loaded. A
    // running item is left out, otherwise each update after the cool-down would refill the time it
    // is using up.
    if (!isActive && !TimeManager::OnCoolDown(cdStartTime, Cooldawn)) ResetDuration();
}

void GameItemPowerUp::OnBuy() {
    cdStartTime = engine::App().Platform().Clock->Now();
    StoreCoolDownStart();
    ResetDuration();
}

void GameItemPowerUp::ResetDuration() {
    // Multiplied in 64 bits and then clamped, as a long Duration times a large owned count can
    // exceed an int. With a Duration of 60 and 3 units owned the result is 180 seconds; a negative
    // product becomes 0.
    const int64_t total = static_cast<int64_t>(Duration) * ShopManager::GetBIValue(ID, ShopVariables.gemPrice);
    RemainingDuration = static_cast<int>(std::clamp<int64_t>(total, 0, std::numeric_limits<int>::max()));
    StoreDuration();
}

void GameItemPlayerChanger::Describe(engine::Fields<GameItemPlayerChanger>& fields) {
    fields.Extends<GameItemPowerUp>();
    fields.Add("NewPlayerPrefab", &GameItemPlayerChanger::NewPlayerPrefab).Required();
    fields.Add("ModelSizeVector", &GameItemPlayerChanger::ModelSizeVector);
}

bool GameItemPlayerChanger::CanBeEquiped() const {
    // The negation of the base class rule, tested first so that the rays are cast only when the
    // power-up could run at all.
    if (RemainingDuration <= 0 && OnCoolDown()) return false;
    // While it runs, the player is already in the new body and needs no further room, so the item
    // stays equippable wherever he stands.
    if (IsActive()) return true;
    PlayerManager* players = PlayerManager::Instance();
    Player* player = players ? players->Player.Get() : nullptr;
    if (!player) return false;
    const engine::LayerMask mask =
        players->AnimationController ? players->AnimationController->ObstaclesLayerMask.Mask : engine::LayerMask{0};
    // Triggers are ignored, so a mere trigger volume does not count as an obstacle.
    const engine::QueryOptions options{mask, engine::QueryTriggers::Ignore};
    auto& physics = engine::App().State<engine::Physics>();
    // Across, up and along the new body's room, each ray from the edge of that room.
    const engine::Vec3 from = player->Position() + engine::kUp * 0.05f;
    const bool blocked =
        physics.Raycast({from - player->Right(), player->Right()}, ModelSizeVector.x, options).has_value() ||
        physics.Raycast({from, engine::kUp}, ModelSizeVector.y, options).has_value() ||
        physics.Raycast({from - player->Forward(), player->Forward()}, ModelSizeVector.z, options).has_value();
    return !blocked && !player->IsDead();
}

void GameItemPlayerChanger::Activate() {
    GameItemPowerUp::Activate();
    // One body swap at a time: switching this one on ends any other.
    const std::vector<engine::Ref<GameItemPowerUp>> running = StuffManager::ActivePowerUps();
    for (const engine::Ref<GameItemPowerUp>& other : running) {
        auto* changer = dynamic_cast<GameItemPlayerChanger*>(other.Get());
        // This item is already in the list through the base Activate, hence the test against this.
        // Ending another changer resets the player to the default body, so the loop has to finish
        // before SwitchPlayer; the other way round, the reset would undo the new swap.
        if (changer && changer != this) changer->Deactivate();
    }
    if (PlayerManager* players = PlayerManager::Instance(); players && NewPlayerPrefab)
        players->SwitchPlayer(*NewPlayerPrefab);
}

void GameItemPlayerChanger::Deactivate() {
    GameItemPowerUp::Deactivate();
    if (PlayerManager* players = PlayerManager::Instance()) players->ResetPlayer();
}

bool GameItemPlayerChanger::SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const {
    return FirstIs(parametrs, NewPlayerPrefab.get());
}

void GameItemVehicle::Describe(engine::Fields<GameItemVehicle>& fields) {
    fields.Extends<GameItem>();
    fields.Add("VehiclePrefab", &GameItemVehicle::VehiclePrefab);
    fields.Add("Speed", &GameItemVehicle::Speed);
    fields.Add("Accelation", &GameItemVehicle::Accelation);
}

float GameItemVehicle::maxSpeed() {
    return Maxima().VehicleSpeed;
}

float GameItemVehicle::maxAcceleration() {
    return Maxima().VehicleAcceleration;
}

void GameItemVehicle::Init() {
    const DrivableVehicle* vehicle = VehiclePrefab ? VehiclePrefab->Get<DrivableVehicle>() : nullptr;
    if (!vehicle) return;
    // Overwrites whatever the described fields held, so the vehicle itself is the source of both
    // figures. Without a vehicle component the described values stay and do not enter the maxima.
    Speed = vehicle->MaxSpeed;
    Accelation = vehicle->Acceleration;
    ItemMaxima& maxima = Maxima();
    maxima.VehicleSpeed = std::max(maxima.VehicleSpeed, Speed);
    maxima.VehicleAcceleration = std::max(maxima.VehicleAcceleration, Accelation);
}

bool GameItemVehicle::SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const {
    return FirstIs(parametrs, VehiclePrefab.get());
}

void GameItemSkin::Describe(engine::Fields<GameItemSkin>& fields) {
    fields.Extends<GameItem>();
    fields.Add("OccupiedSlots", &GameItemSkin::OccupiedSlots);
    fields.Add("RelatedAbilitys", &GameItemSkin::RelatedAbilitys);
    fields.Add("StatAttributes", &GameItemSkin::StatAttributes);
}

void GameItemClothes::Describe(engine::Fields<GameItemClothes>& fields) {
    fields.Extends<GameItemSkin>();
    fields.Add("SkinMaterials", &GameItemClothes::SkinMaterials);
    fields.Add("SkinMesh", &GameItemClothes::SkinMesh);
    fields.Add("RelatedAccesories", &GameItemClothes::RelatedAccesories);
    fields.Add("HideByDefault", &GameItemClothes::HideByDefault);
    fields.Add("FindInMeshes", &GameItemClothes::FindInMeshes);
}

void GameItemAccessory::Describe(engine::Fields<GameItemAccessory>& fields) {
    fields.Extends<GameItemSkin>();
    fields.Add("ModelPrefab", &GameItemAccessory::ModelPrefab);
    fields.Add("HideInVehicles", &GameItemAccessory::HideInVehicles);
    fields.Add("ExceptVehicles", &GameItemAccessory::ExceptVehicles);
}

bool GameItemAccessory::SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const {
    return FirstIs(parametrs, ModelPrefab.get());
}

void GameItemAbility::Describe(engine::Fields<GameItemAbility>& fields) {
    fields.Extends<GameItem>();
    fields.Add("RelatedSkins", &GameItemAbility::RelatedSkins);
    // This field only tells the slot kind. Whether the ability is switched on is IsEnabled, unlike
    // in GameItemPowerUp, where IsActive means running.
    fields.Add("IsActive", &GameItemAbility::IsActive);
}

// Any description matches, even an empty one, and the abilities derived here keep this rule.
// Abilities are thus told apart by kind only, not by parameters.
bool GameItemAbility::SameParametrWithOther(const std::vector<ItemParameter>&) const {
    return true;
}

void GameItemAbility::ShowButton(const engine::Ref<engine::Object>& button, bool show) {
    if (engine::Object* object = button.Get()) object->SetActive(show);
}

void GameItemFly::Describe(engine::Fields<GameItemFly>& fields) {
    fields.Extends<GameItemAbility>();
    fields.Add("FlyButton", &GameItemFly::FlyButton);
    fields.Add("ExplosionInvulnerInFly", &GameItemFly::ExplosionInvulnerInFly);
    fields.Add("CollisionInvulnerInFly", &GameItemFly::CollisionInvulnerInFly);
}

void GameItemFly::Enable() {
    GameItemAbility::Enable();
    Switch(true);
}

void GameItemFly::Disable() {
    GameItemAbility::Disable();
    Switch(false);
    // Reached by the immunity variants too, so taking one of those off also resets the hero's
    // motor and move state. The power is switched off before the reset.
    if (AnimationController* motor = HeroMotor()) motor->Reset();
    PlayerManager* manager = PlayerManager::Instance();
    if (Player* player = manager ? manager->DefaultPlayer.Get() : nullptr) player->ResetMoveState();
}

void GameItemFly::Switch(bool on) const {
    AnimationController* motor = HeroMotor();
    // One power an item: an explosion immunity item gives only that, even when it is marked for collisions too.
    if (ExplosionInvulnerInFly) {
        if (motor) motor->SetExplosionInvulStatus(on);
    } else if (CollisionInvulnerInFly) {
        if (motor) motor->SetCollisionInvulStatus(on);
    } else {
        if (motor) motor->UseSuperFly = on;
        // Only plain super-flight has a button; the immunity variants leave it untouched.
        ShowButton(FlyButton, on);
    }
}

void GameItemRope::Describe(engine::Fields<GameItemRope>& fields) {
    fields.Extends<GameItemAbility>();
    fields.Add("ShotRopeButton", &GameItemRope::ShotRopeButton);
    fields.Add("UseInFly", &GameItemRope::UseInFly);
}

void GameItemRope::Enable() {
    GameItemAbility::Enable();
    if (!UseInFly) ShowButton(ShotRopeButton, true);
    // The conditional picks which of the motor's two flags is assigned. Each variant has its own
    // flag, so the two rope items can be on or off independently, and only the ground rope shows
    // the button.
    if (AnimationController* motor = HeroMotor()) (UseInFly ? motor->UseRopeWhileFlying : motor->useRope) = true;
}

void GameItemRope::Disable() {
    GameItemAbility::Disable();
    if (!UseInFly) ShowButton(ShotRopeButton, false);
    if (AnimationController* motor = HeroMotor()) (UseInFly ? motor->UseRopeWhileFlying : motor->useRope) = false;
}

void GameItemSuperKick::Describe(engine::Fields<GameItemSuperKick>& fields) {
    fields.Extends<GameItemAbility>();
    fields.Add("KickButton", &GameItemSuperKick::KickButton);
}

void GameItemSuperKick::Enable() {
    GameItemAbility::Enable();
    ShowButton(KickButton, true);
    if (SuperKick* kick = HeroKick()) kick->SetEnabled(true);
    if (SuperKick* kick = SwappedBodyKick()) kick->SetEnabled(true);
}

void GameItemSuperKick::Disable() {
    GameItemAbility::Disable();
    ShowButton(KickButton, false);
    // Either kick may be missing, so each is tested on its own. A kick is reset first and disabled
    // afterwards.
    for (SuperKick* kick : {HeroKick(), SwappedBodyKick()}) {
        if (!kick) continue;
        kick->Reset();
        kick->SetEnabled(false);
    }
}

void GameItemSuperLanding::Enable() {
    GameItemAbility::Enable();
    SwitchSuperLanding(SuperLandingExplosion, true);
}

void GameItemSuperLanding::Disable() {
    GameItemAbility::Disable();
    SwitchSuperLanding(SuperLandingExplosion, false);
}

void GameItemWallClimb::Enable() {
    GameItemAbility::Enable();
    if (AnimationController* motor = HeroMotor()) motor->EnableClimbWalls = true;
}

void GameItemWallClimb::Disable() {
    GameItemAbility::Disable();
    if (AnimationController* motor = HeroMotor()) {
        // Cleared before the reset, so that climbing is no longer allowed by the time the motor
        // starts over.
        motor->EnableClimbWalls = false;
        motor->Reset();
    }
}

void GameItemSuperLanding::Describe(engine::Fields<GameItemSuperLanding>& fields) {
    fields.Extends<GameItemAbility>();
    fields.Add("SuperLandingExplosion", &GameItemSuperLanding::SuperLandingExplosion);
}

void GameItemPack::Describe(engine::Fields<GameItemPack>& fields) {
    fields.Extends<GameItem>();
    fields.Add("PackedItems", &GameItemPack::PackedItems);
}

bool GameItemPack::SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const {
    // Compares with the address of this item's own list. A description has to point at this very
    // vector; another pack with the same contents does not match.
    return FirstIs(parametrs, static_cast<const void*>(&PackedItems));
}

void GameItemBonus::Describe(engine::Fields<GameItemBonus>& fields) {
    fields.Extends<GameItem>();
    fields.Add("BonusType", &GameItemBonus::BonusType);
    fields.Add("BonusValue", &GameItemBonus::BonusValue);
}

bool GameItemBonus::CanBeBought() const {
    switch (BonusType) {
        case BonusTypes::Money:
            // The sum is made in 64 bits, since 2,000,000,000 plus 500,000,000 would overflow an
            // int. A purchase that lands exactly on the maximum is still allowed.
            return static_cast<int64_t>(PlayerInfoManager::Money()) + BonusValue <= PlayerInfoManager::MoneyMaxValue;
        // Only a higher level is worth buying: at VIP level 2 a bonus of 3 can be bought, one of 2
        // or 1 cannot.
        case BonusTypes::VIP: return PlayerInfoManager::VipLevel() < BonusValue;
        default: return true;
    }
}

bool GameItemBonus::SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const {
    // Reads without a bounds check, so the size must be tested before each call. A parameter that
    // is not a number counts as -1.
    const auto number = [&](size_t i) {
        const int* value = std::get_if<int>(&parametrs[i]);
        return value ? *value : -1;
    };
    // One parameter asks for the kind alone, two for the kind and the exact value. Any other
    // count, including none, is no match.
    if (parametrs.size() == 1) return number(0) == static_cast<int>(BonusType);
    if (parametrs.size() == 2) return number(0) == static_cast<int>(BonusType) && number(1) == BonusValue;
    return false;
}

// Property items have no matching rule of their own, so SameParametrWithOther remains that of
// GameItem.
void GameItemProperty::Describe(engine::Fields<GameItemProperty>& fields) {
    fields.Extends<GameItem>();
    fields.Add("Period", &GameItemProperty::Period);
    fields.Add("Income", &GameItemProperty::Income);
}

}  // namespace game
