/*
 * Turns hits into damage, death and reports. `OnHit` applies the defence, records the attacker and
 * then spends armour or health. When health runs out a stored kit may save the player; otherwise
 * `OnDie` marks the entity dead and `ReportDeath` tells the registry, the listeners and the quest
 * hub, in that order. `Killer` reads the records that `OnHit` leaves behind. The free functions at
 * the end work out whom a collider belongs to.
 */
#include "game/combat/HitEntity.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/combat/BodyArmorManager.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/EntityManager.h"
#include "game/combat/effects/HitEffect.h"
#include "game/economy/displays/PlayerEquipmentItemDisplay.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/shop/ShopManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/quests/GameEventManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {
namespace {

/// Health and the armour stat are taken whole by a hit; a defence's room for capacity.
constexpr int kDefenceCapacity = 10;

}  // namespace

REGISTER_TYPE(HitEntity);

float DamageAfterDefence(float damage, float defence, float defenceReduction) {
    // Defence is a fraction of the damage. A hit of 50 against 0.4 with a reduction of 0.1 loses
    // 0.3 of itself and deals 35; with a reduction of 0.6 nothing is removed and it deals the full
    // 50.
    const float removed = defence > defenceReduction ? std::min(defence - defenceReduction, 1.0f) : 0.0f;
    return damage - removed * damage;
}

void HitEntity::Describe(engine::Fields<HitEntity>& fields) {
    fields.Add("Faction", &HitEntity::Faction);
    fields.Add("MainCollider", &HitEntity::MainCollider);
    fields.Add("HitEffect", &HitEntity::HitEffect);
    fields.Add("Immortal", &HitEntity::Immortal);
    fields.Add("Health", &HitEntity::Health);
    fields.Add("Defence", &HitEntity::Defence);
    fields.Add("ExperienceForAKill", &HitEntity::ExperienceForAKill);
    fields.Add("NpcShootVectorOffset", &HitEntity::npcShootVectorOffset);
    fields.Add("IsDebug", &HitEntity::IsDebug);
    fields.Operation("OnDieEventCaller", &HitEntity::OnDieEventCaller);
}

void HitEntity::OnCreate() {
    Defence.Init(kDefenceCapacity);
    Health.Setup();
}

engine::Vec3 HitEntity::NPCShootVectorOffset() const {
    // Only the offset is turned to world axes; the entity's position is not added in.
    return Right() * npcShootVectorOffset.x + Up() * npcShootVectorOffset.y + Forward() * npcShootVectorOffset.z;
}

void HitEntity::Initialization(bool setUpHealth, bool registerIManager) {
    DiedEvent.Clear();
    isDead = false;
    // A pooled body used again must not have its next deaths counted for the ability that killed it before.
    KilledByAbillity = WeaponNameList::None;
    ForgetAttackers();
    if (setUpHealth) Health.Setup();
    if (registerIManager) EntityManager::Instance().Register(this);
    LastDamageType = DamageType::Instant;
}

void HitEntity::Drowning(float /*waterHeight*/, float /*drowningDamageCounter*/) {}

void HitEntity::Resurrect(bool registerInManager) {
    // Unlike `Initialization`, this keeps the `DiedEvent` listeners, so they hear of the next
    // death too.
    if (!isDead) return;
    Health.Setup();
    isDead = false;
    ForgetAttackers();
    if (registerInManager) EntityManager::Instance().Register(this);
    // Raised last, so listeners see the entity alive, at full health and, if asked for,
    // registered.
    ResurrectedEvent.Raise();
}

void HitEntity::Die() {
    Die(nullptr);
}

void HitEntity::Die(HitEntity* lastHitOwner) {
    // The doubling covers a defence against `Instant` of up to one half: 80 health makes a hit of
    // 160, which is halved to 80 and still empties it.
    OnHit(DamageType::Instant, lastHitOwner, Health.Current * 2, engine::kZero, engine::kZero, 0);
}

bool HitEntity::IsCurrentPlayer() const {
    const PlayerManager* manager = PlayerManager::Instance();
    return manager && manager->Player.Get() == this;
}

void HitEntity::OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
                      const engine::Vec3& hitVector, float defenceReduction) {
    if (isDead) return;
    damage = DamageAfterDefence(damage, Defence.GetValue(damageType), defenceReduction);
    LastHitOwner = owner;
    // A hit without an owner leaves the earlier attacker and his time in place, which is what
    // `Killer` falls back on after a fall or a drowning.
    if (owner) {
        lastAttacker = owner;
        lastAttackTime = World().Time().Now();
    }
    LastHitVector = hitVector;
    LastDamage = damage;
    LastDamageType = damageType;
    if (!Immortal) {
        BodyArmorManager* armour = IsCurrentPlayer() ? BodyArmorManager::Instance() : nullptr;
        // Water goes past the armour straight to the health.
        if (armour && damageType != DamageType::Water && armour->BodyArmor.Current > 0) {
            // The armour takes the whole hit, however little of it is left.
            armour->Change(-damage);
        } else {
            Health.Change(-damage);
        }
        OnHitEvent.Raise(owner);
        // The order of the two tests matters: `UsedHealthKit` spends a kit, so it may be asked
        // only once the health has run out.
        if (Health.Current <= 0 && !UsedHealthKit(damageType)) OnDie();
        DamageEvent.Raise(damage, owner);
    }
    SpecifficEffect(hitPos);
}

bool HitEntity::UsedHealthKit(DamageType damageType) {
    // Other kinds of damage, `Instant` among them, never spend a kit, so `Die` cannot be undone by
    // one.
    if (damageType != DamageType::MeleeHit && damageType != DamageType::Bullet) return false;
    if (!IsCurrentPlayer()) return false;
    ShopManager* shop = ShopManager::Instance();
    GameItem* kit = shop ? shop->healthGameItem.Get() : nullptr;
    if (!kit) return false;
    const bool inGems = kit->ShopVariables.gemPrice;
    // The count is kept under the kit's currency, so the read and the write below must pass the
    // same `inGems`.
    const int owned = ShopManager::GetBIValue(kit->ID, inGems);
    if (owned <= 0) return false;
    ShopManager::SetBIValue(kit->ID, owned - 1, inGems);
    // The kit's button on the screen counts down with it.
    PlayerEquipmentItemDisplay::CallEvent(kit, owned - 1);
    // The downcast rests on the `IsCurrentPlayer` check above and must stay behind it.
    static_cast<Player*>(this)->AddHealth(Health.Max);
    return true;
}

void HitEntity::SpecifficEffect(const engine::Vec3& hitPos) {
    if (HitEffect == HitEffectType::Blood) {
        if (BloodHitEffect* blood = BloodHitEffect::Instance()) blood->Emit(hitPos);
    } else if (HitEffect == HitEffectType::Sparks) {
        if (SparksHitEffect* sparks = SparksHitEffect::Instance()) sparks->Emit(hitPos);
    }
}

bool HitEntity::OnHealthPickUp(float hp) {
    if (!isDead && Health.Current < Health.Max) Health.Change(hp);
    return false;
}

HitEntity* HitEntity::Killer() const {
    if (LastHitOwner) return LastHitOwner.Get();
    // Suppose a blow lands at 50 and a fall kills at 58: the attacker gets the kill, as he still
    // would at exactly 60. At 61 nobody does. A last hit with an owner is credited above without
    // any time limit.
    if (!lastAttacker || World().Time().Now() - lastAttackTime > kKillCreditTime) return nullptr;
    return lastAttacker.Get();
}

void HitEntity::ForgetAttackers() {
    lastAttacker = nullptr;
}

void HitEntity::OnDie() {
    if (isDead) return;
    // Set before the reports, so a listener that hits or kills this entity again is turned away
    // and the death is booked once.
    isDead = true;
    ReportDeath();
}

void HitEntity::ReportDeath() {
    // The registry comes first, so `DiedEvent` listeners already find the entity among the killed.
    EntityManager::Instance().OnDeath(this);
    DiedEvent.Raise();
    if (GameEventManager* hub = GameEventManager::Find()) {
        hub->Event.NpcKilledEvent(Position(), Faction, this, Killer());
    }
}

HitEntity* StruckEntity(const engine::Collider* collider) {
    if (!collider) return nullptr;
    // Asked first, so a blow on a figure in a seat reaches the figure and not the vehicle above
    // it.
    if (HitEntity* entity = collider->FindInParents<HitEntity>()) return entity;
    if (const ICarHitEntity* part = collider->FindInParents<ICarHitEntity>()) return part->GetCarHitEntity();
    // A vehicle is built of several boxes, its cabin, its turret, its tail, and only one carries its health: a blow on
    // any of them strikes the vehicle.
    DrivableVehicle* vehicle = collider->FindInParents<DrivableVehicle>();
    return vehicle ? vehicle->GetVehicleStatus() : nullptr;
}

bool IsShootersOwn(const HitEntity* shooter, const engine::Collider& collider) {
    if (!shooter) return false;
    if (collider.Owner().IsChildOf(shooter->Owner())) return true;
    const auto standsFor = [shooter](const HitEntity* entity) {
        if (!entity) return false;
        const auto* seat = dynamic_cast<const DriverStatus*>(entity);
        // A traffic driver's figure has no original driver; the null it gives cannot match, as
        // `shooter` is known to be set here.
        return entity == shooter || (seat && seat->OriginalDriver() == shooter);
    };
    // `Whole()` leads from a body part to the entity it belongs to, which catches limbs that do
    // not hang under the shooter's own object.
    if (HitEntity* struck = collider.FindInParents<HitEntity>(); struck && standsFor(&struck->Whole())) return true;
    // The figure in his seat hangs under his vehicle, and so it is the vehicle of whomever it stands for.
    const DrivableVehicle* vehicle = collider.FindInParents<DrivableVehicle>();
    // An empty driver's seat gives null, which `standsFor` answers with false, so a vehicle nobody
    // drives is not the shooter's.
    return vehicle && standsFor(vehicle->CurrentDriver.Get());
}

}  // namespace game
