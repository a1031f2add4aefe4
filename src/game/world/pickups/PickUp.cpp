/*
 * Runs a pickup from its first contact to its return to the pool. A trigger contact goes through
 * `TakesPickups` to the virtual `TakePickUp`, where each kind grants its reward and then calls the
 * base, which tells `PickUpManager` and hands the object back. Apart from that, a slow timer
 * removes pickups whose sector is no longer active. Most rewards check that their manager exists,
 * so a scene without one still uses the pickup up. `PickUpManager` holds the shared state: which
 * pickups lie in the world and which were taken.
 */
#include "game/world/pickups/PickUp.h"

#include <stdexcept>

#include "engine/assets/AudioClip.h"
#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/BodyArmorManager.h"
#include "game/combat/HitEntity.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/displays/PlayerEquipmentItemDisplay.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/items/ItemsManager.h"
#include "game/economy/shop/ShopManager.h"
#include "game/economy/stuff/StuffManager.h"
#include "game/foundation/Instances.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/quests/GameEventManager.h"
#include "game/ui/feed/InGameLogManager.h"
#include "game/world/pickups/PickUpManager.h"
#include "game/world/respawn/CollectionPickUpsManager.h"

namespace game {

REGISTER_TYPE(PickUp);
REGISTER_TYPE(MoneyPickup);
REGISTER_TYPE(BulletsPickup);
REGISTER_TYPE(HealthPickup);
REGISTER_TYPE(EnergyPickup);
REGISTER_TYPE(BodyArmorPickUp);
REGISTER_TYPE(WeaponPickup);
REGISTER_TYPE(PowerUpPickup);
REGISTER_TYPE(QuestPickUp);
REGISTER_TYPE(CollectionPickup);

namespace {

// Without a feed in the scene the message is dropped, and the caller goes on to grant the reward.
void Feed(MessageType type, const std::string& text) {
    if (InGameLogManager::Exists()) InGameLogManager::Instance().RegisterNewMessage(type, text);
}

/// One more of a shop item owned, told to the head-up kit and armour buttons; the new count.
int GiveOne(GameItem* item) {
    // An unassigned item is not counted, and no button is told.
    if (item == nullptr) return 0;
    const bool gems = item->ShopVariables.gemPrice;
    // The read and the write get the same `gems` flag, so they address the same count: with 2
    // owned, 3 is stored and returned.
    const int count = ShopManager::GetBIValue(item->ID, gems) + 1;
    ShopManager::SetBIValue(item->ID, count, gems);
    PlayerEquipmentItemDisplay::CallEvent(item, count);
    return count;
}

// Null when there is no player manager or its player reference is empty, so callers must check.
Player* CurrentPlayer() {
    PlayerManager* players = PlayerManager::Instance();
    return players ? players->Player.Get() : nullptr;
}

}  // namespace

bool TakesPickups(const engine::Collider& other) {
    // The hero's body carries his character sensor among its colliders.
    if (other.IsTrigger()) return false;
    // The cast also gives null when no parent has a `HitEntity`, and the check then moves on to
    // the vehicle.
    if (dynamic_cast<const Player*>(other.FindInParents<HitEntity>()) != nullptr) return true;
    // His colliders are off while he drives: then the car's hull, roof or wheels take it, the car being the body
    // that carries them, and his while its health has his faction.
    const engine::Rigidbody* body = other.AttachedBody();
    if (body == nullptr) return false;
    // One health entity of the player's faction anywhere under the body is enough, and the faction
    // is read at the moment of contact.
    for (const HitEntity* health : body->Owner().FindAllInChildren<HitEntity>())
        if (health->Faction == Faction::Player) return true;
    return false;
}

void PickUp::Describe(engine::Fields<PickUp>& fields) {
    fields.Add("RotateCenter", &PickUp::RotateCenter);
}

// `OnStep` dereferences this optional without a check, so it has to be filled before the first
// step.
void PickUp::OnCreate() {
    slowUpdateProc.emplace([this] { SlowUpdate(); }, kSectorCheckPeriod);
}

// The taken set is keyed by address and a pooled copy keeps its address, so without this a reused
// pickup would still count as taken.
void PickUp::Init() {
    PickUpManager::Instance().ClearTaken(*this);
}

void PickUp::OnStep() {
    slowUpdateProc->ProceedOnFixedUpdate();
}

// The turn is multiplied on the left, so it goes round the world's up axis even if the model is
// tilted. It is one degree per frame: at 60 frames a second a full turn takes 6 seconds.
void PickUp::OnFrame() {
    if (RotateCenter)
        RotateCenter->SetRotation(engine::AngleAxis(kSpinDegreesPerFrame, engine::kUp) * RotateCenter->Rotation());
}

void PickUp::SlowUpdate() {
    const SectorManager* sectors = Instances::Find<SectorManager>();
    // Without a sector manager there is nothing to check against, and the pickup stays.
    if (sectors == nullptr || sectors->IsInActiveSector(Owner())) return;
    // Gone with its sector: neither taken nor still lying where it was dropped.
    PickUpManager::Instance().OnReturnedPickup(*this);
    ReturnPickup();
}

void PickUp::OnTriggerEnter(engine::Collider& other) {
    // The call is virtual: the kind's own override runs first and reaches the base version at its
    // end.
    if (TakesPickups(other)) TakePickUp();
}

// Overrides call this last, because afterwards the object is back in the pool or destroyed. The
// manager comes before the return since it plays the sound at the pickup's position.
void PickUp::TakePickUp() {
    PickUpManager::Instance().OnTakedPickup(*this);
    ReturnPickup();
}

void PickUp::ReturnPickup() {
    // An object the pool does not take back is destroyed instead, so the pickup leaves the world
    // either way.
    if (!PoolManager::Instance().ReturnToPool(&Owner())) Owner().Destroy();
}

void MoneyPickup::Describe(engine::Fields<MoneyPickup>& fields) {
    fields.Extends<PickUp>();
}

void MoneyPickup::TakePickUp() {
    // The `+ 1` lets `MaxMoney` itself come up, so the amount runs from 80 to 120. It is drawn
    // once, so the feed and the account show the same sum.
    const int amount = engine::App().Random().Range(PickUpManager::MinMoney, PickUpManager::MaxMoney + 1);
    Feed(MessageType::Money, std::to_string(amount));
    if (PlayerInfoManager* info = PlayerInfoManager::Instance())
        info->ChangeInfoValue(PlayerInfoType::Money, amount, true);
    PickUp::TakePickUp();
}

void BulletsPickup::Describe(engine::Fields<BulletsPickup>& fields) {
    fields.Extends<PickUp>();
    fields.Add("BulletType", &BulletsPickup::BulletType);
}

void BulletsPickup::TakePickUp() {
    if (AmmoManager* ammo = AmmoManager::Instance()) ammo->AddAmmo(BulletType);
    Feed(MessageType::Bullets, std::string(engine::EnumName(BulletType)));
    PickUp::TakePickUp();
}

void HealthPickup::Describe(engine::Fields<HealthPickup>& fields) {
    fields.Extends<PickUp>();
    fields.Add("HealthPackType", &HealthPickup::HealthPackType);
}

// Adds one kit to the owned count rather than healing at once; the pack's size makes no difference
// here.
void HealthPickup::TakePickUp() {
    Feed(MessageType::HealthPack, "HealthPack");
    GiveOne(PickUpManager::Instance().HealthKitGameItem.Get());
    PickUp::TakePickUp();
}

void EnergyPickup::Describe(engine::Fields<EnergyPickup>& fields) {
    fields.Extends<PickUp>();
    fields.Add("enegryCountInPickUp", &EnergyPickup::enegryCountInPickUp);
}

void EnergyPickup::TakePickUp() {
    // The feed shows whole units, the stamina gets the full value: 12.5 would read "12" and still
    // add 12.5.
    Feed(MessageType::Enegry, std::to_string(static_cast<int>(enegryCountInPickUp)));
    if (Player* player = CurrentPlayer()) player->stats.stamina.Change(enegryCountInPickUp);
    PickUp::TakePickUp();
}

void BodyArmorPickUp::Describe(engine::Fields<BodyArmorPickUp>& fields) {
    fields.Extends<PickUp>();
}

void BodyArmorPickUp::TakePickUp() {
    Feed(MessageType::BodyArmor, "BodyArmor");
    GameItem* item = PickUpManager::Instance().BodyArmorGameItem.Get();
    // The plate is counted before the bar is shown, because showing a hidden bar spends one: with
    // none owned, the count goes to 1 and then back to 0.
    GiveOne(item);
    // Showing a hidden bar uses one plate at once, so the armour fills and the count is back where it was.
    if (BodyArmorManager* armour = BodyArmorManager::Instance()) armour->EnableSlider(true);
    PickUp::TakePickUp();
}

void WeaponPickup::Describe(engine::Fields<WeaponPickup>& fields) {
    fields.Extends<PickUp>();
    fields.Add("GameItemWeaponId", &WeaponPickup::GameItemWeaponId);
}

void WeaponPickup::EquipOverTheSlotOfItsKind(GameItemWeapon& item) {
    // The shop equips into a free slot only; the hero's are all taken from the start, and no screen frees one yet.
    // A weapon picked up is for use: it takes the first slot of its kind, and the one it replaces stays owned.
    const StuffManager* stuff = StuffManager::Instance();
    PlayerManager* players = PlayerManager::Instance();
    WeaponController* weapons = players ? players->DefaultWeaponController.Get() : nullptr;
    std::string key;
    // If the shop has just found a free slot for the weapon, or it was equipped before, nothing is
    // replaced. `key` is only there because the call asks for it.
    if (!stuff || !weapons || stuff->AlredyEquiped(item, key)) return;
    const int slot = weapons->WeaponSet.FirstSlotOfType(WeaponController::GetTargetSlot(item));
    // A negative slot means the set has none of this kind; the weapon then stays owned but is not
    // put in hand.
    if (slot >= 0) weapons->EquipWeapon(item, slot, false);
}

void WeaponPickup::TakePickUp() {
    const ItemsManager* items = ItemsManager::Instance();
    // An unknown id, or one that names another sort of item, gives null. The weapon part is then
    // skipped, while the sound, the collection notice and the return still happen.
    auto* item = items ? dynamic_cast<GameItemWeapon*>(items->GetItem(GameItemWeaponId)) : nullptr;
    ShopManager* shop = ShopManager::Instance();
    if (item && shop) {
        // A weapon already owned pays out as ammunition for its own type; a new one is given. Both
        // cases go on to equip it.
        if (ShopManager::BoughtAlredy(*item)) {
            const game::Weapon* weapon = item->Weapon ? item->Weapon->Get<game::Weapon>() : nullptr;
            if (AmmoManager* ammo = AmmoManager::Instance(); ammo && weapon) ammo->AddAmmo(weapon->AmmoType);
        } else {
            shop->Give(*item, false);
        }
        shop->Equip(item, true);
        // Runs after the shop's own attempt, so a slot in use is replaced only when that attempt
        // left the weapon unequipped.
        EquipOverTheSlotOfItsKind(*item);
        Feed(MessageType::Item, item->ShopVariables.Name);
    }
    PickUpManager& manager = PickUpManager::Instance();
    if (manager.WeaponItemPickupSound) {
        if (PointSoundManager* sounds = PointSoundManager::Instance()) {
            sounds->PlaySoundAtPoint(Position(), manager.WeaponItemPickupSound, 1);
        }
    }
    // The notice passes the object itself, so it has to go out before the base call gives that
    // object back.
    if (CollectionPickUpsManager* collections = CollectionPickUpsManager::Instance()) {
        collections->ElementWasTaken(&Owner());
    }
    PickUp::TakePickUp();
}

void PowerUpPickup::Describe(engine::Fields<PowerUpPickup>& fields) {
    fields.Extends<PickUp>();
    fields.Add("GameItemId", &PowerUpPickup::GameItemId);
}

void PowerUpPickup::TakePickUp() {
    const ItemsManager* items = ItemsManager::Instance();
    auto* item = items ? dynamic_cast<GameItemPowerUp*>(items->GetItem(GameItemId)) : nullptr;
    ShopManager* shop = ShopManager::Instance();
    // The pickup is still used up after the warning, with its sound but without a power-up.
    if (!item) engine::LogWarning("Power-up pickup names item {}, which is no power-up", GameItemId);
    if (item && shop) {
        shop->Give(*item, false);
        // Equipping toggles a power-up: one already running only takes the new time.
        if (!item->IsActive() && item->CanBeEquiped()) shop->Equip(item, true);
        Feed(MessageType::Item, item->ShopVariables.Name);
    }
    PickUpManager& manager = PickUpManager::Instance();
    if (manager.WeaponItemPickupSound) {
        if (PointSoundManager* sounds = PointSoundManager::Instance()) {
            sounds->PlaySoundAtPoint(Position(), manager.WeaponItemPickupSound, 1);
        }
    }
    PickUp::TakePickUp();
}

void QuestPickUp::Describe(engine::Fields<QuestPickUp>& fields) {
    fields.Extends<PickUp>();
    fields.Add("type", &QuestPickUp::type);
}

void QuestPickUp::TakePickUp() {
    Feed(MessageType::QuestItem, std::string(engine::EnumName(type)));
    if (GameEventManager* hub = GameEventManager::Find()) {
        // `DeInit` clears `RelatedTask`, so the event must carry the task before the base hands
        // the object back.
        hub->Event.PickedQwestItemEvent(Position(), type, RelatedTask.Get());
    }
    PickUp::TakePickUp();
}

void CollectionPickup::Describe(engine::Fields<CollectionPickup>& fields) {
    fields.Extends<PickUp>();
    fields.Add("CollectionType", &CollectionPickup::CollectionType);
    fields.Add("collectionPickupSound", &CollectionPickup::collectionPickupSound);
    fields.Add("m_ShowedName", &CollectionPickup::m_ShowedName);
}

void CollectionPickup::TakePickUp() {
    if (CollectionPickUpsManager* collections = CollectionPickUpsManager::Instance()) {
        collections->ElementWasTaken(&Owner());
    }
    Feed(MessageType::Money, std::to_string(kReward));
    if (PlayerInfoManager* info = PlayerInfoManager::Instance())
        info->ChangeInfoValue(PlayerInfoType::Money, kReward, true);
    // The clip here works only as a switch: when it is set, the sound played is the
    // `GetCollectionItem` type, at the player's position rather than the pickup's.
    if (collectionPickupSound) {
        if (PointSoundManager* sounds = PointSoundManager::Instance(); sounds && CurrentPlayer()) {
            sounds->PlaySoundAtPoint(CurrentPlayer()->Position(), TypeOfSound::GetCollectionItem);
        }
    }
    PickUp::TakePickUp();
}

}  // namespace game
