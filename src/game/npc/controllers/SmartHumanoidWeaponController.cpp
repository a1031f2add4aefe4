/*
 * Arms an NPC from a pooled weapon set and turns its fighter's wish to attack into shots and
 * blows. The set appends its weapons to the controller's list, and one at a time is made current,
 * switched on and wired to the handlers here. UpdateAttackState reports what that weapon can do
 * and stores the melee move; Attack then names the victim and either strikes at once or leaves the
 * blow to a later AttackWithWeapon or MeleeWeaponAttack. The weapon calls back for sound, muzzle
 * effect and damage. Teardown puts the weapon away before the set goes back to the pool.
 */
#include "game/npc/controllers/SmartHumanoidWeaponController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "game/combat/HitEntity.h"
#include "game/combat/effects/WeaponManager.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/status/BaseStatusNPC.h"

namespace game {

REGISTER_TYPE(WeaponForSmartHumanoidNPC);
REGISTER_TYPE(SmartHumanoidWeaponController);

void WeaponForSmartHumanoidNPC::Describe(engine::Fields<WeaponForSmartHumanoidNPC>& fields) {
    fields.Add("RightHandWeaponPlaceholder", &WeaponForSmartHumanoidNPC::RightHandWeaponPlaceholder);
    fields.Add("LeftHandWeaponPlaceholder", &WeaponForSmartHumanoidNPC::LeftHandWeaponPlaceholder);
}

void WeaponForSmartHumanoidNPC::Init(BaseNPC& npc, SmartHumanoidWeaponController& weaponController) {
    if (!collected) {
        collected = true;
        for (Weapon* weapon : Owner().FindAllInChildren<Weapon>(true)) {
            weaponsInCase.emplace_back(weapon);
            auto* ranged = dynamic_cast<RangedWeapon*>(weapon);
            // Weapons that are not guns store 0, so index i means the same weapon in both lists: a
            // knife followed by a gun with 60 spare rounds gives 0, 60.
            weaponsStartAmmo.push_back(ranged ? ranged->AmmoOutOfCartridgeCount : 0);
            // All start switched off; InitWeapon switches on just the one in use.
            weapon->Owner().SetActive(false);
        }
    } else {
        for (size_t i = 0; i < weaponsInCase.size(); ++i) {
            if (auto* ranged = dynamic_cast<RangedWeapon*>(weaponsInCase[i].Get())) {
                ranged->AmmoOutOfCartridgeCount = weaponsStartAmmo[i];
            }
        }
    }
    // Where the NPC has no such hand, the placeholder stays under the set.
    const SpecificNPCLinks* links = npc.SpecificNpcLinks.Get();
    if (links && links->RightHand && RightHandWeaponPlaceholder) {
        RightHandWeaponPlaceholder->SetParent(links->RightHand.Get(), false);
    }
    if (links && links->LeftHand && LeftHandWeaponPlaceholder) {
        LeftHandWeaponPlaceholder->SetParent(links->LeftHand.Get(), false);
    }
    currentWeaponController = &weaponController;
    for (const auto& weapon : weaponsInCase) {
        if (weapon) weaponController.Weapons.push_back(weapon);
    }
}

// Must run before the set returns to the pool: the placeholders hang on the NPC's hands and would
// stay behind with the body unless brought back under the set.
void WeaponForSmartHumanoidNPC::DeInit() {
    if (currentWeaponController) currentWeaponController->Weapons.clear();
    currentWeaponController = nullptr;
    if (RightHandWeaponPlaceholder) RightHandWeaponPlaceholder->SetParent(&Owner(), false);
    if (LeftHandWeaponPlaceholder) LeftHandWeaponPlaceholder->SetParent(&Owner(), false);
}

void SmartHumanoidWeaponController::Describe(engine::Fields<SmartHumanoidWeaponController>& fields) {
    fields.Add("DebugLog", &SmartHumanoidWeaponController::DebugLog);
    fields.Add("StrikesOnAnimation", &SmartHumanoidWeaponController::StrikesOnAnimation);
    fields.Add("WeaponAudio", &SmartHumanoidWeaponController::WeaponAudio);
}

WeaponArchetype SmartHumanoidWeaponController::CurrentArchetype() const {
    // No weapon counts as bare hands.
    return currentWeapon ? currentWeapon->Archetype : WeaponArchetype::Melee;
}

void SmartHumanoidWeaponController::Init(BaseNPC& npc) {
    controllerOwner = npc.StatusNpc.Get();
    // The set appends to this list, so entries left from an earlier use would mix with the new
    // weapons.
    Weapons.clear();
    if (npc.SpecificNpcLinks && npc.SpecificNpcLinks->UsingWeapons) {
        engine::Object* set = PoolManager::Instance().GetFromPool(*npc.SpecificNpcLinks->UsingWeapons);
        // A full pool leaves the NPC unarmed this time.
        if (auto* weapons = set ? set->Get<WeaponForSmartHumanoidNPC>() : nullptr) {
            set->SetParent(&Owner(), false);
            set->SetLocalPose(engine::kZero, engine::kIdentity);
            currentInitedWeapons = set;
            weapons->Init(npc, *this);
        } else if (set) {
            // A set without the weapon component goes straight back and is not recorded, so DeInit
            // does not return it a second time.
            PoolManager::Instance().ReturnToPool(set);
        }
    }
    // ActivateWeaponByType refuses lists shorter than two, so a lone weapon is taken directly,
    // whatever its archetype or ammunition. With more, a gun with rounds left comes first and a
    // melee weapon second; with an empty list both calls fail and the hands stay bare.
    if (Weapons.size() == 1) {
        ChangeWeapon(Weapons.front().Get());
    } else if (!ActivateWeaponByType(WeaponArchetype::Ranged)) {
        ActivateWeaponByType(WeaponArchetype::Melee);
    }
}

void SmartHumanoidWeaponController::DeInit() {
    controllerOwner = nullptr;
    attackVictim = nullptr;
    HoldsFire = false;
    requestedMove = MeleeAttackState::None;
    // Let go while the set is still held: the weapon's events point at this controller, and the
    // set may serve another NPC next.
    DeInitWeapon();
    if (engine::Object* set = currentInitedWeapons.Get()) {
        if (auto* weapons = set->Get<WeaponForSmartHumanoidNPC>()) weapons->DeInit();
        // A set the pool does not take back is destroyed, or it would stay hanging under this
        // object.
        if (!PoolManager::Instance().ReturnToPool(set)) set->Destroy();
    }
    currentInitedWeapons = nullptr;
    Weapons.clear();
}

// Returns whether a weapon of the wanted archetype is in hand afterwards. One already held is kept
// without a look at its ammunition, which CheckCurrentWeaponAmmoExist reports, while a gun to be
// drawn must have rounds left. On failure the current weapon stays.
bool SmartHumanoidWeaponController::ActivateWeaponByType(WeaponArchetype archetype) {
    if (currentWeapon && currentWeapon->Archetype == archetype) return true;
    if (Weapons.size() < 2) return false;
    for (const auto& entry : Weapons) {
        Weapon* weapon = entry.Get();
        if (weapon == nullptr || weapon->Archetype != archetype) continue;
        if (auto* ranged = dynamic_cast<RangedWeapon*>(weapon); ranged && ranged->AmmoCount() <= 0) continue;
        ChangeWeapon(weapon);
        return true;
    }
    return false;
}

bool SmartHumanoidWeaponController::CheckCurrentWeaponAmmoExist() const {
    auto* ranged = dynamic_cast<RangedWeapon*>(currentWeapon.Get());
    // Melee weapons and bare hands need no rounds, so they count as supplied.
    return ranged == nullptr || ranged->AmmoCount() > 0;
}

// Null puts the current weapon away and leaves bare hands. Asking for the weapon already held
// changes nothing, so it is not set up afresh in the middle of a fight.
void SmartHumanoidWeaponController::ChangeWeapon(Weapon* weapon) {
    if (weapon == currentWeapon.Get()) return;
    DeInitWeapon();
    if (weapon) InitWeapon(*weapon);
}

void SmartHumanoidWeaponController::InitWeapon(Weapon& weapon) {
    currentWeapon = &weapon;
    weapon.Owner().SetActive(true);
    // The set may have served another NPC last time: its weapons belong to this one now.
    weapon.SetWeaponOwner(controllerOwner.Get());
    weapon.Init();
    weapon.PerformAttackEvent = {this, &SmartHumanoidWeaponController::OnPerformAttack};
    weapon.InflictDamageEvent = {this, &SmartHumanoidWeaponController::OnInflictDamage};
    if (auto* ranged = dynamic_cast<RangedWeapon*>(&weapon)) {
        ranged->RechargeStartedEvent = {this, &SmartHumanoidWeaponController::OnRecharge};
    }
}

void SmartHumanoidWeaponController::DeInitWeapon() {
    Weapon* weapon = currentWeapon.Get();
    currentWeapon = nullptr;
    if (weapon == nullptr) return;
    // Unhooked before the weapon's own DeInit, so that nothing it does there is reported to this
    // controller.
    weapon->PerformAttackEvent = {};
    weapon->InflictDamageEvent = {};
    if (auto* ranged = dynamic_cast<RangedWeapon*>(weapon)) ranged->RechargeStartedEvent = {};
    weapon->DeInit();
    weapon->Owner().SetActive(false);
}

AttackState SmartHumanoidWeaponController::UpdateAttackState(bool attack) {
    AttackState state;
    state.MeleeAttackState = MeleeAttackState::None;
    state.RangedAttackState = RangedAttackState::None;
    state.RangedWeaponType = -1;
    state.MeleeWeaponType = 0;
    if (DebugLog && currentWeapon) engine::LogInfo("{}", engine::EnumName(currentWeapon->WeaponNameInList));
    auto* ranged = dynamic_cast<RangedWeapon*>(currentWeapon.Get());
    if (ranged) state.RangedWeaponType = static_cast<int>(ranged->RangedWeaponType);
    // With no attack wanted only the gun type is reported, -1 when no gun is held, and the stored
    // melee move keeps its last value.
    if (!attack) return state;
    if (ranged) {
        state.Aim = true;
        state.RangedAttackState = ranged->GetRangedAttackState();
        state.CanAttack = state.RangedAttackState == RangedAttackState::Shoot;
    } else if (auto* melee = dynamic_cast<MeleeWeapon*>(currentWeapon.Get())) {
        state.Aim = false;
        state.MeleeWeaponType = static_cast<int>(melee->MeleeType);
        // During the cooldown the weapon is not asked for a move: Idle is reported, and CanAttack
        // comes out false.
        state.MeleeAttackState = melee->IsOnCooldown() ? MeleeAttackState::Idle : melee->GetMeleeAttackState();
        // Kept for Attack, which is given a victim but no move.
        requestedMove = state.MeleeAttackState;
        state.CanAttack =
            state.MeleeAttackState != MeleeAttackState::None && state.MeleeAttackState != MeleeAttackState::Idle;
    }
    return state;
}

void SmartHumanoidWeaponController::Attack(HitEntity* victim) {
    // Recorded even when no blow is struck now: with StrikesOnAnimation on, the later strike reads
    // its victim from here.
    attackVictim = victim;
    if (StrikesOnAnimation) return;
    // A melee weapon strikes through the move it was asked for; a gun shoots the victim.
    if (dynamic_cast<MeleeWeapon*>(currentWeapon.Get())) {
        MeleeWeaponAttack(static_cast<int>(requestedMove));
    } else {
        AttackWithWeapon();
    }
}

void SmartHumanoidWeaponController::AttackWithWeapon() {
    // Checked at the moment of the shot, not when it was asked for: with StrikesOnAnimation on,
    // time passes in between, and the victim may be gone or fire held by then.
    if (HoldsFire || !currentWeapon || !attackVictim) return;
    currentWeapon->Attack(controllerOwner.Get(), *attackVictim);
}

void SmartHumanoidWeaponController::MeleeWeaponAttack(int state) {
    auto* melee = dynamic_cast<MeleeWeapon*>(currentWeapon.Get());
    // A swing begun while the weapon is still on its cooldown (Idle) or with no move at all strikes nothing.
    if (HoldsFire || melee == nullptr || !attackVictim || state < 0) return;
    // MeleeAttack receives the move alone, so attacker and victim are handed over first.
    melee->Attack(controllerOwner.Get(), *attackVictim);
    melee->MeleeAttack(state);
}

void SmartHumanoidWeaponController::OnPerformAttack(Weapon& weapon) {
    weapon.PlayAttackSound(WeaponAudio.Get());
    auto* ranged = dynamic_cast<RangedWeapon*>(&weapon);
    WeaponManager* effects = ranged ? WeaponManager::Instance() : nullptr;
    // The effects manager is looked up only for a gun, so a non-null one also means that the gun
    // pointer is set.
    if (effects && ranged->Muzzle) effects->StartShootSFX(*ranged->Muzzle, ranged->ShotSfx);
}

void SmartHumanoidWeaponController::OnRecharge(Weapon& weapon) {
    if (auto* ranged = dynamic_cast<RangedWeapon*>(&weapon)) ranged->PlayRechargeSound(WeaponAudio.Get());
}

void SmartHumanoidWeaponController::OnInflictDamage(Weapon& weapon, HitEntity* owner, HitEntity& victim,
                                                    const engine::Vec3& point, const engine::Vec3& vector,
                                                    float defenceReduction) {
    // When the weapon names no owner, the hit is put down to this NPC.
    victim.OnHit(weapon.WeaponDamageType, owner ? owner : controllerOwner.Get(), weapon.Damage, point, vector,
                 defenceReduction);
}

void SmartHumanoidWeaponController::HideWeapon() {
    // A hidden weapon stays current and wired, so ShowWeapon has only to switch its object on
    // again.
    if (currentWeapon) currentWeapon->Owner().SetActive(false);
}

void SmartHumanoidWeaponController::ShowWeapon() {
    if (currentWeapon) currentWeapon->Owner().SetActive(true);
}

void SmartHumanoidWeaponController::CheckReloadOnWakeUp() {
    if (auto* ranged = dynamic_cast<RangedWeapon*>(currentWeapon.Get());
        ranged && ranged->AmmoInCartridgeCount() == 0) {
        // An empty cartridge does not wait out a recharge: it is finished on the spot each time
        // this component is enabled.
        ranged->RechargeFinish();
    }
}

void SmartHumanoidWeaponController::OnEnable() {
    CheckReloadOnWakeUp();
}

}  // namespace game
