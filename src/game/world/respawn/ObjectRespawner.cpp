/*
 * Keeps one pooled object at a scene point and decides when it may be replaced. Enabling runs the
 * one-time setup and then CheckObject, which takes a copy from the pool when none is held and the
 * wait is over, prepares it through SetObject and Placed, and switches it on. When the pool takes
 * the copy back, OnObjectReturned drops the hold and sets the wait only after a kill or a take. No
 * timer runs here: an expired wait shows its effect at the next CheckObject call.
 */
#include "game/world/respawn/ObjectRespawner.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/EntityManager.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/pickups/PickUpManager.h"
#include "game/world/respawn/CollectionPickUpsManager.h"

namespace game {

REGISTER_TYPE(ObjectRespawner);
REGISTER_TYPE(MultipleObjectRespawner);

void ObjectRespawner::Describe(engine::Fields<ObjectRespawner>& fields) {
    fields.Add("ObjectPrefab", &ObjectRespawner::ObjectPrefab);
    fields.Add("ObjectType", &ObjectRespawner::ObjectType);
    fields.Add("RespawnTime", &ObjectRespawner::RespawnTime);
    fields.Add("SpawnGuardNpc", &ObjectRespawner::SpawnGuardNpc);
    fields.Add("SpawnManiacNpc", &ObjectRespawner::SpawnManiacNpc);
    fields.Add("DebugVal", &ObjectRespawner::DebugVal);
}

bool ObjectRespawner::CheckPrefabs() const {
    return !ObjectPrefab;
}

void ObjectRespawner::OnEnable() {
    // FirstEnable destroys the owner's first child, so it must not run again on later enablings;
    // the flag is set even when there is no prefab.
    if (!awaked) {
        awaked = true;
        FirstEnable();
    }
    if (!CheckPrefabs()) CheckObject();
}

void ObjectRespawner::FirstEnable() {
    if (CheckPrefabs()) return;
    // The designer's stand-in model goes once the real thing is placed.
    if (!Owner().Children().empty()) Owner().Children().front()->Destroy();
    // A collectible template overrides the authored ObjectType, which makes CheckObject honour
    // isTaken and report the copy to the collections manager.
    if (ObjectPrefab->Get<CollectionPickup>()) {
        SetCollectionRespawner();
        if (DebugVal) engine::LogInfo("isTaken = {}", isTaken);
    }
}

void ObjectRespawner::CheckObject() {
    // The wait starts at 0, so the first enabling can place at once. With RespawnTime 60 and a
    // kill at game time 100, an enabling at 150 places nothing and one at 160 does.
    if (!controlledObject && World().Time().Now() >= lostControllTime) {
        if (ObjectType == RespawnedObjectType::CollectionItem && isTaken) return;
        const std::shared_ptr<engine::Template> prefab = ChoosePrefab();
        if (!prefab) return;
        engine::Object* copy = PoolManager::Instance().GetFromPool(*prefab, Position(), Rotation());
        // A full pool places nothing now; the next enabling tries again.
        if (copy == nullptr) return;
        // The hold must be set before SetObject, which works on controlledObject and not on the
        // copy.
        controlledObject = copy;
        SetObject();
        Placed(*copy);
    }
    // Also reached when a copy was already held: it is parented and switched on again, but
    // SetObject is skipped, so its handlers are not added twice.
    engine::Object* held = controlledObject.Get();
    if (held == nullptr) return;
    held->SetParent(Owner().Parent());
    held->SetActive(true);
    if (ObjectType == RespawnedObjectType::CollectionItem) {
        if (CollectionPickUpsManager* collections = CollectionPickUpsManager::Instance()) {
            collections->OnPickupCreate(this, held);
        }
    }
    if (DebugVal) engine::LogInfo("controlledObject = {}, respawner = {}", held->Name, Owner().Name);
}

void ObjectRespawner::SetObject() {
    engine::Object* held = controlledObject.Get();
    if (held == nullptr) return;
    if (ObjectType == RespawnedObjectType::Entity) {
        if (auto* npc = held->FindInChildren<BaseNPC>()) {
            npc->QuietControllerType = BaseNPC::NPCControllerType::Simple;
            BaseControllerNPC* controller = nullptr;
            npc->ChangeController(
                SpawnGuardNpc ? BaseNPC::NPCControllerType::Smart : BaseNPC::NPCControllerType::Simple, controller);
            // Without a smart controller neither flag is applied, yet GetNPCControllerEvent is
            // still raised below.
            if (auto* smart = dynamic_cast<SmartHumanoidController*>(controller)) {
                if (!SpawnGuardNpc) smart->InitBackToDummyLogic();
                if (SpawnManiacNpc || SpawnGuardNpc) smart->IsFCKingManiac = true;
            }
            GetNPCControllerEvent.Raise(npc);
            // A guard who has fought goes back to his quiet controller, whose fighter went back to the pool and
            // guards nothing; each time he fights again his new fighter is this place's guard.
            if (SpawnGuardNpc) npc->ControllerChangedEvent.Add(this, &ObjectRespawner::OnGuardControllerChanged);
        }
    }
    PoolManager::Instance().AddBeforeReturnEvent(held, {this, &ObjectRespawner::OnObjectReturned});
}

void ObjectRespawner::OnGuardControllerChanged(BaseNPC* npc) {
    auto* smart = npc ? dynamic_cast<SmartHumanoidController*>(npc->CurrentController()) : nullptr;
    if (smart == nullptr) return;
    smart->IsFCKingManiac = true;
    GetNPCControllerEvent.Raise(npc);
}

void ObjectRespawner::OnObjectReturned(engine::Object& object) {
    if (auto* npc = object.FindInChildren<BaseNPC>(true))
        npc->ControllerChangedEvent.Remove(this, &ObjectRespawner::OnGuardControllerChanged);
    // An object returned without a kill or a take leaves the wait as it was, so the next enabling
    // may replace it at once.
    bool wait = false;
    if (ObjectType == RespawnedObjectType::Entity) {
        const auto* entity = object.FindInChildren<HitEntity>(true);
        wait = entity && EntityManager::Instance().EntityWasKilled(entity);
    } else if (const auto* pickup = object.FindInChildren<PickUp>(true)) {
        wait = PickUpManager::Instance().PickupWasTaked(*pickup);
    }
    if (wait) lostControllTime = World().Time().Now() + RespawnTime;
    // Only the copy held now is let go; the return of another object leaves the hold alone.
    if (controlledObject.Get() == &object) controlledObject = nullptr;
}

void MultipleObjectRespawner::Describe(engine::Fields<MultipleObjectRespawner>& fields) {
    fields.Extends<ObjectRespawner>();
    fields.Add("ObjectsPrefabArray", &MultipleObjectRespawner::ObjectsPrefabArray);
}

bool MultipleObjectRespawner::CheckPrefabs() const {
    // The inherited ObjectPrefab plays no part here. A null entry passes this test and is stopped
    // later by CheckObject.
    return ObjectsPrefabArray.empty();
}

void MultipleObjectRespawner::FirstEnable() {
    if (CheckPrefabs()) return;
    if (!Owner().Children().empty()) Owner().Children().front()->Destroy();
    // One null or ordinary entry is enough to leave ObjectType as authored.
    const bool allCollectibles = std::ranges::all_of(
        ObjectsPrefabArray, [](const auto& prefab) { return prefab && prefab->template Get<CollectionPickup>(); });
    if (allCollectibles) SetCollectionRespawner();
}

void MultipleObjectRespawner::Placed(engine::Object& copy) {
    // Listeners hear of the vehicle after SetObject, but before CheckObject parents it and
    // switches it on.
    if (auto* status = copy.FindInChildren<VehicleStatus>(true)) GetVehicleStatusEvent.Raise(status);
}

std::shared_ptr<engine::Template> MultipleObjectRespawner::ChoosePrefab() {
    // Drawn anew for each placement, so a replacement may differ from the object before it.
    chosen = engine::App().Random().Pick(ObjectsPrefabArray);
    return chosen;
}

}  // namespace game
