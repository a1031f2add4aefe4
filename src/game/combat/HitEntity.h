#pragma once

#include "engine/scene/Component.h"
#include "game/economy/stats/CharacterStat.h"
#include "game/npc/factions/Faction.h"

namespace game {

/// The base of everything that takes damage. Only its faction and health are here so far; defence, hits and death
/// come with the damage rules.
class HitEntity : public engine::Component {
public:
    game::Faction Faction = game::Faction::NoneFaction;
    CharacterStat Health;

    static void Describe(engine::Fields<HitEntity>& fields);

protected:
    void OnCreate() override { Health.Setup(); }
};

}  // namespace game
