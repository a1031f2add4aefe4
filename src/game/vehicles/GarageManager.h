#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/world/respawn/ObjectRespawner.h"

namespace game {

class GameItemVehicle;

/// A spawn point whose template can be swapped from outside: the new one is placed at once when the point is on.
class ControlableObjectRespawner : public ObjectRespawner {
public:
    static void Describe(engine::Fields<ControlableObjectRespawner>& fields);

    /// `instantReturn`: the copy out now goes back to the pool first. A type of `None` keeps the current one.
    void SetNewObject(const std::shared_ptr<engine::Template>& newObject, RespawnedObjectType newObjectType,
                      bool instantReturn);
    engine::Object* GetControlledObject() const { return ControlledObject(); }
};

/// The player's chosen vehicle, waiting at the city garage. The choice is the catalogue ID under "MainVehicle".
class GarageManager : public engine::Component {
public:
    static constexpr const char* MainVehicleKey = "MainVehicle";
    static constexpr const char* VehicleKey = MainVehicleKey;

    engine::Ref<ControlableObjectRespawner> MainRespawner;

    static void Describe(engine::Fields<GarageManager>& fields);

    /// The registered one; failing that, the first in the scene (then remembered); else null.
    static GarageManager* Instance();

    /// Places the stored choice at the garage, in place of what stands there.
    void ResetVehicle(bool checkSpawnAvailable = true);
    /// Makes the item the garage vehicle and stores the choice; the same vehicle again changes nothing.
    void SetVehicle(GameItemVehicle& vehicle);
    /// Whether the garage keeps this vehicle.
    bool Keeps(const GameItemVehicle& vehicle) const;

    /// Forgets the garage vehicle.
    static void ClearGarageInfo();

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
};

}  // namespace game
