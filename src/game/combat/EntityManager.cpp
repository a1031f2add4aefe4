#include "game/combat/EntityManager.h"

#include "engine/scene/Application.h"
#include "game/combat/HitEntity.h"
#include "game/economy/stats/LevelManager.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"

namespace game {

EntityManager& EntityManager::Instance() {
    return engine::App().State<EntityManager>();
}

void EntityManager::OnDeath(HitEntity* enemy) {
    if (!enemy) return;
    PlayerManager* players = PlayerManager::Instance();
    const Player* player = players ? players->Player.Get() : nullptr;
    if (!player || enemy->LastHitOwner.Get() != player) return;
    FactionsManager* factions = FactionsManager::Find();
    const bool friendly = factions && factions->GetPlayerRelations(enemy->Faction) == Relations::Friendly;
    if (!friendly) {
        if (LevelManager* levels = LevelManager::Instance())
            levels->AddExperience(static_cast<int>(enemy->ExperienceForAKill), true);
    }
    PlayerKillEvent.Raise(enemy);
}

}  // namespace game
