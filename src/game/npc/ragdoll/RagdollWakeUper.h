#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/npc/factions/Faction.h"

namespace game {

class HitEntity;

enum class RagdollState { Animated, Ragdolled, WaitForGetUp, BlendToAnim };

/// Stands a ragdolled character up again once its body has come to rest, and ends a ragdoll alive or dead: the
/// character object goes back where the body lies and is shown again, and the ragdoll goes back to its pool.
class RagdollWakeUper : public engine::Component {
public:
    static constexpr float kRestSpeed = 0.1f;     ///< metres a second under which the body counts as at rest
    static constexpr float kFirstCheck = 1;       ///< seconds before the first rest check
    static constexpr float ForceWakeupTime = 10;  ///< seconds after which it stands up at rest or not

    RagdollState CurrentState = RagdollState::Ragdolled;

    static void Describe(engine::Fields<RagdollWakeUper>& fields);

    void Init(engine::Object& rootObject, float maxHp, float currentHp, Faction newFaction);
    /// `mainObjectDead`: the character stays hidden and the body lies `ragDollDestroyTime` before it goes.
    void DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent, bool instantly);
    engine::Object* MainObject() const { return mainObject.Get(); }
    float ragDollDestroyTime = 10;

private:
    void OnStep() override;
    /// The ragdoll's root: the pooled copy this component hangs under.
    engine::Object& RagdollRoot() const;

    engine::Ref<engine::Object> mainObject;
    engine::Ref<HitEntity> mainHitEntity;
    double knockdownTime = 0;
    float currentHp = 0;
    bool inited = false;
};

}  // namespace game
