/*
 * Keeps the player's chosen vehicle standing at the garage. The choice is stored as a catalogue ID
 * in the profile. At start the manager turns that ID into a catalogue item and hands its template
 * to the respawner, which swaps out what stands there. A later choice is stored first, then placed
 * at once or left waiting in `ObjectPrefab`.
 */
#include "game/vehicles/GarageManager.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/items/ItemsManager.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/player/Player.h"

namespace game {

REGISTER_TYPE(ControlableObjectRespawner);
REGISTER_TYPE(GarageManager);

void ControlableObjectRespawner::Describe(engine::Fields<ControlableObjectRespawner>& fields) {
    fields.Extends<ObjectRespawner>();
}

void ControlableObjectRespawner::SetNewObject(const std::shared_ptr<engine::Template>& newObject,
                                              RespawnedObjectType newObjectType, bool instantReturn) {
    if (!newObject) return;
    // Without `instantReturn` the copy already out is left alone. Otherwise it goes back to the
    // pool, or is destroyed when the pool does not take it.
    if (engine::Object* held = controlledObject.Get(); held && instantReturn) {
        if (!PoolManager::Instance().ReturnToPool(held)) held->Destroy();
    }
    ObjectPrefab = newObject;
    if (newObjectType != RespawnedObjectType::None) ObjectType = newObjectType;
    // Long past any wait, so that the new one may come at once.
    lostControllTime = World().Time().Now() - 2 * RespawnTime;
    // Run by hand because a point that is already on gets no enable of its own. With a
    // `RespawnTime` of 30 at time 100, the loss is dated 40, so 60 seconds seem to have passed.
    if (Owner().ActiveInHierarchy() && Enabled()) OnEnable();
}

void GarageManager::Describe(engine::Fields<GarageManager>& fields) {
    fields.Add("MainRespawner", &GarageManager::MainRespawner);
}

GarageManager* GarageManager::Instance() {
    if (auto* registered = Instances::Find<GarageManager>()) return registered;
    auto* found = engine::App().World().FindOfType<GarageManager>();
    // A failed search is not remembered, so the next call searches again.
    if (found) Instances::Register(*found);
    return found;
}

void GarageManager::OnCreate() {
    Instances::Register(*this);
}

void GarageManager::OnStart() {
    ResetVehicle(false);
}

void GarageManager::OnDestroy() {
    Instances::Unregister(*this);
}

void GarageManager::ResetVehicle(bool /*checkSpawnAvailable*/) {
    ItemsManager* catalogue = ItemsManager::Instance();
    if (!catalogue) return;
    // The catalogue may not have been assembled by the shop yet when the scene starts.
    catalogue->Init();
    // With no stored choice this gives ID 0, which is looked up like any other.
    const int id = BaseProfile::ResolveValue<int>(MainVehicleKey, 0);
    // The cast gives null for an item that is not a vehicle, and the garage then stays as it is.
    auto* item = dynamic_cast<GameItemVehicle*>(catalogue->GetItem(id));
    if (!item || !MainRespawner || !item->VehiclePrefab) return;
    MainRespawner->SetNewObject(item->VehiclePrefab, RespawnedObjectType::None, true);
}

void GarageManager::SetVehicle(GameItemVehicle& vehicle) {
    if (!MainRespawner || Keeps(vehicle)) return;
    BaseProfile::StoreValue(vehicle.ID, MainVehicleKey);
    // The new vehicle takes the place of the old one at once, unless the hero sits in that: then it waits for the
    // next placing.
    const engine::Object* held = MainRespawner->GetControlledObject();
    if (held && held->FindInChildren<Player>(true)) {
        MainRespawner->ObjectPrefab = vehicle.VehiclePrefab;
        return;
    }
    MainRespawner->SetNewObject(vehicle.VehiclePrefab, RespawnedObjectType::None, true);
}

bool GarageManager::Keeps(const GameItemVehicle& vehicle) const {
    // A vehicle still waiting for its placing counts as kept too, since `ObjectPrefab` already
    // holds its template.
    return MainRespawner && vehicle.VehiclePrefab && MainRespawner->ObjectPrefab == vehicle.VehiclePrefab;
}

void GarageManager::ClearGarageInfo() {
    // What stands at the garage stays there; the next `ResetVehicle` falls back to ID 0.
    BaseProfile::ClearValue(MainVehicleKey);
}

}  // namespace game
