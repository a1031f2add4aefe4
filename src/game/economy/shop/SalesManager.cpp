#include "game/economy/shop/SalesManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/Random.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/economy/items/GameItem.h"
#include "game/economy/items/ItemsManager.h"
#include "game/economy/shop/ShopManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/foundation/timers/TimeManager.h"

namespace game {

REGISTER_TYPE(SalesManager);

namespace {

/// A handle, so that one destroyed with its application without hearing of it is never followed.
engine::Ref<SalesManager> registered;

/// The day's sales of the run: item ID to percent.
struct Sales {
    engine::OrderedMap<int, int> Current;
};

engine::OrderedMap<int, int>& CurrentSales() {
    return engine::App().State<Sales>().Current;
}

/// Local midnight of today, as a file time.
int64_t TodaysMidnight() {
    const engine::Clock& clock = *engine::App().Platform().Clock;
    engine::DateTime today = clock.LocalNow();
    today.Hour = today.Minute = today.Second = today.Ticks = 0;
    return today.ToFileTime();
}

bool Eligible(const GameItem& item) {
    const ShopVariables& shop = item.ShopVariables;
    return !ShopManager::BoughtAlredy(item) && !shop.isDivision && !shop.HideInShop && shop.price != 0 &&
           !CurrentSales().Contains(item.ID);
}

}  // namespace

void SalesManager::Describe(engine::Fields<SalesManager>& fields) {
    fields.Add("DebugLog", &SalesManager::DebugLog);
    fields.Add("SalesText", &SalesManager::SalesText);
    fields.Add("SalesCount", &SalesManager::SalesCount);
    fields.Add("SalesValues", &SalesManager::SalesValues);
}

SalesManager* SalesManager::Instance() {
    if (!registered) registered = engine::App().World().FindOfType<SalesManager>();
    return registered.Get();
}

void SalesManager::OnCreate() {
    if (!registered) registered = this;
}

void SalesManager::OnDestroy() {
    if (registered.Get() == this) registered = nullptr;
}

void SalesManager::Init() {
    if (inited) return;
    lastSalesUpdateTime = BaseProfile::ResolveValue<int64_t>(lastSalesUpdateKey, 0);
    // The first run stores today, yet keeps 0 so that it draws.
    if (lastSalesUpdateTime == 0) BaseProfile::StoreValue(TodaysMidnight(), lastSalesUpdateKey);
    UpdateSales();
    inited = true;
}

void SalesManager::UpdateSales() {
    if (TimeManager::AnotherDay(lastSalesUpdateTime)) {
        Draw();
    } else {
        CurrentSales() = BaseProfile::ResolveValue(currentSalesKey, engine::OrderedMap<int, int>{});
    }
    if (!DebugLog) return;
    const ItemsManager* catalogue = ItemsManager::Instance();
    for (const auto& [id, percent] : CurrentSales()) {
        const GameItem* item = catalogue ? catalogue->GetItem(id) : nullptr;
        engine::LogInfo("{} sale for item {}", percent, item ? item->ShopVariables.Name : std::to_string(id));
    }
}

void SalesManager::Draw() {
    CurrentSales().clear();
    // The first entry of the catalogue is never drawn. Drawing among the eligible ones alone gives each the same
    // odds and ends when none is left.
    std::vector<const GameItem*> candidates;
    if (const ItemsManager* catalogue = ItemsManager::Instance()) {
        bool first = true;
        for (const auto& [id, item] : catalogue->Items) {
            if (!std::exchange(first, false) && item && Eligible(*item)) candidates.push_back(item);
        }
    }
    // A draw of its own, seeded by the day, so that the sales never shift what the game's own random numbers give.
    engine::Random random(static_cast<uint64_t>(TodaysMidnight()));
    while (static_cast<int>(CurrentSales().size()) < SalesCount && !candidates.empty() && !SalesValues.empty()) {
        const int pick = random.Range(0, static_cast<int>(candidates.size()));
        CurrentSales()[candidates[pick]->ID] = SalesValues[random.Range(0, static_cast<int>(SalesValues.size()))];
        candidates.erase(candidates.begin() + pick);
    }
    BaseProfile::StoreValue(CurrentSales(), currentSalesKey);
    lastSalesUpdateTime = TodaysMidnight();
    BaseProfile::StoreValue(lastSalesUpdateTime, lastSalesUpdateKey);
}

float SalesManager::GetSale(int itemID) {
    const int* percent = CurrentSales().Find(itemID);
    return percent ? static_cast<float>(*percent) : 0;
}

int SalesManager::GetSale(int itemID, std::string& saleText) const {
    saleText.clear();
    const int* percent = CurrentSales().Find(itemID);
    if (!percent) return 0;
    const int index = *percent == 10 ? 0 : *percent == 20 ? 1 : *percent == 30 ? 2 : -1;
    if (index >= 0 && index < static_cast<int>(SalesText.size())) saleText = SalesText[index];
    return *percent;
}

}  // namespace game
