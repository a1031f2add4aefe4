#pragma once

#include "engine/scene/Component.h"
#include "game/npc/factions/Faction.h"

namespace game {

/// The base of everything that takes damage. Only the faction is here so far; health, defence, hits and death come
/// with the damage rules.
class HitEntity : public engine::Component {
public:
    game::Faction Faction = game::Faction::NoneFaction;

    static void Describe(engine::Fields<HitEntity>& fields);
};

}  // namespace game
