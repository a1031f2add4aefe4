/*
 * Keeps the live player standings and NPC pairs apart from the default lists they are copied from.
 * Enabling and disabling refill both, and loading stored values refills the player's list before
 * laying them over it. Lookups are linear, the first match wins and a missing entry is appended,
 * so even a query can lengthen a list. The live lists are made on first need, except by the counts
 * and by saving, which treat an absent list as empty.
 */
#include "game/npc/factions/RelationManager.h"

#include <algorithm>

namespace game {

REGISTER_TYPE(RelationManager);

void RelationManager::Describe(engine::Fields<RelationManager>& fields) {
    fields.Add("m_DefaultPlayerRaltions", &RelationManager::m_DefaultPlayerRaltions);
    fields.Add("m_PlayerRelationsListVariable", &RelationManager::m_PlayerRelationsListVariable);
    fields.Add("m_DefaultNPCRelations", &RelationManager::m_DefaultNPCRelations);
    fields.Add("m_NPCRelationsListVariable", &RelationManager::m_NPCRelationsListVariable);
    fields.Add("ignoredFactionsToSave", &RelationManager::ignoredFactionsToSave);
}

void RelationManager::OnEnable() {
    LoadDefaultPlayerRelationValues();
    LoadDefaultNPCRelationValues();
}

// Refilled here as well, so that changes made in play do not stay behind in the live lists.
void RelationManager::OnDisable() {
    LoadDefaultPlayerRelationValues();
    LoadDefaultNPCRelationValues();
}

PlayerRelationsList& RelationManager::LivePlayers() {
    if (!m_PlayerRelationsListVariable) m_PlayerRelationsListVariable = std::make_shared<PlayerRelationsList>();
    return *m_PlayerRelationsListVariable;
}

NpcRelationsList& RelationManager::LiveNpcs() {
    if (!m_NPCRelationsListVariable) m_NPCRelationsListVariable = std::make_shared<NpcRelationsList>();
    return *m_NPCRelationsListVariable;
}

bool RelationManager::IsIgnoredToSave(Faction faction) const {
    return std::ranges::find(ignoredFactionsToSave, faction) != ignoredFactionsToSave.end();
}

// The reference points into the vector: a later call that appends or refills may leave it
// dangling, so use it at once.
PlayerRelations& RelationManager::GetPlayerRelations(Faction faction) {
    std::vector<PlayerRelations>& live = LivePlayers().Items;
    for (PlayerRelations& record : live) {
        if (record.NpcFaction == faction) return record;
    }
    return live.emplace_back(PlayerRelations{faction, 0});
}

Relations RelationManager::GetNpcRelations(Faction firstFac, Faction secondFac) {
    std::vector<NpcRelations>& live = LiveNpcs().Items;
    for (const NpcRelations& row : live) {
        if ((row.FirstFaction == firstFac && row.SecondFaction == secondFac) ||
            (row.FirstFaction == secondFac && row.SecondFaction == firstFac))
            return row.TheirRelations;
    }
    // Stored in the order asked; the reversed pair matches this row too, so it adds no second one.
    live.push_back(NpcRelations{firstFac, secondFac, Relations::Neutral});
    return Relations::Neutral;
}

int RelationManager::CountNPCRelations() const {
    return m_NPCRelationsListVariable ? static_cast<int>(m_NPCRelationsListVariable->Items.size()) : 0;
}

// An index out of range throws `std::out_of_range`, a negative one too, since it converts to a
// huge unsigned number.
NpcRelations& RelationManager::GetNPCRelation(int index) {
    return LiveNpcs().Items.at(index);
}

int RelationManager::CountPlayerRelations() const {
    return m_PlayerRelationsListVariable ? static_cast<int>(m_PlayerRelationsListVariable->Items.size()) : 0;
}

PlayerRelations& RelationManager::GetPlayerRelation(int index) {
    return LivePlayers().Items.at(index);
}

void RelationManager::LoadPlayerRalationVariables(const std::vector<int>& factions, const std::vector<float>& values) {
    // Always from the defaults, so that what a previous game left in the live list never survives a reload.
    LoadDefaultPlayerRelationValues();
    // With 3 factions and 2 values only the first 2 pairs are read.
    const size_t both = std::min(factions.size(), values.size());
    for (size_t i = 0; i < both; ++i) {
        const auto faction = static_cast<Faction>(factions[i]);
        // An ignored faction keeps its default standing even when the arrays hold a value for it.
        if (IsIgnoredToSave(faction)) continue;
        GetPlayerRelations(faction).RelationValue = values[i];
    }
}

// Appends without clearing, so the arrays must come in empty to hold this list alone; a faction
// and its value share an index.
void RelationManager::SavePlayerRelations(std::vector<int>& factions, std::vector<float>& values) const {
    if (!m_PlayerRelationsListVariable) return;
    for (const PlayerRelations& record : m_PlayerRelationsListVariable->Items) {
        if (IsIgnoredToSave(record.NpcFaction)) continue;
        factions.push_back(static_cast<int>(record.NpcFaction));
        values.push_back(record.RelationValue);
    }
}

void RelationManager::LoadDefaultPlayerRelationValues() {
    std::vector<PlayerRelations>& live = LivePlayers().Items;
    live.clear();
    if (!m_DefaultPlayerRaltions) return;
    for (const PlayerRelations& entry : m_DefaultPlayerRaltions->Items) {
        if (entry.NpcFaction == Faction::NoneFaction) continue;  // an empty entry
        live.push_back(entry);
    }
}

void RelationManager::LoadDefaultNPCRelationValues() {
    std::vector<NpcRelations>& live = LiveNpcs().Items;
    live.clear();
    if (!m_DefaultNPCRelations) return;
    for (const NpcRelations& row : m_DefaultNPCRelations->Items) {
        // Only a row with both sides unset counts as empty; one that names a single faction is
        // kept.
        if (row.FirstFaction == Faction::NoneFaction && row.SecondFaction == Faction::NoneFaction) continue;
        live.push_back(row);
    }
}

}  // namespace game
