#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/economy/items/ItemsTypes.h"

namespace game {

class GameItem;
class GameItemAbility;
class GameItemAccessory;
class GameItemClothes;
class GameItemPowerUp;
class GameItemSkin;
class GameItemWeapon;
class StuffHelper;
class UpgradeList;
struct Loadout;

/// Puts owned items on the hero by kind: weapons into slots, clothes and accessories on his body and his ragdoll,
/// abilities into their slots, bonuses paid out, packs opened. What is worn is the loadout, saved after every change.
class StuffManager : public engine::Component {
public:
    static void Describe(engine::Fields<StuffManager>& fields);

    /// The registered one; failing that, the first in the scene; else null.
    static StuffManager* Instance();
    /// The power-ups running now; emptied when the manager goes.
    static std::vector<engine::Ref<GameItemPowerUp>>& ActivePowerUps();

    /// Loads the loadout and equips all of it again.
    void Init();
    /// The one entry. `equipOnly`: the item must end up worn; without it a worn item comes off.
    void EquipItem(GameItem* item, bool equipOnly);
    bool CanEquipInstantly(const GameItem& item, bool onBuy) const;
    bool AlreadyEquiped(const GameItem& item) const;
    bool AlredyEquiped(const GameItem& item, std::string& key) const;

    /// `equipOnly`: put it there whatever; without it, the slot it already is in takes it off.
    void EquipWeapon(GameItemWeapon& item, int slotIndex, bool equipOnly);
    void UnequipWeapon(const std::string& slotKey);
    void EquipAbility(GameItemAbility& item, int slotIndex);
    void UnequipAbility(GameItemAbility& item, bool withSkin);
    void EquipSkin(GameItemSkin& skin, bool withoutUpdate);
    void UnequipSkin(GameItemSkin& skin, bool withAbility, bool withoutUpdate);
    /// Every weapon and skin of the loadout again; emptied and unknown entries are skipped.
    void EquipAll();
    /// The worn skins' stat bonuses, into the list's bonus values.
    void CalculateBonusStats(UpgradeList& list) const;

    GameItem* ItemInSkinSlot(SkinSlot slot) const;
    /// -1 when the loadout has no key for the slot.
    int IDInSkinSlot(SkinSlot slot) const;
    bool SkinSlotIsEmpty(SkinSlot slot) const;
    bool WeaponSlotIsEmpty(int slotIndex) const;
    /// The worn skins in the item's slots whose first slot differs from the item's.
    std::vector<GameItemSkin*> GetSkinConflicts(const GameItem& item) const;

    /// Dresses a body from a loadout: the slot renderers take the worn clothes, and the accessories are hung on
    /// the placeholders. The player's body and the current loadout when given nothing.
    void UpdateClothes(StuffHelper* customHelper = nullptr, const Loadout* customLoadout = nullptr) const;
    void UpdateAllAccesories(StuffHelper* customHelper = nullptr, const Loadout* customLoadout = nullptr) const;
    /// Shows the body's own pieces that match the clothes (when `active`) and hides the rest; the number matched.
    static int CheckClothes(const GameItemClothes& clothes, StuffHelper& targetHelper, bool active);

    StuffHelper* CurrentHelper() const;
    StuffHelper* CurrentHelperRagdoll() const;

private:
    void OnCreate() override;
    void OnDestroy() override;

    void ProceedWeapon(GameItem& item, bool equipOnly);
    void ProceedSkin(GameItem& item, bool equipOnly);
    void ProceedAmmo(GameItem& item);
    void ProceedAbility(GameItem& item);
    void ProceedVehicle(GameItem& item);
    void ProceedPack(GameItem& item);
    void ProceedBonus(GameItem& item);
    void ProceedPowerUp(GameItem& item, bool equipOnly);
    void RecomputeStats() const;
    void UpdateBodies();
    void UpdateOneAccesory(StuffHelper& targetHelper, const Loadout& targetLoadout, const std::string& key) const;
    void UnequipPreviousClothes();

    std::vector<SkinSlot> previousSkinSlot;
    engine::Ref<GameItemClothes> previousClothes;
};

}  // namespace game
