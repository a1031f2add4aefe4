#include "game/combat/weapons/RangedWeapon.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/npc/factions/FactionsManager.h"

namespace game {

REGISTER_TYPE(RangedWeapon);

void RangedWeapon::Describe(engine::Fields<RangedWeapon>& fields) {
    fields.Extends<Weapon>();
    fields.Add("RangedWeaponType", &RangedWeapon::RangedWeaponType);
    fields.Add("RangedFireDistanceNPC", &RangedWeapon::RangedFireDistanceNPC);
    fields.Add("AmmoInCartridgeCount", &RangedWeapon::AmmoInCartridgeCount);
    fields.Add("AmmoOutOfCartridgeCount", &RangedWeapon::AmmoOutOfCartridgeCount);
}

RangedAttackState RangedWeapon::GetRangedAttackState(HitEntity* owner, HitEntity* victim) const {
    if (AmmoCount() <= 0) return RangedAttackState::Idle;
    if (AmmoInCartridgeCount <= 0) return RangedAttackState::Recharge;
    if (IsOnCooldown()) return RangedAttackState::Idle;
    if (owner && victim) {
        // The first body between the muzzle and the victim decides: a friend of the shooter there refuses the shot.
        const engine::Vec3 from = owner->Position() + owner->NPCShootVectorOffset();
        const engine::Vec3 to = victim->Position() + victim->NPCShootVectorOffset();
        const float length = engine::Distance(from, to);
        if (length > 0) {
            auto& physics = engine::App().State<engine::Physics>();
            for (const auto& hit : physics.RaycastAll({from, (to - from) / length}, length,
                                                      {.Triggers = engine::QueryTriggers::Ignore})) {
                auto* entity = hit.Collider ? hit.Collider->FindInParents<HitEntity>() : nullptr;
                if (entity == nullptr || entity == owner || entity == victim) continue;
                FactionsManager* factions = FactionsManager::Find();
                if (factions && factions->GetRelations(owner->Faction, entity->Faction) == Relations::Friendly) {
                    return RangedAttackState::ShootInFriendly;
                }
                break;
            }
        }
    }
    return RangedAttackState::Shoot;
}

void RangedWeapon::Attack(HitEntity* owner, HitEntity* victim) {
    if (AmmoInCartridgeCount <= 0) RechargeFinish();
    if (AmmoInCartridgeCount <= 0) return;
    --AmmoInCartridgeCount;
    Weapon::Attack(owner, victim);
    if (AmmoInCartridgeCount == 0 && AmmoOutOfCartridgeCount > 0) RechargeEvent.Raise();
}

void RangedWeapon::RechargeFinish() {
    constexpr int kCartridge = 12;
    const int taken = std::min(kCartridge - AmmoInCartridgeCount, AmmoOutOfCartridgeCount);
    if (taken <= 0) return;
    AmmoInCartridgeCount += taken;
    AmmoOutOfCartridgeCount -= taken;
}

}  // namespace game
