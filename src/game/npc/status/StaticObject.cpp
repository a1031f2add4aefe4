/*
 * Turns the player's blows on a named object into a crime and an alarm, and lets such objects be
 * looked up by name. The controller fills its map from the templates once at start, and the static
 * lookup reaches that map through the registered instance. What a lookup returns is therefore the
 * template's own component, not one placed in the world.
 */
#include "game/npc/status/StaticObject.h"

#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "game/combat/EntityManager.h"
#include "game/foundation/Instances.h"
#include "game/npc/factions/FactionsManager.h"

namespace game {

REGISTER_TYPE(StaticObject);
REGISTER_TYPE(StaticObjectController);

void StaticObject::Describe(engine::Fields<StaticObject>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("ObjectName", &StaticObject::ObjectName);
    fields.Add("AlarmShoutRange", &StaticObject::AlarmShoutRange);
}

void StaticObject::OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& hitPoint,
                         const engine::Vec3& hitVector, float defenceReduction) {
    // A hit without an owner, or from another faction, skips the crime and the alarm but still
    // reaches the base class below.
    if (owner && owner->Faction == Faction::Player) {
        engine::LogWarning("Owner: {}, faction = {}", owner->Owner().Name, engine::EnumName(owner->Faction));
        if (FactionsManager* factions = FactionsManager::Find()) factions->PlayerAttackHuman(*this);
        EntityManager::Instance().OverallAlarm(owner, this, Position(), AlarmShoutRange);
    }
    HitEntity::OnHit(type, owner, damage, hitPoint, hitVector, defenceReduction);
}

void StaticObjectController::Describe(engine::Fields<StaticObjectController>& fields) {
    fields.Add("Prefabs", &StaticObjectController::Prefabs);
}

void StaticObjectController::OnStart() {
    Instances::Register(*this);
    for (const auto& prefab : Prefabs) {
        // Empty slots and templates without a StaticObject are skipped. The map keeps bare
        // pointers, so Prefabs must go on holding these templates while lookups run.
        const StaticObject* object = prefab ? prefab->Get<StaticObject>() : nullptr;
        // The first of equal names is the one kept.
        if (object) staticObjectsDictionary.try_emplace(object->ObjectName, object);
    }
}

void StaticObjectController::OnDestroy() {
    Instances::Unregister(*this);
}

const StaticObject* StaticObjectController::GetObjectByName(const std::string& name) {
    const StaticObjectController* controller = Instances::Find<StaticObjectController>();
    return controller ? controller->FindObject(name) : nullptr;
}

const StaticObject* StaticObjectController::FindObject(const std::string& name) const {
    // The match is exact and case-sensitive, and a miss adds no entry.
    const auto found = staticObjectsDictionary.find(name);
    return found == staticObjectsDictionary.end() ? nullptr : found->second;
}

}  // namespace game
