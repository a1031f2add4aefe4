#include "game/npc/factions/FactionsManager.h"

#include <cmath>
#include <stdexcept>

#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/Instances.h"
#include "game/foundation/events/GameEvent.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/save/BaseProfile.h"

namespace game {

REGISTER_TYPE(FactionsManager);

namespace {

/// A handle, so that one destroyed with its application without hearing of it is never followed.
engine::Ref<FactionsManager> registered;

}  // namespace

void FactionsManager::Describe(engine::Fields<FactionsManager>& fields) {
    fields.Add("m_RelationManager", &FactionsManager::m_RelationManager).Required();
    fields.Add("m_RelationChangeEvent", &FactionsManager::m_RelationChangeEvent);
}

FactionsManager& FactionsManager::Instance() {
    if (!registered) throw std::runtime_error("FactionsManager is not initialized");
    return *registered.Get();
}

FactionsManager* FactionsManager::Find() {
    return registered.Get();
}

void FactionsManager::OnCreate() {
    if (!registered) registered = this;
}

void FactionsManager::OnDestroy() {
    if (registered.Get() == this) registered = nullptr;
}

void FactionsManager::OnStart() {
    slowUpdateProc.emplace([this] { SlowUpdate(); }, SlowUpdatePeriod);
    LoadPlayerRelations();
    // A scene always begins without police attention.
    ChangePlayerRelations(Faction::Police, Relations::Neutral);
    ChangeFriendlyFactionsRelation(Faction::Police, Relations::Neutral);
}

void FactionsManager::OnStep() {
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

RelationManager& FactionsManager::Tables() {
    if (!m_RelationManager) m_RelationManager = std::make_shared<RelationManager>();
    return *m_RelationManager;
}

Relations FactionsManager::GetRelations(Faction entityFaction, Faction targetFaction) {
    if (entityFaction == Faction::NoneFaction || targetFaction == Faction::NoneFaction) return Relations::Neutral;
    if (entityFaction == targetFaction) return Relations::Friendly;
    if (entityFaction == Faction::Player) return GetPlayerRelations(targetFaction);
    if (targetFaction == Faction::Player) return GetPlayerRelations(entityFaction);
    return GetNPCRelations(entityFaction, targetFaction);
}

Relations FactionsManager::GetPlayerRelations(Faction faction) {
    return Tables().GetPlayerRelations(faction).CurrentRelations();
}

float FactionsManager::GetPlayerRelationsValue(Faction faction) {
    return Tables().GetPlayerRelations(faction).RelationValue;
}

float FactionsManager::GetPlayerRelationNormalized(Faction faction) {
    return GetPlayerRelationsValue(faction) / PlayerRelations::FriendlyRelationsTreshold;
}

Relations FactionsManager::GetNPCRelations(Faction firstFac, Faction secondFac) {
    return Tables().GetNpcRelations(firstFac, secondFac);
}

void FactionsManager::ChangePlayerRelations(Faction faction, float value) {
    Tables().GetPlayerRelations(faction).ChangeRelationValue(value);
    RelationChanged();
}

void FactionsManager::ChangePlayerRelations(Faction faction, Relations newRelations) {
    Tables().GetPlayerRelations(faction).SetCurrentRelations(newRelations);
    RelationChanged();
}

template <class Change>
void FactionsManager::ForEachFriend(Faction rootFaction, Change&& change) {
    RelationManager& tables = Tables();
    const int count = tables.CountNPCRelations();  // rows appended meanwhile are not walked
    for (int i = 0; i < count; ++i) {
        const NpcRelations row = tables.GetNPCRelation(i);
        if (row.TheirRelations != Relations::Friendly || row.FirstFaction == row.SecondFaction) continue;
        Faction friendFaction;
        if (row.FirstFaction == rootFaction) {
            friendFaction = row.SecondFaction;
        } else if (row.SecondFaction == rootFaction) {
            friendFaction = row.FirstFaction;
        } else {
            continue;
        }
        if (friendFaction == Faction::NoneFaction) continue;
        change(friendFaction);
    }
}

void FactionsManager::ChangeFriendlyFactionsRelation(Faction rootFaction, float amount) {
    ForEachFriend(rootFaction, [&](Faction faction) { ChangePlayerRelations(faction, amount); });
}

void FactionsManager::ChangeFriendlyFactionsRelation(Faction rootFaction, Relations newRelations) {
    ForEachFriend(rootFaction, [&](Faction faction) { ChangePlayerRelations(faction, newRelations); });
}

void FactionsManager::CommitedACrime() {
    constexpr float kCrime = -1;
    if (GetPlayerRelations(Faction::Police) != Relations::Hostile) {
        ChangePlayerRelations(Faction::Police, kCrime);
        ChangeFriendlyFactionsRelation(Faction::Police, kCrime);
    }
    lastCrimeTime = World().Time().Now();
    PoliceProvoked();
}

void FactionsManager::PoliceProvoked() {
    lastProvokedTime = World().Time().Now();
    policeOnTheCase = true;
}

void FactionsManager::PlayerAttackHuman(HitEntity& victim) {
    // An officer struck is no crime unless the tables say so, but he fights back, and gives up only as the police do.
    if (victim.Faction == Faction::Police) PoliceProvoked();
    // A victim stays counted until its object goes back to the pool (or, outside any pool, is destroyed).
    std::erase_if(victimsList, [](const engine::Ref<HitEntity>& counted) { return !counted; });
    for (const engine::Ref<HitEntity>& counted : victimsList) {
        if (counted != &victim) continue;
        // The victim counts once, but an attack still going on keeps the police's attention: each new hit restarts
        // their wait before they cool. Without it the police stood down while he was still shooting the same
        // victim, and her death at last came under stars that had already gone.
        lastCrimeTime = World().Time().Now();
        return;
    }
    if (GetNPCRelations(victim.Faction, Faction::Police) != Relations::Friendly) return;
    victimsList.emplace_back(victim);
    CommitedACrime();
    if (PoolManager* pool = Instances::Find<PoolManager>()) {
        const engine::Ref<HitEntity> counted(&victim);
        pool->AddBeforeReturnEvent(
            &victim, PoolEvent(this, [this, counted](engine::Object&) { std::erase(victimsList, counted); }));
    }
}

void FactionsManager::ResetPoliceRelations() {
    ChangePlayerRelations(Faction::Police, Relations::Neutral);
    ChangeFriendlyFactionsRelation(Faction::Police, Relations::Neutral);
}

int FactionsManager::Stars() {
    const float police = GetPlayerRelationsValue(Faction::Police);
    if (police >= 0) return 0;
    return static_cast<int>(std::fabs(police) / PlayerRelations::OneStarWeight);
}

void FactionsManager::SlowUpdate() {
    const double now = World().Time().Now();
    if (now <= lastCrimeTime + PolliceAttentionTime) return;
    if (GetPlayerRelationsValue(Faction::Police) < 0) {
        ChangePlayerRelations(Faction::Police, PoliceRelationWarmingValue);
        ChangeFriendlyFactionsRelation(Faction::Police, PoliceRelationWarmingValue);
    }
    // An officer who took the player for his target keeps him while they are not friends: without this he shot the
    // player dead long after the last star went grey, or, struck with no star lit, for as long as he saw him.
    if (policeOnTheCase && Stars() == 0 && now > lastProvokedTime + PolliceAttentionTime) {
        policeOnTheCase = false;
        PoliceStandDownEvent.Raise();
    }
}

void FactionsManager::LoadPlayerRelations() {
    const std::vector<int> factions =
        BaseProfile::ResolveArray<int>(PlayerRelationsFactionsArrayName).value_or(std::vector<int>{});
    const std::vector<float> values =
        BaseProfile::ResolveArray<float>(PlayerRelationsValuesArrayName).value_or(std::vector<float>{});
    Tables().LoadPlayerRalationVariables(factions, values);
}

void FactionsManager::SavePlayerRelations() {
    std::vector<int> factions;
    std::vector<float> values;
    Tables().SavePlayerRelations(factions, values);
    BaseProfile::StoreArray(factions, PlayerRelationsFactionsArrayName);
    BaseProfile::StoreArray(values, PlayerRelationsValuesArrayName);
}

void FactionsManager::ClearPlayerRelations() {
    BaseProfile::ClearArray(PlayerRelationsFactionsArrayName);
    BaseProfile::ClearArray(PlayerRelationsValuesArrayName);
}

void FactionsManager::RelationChanged() {
    if (m_RelationChangeEvent) m_RelationChangeEvent->Raise();
}

}  // namespace game
