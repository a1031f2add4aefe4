#include "game/combat/effects/HitEffect.h"

#include "engine/core/Fields.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/World.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/foundation/pool/PoolManager.h"

namespace game {
namespace {

engine::Ref<BloodHitEffect> blood;
engine::Ref<SparksHitEffect> sparks;
engine::Ref<ExplosionSFX> explosion;

std::vector<engine::Ref<engine::ParticleSystem>> SystemsBelow(const engine::Object& object) {
    std::vector<engine::Ref<engine::ParticleSystem>> found;
    for (engine::ParticleSystem* system : object.FindAllInChildren<engine::ParticleSystem>(true)) {
        found.emplace_back(system);
    }
    return found;
}

}  // namespace

REGISTER_TYPE(BaseHitEffect);
REGISTER_TYPE(BloodHitEffect);
REGISTER_TYPE(SparksHitEffect);
REGISTER_TYPE(ExplosionSFX);

void BaseHitEffect::Describe(engine::Fields<BaseHitEffect>& fields) {
    fields.Add("countEmit", &BaseHitEffect::countEmit);
}

void BaseHitEffect::OnCreate() {
    if (emmiters.empty()) emmiters = SystemsBelow(Owner());
}

void BaseHitEffect::Emit(const engine::Vec3& position) {
    SetPosition(position);
    for (const auto& system : emmiters) {
        if (system) system->Emit(countEmit);
    }
}

BloodHitEffect* BloodHitEffect::Instance() {
    return blood.Get();
}

void BloodHitEffect::OnCreate() {
    BaseHitEffect::OnCreate();
    blood = this;
}

void BloodHitEffect::OnDestroy() {
    if (blood == this) blood = nullptr;
}

SparksHitEffect* SparksHitEffect::Instance() {
    return sparks.Get();
}

void SparksHitEffect::OnCreate() {
    BaseHitEffect::OnCreate();
    sparks = this;
}

void SparksHitEffect::OnDestroy() {
    if (sparks == this) sparks = nullptr;
}

void ExplosionSFX::Describe(engine::Fields<ExplosionSFX>& fields) {
    fields.Add("PrefabDestructTime", &ExplosionSFX::PrefabDestructTime);
}

ExplosionSFX* ExplosionSFX::Instance() {
    return explosion.Get();
}

void ExplosionSFX::OnCreate() {
    emmiters = SystemsBelow(Owner());
    explosion = this;
}

void ExplosionSFX::OnDestroy() {
    if (explosion == this) explosion = nullptr;
}

void ExplosionSFX::Emit(const engine::Vec3& position, const engine::TemplateRef& prefab) {
    Emit(position, prefab, nullptr, 1);
}

void ExplosionSFX::Emit(const engine::Vec3& position, const engine::TemplateRef& prefab,
                        const std::shared_ptr<engine::AudioClip>& customSound, float customVolume) {
    explosionPrefab = prefab;
    if (PointSoundManager* sounds = PointSoundManager::Instance()) {
        if (customSound) {
            sounds->PlaySoundAtPoint(position, customSound, customVolume);
        } else {
            sounds->PlaySoundAtPoint(position, TypeOfSound::Explosion);
        }
    }
    if (!prefab) {
        SetPosition(position);
        for (const auto& system : emmiters) {
            if (system) system->Emit(1);
        }
        return;
    }
    PoolManager& pool = PoolManager::Instance();
    if (engine::Object* copy = pool.GetFromPool(*prefab, position))
        pool.ReturnToPoolWithDelay(copy, PrefabDestructTime);
}

}  // namespace game
