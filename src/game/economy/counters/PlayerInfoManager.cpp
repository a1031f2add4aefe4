/*
 * Holds the player's counters in memory between the stored profile and the rest of the game. They
 * are loaded when the manager is created, and each later change is clamped by its InfoItem and
 * then passes through AfterChange, which stores it if it rose far enough and calls the listeners.
 * Pausing, quitting, opening the pause panel and unloading a scene that keeps totals store
 * everything, whatever the step. The static accessors reach the one registered manager and throw
 * without it.
 */
#include "game/economy/counters/PlayerInfoManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/counters/CounterMath.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/player/PlayerManager.h"
#include "game/ui/shell/UIGame.h"

namespace game {

REGISTER_TYPE(PlayerInfoManager);

namespace {

/// A handle, so that one destroyed with its application without hearing of it is never followed.
engine::Ref<PlayerInfoManager> registered;

constexpr int kBigStep = 1000;  ///< money, experience and spent money are stored once they rose this much
constexpr int kTotalsRange = 1000000;

bool KeepsTotals(const engine::Scene& scene) {
    return scene.Name() == "Game" || scene.Name() == "Menu";
}

PlayerInfoManager& Live() {
    if (!registered) throw std::runtime_error("PlayerInfoManager is not initialized");
    return *registered.Get();
}

}  // namespace

PlayerInfoManager::InfoItem::InfoItem(int startValue, int minValue, int maxValue, float vipMultipler, int changeToSave)
    : minValue(minValue),
      maxValue(maxValue),
      vipMultipler(vipMultipler),
      changeToSave(changeToSave),
      value(startValue),
      lastSavedValue(startValue) {}

// The bonus comes before the clamp. With money at 10 percent per level, 200 at VIP level 3 becomes
// 200 + 10 × 3 × 200 / 100 = 260.
void PlayerInfoManager::InfoItem::ChangeCurrentValue(int64_t amount, int vipLevel) {
    if (vipLevel > 0) amount = WithVipBonus(amount, vipMultipler, vipLevel);
    value = AddClamped(value, amount, minValue, maxValue);
    // Keeps the amount from before the clamp, so income that arrives at a full wallet still
    // reaches the lifetime totals.
    lastValueChange = amount;
}

void PlayerInfoManager::Describe(engine::Fields<PlayerInfoManager>& fields) {
    // Before every view and rule that reads the counters when it is created.
    fields.Order(-100);
}

// A stored value outside the range is pulled in: a level of 80 loads as 50. The save step then
// counts from the loaded value, and no listener is called.
void PlayerInfoManager::InfoItem::Load(int stored) {
    value = std::clamp(stored, minValue, maxValue);
    lastSavedValue = value;
    lastValueChange = 0;
}

// The order is start, minimum, maximum, bonus percent, save step. A type without an entry, such as
// Gems, gets the default item: 0 to 1000000, saved at each rise of 1. The spending totals need a
// negative minimum because callers pass negative amounts.
const std::map<PlayerInfoType, PlayerInfoManager::InfoItem> PlayerInfoManager::ItemDefaultValues = {
    {PlayerInfoType::Money, {0, 0, MoneyMaxValue, MoneyVipMultipler, kBigStep}},
    {PlayerInfoType::Experience, {0, 0, UniversalMaxValue, ExpVipMultipler, kBigStep}},
    {PlayerInfoType::LvL, {1, 1, LevelMaxValue, 1, 1}},
    {PlayerInfoType::VipLvL, {0, 0, VipLvLmaxValue, 1, 1}},
    {PlayerInfoType::TotalSpentMoney, {0, -kTotalsRange, kTotalsRange, 0, kBigStep}},
    {PlayerInfoType::TotalSpentGems, {0, -kTotalsRange, kTotalsRange, 0, 1}},
    {PlayerInfoType::TotalExchangedGems, {0, -kTotalsRange, kTotalsRange, 0, 1}},
};

// AllReceivedGems has to stay in this list, since ClearPlayerInfo reads it after the deletions to
// set the new gem balance.
const std::vector<PlayerInfoType> PlayerInfoManager::NotClearedInfo = {
    PlayerInfoType::AllReceivedGems,      PlayerInfoType::TotalReceivedMoney,   PlayerInfoType::TotalSpentMoney,
    PlayerInfoType::TotalTimeInGame,      PlayerInfoType::TotalSpentGems,       PlayerInfoType::TotalTimeOnGameScene,
    PlayerInfoType::TotalTimeOnMenuScene, PlayerInfoType::TotalTimeOnShopScene,
};

PlayerInfoManager::InfoItem PlayerInfoManager::DefaultItem(PlayerInfoType type) {
    const auto found = ItemDefaultValues.find(type);
    return found == ItemDefaultValues.end() ? InfoItem() : found->second;
}

// Money is stored as "MoneyPlayerInfo". Renaming an enum member therefore cuts players off from
// the value they have saved.
std::string PlayerInfoManager::SaveKey(PlayerInfoType type) {
    return std::string(engine::EnumName(type)) + SavedInfoSubstring;
}

PlayerInfoManager* PlayerInfoManager::Instance() {
    return registered.Get();
}

int PlayerInfoManager::Get(PlayerInfoType type) {
    return Live().GetInfoValue(type);
}

void PlayerInfoManager::Set(PlayerInfoType type, int value) {
    Live().SetInfoValue(type, value);
}

void PlayerInfoManager::OnCreate() {
    // A second manager, as when its scene loads again, leaves before it subscribes or loads, so
    // the first one's unsaved values stay in force.
    if (registered && registered.Get() != this) {
        Owner().Destroy();
        return;
    }
    registered = this;
    World().SceneLoaded.Add(this, &PlayerInfoManager::SceneLoaded);
    World().SceneUnloaded.Add(this, &PlayerInfoManager::SceneUnloaded);
    InitInfoDictionary();
    World().Keep(Owner().Root());
}

void PlayerInfoManager::OnDestroy() {
    // The check keeps a destroyed duplicate from unregistering the live manager.
    if (registered.Get() == this) registered = nullptr;
}

void PlayerInfoManager::OnQuit() {
    // The gun in the hero's hands gives its cartridge back to the reserve first, so that nothing is lost.
    if (PlayerManager* players = PlayerManager::Instance()) {
        if (WeaponController* weapons = players->DefaultWeaponController.Get()) weapons->Deinitialization();
    }
    SaveAllInfoValues();
}

void PlayerInfoManager::OnPause(bool paused) {
    // A mobile system may end a paused application without a quit, so this can be the last chance
    // to save.
    if (paused) SaveAllInfoValues();
}

void PlayerInfoManager::SceneLoaded(engine::Scene& scene) {
    if (!KeepsTotals(scene)) return;
    // Added anew at each load, because SceneUnloaded empties all listener lists.
    AddOnValueChangedEvent(PlayerInfoType::Gems, OnInfoValueChanged(this, &PlayerInfoManager::CountReceivedGems));
    AddOnValueChangedEvent(PlayerInfoType::Money, OnInfoValueChanged(this, &PlayerInfoManager::CountReceivedMoney));
    // Spending is stored only at save points, and opening the pause menu is one: the player may close the game there.
    if (scene.Name() == "Game") {
        if (UIGame* screen = UIGame::Instance())
            screen->OnPausePanelOpen.Add(engine::Listener<>(this, &PlayerInfoManager::OnPausePanelOpen));
    }
}

void PlayerInfoManager::OnPausePanelOpen() {
    SaveAllInfoValues();
}

void PlayerInfoManager::SceneUnloaded(engine::Scene& scene) {
    if (!KeepsTotals(scene)) return;
    // Listeners never outlive the scene they registered in.
    for (auto& [type, listeners] : infoEvents) listeners.clear();
    SaveAllInfoValues();
}

void PlayerInfoManager::CountReceivedGems(int) {
    // The listener's argument is the new balance, so the amount has to come from the item. SetGems
    // counts as well: going from 10 to 30 records a change of 20. Spending is negative and is left
    // out.
    const int64_t change = InfoItems[PlayerInfoType::Gems].GetLastValueChange();
    if (change >= 1) ChangeInfoValue(PlayerInfoType::AllReceivedGems, change, false);
}

void PlayerInfoManager::CountReceivedMoney(int) {
    const int64_t change = InfoItems[PlayerInfoType::Money].GetLastValueChange();
    if (change >= 0) ChangeInfoValue(PlayerInfoType::TotalReceivedMoney, change, false);
}

void PlayerInfoManager::InitInfoDictionary() {
    InfoItems.clear();
    for (const PlayerInfoType type : engine::EnumValues<PlayerInfoType>()) {
        InfoItem item = DefaultItem(type);
        // A counter never stored falls back to its template's start value, which makes a new
        // player's level 1 and not 0.
        item.Load(BaseProfile::ResolveValue<int>(SaveKey(type), item.Value()));
        InfoItems[type] = item;
    }
}

int PlayerInfoManager::GetInfoValue(PlayerInfoType type) const {
    const auto found = InfoItems.find(type);
    return found == InfoItems.end() ? 0 : found->second.Value();
}

void PlayerInfoManager::SetInfoValue(PlayerInfoType type, int value) {
    InfoItems[type].SetValue(value);
    AfterChange(type);
}

void PlayerInfoManager::ChangeInfoValue(PlayerInfoType type, int64_t amount, bool useVipMultipler) {
    // Level 0 switches the bonus off, both for callers that don't want it and for players without
    // VIP.
    InfoItems[type].ChangeCurrentValue(amount, useVipMultipler ? GetInfoValue(PlayerInfoType::VipLvL) : 0);
    AfterChange(type);
}

void PlayerInfoManager::AfterChange(PlayerInfoType type) {
    InfoItem& item = InfoItems[type];
    // Only a rise can trigger this save. Money last saved at 5000 is written again at 6000, while
    // a drop to 3000 waits for the next save point.
    if (item.AvaibleToSave()) {
        BaseProfile::StoreValue(item.Value(), SaveKey(type));
        item.OnValueSave();
    }
    const auto found = infoEvents.find(type);
    if (found == infoEvents.end()) return;
    // Iterates over a copy, so a listener may add or remove listeners during the calls; one
    // removed meanwhile is still called this time. The value is read afresh for each call, so if a
    // listener changes this counter, those after it get the newer value.
    const std::vector<OnInfoValueChanged> listeners = found->second;
    for (const OnInfoValueChanged& listener : listeners) listener(item.Value());
}

int PlayerInfoManager::GetMaxValue(PlayerInfoType type) const {
    const auto found = InfoItems.find(type);
    return found == InfoItems.end() ? DefaultItem(type).GetMaxValue() : found->second.GetMaxValue();
}

float PlayerInfoManager::GetVipMult(PlayerInfoType type) const {
    return GetVipMult(type, GetInfoValue(PlayerInfoType::VipLvL));
}

float PlayerInfoManager::GetVipMult(PlayerInfoType type, int vipLevel) const {
    // The result is a percentage, not a factor: 30 for money at VIP level 3.
    return DefaultItem(type).GetVipMult() * static_cast<float>(vipLevel);
}

int PlayerInfoManager::GetVipAmount(PlayerInfoType type, int amount) const {
    // Gives only the extra part, 60 for 200 money at VIP level 3, and changes no counter.
    return VipAmount(amount, DefaultItem(type).GetVipMult(), GetInfoValue(PlayerInfoType::VipLvL));
}

void PlayerInfoManager::AddOnValueChangedEvent(PlayerInfoType type, const OnInfoValueChanged& listener) {
    infoEvents[type].push_back(listener);
}

void PlayerInfoManager::RemoveOnValueChangedEvent(PlayerInfoType type, const OnInfoValueChanged& listener) {
    std::vector<OnInfoValueChanged>& listeners = infoEvents[type];
    // Removes one equal entry, so a listener added twice stays registered once. Removing an
    // unknown one does nothing.
    if (const auto found = std::ranges::find(listeners, listener); found != listeners.end()) listeners.erase(found);
}

void PlayerInfoManager::AddSpendMoney(int money) {
    Live().ChangeInfoValue(PlayerInfoType::TotalSpentMoney, money, false);
}

void PlayerInfoManager::AddSpendGems(int gems) {
    Live().ChangeInfoValue(PlayerInfoType::TotalSpentGems, gems, false);
}

void PlayerInfoManager::AddExchangedGems(int gems) {
    Live().ChangeInfoValue(PlayerInfoType::TotalExchangedGems, gems, false);
}

void PlayerInfoManager::SaveAllInfoValues() {
    if (registered != this) return;
    // Ignores the save steps and leaves lastSavedValue alone. After a step save at 5000 and a
    // pause at 5600, the next step save still comes at 6000.
    for (const auto& [type, item] : InfoItems) BaseProfile::StoreValue(item.Value(), SaveKey(type));
}

// The order matters: delete, derive the gems from the surviving total, then reload. A player who
// received 120 gems and has 20 left starts again with 120.
void PlayerInfoManager::ClearPlayerInfo() {
    for (const PlayerInfoType type : engine::EnumValues<PlayerInfoType>()) {
        if (std::ranges::find(NotClearedInfo, type) == NotClearedInfo.end()) BaseProfile::ClearValue(SaveKey(type));
    }
    const int allGems = BaseProfile::ResolveValueWitoutDefault<int>(SaveKey(PlayerInfoType::AllReceivedGems));
    BaseProfile::StoreValue(allGems, SaveKey(PlayerInfoType::Gems));
    // Without the reload, the manager would keep the old values in memory and store them again at
    // its next save point.
    if (registered) registered.Get()->InitInfoDictionary();
}

}  // namespace game
