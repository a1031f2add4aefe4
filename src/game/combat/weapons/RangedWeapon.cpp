/*
 * A gun answers what state it is in, and an attack goes through only when that answer is to shoot.
 * PrepareAttack then stamps the time and spends ammunition, and FirePellets casts a ray per pellet
 * and passes on damage, traces and alarms. Rounds sit in the cartridge and in a reserve, which is
 * the ammo container once Init has fetched one and the gun's own count otherwise; an energy cost
 * draws on the player's stamina instead. Init sets the player, and DeInit hands loaded rounds back
 * before letting him go.
 */
#include "game/combat/weapons/RangedWeapon.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Application.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/camera/MultiCamera.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/EntityManager.h"
#include "game/combat/HitEntity.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/effects/WeaponManager.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/status/BodyPartDamageReciever.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/services/help/HelpfullAdsManager.h"

namespace game {

REGISTER_TYPE(RangedWeapon);
REGISTER_TYPE(MinigunRangedWeapon);
REGISTER_TYPE(EnergyAmmoRangedWeapon);
REGISTER_TYPE(FireEyes);

namespace {

constexpr float kFullCircle = 360;

}  // namespace

engine::Vec3 ScatterOffset(float scatterAngle, float maxRadius, float statMultiplier, float r, float angleDegrees,
                           const engine::Vec3& right, const engine::Vec3& up) {
    if (scatterAngle == 0) return engine::kZero;
    const float radius = r * r * maxRadius * statMultiplier;
    const float angle = angleDegrees * engine::kDegToRad;
    return radius * (std::sin(angle) * up + std::cos(angle) * right);
}

// Moves what fits, limited by what is there: with 12 of 30 loaded, a reserve of 50 gives 18 and
// one of 10 gives 10. The inner max keeps the upper bound at 0 for an overfull cartridge, because
// std::clamp must not get an upper bound below the lower one.
int ReloadTake(int reserve, int cartridge, int capacity) {
    return std::clamp(reserve, 0, std::max(0, capacity - cartridge));
}

void RangedWeapon::Describe(engine::Fields<RangedWeapon>& fields) {
    fields.Extends<Weapon>();
    fields.Add("RangedWeaponType", &RangedWeapon::RangedWeaponType);
    fields.Add("BigGun", &RangedWeapon::BigGun);
    fields.Add("ShotSfx", &RangedWeapon::ShotSfx);
    fields.Add("Tracer", &RangedWeapon::Tracer);
    fields.Add("RechargeSound", &RangedWeapon::RechargeSound);
    fields.Add("ShotgunBulletsCount", &RangedWeapon::ShotgunBulletsCount);
    fields.Add("RechargeDelay", &RangedWeapon::RechargeDelay);
    fields.Add("ScatterAngle", &RangedWeapon::ScatterAngle);
    fields.Add("FireKickPower", &RangedWeapon::FireKickPower);
    fields.Add("IsFiniteAmmo", &RangedWeapon::IsFiniteAmmo);
    fields.Add("ShootAlarmRange", &RangedWeapon::ShootAlarmRange);
    fields.Add("Muzzle", &RangedWeapon::Muzzle);
    fields.Add("IgnoreMuzzleDirection", &RangedWeapon::IgnoreMuzzleDirection);
    fields.Add("RangedFireDistanceNPC", &RangedWeapon::RangedFireDistanceNPC);
    fields.Add("AmmoCartridgeCapacity", &RangedWeapon::AmmoCartridgeCapacity);
    fields.Add("AmmoOutOfCartridgeCount", &RangedWeapon::AmmoOutOfCartridgeCount);
    fields.Add("EnergyCost", &RangedWeapon::EnergyCost);
}

void RangedWeapon::OnCreate() {
    Archetype = WeaponArchetype::Ranged;
    Weapon::OnCreate();
    // The tangent turns the angle into an offset for a direction of length 1: 45 degrees would
    // give a radius of 1. It is worked out here and stored, so changing ScatterAngle afterwards
    // does not alter the radius.
    maxScatterRadius = std::tan(ScatterAngle * engine::kDegToRad);
    if (DebugLog) engine::LogInfo("{} scatter radius {}", Owner().Name, maxScatterRadius);
    if (!Muzzle) Muzzle = Owner().Find(MuzzleName);
    if (!Muzzle) engine::LogError("Can't find Muzzle");
    if (WeaponObjects.empty()) WeaponObjects.emplace_back(&Owner());
}

void RangedWeapon::Init() {
    Weapon::Init();
    player = dynamic_cast<game::Player*>(WeaponOwner());
    if (player) {
        if (AmmoManager* ammo = AmmoManager::Instance()) AmmoContainer = ammo->GetContainer(AmmoType);
    }
    if (IsCartridgeEmpty()) RechargeFinish();
}

void RangedWeapon::DeInit() {
    AmmoChangedEvent = {};
    RechargeStartedEvent = {};
    // A reload cut short by putting the gun away is given up, not finished as the gun is hidden: finished, it would
    // fill the cartridge of a gun that is no longer drawn, and those rounds would be lost from the reserve at a quit.
    // Drawn again, the empty gun reloads at once.
    if (IsRecharging) {
        recharge.Stop();
        IsRecharging = false;
    }
    // Has to come before player is cleared: the save inside Discharge goes through only for the
    // default player, and without him the returned rounds would not be written.
    Discharge();
    Weapon::DeInit();
    player = nullptr;
}

// Switched off in mid-reload, the gun completes it at once, since the stopped routine will not
// come back to do so. DeInit clears IsRecharging beforehand, so a gun being put away does not take
// this path.
void RangedWeapon::OnDisable() {
    if (IsRecharging) {
        recharge.Stop();
        RechargeFinish();
    }
}

int RangedWeapon::AmmoInCartridgeCount() const {
    if (player && EnergyCost > 0) return static_cast<int>(player->Stamina() / EnergyCost);
    return ammoInCartridgeCount;
}

int RangedWeapon::Reserve() const {
    return AmmoContainer ? AmmoContainer->AmmoCount() : AmmoOutOfCartridgeCount;
}

int RangedWeapon::AmmoCount() const {
    return ammoInCartridgeCount + Reserve();
}

std::string RangedWeapon::AmmoCountText() const {
    if (!IsFiniteAmmo) return fmt::format("{}", AmmoInCartridgeCount());
    return fmt::format("{} / {}", AmmoInCartridgeCount(), Reserve());
}

engine::Vec3 RangedWeapon::ScatterVector() {
    if (ScatterAngle == 0) return engine::kZero;
    engine::Random& random = engine::App().Random();
    const float r = random.Value();
    const float angle = random.Range(0.0f, kFullCircle);
    const float stat = player ? player->stats.GetPlayerStat(StatsList::ScatterBullets) : 1;
    const engine::Object* basis = Muzzle ? Muzzle.Get() : (WeaponOwner() ? &WeaponOwner()->Owner() : &Owner());
    // A stat not upgraded reads 0; that must not take the scatter away.
    return ScatterOffset(ScatterAngle, maxScatterRadius, stat > 0 ? stat : 1, r, angle, basis->Right(), basis->Up());
}

engine::Vec3 RangedWeapon::MuzzlePosition() const {
    return Muzzle ? Muzzle->Position() : Position();
}

engine::Vec3 RangedWeapon::MuzzleForward() const {
    return Muzzle ? Muzzle->Forward() : Forward();
}

// An empty answer means that nothing here holds the shot back. The friend check comes first, so a
// friend in the line is reported even during a cooldown or a reload.
std::optional<RangedAttackState> RangedWeapon::HeldBackState() {
    // Noted on each query, whether or not a shot follows; OnFrame uses it to keep a big gun's
    // model shown while it is in use.
    LastGetStateTime = World().Time().Now();
    if (HitEntity* owner = WeaponOwner()) {
        // The player is judged along the camera's line, others along their own facing from the
        // muzzle. With no target manager the player gets no ray and the check is skipped.
        std::optional<engine::Ray> ray;
        if (player) {
            if (TargetManager* targets = TargetManager::Instance()) ray = targets->GetCameraScreenPointToRay();
        } else {
            ray = engine::Ray{MuzzlePosition(), owner->Forward()};
        }
        if (ray && FriendInLine(*ray, *owner)) return RangedAttackState::ShootInFriendly;
    }
    if (IsOnCooldown()) return RangedAttackState::Idle;
    if (IsRecharging) return RangedAttackState::Recharge;
    return std::nullopt;
}

RangedAttackState RangedWeapon::GetRangedAttackState() {
    if (std::optional<RangedAttackState> held = HeldBackState()) return *held;
    if (!IsCartridgeEmpty()) return RangedAttackState::Shoot;
    CheckRecharge();
    return IsRecharging && EnergyCost == 0 ? RangedAttackState::Recharge : RangedAttackState::Idle;
}

bool RangedWeapon::FriendInLine(const engine::Ray& ray, const HitEntity& owner) const {
    FactionsManager* factions = FactionsManager::Find();
    if (!factions) return false;
    // The first character along the line that is not the shooter's own: the camera's ray behind the hero passes
    // through his own body first, or through the figure in his seat at a wheel, which would hide the friend he aims
    // at, and refuse every shot of his own guns.
    const auto hits = engine::App().State<engine::Physics>().RaycastAll(
        ray, AttackDistance, {.Mask = engine::MaskOf(engine::layers::kCharacter)});
    for (const engine::RaycastHit& hit : hits) {
        if (!hit.Collider || IsShootersOwn(&owner, *hit.Collider)) continue;
        const HitEntity* entity = hit.Collider->FindInParents<HitEntity>();
        // A body part stands for its body: a person's own limbs are of his faction too.
        if (const auto* part = dynamic_cast<const BodyPartDamageReciever*>(entity)) entity = part->RerouteEntity.Get();
        // The first foreign body settles it: an enemy in front of a friend does not count as a
        // friend in line, and a collider without an entity ends the search the same way.
        return entity && factions->GetRelations(entity->Faction, owner.Faction) == Relations::Friendly;
    }
    return false;
}

// The sign picks the store: spending comes out of the cartridge, while a gain goes to the reserve
// and waits for a reload. For a player's gun with an energy cost, a spend takes one EnergyCost
// whatever the amount.
void RangedWeapon::ChangeAmmo(int amount) {
    if (amount <= 0) {
        if (player && EnergyCost != 0)
            player->stats.stamina.Change(-EnergyCost);
        else
            ammoInCartridgeCount += amount;
    } else if (AmmoContainer) {
        AmmoContainer->SetAmmoCount(AmmoContainer->AmmoCount() + amount);
    } else {
        AmmoOutOfCartridgeCount += amount;
    }
    RaiseAmmoChanged();
}

// Spends the round before anything is cast. With the last one gone the reload may begin here, yet
// the method returns true, so that round is still fired.
bool RangedWeapon::PrepareAttack() {
    if (GetRangedAttackState() != RangedAttackState::Shoot) return false;
    lastAttackTime = World().Time().Now();
    ChangeAmmo(-1);
    RaisePerformAttack();
    if (IsCartridgeEmpty()) ReloadWhenEmptied();
    return true;
}

void RangedWeapon::ReloadWhenEmptied() {
    // The last round gone, the reload starts at once when there is a reserve to load from, rather than at the next
    // pull of the trigger; an empty reserve is left for the next pull to offer help for.
    if (EnergyCost == 0 && !IsRecharging && (Reserve() > 0 || !IsFiniteAmmo)) RechargeCall();
}

void RangedWeapon::Attack(HitEntity* attacker) {
    if (!PrepareAttack() || !TargetManager::Instance()) return;
    FirePellets(attacker, nullptr);
}

void RangedWeapon::Attack(HitEntity* attacker, const engine::Vec3& direction) {
    if (!PrepareAttack() || !TargetManager::Instance()) return;
    FirePellets(attacker, &direction);
}

void RangedWeapon::Attack(HitEntity* attacker, HitEntity& victim) {
    const engine::Vec3 aim = victim.Position() + victim.NPCShootVectorOffset();
    const engine::Vec3 direction = Muzzle ? engine::Normalized(aim - MuzzlePosition())
                                          : victim.Position() - (attacker ? attacker->Position() : Position());
    Attack(attacker, direction);
}

// A null direction means aiming through the camera. A shotgun with 8 pellets makes 8 casts, each
// with its own scatter, damage and alarm, for the single round PrepareAttack spent.
void RangedWeapon::FirePellets(HitEntity* attacker, const engine::Vec3* direction) {
    TargetManager& targets = *TargetManager::Instance();
    const int pellets = RangedWeaponType == game::RangedWeaponType::Shotgun ? ShotgunBulletsCount : 1;
    for (int i = 0; i < pellets; ++i) {
        engine::Vec3 shotDir;
        const CastResult* cast = nullptr;
        if (!direction) {
            cast = &targets.ShootFromCamera(attacker, ScatterVector(), shotDir, AttackDistance, this, true);
        } else {
            shotDir = *direction + ScatterVector();
            if (Muzzle)
                cast = &targets.ShootFromAt(attacker, MuzzlePosition(), engine::Normalized(shotDir), AttackDistance);
            else if (attacker)
                cast = &targets.ShootAt(*attacker, shotDir, AttackDistance);
            else
                return;
        }
        // The cast points at a result kept outside this method, so its values are copied before
        // any listener runs, who might shoot in turn and change it.
        HitEntity* victim = cast->HitEntity.Get();
        const engine::Vec3 hitPosition = cast->HitPosition;
        const engine::Vec3 hitVector = cast->HitVector;
        const float length = cast->RayLength;
        const bool enemy = cast->TargetType == TargetType::Enemy && victim;
        if (enemy) {
            RaiseInflictDamage(attacker, *victim, hitPosition, hitVector, DefenceIgnorence);
            PlayHitSound(hitPosition);
        }
        MakeShootTrace(shotDir, length);
        LastHitDirectionVector = shotDir;
        LastHitPosition = hitPosition;
        AfterAttackEvent.Raise(*this);
        // Only a victim the shot hurt is named: a friend the gun refused to hit would set his own friends on the
        // shooter for a shot that never touched him.
        OnShootAlarm(enemy ? victim : nullptr);
    }
}

void RangedWeapon::MakeShootTrace(const engine::Vec3& direction, float length) {
    if (!Tracer || !Muzzle) return;
    if (WeaponManager* effects = WeaponManager::Instance()) effects->StartTraceSfx(*Muzzle, direction, length);
}

void RangedWeapon::OnShootAlarm(HitEntity* victim) {
    if (!IsPlayersGun() || ShootAlarmRange <= 0) return;
    EntityManager::Instance().OverallAlarm(WeaponOwner(), victim, MuzzlePosition(), ShootAlarmRange);
}

bool RangedWeapon::IsPlayersGun() const {
    return player != nullptr;
}

void RangedWeapon::CheckRecharge() {
    const int reserve = Reserve();
    if (!IsRecharging && (reserve > 0 || !IsFiniteAmmo) && ammoInCartridgeCount < AmmoCartridgeCapacity) RechargeCall();
    if (reserve <= 0 && IsFiniteAmmo && IsPlayersGun() && HelpfullAdsManager::OffersReady()) {
        HelpfullAdsManager::Instance()->OfferAssistance(
            EnergyCost != 0 ? HelpfullAdsType::Stamina : HelpfullAdsType::Ammo, {});
    }
}

// The handle is kept so that DeInit and OnDisable can stop the routine during its wait, before
// RechargeFinish moves any rounds.
void RangedWeapon::RechargeCall() {
    recharge = Start(Recharge());
}

engine::Routine RangedWeapon::Recharge() {
    RechargeStart();
    co_await engine::Seconds(RechargeDelay);
    RechargeFinish();
}

// Fraction of the wait gone by: 0.5 seconds into a reload of 2 gives 0.25. It is not capped and
// goes on growing after the reload, so it has a meaning only while IsRecharging is set.
float RangedWeapon::GetRechargeStatus() const {
    return static_cast<float>((World().Time().Now() - rechargeStartTime) / RechargeDelay);
}

void RangedWeapon::RechargeStart() {
    IsRecharging = true;
    rechargeStartTime = World().Time().Now();
    if (RechargeStartedEvent) RechargeStartedEvent(*this);
    // OnFrame does nothing during a reload, so parts it had hidden must be shown here or they
    // would stay hidden until the reload ends.
    if (BigGun) {
        for (const auto& part : WeaponObjects) {
            if (part) part->SetActive(true);
        }
    }
}

void RangedWeapon::RechargeFinish() {
    IsRecharging = false;
    if (IsFiniteAmmo) {
        // Worked out once, then added and subtracted alike, so the total stays the same: 5 of 30
        // loaded and 12 in reserve become 17 and 0.
        const int take = ReloadTake(Reserve(), ammoInCartridgeCount, AmmoCartridgeCapacity);
        ammoInCartridgeCount += take;
        if (AmmoContainer)
            AmmoContainer->SetAmmoCount(AmmoContainer->AmmoCount() - take);
        else
            AmmoOutOfCartridgeCount -= take;
    } else {
        ammoInCartridgeCount = AmmoCartridgeCapacity;
    }
    RaiseAmmoChanged();
    if (RechargeSuccessfullEvent) RechargeSuccessfullEvent(*this);
    SaveAmmo();
}

// Unspent rounds go back to the reserve, where the next reload can draw on them. A gun without
// finite ammunition just drops its rounds, as its reload fills the cartridge without a reserve.
void RangedWeapon::Discharge() {
    if (IsFiniteAmmo && ammoInCartridgeCount > 0) {
        if (AmmoContainer)
            AmmoContainer->SetAmmoCount(AmmoContainer->AmmoCount() + ammoInCartridgeCount);
        else
            AmmoOutOfCartridgeCount += ammoInCartridgeCount;
        ammoInCartridgeCount = 0;
        SaveAmmo();
    }
    ammoInCartridgeCount = 0;
}

void RangedWeapon::SaveAmmo() {
    PlayerManager* players = PlayerManager::Instance();
    const bool defaultPlayer = player && players && players->DefaultPlayer.Get() == player.Get();
    if (defaultPlayer && EnergyCost <= 0 && AmmoContainer) AmmoContainer->SaveAmmo();
}

void RangedWeapon::OnFrame() {
    if (!BigGun || IsRecharging) return;
    // Each state query holds the model up for TimeToDisableBigGunModel more. Below, ActiveSelf is
    // compared first so that parts are switched only on a change.
    const bool inUse = LastGetStateTime + TimeToDisableBigGunModel >= World().Time().Now();
    // The gun's own object is never hidden: this hook would stop with it and never show it again.
    for (const auto& part : WeaponObjects) {
        if (part && part.Get() != &Owner() && part->ActiveSelf() != inUse) part->SetActive(inUse);
    }
}

void MinigunRangedWeapon::Describe(engine::Fields<MinigunRangedWeapon>& fields) {
    fields.Extends<RangedWeapon>();
    fields.Add("RotatedObject", &MinigunRangedWeapon::RotatedObject);
    fields.Add("RotationAxisY", &MinigunRangedWeapon::RotationAxisY);
    fields.Add("RotateToShooting", &MinigunRangedWeapon::RotateToShooting);
    fields.Add("CrankingCounter", &MinigunRangedWeapon::CrankingCounter);
}

void EnergyAmmoRangedWeapon::Describe(engine::Fields<EnergyAmmoRangedWeapon>& fields) {
    fields.Extends<RangedWeapon>();
    fields.Add("EnergyPerShot", &EnergyAmmoRangedWeapon::EnergyPerShot);
}

int EnergyAmmoRangedWeapon::AmmoInCartridgeCount() const {
    if (player && EnergyPerShot > 0) return static_cast<int>(player->Stamina() / EnergyPerShot);
    return ammoInCartridgeCount;
}

std::string EnergyAmmoRangedWeapon::AmmoCountText() const {
    return fmt::format("{}", AmmoInCartridgeCount());
}

RangedAttackState EnergyAmmoRangedWeapon::GetRangedAttackState() {
    if (std::optional<RangedAttackState> held = HeldBackState()) return *held;
    // Out of energy it waits for the stamina to come back; there is nothing to reload.
    return IsCartridgeEmpty() ? RangedAttackState::Idle : RangedAttackState::Shoot;
}

void EnergyAmmoRangedWeapon::ChangeAmmo(int amount) {
    if (amount > 0) {
        ammoInCartridgeCount += amount;
    } else if (player) {
        player->stats.stamina.Change(-EnergyPerShot);
    }
    RaiseAmmoChanged();
}

void EnergyAmmoRangedWeapon::OnFrame() {
    RangedWeapon::OnFrame();
    if (!player) return;
    // Stamina can change without a shot, so the count is polled each frame, and the event goes out
    // only when the whole number moves: at 10 per shot, going from 29 to 30 turns 2 into 3, while
    // 30 to 35 is silent.
    const int shots = AmmoInCartridgeCount();
    if (shots == shownShots) return;
    shownShots = shots;
    RaiseAmmoChanged();
}

void FireEyes::Describe(engine::Fields<FireEyes>& fields) {
    fields.Extends<RangedWeapon>();
    fields.Add("SecondMuzzle", &FireEyes::SecondMuzzle);
}

void MinigunRangedWeapon::OnCreate() {
    RangedWeapon::OnCreate();
    if (!RotatedObject) RotatedObject = Owner().Find(kBarrelsName);
}

RangedAttackState MinigunRangedWeapon::GetRangedAttackState() {
    // Each query winds the barrels up, and no shot is due until the speed passes RotateToShooting:
    // at a CrankingCounter of 10 and a threshold of 20, that takes a little over 2 seconds of
    // steady asking.
    if (currentRotateSpeed <= RotateToShooting) {
        currentRotateSpeed += World().Time().Delta() * CrankingCounter;
        // Stamped although nothing was fired, so that OnStep does not wind the barrels down in the
        // meantime. The line after it does for OnFrame what the skipped HeldBackState would have
        // done.
        lastAttackTime = World().Time().Now();
        LastGetStateTime = World().Time().Now();
        return RangedAttackState::Idle;
    }
    return RangedWeapon::GetRangedAttackState();
}

void MinigunRangedWeapon::DeInit() {
    currentRotateSpeed = 0;
    RangedWeapon::DeInit();
}

void MinigunRangedWeapon::OnStep() {
    if (currentRotateSpeed <= 0) return;
    if (RotatedObject) {
        if (RotationAxisY) {
            RotatedObject->SetRotation(engine::AngleAxis(currentRotateSpeed, RotationAxisY->Up()) *
                                       RotatedObject->Rotation());
        } else {
            RotatedObject->Rotate(engine::AngleAxis(currentRotateSpeed, engine::kRight));
        }
    }
    // Winding down waits one second longer than AttackDelay: with a delay of 0.1, it starts 1.1
    // seconds after the last stamp. The floor of 0 lets the first line of this method end the
    // turning.
    if (World().Time().Now() - lastAttackTime > AttackDelay + 1)
        currentRotateSpeed = std::max(0.0f, currentRotateSpeed - World().Time().Delta() * CrankingCounter);
}

}  // namespace game
