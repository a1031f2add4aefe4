#pragma once

#include "engine/scene/Component.h"

namespace game {

/// An NPC's temperament.
enum class ActionType { Coward = 0, Neutral = 1, Agressive = 2 };

/// What content says of one NPC beyond its controllers.
struct SpecificNpcLinks {
    ActionType SmartActionType = ActionType::Neutral;

    static void Describe(engine::Fields<SpecificNpcLinks>& fields);
};

/// A pedestrian or an enemy; only what the damage rules read of it so far.
class BaseNPC : public engine::Component {
public:
    game::SpecificNpcLinks SpecificNpcLinks;

    static void Describe(engine::Fields<BaseNPC>& fields);
};

}  // namespace game
