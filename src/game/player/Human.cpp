/*
 * Runs a human body from its steps and strokes to its death, and swaps it for a ragdoll when it is
 * knocked down, dragged or killed. Those routes meet in the ReplaceOnRagdoll that fills an object
 * reference: it poses the ragdoll from `rootModel`, switches the body off, and then either sets a
 * wake-up component on the ragdoll or a time to clear it. A death goes through OnDie, AfterDeath
 * and OnDieSpecific, and the swap reads the `Last...` fields, so these have to be filled in before
 * it. `currentRagdoll` is set while a ragdoll stands in for the body, and ClearCurrentRagdoll ends
 * that.
 */
#include "game/player/Human.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Queries.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/EntityManager.h"
#include "game/combat/death/PlayerDieManager.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/ragdoll/RagdollDrowning.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/SurfaceSensor.h"
#include "game/player/Transformer.h"
#include "game/player/abilities/RopeDragAbility.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/pickups/PickUpManager.h"

namespace game {
namespace {

/// Copies of the wake-up component made ready when the first body is created.
constexpr int kWakeUpersInAdvance = 2;
/// Metres a second the rope gives a dragged body, towards its source and up.
constexpr float kDragPull = 6;
constexpr float kDragLift = 6;
// The steps' pace: at a shuffle the steps come at a quarter of it, and at a standstill not at all.
constexpr float kShufflePace = 0.6f;
constexpr float kShuffleFactor = 0.25f;
// Compared after the quartering, so it silences an unquartered pace of up to 0.4, which is a
// movement amount of up to 0.2.
constexpr float kStillPace = 0.1f;

}  // namespace

REGISTER_TYPE(Human);

// The two factors multiply, so a big dynamic body that strikes from behind gets both.
float CollisionStrength(float approachSpeed, bool bigDynamicHitsNonPlayer, bool fromBehind) {
    float strength = approachSpeed;
    if (bigDynamicHitsNonPlayer) strength *= Human::OnBigDynamicCollisionForceCounter;
    if (fromBehind) strength *= Human::OnBackCollisionRelativeForceCouter;
    return strength;
}

// The sign of the strength is ignored, and a strength equal to the threshold is enough.
bool KnocksDown(float strength, float threshold) {
    return std::abs(strength) >= threshold;
}

// The larger of the two amounts sets the pace, so a diagonal walk is no faster than a straight
// one. An amount of 1 gives 2; 0.25 gives 0.5, which is quartered to 0.125; 0.1 gives 0.2, then
// 0.05, which counts as standing still.
float FootstepPace(float forwardAmount, float strafeAmount) {
    float pace = 2 * std::max(std::abs(forwardAmount), std::abs(strafeAmount));
    if (pace <= kShufflePace) pace *= kShuffleFactor;
    return pace <= kStillPace ? 0 : pace;
}

// The rest of the clip runs down at `pace` times real time: a clip of 0.5 seconds at pace 2 brings
// the next step after 0.25 seconds. With nothing left to run, a step is due at once, so the first
// one sounds as soon as he moves. Time overshot past the end is dropped, and the next step starts
// from the full clip length.
StepTick TickSteps(float timeToClipEnd, float pace, float seconds, float clipLength) {
    if (pace <= 0 || clipLength <= 0) return {};
    if (timeToClipEnd <= 0) return {.timeToClipEnd = clipLength, .step = true};
    const float left = timeToClipEnd - pace * seconds;
    if (left > 0) return {.timeToClipEnd = left};
    return {.timeToClipEnd = clipLength, .step = true};
}

// Damage above `VelocityTreshold` adds no more speed, so one huge hit throws the body no farther
// than a hit at the threshold.
engine::Vec3 RagdollStartVelocity(const engine::Vec3& lastHitVector, float lastDamage) {
    return lastHitVector * (std::min(lastDamage, Human::VelocityTreshold) / Human::VelocityReduction);
}

void Human::Describe(engine::Fields<Human>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("footsteps", &Human::footsteps);
    fields.Add("SwimSplashes", &Human::SwimSplashes);
    fields.Add("SwimOffset", &Human::SwimOffset);
    fields.Add("SwimLerpMult", &Human::SwimLerpMult);
    fields.Add("DamagePerDrow", &Human::DamagePerDrow);
    fields.Add("WaterEffect", &Human::WaterEffect);
    fields.Add("Ragdoll", &Human::Ragdoll);
    fields.Add("RagdollWakeUper", &Human::RagdollWakeUper);
    fields.Add("DestroyTime", &Human::DestroyTime);
    fields.Add("LayerNumber", &Human::LayerNumber);
    fields.Add("OnCollisionKnockingTreshold", &Human::OnCollisionKnockingTreshold);
    fields.Add("rootModel", &Human::rootModel);
    fields.Add("IsTransformer", &Human::IsTransformer);
    fields.Operation("Footstep", &Human::Footstep);
}

// The second argument is ignored: the base class is handed true whatever the caller asked for.
void Human::Initialization(bool setUpHealth, bool /*registerIManager*/) {
    HitEntity::Initialization(setUpHealth, true);
    if (!rootModel) {
        auto* own = Get<engine::Animator>();
        // The model is taken to be the first animated object below this one, passing over the
        // body's own animator. With no such child the body itself is the model, so `rootModel` is
        // set from here on.
        for (engine::Animator* animator : Owner().FindAllInChildren<engine::Animator>(true)) {
            if (animator != own) {
                rootModel = &animator->Owner();
                break;
            }
        }
        if (!rootModel) rootModel = &Owner();
    }
    InitializationWithoutHPAndAnimator();
    audioSource = Get<engine::AudioSource>();
    if (!audioSource) {
        audioSource = &Owner().Add<engine::AudioSource>();
        // A source added here must stay silent when the body is switched on; it serves only the
        // one-shot step sounds.
        audioSource->PlayOnEnable = false;
    }
}

void Human::InitializationWithoutHPAndAnimator() {
    animController = Get<AnimationController>();
    weaponController = Get<WeaponController>();
    mainRigidbody = Get<engine::Rigidbody>();
}

// Calls nest: after two switches on, it takes two off to end the protection. The floor at 0 keeps
// a surplus switch off from cancelling a later switch on.
void Human::SetRDCollInvul(bool on) {
    rdCollInvulCount = std::max(0, rdCollInvulCount + (on ? 1 : -1));
}

void Human::SetRDExpInvul(bool on) {
    rdExpInvulCount = std::max(0, rdExpInvulCount + (on ? 1 : -1));
}

void Human::SetRDFullInvul(bool on) {
    SetRDCollInvul(on);
    SetRDExpInvul(on);
}

engine::Object* Human::GetHips() const {
    return rootModel ? rootModel->Find("metarig/hips") : nullptr;
}

engine::Object* Human::GetMetarig() const {
    return rootModel ? rootModel->Find("metarig") : nullptr;
}

engine::Object* Human::GetRagdollHips() const {
    return currentRagdoll ? currentRagdoll->Find("metarig/hips") : nullptr;
}

SurfaceSensor* Human::SurfaceSensor() const {
    if (animController && animController->SurfaceSensor) return animController->SurfaceSensor.Get();
    // The type needs its namespace here, because inside the class the plain name means this
    // method.
    return FindInChildren<game::SurfaceSensor>(true);
}

void Human::OnCreate() {
    HitEntity::OnCreate();
    if (!WaterEffect) WaterEffect = FindInChildren<engine::ParticleSystem>(true);
    lastPosition = Position();
    mainRigidbody = Get<engine::Rigidbody>();
    if (RagdollWakeUper) {
        if (auto* pool = Instances::Find<PoolManager>()) pool->InitPoolingPrefab(*RagdollWakeUper, kWakeUpersInAdvance);
    }
}

void Human::OnEnable() {
    // The body may be switched on far from where it was switched off. Without a fresh start point
    // the next speed check would read that jump as a fall, and the grace time in `checkSpeedTimer`
    // covers the moments after it.
    lastPosition = Position();
    checkSpeedTimer = CheckSpeedTime;
    if (!animController) animController = Get<AnimationController>();
}

void Human::OnStep() {
    speedCheckClock -= World().Time().Delta();
    if (speedCheckClock <= 0) {
        // Adding the period, rather than setting the clock to it, carries the overshoot into the
        // next round, so the checks keep their average rate.
        speedCheckClock += kSpeedCheckPeriod;
        VelocityCheck();
    }
    if (const game::SurfaceSensor* sensor = SurfaceSensor()) IsInWater = sensor->InWater();
    // A time of 0 means that no clearing is due.
    if (DestroyRagdollTime != 0 && World().Time().Now() >= DestroyRagdollTime) {
        ClearCurrentRagdoll();
        DestroyRagdollTime = 0;
    }
}

void Human::VelocityCheck() {
    const engine::Vec3 here = Position();
    const float speed = engine::Length(engine::Flat(here - lastPosition)) / kSpeedCheckPeriod;
    // Moved on even during the grace time, so that the first check that counts measures one period
    // and not the whole wait.
    lastPosition = here;
    if (checkSpeedTimer > 0) {
        checkSpeedTimer -= kSpeedCheckPeriod;
        return;
    }
    if (speed > MinVelocityToFall && !RDCollInvul()) ReplaceOnRagdoll(true);
}

bool Human::ConsidersContact(const engine::Contact& /*contact*/) const {
    return !IsInWater;
}

void Human::OnContactEnter(const engine::Contact& contact) {
    // A body with no wake-up prefab ignores contacts altogether, damage included. The test for
    // empty points guards the reads of the first point further down.
    if (!RagdollWakeUper || !ConsidersContact(contact) || contact.Points.empty()) return;
    static const int bigDynamic = engine::LayerNamed("BigDynamic");
    const bool big = contact.Other && contact.Other->Owner().Layer == bigDynamic && !IsPlayerBody();
    // The relative velocity is compared with his facing by direction alone; its size enters
    // through the approach speed.
    const bool behind = engine::Dot(Forward(), engine::Normalized(contact.RelativeVelocity)) > kBehindCosine;
    const float strength = CollisionStrength(contact.ApproachSpeed(), big, behind);
    if (!KnocksDown(strength, OnCollisionKnockingTreshold)) return;
    // A run-over is its driver's doing.
    VehicleStatus* vehicle = contact.Other ? contact.Other->Owner().FindInParents<VehicleStatus>() : nullptr;
    HitEntity* driver = vehicle ? vehicle->GetVehicleDriver() : nullptr;
    // Damage comes before the knock-down: if this hit kills him, OnCollisionSpecific finds him
    // dead and does not start a ragdoll that could wake.
    OnHit(DamageType::Collision, driver, std::abs(strength), contact.Points.front().Point,
          engine::Normalized(contact.Points.front().Normal), 0);
    OnCollisionSpecific();
}

void Human::OnCollisionSpecific() {
    if (!IsDead() && !RDCollInvul()) ReplaceOnRagdoll(true);
}

void Human::OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
                  const engine::Vec3& hitVector, float defenceReduction) {
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    // Raised only for a hit that has an owner, so drowning, which passes none, alarms nobody here.
    if (owner) EntityManager::Instance().OverallAlarm(owner, this, Position(), AlarmShoutRange);
}

void Human::Drowning(float /*waterHight*/, float drowningDamageMult) {
    if (IsDead()) return;
    OnHit(DamageType::Water, nullptr, DamagePerDrow * drowningDamageMult * World().Time().Delta(), engine::kZero,
          engine::kZero, 0);
}

// Kills without going through OnHit, so no alarm is raised here. The hit's fields are stored first
// because the death that follows picks the ragdoll and its speed from them. Damage is lifted to at
// least the health left: 10 against a health of 80 becomes 80. An immortal body keeps its health
// and gets only the fields and the effect.
void Human::FastDead(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
                     const engine::Vec3& hitVector) {
    LastHitOwner = owner;
    LastHitVector = hitVector;
    LastDamageType = damageType;
    LastDamage = std::max(damage, Health.Current);
    if (!Immortal) {
        Health.Change(-LastDamage);
        OnHitEvent.Raise(owner);
        OnDie();
    }
    SpecifficEffect(hitPos);
}

void Human::OnDie() {
    if (IsDead()) return;
    // Marked dead before the rest runs, so that a second call during or after the death returns at
    // once and nothing is dropped twice.
    SetDead(true);
    AfterDeath();
}

void Human::AfterDeath() {
    ReportDeath();
    // A body parked in the pool has gone already; it drops nothing and lies nowhere. One lying in its ragdoll is
    // hidden too, but its death still ends the ragdoll and puts the body where that lies.
    if (!Owner().ActiveInHierarchy() && !currentRagdoll) return;
    DropPickup();
    OnDieSpecific();
}

void Human::OnDieSpecific() {
    // A body that already lies in a ragdoll keeps it; otherwise it gets one that cannot wake, set
    // floating if he died in water.
    if (!currentRagdoll) ReplaceOnRagdoll(false, IsInWater);
    if (auto* pool = Instances::Find<PoolManager>()) {
        // When the pool does not take the body back, it is switched off instead.
        if (!pool->ReturnToPool(this)) Owner().SetActive(false);
    }
}

void Human::DropPickup() {
    // Without a player the drop is a healthy player's.
    const PlayerManager* players = PlayerManager::Instance();
    const HitEntity* player = players ? players->Player.Get() : nullptr;
    const bool playerLow = player && player->Health.Current <= MinPlayerHealthToHealthPack;
    const Weapon* weapon = weaponController ? weaponController->CurrentWeapon() : nullptr;
    PickUpManager& pickups = PickUpManager::Instance();
    // Money falls behind him, the other drop in front, and a health pack for a weak player takes
    // the place of bullets. A runtime error is logged and goes no further, so that the rest of the
    // death still runs after a failed drop.
    try {
        pickups.GenerateMoneyOnPoint(Position() - Forward());
        if (playerLow) {
            pickups.GenerateHealthPackOnPoint(Position() + Forward(), HealthPackType::Random);
        } else if (weapon && weapon->Archetype == WeaponArchetype::Ranged) {
            pickups.GenerateBulletsOnPoint(Position() + Forward(), weapon->AmmoType);
        }
    } catch (const std::runtime_error& error) {
        engine::LogError("{}", error.what());
    }
}

// Empty hands count as melee.
int Human::GetWeaponType() const {
    const Weapon* weapon = weaponController ? weaponController->CurrentWeapon() : nullptr;
    return static_cast<int>(weapon ? weapon->Archetype : WeaponArchetype::Melee);
}

int Human::GetRangedWeaponType() const {
    const auto* gun = weaponController ? dynamic_cast<const RangedWeapon*>(weaponController->CurrentWeapon()) : nullptr;
    return gun ? static_cast<int>(gun->RangedWeaponType) : -1;
}

void Human::ChangeTypeOfWeapon(int archetype) {
    if (weaponController) weaponController->ActivateWeaponByType(static_cast<WeaponArchetype>(archetype));
}

// Only a gun can run dry: melee weapons and empty hands answer true.
bool Human::CheckWeaponAmmoExist() const {
    const Weapon* weapon = weaponController ? weaponController->CurrentWeapon() : nullptr;
    const auto* gun = dynamic_cast<const RangedWeapon*>(weapon);
    return !gun || gun->AmmoCount() > 0;
}

void Human::Aim(bool status) {
    if (!weaponController) return;
    if (status) {
        weaponController->Aim();
    } else {
        weaponController->Hold();
    }
}

void Human::Attack() {
    if (weaponController) weaponController->Attack();
}

void Human::Attack(HitEntity& victim) {
    if (weaponController) weaponController->Attack(victim);
}

void Human::Attack(const engine::Vec3& direction) {
    if (weaponController) weaponController->Attack(direction);
}

void Human::CheckReloadOnWakeUp() {
    if (weaponController) weaponController->CheckReloadOnWakeUp();
}

void Human::Drag(const engine::RaycastHit& raycastHit, engine::Rigidbody& source) {
    // The pull needs a ragdoll body to act on, so a transformer, which gets no ragdoll that can
    // wake, is not dragged.
    engine::Object* ragdoll = ReplaceOnRagdoll(true);
    engine::Rigidbody* body = ragdoll ? ragdoll->FindInChildren<engine::Rigidbody>() : nullptr;
    if (body) RopeDragAbility::Push(*body, kDragPull, kDragLift, engine::kZero, raycastHit, source);
}

void Human::Swim(float waterHeight) {
    // From where the simulation has him, not from his drawn pose, which trails it: put back there every step, he
    // lost half of each stroke and swam at half the speed of his arms.
    engine::Rigidbody* body = mainRigidbody.Get();
    const engine::Vec3 here = body ? body->BodyPosition() : Position();
    const engine::Vec3 target{here.x, waterHeight + SwimOffset, here.z};
    // Closes a share of the height gap each step: with a multiplier of 5 and a step of 0.02
    // seconds, a tenth of it. The clamp keeps a long step from carrying him past the target
    // height.
    const engine::Vec3 next = engine::Lerp(here, target, std::clamp(SwimLerpMult * World().Time().Delta(), 0.0f, 1.0f));
    if (body) {
        body->MovePosition(next);
    } else {
        SetPosition(next);
    }
    SwitchToFists();
}

void Human::SwitchToFists() {
    if (!weaponController) return;
    const WeaponSlot* fists = weaponController->WeaponSet.GetFirstSlotOfType(WeaponSlotTypes::None);
    // Swim calls this each time, so fists already in hand are left alone rather than activated
    // again.
    if (fists && fists->Instance() && weaponController->CurrentWeapon() != fists->Instance()) {
        weaponController->ActivateFists();
    }
}

engine::Object* Human::ReplaceOnRagdoll(bool canWakeUp, bool isDrowning) {
    engine::Object* ragdoll = nullptr;
    // A transformer is never knocked down, and as a car it has no limbs to lie on even for good.
    const Transformer* transformer = IsTransformer ? Get<Transformer>() : nullptr;
    if (IsTransformer && (canWakeUp || (transformer && transformer->currentForm == TransformerForm::Car)))
        return nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll, isDrowning);
    return ragdoll;
}

engine::Object* Human::ReplaceOnRagdoll(bool canWakeUp, const engine::Vec3& forceVector, bool isDrowning) {
    if (IsTransformer && canWakeUp) return nullptr;
    engine::Object* ragdoll = nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll, isDrowning);
    if (!ragdoll) return nullptr;
    // The hips are looked for directly under the ragdoll first, then under its rig. With no rigid
    // body there the ragdoll is still returned, only without the push.
    engine::Object* hips = ragdoll->Find("hips");
    if (!hips) hips = ragdoll->Find("metarig/hips");
    if (auto* body = hips ? hips->Get<engine::Rigidbody>() : nullptr)
        body->AddForce(forceVector, engine::ForceMode::Impulse);
    return ragdoll;
}

// Takes the first ragdoll it can get: the one already in use, then a pooled one for this kind of
// death, then the one PlayerManager holds. With none, `initRagdoll` stays null and the body is
// left switched on.
void Human::ReplaceOnRagdoll(bool canWakeUp, engine::Object*& initRagdoll, bool isDrowning) {
    initRagdoll = nullptr;
    // A body that dies lies as its death left it: burnt, drowned, shot, when the death manager has such a ragdoll.
    engine::TemplateRef deathRagdoll;
    if (!canWakeUp && !IsTransformer) {
        if (const PlayerDieManager* deaths = PlayerDieManager::Instance()) {
            deathRagdoll = deaths->GetSpecificRagdoll(LastDamageType);
        }
    }
    if (!currentRagdoll && deathRagdoll) {
        if (auto* pool = Instances::Find<PoolManager>()) {
            specificRagdoll = pool->GetFromPool(*deathRagdoll, Position(), Rotation());
            currentRagdoll = specificRagdoll;
        }
    }
    if (!currentRagdoll) {
        PlayerManager* manager = PlayerManager::Instance();
        currentRagdoll = manager ? manager->PlayerRagdoll() : nullptr;
    }
    if (!currentRagdoll) return;
    engine::Object& ragdoll = *currentRagdoll;
    ragdoll.SetPosition(Position());
    ragdoll.SetRotation(Rotation());
    LastDamage = std::min(LastDamage, VelocityTreshold);
    const engine::Vec3 velocityDamage = RagdollStartVelocity(LastHitVector, LastDamage);
    // The bones are placed and given their speed while the ragdoll is off; it comes on only with
    // the whole pose copied.
    ragdoll.SetActive(false);
    if (rootModel) CopyTransformRecurse(*rootModel, ragdoll, velocityDamage);
    ragdoll.SetActive(true);
    // Made a sibling of the body, not its child, or switching the body off just below would hide
    // the ragdoll too.
    ragdoll.SetParent(Owner().Parent());
    initRagdoll = &ragdoll;
    Owner().SetActive(false);
    // Old speed must not carry over to the moment the body is switched on again.
    if (mainRigidbody) mainRigidbody->SetVelocity(engine::kZero);
    if (animController) animController->Reset();

    if (isDrowning) {
        const game::SurfaceSensor* sensor = SurfaceSensor();
        FloatRagdoll(sensor ? sensor->CurrWaterSurfaceHeight() : ragdoll.Position().y);
    }
    if (!canWakeUp) {
        // With a `DestroyTime` of 0 or less no clearing is set here, and the ragdoll stays until
        // something else clears it.
        if (DestroyTime > 0) DestroyRagdollTime = World().Time().Now() + DestroyTime;
        return;
    }
    if (!RagdollWakeUper) return;
    // A ragdoll that already carries a wake-up component keeps it. Otherwise a copy comes from the
    // pool, or is newly made, and hangs at the hips with no offset so that it moves with them.
    game::RagdollWakeUper* wakeUper = ragdoll.FindInChildren<game::RagdollWakeUper>(true);
    if (!wakeUper) {
        engine::Object* hips = ragdoll.Find("metarig/hips");
        if (!hips) hips = &ragdoll;
        engine::Object* copy = nullptr;
        if (auto* pool = Instances::Find<PoolManager>()) copy = pool->GetFromPool(*RagdollWakeUper);
        if (!copy) copy = &World().Instantiate(*RagdollWakeUper, hips->Position(), hips->Rotation());
        copy->SetParent(hips);
        copy->SetLocalPose(engine::kZero, engine::kIdentity);
        wakeUper = copy->Get<game::RagdollWakeUper>();
    }
    // Initialised on each swap, reused or not, so that it works with the body's present health.
    if (wakeUper) wakeUper->Init(Owner(), Health.Max, Health.Current, Defence, Faction);
}

void Human::FloatRagdoll(float waterHeight) {
    if (!currentRagdoll) return;
    engine::Object* hips = currentRagdoll->Find("metarig/hips");
    if (!hips) hips = currentRagdoll->Find("hips");
    if (!hips) return;
    // Added once per ragdoll and then only given the new water height, so repeated calls do not
    // pile up components.
    if (!ragdollDrowning) ragdollDrowning = &hips->Add<RagdollDrowning>();
    ragdollDrowning->Init(*hips, waterHeight);
}

void Human::ClearCurrentRagdoll() {
    if (!currentRagdoll) return;
    // Taken off before the ragdoll goes, as a pooled ragdoll would otherwise bring it along to its
    // next use.
    if (ragdollDrowning) {
        ragdollDrowning->Destroy();
        ragdollDrowning = nullptr;
    }
    if (specificRagdoll && specificRagdoll == currentRagdoll) {
        if (auto* pool = Instances::Find<PoolManager>(); !pool || !pool->ReturnToPool(currentRagdoll.Get())) {
            currentRagdoll->Destroy();
        }
        specificRagdoll = nullptr;
    } else {
        // A ragdoll that did not come from the pool for this death is only hidden, because
        // PlayerManager hands it out again.
        currentRagdoll->SetActive(false);
    }
    currentRagdoll = nullptr;
    roseAt = World().Time().Now();
}

// Walks both trees together, pairing children by name; a ragdoll bone with no namesake in the
// model is skipped along with everything below it. Parents are placed before their children, since
// moving a parent later would drag the placed children along.
void Human::CopyTransformRecurse(engine::Object& model, engine::Object& ragdoll, const engine::Vec3& velocity) const {
    ragdoll.SetPosition(model.Position());
    ragdoll.SetRotation(model.Rotation());
    ragdoll.SetLocalScale(model.LocalScale());
    ragdoll.Layer = LayerNumber;
    if (auto* body = ragdoll.Get<engine::Rigidbody>()) body->SetVelocity(velocity);
    for (const auto& child : ragdoll.Children()) {
        if (engine::Object* twin = model.Find(child->Name)) CopyTransformRecurse(*twin, *child, velocity);
    }
}

bool Human::OnSurfaceForSteps() const {
    const game::SurfaceSensor* sensor = SurfaceSensor();
    return sensor && (sensor->AboveGround() || sensor->InWater());
}

float Human::StepPace() const {
    if (!animController || !OnSurfaceForSteps()) return 0;
    return FootstepPace(animController->GetForwardAmount(), animController->GetStrafeAmount());
}

void Human::Footsteps(float seconds) {
    auto& clips = IsInWater ? SwimSplashes : footsteps;
    if (!audioSource || clips.empty()) {
        // Cleared so that the first step sounds at once when there are clips to play again.
        timeToClipEnd = 0;
        return;
    }
    int& index = IsInWater ? SplashIndex : footstepIndex;
    // Keeps the index in range if the list has become shorter since the last step.
    index %= static_cast<int>(clips.size());
    const auto& clip = clips[static_cast<size_t>(index)];
    const StepTick tick = TickSteps(timeToClipEnd, StepPace(), seconds, clip ? clip->Length() : 0);
    timeToClipEnd = tick.timeToClipEnd;
    if (!tick.step) return;
    audioSource->PlayOneShot(clip);
    // Both kinds move on together, whichever sounded.
    if (!footsteps.empty()) footstepIndex = (footstepIndex + 1) % static_cast<int>(footsteps.size());
    if (!SwimSplashes.empty()) SplashIndex = (SplashIndex + 1) % static_cast<int>(SwimSplashes.size());
}

void Human::Footstep() {
    // Sounds only while the timed steps are silent, so that one footfall is not heard twice. It
    // leaves the index where it is.
    if (!audioSource || !OnSurfaceForSteps() || StepPace() > 0) return;
    auto& clips = IsInWater ? SwimSplashes : footsteps;
    if (clips.empty()) return;
    const int index = (IsInWater ? SplashIndex : footstepIndex) % static_cast<int>(clips.size());
    if (const auto& clip = clips[static_cast<size_t>(index)]) audioSource->PlayOneShot(clip);
}

}  // namespace game
