#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "game/combat/DamageType.h"

namespace engine {
class Rigidbody;
class TrailRenderer;
struct Contact;
}  // namespace engine

namespace game {

class HitEntity;

/// Something a launcher sends off: it hurts what it touches and ends in a pooled explosion.
class Projectile : public engine::Component {
public:
    engine::TemplateRef ExplosionPrefab;
    engine::Ref<engine::TrailRenderer> Trail;
    float ExplosionRange = 5;
    float ExplosionDamage = 100;
    float ExplosionForce = 1000;
    float ProjectileDamage = 50;
    DamageType HitDamageType = DamageType::Explosion;
    float DefenceIgnorance = 0;

    static void Describe(engine::Fields<Projectile>& fields);

    virtual void onHit() = 0;
    virtual void Init(HitEntity* projectileOwner) = 0;
    /// -1 for a damage keeps the template's.
    virtual void Init(HitEntity* projectileOwner, float explosionMaxDamage, float projectileDamage,
                      DamageType damageType, float damageReduction) = 0;
    virtual void DeInit() = 0;

protected:
    /// Takes the explosion from the pool at the projectile and starts it.
    void Blast(float damage, float force);

    engine::Ref<HitEntity> currentOwner;
    float finalExplosionDamage = 0;
    float finalExplosionForce = 0;
};

/// Whether a projectile of `owner` passes a touched `entity` by: the player's never hurt the player's own side.
bool PassesThrough(const HitEntity* owner, const HitEntity& entity);

/// A rocket or grenade flying by physics; it explodes on its first contact with anything but its own side.
class BallisticProjectile : public Projectile {
public:
    engine::TemplateRef DetachedTrail;
    float DetachedTrailLifeTime = 3;
    /// Seconds after which a rocket that touched nothing goes back to the pool.
    float MaxLifeTime = 10;

    static void Describe(engine::Fields<BallisticProjectile>& fields);

    void onHit() override;
    void Init(HitEntity* projectileOwner) override;
    void Init(HitEntity* projectileOwner, float explosionMaxDamage, float projectileDamage, DamageType damageType,
              float damageReduction) override;
    void DeInit() override;

protected:
    void OnStep() override;
    void OnContactEnter(const engine::Contact& contact) override;
    engine::Routine Expire();
    /// A pooled smoke trail rides along and, when the projectile goes back, stays behind to fade.
    void AttachDetachedTrail();
    /// Hurts what was struck, unless it is of the owner's side, and bursts.
    virtual void Impact(engine::Collider* other, const engine::Vec3& point, const engine::Vec3& normal);

    engine::Ref<engine::Rigidbody> rigidBody;
    bool flying = false;
    /// Where it last flew; a rocket the solver halted short of a wall keeps looking that way.
    engine::Vec3 heading = engine::kZero;
};

class EffectArea;

/// A grenade that bursts and leaves a damage area where it landed (a burning or toxic patch).
class EffectAreaProjectile : public BallisticProjectile {
public:
    engine::TemplateRef AreaEffectPrefab;  ///< a pooled `EffectArea`
    float ReturnToPoolDelay = 5;           ///< seconds the area is kept after it ends, for its particles to die out

    static void Describe(engine::Fields<EffectAreaProjectile>& fields);

    void DeInit() override;
    /// The area its last burst left, while it is out.
    EffectArea* LastArea() const { return effectAreaScript.Get(); }

protected:
    /// Hurts what was struck, whoever's side it is on (only the thrower himself is passed by), and bursts.
    void Impact(engine::Collider* other, const engine::Vec3& point, const engine::Vec3& normal) override;

private:
    void AreaHit();

    engine::Ref<engine::Object> effectArea;
    engine::Ref<EffectArea> effectAreaScript;
};

/// A mine: it lies still, arms after a delay and goes off on contact.
class MineProjectile : public BallisticProjectile {
public:
    bool OnTriggerContact = true;
    bool NotUsedOnFriends = true;
    float MineActivateTimer = 2;  ///< real seconds before it arms

    static void Describe(engine::Fields<MineProjectile>& fields);

    bool Armed() const { return activated; }
    void onHit() override;

protected:
    void OnEnable() override;
    /// A mine lies still and waits to be touched: it looks ahead for nothing.
    void OnStep() override {}
    void OnContactEnter(const engine::Contact& contact) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Arming();
    engine::Routine WatchSector();
    void Strike(HitEntity& entity, const engine::Vec3& at, const engine::Vec3& direction);

    bool activated = false;
};

}  // namespace game
