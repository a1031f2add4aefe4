/*
 * Passes game events on to the receivers that signed up for them, held in two lists: tasks and
 * achievements. One manager is registered at a time, reached through Instance or Find. Each
 * GameEvent method hands its arguments to one list or both, and where both hear an event, the
 * tasks come first.
 */
#include "game/quests/GameEventManager.h"

#include <algorithm>
#include <stdexcept>

namespace game {

REGISTER_TYPE(GameEventManager);

namespace {

/// A handle, so that one destroyed with its application without hearing of it is never followed.
engine::Ref<GameEventManager> registered;

}  // namespace

GameEventManager& GameEventManager::Instance() {
    // Throws when no manager is registered; Find is for callers that can do without one.
    if (!registered) throw std::runtime_error("GameEventManager is not initialized");
    return *registered.Get();
}

GameEventManager* GameEventManager::Find() {
    return registered.Get();
}

void GameEventManager::OnCreate() {
    // The first manager created keeps the place; a later one leaves it alone while the first
    // lives.
    if (!registered) registered = this;
}

void GameEventManager::OnDestroy() {
    // Only the registered manager clears the handle, so the end of a spare one does not unregister
    // the one in use.
    if (registered.Get() == this) registered = nullptr;
}

void GameEventManager::AddTaskReceiver(IEvent& task) {
    // Receivers are kept by address and not owned. One added twice is listed once, so it hears
    // each event once.
    if (std::ranges::find(tasks, &task) == tasks.end()) tasks.push_back(&task);
}

void GameEventManager::AddAchievement(IEvent& achievement) {
    if (std::ranges::find(activeAchievements, &achievement) == activeAchievements.end())
        activeAchievements.push_back(&achievement);
}

void GameEventManager::RemoveAchievement(IEvent& achievement) {
    // Does nothing when the achievement is not in the list.
    std::erase(activeAchievements, &achievement);
}

template <class Call>
void GameEventManager::GameEvent::ToTasks(Call&& call) const {
    // The loop runs over a copy, since a handler may add or remove receivers and so upset the list
    // being walked. One added meanwhile waits for the next event; one removed meanwhile is still
    // called for this one, so it must outlive the loop.
    const std::vector<IEvent*> snapshot = hub.tasks;
    for (IEvent* task : snapshot) call(*task);
}

template <class Call>
void GameEventManager::GameEvent::ToAchievements(Call&& call) const {
    // Copied only when this call starts: where the tasks go first, an achievement added by a
    // task's handler already hears the same event.
    const std::vector<IEvent*> snapshot = hub.activeAchievements;
    for (IEvent* achievement : snapshot) call(*achievement);
}

void GameEventManager::GameEvent::PlayerDeadEvent(DethType type) {
    // Tasks are told of the death with None whatever its type; only the achievements get the real
    // one.
    ToTasks([](IEvent& task) { task.PlayerDeadEvent(DethType::None); });
    ToAchievements([type](IEvent& achievement) { achievement.PlayerDeadEvent(type); });
}

void GameEventManager::GameEvent::NpcKilledEvent(engine::Vec3 position, Faction npcFaction, HitEntity* victim,
                                                 HitEntity* killer) {
    // The arguments are captured by reference, which holds because both calls below finish before
    // the method returns.
    const auto call = [&](IEvent& receiver) { receiver.NpcKilledEvent(position, npcFaction, victim, killer); };
    ToTasks(call);
    ToAchievements(call);
}

void GameEventManager::GameEvent::PickedQwestItemEvent(engine::Vec3 position, QwestPickupType pickupType,
                                                       BaseTask* relatedTask) {
    const auto call = [&](IEvent& receiver) { receiver.PickedQwestItemEvent(position, pickupType, relatedTask); };
    ToTasks(call);
    ToAchievements(call);
}

void GameEventManager::GameEvent::PointReachedEvent(engine::Vec3 position, BaseTask* task) {
    const auto call = [&](IEvent& receiver) { receiver.PointReachedEvent(position, task); };
    ToTasks(call);
    ToAchievements(call);
}

void GameEventManager::GameEvent::PointReachedByVehicleEvent(engine::Vec3 position, BaseTask* task,
                                                             DrivableVehicle* vehicle) {
    const auto call = [&](IEvent& receiver) { receiver.PointReachedByVehicleEvent(position, task, vehicle); };
    ToTasks(call);
    ToAchievements(call);
}

void GameEventManager::GameEvent::GetIntoVehicleEvent(DrivableVehicle* vehicle) {
    const auto call = [&](IEvent& receiver) { receiver.GetIntoVehicleEvent(vehicle); };
    ToTasks(call);
    ToAchievements(call);
}

void GameEventManager::GameEvent::GetOutVehicleEvent(DrivableVehicle* vehicle) {
    const auto call = [&](IEvent& receiver) { receiver.GetOutVehicleEvent(vehicle); };
    ToTasks(call);
    ToAchievements(call);
}

void GameEventManager::GameEvent::PickUpCollectionEvent(const std::string& collectionName) {
    // Collections, levels, the shop and vehicle drawing are reported to achievements alone; tasks
    // do not hear of them.
    ToAchievements([&](IEvent& receiver) { receiver.PickUpCollectionEvent(collectionName); });
}

void GameEventManager::GameEvent::GetLevelEvent(int level) {
    ToAchievements([&](IEvent& receiver) { receiver.GetLevelEvent(level); });
}

void GameEventManager::GameEvent::GetShopEvent() {
    ToAchievements([](IEvent& receiver) { receiver.GetShopEvent(); });
}

void GameEventManager::GameEvent::VehicleDrawingEvent(DrivableVehicle* vehicle) {
    ToAchievements([&](IEvent& receiver) { receiver.VehicleDrawingEvent(vehicle); });
}

void GameEventManager::GameEvent::BuyItemEvent(GameItem* item) {
    // The reverse of the events above: a purchase goes to the tasks alone.
    ToTasks([&](IEvent& receiver) { receiver.BuyItemEvent(item); });
}

}  // namespace game
