/*
 * Turns a numeric standing into a category and back, and describes the relation records and their
 * list types to the engine. Both conversions use the same two thresholds, so a category that is
 * set reads back as itself.
 */
#include "game/npc/factions/PlayerRelations.h"

namespace game {

REGISTER_TYPE(PlayerRelationsList);
REGISTER_TYPE(NpcRelationsList);

void PlayerRelations::Describe(engine::Fields<PlayerRelations>& fields) {
    fields.Add("NpcFaction", &PlayerRelations::NpcFaction);
    fields.Add("RelationValue", &PlayerRelations::RelationValue);
}

Relations PlayerRelations::CategoryOf(float value) {
    if (value <= HostileRelationsTreshold) return Relations::Hostile;
    if (value >= FriendlyRelationsTreshold) return Relations::Friendly;
    return Relations::Neutral;
}

// The old number is lost: a standing of 37 set to friendly drops to 10. Landing on the threshold
// itself is enough because `CategoryOf` includes both ends.
void PlayerRelations::SetCurrentRelations(Relations relations) {
    switch (relations) {
        case Relations::Friendly: RelationValue = FriendlyRelationsTreshold; break;
        case Relations::Neutral: RelationValue = 0; break;
        case Relations::Hostile: RelationValue = HostileRelationsTreshold; break;
    }
}

void NpcRelations::Describe(engine::Fields<NpcRelations>& fields) {
    fields.Add("FirstFaction", &NpcRelations::FirstFaction);
    fields.Add("SecondFaction", &NpcRelations::SecondFaction);
    fields.Add("TheirRelations", &NpcRelations::TheirRelations);
}

void PlayerRelationsList::Describe(engine::Fields<PlayerRelationsList>& fields) {
    fields.Add("Items", &PlayerRelationsList::Items);
}

void NpcRelationsList::Describe(engine::Fields<NpcRelationsList>& fields) {
    fields.Add("Items", &NpcRelationsList::Items);
}

}  // namespace game
