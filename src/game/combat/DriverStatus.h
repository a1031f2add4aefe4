#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/combat/HitEntity.h"

namespace game {

/// The damageable figure in a vehicle's seat, for the player or a traffic driver. Hits on it reach the body that
/// sits there, unless the seat is armoured.
class DriverStatus : public HitEntity {
public:
    /// Damage and who dealt it, for every hit the figure takes.
    engine::Event<float, HitEntity*> DamageEvent;

    static void Describe(engine::Fields<DriverStatus>& fields);

    /// Binds the figure to the body in the seat; `vulnerable` says whether it can be hurt.
    void Init(engine::Object& originalDriverGO, bool vulnerable);
    engine::Object* Driver() const { return driver.Get(); }
    bool Vulnerable() const { return vulnerable; }

    void OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& hitPoint,
               const engine::Vec3& hitVector, float defenceReduction = 0) override;
    /// Called every step the vehicle sits deep in water.
    virtual void Drowning(float waterHeight, float damageFactor);

private:
    engine::Ref<engine::Object> driver;
    bool vulnerable = true;
};

}  // namespace game
