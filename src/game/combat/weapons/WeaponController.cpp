/*
 * Keeps the weapons of one fighter, player or not, and decides which of them is in hand. Weapons
 * come from two places: slots filled from prefabs, and a plain list that is stepped through by
 * index, name or archetype. Either way a change of weapon lets go of the old one with
 * DeInitWeapon, sets the current weapon and then binds it with InitWeapon. An attack takes two
 * steps: an Attack overload stores the order, and AttackWithWeapon carries it out. The weapon
 * answers through events, which become sounds, muzzle effects, camera kick, ammo text and damage
 * to the victim.
 */
#include "game/combat/weapons/WeaponController.h"

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/effects/Effects.h"
#include "game/combat/HitEntity.h"
#include "game/combat/effects/WeaponManager.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/stuff/PlayerStoreProfile.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/ui/shell/UIGame.h"

namespace game {

REGISTER_TYPE(WeaponController);

namespace {

/// The kick's rise, in seconds; the camera settles over the rest of its length.
constexpr float kFireKickTime = 0.05f;
// Counts the rise too, so settling takes 0.25 - 0.05 = 0.2 seconds.
constexpr float kFireKickLength = 0.25f;

// Keeps a stat of zero or less from wiping out the damage it multiplies.
float PositiveOrOne(float value) {
    return value > 0 ? value : 1;
}

}  // namespace

// WeaponTypes::None leads to the kind of slot in which ActivateFists looks for the bare hands. A
// value outside the enumeration passes the switch and gets Universal.
WeaponSlotTypes TargetSlotOfType(WeaponTypes type) {
    switch (type) {
        case WeaponTypes::None: return WeaponSlotTypes::None;
        case WeaponTypes::Melee: return WeaponSlotTypes::Melee;
        case WeaponTypes::Pistol:
        case WeaponTypes::SMG: return WeaponSlotTypes::Additional;
        case WeaponTypes::Rifle:
        case WeaponTypes::Shotgun: return WeaponSlotTypes::Main;
        case WeaponTypes::Heavy: return WeaponSlotTypes::Heavy;
    }
    return WeaponSlotTypes::Universal;
}

// With a multiplier of 1.5 the player's sword of damage 10 deals 15; his gun, or the same sword in
// another's hand, still deals 10.
float HitDamageMultiplier(bool playerHolder, WeaponArchetype archetype, float meleeMultiplier) {
    return playerHolder && archetype == WeaponArchetype::Melee ? meleeMultiplier : 1;
}

// Run-time state, such as the current weapon, the stored attack order and the melee multiplier, is
// not registered; Initialization sets it up.
void WeaponController::Describe(engine::Fields<WeaponController>& fields) {
    fields.Add("DebugLog", &WeaponController::DebugLog);
    fields.Add("AudioSource", &WeaponController::AudioSource);
    fields.Add("Owner", &WeaponController::Owner);
    fields.Add("AmmoText", &WeaponController::AmmoText);
    fields.Add("WeaponImage", &WeaponController::WeaponImage);
    fields.Add("Weapons", &WeaponController::Weapons);
    fields.Add("StartWeapon", &WeaponController::StartWeapon);
    fields.Add("WeaponSet", &WeaponController::WeaponSet);
}

// An item without a prefab, or whose prefab has no Weapon, is treated as type None.
WeaponSlotTypes WeaponController::GetTargetSlot(const GameItemWeapon& item) {
    const Weapon* weapon = item.Weapon ? item.Weapon->Get<Weapon>() : nullptr;
    return TargetSlotOfType(weapon ? weapon->Type : WeaponTypes::None);
}

// Fills the slots before it takes up the fists, because ActivateFists can only pick an instance
// that already exists. Slots that have an instance are left alone, so running it again does not
// make their weapons twice.
void WeaponController::Initialization() {
    player = Get<game::Player>();
    for (int i = 0; i < WeaponSet.Count(); ++i) {
        if (WeaponSet.Slots[i].WeaponPrefab && !WeaponSet.Slots[i].WeaponInstance) UpdateWeaponSlotPlaceholder(i);
    }
    if (!Owner) Owner = Get<HitEntity>();
    if (!Owner) engine::LogError("Can't find owner!");
    if (player && !AmmoText) engine::LogError("AmmoText is not set");
    // Its shots are sounds of the world, turned down with the game's sound, not the interface's.
    if (auto* sound = Get<engine::AudioSource>()) sound->Group = std::string(engine::Mixer::kGame);
    // With the set locked this keeps the weapon already in hand.
    ActivateFists();
    attackTargetParameters = {};
    UpdatePlayerStats();
    // Once however often the body is initialised again.
    if (UIGame* game = UIGame::Instance()) {
        // Removing a handler first keeps a second run from subscribing it twice, which would call
        // OnExitToMenu twice for one exit.
        game->OnExitInMenu.Remove(this, &WeaponController::OnExitToMenu);
        game->OnExitInMenu.Add(this, &WeaponController::OnExitToMenu);
    }
}

// Releases the weapon without unselecting it: it stays current, and its events stay bound.
void WeaponController::Deinitialization() {
    if (Weapon* weapon = currentWeapon.Get()) weapon->DeInit();
}

// The game screen may outlive this controller, and a handler left behind would be called on a
// destroyed object.
void WeaponController::OnDestroy() {
    if (UIGame* game = UIGame::Instance()) game->OnExitInMenu.RemoveAll(this);
}

// Each initialised controller subscribes, so the test narrows the work to the player's default
// one.
void WeaponController::OnExitToMenu() {
    PlayerManager* players = PlayerManager::Instance();
    if (players && players->DefaultWeaponController.Get() == this) Deinitialization();
}

// Only stores the order, replacing the one before; AttackWithWeapon strikes. With nothing in hand
// the earlier order stays as it was.
void WeaponController::Attack() {
    if (currentWeapon) attackTargetParameters = {.AttackMethod = AttackMethod::Attack};
}

void WeaponController::Attack(HitEntity& victim) {
    if (currentWeapon) attackTargetParameters = {.AttackMethod = AttackMethod::AttackEntity, .Victim = &victim};
}

void WeaponController::Attack(const engine::Vec3& direction) {
    if (currentWeapon)
        attackTargetParameters = {.AttackMethod = AttackMethod::AttackByDirection, .Direction = direction};
}

// The order is not cleared afterwards, so a further call repeats it with the weapon then in hand.
void WeaponController::AttackWithWeapon() {
    Weapon* weapon = currentWeapon.Get();
    if (!weapon) return;
    HitEntity* owner = Owner.Get();
    switch (attackTargetParameters.AttackMethod) {
        case AttackMethod::Attack: weapon->Attack(owner); break;
        case AttackMethod::AttackByDirection: weapon->Attack(owner, attackTargetParameters.Direction); break;
        case AttackMethod::AttackEntity:
            // The victim may have gone between the order and the blow; then nothing is struck.
            if (HitEntity* victim = attackTargetParameters.Victim.Get()) weapon->Attack(owner, *victim);
            break;
        default: engine::LogError("Unsupported attack method!");
    }
}

// Does nothing when the weapon in hand is not a melee one.
void WeaponController::MeleeWeaponAttack(int attackState) {
    if (auto* melee = dynamic_cast<MeleeWeapon*>(currentWeapon.Get())) melee->MeleeAttack(attackState);
}

// Binds whatever currentWeapon points at, so callers set that first. It may run again on a weapon
// already bound, as ActivateFists does to refresh a stale image.
void WeaponController::InitWeapon() {
    Weapon* weapon = currentWeapon.Get();
    if (!weapon) return;
    if (WeaponImage) {
        WeaponImage->Sprite = weapon->image;
        WeaponImage->Owner().SetActive(weapon->image != nullptr);
    }
    weapon->Owner().SetActive(true);
    weapon->Init();
    // Assigned, not added: a repeated call replaces the handler, so one hit does not land its
    // damage twice.
    weapon->PerformAttackEvent = {this, &WeaponController::PerformAttackEvent};
    weapon->InflictDamageEvent = {this, &WeaponController::InflictDamageEvent};
    auto* ranged = dynamic_cast<RangedWeapon*>(weapon);
    // A gun with an EnergyCost spends stamina, so it has no cartridge count to show.
    // EnergyAmmoRangedWeapon has its own EnergyPerShot instead, and with EnergyCost at its default
    // of 0 it takes this branch and shows its shots.
    if (ranged && ranged->EnergyCost == 0) {
        ranged->AmmoChangedEvent = {this, &WeaponController::AmmoChanged};
        ranged->RechargeStartedEvent = {this, &WeaponController::RechargeStarted};
        if (AmmoText) AmmoText->Owner().SetActive(true);
        UpdateAmmoText(*ranged);
    } else if (AmmoText) {
        AmmoText->Owner().SetActive(false);
    }
}

// Accepts null, so callers need not check that something is in hand. The attack and damage events
// are cut before DeInit, and currentWeapon is left for the caller to change.
void WeaponController::DeInitWeapon(Weapon* weapon) {
    if (!weapon) return;
    weapon->PerformAttackEvent = {};
    weapon->InflictDamageEvent = {};
    weapon->DeInit();
    if (AmmoText) AmmoText->Owner().SetActive(false);
    weapon->Owner().SetActive(false);
}

// The weapon in hand is released while its object still exists; only then are the instances pooled
// or destroyed. The slots keep their prefabs, so a later Initialization can fill them again.
void WeaponController::ReturnWeapons() {
    DeInitWeapon(currentWeapon.Get());
    currentWeapon = nullptr;
    for (WeaponSlot& slot : WeaponSet.Slots) {
        PutAway(slot.WeaponInstance.Get());
        slot.WeaponInstance = nullptr;
    }
}

void WeaponController::InitWeapon(int index) {
    DeInitWeapon(currentWeapon.Get());
    GetWeapon(index);
    InitWeapon();
}

// Wraps the index both ways, since % keeps the sign of a negative number: with 3 weapons, -1 gives
// (-1 + 3) % 3 = 2, and 3 gives 0. It only selects; the old weapon must be released before and the
// new one bound after, as InitWeapon(int) does.
void WeaponController::GetWeapon(int index) {
    if (Weapons.empty()) return;
    const int count = static_cast<int>(Weapons.size());
    currentWeaponIndex = ((index % count) + count) % count;
    currentWeapon = Weapons[currentWeaponIndex].Get();
}

// Matches the name of the weapon's object, not its Name field, and falls back to the first in the
// list when none fits.
void WeaponController::GetWeapon(const std::string& name) {
    if (Weapons.empty()) return;
    for (size_t i = 0; i < Weapons.size(); ++i) {
        if (Weapons[i] && Weapons[i]->Owner().Name == name) {
            currentWeaponIndex = static_cast<int>(i);
            currentWeapon = Weapons[i].Get();
            return;
        }
    }
    currentWeaponIndex = 0;
    currentWeapon = Weapons.front().Get();
}

// With 3 weapons, a step left from 0 becomes 2 here, while a step right from 2 passes 3 on and
// GetWeapon turns it into 0.
void WeaponController::SwitchWeapon(bool right) {
    const int count = static_cast<int>(Weapons.size());
    if (count <= 1) return;
    int index = currentWeaponIndex + (right ? 1 : -1);
    if (index < 0) index += count;
    InitWeapon(index);
}

// Takes the first match in list order and answers whether one was found. A list of one weapon or
// none is refused outright, even if that weapon would match.
bool WeaponController::ActivateWeaponByType(WeaponArchetype archetype) {
    if (Weapons.size() <= 1) return false;
    for (size_t i = 0; i < Weapons.size(); ++i) {
        Weapon* weapon = Weapons[i].Get();
        if (!weapon || weapon->Archetype != archetype) continue;
        // Counts cartridge and reserve together, so a gun that merely needs a reload can still be
        // chosen.
        if (auto* ranged = dynamic_cast<RangedWeapon*>(weapon); ranged && ranged->AmmoCount() <= 0) continue;
        InitWeapon(static_cast<int>(i));
        return true;
    }
    return false;
}

// Compares by identity, so two weapons of the same kind may both be listed.
void WeaponController::AddWeaponInList(Weapon& weapon) {
    for (const auto& listed : Weapons) {
        if (listed.Get() == &weapon) return;
    }
    Weapons.emplace_back(&weapon);
}

void WeaponController::RemoveWeaponFromList(Weapon& weapon) {
    for (size_t i = 0; i < Weapons.size(); ++i) {
        if (Weapons[i].Get() != &weapon) continue;
        ActivateWeaponByType(WeaponArchetype::Melee);
        Weapons.erase(Weapons.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

// Hides just the object: the weapon stays current and bound, so ShowWeapon need not initialise it
// again.
void WeaponController::HideWeapon() {
    if (currentWeapon) currentWeapon->Owner().SetActive(false);
}

void WeaponController::ShowWeapon() {
    if (currentWeapon) currentWeapon->Owner().SetActive(true);
}

// Finishes the reload at once, without RechargeStart; a cartridge with even one round left is not
// touched.
void WeaponController::CheckReloadOnWakeUp() {
    if (auto* ranged = dynamic_cast<RangedWeapon*>(currentWeapon.Get()); ranged && ranged->IsCartridgeEmpty())
        ranged->RechargeFinish();
}

void WeaponController::UpdatePlayerStats() {
    // A transformer's blows keep the multiplier of 1.
    if (!player || player->IsTransformer) return;
    // Read before the slot check, so the multiplier is refreshed even for a set without a melee
    // slot.
    meleeWeaponDamageMultipler = PositiveOrOne(player->stats.GetPlayerStat(StatsList::MeleeWeaponDamage));
    // The melee slot is the second.
    constexpr int kMeleeSlot = 1;
    if (!WeaponSet.ValidIndex(kMeleeSlot)) return;
    if (auto* melee = dynamic_cast<MeleeWeapon*>(WeaponSet.Slots[kMeleeSlot].Instance())) melee->UpdateStats(*player);
}

void WeaponController::UpdateAmmoText(RangedWeapon& weapon) {
    if (player && AmmoText) AmmoText->SetContent(weapon.AmmoCountText());
}

void WeaponController::UpdateAmmoText() {
    if (auto* ranged = dynamic_cast<RangedWeapon*>(currentWeapon.Get())) UpdateAmmoText(*ranged);
}

void WeaponController::LostCurrentWeapon() {}

// A locked set keeps its weapon in hand; it is bound again only when the picture on screen belongs
// to another weapon. Otherwise the hand goes to the first slot of type None, or stays empty if
// there is none.
void WeaponController::ActivateFists() {
    if (WeaponSet.Locked) {
        const Weapon* weapon = currentWeapon.Get();
        if (weapon && WeaponImage && WeaponImage->Sprite != weapon->image) InitWeapon();
        return;
    }
    DeInitWeapon(currentWeapon.Get());
    const WeaponSlot* fists = WeaponSet.GetFirstSlotOfType(WeaponSlotTypes::None);
    currentWeapon = fists ? fists->Instance() : nullptr;
    InitWeapon();
}

// Returns the ID the loadout held for this slot, 0 if it held none, or -1 if the set is locked or
// the index is out of range. A caller that lends a weapon can use the returned ID to put the old
// one back.
int WeaponController::EquipWeapon(GameItemWeapon& weaponItem, int slotIndex, bool temporary) {
    if (WeaponSet.Locked || !WeaponSet.ValidIndex(slotIndex)) return -1;
    // The weapon in this slot is about to be put away, so it is first released properly if its
    // slot is the chosen one.
    if (slotIndex == currentSlotIndex) ActivateFists();
    auto& weapons = PlayerStoreProfile::CurrentLoadout().Weapons;
    const std::string key = Loadout::KeyFromWeaponSlot(slotIndex);
    const int* found = weapons.Find(key);
    const int previous = found ? *found : 0;
    // A loan stays out of the loadout: whoever saves it meanwhile saves the player's own weapon.
    if (!temporary) weapons[key] = weaponItem.ID;
    // The prefab must change first, since the next call builds the instance from it.
    WeaponSet.Slots[slotIndex].WeaponPrefab = weaponItem.Weapon;
    UpdateWeaponSlotPlaceholder(slotIndex);
    Weapon* instance = WeaponSet.Slots[slotIndex].Instance();
    // A loaned gun does not have finite ammunition. The flag is written on every equip because a
    // pooled gun may still carry the value from its last use.
    if (auto* ranged = dynamic_cast<RangedWeapon*>(instance)) ranged->IsFiniteAmmo = !temporary;
    // A new melee weapon has yet to receive the player's stats.
    if (dynamic_cast<MeleeWeapon*>(instance)) UpdatePlayerStats();
    if (!temporary) PlayerStoreProfile::SaveLoadout();
    return previous;
}

void WeaponController::UnEquipWeapon(int slotIndex) {
    if (WeaponSet.Locked || !WeaponSet.ValidIndex(slotIndex)) return;
    if (slotIndex == currentSlotIndex) ActivateFists();
    // Zero is what EquipWeapon reports as no previous weapon.
    PlayerStoreProfile::CurrentLoadout().Weapons[Loadout::KeyFromWeaponSlot(slotIndex)] = 0;
    WeaponSlot& slot = WeaponSet.Slots[slotIndex];
    slot.WeaponPrefab = nullptr;
    PutAway(slot.WeaponInstance.Get());
    slot.WeaponInstance = nullptr;
    PlayerStoreProfile::SaveLoadout();
}

// Returns false and leaves the hand unchanged when the slot cannot be used. The slot index is
// recorded because equipping and unequipping compare against it.
bool WeaponController::ChooseSlot(int slotIndex) {
    if (WeaponSet.Locked || !WeaponSet.ValidIndex(slotIndex)) return false;
    Weapon* chosen = WeaponSet.Slots[slotIndex].Instance();
    // An empty slot would leave the hero with nothing in hand, not even fists.
    if (!chosen) return false;
    DeInitWeapon(currentWeapon.Get());
    currentWeapon = chosen;
    InitWeapon();
    currentSlotIndex = slotIndex;
    return true;
}

// Replaces a slot's instance with one made from its current prefab, or just empties the slot when
// there is no prefab. The index is not checked here, so callers must pass a valid one.
void WeaponController::UpdateWeaponSlotPlaceholder(int slotIndex) {
    WeaponSlot& slot = WeaponSet.Slots[slotIndex];
    if (engine::Object* instance = slot.WeaponInstance.Get()) {
        // Otherwise the hand would go on holding an object that is in the pool or destroyed.
        if (currentWeapon && &currentWeapon->Owner() == instance) currentWeapon = nullptr;
        PutAway(instance);
    }
    slot.WeaponInstance = nullptr;
    if (!slot.WeaponPrefab) return;
    engine::Object* parent = slot.Placeholder ? slot.Placeholder.Get() : &Component::Owner();
    // A universal slot without a place of its own holds its weapon where a weapon of that kind is held.
    const Weapon* kind = slot.WeaponPrefab->Get<Weapon>();
    if (slot.WeaponSlotType == WeaponSlotTypes::Universal && !slot.Placeholder && kind) {
        const WeaponSlot* alike = WeaponSet.GetFirstSlotOfType(GetTargetSlot(*kind));
        if (alike && alike->Placeholder) parent = alike->Placeholder.Get();
    }
    // Slot weapons come from the pool, so changing the loadout reuses guns rather than making them.
    PoolManager* pool = Instances::Find<PoolManager>();
    engine::Object* made = pool ? pool->GetFromPool(*slot.WeaponPrefab) : nullptr;
    // Reached without a pool, or when the pool hands out nothing.
    if (!made) made = &World().Instantiate(*slot.WeaponPrefab, parent);
    // A pooled object comes without this parent and may keep the pose and scale of its last place,
    // so all three are set however it was obtained.
    made->SetParent(parent, false);
    made->SetLocalPose(engine::kZero, engine::kIdentity);
    made->SetLocalScale(engine::kOne);
    // It shows only when chosen.
    made->SetActive(false);
    slot.WeaponInstance = made;
}

// Destroys the object when there is no pool or the pool does not take it back. Callers clear their
// own references to it.
void WeaponController::PutAway(engine::Object* instance) {
    if (!instance) return;
    PoolManager* pool = Instances::Find<PoolManager>();
    if (!pool || !pool->ReturnToPool(instance)) instance->Destroy();
}

// Sound is for every weapon, the muzzle effect for guns that have a Muzzle, and the camera kick
// for the player's guns alone, so other fighters' shots do not shake his view.
void WeaponController::PerformAttackEvent(Weapon& weapon) {
    weapon.PlayAttackSound(AudioSource.Get());
    auto* ranged = dynamic_cast<RangedWeapon*>(&weapon);
    if (!ranged) return;
    WeaponManager* effects = WeaponManager::Instance();
    if (effects && ranged->Muzzle) effects->StartShootSFX(*ranged->Muzzle, ranged->ShotSfx);
    if (player && ranged->FireKickPower > 0) {
        if (EffectManager* camera = EffectManager::Instance()) {
            auto& kick = camera->Create<FireKick>();
            kick.KickAngle = ranged->FireKickPower;
            kick.KickTime = kFireKickTime;
            kick.Length = kFireKickLength;
            kick.Play();
        }
    }
}

// The weapon reports the hit and the damage is dealt here. For a player with a melee multiplier of
// 1.2 and a weapon of damage 10, the victim gets 12 before its own OnHit deals with defence.
void WeaponController::InflictDamageEvent(Weapon& weapon, HitEntity* owner, HitEntity& victim,
                                          const engine::Vec3& hitPos, const engine::Vec3& hitVector,
                                          float defenceReduction) {
    const float multiplier = HitDamageMultiplier(player.Get() != nullptr, weapon.Archetype, meleeWeaponDamageMultipler);
    victim.OnHit(weapon.WeaponDamageType, owner, multiplier * weapon.Damage, hitPos, hitVector, defenceReduction);
}

void WeaponController::AmmoChanged(Weapon& weapon) {
    if (auto* ranged = dynamic_cast<RangedWeapon*>(&weapon)) UpdateAmmoText(*ranged);
}

// The sound starts with the reload and plays from this controller's source, as the attack sound
// does.
void WeaponController::RechargeStarted(Weapon& weapon) {
    if (auto* ranged = dynamic_cast<RangedWeapon*>(&weapon)) ranged->PlayRechargeSound(AudioSource.Get());
}

}  // namespace game
