/*
 * Drowns its owner and splashes on the surface over it, on a slower beat than the physics step.
 * Each step runs the base sensor and then ticks the slow update, which compares the body's height
 * with `waterHeight`. Until Init has bound an entity the slow update does nothing.
 */
#include "game/player/CharacterWaterSensor.h"

#include "engine/core/Fields.h"
#include "engine/render/effects/ParticleSystem.h"
#include "game/combat/HitEntity.h"

namespace game {
namespace {

/// Metres of water above the body below which its splashes stop.
constexpr float kSplashDepth = 0.2f;

}  // namespace

REGISTER_TYPE(CharacterWaterSensor);

// The limit itself counts: at a depth of 1.6, a body at height 0 drowns once the surface is at
// 1.6.
bool DeepEnoughToDrown(float bodyHeight, float waterHeight, float depthForDrowning) {
    return bodyHeight + depthForDrowning <= waterHeight;
}

void CharacterWaterSensor::Describe(engine::Fields<CharacterWaterSensor>& fields) {
    fields.Extends<WaterSensor>();
    fields.Add("WaterEffect", &CharacterWaterSensor::WaterEffect);
    fields.Add("DepthForDrowning", &CharacterWaterSensor::DepthForDrowning);
}

void CharacterWaterSensor::OnCreate() {
    if (!WaterEffect) WaterEffect = FindInChildren<engine::ParticleSystem>(true);
    slowUpdateProc.emplace([this] { SlowUpdate(); }, slowUpdateTime);
}

void CharacterWaterSensor::Init(HitEntity* hitEntity) {
    WaterSensor::Init();
    currentHitEntity = hitEntity;
}

void CharacterWaterSensor::OnStep() {
    WaterSensor::OnStep();
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

void CharacterWaterSensor::SlowUpdate() {
    HitEntity* owner = currentHitEntity.Get();
    if (!owner) return;
    const float height = owner->BodyPosition().y;
    if (DeepEnoughToDrown(height, waterHeight, DepthForDrowning)) {
        owner->Drowning(waterHeight - DepthForDrowning, 1);
    } else {
        owner->IsInWater = false;
    }
    if (!WaterEffect) return;
    // Splashes need at least 0.2 of water over the body, far less than drowning does by default,
    // so wading can splash harmlessly.
    if (waterHeight < height + kSplashDepth) {
        WaterEffect->Stop();
    } else {
        const engine::Vec3 here = Position();
        WaterEffect->Owner().SetPosition({here.x, waterHeight, here.z});
        WaterEffect->Emit(1);
    }
}

}  // namespace game
