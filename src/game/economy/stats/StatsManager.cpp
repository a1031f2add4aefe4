/*
 * Turns stored upgrade points into stat values and sizes the stamina from them. Points go from the
 * profile into the upgrade table, where the stats are read; saving a new count runs the same path
 * again on the registered instance.
 */
#include "game/economy/stats/StatsManager.h"

#include "engine/core/Enum.h"
#include "game/foundation/save/BaseProfile.h"

namespace game {

namespace {

StatsManager* first = nullptr;

std::string Key(StatsList stat) {
    return std::string(engine::EnumName(stat));
}

}  // namespace

void StatsManager::Describe(engine::Fields<StatsManager>& fields) {
    fields.Add("TimeForFullStaminaRegeneration", &StatsManager::TimeForFullStaminaRegeneration);
    fields.Add("stamina", &StatsManager::stamina);
    fields.Add("upgradeValues", &StatsManager::upgradeValues);
}

StatsManager* StatsManager::Instance() {
    return first;
}

StatsManager::~StatsManager() {
    if (first == this) first = nullptr;
}

void StatsManager::Init() {
    if (!first) first = this;
    // Points come first, because the stamina maximum is read from the table at those points.
    UpdateSpentPoints();
    UpdateStats(true);
}

float StatsManager::GetPlayerStat(StatsList stat) const {
    if (!upgradeValues) return 0;
    const StatsMas* entry = upgradeValues->GetStatMas(stat);
    return entry ? entry->ActualValue() : 0;
}

void StatsManager::UpdateStats(bool resetCurrent) {
    const float max = GetPlayerStat(StatsList::Stamina);
    // Written directly as well, since Setup leaves the maximum alone when given 0.
    stamina.Max = max;
    stamina.Setup(resetCurrent ? max : stamina.Current, max);
    // A maximum of 120 over 60 seconds gives 2 per second.
    stamina.RegenPerSecond =
        TimeForFullStaminaRegeneration > 0 ? max / static_cast<float>(TimeForFullStaminaRegeneration) : 0;
    // The cached step would otherwise keep the old rate.
    stamina.UpdateRegenModifier();
}

void StatsManager::UpdateSpentPoints() {
    if (!upgradeValues) return;
    for (StatsMas& entry : upgradeValues->Items) entry.SpentPoints = GetStat(entry.stat);
}

int StatsManager::GetStat(StatsList stat) {
    return BaseProfile::ResolveValue<int>(Key(stat), 0);
}

void StatsManager::SaveStat(StatsList stat, int value) {
    BaseProfile::StoreValue(value, Key(stat));
    if (first) first->Init();
}

}  // namespace game
