/*
 * Supplies the parts every weapon shares: usable default numbers, the fighter it belongs to, the
 * cooldown test and its sounds. OnCreate repairs distance, damage and delay, so later code can
 * count on positive values. Init then finds the owner and DeInit forgets him, so a weapon that
 * changes hands looks him up anew at the next Init.
 */
#include "game/combat/weapons/Weapon.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/foundation/audio/PointSoundManager.h"

namespace game {

namespace {

// Stands in for a melee weapon's AttackDistance when it is zero or negative.
constexpr float kDefaultMeleeDistance = 1;
/// Of guns when there is no aiming camera to ask.
constexpr float kDefaultGunDistance = 450;

/// Of guns when they give none: as far as the camera sees.
float GunDistance() {
    // Asked at creation, so a gun created before there is a TargetManager keeps the fixed 450.
    const TargetManager* aiming = TargetManager::Instance();
    return aiming ? aiming->FarClip() : kDefaultGunDistance;
}

}  // namespace

void Weapon::Describe(engine::Fields<Weapon>& fields) {
    fields.Add("DebugLog", &Weapon::DebugLog);
    fields.Add("Type", &Weapon::Type);
    fields.Add("AmmoType", &Weapon::AmmoType);
    fields.Add("WeaponNameInList", &Weapon::WeaponNameInList);
    fields.Add("Name", &Weapon::Name);
    fields.Add("AttackDistance", &Weapon::AttackDistance);
    fields.Add("Damage", &Weapon::Damage);
    fields.Add("WeaponDamageType", &Weapon::WeaponDamageType);
    fields.Add("DefenceIgnorence", &Weapon::DefenceIgnorence);
    fields.Add("AttackDelay", &Weapon::AttackDelay);
    fields.Add("SoundAttack", &Weapon::SoundAttack);
    fields.Add("SoundHit", &Weapon::SoundHit);
    fields.Add("image", &Weapon::image);
    fields.Add("Unique", &Weapon::Unique);
    fields.Add("WeaponObjects", &Weapon::WeaponObjects);
    fields.Add("AimOffset", &Weapon::AimOffset);
}

// Zero or a negative number counts as "not given". A gun with AttackDistance 0 gets the camera's
// reach, while one with 30 keeps 30.
void Weapon::OnCreate() {
    if (AttackDistance <= 0)
        AttackDistance = Archetype == WeaponArchetype::Melee ? kDefaultMeleeDistance : GunDistance();
    if (Damage <= 0) Damage = 1;
    if (AttackDelay <= 0) AttackDelay = 1;
}

// An owner set beforehand is kept and the parents are not searched.
void Weapon::Init() {
    if (!owner) owner = FindInParents<HitEntity>(true);
    // A gun held by a limb fights for the whole body the limb belongs to.
    if (owner) owner = &owner->Whole();
}

void Weapon::DeInit() {
    owner = nullptr;
}

// The comparison is strict: with a delay of 0.5, an attack at 10.0 blocks until 10.5, when the
// weapon is ready again. The starting time lies far in the past, so the first attack need not
// wait.
bool Weapon::IsOnCooldown() const {
    return World().Time().Now() - lastAttackTime < AttackDelay;
}

void Weapon::PlaySound(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip) const {
    if (source && clip) source->PlayOneShot(clip);
}

void Weapon::PlayHitSound(const engine::Vec3& position) const {
    if (!SoundHit) return;
    if (PointSoundManager* sounds = PointSoundManager::Instance()) sounds->Play3DSoundOnPoint(position, SoundHit);
}

}  // namespace game
