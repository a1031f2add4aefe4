/*
 * Lets animator states drive a fighter's actions: entering a state resets a flag, and an update
 * acts and sets it. The shooting and melee states find the weapon controller on entry through
 * `FighterWeapons`, and their updates do nothing when there is none. Shooting arms itself again
 * late in a loop, while the melee blow and the `ForceGet` reset happen once per entry.
 */
#include "game/npc/controllers/NpcStateBehaviours.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "game/combat/weapons/Weapon.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/controllers/SmartHumanoidWeaponController.h"

namespace game {

REGISTER_TYPE(NPCShootingAssistant);
REGISTER_TYPE(NPCMeleeHitAssistant);
REGISTER_TYPE(ForceGetOutReset);

// The cast gives null for a quiet controller as well as for none, so callers need only one null
// check.
SmartHumanoidWeaponController* FighterWeapons(engine::Animator& animator) {
    const auto* npc = animator.FindInParents<BaseNPC>(true);
    const auto* smart = npc ? dynamic_cast<SmartHumanoidController*>(npc->CurrentController()) : nullptr;
    return smart ? smart->WeaponController.Get() : nullptr;
}

void NPCShootingAssistant::Describe(engine::Fields<NPCShootingAssistant>& fields) {
    fields.Extends<engine::StateBehaviour>();
}

void NPCShootingAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& /*state*/,
                                        int /*layer*/) {
    // Looked up on every entry: the controller that served this NPC last time may serve another now.
    weaponController = FighterWeapons(animator);
    // A delay of 0.5 gives a speed of 2; a delay of zero or less leaves the parameter as it was,
    // which avoids dividing by zero.
    if (const Weapon* weapon = weaponController ? weaponController->CurrentWeapon() : nullptr;
        weapon && weapon->AttackDelay > 0) {
        animator.SetFloat("ShootSpeed", 1 / weapon->AttackDelay);
    }
    shooted = false;
}

void NPCShootingAssistant::OnStateUpdate(engine::Animator& /*animator*/, const engine::AnimatorStateInfo& state,
                                         int /*layer*/) {
    if (!weaponController) return;
    if (!shooted) {
        weaponController->AttackWithWeapon();
        shooted = true;
    }
    // The whole part counts the loops played; each loop arms one shot.
    const float loop = state.NormalisedTime - std::floor(state.NormalisedTime);
    // At a `NormalisedTime` of 2.95 the loop part is 0.95, past 0.9, so the shot is armed again.
    if (loop > kRearmAt) shooted = false;
}

void NPCMeleeHitAssistant::Describe(engine::Fields<NPCMeleeHitAssistant>& fields) {
    fields.Extends<engine::StateBehaviour>();
}

void NPCMeleeHitAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& /*state*/,
                                        int /*layer*/) {
    weaponController = FighterWeapons(animator);
    // Read once on entry, so a later change of the parameter does not alter this entry's blow.
    meleeAttackState = animator.GetInt("Melee");
    hitted = false;
}

void NPCMeleeHitAssistant::OnStateUpdate(engine::Animator& /*animator*/, const engine::AnimatorStateInfo& /*state*/,
                                         int /*layer*/) {
    if (hitted || !weaponController) return;
    weaponController->MeleeWeaponAttack(meleeAttackState);
    hitted = true;
}

void ForceGetOutReset::Describe(engine::Fields<ForceGetOutReset>& fields) {
    fields.Extends<engine::StateBehaviour>();
}

void ForceGetOutReset::OnStateEnter(engine::Animator& /*animator*/, const engine::AnimatorStateInfo& /*state*/,
                                    int /*layer*/) {
    reseted = false;
}

void ForceGetOutReset::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                                     int /*layer*/) {
    // The flag keeps later updates of the same entry from clearing a `ForceGet` that was set again
    // meanwhile.
    if (reseted || state.NormalisedTime <= kResetAt) return;
    animator.SetBool("ForceGet", false);
    reseted = true;
}

}  // namespace game
