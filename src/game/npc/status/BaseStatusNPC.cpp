#include "game/npc/status/BaseStatusNPC.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Queries.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/EntityManager.h"
#include "game/economy/stats/StatsManager.h"
#include "game/foundation/app/GameManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/pickups/PickUpManager.h"

namespace game {

REGISTER_TYPE(BaseStatusNPC);

namespace {

constexpr float kBehindDot = 0.2f;
// A pickup's half-width and a little: a drop this far from a wall is one the hero can step onto.
constexpr float kDropClearance = 0.35f;
// The sweep runs this high above the feet, its ball over the kerb and the ground's bumps.
constexpr float kDropSweepHeight = 0.6f;
// Short of the wall the sweep met, so that the ball's own check there does not touch it.
constexpr float kDropGap = 0.05f;

engine::LayerMask SolidForDrops() {
    engine::LayerMask mask = engine::MaskOf(engine::layers::kDefault) | engine::MaskOf(engine::layers::kBigDynamic);
    for (const char* name : {"SimpleStaticObject", "ComplexStaticObject"}) {
        if (const int layer = engine::LayerNamed(name); layer >= 0) mask |= engine::MaskOf(layer);
    }
    return mask;
}

/// How far the drop's ball gets from the body along `direction`, up to `length`; 0 where it would end in something.
float ClearRun(engine::Physics& physics, const engine::Vec3& from, const engine::Vec3& direction, float length) {
    const engine::QueryOptions solid{.Mask = SolidForDrops(), .Triggers = engine::QueryTriggers::Ignore};
    float run = length;
    if (auto hit = physics.SphereCast({from, direction}, kDropClearance, length, solid)) run = hit->Distance - kDropGap;
    // Nor does it see a face its ball starts against, a house front he lies at; a ray from his middle does. A house
    // baked as one mesh is a shell, so past its face the ball's own check below finds nothing either, and the drop
    // lay inside, out of the hero's reach.
    if (auto hit = physics.Raycast({from, direction}, length + kDropClearance, solid)) {
        run = std::min(run, hit->Distance - kDropClearance - kDropGap);
    }
    run = std::max(run, 0.0f);
    // The sweep does not see what its ball starts in (the car that struck, a wall he lies against).
    if (!physics.OverlapSphere(from + direction * run, kDropClearance, solid).empty()) return 0;
    return run;
}

}  // namespace

float CollisionImpact(const engine::Vec3& relativeVelocity, const engine::Vec3& normal, const engine::Vec3& forward,
                      bool bigDynamic) {
    float impact = engine::Dot(relativeVelocity, normal);
    if (bigDynamic) impact *= BaseStatusNPC::OnBigDynamicCollisionForceCounter;
    if (engine::SqrLength(relativeVelocity) > 0 &&
        engine::Dot(forward, engine::Normalized(relativeVelocity)) > kBehindDot) {
        impact *= BaseStatusNPC::OnBackCollisionRelativeForceCouter;
    }
    return impact;
}

bool KnocksDown(float impact) {
    return std::fabs(impact) >= BaseStatusNPC::kKnockDownImpact;
}

float CollisionDamage(float impact) {
    return std::max(impact, 0.0f) * BaseStatusNPC::kCollisionDamageFactor;
}

DropDecision DecideDrop(float playerHealth, float playerMaxHealth, float healthChanceStat, float armorChanceStat,
                        float draw1, float draw2, bool transformerNpc, bool transformersGame) {
    DropDecision drop;
    const float healthThreshold = 1 - healthChanceStat / BaseStatusNPC::kPickupStatScale;
    const float armorThreshold = 1 - armorChanceStat / BaseStatusNPC::kPickupStatScale;
    if (playerHealth > BaseStatusNPC::MinPlayerHealthProcentForHealthPack * playerMaxHealth) {
        if (transformersGame) {
            drop.Energy = transformerNpc;
            return drop;
        }
        drop.HealthPack = draw1 > healthThreshold;
        drop.BodyArmor = draw2 > armorThreshold;
        drop.Money = true;
        return drop;
    }
    drop.HealthPack = draw1 > healthThreshold;
    drop.BodyArmor = draw2 > armorThreshold;
    return drop;
}

engine::Vec3 ClearDropPoint(const engine::Vec3& body, const engine::Vec3& offset) {
    const engine::Vec3 flat = engine::Flat(offset);
    const float length = engine::Length(flat);
    if (length <= 0) return body + offset;
    engine::Physics& physics = engine::App().State<engine::Physics>();
    const engine::Vec3 from = body + engine::kUp * kDropSweepHeight;
    const engine::Vec3 wanted = flat / length;
    const engine::Vec3 side = engine::Cross(engine::kUp, wanted);
    // The side it was meant for first, then either side of it, then behind.
    engine::Vec3 best = wanted;
    float bestRun = -1;
    for (const engine::Vec3& direction : {wanted, side, -side, -wanted}) {
        const float run = ClearRun(physics, from, direction, length);
        if (run >= length) return body + direction * length + engine::kUp * offset.y;
        if (run > bestRun) {
            bestRun = run;
            best = direction;
        }
    }
    return body + best * bestRun + engine::kUp * offset.y;
}

void BaseStatusNPC::Describe(engine::Fields<BaseStatusNPC>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("canDropEnergy", &BaseStatusNPC::canDropEnergy);
    fields.Add("isTransformer", &BaseStatusNPC::isTransformer);
}

void BaseStatusNPC::OnCreate() {
    HitEntity::OnCreate();
    baseNpc = Get<game::BaseNPC>();
    slowUpdateProc.emplace([this] { SlowUpdate(); }, 1.0f);
}

void BaseStatusNPC::Init() {
    Initialization(true, true);
}

void BaseStatusNPC::DeInit() {}

void BaseStatusNPC::OnEnable() {
    lastPosition = Position();
    checkSpeedTimer = CheckSpeedTime;
}

void BaseStatusNPC::OnStep() {
    slowUpdateProc->ProceedOnFixedUpdate();
}

void BaseStatusNPC::SlowUpdate() {
    const float delta = slowUpdateProc->DeltaTime();
    const engine::Vec3 position = Position();
    const float speed = delta > 0 ? engine::Length(engine::Flat(position - lastPosition)) / delta : 0;
    lastPosition = position;
    if (checkSpeedTimer > 0) {
        checkSpeedTimer -= delta;
        return;
    }
    if (speed > MinVelocityToFall && !IsDead()) KnockOver(false, engine::kZero);
}

void BaseStatusNPC::OnStatusAlarm(HitEntity* disturber) {
    if (baseNpc) baseNpc->OnAlarm(disturber);
}

void BaseStatusNPC::OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& hitPoint,
                          const engine::Vec3& hitVector, float defenceReduction) {
    if (owner) EntityManager::Instance().OverallAlarm(owner, this, Position(), AlarmShoutRange);
    HitEntity::OnHit(type, owner, damage, hitPoint, hitVector, defenceReduction);
}

void BaseStatusNPC::OnContactEnter(const engine::Contact& contact) {
    if (contact.Points.empty() || contact.Other == nullptr) return;
    OnCollision(contact.RelativeVelocity, contact.Points.front().Normal, contact.Points.front().Point,
                &contact.Other->Owner());
}

void BaseStatusNPC::OnCollision(const engine::Vec3& relativeVelocity, const engine::Vec3& normal,
                                const engine::Vec3& point, engine::Object* other) {
    if (IsDead()) return;
    static const int bigDynamic = engine::LayerNamed("BigDynamic");
    const float impact = CollisionImpact(relativeVelocity, normal, Forward(), other && other->Layer == bigDynamic);
    if (!KnocksDown(impact)) return;
    HitEntity* attacker = FindCollisionDriver(other);
    OnHit(DamageType::Collision, attacker, CollisionDamage(impact), point, engine::Normalized(normal), 0);
    // A hit that killed has laid the body down already; a second ragdoll would be a second corpse.
    if (IsDead()) return;
    KnockOver(true, relativeVelocity);
}

HitEntity* BaseStatusNPC::FindCollisionDriver(engine::Object* other) {
    if (other == nullptr) return nullptr;
    // The driver of the vehicle that struck, or nobody: the hero's own body sprinting or flying into someone knocks
    // him down without it being the hero's crime.
    auto* vehicle = other->FindInParents<VehicleStatus>();
    return vehicle ? vehicle->GetVehicleDriver() : nullptr;
}

void BaseStatusNPC::KnockOver(bool /*byCollision*/, const engine::Vec3& /*force*/) {}

void BaseStatusNPC::DropPickup() {
    // Without a player (a street under test) the drop is a healthy player's.
    float health = 1;
    float maxHealth = 1;
    if (PlayerManager* players = PlayerManager::Instance(); players && players->Player) {
        health = players->Player->Health.Current;
        maxHealth = players->Player->Health.Max;
    }
    const StatsManager* stats = StatsManager::Instance();
    const float healthStat = stats ? stats->GetPlayerStat(StatsList::HealthPickupChance) : 0;
    const float armorStat = stats ? stats->GetPlayerStat(StatsList::BodyArmorPickupChance) : 0;
    auto& random = engine::App().Random();
    const float draw1 = random.Value();
    const float draw2 = random.Value();
    GameManager* game = GameManager::Instance();
    const DropDecision drop = DecideDrop(health, maxHealth, healthStat, armorStat, draw1, draw2, isTransformer,
                                         game && game->IsTransformersGame);
    PickUpManager& pickups = PickUpManager::Instance();
    const engine::Vec3 position = Position();
    // A body that fell against a wall drops on the open side of it, not inside the house.
    try {
        if (drop.Energy) pickups.GenerateEnergyOnPoint(ClearDropPoint(position, Right()));
        if (drop.HealthPack)
            pickups.GenerateHealthPackOnPoint(ClearDropPoint(position, Forward()), HealthPackType::Large);
        if (drop.BodyArmor) pickups.GenerateBodyArmorOnPoint(ClearDropPoint(position, -Forward()));
        if (drop.Money) pickups.GenerateMoneyOnPoint(ClearDropPoint(position, Right()));
    } catch (const std::runtime_error& error) {
        engine::LogError("{}", error.what());
    }
}

void BaseStatusNPC::OnDie() {
    if (IsDead()) return;
    HitEntity::OnDie();
    DropPickup();
    if (!PoolManager::Instance().ReturnToPool(&Owner())) Owner().SetActive(false);
}

}  // namespace game
