#include "game/combat/EntityManager.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/status/BaseStatusNPC.h"

namespace game {

REGISTER_TYPE(EntityManager);

namespace {

engine::Ref<EntityManager> instance;

bool ShouldHearAlarm(const BaseStatusNPC& npc, const HitEntity* victim) {
    const BaseNPC* root = npc.BaseNPC();
    if (root && root->SpecificNpcLinks && root->SpecificNpcLinks->SmartActionType == ActionType::Coward) return true;
    if (npc.Faction == Faction::Police) return true;
    FactionsManager* factions = FactionsManager::Find();
    return victim && factions && factions->GetRelations(npc.Faction, victim->Faction) == Relations::Friendly;
}

}  // namespace

EntityManager* EntityManager::Instance() {
    return instance.Get();
}

void EntityManager::OnCreate() {
    if (!instance) instance = this;
}

void EntityManager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void EntityManager::Register(HitEntity& entity) {
    killed.erase(&entity);
    std::erase_if(registered, [](const auto& entry) { return !entry; });
    if (std::ranges::find(registered, engine::Ref<HitEntity>(&entity)) == registered.end())
        registered.emplace_back(&entity);
}

void EntityManager::OnDeath(HitEntity& entity) {
    killed.insert(&entity);
}

bool EntityManager::EntityWasKilled(const HitEntity& entity) const {
    return killed.contains(&entity);
}

void EntityManager::OverallAlarm(HitEntity* disturber, HitEntity* victim, const engine::Vec3& position, float range) {
    if (disturber == nullptr) return;
    const double now = World().Time().Now();
    std::erase_if(lastAlarms, [](const auto& entry) { return !entry.first; });
    auto last = std::ranges::find_if(lastAlarms, [&](const auto& entry) { return entry.first.Get() == disturber; });
    if (last != lastAlarms.end() && now < last->second + kAlarmPeriod) return;
    if (last == lastAlarms.end()) {
        lastAlarms.emplace_back(disturber, now);
    } else {
        last->second = now;
    }
    const float sqrRange = range * range;
    const auto snapshot = registered;
    for (const auto& entry : snapshot) {
        auto* npc = dynamic_cast<BaseStatusNPC*>(entry.Get());
        if (npc == nullptr || npc == disturber || npc->IsDead() || !npc->IsActiveAndEnabled()) continue;
        if (engine::SqrDistance(npc->Position(), position) > sqrRange) continue;
        if (ShouldHearAlarm(*npc, victim)) npc->OnStatusAlarm(disturber);
    }
}

void EntityManager::SingleAlarm(HitEntity* disturber, HitEntity* victim) {
    if (auto* npc = dynamic_cast<BaseStatusNPC*>(victim)) npc->OnStatusAlarm(disturber);
}

}  // namespace game
