#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/combat/HitEntity.h"

namespace game {

/// The damageable driver in a vehicle's seat, the hero's figure or a traffic driver's: it stands in for the body
/// that sits there and passes its hits on to it.
class DriverStatus : public HitEntity {
public:
    bool Vulnerable = true;
    /// After each damaging hit, with the damage and the attacker.
    engine::Event<float, HitEntity*> DamageNotification;

    static void Describe(engine::Fields<DriverStatus>& fields);

    /// Binds the figure to the body in the seat; `vulnerable` says whether it takes damage.
    void Init(engine::Object& originalDriverGO, bool vulnerable);
    HitEntity* OriginalDriver() const { return originalDriver.Get(); }

    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
               const engine::Vec3& hitVector, float defenceReduction = 0) override;
    /// Called while the vehicle sits deep in water.
    void Drowning(float waterHeight, float drowningDamageCounter) override;

private:
    /// Keeps the health of the body in the seat, which may heal there too.
    void OnStep() override;

    engine::Ref<HitEntity> originalDriver;
};

}  // namespace game
