#pragma once

#include "engine/core/Ref.h"
#include "game/combat/HitEntity.h"

namespace game {

/// A damageable body part (a head, a limb) that passes its hits to the NPC's health, scaled; melee blows pass
/// unscaled.
class BodyPartDamageReciever : public HitEntity {
public:
    engine::Ref<HitEntity> RerouteEntity;
    float DamageCounter = 1;

    static void Describe(engine::Fields<BodyPartDamageReciever>& fields);

    void OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& hitPoint,
               const engine::Vec3& hitVector, float defenceReduction = 0) override;
    HitEntity& Whole() override { return RerouteEntity ? RerouteEntity->Whole() : *this; }
};

}  // namespace game
