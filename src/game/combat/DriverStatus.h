#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/combat/HitEntity.h"

namespace game {

class DummyDriver;

/// The damageable driver in a vehicle's seat, the hero's figure or a traffic driver's: it stands in for the body
/// that sits there. The hero's passes its hits on to him; a traffic driver's takes them itself, with the health,
/// defence and faction of the person who would get out, and on its death slumps that driver in his seat.
class DriverStatus : public HitEntity {
public:
    bool Vulnerable = true;
    /// After each damaging hit, with the damage and the attacker.
    engine::Event<float, HitEntity*> DamageNotification;

    static void Describe(engine::Fields<DriverStatus>& fields);

    /// Binds the figure to whoever sits in the seat: a traffic car's `DummyDriver` or the hero. `vulnerable` is
    /// false in an armoured vehicle, which only an instant death gets through.
    void Init(engine::Object& originalDriverGO, bool vulnerable);
    HitEntity* OriginalDriver() const { return originalDriver.Get(); }
    bool IsPlayer() const { return isPlayer; }
    bool InArmoredVehicle() const { return inArmoredVehicle; }

    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
               const engine::Vec3& hitVector, float defenceReduction = 0) override;
    /// Called while the vehicle sits deep in water.
    void Drowning(float waterHeight, float drowningDamageCounter) override;

protected:
    /// A traffic driver's death: he slumps and his car stops, then the seat goes back to the pool.
    void OnDie() override;

private:
    /// Keeps the health of the body in the seat, which may heal there too.
    void OnStep() override;

    engine::Ref<HitEntity> originalDriver;  ///< the hero's body, which takes his seat's hits
    engine::Ref<DummyDriver> dummyDriver;
    bool isPlayer = false;
    bool inArmoredVehicle = false;
};

}  // namespace game
