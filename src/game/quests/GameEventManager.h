#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "game/quests/IEvent.h"

namespace game {

/// The quest hub of the game scene. So far it is the one door through which gameplay reports: `Event` passes each
/// report to the current tasks of the routed quests and to the active achievements, which join as receivers.
class GameEventManager : public engine::Component {
public:
    /// Passes each event on, tasks first, over copies of the receiver lists taken when the event starts, so that
    /// receivers may come and go meanwhile.
    class GameEvent : public IEvent {
    public:
        explicit GameEvent(GameEventManager& hub) : hub(hub) {}

        void PlayerDeadEvent(DethType type) override;
        void NpcKilledEvent(engine::Vec3 position, Faction npcFaction, HitEntity* victim, HitEntity* killer) override;
        void PickedQwestItemEvent(engine::Vec3 position, QwestPickupType pickupType, BaseTask* relatedTask) override;
        void PointReachedEvent(engine::Vec3 position, BaseTask* task) override;
        void PointReachedByVehicleEvent(engine::Vec3 position, BaseTask* task, DrivableVehicle* vehicle) override;
        void GetIntoVehicleEvent(DrivableVehicle* vehicle) override;
        void GetOutVehicleEvent(DrivableVehicle* vehicle) override;
        void PickUpCollectionEvent(const std::string& collectionName) override;
        void GetLevelEvent(int level) override;
        void GetShopEvent() override;
        void VehicleDrawingEvent(DrivableVehicle* vehicle) override;
        void BuyItemEvent(GameItem* item) override;

    private:
        template <class Call>
        void ToTasks(Call&& call) const;
        template <class Call>
        void ToAchievements(Call&& call) const;

        GameEventManager& hub;
    };

    GameEventManager() : Event(*this) {}

    /// The forwarder every raiser calls.
    GameEvent Event;

    /// Throws "GameEventManager is not initialized" without one.
    static GameEventManager& Instance();
    /// The hub, or null when the scene has none.
    static GameEventManager* Find();

    /// The current task of each routed quest: only the running timed quest's while one runs.
    void AddTaskReceiver(IEvent& task);
    void AddAchievement(IEvent& achievement);
    void RemoveAchievement(IEvent& achievement);

private:
    void OnCreate() override;
    void OnDestroy() override;

    std::vector<IEvent*> tasks;
    std::vector<IEvent*> activeAchievements;
};

}  // namespace game
