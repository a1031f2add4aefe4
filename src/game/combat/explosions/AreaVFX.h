#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/combat/combos/Buffs.h"

namespace engine {
class ParticleSystem;
class SphereCollider;
}  // namespace engine

namespace game {

/// The scale of a particle system that covers an area of `radius` metres: the multiplier times the radius on each
/// axis, an axis whose multiplier is 0 keeping scale 1.
engine::Vec3 AreaScale(const engine::Vec3& multiplier, float radius);

/// The visual of a damage area: particle systems scaled with the area's radius, which either follows a sample
/// sphere or grows on its own like the area does.
class AreaVFX : public BaseFX {
public:
    bool DebugLog_AreaVFX = false;
    std::vector<engine::Ref<engine::Object>> ScaledObjects;  ///< whose particle systems scale
    engine::Vec3 ScaleMultiplier = engine::kOne;
    engine::Ref<engine::SphereCollider> SampleCollider;
    float MinRadius = 1;  ///< metres
    float MaxRadius = 1;
    float GrowPerSecond = 0;
    bool StartFromMin = true;

    static void Describe(engine::Fields<AreaVFX>& fields);

    void StartEffect() override;
    void StopEffect() override;
    void ActivateFX() override;
    void DeactivateFX() override;
    void SetAreaRadius(float radius);
    float Radius() const { return currRadius; }

protected:
    void OnCreate() override;
    void OnStep() override;

private:
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
    float defaultRadius = 1;
    float currRadius = 1;
};

}  // namespace game
