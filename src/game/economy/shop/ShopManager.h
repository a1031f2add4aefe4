#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/economy/items/GameItem.h"

namespace game {

class ExtendedExchangeController;
class GameItemAmmo;
class GameItemBodyArmor;
class GameItemHealth;
class ShopDialogPanel;
class StuffManager;

/// The parts of the shop's screen that its core reads.
struct ShopLinks {
    /// The category bar: the shop is open while it is on screen.
    engine::Ref<engine::Object> Categories;

    static void Describe(engine::Fields<ShopLinks>& fields);
};

/// The shop, and the owner of the game's inventory: two tables from item ID to the count owned, one for items
/// priced in money and one for those priced in gems. "Owned" means the ID is a key of its currency's table,
/// whatever the count. The tables belong to the run, outlive shops and scenes, and are stored after every change.
class ShopManager : public engine::Component {
public:
    static constexpr const char* BIKeysArrayName = "BoughtItemsKeys";
    static constexpr const char* BIValuesArrayName = "BoughtItemsValues";
    static constexpr const char* GemsPrefix = "Gems";
    static constexpr const char* ShopResetKey = "ShopReset";

    bool ShowDebug = false;
    ShopLinks Links;
    engine::Ref<engine::Object> BuyGemsPanel;
    /// The exchange shown when money is short; it buys the item once it has covered the price.
    engine::Ref<ExtendedExchangeController> BuyMoneyPanel;
    engine::Ref<engine::Object> BuyVipPanel;
    engine::Ref<engine::Object> BuyLevelPanel;
    engine::Ref<GameItemBodyArmor> armorGameItem;
    engine::Ref<GameItemHealth> healthGameItem;
    engine::Ref<StuffManager> stuffManager;
    /// Where a slot dialog shows, and the dialogs, each serving some item kinds.
    engine::Ref<engine::Object> DialogPanelPlaceholder;
    std::vector<engine::Ref<ShopDialogPanel>> DialogPanelPrefabs;

    engine::Event<> ShopOpeningEvent;
    engine::Event<> ShopCloseningEvent;

    static void Describe(engine::Fields<ShopManager>& fields);

    /// The registered shop; failing that, the first in the scene (then remembered); else null.
    static ShopManager* Instance();

    // Owned counts. Each loads the tables from the store first when nothing has loaded them yet.
    static bool BoughtAlredy(const GameItem& item);
    /// False for an ID that no catalogue item has.
    static bool BoughtAlredy(int id);
    static int GetBIValue(int ID, bool inGems);
    static void SetBIValue(int ID, int value, bool inGems);
    static void DeleteFromBI(int ID, bool fromGems);
    /// Deletes the stored arrays (the gem ones too unless `coinsOnly`); the tables in memory wait for the next load.
    static void ClearBI(bool coinsOnly);
    static void LoadBI();
    static void SaveBI();
    void SavePlayerInfo();
    static const std::map<int, int>& BoughtItemsCoins();
    static const std::map<int, int>& BoughtItemsGems();

    /// Pays (after the discount percentage, or else today's sale) and gives; when the wallet is short it opens the
    /// gem store or the exchange instead and changes nothing.
    void Buy(GameItem* item, int discount);
    /// Adds to the owned count (a one-time item keeps its count), equips when the item says so, then `OnBuy`.
    void Give(GameItem& item, bool onBuy);
    bool EnoughMoneyToBuyItem(const GameItem& item) const;
    bool ItemAvailableForBuy(const GameItem& item) const;
    bool ItemAvailableForEquip(const GameItem& item) const;
    /// Equips the item, or the selected entry's item when given nothing; `equipOnly` keeps a worn item on where
    /// a second equip would otherwise take it off.
    void Equip(GameItem* item, bool equipOnly);
    /// The screen's equip button: the selected entry, as a toggle.
    void Equip() { Equip(nullptr, false); }

    /// The first catalogue item of the kind that is a `T` and matches the parameters; null when none does, or
    /// when the kind has no entries at all. `category`, when given, gets the shop category it was found in.
    template <class T>
    T* GetShopItemByType(ItemsTypes type, const std::vector<ItemParameter>& parametrs,
                         std::string* category = nullptr) const {
        const auto found = ShopStuff.find(type);
        if (found == ShopStuff.end()) return nullptr;
        for (const auto& [name, items] : found->second) {
            for (GameItem* item : items) {
                if (auto* wanted = dynamic_cast<T*>(item); wanted && wanted->SameParametrWithOther(parametrs)) {
                    if (category) *category = name;
                    return wanted;
                }
            }
        }
        return nullptr;
    }

    /// Selects the first entry of kind `T` of the type, in its category, as the screen shows it next.
    template <class T>
    void JumpToCategory(ItemsTypes type) {
        std::string category;
        if (T* item = GetShopItemByType<T>(type, {}, &category)) {
            ActiveCategory = category;
            SelectItem(item);
        }
    }

    /// Opens the first dialog that serves the item's kind, for the player to choose its slot; none serving it, nothing.
    void OpenDialogPanel(GameItem& item);
    void UpdateDialogPanel(GameItem* item);
    void CloseDialogPanel();
    ShopDialogPanel* OpenDialog() const { return currDialogPanel.Get(); }

    void ActivateGemsPanel(bool value);
    void ActivateMoneyPanel(bool value, GameItem* itemToBuy);
    void ActivateVipPanel(bool value);
    void ActivateLevelPanel(bool value);

    void Init();
    /// The shop opens and closes: its screen's opening and closing call these.
    void Enable();
    void Disable();
    /// While a shop's category bar is on screen.
    static bool IsOpen();

    /// The screen's buy buttons: the selected entry's item, and the ammunition of the selected weapon.
    void BuySelectedItem();
    void BuyWeaponAmmoItem();
    /// The entry becomes the selected one and refreshes; a gun's ammunition entry, when the catalogue has one,
    /// becomes the selected ammunition.
    void SelectItem(GameItem* item);

    /// The screen's category and entries.
    std::string ActiveCategory;
    engine::Ref<GameItem> CurrentSelectedItem;
    engine::Ref<GameItemAmmo> CurrentSelectedAmmoItem;
    /// The catalogue's entries by kind and category.
    std::map<ItemsTypes, std::map<std::string, std::vector<GameItem*>>> ShopStuff;

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void ResetAfterNewGame();
    /// With no armour worn and a vest owned, puts one on.
    void WearOwnedArmour() const;
    void FillShopStuffDictionary();

    bool inited = false;
    engine::Ref<GameItem> itemAfterExchange;
    engine::Ref<ShopDialogPanel> currDialogPanel;
};

}  // namespace game
