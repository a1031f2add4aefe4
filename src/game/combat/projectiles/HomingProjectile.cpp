/*
 * Flies a pooled missile from launch to burst, either under physics or by writing its position
 * each step along straight legs. Each launch runs through Prepare, which clears the flight state,
 * and then sets the flags that OnStep and Fly read to choose the way of moving. Sweeps, contacts
 * and triggers meet in Strike, which deals the direct hit and calls onHit for the blast. DeInit
 * ends the flight and hands the object back to the pool, so a launch must come before the next
 * flight.
 */
#include "game/combat/projectiles/HomingProjectile.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/effects/TrailRenderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/combat/explosions/Explosion.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"

namespace game {

REGISTER_TYPE(HomingProjectile);

namespace {

/// Metres of travel under which a step is too short to look along.
constexpr float kMinSweep = 1e-4f;

}  // namespace

// The distance flown becomes a share of the leg: on a 10 m leg, 4 m gives 0.4 of the way, and 15 m
// is clamped to 1, the end itself. A leg of no length returns `to` before the division.
engine::Vec3 HomingLegPoint(const engine::Vec3& from, const engine::Vec3& to, float travelled) {
    const float length = engine::Distance(from, to);
    if (length <= 0) return to;
    return engine::LerpUnclamped(from, to, std::clamp(travelled / length, 0.0f, 1.0f));
}

void HomingProjectile::Describe(engine::Fields<HomingProjectile>& fields) {
    fields.Extends<Projectile>();
    fields.Add("FirstPoint", &HomingProjectile::FirstPoint);
    fields.Add("Speed", &HomingProjectile::Speed);
    fields.Add("MaxLifeTime", &HomingProjectile::MaxLifeTime);
}

// Must run before a launch sets its own flags or target, because it clears them all and takes the
// present position as the start of the flight.
void HomingProjectile::Prepare(HitEntity* projectileOwner, float explosionMaxDamage, float projectileDamage,
                               DamageType damageType, float damageReduction, bool homing) {
    currentOwner = projectileOwner;
    HitDamageType = damageType;
    DefenceIgnorance = damageReduction;
    // A damage of -1 keeps the value already on the object, which DeInit does not reset, so it may
    // come from an earlier launch; 0 is a real value and replaces it.
    if (explosionMaxDamage != -1) ExplosionDamage = explosionMaxDamage;
    if (projectileDamage != -1) ProjectileDamage = projectileDamage;
    rigidbody = Get<engine::Rigidbody>();
    // A homing flight is written into the transform; the body only feels what the missile meets.
    if (rigidbody) rigidbody->SetIsKinematic(homing);
    if (Trail) {
        Trail->Clear();
        Trail->Owner().SetActive(true);
    }
    sphereCollider = Get<engine::SphereCollider>();
    // The sphere sleeps at launch, so nothing is struck until the flight has armed it.
    SetSphere(false);
    startPosition = Position();
    homingStep = 0;
    homingToFirstPos = homingToTarget = haveTarget = havePosition = isSimple = false;
    currentTarget = nullptr;
    flying = true;
    // A timer left from an earlier launch would otherwise cut this flight short.
    StopRoutines();
    if (MaxLifeTime > 0) Start(Expire());
}

void HomingProjectile::Init(HitEntity* projectileOwner) {
    Init(projectileOwner, 0, -1, DamageType::Explosion, 0);
}

void HomingProjectile::Init(HitEntity* projectileOwner, float explosionMaxDamage, float projectileDamage,
                            DamageType damageType, float damageReduction) {
    Prepare(projectileOwner, explosionMaxDamage, -1, damageType, damageReduction, false);
    // A plain launch takes the damage it is given as it stands.
    ProjectileDamage = projectileDamage;
    currentTargetPos = Position() + FirstPoint;
    isSimple = true;
}

void HomingProjectile::Init(const engine::Vec3& position, HitEntity* projectileOwner, float explosionMaxDamage,
                            float projectileDamage, DamageType damageType, float damageReduction) {
    Prepare(projectileOwner, explosionMaxDamage, projectileDamage, damageType, damageReduction, true);
    endPosition = position;
    havePosition = true;
    StartHoming();
}

void HomingProjectile::Init(HitEntity& target, HitEntity* projectileOwner, float explosionMaxDamage,
                            float projectileDamage, DamageType damageType, float damageReduction) {
    Prepare(projectileOwner, explosionMaxDamage, projectileDamage, damageType, damageReduction, true);
    // Locked on a limb, it flies at the body.
    HitEntity& whole = target.Whole();
    currentTarget = &whole;
    haveTarget = true;
    // Until the first leg ends, the point it would fly at is where the target stands now.
    endPosition = whole.Position() + whole.NPCShootVectorOffset();
    havePosition = true;
    StartHoming();
}

void HomingProjectile::StartHoming() {
    // Worked out once from the pose at launch, so turning on the way does not move the point. A
    // zero FirstPoint gives a leg of no length, which ends in the first step.
    currentTargetPos = Position() + Right() * FirstPoint.x + Up() * FirstPoint.y + Forward() * FirstPoint.z;
    homingToFirstPos = true;
}

void HomingProjectile::SetSphere(bool on) {
    if (sphereCollider) sphereCollider->SetEnabled(on);
}

void HomingProjectile::LookAlong(const engine::Vec3& target) {
    const engine::Vec3 direction = target - Position();
    // With no distance to the target there is no direction to normalize, and the missile keeps its
    // rotation.
    if (engine::SqrLength(direction) > 0) SetRotation(engine::LookRotation(engine::Normalized(direction)));
}

void HomingProjectile::OnStep() {
    if (!flying) return;
    // Kept from before the move, since the homing sweep needs both ends of the step.
    const engine::Vec3 before = Position();
    if (isSimple) {
        // Arming is one-way: once the sphere is on, it stays on until DeInit, even if the missile
        // comes back near its start.
        if (sphereCollider && !sphereCollider->Enabled() &&
            engine::Distance(Position(), startPosition) >= kArmingDistance)
            SetSphere(true);
        if (sphereCollider && sphereCollider->Enabled() && rigidbody) {
            // A fast missile may pass through a thin thing between two steps: look ahead along its flight.
            const engine::Vec3 next = before + rigidbody->Velocity() * World().Time().Delta();
            const engine::Vec3 travel = next - before;
            const float length = engine::Length(travel);
            if (length > kMinSweep) {
                auto& physics = engine::App().State<engine::Physics>();
                const engine::QueryOptions options{.Mask = physics.CollisionMask(Owner().Layer),
                                                   .Triggers = engine::QueryTriggers::Ignore};
                for (const engine::RaycastHit& hit :
                     physics.SphereCastAll({before, travel / length}, sphereCollider->Radius(), length, options)) {
                    // The cast also reports the missile's own collider, which must not set it off.
                    if (!hit.Collider || hit.Collider->AttachedBody() == rigidbody.Get()) continue;
                    Strike(hit.Collider, hit.Point, hit.Normal);
                    // Strike has ended the flight and cleared its state, so the remaining hits
                    // must not be handled.
                    return;
                }
            }
        }
        return;
    }
    Fly(World().Time().Delta());
    // Fly wakes the sphere in the step that finishes the first leg, so that step is already swept;
    // the steps before it are not.
    if (flying && sphereCollider && sphereCollider->Enabled()) SweepFrom(before);
}

// Positions are measured from the leg's start by the metres flown, not added up step by step. At
// Speed 10 and a step of 0.02 s, homingStep grows by 0.2, so a 2 m leg takes about ten steps.
void HomingProjectile::Fly(float delta) {
    if (homingToFirstPos) {
        homingStep += delta * Speed;
        SetPosition(HomingLegPoint(startPosition, currentTargetPos, homingStep));
        LookAlong(currentTargetPos);
        if (engine::Distance(Position(), currentTargetPos) <= kFirstPointReach) {
            homingToFirstPos = false;
            homingToTarget = true;
            // The next leg starts where the missile really is, up to kFirstPointReach short of the
            // point, so it does not jump.
            startPosition = Position();
            homingStep = 0;
            SetSphere(true);
        }
        return;
    }
    if (!homingToTarget) return;
    // startPosition and homingStep stay as they are, so the flight carries on along the same line
    // in this very step.
    if (haveTarget && !currentTarget) {
        // The target went away: the missile flies on to where it last saw it.
        haveTarget = false;
    }
    if (haveTarget) {
        homingStep += delta * Speed;
        const engine::Vec3 aim = currentTarget->Position() + currentTarget->NPCShootVectorOffset();
        // Refreshed each step so that a last known point is at hand when the target goes.
        endPosition = aim;
        // The line is redrawn from the fixed start to the moving aim; once homingStep exceeds its
        // length, the missile sits on the aim.
        SetPosition(HomingLegPoint(startPosition, aim, homingStep));
        LookAlong(aim);
        return;
    }
    if (!havePosition) return;
    LookAlong(endPosition);
    homingStep += delta * Speed;
    SetPosition(HomingLegPoint(startPosition, endPosition, homingStep));
    // On arrival the missile stops moving but is still flying with its sphere awake, so it can be
    // set off by touch until Expire puts it away.
    if (engine::Distance(Position(), endPosition) <= kEndPointReach) havePosition = false;
}

// Writing the transform jumps over whatever lies between two positions, so the path just covered
// is cast afterwards. A step under kMinSweep is skipped, which also keeps the division by length
// sound.
bool HomingProjectile::SweepFrom(const engine::Vec3& from) {
    const engine::Vec3 travel = Position() - from;
    const float length = engine::Length(travel);
    if (length <= kMinSweep) return false;
    auto& physics = engine::App().State<engine::Physics>();
    const engine::QueryOptions options{.Mask = physics.CollisionMask(Owner().Layer),
                                       .Triggers = engine::QueryTriggers::Ignore};
    for (const engine::RaycastHit& hit :
         physics.SphereCastAll({from, travel / length}, sphereCollider->Radius(), length, options)) {
        if (!hit.Collider || hit.Collider->AttachedBody() == rigidbody.Get()) continue;
        Strike(hit.Collider, hit.Point, hit.Normal);
        return true;
    }
    return false;
}

void HomingProjectile::Strike(engine::Collider* other, const engine::Vec3& point, const engine::Vec3& normal) {
    // A sweep and a contact can report the same impact; the first one clears `flying` through
    // onHit, so the later one deals no second hit.
    if (!flying) return;
    // A wall or other thing without an entity takes no direct damage but still sets off the blast.
    if (HitEntity* entity = StruckEntity(other))
        entity->OnHit(DamageType::Explosion, currentOwner.Get(), ProjectileDamage, point, normal, 0);
    onHit();
}

void HomingProjectile::OnContactEnter(const engine::Contact& contact) {
    if (!flying || !sphereCollider || !sphereCollider->Enabled()) return;
    // A contact without points falls back to the missile's own position and a normal facing back
    // along its nose.
    const engine::Vec3 point = contact.Points.empty() ? Position() : contact.Points.front().Point;
    const engine::Vec3 normal = contact.Points.empty() ? -Forward() : contact.Points.front().Normal;
    Strike(contact.Other, point, normal);
}

void HomingProjectile::OnTriggerEnter(engine::Collider& other) {
    // Other sensors (pickups, water, damage areas) are no target.
    if (!flying || other.IsTrigger() || !sphereCollider || !sphereCollider->Enabled()) return;
    if (other.AttachedBody() && other.AttachedBody() == rigidbody.Get()) return;
    // A trigger brings no contact point, so the sphere's centre, turned from local into world
    // axes, stands in for it.
    const engine::Vec3 centre = Position() + Rotation() * sphereCollider->Center();
    Strike(&other, centre, -Forward());
}

// The blast is started before DeInit because that clears currentOwner, which the explosion takes
// as its initiator. Without a prefab, pool or copy, the missile still goes back.
void HomingProjectile::onHit() {
    if (ExplosionPrefab) {
        PoolManager* pool = Instances::Find<PoolManager>();
        engine::Object* copy = pool ? pool->GetFromPool(*ExplosionPrefab, Position()) : nullptr;
        if (Explosion* explosion = copy ? copy->Get<Explosion>() : nullptr)
            explosion->Init(currentOwner.Get(), ExplosionDamage, ExplosionRange);
    }
    DeInit();
}

engine::Routine HomingProjectile::Expire() {
    co_await engine::Seconds(MaxLifeTime);
    // Running out of time ends the flight without a blast, as onHit is not called.
    if (flying) DeInit();
}

void HomingProjectile::DeInit() {
    flying = false;
    StopRoutines();
    if (Trail) Trail->Owner().SetActive(false);
    if (rigidbody) {
        // Velocities are cleared only on a body that physics was moving, and this is checked
        // before the kinematic flag is reset below.
        if (!rigidbody->IsKinematic()) {
            rigidbody->SetVelocity(engine::kZero);
            rigidbody->SetAngularVelocity(engine::kZero);
        }
        rigidbody->SetIsKinematic(false);
    }
    SetSphere(false);
    currentOwner = nullptr;
    currentTarget = nullptr;
    homingToFirstPos = homingToTarget = haveTarget = havePosition = isSimple = false;
    // The object is returned only while the pool counts it as in use, so a missile that is not out
    // of the pool is left alone.
    if (PoolManager* pool = Instances::Find<PoolManager>(); pool && pool->IsInUse(Owner()))
        pool->ReturnToPool(&Owner());
}

}  // namespace game
