#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SimpleHumanoidController.h"

namespace support {

/// A copy of the person `kind`, taken from the pool at `at` facing along `facing`, who walks to `to` (one who is to
/// stand still walks to where he stands: taken again from the pool, he would walk back to where he stood last time).
/// His walking controller, or null if the pool had no one left.
inline game::SimpleHumanoidController* WalkingTo(const engine::Template& kind, const engine::Vec3& at,
                                                 const engine::Vec3& facing, const engine::Vec3& to) {
    engine::Object* made = game::PoolManager::Instance().GetFromPool(kind, at, engine::LookRotation(facing));
    auto* npc = made ? made->Get<game::BaseNPC>() : nullptr;
    if (!npc) return nullptr;
    npc->ChangeController(game::BaseNPC::NPCControllerType::Simple);
    auto* walk = dynamic_cast<game::SimpleHumanoidController*>(npc->CurrentController());
    if (walk) walk->SetMovePoint(to);
    return walk;
}

}  // namespace support
