#pragma once

#include "engine/animation/StateBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class SmartHumanoidWeaponController;

/// The weapon controller of the fighter that an animator belongs to, or null while the NPC runs no smart controller.
SmartHumanoidWeaponController* FighterWeapons(engine::Animator& animator);

/// On a fighter's shooting state: one shot a loop of the state, the loop made as long as the gun's delay.
class NPCShootingAssistant : public engine::StateBehaviour {
public:
    static constexpr float kRearmAt = 0.9f;  ///< share of a loop after which the next shot is armed

    static void Describe(engine::Fields<NPCShootingAssistant>& fields);

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

private:
    engine::Ref<SmartHumanoidWeaponController> weaponController;
    bool shooted = false;
};

/// On a fighter's melee state: the blow of the move the animator names, once each time the state is entered.
class NPCMeleeHitAssistant : public engine::StateBehaviour {
public:
    static void Describe(engine::Fields<NPCMeleeHitAssistant>& fields);

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

private:
    engine::Ref<SmartHumanoidWeaponController> weaponController;
    int meleeAttackState = 0;
    bool hitted = false;
};

/// On the pose of being pulled out of a car: near its end the NPC may move again.
class ForceGetOutReset : public engine::StateBehaviour {
public:
    static constexpr float kResetAt = 0.9f;

    static void Describe(engine::Fields<ForceGetOutReset>& fields);

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

private:
    bool reseted = false;
};

}  // namespace game
