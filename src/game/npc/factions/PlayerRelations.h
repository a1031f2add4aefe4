#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/DataAsset.h"
#include "game/npc/factions/Faction.h"

namespace game {

/// The player's standing with one faction: a signed number, unbounded, whose category follows from two thresholds.
struct PlayerRelations {
    static constexpr float HostileRelationsTreshold = -10;
    static constexpr float FriendlyRelationsTreshold = 10;
    static constexpr float OneStarWeight = 2;  ///< police standing per wanted star

    Faction NpcFaction = Faction::NoneFaction;
    float RelationValue = 0;

    static void Describe(engine::Fields<PlayerRelations>& fields);

    Relations CurrentRelations() const { return CategoryOf(RelationValue); }
    /// Sets the value of the category (10, 0, -10); a number that is no member changes nothing.
    void SetCurrentRelations(Relations relations);
    void ChangeRelationValue(float value) { RelationValue += value; }

    /// Hostile at -10 and below, friendly at 10 and above, neutral between.
    static Relations CategoryOf(float value);
};

/// One row of the designers' table of how two NPC factions stand; it applies to the pair in either order.
struct NpcRelations {
    Faction FirstFaction = Faction::NoneFaction;
    Faction SecondFaction = Faction::NoneFaction;
    Relations TheirRelations = Relations::Neutral;

    static void Describe(engine::Fields<NpcRelations>& fields);
};

/// A list asset of the player's relations.
class PlayerRelationsList : public engine::Data<PlayerRelationsList> {
public:
    std::vector<PlayerRelations> Items;
    static void Describe(engine::Fields<PlayerRelationsList>& fields);
};

/// A list asset of NPC relation rows.
class NpcRelationsList : public engine::Data<NpcRelationsList> {
public:
    std::vector<NpcRelations> Items;
    static void Describe(engine::Fields<NpcRelationsList>& fields);
};

}  // namespace game
