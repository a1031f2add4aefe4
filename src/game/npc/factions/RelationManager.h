#pragma once

#include <memory>
#include <vector>

#include "engine/scene/DataAsset.h"
#include "game/npc/factions/PlayerRelations.h"

namespace game {

/// The relation tables: the designers' defaults and the live copies that play changes. Shared by the factions
/// manager, the relation view and the vehicles' automatic guns.
class RelationManager : public engine::Data<RelationManager> {
public:
    std::shared_ptr<PlayerRelationsList> m_DefaultPlayerRaltions;
    std::shared_ptr<PlayerRelationsList> m_PlayerRelationsListVariable;
    std::shared_ptr<NpcRelationsList> m_DefaultNPCRelations;
    std::shared_ptr<NpcRelationsList> m_NPCRelationsListVariable;
    /// The player's standing with these is never stored nor restored.
    std::vector<Faction> ignoredFactionsToSave{Faction::Police, Faction::Civilian};

    static void Describe(engine::Fields<RelationManager>& fields);

    bool IsIgnoredToSave(Faction faction) const;

    /// The live record of a faction, appended with value 0 when there is none.
    PlayerRelations& GetPlayerRelations(Faction faction);
    /// The first live row of the pair in either order; a missing pair is appended as `Neutral`.
    Relations GetNpcRelations(Faction firstFac, Faction secondFac);

    int CountNPCRelations() const;
    NpcRelations& GetNPCRelation(int index);
    int CountPlayerRelations() const;
    PlayerRelations& GetPlayerRelation(int index);

    /// Rebuilds the live player list from the defaults, then takes the stored values of the indices that both
    /// arrays have, skipping the ignored factions.
    void LoadPlayerRalationVariables(const std::vector<int>& factions, const std::vector<float>& values);
    /// The live values, in order, without the ignored factions.
    void SavePlayerRelations(std::vector<int>& factions, std::vector<float>& values) const;

    void LoadDefaultPlayerRelationValues();
    void LoadDefaultNPCRelationValues();

private:
    void OnEnable() override;
    void OnDisable() override;
    PlayerRelationsList& LivePlayers();
    NpcRelationsList& LiveNpcs();
};

}  // namespace game
