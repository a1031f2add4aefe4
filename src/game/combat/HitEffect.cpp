/*
 * Plays particles at the point of a hit. The blood and sparks emitters each register with
 * `Instances` when created and unregister when destroyed, so `Instance()` finds one only in
 * between and callers must expect null.
 */
#include "game/combat/HitEffect.h"

#include "engine/core/Fields.h"
#include "engine/render/effects/ParticleSystem.h"
#include "game/foundation/Instances.h"

namespace game {

REGISTER_TYPE(BaseHitEffect);
REGISTER_TYPE(BloodHitEffect);
REGISTER_TYPE(SparksHitEffect);

void BaseHitEffect::Describe(engine::Fields<BaseHitEffect>& fields) {
    fields.Add("m_Particles", &BaseHitEffect::m_Particles);
    fields.Add("countEmit", &BaseHitEffect::countEmit);
}

void BaseHitEffect::Emit(const engine::Vec3& at) {
    // Empty slots are skipped. Each system emits `countEmit` on its own, so three systems with a
    // count of 2 are asked for six particles.
    for (const auto& particles : m_Particles) {
        if (!particles) continue;
        particles->Owner().SetPosition(at);
        particles->Emit(countEmit);
    }
}

BloodHitEffect* BloodHitEffect::Instance() {
    return Instances::Find<BloodHitEffect>();
}

void BloodHitEffect::OnCreate() {
    Instances::Register(*this);
}

void BloodHitEffect::OnDestroy() {
    Instances::Unregister(*this);
}

SparksHitEffect* SparksHitEffect::Instance() {
    return Instances::Find<SparksHitEffect>();
}

void SparksHitEffect::OnCreate() {
    Instances::Register(*this);
}

void SparksHitEffect::OnDestroy() {
    Instances::Unregister(*this);
}

}  // namespace game
