#pragma once

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class BaseStatusNPC;
class HitEntity;
class RagdollStatus;

/// The registry of damageable things: which live, which are players, which were killed, and which ragdolls may
/// still get up. It books every death (kill experience and the player-kill event when the player made the last
/// hit), spreads alarms from an attack to the NPCs around it, and clears NPCs, vehicles and ragdolls around a point.
/// One for the application (`App().State<EntityManager>()`); it holds references only and owns nothing.
class EntityManager {
public:
    static constexpr float CallOverallReloadTime = 2;  ///< seconds between two area alarms of one disturber
    static constexpr float kDeInitRagdollDelay = 0.2f;

    /// Every death whose last hit came from the player, friendly victims too.
    engine::Event<HitEntity*> PlayerKillEvent;

    static EntityManager& Instance();

    void Register(HitEntity* entity);
    void RegisterPlayer(HitEntity* entity);
    void RegisterLivingRagdoll(RagdollStatus* ragdoll);
    void UnregisterRagdoll(RagdollStatus* ragdoll);
    /// The bookkeeping of a death; called only by the damage base.
    void OnDeath(HitEntity* enemy);
    bool EntityWasKilled(const HitEntity* entity) const;
    bool IsAlive(const HitEntity* entity) const;
    bool IsLivingRagdoll(const RagdollStatus* ragdoll) const;

    /// The first registered player that is a human not driven remotely.
    HitEntity* Player() const;
    /// The nearest living entity strictly within `radius` whose object is not tagged `ignoreTag`.
    HitEntity* Find(const engine::Vec3& pos, float radius, std::string_view ignoreTag) const;
    /// Living NPCs not of the player's faction, active, within `radius`; with `onPlayerSignlineOnly` only those the
    /// player can see.
    std::vector<BaseStatusNPC*> FindAllClosestNPCs(const engine::Vec3& aroundPosition, float radius,
                                                   bool onPlayerSignlineOnly) const;

    void SingleAlarm(HitEntity* disturber, HitEntity* victim);
    /// At most once each `CallOverallReloadTime` per disturber: alarms the cowards and police in range that the
    /// player can see, and those friendly with the victim.
    void OverallAlarm(HitEntity* disturber, HitEntity* victim, const engine::Vec3& position, float range);

    void ReturnToPoolAllEnemiesAroundPoint(const engine::Vec3& point, float radius);
    /// Ends each living ragdoll in range as dead, a moment later, so that the walk over the set finishes first.
    void ReturnAllLivingRagdollsAroundPoint(const engine::Vec3& point, float radius);
    void DeInitRagdoll(RagdollStatus& ragdoll);

private:
    /// A set walked in the order its members came. The alarms and clear-ups go round it, and what each member does
    /// draws on the game's one random stream: walked in the order of a hash of their serials, any new object made
    /// before them reordered who draws what.
    template <class T>
    class RefSet {
    public:
        void insert(const engine::Ref<T>& ref) {
            if (!contains(ref)) members.push_back(ref);
        }
        void erase(const engine::Ref<T>& ref) { std::erase(members, ref); }
        [[nodiscard]] bool contains(const engine::Ref<T>& ref) const {
            return std::ranges::find(members, ref) != members.end();
        }
        [[nodiscard]] auto begin() const { return members.begin(); }
        [[nodiscard]] auto end() const { return members.end(); }

    private:
        std::vector<engine::Ref<T>> members;
    };

    RefSet<HitEntity> enemies;
    RefSet<HitEntity> players;
    RefSet<HitEntity> killedEntities;
    RefSet<RagdollStatus> livingRagdolls;
    std::unordered_map<engine::Ref<HitEntity>, double> overallCallers;
};

}  // namespace game
