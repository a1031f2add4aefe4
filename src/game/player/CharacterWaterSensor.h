#pragma once

#include <optional>

#include "engine/core/Ref.h"
#include "game/foundation/timers/SlowUpdateProc.h"
#include "game/player/SurfaceSensor.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class HitEntity;

/// Whether a body at `bodyHeight` drowns under a surface at `waterHeight` (world y, metres).
bool DeepEnoughToDrown(float bodyHeight, float waterHeight, float depthForDrowning);

/// The water sensor of NPC bodies and ragdolls: four times a second it drowns its owner when the surface lies
/// `DepthForDrowning` or more above it, and rings the surface with splashes.
class CharacterWaterSensor : public WaterSensor {
public:
    static constexpr float slowUpdateTime = 0.25f;

    engine::Ref<engine::ParticleSystem> WaterEffect;
    float DepthForDrowning = 1.6f;

    static void Describe(engine::Fields<CharacterWaterSensor>& fields);

    /// Binds the entity that drowns.
    void Init(HitEntity* hitEntity);
    HitEntity* Owner() const { return currentHitEntity.Get(); }

protected:
    void OnCreate() override;
    void OnStep() override;

private:
    void SlowUpdate();

    engine::Ref<HitEntity> currentHitEntity;
    std::optional<SlowUpdateProc> slowUpdateProc;
};

}  // namespace game
