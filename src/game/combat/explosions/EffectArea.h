#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "game/combat/DamageType.h"

namespace engine {
class Collider;
class SphereCollider;
}  // namespace engine

namespace game {

class BaseFX;
class HitEntity;

/// A trigger volume that keeps the list of colliders inside it while it is active. A permanent one (a duration under
/// a millisecond) is active exactly while its object is enabled; a timed one waits for `Activate` and ends itself.
class EffectArea : public engine::Component {
public:
    static constexpr float kPermanent = 0.001f;  ///< seconds; shorter durations never end

    bool DebugLog = false;
    engine::Ref<engine::Collider> TriggerCollider;  ///< its own collider when unset
    float EffectDuration = 0;                       ///< seconds
    engine::LayerSet AffectedLayers;
    engine::Ref<BaseFX> VisualEffects;

    static void Describe(engine::Fields<EffectArea>& fields);

    virtual void Activate();
    void Activate(HitEntity* initiator);
    virtual void Deactivate();
    void SetIgnorable(std::vector<engine::Collider*> colliders);
    bool IsActive() const { return effectIsActive; }
    bool IsPermanent() const { return EffectDuration < kPermanent; }
    const std::vector<engine::Ref<engine::Collider>>& AffectedColliders() const { return affectedColliders; }
    HitEntity* Initiator() const { return areaInitiator.Get(); }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStep() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    virtual void StartEffect();
    virtual void StopEffect() {}
    /// Lists at once what already overlaps the sensor's shape, placed at the area.
    void CheckTrigger(const engine::Collider& sensor);
    /// Whether the collider is one the area counts: on its layers, not ignored, not listed yet.
    bool Admits(const engine::Collider& collider) const;
    bool Ignores(const engine::Collider& collider) const;

    std::vector<engine::Ref<engine::Collider>> affectedColliders;
    std::vector<engine::Ref<engine::Collider>> ignoreColliders;
    bool effectIsActive = false;
    double activationTime = 0;
    engine::Ref<HitEntity> areaInitiator;
};

/// An area whose sphere grows, from `MinRadius` to `MaxRadius` or back, by `GrowPerSecond`.
class EffectGrowingArea : public EffectArea {
public:
    bool DebugLog_EGArea = false;
    float MinRadius = 1;  ///< metres
    float MaxRadius = 1;
    float GrowPerSecond = 0;
    bool StartFromMin = true;

    static void Describe(engine::Fields<EffectGrowingArea>& fields);

    using EffectArea::Activate;
    void Activate() override;
    void SetAreaRadius(float radius);
    float Radius() const { return currRadius; }

protected:
    void OnCreate() override;
    void OnStep() override;

    float defaultRadius = 1;
    float currRadius = 1;
    engine::Ref<engine::SphereCollider> sphereTriggerCollider;
};

/// A burning or toxic patch: every entity inside takes `DamagePerTic` each `TicPeriod`, the first at once.
class DamageOverTimeArea : public EffectGrowingArea {
public:
    bool DebugLog_DoTArea = false;
    float TicPeriod = 1;  ///< seconds
    float DamagePerTic = 100;
    game::DamageType DamageType = game::DamageType::Instant;

    static void Describe(engine::Fields<DamageOverTimeArea>& fields);

    using EffectArea::Activate;
    void Activate() override;
    void Deactivate() override;
    using EffectArea::SetIgnorable;
    void SetIgnorable(std::vector<HitEntity*> entities);
    const std::vector<engine::Ref<HitEntity>>& AffectedEntities() const { return affectedHitEntities; }

protected:
    void OnStep() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void StartEffect() override {}

private:
    void HitAll();
    /// The entity a collider belongs to, a body part giving way to the one it reroutes to.
    static HitEntity* EntityOf(const engine::Collider& collider);
    void AddEntity(HitEntity* entity);

    std::vector<engine::Ref<HitEntity>> affectedHitEntities;
    std::vector<engine::Ref<HitEntity>> ignoreHitEntities;
    double lastTicTime = -1e9;
};

}  // namespace game
