#include "game/combat/projectiles/Projectile.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/render/effects/TrailRenderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/combat/effects/HitEffect.h"
#include "game/combat/explosions/EffectArea.h"
#include "game/combat/explosions/Explosion.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"

namespace game {

REGISTER_TYPE(BallisticProjectile);
REGISTER_TYPE(EffectAreaProjectile);
REGISTER_TYPE(MineProjectile);

namespace {

/// Seconds between a mine's checks that it still lies in an active sector.
constexpr float kMineSectorCheckPeriod = 1;
/// How much the police mind a blast the player set off from a vehicle.
constexpr float kPoliceRelationFromVehicle = -0.5f;

void MindThePolice(const HitEntity* owner) {
    if (!owner || owner->Faction != Faction::Player) return;
    const PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    if (!interactions || !interactions->inVehicle) return;
    if (FactionsManager* factions = FactionsManager::Find())
        factions->ChangePlayerRelations(Faction::Police, kPoliceRelationFromVehicle);
}

/// Metres a flying projectile looks past its nose and its next step's travel: the solver may halt it this far
/// short of a wall, outside touching distance, where no contact would ever come.
constexpr float kImpactMargin = 0.05f;
/// Metres per second under which a projectile is taken to stand still and keeps its last heading.
constexpr float kHeadingMinSpeed = 0.01f;

PoolManager* Pool() {
    return Instances::Find<PoolManager>();
}

/// The smoke stops coming and fades where it is, then goes back to the pool; if it goes back sooner, it is
/// cleared.
void LeaveTrailBehind(engine::ParticleSystem* smoke, float lifetime) {
    PoolManager* pool = Pool();
    if (!smoke || !pool) return;
    smoke->Owner().SetParent(nullptr, true);
    smoke->Stop();
    pool->AddBeforeReturnEvent(&smoke->Owner(), {smoke, [smoke](engine::Object&) { smoke->Stop(true); }});
    pool->ReturnToPoolWithDelay(&smoke->Owner(), lifetime);
}

float StatMultiplier(const HitEntity* owner, StatsList stat) {
    const auto* player = dynamic_cast<const Player*>(owner);
    const float value = player ? player->stats.GetPlayerStat(stat) : 1;
    // A stat nobody upgraded reads 0; it must not take the blast away.
    return value > 0 ? value : 1;
}

}  // namespace

bool PassesThrough(const HitEntity* owner, const HitEntity& entity) {
    return owner && owner->Faction == Faction::Player && entity.Faction == Faction::Player;
}

void Projectile::Describe(engine::Fields<Projectile>& fields) {
    fields.Add("ExplosionPrefab", &Projectile::ExplosionPrefab);
    fields.Add("Trail", &Projectile::Trail);
    fields.Add("ExplosionRange", &Projectile::ExplosionRange);
    fields.Add("ExplosionDamage", &Projectile::ExplosionDamage);
    fields.Add("ExplosionForce", &Projectile::ExplosionForce);
    fields.Add("ProjectileDamage", &Projectile::ProjectileDamage);
    fields.Add("HitDamageType", &Projectile::HitDamageType);
    fields.Add("DefenceIgnorance", &Projectile::DefenceIgnorance);
}

void Projectile::Blast(float damage, float force) {
    if (!ExplosionPrefab) return;
    PoolManager* pool = Pool();
    engine::Object* copy = pool ? pool->GetFromPool(*ExplosionPrefab, Position()) : nullptr;
    Explosion* explosion = copy ? copy->Get<Explosion>() : nullptr;
    if (explosion && currentOwner) {
        explosion->Init(currentOwner.Get(), damage, ExplosionRange, force);
    } else if (copy) {
        // Nobody's burst hurts nobody; unarmed, the copy would never go off and never go back.
        pool->ReturnToPool(copy);
    }
}

void BallisticProjectile::Describe(engine::Fields<BallisticProjectile>& fields) {
    fields.Extends<Projectile>();
    fields.Add("DetachedTrail", &BallisticProjectile::DetachedTrail);
    fields.Add("DetachedTrailLifeTime", &BallisticProjectile::DetachedTrailLifeTime);
    fields.Add("MaxLifeTime", &BallisticProjectile::MaxLifeTime);
}

void BallisticProjectile::Init(HitEntity* projectileOwner) {
    Init(projectileOwner, 0, -1, DamageType::Explosion, 0);
}

void BallisticProjectile::Init(HitEntity* projectileOwner, float explosionMaxDamage, float projectileDamage,
                               DamageType damageType, float damageReduction) {
    currentOwner = projectileOwner;
    HitDamageType = damageType;
    DefenceIgnorance = damageReduction;
    if (explosionMaxDamage != -1) ExplosionDamage = explosionMaxDamage;
    if (projectileDamage != -1) ProjectileDamage = projectileDamage;
    finalExplosionDamage = ExplosionDamage * StatMultiplier(projectileOwner, StatsList::ExplosionDamageMult);
    finalExplosionForce = ExplosionForce * StatMultiplier(projectileOwner, StatsList::ExplosionForceMult);
    rigidBody = Get<engine::Rigidbody>();
    if (Trail) {
        Trail->Clear();
        Trail->Owner().SetActive(true);
    }
    flying = true;
    heading = engine::kZero;
    AttachDetachedTrail();
    // A rocket into the sky touches nothing; it must come back to the pool all the same.
    if (MaxLifeTime > 0) Start(Expire());
}

void BallisticProjectile::AttachDetachedTrail() {
    PoolManager* pool = Pool();
    if (!DetachedTrail || !pool || !pool->IsInUse(Owner())) return;
    engine::Object* trail = pool->GetFromPool(*DetachedTrail, Position(), Rotation());
    auto* smoke = trail ? trail->Get<engine::ParticleSystem>() : nullptr;
    if (!smoke) return;
    trail->SetParent(&Owner(), false);
    trail->SetLocalPose(engine::kZero, engine::kIdentity);
    smoke->Play();
    const engine::Ref<engine::ParticleSystem> left = smoke;
    pool->AddBeforeReturnEvent(&Owner(), {this, [left, lifetime = DetachedTrailLifeTime](engine::Object&) {
                                              LeaveTrailBehind(left.Get(), lifetime);
                                          }});
}

engine::Routine BallisticProjectile::Expire() {
    co_await engine::Seconds(MaxLifeTime);
    if (flying) DeInit();
}

void BallisticProjectile::OnStep() {
    if (!flying || !rigidBody) return;
    const engine::Vec3 velocity = rigidBody->Velocity();
    const float speed = engine::Length(velocity);
    if (speed > kHeadingMinSpeed) heading = velocity / speed;
    if (engine::SqrLength(heading) == 0) heading = Forward();
    // Projectiles find what they strike by looking ahead, not only by contacts: a fast one can be stopped by the
    // solver's sweep a little short of a wall and hang there untouched.
    const auto* capsule = Get<engine::CapsuleCollider>();
    const float radius = capsule ? capsule->Radius() : 0;
    const float nose = capsule ? capsule->Height() / 2 - radius : 0;
    const float reach = speed * World().Time().Delta() + nose + kImpactMargin;
    const engine::Vec3 from = Position();
    auto& physics = engine::App().State<engine::Physics>();
    const engine::QueryOptions options{.Mask = physics.CollisionMask(Owner().Layer),
                                       .Triggers = engine::QueryTriggers::Ignore};
    for (const engine::RaycastHit& hit : physics.SphereCastAll({from, heading}, radius, reach, options)) {
        if (!hit.Collider || hit.Collider->AttachedBody() == rigidBody.Get()) continue;
        if (IsShootersOwn(currentOwner.Get(), *hit.Collider)) continue;
        const HitEntity* entity = StruckEntity(hit.Collider);
        if (entity && (entity == currentOwner.Get() || PassesThrough(currentOwner.Get(), *entity))) continue;
        Impact(hit.Collider, hit.Point, hit.Normal);
        return;
    }
}

void BallisticProjectile::OnContactEnter(const engine::Contact& contact) {
    if (!flying) return;
    const engine::Vec3 point = contact.Points.empty() ? Position() : contact.Points.front().Point;
    const engine::Vec3 normal = contact.Points.empty() ? -Forward() : contact.Points.front().Normal;
    Impact(contact.Other, point, normal);
}

void BallisticProjectile::Impact(engine::Collider* other, const engine::Vec3& point, const engine::Vec3& normal) {
    HitEntity* entity = StruckEntity(other);
    if (entity) {
        if (PassesThrough(currentOwner.Get(), *entity)) return;
        entity->OnHit(HitDamageType, currentOwner.Get(), ProjectileDamage, point, normal, DefenceIgnorance);
        MindThePolice(currentOwner.Get());
    } else if (HitDamageType == DamageType::Bullet && !ExplosionPrefab) {
        // A round that bursts into nothing strikes sparks off a wall or the street; what it hurts shows its own hit.
        if (SparksHitEffect* sparks = SparksHitEffect::Instance()) sparks->Emit(point);
    }
    onHit();
}

void BallisticProjectile::onHit() {
    Blast(finalExplosionDamage, finalExplosionForce);
    DeInit();
}

void BallisticProjectile::DeInit() {
    flying = false;
    StopRoutines();
    if (Trail) Trail->Owner().SetActive(false);
    if (rigidBody) {
        rigidBody->SetVelocity(engine::kZero);
        rigidBody->SetAngularVelocity(engine::kZero);
    }
    currentOwner = nullptr;
    if (PoolManager* pool = Pool(); pool && pool->IsInUse(Owner())) pool->ReturnToPool(&Owner());
}

void EffectAreaProjectile::Describe(engine::Fields<EffectAreaProjectile>& fields) {
    fields.Extends<BallisticProjectile>();
    fields.Add("AreaEffectPrefab", &EffectAreaProjectile::AreaEffectPrefab).Required();
    fields.Add("ReturnToPoolDelay", &EffectAreaProjectile::ReturnToPoolDelay);
}

void EffectAreaProjectile::Impact(engine::Collider* other, const engine::Vec3& point, const engine::Vec3& normal) {
    HitEntity* entity = StruckEntity(other);
    if (entity && entity == currentOwner.Get()) return;
    if (entity) entity->OnHit(HitDamageType, currentOwner.Get(), ProjectileDamage, point, normal, DefenceIgnorance);
    AreaHit();
}

void EffectAreaProjectile::AreaHit() {
    PoolManager* pool = Pool();
    if (ExplosionPrefab && pool) {
        engine::Object* copy = pool->GetFromPool(*ExplosionPrefab, Position());
        if (Explosion* explosion = copy ? copy->Get<Explosion>() : nullptr)
            explosion->Init(currentOwner.Get(), ExplosionDamage, ExplosionRange);
    }
    effectArea = nullptr;
    effectAreaScript = nullptr;
    // The patch lies level where the grenade burst, whatever way it was flying.
    engine::Object* area = pool ? pool->GetFromPool(*AreaEffectPrefab, Position(), engine::kIdentity) : nullptr;
    if (EffectArea* script = area ? area->Get<EffectArea>() : nullptr) {
        effectArea = area;
        effectAreaScript = script;
        script->Activate(currentOwner.Get());
    }
    DeInit();
}

void EffectAreaProjectile::DeInit() {
    if (PoolManager* pool = Pool(); pool && effectArea && pool->IsInUse(*effectArea)) {
        const float duration = effectAreaScript ? effectAreaScript->EffectDuration : 0;
        pool->ReturnToPoolWithDelay(effectArea.Get(), ReturnToPoolDelay + duration);
    }
    // Handed over once: a later use that ends without a burst must not put this area away again.
    effectArea = nullptr;
    BallisticProjectile::DeInit();
}

void MineProjectile::Describe(engine::Fields<MineProjectile>& fields) {
    fields.Extends<BallisticProjectile>();
    fields.Add("OnTriggerContact", &MineProjectile::OnTriggerContact);
    fields.Add("NotUsedOnFriends", &MineProjectile::NotUsedOnFriends);
    fields.Add("MineActivateTimer", &MineProjectile::MineActivateTimer);
}

void MineProjectile::OnEnable() {
    activated = false;
    flying = true;
    Start(Arming());
    Start(WatchSector());
}

engine::Routine MineProjectile::Arming() {
    co_await engine::RealSeconds(MineActivateTimer);
    activated = true;
}

engine::Routine MineProjectile::WatchSector() {
    // Mines outside the active sectors go back to the pool, armed or not, checked once a second.
    while (true) {
        co_await engine::Seconds(kMineSectorCheckPeriod);
        auto* sectors = Instances::Find<SectorManager>();
        if (sectors && !sectors->IsInActiveSector(Owner())) {
            DeInit();
            co_return;
        }
    }
}

void MineProjectile::Strike(HitEntity& entity, const engine::Vec3& at, const engine::Vec3& direction) {
    entity.OnHit(HitDamageType, currentOwner.Get(), ProjectileDamage, at, direction, DefenceIgnorance);
    onHit();
}

void MineProjectile::OnContactEnter(const engine::Contact& contact) {
    if (!activated || !contact.Other) return;
    HitEntity* entity = StruckEntity(contact.Other);
    if (!entity) return;
    if (NotUsedOnFriends && PassesThrough(currentOwner.Get(), *entity)) return;
    const engine::Vec3 point = contact.Points.empty() ? Position() : contact.Points.front().Point;
    const engine::Vec3 normal = contact.Points.empty() ? engine::kUp : contact.Points.front().Normal;
    entity->OnHit(HitDamageType, currentOwner.Get(), ProjectileDamage, point, normal, DefenceIgnorance);
    MindThePolice(currentOwner.Get());
    onHit();
}

void MineProjectile::OnTriggerEnter(engine::Collider& other) {
    if (!OnTriggerContact || !activated) return;
    HitEntity* entity = StruckEntity(&other);
    if (!entity || PassesThrough(currentOwner.Get(), *entity)) return;
    Strike(*entity, other.Owner().Position(), other.Owner().Position() - Position());
}

void MineProjectile::onHit() {
    activated = false;
    Blast(finalExplosionDamage, finalExplosionForce);
    DeInit();
}

}  // namespace game
