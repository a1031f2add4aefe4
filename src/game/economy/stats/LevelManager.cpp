#include "game/economy/stats/LevelManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/foundation/app/GameManager.h"
#include "game/quests/GameEventManager.h"

namespace game {

REGISTER_TYPE(LevelManager);

namespace {

/// A handle, so that one destroyed with its application without hearing of it is never followed.
engine::Ref<LevelManager> registered;

}  // namespace

int CalculateExpForLvl(int lvl, int first, float percent) {
    float x = static_cast<float>(first);
    for (int i = 0; i < lvl; ++i) x = std::trunc(percent * x + x);
    return static_cast<int>(x);
}

void LevelManager::Describe(engine::Fields<LevelManager>& fields) {
    fields.Add("ExpForFirstLevel", &LevelManager::ExpForFirstLevel);
    fields.Add("PercenOfExpForNextLevel", &LevelManager::PercenOfExpForNextLevel);
    // After the counters, before the views that show its threshold.
    fields.Order(-90);
}

LevelManager* LevelManager::Instance() {
    return registered.Get();
}

void LevelManager::OnCreate() {
    registered = this;
    ExpForNextLevel = CalculateExpForLvl(PlayerInfoManager::Level(), ExpForFirstLevel);
}

void LevelManager::OnDestroy() {
    if (registered.Get() == this) registered = nullptr;
}

int LevelManager::CalculateExpForLvl(int lvl, int exp) const {
    return game::CalculateExpForLvl(lvl, exp, PercenOfExpForNextLevel);
}

void LevelManager::AddExperience(int exp, bool useVIPmult) {
    pending.push_back({exp, useVIPmult});
    Drain();
}

void LevelManager::Drain() {
    if (settling) return;
    settling = true;
    while (!pending.empty()) {
        const Addition next = pending.front();
        pending.pop_front();
        Settle(next);
    }
    settling = false;
}

void LevelManager::Settle(Addition addition) {
    PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::Experience, addition.Exp, addition.UseVip);
    while (PlayerInfoManager::Experience() >= ExpForNextLevel) RaiseLevel(true);
}

void LevelManager::LevelUp() {
    // A level given outright (bought, say) keeps the experience collected towards it.
    RaiseLevel(false);
}

void LevelManager::RaiseLevel(bool spendThreshold) {
    // The threshold is subtracted and the next one set before anybody hears of the level, so that a listener sees
    // settled counters, and whatever experience it adds waits behind this level-up.
    // The level counter's own listeners (the experience bar) read the new threshold, so it is set before the level.
    PlayerInfoManager& counters = *PlayerInfoManager::Instance();
    const int carry = std::max(0, PlayerInfoManager::Experience() - ExpForNextLevel);
    const int level = std::min(PlayerInfoManager::Level() + 1, counters.GetMaxValue(PlayerInfoType::LvL));
    ExpForNextLevel = CalculateExpForLvl(level, ExpForFirstLevel);
    counters.ChangeInfoValue(PlayerInfoType::UpgradePoints, 1, false);
    counters.ChangeInfoValue(PlayerInfoType::LvL, 1, false);
    if (spendThreshold) {
        counters.SetInfoValue(PlayerInfoType::Experience, 0);
        counters.ChangeInfoValue(PlayerInfoType::Experience, carry, false);
    }

    const bool wasSettling = settling;
    settling = true;
    if (GameEventManager* hub = GameEventManager::Find()) hub->Event.GetLevelEvent(PlayerInfoManager::Level());
    OnLevelUpAction.Raise();
    if (GameManager::ShowDebugs()) engine::LogInfo("new lvl: {}", PlayerInfoManager::Level());
    settling = wasSettling;
    Drain();
}

}  // namespace game
