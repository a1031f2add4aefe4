#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/foundation/timers/SlowUpdateProc.h"
#include "game/npc/factions/RelationManager.h"

namespace game {

class GameEvent;
class HitEntity;

/// The friend-or-foe test of the whole game, the player's standing with each faction, and the police attention
/// that crimes earn: a crime costs the police and their friends 1, and 30 s after the last crime the police
/// standing recovers by 0.1 a second. The scene's single instance.
class FactionsManager : public engine::Component {
public:
    static constexpr const char* PlayerRelationsFactionsArrayName = "PlayerRelationsFactions";
    static constexpr const char* PlayerRelationsValuesArrayName = "PlayerRelationsValues";
    static constexpr float PolliceAttentionTime = 30;          ///< seconds after the last crime before the cool-down
    static constexpr float PoliceRelationWarmingValue = 0.1f;  ///< police standing regained per tick
    static constexpr float SlowUpdatePeriod = 1;               ///< seconds between cool-down ticks

    std::shared_ptr<RelationManager> m_RelationManager;
    /// The channel raised after every change of one of the player's relations; designers hang their listeners on
    /// it. Optional.
    std::shared_ptr<GameEvent> m_RelationChangeEvent;

    static void Describe(engine::Fields<FactionsManager>& fields);

    /// Throws "FactionsManager is not initialized" without one.
    static FactionsManager& Instance();
    static FactionsManager* Find();

    Relations GetRelations(Faction entityFaction, Faction targetFaction);
    Relations GetPlayerRelations(Faction faction);
    float GetPlayerRelationsValue(Faction faction);
    float GetPlayerRelationNormalized(Faction faction);
    Relations GetNPCRelations(Faction firstFac, Faction secondFac);

    void ChangePlayerRelations(Faction faction, float value);
    void ChangePlayerRelations(Faction faction, Relations newRelations);
    /// Every friend of the root in the NPC table, once per friendly row; the root itself is unchanged.
    void ChangeFriendlyFactionsRelation(Faction rootFaction, float amount);
    void ChangeFriendlyFactionsRelation(Faction rootFaction, Relations newRelations);

    void CommitedACrime();
    /// Counts one crime per victim until the victim is gone, and only for victims friendly with the police; a counted
    /// victim struck again restarts the wait before the cool-down, as a crime does, without costing more.
    void PlayerAttackHuman(HitEntity& victim);
    void ResetPoliceRelations();
    /// An officer took the player on, struck by him or alarmed against him: no crime, and so no star, but the police
    /// are on the case and give him up 30 s after the last such provocation, as they do after a crime.
    void PoliceProvoked();

    /// Wanted stars: the police standing below 0 in steps of 2.
    int Stars();

    void LoadPlayerRelations();
    void SavePlayerRelations();
    static void ClearPlayerRelations();
    void RelationChanged();

    double LastCrimeTime() const { return lastCrimeTime; }
    /// Whether a crime has been committed since the police last stood down.
    bool PoliceOnTheCase() const { return policeOnTheCase; }

    /// Raised once the police have cooled after a crime with no star left lit: whoever still hunts the player for it
    /// gives up.
    engine::Event<> PoliceStandDownEvent;

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnStep() override;

    void SlowUpdate();
    RelationManager& Tables();
    template <class Change>
    void ForEachFriend(Faction rootFaction, Change&& change);

    std::vector<engine::Ref<HitEntity>> victimsList;
    std::optional<SlowUpdateProc> slowUpdateProc;
    double lastCrimeTime = 0;
    double lastProvokedTime = 0;   ///< the last crime or provocation of the police
    bool policeOnTheCase = false;  ///< a crime since the police last stood down
};

}  // namespace game
