#include "game/combat/DriverStatus.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"

namespace game {

REGISTER_TYPE(DriverStatus);

void DriverStatus::Describe(engine::Fields<DriverStatus>& fields) {
    fields.Extends<HitEntity>();
}

void DriverStatus::Init(engine::Object& originalDriverGO, bool isVulnerable) {
    driver = &originalDriverGO;
    vulnerable = isVulnerable;
    if (auto* body = originalDriverGO.Get<HitEntity>()) Faction = body->Faction;
    Initialization(true, false);
}

void DriverStatus::OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& hitPoint,
                         const engine::Vec3& hitVector, float defenceReduction) {
    if (!vulnerable && type != DamageType::Water && type != DamageType::Explosion) return;
    DamageEvent.Raise(damage, owner);
    // The figure stands in for the body in the seat: the body takes the hit.
    if (HitEntity* body = driver ? driver->Get<HitEntity>() : nullptr) {
        body->OnHit(type, owner, damage, hitPoint, hitVector, defenceReduction);
        Health = body->Health;
        if (body->IsDead()) OnDie();
        return;
    }
    HitEntity::OnHit(type, owner, damage, hitPoint, hitVector, defenceReduction);
}

void DriverStatus::Drowning(float /*waterHeight*/, float damageFactor) {
    constexpr float kDrowningDamage = 10;  // a second
    OnHit(DamageType::Water, nullptr, kDrowningDamage * damageFactor * World().Time().Delta(), Position(),
          engine::kZero, 0);
}

}  // namespace game
