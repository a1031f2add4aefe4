/*
 * Runs the shop: what the player owns, what can be bought and what a purchase does. Owned counts
 * live in two tables, one for coin prices and one for gem prices, held as application state so
 * that the static methods work without a shop in the scene. Init applies a pending reset, then
 * readies the catalogue, the equipment, the tables and the sales in that order. A purchase goes
 * from SelectItem to Buy, which checks and charges, and on to Give, which raises the count, may
 * equip the item and saves.
 */
#include "game/economy/shop/ShopManager.h"

#include <utility>

#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/BodyArmorManager.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/displays/PlayerEquipmentItemDisplay.h"
#include "game/economy/exchange/ExtendedExchangeController.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/items/ItemsManager.h"
#include "game/economy/shop/SalesManager.h"
#include "game/economy/shop/ShopDialogPanel.h"
#include "game/economy/shop/ShopPrice.h"
#include "game/economy/stuff/PlayerAbilityManager.h"
#include "game/economy/stuff/StuffManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/quests/GameEventManager.h"
#include "game/services/analytics/AnalyticsEventHelper.h"

namespace game {

REGISTER_TYPE(ShopManager);

namespace {

/// A handle, so that one destroyed with its application without hearing of it is never followed.
engine::Ref<ShopManager> registered;

constexpr float kPercent = 100;

/// The run's owned tables.
struct OwnedTables {
    std::map<int, int> Coins;
    std::map<int, int> Gems;
    // Tells a table that is empty from one that has not been read yet.
    bool Loaded = false;
};

// The tables as they stand, read or not. LoadBI must use this one, since LoadedTables would call
// LoadBI again without end.
OwnedTables& Tables() {
    return engine::App().State<OwnedTables>();
}

OwnedTables& LoadedTables() {
    OwnedTables& tables = Tables();
    // Never save over the store what was never read from it.
    if (!tables.Loaded) ShopManager::LoadBI();
    return tables;
}

// The flag must match the item's gemPrice: the same ID under the other flag is looked up in the
// other table.
std::map<int, int>& TableOf(bool inGems) {
    OwnedTables& tables = LoadedTables();
    return inGems ? tables.Gems : tables.Coins;
}

std::string GemsKey(const char* name) {
    return std::string(ShopManager::GemsPrefix) + name;
}

// Keys and values are paired by position, and a surplus on either side is dropped: keys 5, 7, 9
// with values 1, 3 give 5 with 1 and 7 with 3. A missing array counts as empty, and of a repeated
// key the last value stays.
void Read(std::map<int, int>& table, const std::string& keysName, const std::string& valuesName) {
    table.clear();
    const std::vector<int> keys = BaseProfile::ResolveArray<int>(keysName).value_or(std::vector<int>{});
    const std::vector<int> values = BaseProfile::ResolveArray<int>(valuesName).value_or(std::vector<int>{});
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) table[keys[i]] = values[i];
}

// Both arrays are filled in one pass, so that position i of each belongs to the same item, as Read
// expects.
void Write(const std::map<int, int>& table, const std::string& keysName, const std::string& valuesName) {
    std::vector<int> keys;
    std::vector<int> values;
    for (const auto& [id, count] : table) {
        keys.push_back(id);
        values.push_back(count);
    }
    BaseProfile::StoreArray(keys, keysName);
    BaseProfile::StoreArray(values, valuesName);
}

}  // namespace

void ShopLinks::Describe(engine::Fields<ShopLinks>& fields) {
    fields.Add("Categories", &ShopLinks::Categories);
}

void ShopManager::Describe(engine::Fields<ShopManager>& fields) {
    fields.Add("ShowDebug", &ShopManager::ShowDebug);
    fields.Add("Links", &ShopManager::Links);
    fields.Operation("Enable", &ShopManager::Enable);
    fields.Operation("Disable", &ShopManager::Disable);
    fields.Add("BuyGemsPanel", &ShopManager::BuyGemsPanel);
    fields.Add("BuyMoneyPanel", &ShopManager::BuyMoneyPanel);
    fields.Add("BuyVipPanel", &ShopManager::BuyVipPanel);
    fields.Add("BuyLevelPanel", &ShopManager::BuyLevelPanel);
    fields.Add("armorGameItem", &ShopManager::armorGameItem);
    fields.Add("healthGameItem", &ShopManager::healthGameItem);
    fields.Add("stuffManager", &ShopManager::stuffManager);
    fields.Add("DialogPanelPlaceholder", &ShopManager::DialogPanelPlaceholder);
    fields.Add("DialogPanelPrefabs", &ShopManager::DialogPanelPrefabs);
    fields.Operation("CloseDialogPanel", &ShopManager::CloseDialogPanel);
    fields.Operation("BuySelectedItem", &ShopManager::BuySelectedItem);
    fields.Operation("BuyWeaponAmmoItem", &ShopManager::BuyWeaponAmmoItem);
    // The cast picks the overload without parameters, as Equip also has one that takes an item and
    // a flag.
    fields.Operation("Equip", static_cast<void (ShopManager::*)()>(&ShopManager::Equip));
}

ShopManager* ShopManager::Instance() {
    if (!registered) registered = engine::App().World().FindOfType<ShopManager>();
    return registered.Get();
}

void ShopManager::OnCreate() {
    if (!registered) registered = this;
}

void ShopManager::OnStart() {
    Init();
}

void ShopManager::OnDestroy() {
    if (registered.Get() == this) registered = nullptr;
}

// Being owned means having an entry, whatever its count: an item whose count has fallen to 0 is
// still owned.
bool ShopManager::BoughtAlredy(const GameItem& item) {
    return TableOf(item.ShopVariables.gemPrice).contains(item.ID);
}

// The catalogue is needed to learn which table the ID belongs to, so an ID it does not know counts
// as not owned.
bool ShopManager::BoughtAlredy(int id) {
    ItemsManager* catalogue = ItemsManager::Instance();
    const GameItem* item = catalogue ? catalogue->GetItem(id) : nullptr;
    return item && BoughtAlredy(*item);
}

int ShopManager::GetBIValue(int ID, bool inGems) {
    const std::map<int, int>& table = TableOf(inGems);
    // Looked up with find, because indexing would add an entry of 0 and so make the item owned.
    const auto found = table.find(ID);
    return found == table.end() ? 0 : found->second;
}

// Adds the entry if there is none. A value of 0 leaves the item owned; DeleteFromBI is what takes
// it away.
void ShopManager::SetBIValue(int ID, int value, bool inGems) {
    TableOf(inGems)[ID] = value;
    SaveBI();
}

void ShopManager::DeleteFromBI(int ID, bool fromGems) {
    TableOf(fromGems).erase(ID);
    SaveBI();
}

// Clears the store only. The tables in memory keep their entries until LoadBI runs again, and a
// SaveBI before that would write them back.
void ShopManager::ClearBI(bool coinsOnly) {
    BaseProfile::ClearArray(BIKeysArrayName);
    BaseProfile::ClearArray(BIValuesArrayName);
    if (coinsOnly) return;
    BaseProfile::ClearArray(GemsKey(BIKeysArrayName));
    BaseProfile::ClearArray(GemsKey(BIValuesArrayName));
}

// Replaces what is in memory with what is stored, so changes not yet saved are lost.
void ShopManager::LoadBI() {
    OwnedTables& tables = Tables();
    Read(tables.Coins, BIKeysArrayName, BIValuesArrayName);
    Read(tables.Gems, GemsKey(BIKeysArrayName), GemsKey(BIValuesArrayName));
    tables.Loaded = true;
}

void ShopManager::SaveBI() {
    // Going through LoadedTables means that a save made before any load reads the store first and
    // writes the same entries back, not two empty tables.
    OwnedTables& tables = LoadedTables();
    Write(tables.Coins, BIKeysArrayName, BIValuesArrayName);
    Write(tables.Gems, GemsKey(BIKeysArrayName), GemsKey(BIValuesArrayName));
}

void ShopManager::SavePlayerInfo() {
    if (ShowDebug) engine::LogInfo("Saving player info");
    SaveBI();
}

const std::map<int, int>& ShopManager::BoughtItemsCoins() {
    return LoadedTables().Coins;
}

const std::map<int, int>& ShopManager::BoughtItemsGems() {
    return LoadedTables().Gems;
}

// Every refusal returns before anything is charged. A discount is a whole percentage, and 0 means
// that the day's sale applies.
void ShopManager::Buy(GameItem* item, int discount) {
    if (ShowDebug && item) engine::LogInfo("try buy item {}", item->ObjectName());
    if (!item) {
        engine::LogError("ShopManager: Buy fail!");
        return;
    }
    // A one-time item owned, or a stack at its limit, would be paid for and give nothing.
    if (BoughtAlredy(*item) && !ItemAvailableForBuy(*item)) {
        engine::LogWarning("ShopManager: {} is owned and can be bought no more", item->ObjectName());
        return;
    }
    // A discount replaces the sale and is not added to it: 25 on an item with a sale of 10 gives
    // 0.25, while 0 gives 0.1.
    const float fraction =
        discount != 0 ? static_cast<float>(discount) / kPercent : SalesManager::GetSale(item->ID) / kPercent;
    const int price = ChargedPrice(item->ShopVariables.price, fraction);
    if (!EnoughMoneyToBuyItem(*item)) {
        if (item->ShopVariables.gemPrice) {
            ActivateGemsPanel(true);
        } else {
            // The item goes along so that the purchase can be tried again once the exchange is
            // done.
            ActivateMoneyPanel(true, item);
        }
        return;
    }
    PlayerInfoManager& counters = *PlayerInfoManager::Instance();
    if (item->ShopVariables.gemPrice) {
        counters.ChangeInfoValue(PlayerInfoType::Gems, -static_cast<int64_t>(price), false);
        PlayerInfoManager::AddSpendGems(-price);
    } else {
        counters.ChangeInfoValue(PlayerInfoType::Money, -static_cast<int64_t>(price), false);
        PlayerInfoManager::AddSpendMoney(-price);
    }
    AnalyticsEventHelper::SendParameterizedEvent(
        AnalyticsEventName::spend_virtual_currency,
        {AdaptableParameter(AnalyticsParameterName::item_name, item->ShopVariables.Name),
         AdaptableParameter(AnalyticsParameterName::virtual_currency_name,
                            std::string(item->ShopVariables.gemPrice ? "gems" : "money")),
         AdaptableParameter(AnalyticsParameterName::currency_value, price)});
    // Both events come before Give, so at this point the owned count does not yet include this
    // purchase.
    if (GameEventManager* hub = GameEventManager::Find()) {
        hub->Event.GetShopEvent();
        hub->Event.BuyItemEvent(item);
    }
    engine::LogInfo("Give: {}", item->ID);
    Give(*item, true);
}

void ShopManager::BuySelectedItem() {
    Buy(CurrentSelectedItem.Get(), 0);
}

// With no ammunition selected this passes null, which Buy logs and refuses.
void ShopManager::BuyWeaponAmmoItem() {
    Buy(CurrentSelectedAmmoItem.Get(), 0);
}

void ShopManager::SelectItem(GameItem* item) {
    CurrentSelectedItem = item;
    // Cleared first, so that the ammunition of the weapon selected before cannot be bought with an
    // item that has none.
    CurrentSelectedAmmoItem = nullptr;
    if (!item) return;
    item->UpdateItem();
    const auto* weaponItem = dynamic_cast<const GameItemWeapon*>(item);
    // A weapon item without a linked weapon object, or whose object lacks the component, ends up
    // null here and gets no ammunition item.
    const game::Weapon* weapon = weaponItem && weaponItem->Weapon ? weaponItem->Weapon->Get<game::Weapon>() : nullptr;
    if (weapon && weapon->AmmoType != AmmoTypes::None) {
        CurrentSelectedAmmoItem =
            GetShopItemByType<GameItemAmmo>(ItemsTypes::PatronContainer, {static_cast<int>(weapon->AmmoType)});
    }
    if (ShowDebug) engine::LogInfo("item selected {}", item->ObjectName());
}

// Hands over the item without charging; the checks and the payment are Buy's part. onBuy is passed
// on to the question whether the item may be equipped at once.
void ShopManager::Give(GameItem& item, bool onBuy) {
    std::map<int, int>& table = TableOf(item.ShopVariables.gemPrice);
    if (const auto found = table.find(item.ID); found != table.end()) {
        // With a stack of 30, the first gift sets the count to 30 and the next makes it 60. A
        // MaxAmount of 1 marks a one-time item, whose count stays as it was first set.
        if (item.ShopVariables.MaxAmount != 1) found->second += item.ShopVariables.PerStackAmount;
    } else {
        table[item.ID] = item.ShopVariables.PerStackAmount;
    }
    // The head-up kit and armour buttons show the count.
    PlayerEquipmentItemDisplay::CallEvent(&item, table[item.ID]);
    // The linked manager comes first; the registered one serves a shop that has no link.
    StuffManager* stuff = stuffManager ? stuffManager.Get() : StuffManager::Instance();
    if (item.ShopVariables.InstantEquip || (stuff && stuff->CanEquipInstantly(item, onBuy))) Equip(&item, true);
    item.OnBuy();
    // Saved last, so that changes which equipping or OnBuy make to the owned counts are stored
    // too.
    SavePlayerInfo();
}

bool ShopManager::EnoughMoneyToBuyItem(const GameItem& item) const {
    const int needed = PriceToAfford(item.ShopVariables.price, SalesManager::GetSale(item.ID));
    // The wallet is chosen by the same flag that decides in Buy which currency is charged.
    const int wallet = item.ShopVariables.gemPrice ? PlayerInfoManager::Gems() : PlayerInfoManager::Money();
    return wallet >= needed;
}

// Level and VIP level are asked for only while the item is not owned. Once it is, MaxAmount
// decides: 0 sets no limit on the count, 1 or a negative number allows no second purchase, and a
// larger number limits the stack. Whatever passes must still satisfy the item's own CanBeBought.
bool ShopManager::ItemAvailableForBuy(const GameItem& item) const {
    const ShopVariables& shop = item.ShopVariables;
    if (BoughtAlredy(item)) {
        if (shop.MaxAmount == 0) return item.CanBeBought();
        if (shop.MaxAmount == 1 || shop.MaxAmount < 0) return false;
        // Added in 64 bits, so that a very large count cannot overflow.
        const int64_t afterOne = static_cast<int64_t>(GetBIValue(item.ID, shop.gemPrice)) + shop.PerStackAmount;
        return afterOne < shop.MaxAmount && item.CanBeBought();
    }
    if (shop.playerLvl > PlayerInfoManager::Level() || shop.VipLvl > PlayerInfoManager::VipLevel()) return false;
    return item.CanBeBought();
}

// Items with InstantEquip are left out, because Give already equips them when they are received.
bool ShopManager::ItemAvailableForEquip(const GameItem& item) const {
    return BoughtAlredy(item) && !item.ShopVariables.InstantEquip && item.CanBeEquiped();
}

void ShopManager::Equip(GameItem* item, bool equipOnly) {
    // Without an item the selected one is meant, which may itself be null.
    if (!item) item = CurrentSelectedItem.Get();
    StuffManager* stuff = stuffManager ? stuffManager.Get() : StuffManager::Instance();
    if (stuff) stuff->EquipItem(item, equipOnly);
}

// The first dialog in the list that serves the item's type is taken, so the order of
// DialogPanelPrefabs decides between two that do. With no match, no dialog is opened.
void ShopManager::OpenDialogPanel(GameItem& item) {
    ShopDialogPanel* chosen = nullptr;
    for (const engine::Ref<ShopDialogPanel>& dialog : DialogPanelPrefabs) {
        if (dialog && dialog->Serves(item.Type)) {
            chosen = dialog.Get();
            break;
        }
    }
    const engine::Listener<> onClose(this, &ShopManager::CloseDialogPanel);
    // Taken off the former dialog before it is added below, so that opening the same dialog twice
    // does not leave two listeners on it.
    if (ShopDialogPanel* previous = currDialogPanel.Get()) previous->CloseDialogEvent.Remove(onClose);
    if (!chosen) return;
    if (DialogPanelPlaceholder) DialogPanelPlaceholder->SetActive(true);
    currDialogPanel = chosen;
    chosen->CloseDialogEvent.Add(onClose);
    chosen->Owner().SetActive(true);
    // Runs once currDialogPanel is set, since UpdateDialogPanel reaches the dialog through it.
    UpdateDialogPanel(&item);
}

void ShopManager::UpdateDialogPanel(GameItem* item) {
    if (ShopDialogPanel* dialog = currDialogPanel.Get()) dialog->UpdatePanel(item);
}

// Also runs when the dialog raises CloseDialogEvent. The dialog stays remembered and is only
// hidden.
void ShopManager::CloseDialogPanel() {
    if (ShopDialogPanel* dialog = currDialogPanel.Get()) dialog->Owner().SetActive(false);
    if (DialogPanelPlaceholder) DialogPanelPlaceholder->SetActive(false);
}

void ShopManager::ActivateGemsPanel(bool value) {
    if (BuyGemsPanel) BuyGemsPanel->SetActive(value);
}

void ShopManager::ActivateMoneyPanel(bool value, GameItem* itemToBuy) {
    // Set even when there is no panel. A call without an item clears it, so that an exchange
    // callback left from an earlier call buys nothing.
    itemAfterExchange = itemToBuy;
    ExtendedExchangeController* exchange = BuyMoneyPanel.Get();
    if (!exchange) return;
    if (itemToBuy) {
        exchange->SetTargetCost(itemToBuy->ShopVariables.price - PlayerInfoManager::Money());
        // The callback holds a handle and not a bare pointer, as the exchange panel may outlive
        // this shop; it then finds null and does nothing.
        exchange->SetOnExchangeEvent([shop = engine::Ref<ShopManager>(this)] {
            ShopManager* alive = shop.Get();
            if (alive && alive->itemAfterExchange) alive->Buy(alive->itemAfterExchange.Get(), 0);
        });
    }
    exchange->Owner().SetActive(value);
}

void ShopManager::ActivateVipPanel(bool value) {
    if (BuyVipPanel) BuyVipPanel->SetActive(value);
}

void ShopManager::ActivateLevelPanel(bool value) {
    if (BuyLevelPanel) BuyLevelPanel->SetActive(value);
}

void ShopManager::Init() {
    if (inited) return;
    // Takes the place even if another shop registered first in OnCreate.
    registered = this;
    // Comes before the other steps, so that they start from the cleared store and not from the old
    // game's purchases.
    if (BaseProfile::ResolveValue<bool>(ShopResetKey, false)) ResetAfterNewGame();
    ItemsManager* catalogue = ItemsManager::Instance();
    if (catalogue) catalogue->Init();
    if (!stuffManager) stuffManager = StuffManager::Instance();
    if (stuffManager) stuffManager->Init();
    PlayerAbilityManager::LoadAbilities();
    PlayerAbilityManager::EnableEbilities();
    // Needed even if the tables were read earlier: after a reset they still hold the old entries,
    // and this reads the cleared arrays in their place.
    LoadBI();
    WearOwnedArmour();
    // A new draw picks from the catalogue and skips owned items, so both the catalogue and the
    // tables must be ready by now.
    if (SalesManager* sales = SalesManager::Instance()) sales->Init();
    inited = true;
    FillShopStuffDictionary();
}

void ShopManager::WearOwnedArmour() const {
    // A vest given or bought while none was worn goes on at the next start, not only from the HUD's button.
    BodyArmorManager* armour = BodyArmorManager::Instance();
    // The count is tested and not mere ownership, as an entry of 0 means that there is no vest
    // left to wear.
    if (armour && armorGameItem && GetBIValue(armorGameItem->ID, armorGameItem->ShopVariables.gemPrice) > 0)
        armour->EnableSlider(true);
}

// Runs from Init when the stored flag asks for it. The kit and armour counts are set to 0 and
// their displays told, then both stored tables are cleared.
void ShopManager::ResetAfterNewGame() {
    LoadedTables();
    if (armorGameItem) {
        TableOf(armorGameItem->ShopVariables.gemPrice)[armorGameItem->ID] = 0;
        // The armour worn is stored under its stat's name; with no armour in the scene yet it is still cleared, or
        // the armour of the old game comes back when its manager next loads it.
        BodyArmorManager* armour = BodyArmorManager::Instance();
        BaseProfile::ClearValue(armour ? armour->BodyArmor.Name : std::string(BodyArmorManager::kSaveKey));
        if (armour) {
            armour->BodyArmor.Set(0);
            armour->EnableSlider(false);
        }
        PlayerEquipmentItemDisplay::CallEvent(armorGameItem.Get(), 0);
    }
    if (healthGameItem) {
        TableOf(healthGameItem->ShopVariables.gemPrice)[healthGameItem->ID] = 0;
        PlayerEquipmentItemDisplay::CallEvent(healthGameItem.Get(), 0);
    }
    // Memory still holds the other purchases here. Init's LoadBI drops them, and a SaveBI in
    // between would store them again.
    ClearBI(false);
    // Lowered so that the next start keeps what is bought from now on.
    BaseProfile::StoreValue(false, ShopResetKey);
}

// Groups the visible items by type for the shop. It starts from an empty dictionary, so a repeated
// call does not list items twice.
void ShopManager::FillShopStuffDictionary() {
    ShopStuff.clear();
    ItemsManager* catalogue = ItemsManager::Instance();
    if (!catalogue) return;
    for (const auto& [id, item] : catalogue->Items) {
        if (item->ShopVariables.HideInShop) continue;
        // The catalogue is walked in rising ID order, so each list is sorted by ID, and a
        // duplicate that was given an ID such as -42 stands before item 1.
        ShopStuff[item->Type][std::string(engine::EnumName(item->Type))].push_back(item);
    }
}

void ShopManager::Enable() {
    ShopOpeningEvent.Raise();
}

void ShopManager::Disable() {
    ShopCloseningEvent.Raise();
}

// Reads the handle directly and not through Instance(), so asking never searches the scene. The
// shop counts as open while its categories object is active together with all its parents; without
// a shop or that link it is closed.
bool ShopManager::IsOpen() {
    const ShopManager* shop = registered.Get();
    const engine::Object* categories = shop ? shop->Links.Categories.Get() : nullptr;
    return categories && categories->ActiveInHierarchy();
}

}  // namespace game
