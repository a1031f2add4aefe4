/*
 * Plays hit, explosion and burst effects at a given point and keeps the timer of the blood splash
 * on the screen. Each concrete effect puts itself in a file-level slot when created, and the
 * static Instance() hands that slot out, so callers must expect null before creation and after
 * destruction. The effects gather the particle systems below their object once and make each emit
 * at the point on request. ExplosionSFX and BloodSFX can instead take a prefab copy from the pool
 * and give it back after a delay.
 */
#include "game/combat/effects/HitEffect.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/foundation/pool/PoolManager.h"

namespace game {
namespace {

// One slot for each effect type, holding the one created last; a second of the same type replaces
// the first.
engine::Ref<BloodHitEffect> blood;
engine::Ref<SparksHitEffect> sparks;
engine::Ref<ExplosionSFX> explosion;
engine::Ref<BloodSFX> bloodBurst;
engine::Ref<SparksSFX> sparksBurst;
engine::Ref<WaterSpraySFX> waterSpray;
engine::Ref<BloodScreenSplash> screenSplash;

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
REGISTER_TYPE(BloodSFX);
REGISTER_TYPE(SparksSFX);
REGISTER_TYPE(WaterSpraySFX);
REGISTER_TYPE(BloodScreenSplash);

void BaseHitEffect::Describe(engine::Fields<BaseHitEffect>& fields) {
    fields.Add("countEmit", &BaseHitEffect::countEmit);
}

void BaseHitEffect::OnCreate() {
    // A list that is already filled is kept; only an empty one is gathered from the children.
    if (emmiters.empty()) emmiters = SystemsBelow(Owner());
}

// countEmit applies to each system, not to the whole: three systems at 5 make 15 particles.
void BaseHitEffect::Emit(const engine::Vec3& position) {
    SetPosition(position);
    // Placed explicitly: a moved emitter would spread what it makes now along the way from where it was.
    for (const auto& system : emmiters) {
        if (system) system->Emit({.Position = position}, countEmit);
    }
}

BloodHitEffect* BloodHitEffect::Instance() {
    return blood.Get();
}

void BloodHitEffect::OnCreate() {
    // The override replaces the base version, so without this call the emitter list would stay
    // empty and Emit would show nothing.
    BaseHitEffect::OnCreate();
    blood = this;
}

void BloodHitEffect::OnDestroy() {
    // Cleared only if the slot still holds this one, so that a replaced effect, destroyed late,
    // does not remove its successor.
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
    // Unlike BaseHitEffect, this gathers the list anew even if it was filled before.
    emmiters = SystemsBelow(Owner());
    explosion = this;
}

void ExplosionSFX::OnDestroy() {
    if (explosion == this) explosion = nullptr;
}

void ExplosionSFX::Emit(const engine::Vec3& position, const engine::TemplateRef& prefab) {
    // The null clip selects the stock explosion sound, so the volume of 1 goes unused here.
    Emit(position, prefab, nullptr, 1);
}

void ExplosionSFX::Emit(const engine::Vec3& position, const engine::TemplateRef& prefab,
                        const std::shared_ptr<engine::AudioClip>& customSound, float customVolume) {
    // Holds the prefab of the latest call, null included.
    explosionPrefab = prefab;
    if (PointSoundManager* sounds = PointSoundManager::Instance()) {
        // The sound comes first and plays with or without a prefab; customVolume counts only
        // together with a custom clip.
        if (customSound) {
            sounds->PlaySoundAtPoint(position, customSound, customVolume);
        } else {
            sounds->PlaySoundAtPoint(position, TypeOfSound::Explosion);
        }
    }
    // Without a prefab the component moves to the point and its own systems emit one particle
    // each.
    if (!prefab) {
        SetPosition(position);
        for (const auto& system : emmiters) {
            if (system) system->Emit({.Position = position}, 1);
        }
        return;
    }
    PoolManager& pool = PoolManager::Instance();
    // With a prefab the component itself stays where it is. The copy is borrowed and goes back
    // after PrefabDestructTime; if the pool gives none, nothing is scheduled.
    if (engine::Object* copy = pool.GetFromPool(*prefab, position))
        pool.ReturnToPoolWithDelay(copy, PrefabDestructTime);
}

void BurstSFX::OnCreate() {
    emmiters = SystemsBelow(Owner());
}

// Each system emits one particle; there is no count to set as in BaseHitEffect.
void BurstSFX::Emit(const engine::Vec3& position) {
    SetPosition(position);
    for (const auto& system : emmiters) {
        if (system) system->Emit({.Position = position}, 1);
    }
}

void BloodSFX::Describe(engine::Fields<BloodSFX>& fields) {
    fields.Add("BloodSFXPrefabs", &BloodSFX::BloodSFXPrefabs);
}

BloodSFX* BloodSFX::Instance() {
    return bloodBurst.Get();
}

void BloodSFX::OnCreate() {
    BurstSFX::OnCreate();
    bloodBurst = this;
}

void BloodSFX::OnDestroy() {
    if (bloodBurst == this) bloodBurst = nullptr;
}

void BloodSFX::Emit(const engine::Vec3& position) {
    // Without prefabs the burst comes from the systems below the object. This check also ensures
    // that the random pick has at least one entry to choose from.
    if (BloodSFXPrefabs.empty()) {
        BurstSFX::Emit(position);
        return;
    }
    SetPosition(position);
    const auto pick = engine::App().Random().Range(0, static_cast<int>(BloodSFXPrefabs.size()));
    const engine::TemplateRef& prefab = BloodSFXPrefabs[static_cast<size_t>(pick)];
    // An empty entry, when picked, shows nothing; it does not fall back to the particle systems.
    if (!prefab) return;
    PoolManager& pool = PoolManager::Instance();
    if (engine::Object* copy = pool.GetFromPool(*prefab, position)) pool.ReturnToPoolWithDelay(copy, kPrefabLifetime);
}

SparksSFX* SparksSFX::Instance() {
    return sparksBurst.Get();
}

void SparksSFX::OnCreate() {
    BurstSFX::OnCreate();
    sparksBurst = this;
}

void SparksSFX::OnDestroy() {
    if (sparksBurst == this) sparksBurst = nullptr;
}

WaterSpraySFX* WaterSpraySFX::Instance() {
    return waterSpray.Get();
}

void WaterSpraySFX::OnCreate() {
    BurstSFX::OnCreate();
    waterSpray = this;
}

void WaterSpraySFX::OnDestroy() {
    if (waterSpray == this) waterSpray = nullptr;
}

void BloodScreenSplash::Describe(engine::Fields<BloodScreenSplash>& fields) {
    fields.Add("FadeoutTimer", &BloodScreenSplash::FadeoutTimer);
    fields.Add("MaxAlpha", &BloodScreenSplash::MaxAlpha);
}

BloodScreenSplash* BloodScreenSplash::Instance() {
    return screenSplash.Get();
}

void BloodScreenSplash::OnCreate() {
    screenSplash = this;
}

void BloodScreenSplash::OnDestroy() {
    if (screenSplash == this) screenSplash = nullptr;
}

void BloodScreenSplash::OnFrame() {
    // Counts down in world time and stops at exactly 0: with 0.01 s left, a frame of 0.016 s gives
    // 0, not a negative rest.
    if (timeout > 0) timeout = std::max(0.0f, timeout - World().Time().Delta());
}

}  // namespace game
