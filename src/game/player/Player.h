#pragma once

#include "game/combat/HitEntity.h"
#include "game/economy/stats/StatsManager.h"

namespace game {

/// The hero. So far only what the economy needs: his stats and stamina.
class Player : public HitEntity {
public:
    StatsManager stats;

    static void Describe(engine::Fields<Player>& fields);

    void UpdateStats(bool resetCurrent) { stats.UpdateStats(resetCurrent); }

private:
    void OnCreate() override;
    void OnStep() override;
};

}  // namespace game
