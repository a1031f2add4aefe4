/*
 * Turns an owned item into its effect on the hero. EquipItem picks a handler by the item's type,
 * then recomputes the stat bonuses and saves the loadout. For skins the current loadout, slot keys
 * mapped to item ids, is written first, and the hero's body and ragdoll are then rebuilt from it,
 * so a change made to the models alone is lost at the next rebuild. Weapons go through the
 * player's weapon controller instead. Skins and abilities can bring each other on and off, and
 * flags on those calls stop the chain. Init has to load the loadout before anything is equipped
 * from it.
 */
#include "game/economy/stuff/StuffManager.h"

#include <algorithm>

#include "engine/assets/Material.h"
#include "engine/core/Log.h"
#include "engine/render/scene/SkinnedMeshRenderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/items/ItemsManager.h"
#include "game/economy/shop/ShopManager.h"
#include "game/economy/stats/LevelManager.h"
#include "game/economy/stuff/PlayerAbilityManager.h"
#include "game/economy/stuff/PlayerStoreProfile.h"
#include "game/economy/stuff/StuffHelper.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/GarageManager.h"

namespace game {

REGISTER_TYPE(StuffManager);

namespace {

/// A handle, so that one destroyed with its application without hearing of it is never followed.
engine::Ref<StuffManager> registered;

/// The accessory keys, in the order bodies are rebuilt.
constexpr const char* kAccessoryKeys[] = {
    "HatID",      "MaskID",      "GlassID",   "LeftBraceletID", "RightBraceletID", "LeftHuckleID", "RightHuckleID",
    "LeftPalmID", "RightPalmID", "LeftToeID", "RightToeID",     "BeltID",          "MedallionID"};

// Id 0 stands for an emptied slot and gives null without a lookup. Callers pass the result
// straight to dynamic_cast, which takes null, so an empty slot and an item of the wrong class end
// in the same check.
GameItem* CatalogueItem(int id) {
    ItemsManager* catalogue = ItemsManager::Instance();
    return catalogue && id != 0 ? catalogue->GetItem(id) : nullptr;
}

// Null while there is no player manager or it holds no controller, so callers test the result
// before use.
WeaponController* PlayerWeapons() {
    PlayerManager* players = PlayerManager::Instance();
    return players ? players->DefaultWeaponController.Get() : nullptr;
}

Player* CurrentPlayer() {
    PlayerManager* players = PlayerManager::Instance();
    return players ? players->DefaultPlayer.Get() : nullptr;
}

// Compares the pointers, not what the materials contain: the lists match when they hold the same
// material objects in the same order. A copy of a material with equal settings counts as
// different.
bool SameMaterials(const std::vector<std::shared_ptr<engine::Material>>& a,
                   const std::vector<std::shared_ptr<engine::Material>>& b) {
    return a == b;
}

}  // namespace

void StuffManager::Describe(engine::Fields<StuffManager>&) {}

// The handle turns false once its manager is destroyed, so the scene is searched again then. The
// search may find nothing, and callers must be ready for null.
StuffManager* StuffManager::Instance() {
    if (!registered) registered = engine::App().World().FindOfType<StuffManager>();
    return registered.Get();
}

void StuffManager::OnCreate() {
    // The first manager created keeps the place; a later one takes it only through Init, which
    // registers itself unconditionally.
    if (!registered) registered = this;
}

void StuffManager::OnDestroy() {
    // Only the registered manager gives up the place, so the end of a spare one does not
    // unregister the one in use.
    if (registered.Get() == this) registered = nullptr;
    ActivePowerUps().clear();
}

std::vector<engine::Ref<GameItemPowerUp>>& StuffManager::ActivePowerUps() {
    struct Running {
        std::vector<engine::Ref<GameItemPowerUp>> PowerUps;
    };
    // The list belongs to the application's state and not to a manager, so it can be reached when
    // no manager exists.
    return engine::App().State<Running>().PowerUps;
}

StuffHelper* StuffManager::CurrentHelper() const {
    PlayerManager* players = PlayerManager::Instance();
    return players ? players->DefaultStuffHelper.Get() : nullptr;
}

StuffHelper* StuffManager::CurrentHelperRagdoll() const {
    PlayerManager* players = PlayerManager::Instance();
    return players ? players->DefaultRagdollStuffHelper.Get() : nullptr;
}

// The loadout is loaded first because EquipAll reads its ids from it.
void StuffManager::Init() {
    registered = this;
    PlayerStoreProfile::LoadLoadout();
    EquipAll();
}

// The bonuses are written into the player's own upgrade list before UpdateStats is called, so the
// update runs with the new values in place. Without a player or an upgrade list nothing is done.
void StuffManager::RecomputeStats() const {
    Player* player = CurrentPlayer();
    if (!player || !player->stats.upgradeValues) return;
    CalculateBonusStats(*player->stats.upgradeValues);
    player->UpdateStats(false);
}

// The handlers cast the item again, because its Type field alone does not prove its class; a
// mismatch is logged and nothing is equipped. A null item skips the handlers, but the stats are
// still recomputed and the loadout saved.
void StuffManager::EquipItem(GameItem* item, bool equipOnly) {
    if (item) {
        switch (item->Type) {
            case ItemsTypes::Weapon: ProceedWeapon(*item, equipOnly); break;
            case ItemsTypes::PatronContainer: ProceedAmmo(*item); break;
            case ItemsTypes::Clothes:
            case ItemsTypes::Accessory: ProceedSkin(*item, equipOnly); break;
            case ItemsTypes::Ability: ProceedAbility(*item); break;
            case ItemsTypes::Pack: ProceedPack(*item); break;
            case ItemsTypes::Bonus:
            case ItemsTypes::Money: ProceedBonus(*item); break;
            case ItemsTypes::PowerUp: ProceedPowerUp(*item, false); break;
            case ItemsTypes::Vehicle: ProceedVehicle(*item); break;
            // A health kit or body armor has nothing to put on here; the case only checks that the
            // class agrees with the type.
            case ItemsTypes::HealthKit:
                if (!dynamic_cast<GameItemHealth*>(item))
                    engine::LogWarning("Trying to proceed unknown item as health.");
                break;
            case ItemsTypes::BodyArmor:
                if (!dynamic_cast<GameItemBodyArmor*>(item))
                    engine::LogWarning("Trying to proceed unknown item as body armor.");
                break;
            default: engine::LogError("Unknown item type"); break;
        }
    }
    RecomputeStats();
    PlayerStoreProfile::SaveLoadout();
}

// Clothes and accessories always qualify, since EquipSkin clears their slots of whatever is worn
// there. A weapon qualifies when just bought, and otherwise only if a slot of its kind is empty; a
// negative index means there is none.
bool StuffManager::CanEquipInstantly(const GameItem& item, bool onBuy) const {
    switch (item.Type) {
        case ItemsTypes::Clothes:
        case ItemsTypes::Accessory: return true;
        case ItemsTypes::Weapon: {
            if (onBuy) return true;
            const auto* weapon = dynamic_cast<const GameItemWeapon*>(&item);
            WeaponController* weapons = PlayerWeapons();
            return weapon && weapons &&
                   weapons->WeaponSet.GetEmptySlotOfTypeInt(WeaponController::GetTargetSlot(*weapon)) >= 0;
        }
        default: return false;
    }
}

bool StuffManager::AlreadyEquiped(const GameItem& item) const {
    std::string key;
    return AlredyEquiped(item, key);
}

// The key is filled only for an item found in the loadout. For an ability, a power-up or a vehicle
// the answer can be true while the key stays empty, so only weapon and skin callers may use it. An
// item lying in several slots gives the first key met.
bool StuffManager::AlredyEquiped(const GameItem& item, std::string& key) const {
    key.clear();
    if (const auto* ability = dynamic_cast<const GameItemAbility*>(&item))
        return PlayerAbilityManager::IsAbilityAdded(*ability);
    if (const auto* powerUp = dynamic_cast<const GameItemPowerUp*>(&item)) return powerUp->IsActive();
    if (const auto* vehicle = dynamic_cast<const GameItemVehicle*>(&item)) {
        const GarageManager* garage = GarageManager::Instance();
        return garage && garage->Keeps(*vehicle);
    }
    const Loadout& loadout = PlayerStoreProfile::CurrentLoadout();
    for (const auto& [slot, id] : loadout.Weapons) {
        if (id == item.ID) {
            key = slot;
            return true;
        }
    }
    for (const auto& [slot, id] : loadout.Skin) {
        if (id == item.ID) {
            key = slot;
            return true;
        }
    }
    return false;
}

// A worn weapon comes off, or stays untouched with `equipOnly`. One that is not worn goes to the
// shop dialog or to the first free slot; when no slot is free it is left unequipped without a
// message.
void StuffManager::ProceedWeapon(GameItem& item, bool equipOnly) {
    auto* weapon = dynamic_cast<GameItemWeapon*>(&item);
    if (!weapon) {
        engine::LogWarning("Trying to proceed unknown item as weapon.");
        return;
    }
    std::string key;
    if (AlredyEquiped(item, key)) {
        if (!equipOnly) UnequipWeapon(key);
        return;
    }
    // In the shop the player picks the slot in its dialog; elsewhere the first empty slot of the kind takes it.
    if (ShopManager::IsOpen()) {
        if (ShopManager* shop = ShopManager::Instance()) shop->OpenDialogPanel(item);
        return;
    }
    WeaponController* weapons = PlayerWeapons();
    if (!weapons) return;
    const int slot = weapons->WeaponSet.GetEmptySlotOfTypeInt(WeaponController::GetTargetSlot(*weapon));
    if (slot >= 0) weapons->EquipWeapon(*weapon, slot, false);
}

// Without `equipOnly` a weapon moves: one held in slot 1 and asked for slot 3 leaves 1 and then
// enters 3, while asking for slot 1 again only takes it off. EquipAll must pass true, because the
// ids it restores are already in the loadout, and the check would take each weapon off instead of
// putting it on.
void StuffManager::EquipWeapon(GameItemWeapon& item, int slotIndex, bool equipOnly) {
    WeaponController* weapons = PlayerWeapons();
    if (!weapons) return;
    std::string key;
    if (AlredyEquiped(item, key) && !equipOnly) {
        const int oldSlot = Loadout::WeaponSlotFromKey(key);
        weapons->UnEquipWeapon(oldSlot);
        if (oldSlot == slotIndex) return;  // the same slot again takes it off
    }
    weapons->EquipWeapon(item, slotIndex, false);
    if (!equipOnly) PlayerStoreProfile::SaveLoadout();
}

void StuffManager::UnequipWeapon(const std::string& slotKey) {
    if (WeaponController* weapons = PlayerWeapons()) weapons->UnEquipWeapon(Loadout::WeaponSlotFromKey(slotKey));
    PlayerStoreProfile::SaveLoadout();
}

// Toggles a skin. With `equipOnly` a worn one goes through EquipSkin again, which is how a loaded
// loadout gets onto the body. Taking a skin off this way also removes its related abilities.
void StuffManager::ProceedSkin(GameItem& item, bool equipOnly) {
    auto* skin = dynamic_cast<GameItemSkin*>(&item);
    if (!skin) {
        engine::LogWarning("Trying to proceed unknown item as skin.");
        return;
    }
    if (AlreadyEquiped(item) && !equipOnly) {
        UnequipSkin(*skin, true, false);
    } else {
        EquipSkin(*skin, false);
    }
}

// Puts on a skin and whatever belongs to it: the clothes' related accessories, and the body's own
// pieces that match. `withoutUpdate` leaves the rebuilding of the bodies to the caller, so that a
// group of skins costs one rebuild at the end.
void StuffManager::EquipSkin(GameItemSkin& skin, bool withoutUpdate) {
    Loadout& loadout = PlayerStoreProfile::CurrentLoadout();
    // Read before the slots are cleared below, or the old clothes could no longer be found. Only
    // the first occupied slot is looked at, and an accessory found there leaves the remembered
    // clothes as they were.
    if (auto* oldClothes = dynamic_cast<GameItemClothes*>(
            ItemInSkinSlot(skin.OccupiedSlots.empty() ? SkinSlot::None : skin.OccupiedSlots.front())))
        previousClothes = oldClothes;
    // Old skins must go before the new id is written, because UnequipSkin zeroes every slot of the
    // old one, shared slots included. If the old skin holds A and B and the new one B and C, A and
    // B become 0 first, then B and C take the new id; the other way round B would end up empty.
    for (const SkinSlot slot : skin.OccupiedSlots) {
        auto* other = dynamic_cast<GameItemSkin*>(ItemInSkinSlot(slot));
        if (other && other != &skin) UnequipSkin(*other, true, true);
    }
    // A skin with several slots has its id under each of their keys, so one garment can appear
    // more than once in the loadout.
    for (const SkinSlot slot : skin.OccupiedSlots) loadout.Skin[Loadout::KeyFromSkinSlot(slot)] = skin.ID;
    if (auto* clothes = dynamic_cast<GameItemClothes*>(&skin)) {
        for (const engine::Ref<GameItemAccessory>& accessory : clothes->RelatedAccesories) {
            if (accessory) EquipSkin(*accessory, true);
        }
        if (StuffHelper* helper = CurrentHelper()) CheckClothes(*clothes, *helper, true);
    }
    if (!withoutUpdate) {
        // Restoring the clothes worn before hides every built-in piece of their slots, the new clothes' own among
        // them: the bodies are rebuilt after it, so that what is worn now shows.
        UnequipPreviousClothes();
        UpdateBodies();
    }
    PlayerStoreProfile::SaveLoadout();
}

// The counterpart of EquipSkin: an emptied slot keeps its key with id 0. `withAbility` is false
// when the call comes from UnequipAbility or for a related accessory. Abilities removed here are
// removed without their skins, so the two methods do not call each other endlessly.
void StuffManager::UnequipSkin(GameItemSkin& skin, bool withAbility, bool withoutUpdate) {
    Loadout& loadout = PlayerStoreProfile::CurrentLoadout();
    for (const SkinSlot slot : skin.OccupiedSlots) loadout.Skin[Loadout::KeyFromSkinSlot(slot)] = 0;
    if (auto* clothes = dynamic_cast<GameItemClothes*>(&skin)) {
        for (const engine::Ref<GameItemAccessory>& accessory : clothes->RelatedAccesories) {
            if (accessory) UnequipSkin(*accessory, false, true);
        }
        if (StuffHelper* helper = CurrentHelper()) CheckClothes(*clothes, *helper, false);
    }
    if (!withoutUpdate) UpdateBodies();
    if (withAbility) {
        for (const engine::Ref<GameItemAbility>& ability : skin.RelatedAbilitys) {
            if (ability) UnequipAbility(*ability, false);
        }
    }
    PlayerStoreProfile::SaveLoadout();
}

void StuffManager::UpdateBodies() {
    for (StuffHelper* helper : {CurrentHelper(), CurrentHelperRagdoll()}) {
        // A missing body has to be skipped here: the two update methods read null as the hero's
        // current body, and a missing ragdoll would have him dressed a second time.
        if (!helper) continue;
        UpdateAllAccesories(helper);
        UpdateClothes(helper);
    }
}

// Hides the built-in pieces of the clothes that were replaced, then forgets them so that it
// happens once. Clothes that are still worn, as when the same ones are equipped again, are left
// alone and stay remembered.
void StuffManager::UnequipPreviousClothes() {
    GameItemClothes* clothes = previousClothes.Get();
    if (!clothes || AlreadyEquiped(*clothes)) return;
    if (StuffHelper* helper = CurrentHelper()) CheckClothes(*clothes, *helper, false);
    previousClothes = nullptr;
}

// Works on the model only and leaves the loadout alone. Take a slot with three pieces, one of
// which matches: with `active` that piece shows and the other two and the default are hidden;
// without it all three are hidden and the default shows. Both calls count 1, since matches are
// counted whether shown or not. If nothing matches, the default shows in either case.
int StuffManager::CheckClothes(const GameItemClothes& clothes, StuffHelper& targetHelper, bool active) {
    int matched = 0;
    for (ClothesByCategory& category : targetHelper.PlayerClothes) {
        // Slots that the clothes do not occupy keep their present pieces.
        if (std::ranges::find(clothes.OccupiedSlots, category.type) == clothes.OccupiedSlots.end()) continue;
        int matchedHere = 0;
        for (const engine::Ref<engine::Object>& piece : category.clothes) {
            engine::Object* object = piece.Get();
            if (!object) continue;
            const auto* renderer = object->Get<engine::SkinnedMeshRenderer>();
            const bool same = renderer && renderer->Mesh == clothes.SkinMesh &&
                              SameMaterials(renderer->Materials, clothes.SkinMaterials);
            object->SetActive(same && active);
            if (same) ++matchedHere;
        }
        if (engine::Object* fallback = category.defaultCloth.Get()) fallback->SetActive(matchedHere == 0 || !active);
        matched += matchedHere;
    }
    return matched;
}

// Works in two passes: worn clothes fill the renderers of their slots, then the renderer of each
// slot left undressed is switched off. The second pass is what removes a garment whose slot was
// emptied, as the first never visits it.
void StuffManager::UpdateClothes(StuffHelper* customHelper, const Loadout* customLoadout) const {
    StuffHelper* helper = customHelper ? customHelper : CurrentHelper();
    if (!helper) return;
    const Loadout& loadout = customLoadout ? *customLoadout : PlayerStoreProfile::CurrentLoadout();
    std::vector<SkinSlot> dressed;
    for (const auto& [key, id] : loadout.Skin) {
        // The cast drops accessories as well as emptied entries, whose id 0 gives null.
        const auto* clothes = dynamic_cast<const GameItemClothes*>(CatalogueItem(id));
        if (!clothes) continue;
        CheckClothes(*clothes, *helper, true);
        for (const SkinSlot slot : clothes->OccupiedSlots) {
            // Some slots (the outer forearms) have no renderer of their own.
            engine::SkinnedMeshRenderer* renderer = helper->SlotRenderers.GetRenderer(slot);
            if (!renderer) continue;
            // A garment without a mesh of its own draws nothing there, never the garment worn before it.
            renderer->Mesh = clothes->SkinMesh;
            renderer->Materials = clothes->SkinMaterials;
            renderer->SetEnabled(true);
            dressed.push_back(slot);
        }
    }
    for (const SkinSlot slot : Loadout::SkinSlots()) {
        if (std::ranges::find(dressed, slot) != dressed.end()) continue;
        if (engine::SkinnedMeshRenderer* renderer = helper->SlotRenderers.GetRenderer(slot))
            renderer->SetEnabled(false);
    }
}

// Goes through the fixed keys and not the loadout's entries, so a slot with no entry has its
// placeholder cleared too.
void StuffManager::UpdateAllAccesories(StuffHelper* customHelper, const Loadout* customLoadout) const {
    StuffHelper* helper = customHelper ? customHelper : CurrentHelper();
    if (!helper) return;
    const Loadout& loadout = customLoadout ? *customLoadout : PlayerStoreProfile::CurrentLoadout();
    for (const char* key : kAccessoryKeys) UpdateOneAccesory(*helper, loadout, key);
}

void StuffManager::UpdateOneAccesory(StuffHelper& targetHelper, const Loadout& targetLoadout,
                                     const std::string& key) const {
    const SkinSlot slot = Loadout::SkinSlotFromKey(key);
    engine::Object* placeholder = targetHelper.GetPlaceholder(slot);
    if (!placeholder) return;
    // The old model goes before any check of the new one, so an empty slot or an unknown id leaves
    // the placeholder bare.
    for (const auto& child : placeholder->Children()) child->Destroy();
    const int* id = targetLoadout.Skin.Find(key);
    const auto* accessory = dynamic_cast<const GameItemAccessory*>(CatalogueItem(id ? *id : 0));
    // An accessory with several slots is built once, at its first. If its slots are those of
    // LeftPalmID and RightPalmID in that order, the model hangs at the left palm and the right
    // placeholder stays empty.
    if (!accessory || accessory->OccupiedSlots.empty() || accessory->OccupiedSlots.front() != slot) return;
    if (!accessory->ModelPrefab) {
        engine::LogWarning("Accesorry model doesn't exist.");
        return;
    }
    engine::Object& model = World().Instantiate(*accessory->ModelPrefab, placeholder);
    // Pose and scale are set relative to the placeholder, so whatever the prefab's root had does
    // not shift the model.
    model.SetLocalPose(engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    model.SetLocalScale(engine::Vec3(1));
}

// There is no `equipOnly` here: an ability already slotted always comes off, along with those
// related skins that no longer have to stay.
void StuffManager::ProceedAbility(GameItem& item) {
    auto* ability = dynamic_cast<GameItemAbility*>(&item);
    if (!ability) {
        engine::LogWarning("Trying to proceed unknown item as ability.");
        return;
    }
    if (PlayerAbilityManager::IsAbilityAdded(*ability)) {
        UnequipAbility(*ability, true);
        return;
    }
    // Not slotted: the shop's slot dialog chooses where it goes.
    if (ShopManager* shop = ShopManager::Instance()) shop->OpenDialogPanel(item);
}

// Each related skin goes on in full, so it may push out a worn skin, and that one's related
// abilities leave with it.
void StuffManager::EquipAbility(GameItemAbility& item, int slotIndex) {
    PlayerAbilityManager::AddAbility(item, slotIndex);
    for (const engine::Ref<GameItemSkin>& skin : item.RelatedSkins) {
        if (skin) EquipSkin(*skin, false);
    }
}

// A related skin comes off only if SkinCanBeRemoved allows it. It is taken off without its
// abilities, which keeps the call from coming back here.
void StuffManager::UnequipAbility(GameItemAbility& item, bool withSkin) {
    PlayerAbilityManager::RemoveAbility(item);
    if (!withSkin) return;
    for (const engine::Ref<GameItemSkin>& skin : item.RelatedSkins) {
        if (skin && PlayerAbilityManager::SkinCanBeRemoved(*skin, item)) UnequipSkin(*skin, false, false);
    }
}

void StuffManager::ProceedAmmo(GameItem& item) {
    auto* ammo = dynamic_cast<GameItemAmmo*>(&item);
    if (!ammo) {
        engine::LogWarning("Trying to proceed unknown item as ammo.");
        return;
    }
    // The owned count has just grown: the reserve reads it, or the next reload saves the old figure over it.
    if (AmmoManager* reserves = AmmoManager::Instance()) reserves->UpdateAmmo(ammo->AmmoType);
}

void StuffManager::ProceedVehicle(GameItem& item) {
    auto* vehicle = dynamic_cast<GameItemVehicle*>(&item);
    if (!vehicle) {
        engine::LogWarning("Trying to proceed unknown item as vehicle.");
        return;
    }
    if (GarageManager* garage = GarageManager::Instance()) garage->SetVehicle(*vehicle);
}

// The contents are handed out through the shop, so without one the pack gives nothing.
void StuffManager::ProceedPack(GameItem& item) {
    auto* pack = dynamic_cast<GameItemPack*>(&item);
    if (!pack) {
        engine::LogWarning("Trying to proceed unknown item as ItemPack.");
        return;
    }
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    for (const engine::Ref<GameItem>& packed : pack->PackedItems) {
        if (packed) shop->Give(*packed, false);
    }
}

void StuffManager::ProceedPowerUp(GameItem& item, bool equipOnly) {
    auto* powerUp = dynamic_cast<GameItemPowerUp*>(&item);
    if (!powerUp) {
        engine::LogWarning("Trying to proceed unknown item as PowerUp.");
        return;
    }
    // A running power-up is switched off by a plain call; with `equipOnly` it is activated again
    // instead.
    if (powerUp->IsActive() && !equipOnly) {
        powerUp->Deactivate();
    } else {
        powerUp->Activate();
    }
}

void StuffManager::ProceedBonus(GameItem& item) {
    auto* bonus = dynamic_cast<GameItemBonus*>(&item);
    if (!bonus) {
        engine::LogWarning("Trying to proceed unknown item as bonus.");
        return;
    }
    PlayerInfoManager& counters = *PlayerInfoManager::Instance();
    switch (bonus->BonusType) {
        case BonusTypes::VIP:
            // The level only ever rises: a bonus of 2 changes nothing for a player at level 3,
            // while a bonus of 5 takes him to 5.
            if (bonus->BonusValue > PlayerInfoManager::VipLevel()) PlayerInfoManager::SetVipLevel(bonus->BonusValue);
            break;
        case BonusTypes::Money: counters.ChangeInfoValue(PlayerInfoType::Money, bonus->BonusValue, false); break;
        case BonusTypes::EXP:
            if (LevelManager* levels = LevelManager::Instance()) levels->AddExperience(bonus->BonusValue, false);
            break;
        case BonusTypes::WeaponSlot: break;  // a slot unlocks by being owned
    }
}

// Needs the hero's body and does nothing before he has one.
void StuffManager::EquipAll() {
    if (!CurrentHelper()) return;
    // Equipping writes the loadout; walk what it held when this began.
    const Loadout snapshot = PlayerStoreProfile::CurrentLoadout();
    for (const auto& [key, id] : snapshot.Weapons) {
        auto* weapon = dynamic_cast<GameItemWeapon*>(CatalogueItem(id));
        const int slot = Loadout::WeaponSlotFromKey(key);
        // An emptied slot gives no weapon, and a key that names no weapon slot gives a negative
        // index; both are passed over.
        if (weapon && slot >= 0) EquipWeapon(*weapon, slot, true);
    }
    for (const auto& [key, id] : snapshot.Skin) {
        // True is needed because each id is already in the loadout, and a plain call would take
        // the skin off.
        if (GameItem* item = CatalogueItem(id)) EquipItem(item, true);
    }
    // With no skin in the loadout the loop above rebuilds nothing, and this call is what clears
    // the bodies.
    UpdateBodies();
    RecomputeStats();
}

// The bonuses are reset first, so repeated calls do not pile up: skins giving 5 and 3 to one stat
// make 8, and still 8 on the next call. A stat without an entry in the list is skipped.
void StuffManager::CalculateBonusStats(UpgradeList& list) const {
    list.ResetBonusValues();
    for (const int id : PlayerStoreProfile::CurrentLoadout().GetEquipedSkinIDs()) {
        const auto* skin = dynamic_cast<const GameItemSkin*>(CatalogueItem(id));
        if (!skin) continue;
        for (const StatAttribute& bonus : skin->StatAttributes) {
            if (StatsMas* entry = list.GetStatMas(bonus.StatType())) entry->bonusvalue += bonus.GetStatValue();
        }
    }
}

GameItem* StuffManager::ItemInSkinSlot(SkinSlot slot) const {
    // A slot without a key gives -1, which is raised to 0 so that it reads as empty and is not
    // looked up as an id.
    return CatalogueItem(std::max(0, IDInSkinSlot(slot)));
}

int StuffManager::IDInSkinSlot(SkinSlot slot) const {
    const int* id = PlayerStoreProfile::CurrentLoadout().Skin.Find(Loadout::KeyFromSkinSlot(slot));
    return id ? *id : -1;
}

// Only a stored 0 counts as empty; a slot with no key at all gives -1 and does not.
bool StuffManager::SkinSlotIsEmpty(SkinSlot slot) const {
    return IDInSkinSlot(slot) == 0;
}

// Without a weapon controller each slot counts as empty.
bool StuffManager::WeaponSlotIsEmpty(int slotIndex) const {
    WeaponController* weapons = PlayerWeapons();
    return !weapons || weapons->WeaponSlotIsEmpty(slotIndex);
}

// Finds what would be lost beyond a plain swap. A worn suit in slots A and B conflicts with a new
// item in B, since their first slots differ; one that also starts at B is simply replaced and not
// reported. A skin sharing several slots with the item is listed once.
std::vector<GameItemSkin*> StuffManager::GetSkinConflicts(const GameItem& item) const {
    std::vector<GameItemSkin*> conflicts;
    const auto* skin = dynamic_cast<const GameItemSkin*>(&item);
    if (!skin) {
        engine::LogWarning("Trying to proceed unknown item as skin or accessory.");
        return conflicts;
    }
    for (const SkinSlot slot : skin->OccupiedSlots) {
        auto* worn = dynamic_cast<GameItemSkin*>(ItemInSkinSlot(slot));
        if (!worn || worn->OccupiedSlots.empty() || skin->OccupiedSlots.empty()) continue;
        if (worn->OccupiedSlots.front() != skin->OccupiedSlots.front() &&
            std::ranges::find(conflicts, worn) == conflicts.end())
            conflicts.push_back(worn);
    }
    return conflicts;
}

}  // namespace game
