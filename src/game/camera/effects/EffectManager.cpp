/*
 * Keeps the list of camera effects, makes them by kind and hands the frame step to those that are
 * playing. The list holds references that can be empty, so each is tested before use.
 */
#include "game/camera/effects/EffectManager.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "game/camera/effects/Effects.h"
#include "game/foundation/Instances.h"

namespace game {

REGISTER_TYPE(EffectManager);

void EffectManager::Describe(engine::Fields<EffectManager>& fields) {
    // Before its effects, which register with it as they come on.
    fields.Order(-4);
}

EffectManager* EffectManager::Instance() {
    return Instances::Find<EffectManager>();
}

void EffectManager::OnCreate() {
    Instances::Register(*this);
}

void EffectManager::OnDestroy() {
    Instances::Unregister(*this);
}

CameraEffect* EffectManager::Create(CameraEffects::Type effectType) {
    // Fall has no kind of its own and is made through the template Create instead.
    switch (effectType) {
        case CameraEffects::Type::Explosion: return &Create<ExplosionCFX>();
        case CameraEffects::Type::Stomp: return &Create<Stomp>();
        case CameraEffects::Type::Earthquake: return &Create<Earthquake>();
        case CameraEffects::Type::Yes: return &Create<Yes>();
        case CameraEffects::Type::No: return &Create<No>();
        case CameraEffects::Type::FireKick: return &Create<FireKick>();
        case CameraEffects::Type::SprintShake: return &Create<SprintShake>();
    }
    return nullptr;
}

void EffectManager::Register(CameraEffect* cameraEffect) {
    // Duplicates are not filtered here. OnEnable and the template Create register an effect only
    // while it is uninitialised, which keeps it to one entry.
    if (cameraEffect) effects.emplace_back(cameraEffect);
}

// Takes the effect off the list; the component itself stays on its object.
void EffectManager::Delete(CameraEffect* cameraEffect) {
    const auto found = std::find(effects.begin(), effects.end(), engine::Ref<CameraEffect>(cameraEffect));
    if (found != effects.end()) effects.erase(found);
}

void EffectManager::StopAll() {
    for (const auto& effect : effects) {
        if (effect) effect->Stop();
    }
}

void EffectManager::PostUpdate() {
    // Goes by index because an effect's update may register another one, and growing the vector
    // would invalidate iterators.
    for (size_t i = 0; i < effects.size(); ++i) {
        CameraEffect* effect = effects[i].Get();
        if (effect && effect->Playing()) effect->PostUpdate();
    }
}

}  // namespace game
