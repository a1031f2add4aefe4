#pragma once

#include <map>
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/economy/items/ItemsTypes.h"
#include "game/vehicles/VehicleList.h"

namespace game {

class GameItemAccessory;
class StuffHelper;

/// Whether a worn accessory hides in a vehicle of model `vehicleModel`: those meant to, unless the model is excepted.
bool HidesInVehicle(const GameItemAccessory& accessory, VehicleList vehicleModel);

/// The moments of the vehicle sequence at which a body's own actions run.
enum class PlayerActionTriggerTypes {
    Default = 0,
    OnVehicleEnterStart = 1,
    OnVehicleEnterEnd = 2,
    OnVehicleExitStart = 3,
    OnVehicleExitEnd = 4,
};

/// What an action may reach of the body it is on.
class IPlayerContext {
public:
    virtual ~IPlayerContext() = default;
    virtual StuffHelper* GetStuffHelper() = 0;
};

class IPlayerAction {
public:
    virtual ~IPlayerAction() = default;
    virtual void Init(IPlayerContext* context) = 0;
    /// `theObjects` is what the moment is about: the vehicle, for the vehicle moments.
    virtual void Act(std::span<engine::Object* const> theObjects) = 0;
};

/// An action of a body template; the base does nothing.
class BasePlayerAction : public engine::Component, public IPlayerAction {
public:
    void Init(IPlayerContext* newContext) override { context = newContext; }
    void Act(std::span<engine::Object* const> /*theObjects*/) override {}

protected:
    IPlayerContext* context = nullptr;
};

/// Hides the accessories worn in its slots that must not show in this vehicle.
class HideAccessorys : public BasePlayerAction {
public:
    std::vector<SkinSlot> slots;

    static void Describe(engine::Fields<HideAccessorys>& fields);

    /// `theObjects` starts with the vehicle; anything else hides nothing.
    void Act(std::span<engine::Object* const> theObjects) override;

private:
    engine::Ref<GameItemAccessory> accessoryToCheck;
};

/// Shows its slots' placeholders again.
class ShowAccessorys : public BasePlayerAction {
public:
    std::vector<SkinSlot> slots;

    static void Describe(engine::Fields<ShowAccessorys>& fields);

    void Act(std::span<engine::Object* const> theObjects) override;
};

/// The body's accessory component, as the actions see it.
class SimplePlayerContext : public engine::Component, public IPlayerContext {
public:
    engine::Ref<game::StuffHelper> StuffHelper;

    static void Describe(engine::Fields<SimplePlayerContext>& fields);

    game::StuffHelper* GetStuffHelper() override { return StuffHelper.Get(); }
};

/// One moment and the actions that run at it, in order.
struct PlayerActionTrigger {
    PlayerActionTriggerTypes triggerType = PlayerActionTriggerTypes::Default;
    std::vector<engine::Ref<BasePlayerAction>> actions;

    static void Describe(engine::Fields<PlayerActionTrigger>& fields);

    PlayerActionTriggerTypes GetType() const { return triggerType; }
    /// Takes `actions` as the ones a pull runs and initialises each once.
    void Init(IPlayerContext* context);
    void Pull(std::span<engine::Object* const> theObjects) const;
    void AddActions(std::span<IPlayerAction* const> incActions);
    const std::vector<IPlayerAction*>& GetActions() const { return playerActions; }

private:
    std::vector<IPlayerAction*> playerActions;
};

/// Runs a body's actions at the moments the vehicle logic pulls. Several triggers of one moment act as one, their
/// actions in list order.
class PlayerActionController : public engine::Component {
public:
    std::vector<PlayerActionTrigger> triggers;

    static void Describe(engine::Fields<PlayerActionController>& fields);

    void Init(IPlayerContext* context);
    /// Nothing for a moment that no trigger has.
    void PullActionTrigger(PlayerActionTriggerTypes trigger, std::span<engine::Object* const> theObjects);

private:
    void OnCreate() override;

    std::map<PlayerActionTriggerTypes, PlayerActionTrigger*> triggersMap;
};

}  // namespace game
