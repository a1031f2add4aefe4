/*
 * Scales and runs the particle systems that show a damage area. OnCreate collects the systems from
 * ScaledObjects once; from then on SetAreaRadius both records the current radius and passes it on
 * as local scale. Starting the effect returns to the default radius and plays the systems, and an
 * active step then either copies the sample collider's radius or advances the visual's own growth.
 */
#include "game/combat/explosions/AreaVFX.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/World.h"
#include "game/foundation/app/GameManager.h"

namespace game {

REGISTER_TYPE(AreaVFX);

namespace {

/// Lists of particle systems are short; the visual keeps room for this many without growing.
constexpr size_t kParticleSystemsCapacity = 10;

float AxisScale(float multiplier, float radius) {
    return multiplier == 0 ? 1 : multiplier * radius;
}

}  // namespace

// With multipliers (2, 0, 1) and a radius of 3 the scale is (6, 1, 3); a 0 taken literally would
// flatten that axis.
engine::Vec3 AreaScale(const engine::Vec3& multiplier, float radius) {
    return {AxisScale(multiplier.x, radius), AxisScale(multiplier.y, radius), AxisScale(multiplier.z, radius)};
}

void AreaVFX::Describe(engine::Fields<AreaVFX>& fields) {
    fields.Extends<BaseFX>();
    fields.Add("DebugLog_AreaVFX", &AreaVFX::DebugLog_AreaVFX);
    fields.Add("ScaledObjects", &AreaVFX::ScaledObjects);
    fields.Add("ScaleMultiplier", &AreaVFX::ScaleMultiplier);
    fields.Add("SampleCollider", &AreaVFX::SampleCollider);
    fields.Add("MinRadius", &AreaVFX::MinRadius);
    fields.Add("MaxRadius", &AreaVFX::MaxRadius);
    fields.Add("GrowPerSecond", &AreaVFX::GrowPerSecond);
    fields.Add("StartFromMin", &AreaVFX::StartFromMin);
}

void AreaVFX::OnCreate() {
    // A sample collider outranks the configured radii. It is read once here, so a restart begins
    // at this radius until an active step reads the collider again.
    defaultRadius = SampleCollider ? SampleCollider->Radius() : (StartFromMin ? MinRadius : MaxRadius);
    particleSystems.reserve(kParticleSystemsCapacity);
    for (const auto& object : ScaledObjects) {
        if (!object) continue;
        if (auto* system = object->Get<engine::ParticleSystem>()) particleSystems.emplace_back(system);
    }
    SetAreaRadius(defaultRadius);
    if (DebugLog_AreaVFX && GameManager::ShowDebugs()) engine::LogInfo("AreaVFX {} started", Owner().Name);
}

void AreaVFX::SetAreaRadius(float radius) {
    currRadius = radius;
    const engine::Vec3 scale = AreaScale(ScaleMultiplier, radius);
    for (const auto& system : particleSystems) {
        if (system) system->Owner().SetLocalScale(scale);
    }
}

// The area's visual burns while the area does: starting it lights the particles, stopping it lets the last ones die
// out rather than leaving them to burn on until the area is put away.
void AreaVFX::StartEffect() {
    BaseFX::StartEffect();
    ActivateFX();
}

void AreaVFX::StopEffect() {
    BaseFX::StopEffect();
    DeactivateFX();
}

void AreaVFX::ActivateFX() {
    SetAreaRadius(defaultRadius);
    for (const auto& system : particleSystems) {
        if (system) system->Play();
    }
}

void AreaVFX::DeactivateFX() {
    for (const auto& system : particleSystems) {
        if (system) system->Stop();
    }
}

void AreaVFX::OnStep() {
    BaseFX::OnStep();
    if (!effectIsActive) return;
    if (SampleCollider) {
        SetAreaRadius(SampleCollider->Radius());
    } else if (GrowPerSecond != 0 && currRadius >= MinRadius && currRadius <= MaxRadius) {
        // The range is tested before the radius moves, so growth ends with the step that leaves
        // it. A negative rate shrinks the visual the same way, down past MinRadius.
        SetAreaRadius(currRadius + GrowPerSecond * World().Time().Delta());
    }
}

}  // namespace game
