/*
 * Ties a controller to its NPC in `Init` and unties it in `DeInit`, after which
 * `CurrentControlledNpc` gives null.
 */
#include "game/npc/controllers/BaseControllerNPC.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "game/npc/BaseNPC.h"

namespace game {

REGISTER_TYPE(BaseControllerNPC);

void BaseControllerNPC::Describe(engine::Fields<BaseControllerNPC>& fields) {
    fields.Add("AnimatorWithController", &BaseControllerNPC::AnimatorWithController);
}

void BaseControllerNPC::Init(BaseNPC& npc) {
    currentControlledNpc = &npc;
    isInited = true;
    // An animator that already has this asset is left alone; `DeInit` does not put the earlier one
    // back.
    if (AnimatorWithController && npc.NPCAnimator && AnimatorWithController->Controller &&
        npc.NPCAnimator->Controller != AnimatorWithController->Controller) {
        npc.NPCAnimator->SetController(AnimatorWithController->Controller);
    }
}

void BaseControllerNPC::DeInit() {
    currentControlledNpc = nullptr;
    isInited = false;
}

}  // namespace game
