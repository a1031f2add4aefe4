/*
 * Tracks live, player and killed entities and living ragdolls, and answers queries from those
 * sets. An entity enters the live set through `Register` and moves to the killed set in `OnDeath`;
 * registering it again brings it back. The area alarm picks its NPCs with `FindAllClosestNPCs` and
 * remembers when each disturber last raised one. The clear-ups walk snapshots, because returning
 * an object to the pool can change the sets, and ragdolls are ended by a delayed routine rather
 * than on the spot.
 */
#include "game/combat/EntityManager.h"

#include <vector>

#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/economy/stats/LevelManager.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {
namespace {

/// The relation of two factions, by the scene's factions manager; without one, only a faction's own are friends.
Relations RelationOf(Faction first, Faction second) {
    if (FactionsManager* factions = FactionsManager::Find()) return factions->GetRelations(first, second);
    // Tested before equality, so two entities of no faction are neutral to each other rather than
    // friends.
    if (first == Faction::NoneFaction || second == Faction::NoneFaction) return Relations::Neutral;
    return first == second ? Relations::Friendly : Relations::Neutral;
}

HitEntity* CurrentPlayer() {
    const PlayerManager* manager = PlayerManager::Instance();
    return manager ? manager->Player.Get() : nullptr;
}

double Now() {
    return engine::App().World().Time().Now();
}

/// A snapshot of a set, so that what a visit does (a pool callback registering an entity, a return that
/// unregisters one) cannot disturb the walk.
template <class Set>
auto Snapshot(const Set& set) {
    return std::vector(set.begin(), set.end());
}

engine::Routine DeInitLater(engine::Ref<RagdollStatus> ragdoll) {
    co_await engine::Seconds(EntityManager::kDeInitRagdollDelay);
    // The ragdoll may have gone during the wait, so both it and its `wakeUper` are checked only
    // now.
    if (ragdoll && ragdoll->wakeUper) ragdoll->wakeUper->DeInitRagdoll(true, true, false);
}

}  // namespace

EntityManager& EntityManager::Instance() {
    return engine::App().State<EntityManager>();
}

void EntityManager::Register(HitEntity* entity) {
    if (!entity) return;
    enemies.insert(entity);
    // A pooled or resurrected entity may still be listed as killed from its last life; without
    // this it would count as both alive and killed.
    killedEntities.erase(entity);
}

void EntityManager::RegisterPlayer(HitEntity* entity) {
    if (entity) players.insert(entity);
}

void EntityManager::RegisterLivingRagdoll(RagdollStatus* ragdoll) {
    if (ragdoll) livingRagdolls.insert(ragdoll);
}

void EntityManager::UnregisterRagdoll(RagdollStatus* ragdoll) {
    if (ragdoll) livingRagdolls.erase(ragdoll);
}

void EntityManager::OnDeath(HitEntity* enemy) {
    if (!enemy) return;
    HitEntity* player = CurrentPlayer();
    // `Killer()` also credits a recent attacker when the last hit had no owner, so a victim the
    // player knocked into a deadly fall counts as his.
    if (player && enemy->Killer() == player) {
        if (RelationOf(player->Faction, enemy->Faction) != Relations::Friendly) {
            if (LevelManager* levels = LevelManager::Instance()) {
                // The cast drops the fraction: a kill worth 12.9 gives 12.
                levels->AddExperience(static_cast<int>(enemy->ExperienceForAKill), true);
            }
        }
        // Raised before the sets change, so its listeners still find the victim alive by `IsAlive`
        // and not yet in `EntityWasKilled`.
        PlayerKillEvent.Raise(enemy);
    }
    killedEntities.insert(enemy);
    enemies.erase(enemy);
}

bool EntityManager::EntityWasKilled(const HitEntity* entity) const {
    // The cast only serves to build a key of the set's type; the entity is compared, not changed.
    return entity && killedEntities.contains(const_cast<HitEntity*>(entity));
}

bool EntityManager::IsAlive(const HitEntity* entity) const {
    return entity && enemies.contains(const_cast<HitEntity*>(entity));
}

bool EntityManager::IsLivingRagdoll(const RagdollStatus* ragdoll) const {
    return ragdoll && livingRagdolls.contains(const_cast<RagdollStatus*>(ragdoll));
}

HitEntity* EntityManager::Player() const {
    for (const auto& entity : players) {
        // The cast also rejects null references. This walks the registered players and does not
        // ask `PlayerManager`, as `CurrentPlayer` does.
        auto* human = dynamic_cast<game::Player*>(entity.Get());
        if (human && !human->Remote) return human;
    }
    return nullptr;
}

HitEntity* EntityManager::Find(const engine::Vec3& pos, float radius, std::string_view ignoreTag) const {
    HitEntity* nearest = nullptr;
    // Distances are compared squared, which spares a root per entity. With a radius of 10 the
    // search starts at 100, so an entity at exactly 10 is not taken, while one at 6 lowers the bar
    // to 36 for the rest.
    float best = radius * radius;
    for (const auto& ref : enemies) {
        HitEntity* entity = ref.Get();
        if (!entity || entity->Owner().Tag == ignoreTag) continue;
        const float distance = engine::SqrLength(entity->Position() - pos);
        if (distance < best) {
            best = distance;
            nearest = entity;
        }
    }
    return nearest;
}

std::vector<BaseStatusNPC*> EntityManager::FindAllClosestNPCs(const engine::Vec3& aroundPosition, float radius,
                                                              bool onPlayerSignlineOnly) const {
    std::vector<BaseStatusNPC*> found;
    const PlayerManager* manager = onPlayerSignlineOnly ? PlayerManager::Instance() : nullptr;
    for (const auto& ref : enemies) {
        auto* npc = dynamic_cast<BaseStatusNPC*>(ref.Get());
        if (!npc || !npc->Owner().ActiveInHierarchy() || npc->Faction == Faction::Player) continue;
        // An NPC at exactly `radius` is kept, unlike in `Find`.
        if (engine::Length(npc->Position() - aroundPosition) > radius) continue;
        // Without a player manager nobody can be in the player's sight, so the filtered search
        // comes back empty.
        if (onPlayerSignlineOnly && (!manager || !manager->OnPlayerSignline(*npc, radius))) continue;
        found.push_back(npc);
    }
    return found;
}

void EntityManager::SingleAlarm(HitEntity* disturber, HitEntity* victim) {
    if (!disturber) return;
    if (auto* npc = dynamic_cast<BaseStatusNPC*>(victim)) npc->OnStatusAlarm(disturber);
}

void EntityManager::OverallAlarm(HitEntity* disturber, HitEntity* victim, const engine::Vec3& position, float range) {
    if (!disturber) return;
    const double now = Now();
    auto entry = overallCallers.find(disturber);
    if (entry == overallCallers.end()) {
        // Back-dated by a full reload so that a disturber's first alarm passes the test below. At
        // time 100 the entry reads 98, and 100 - 98 is not less than 2. The entry is then set to
        // 100, so a call at 101 is refused and one at 102 goes through.
        entry = overallCallers.emplace(disturber, now - CallOverallReloadTime).first;
        if (auto* pool = Instances::Find<PoolManager>()) {
            engine::Ref<HitEntity> key = disturber;
            // Hooked only when the entry is made, so repeated alarms do not pile up callbacks.
            // Erasing the entry on return lets a reused disturber start with no wait.
            pool->AddBeforeReturnEvent(
                disturber, PoolEvent(&disturber->Owner(), [this, key](engine::Object&) { overallCallers.erase(key); }));
        }
    }
    if (now - entry->second < CallOverallReloadTime) return;
    // The list is a separate vector, so alarms that register or unregister entities do not disturb
    // this walk.
    for (BaseStatusNPC* npc : FindAllClosestNPCs(position, range, true)) {
        if (npc == disturber) continue;
        const game::BaseNPC* body = npc->BaseNPC();
        const bool coward =
            body && body->SpecificNpcLinks && body->SpecificNpcLinks->SmartActionType == ActionType::Coward;
        if (coward || npc->Faction == Faction::Police) npc->OnStatusAlarm(disturber);
        // The victim is left out here, since it should not be alarmed merely for being friendly
        // with itself.
        if (victim && npc != victim && RelationOf(npc->Faction, victim->Faction) == Relations::Friendly) {
            npc->OnStatusAlarm(disturber);
        }
    }
    // Looked up again by key, because an alarm that sends the disturber back to the pool erases
    // the entry and leaves `entry` dangling.
    overallCallers[disturber] = now;
}

void EntityManager::ReturnToPoolAllEnemiesAroundPoint(const engine::Vec3& point, float radius) {
    auto* pool = Instances::Find<PoolManager>();
    // Ragdolls are ended without the pool's help, so they are still cleared when there is none.
    if (!pool) return ReturnAllLivingRagdollsAroundPoint(point, radius);
    const HitEntity* player = CurrentPlayer();
    for (const auto& ref : Snapshot(enemies)) {
        HitEntity* entity = ref.Get();
        if (!entity || !entity->Owner().ActiveInHierarchy()) continue;
        if (engine::Length(entity->Position() - point) > radius) continue;
        // Entities that are neither NPCs nor vehicles are left where they are.
        if (dynamic_cast<BaseStatusNPC*>(entity)) {
            pool->ReturnToPool(entity);
        } else if (dynamic_cast<VehicleStatus*>(entity)) {
            // The status sits on a child of the vehicle, which goes back whole; never one the hero is part of or
            // still sits in.
            engine::Object* vehicle = entity->Owner().Parent();
            if (!vehicle) continue;
            if (player && (player->Owner().IsChildOf(*vehicle) || vehicle->IsChildOf(player->Owner()))) continue;
            pool->ReturnToPool(vehicle);
        }
    }
    ReturnAllLivingRagdollsAroundPoint(point, radius);
}

void EntityManager::ReturnAllLivingRagdollsAroundPoint(const engine::Vec3& point, float radius) {
    for (const auto& ref : Snapshot(livingRagdolls)) {
        RagdollStatus* ragdoll = ref.Get();
        if (!ragdoll || !ragdoll->Owner().ActiveInHierarchy()) continue;
        if (engine::Length(ragdoll->Position() - point) > radius) continue;
        DeInitRagdoll(*ragdoll);
    }
}

// Only starts the wait: the ragdoll is still there when this returns and is ended
// `kDeInitRagdollDelay` seconds later.
void EntityManager::DeInitRagdoll(RagdollStatus& ragdoll) {
    (void)ragdoll.Start(DeInitLater(&ragdoll));
}

}  // namespace game
