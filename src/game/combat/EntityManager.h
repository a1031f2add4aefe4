#pragma once

#include "engine/core/Event.h"

namespace game {

class HitEntity;

/// The registry of damageable things. Here only the bookkeeping of a death that combat needs: kill experience and
/// the player-kill event when the player made the last hit.
/// One for the application (`App().State<EntityManager>()`).
class EntityManager {
public:
    /// Every death whose last hit came from the player, friendly victims too.
    engine::Event<HitEntity*> PlayerKillEvent;

    static EntityManager& Instance();

    /// The bookkeeping of a death; called only by the damage base.
    void OnDeath(HitEntity* enemy);
};

}  // namespace game
