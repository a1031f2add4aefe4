/*
 * Forwards hits on one body part to another entity, scaling the damage on the way; the part's own
 * health is not touched here.
 */
#include "game/npc/status/BodyPartDamageReciever.h"

#include "engine/core/Fields.h"

namespace game {

REGISTER_TYPE(BodyPartDamageReciever);

void BodyPartDamageReciever::Describe(engine::Fields<BodyPartDamageReciever>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("RerouteEntity", &BodyPartDamageReciever::RerouteEntity);
    fields.Add("DamageCounter", &BodyPartDamageReciever::DamageCounter);
}

void BodyPartDamageReciever::OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& hitPoint,
                                   const engine::Vec3& hitVector, float defenceReduction) {
    // With no entity to pass it to, the hit is dropped.
    if (!RerouteEntity) return;
    // With a counter of 2, a hit of 10 arrives as 20, a melee hit of 10 as 10.
    const float scaled = type == DamageType::MeleeHit ? damage : damage * DamageCounter;
    RerouteEntity->OnHit(type, owner, scaled, hitPoint, hitVector, defenceReduction);
}

}  // namespace game
