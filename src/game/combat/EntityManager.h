#pragma once

#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

class HitEntity;
class BaseStatusNPC;

/// The registry of living and killed entities, and the alarms that spread a fight to the NPCs around it. Here what
/// the people of the city need of it: registration, the killed set, and the two alarms.
class EntityManager : public engine::Component {
public:
    static constexpr float kAlarmPeriod = 2;  ///< seconds between two area alarms of one disturber

    /// The scene's one, or null.
    static EntityManager* Instance();

    void Register(HitEntity& entity);
    void OnDeath(HitEntity& entity);
    bool EntityWasKilled(const HitEntity& entity) const;
    /// At most once every 2 s per disturber: every registered NPC in range but the disturber is alarmed when it is a
    /// coward, police, or a friend of the victim.
    void OverallAlarm(HitEntity* disturber, HitEntity* victim, const engine::Vec3& position, float range);
    /// Alarms the victim when it is an NPC.
    void SingleAlarm(HitEntity* disturber, HitEntity* victim);

private:
    void OnCreate() override;
    void OnDestroy() override;

    std::vector<engine::Ref<HitEntity>> registered;
    std::unordered_set<const HitEntity*> killed;
    std::vector<std::pair<engine::Ref<HitEntity>, double>> lastAlarms;
};

}  // namespace game
