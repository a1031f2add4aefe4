#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Template;
}

namespace game {

class BaseNPC;
class VehicleStatus;

enum class RespawnedObjectType { None = -1, Entity = 0, Pickup = 1, CollectionItem = 2 };

/// A point that keeps one pooled object alive: a person, a pickup, a collectible. Each time it is enabled (by its
/// sector) it places a copy when it holds none and its wait is over; after a kill or a take it waits `RespawnTime`.
/// Authored inactive: the sector stasher turns it on.
class ObjectRespawner : public engine::Component {
public:
    static constexpr float kDefaultRespawnTime = 60;

    std::shared_ptr<engine::Template> ObjectPrefab;
    RespawnedObjectType ObjectType = RespawnedObjectType::None;
    float RespawnTime = kDefaultRespawnTime;  ///< seconds of game time
    bool SpawnGuardNpc = false;
    bool SpawnManiacNpc = false;
    bool isTaken = false;
    bool DebugVal = false;

    engine::Event<BaseNPC*> GetNPCControllerEvent;

    static void Describe(engine::Fields<ObjectRespawner>& fields);

    void SetCollectionRespawner() { ObjectType = RespawnedObjectType::CollectionItem; }
    void SetIsTaken(bool taken) { isTaken = taken; }
    /// True when there is nothing to spawn.
    virtual bool CheckPrefabs() const;
    virtual void CheckObject();
    virtual void SetObject();

    engine::Object* ControlledObject() const { return controlledObject.Get(); }
    /// The template it places; a multiple respawner's first.
    virtual const engine::Template* PlacedTemplate() const { return ObjectPrefab.get(); }

protected:
    void OnEnable() override;
    virtual void FirstEnable();
    /// A copy just taken from the pool and held.
    virtual void Placed(engine::Object& /*copy*/) {}
    virtual std::shared_ptr<engine::Template> ChoosePrefab() { return ObjectPrefab; }
    void OnObjectReturned(engine::Object& object);
    void OnGuardControllerChanged(BaseNPC* npc);

    engine::Ref<engine::Object> controlledObject;
    double lostControllTime = 0;
    bool awaked = false;
};

/// The same with a template chosen at random out of several.
class MultipleObjectRespawner : public ObjectRespawner {
public:
    std::vector<std::shared_ptr<engine::Template>> ObjectsPrefabArray;
    engine::Event<VehicleStatus*> GetVehicleStatusEvent;

    static void Describe(engine::Fields<MultipleObjectRespawner>& fields);

    bool CheckPrefabs() const override;
    const engine::Template* PlacedTemplate() const override {
        return ObjectsPrefabArray.empty() ? nullptr : ObjectsPrefabArray.front().get();
    }

protected:
    void FirstEnable() override;
    /// Tells who listens of the vehicle placed, when the copy is one.
    void Placed(engine::Object& copy) override;
    std::shared_ptr<engine::Template> ChoosePrefab() override;

    std::shared_ptr<engine::Template> chosen;
};

}  // namespace game
