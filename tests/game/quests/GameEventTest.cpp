/*
 * Checks to whom the hub passes each quest event: the task receivers, the achievements or both. A
 * recording receiver turns each call into a short text, and a test raises events through the hub's
 * Event and compares the texts taken from each receiver. The fixture writes a scene holding the
 * hub, loads it and runs a frame before a test body reaches for Instance(). The second test
 * changes the list of achievements from inside a handler, while an event is still being passed on.
 */
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/quests/GameEventManager.h"
#include "support/TempFolder.h"

namespace game {
namespace {

/// Writes down every event it hears, with the arguments that tell one report from another.
class Heard : public IEvent {
public:
    std::vector<std::string> Events;

    void PlayerDeadEvent(DethType type) override { Say("dead {}", static_cast<int>(type)); }
    // Enums are written as numbers, so the expected texts hold Police as 4 and Hamster as 12 and
    // change if the enumerators are reordered. Of the position only x is kept: (3, 0, 0) reads "at
    // 3".
    void NpcKilledEvent(engine::Vec3 position, Faction npcFaction, HitEntity*, HitEntity*) override {
        Say("killed {} at {}", static_cast<int>(npcFaction), position.x);
    }
    void PickedQwestItemEvent(engine::Vec3 position, QwestPickupType pickupType, BaseTask*) override {
        Say("picked {} at {}", static_cast<int>(pickupType), position.x);
    }
    void PointReachedEvent(engine::Vec3 position, BaseTask*) override { Say("point at {}", position.x); }
    void PointReachedByVehicleEvent(engine::Vec3 position, BaseTask*, DrivableVehicle*) override {
        Say("point by vehicle at {}", position.x);
    }
    void GetIntoVehicleEvent(DrivableVehicle*) override { Say("in"); }
    void GetOutVehicleEvent(DrivableVehicle*) override { Say("out"); }
    void PickUpCollectionEvent(const std::string& collectionName) override { Say("collection {}", collectionName); }
    void GetLevelEvent(int level) override { Say("level {}", level); }
    void GetShopEvent() override { Say("shop"); }
    void VehicleDrawingEvent(DrivableVehicle*) override { Say("drowning"); }
    void BuyItemEvent(GameItem*) override { Say("buy"); }

    /// The events heard since the last call, joined by "; ".
    std::string Take() { return fmt::format("{}", fmt::join(std::exchange(Events, {}), "; ")); }

private:
    // fmt::format_string checks the text against the argument types at compile time, so a wrong
    // placeholder does not build. A text without arguments, such as "in", comes out unchanged.
    template <class... Args>
    void Say(fmt::format_string<Args...> text, Args&&... args) {
        Events.push_back(fmt::format(text, std::forward<Args>(args)...));
    }
};

class GameEvents : public testing::Test {
protected:
    GameEvents() {
        folder.Write("scenes/Game.yaml", "objects:\n  Hub: {components: {GameEventManager: {}}}\n");
        app = std::make_unique<engine::Application>(engine::ApplicationSettings{{folder.Path()}});
        app->World().LoadScene("Game");
        app->World().Frame(1.0f / 60);
    }
    static IEvent& Raise() { return GameEventManager::Instance().Event; }

    // Declared before app and so destroyed after it: the application does not outlive the folder
    // it was given.
    support::TempFolder folder;
    std::unique_ptr<engine::Application> app;
};

struct Route {
    std::function<void()> Raise;
    std::string ToTask, ToAchievement;  ///< "" where the event must not arrive
};

TEST_F(GameEvents, EachEventReachesTheCurrentTasksTheAchievementsOrBothAsItsKindSays) {
    Heard task, achievement;
    GameEventManager::Instance().AddTaskReceiver(task);
    GameEventManager::Instance().AddAchievement(achievement);
    const engine::Vec3 at(3, 0, 0);
    // Falling is 2: the achievements hear it as raised, while the task gets 0. An empty text
    // stands for silence, so a row also fails when an event reaches a list it should not.
    const Route routes[] = {
        // A task is never told how the player died.
        {[] { Raise().PlayerDeadEvent(DethType::Falling); }, "dead 0", "dead 2"},
        {[&] { Raise().NpcKilledEvent(at, Faction::Police, nullptr, nullptr); }, "killed 4 at 3", "killed 4 at 3"},
        {[&] { Raise().PickedQwestItemEvent(at, QwestPickupType::Hamster, nullptr); }, "picked 12 at 3",
         "picked 12 at 3"},
        {[&] { Raise().PointReachedEvent(at, nullptr); }, "point at 3", "point at 3"},
        {[&] { Raise().PointReachedByVehicleEvent(at, nullptr, nullptr); }, "point by vehicle at 3",
         "point by vehicle at 3"},
        {[] { Raise().GetIntoVehicleEvent(nullptr); }, "in", "in"},
        {[] { Raise().GetOutVehicleEvent(nullptr); }, "out", "out"},
        {[] { Raise().PickUpCollectionEvent("stars"); }, "", "collection stars"},
        {[] { Raise().GetLevelEvent(7); }, "", "level 7"},
        {[] { Raise().GetShopEvent(); }, "", "shop"},
        {[] { Raise().VehicleDrawingEvent(nullptr); }, "", "drowning"},
        {[] { Raise().BuyItemEvent(nullptr); }, "buy", ""},
    };
    for (size_t i = 0; i < std::size(routes); ++i) {
        // Take empties its receiver, so a row sees only its own event; one that arrived twice
        // would read "shop; shop".
        routes[i].Raise();
        EXPECT_EQ(task.Take(), routes[i].ToTask) << "event " << i;
        EXPECT_EQ(achievement.Take(), routes[i].ToAchievement) << "event " << i;
    }
}

/// An achievement that, once done, leaves the hub and lets another in, as completing one does.
class Handover : public Heard {
public:
    IEvent* Next = nullptr;
    // Both changes to the hub happen while it is still passing this event on. Next is
    // dereferenced, so it must be set before the event is raised.
    void GetShopEvent() override {
        Heard::GetShopEvent();
        GameEventManager::Instance().RemoveAchievement(*this);
        GameEventManager::Instance().AddAchievement(*Next);
    }
};

TEST_F(GameEvents, ReceiversComingAndGoingDuringAnEventChangeOnlyWhoHearsTheNext) {
    Handover first;
    Heard second, third;
    first.Next = &third;
    GameEventManager::Instance().AddAchievement(first);
    GameEventManager::Instance().AddAchievement(second);
    Raise().GetShopEvent();
    EXPECT_EQ(first.Take(), "shop");
    EXPECT_EQ(second.Take(), "shop") << "still on the list the event started with";
    EXPECT_EQ(third.Take(), "") << "not on it";
    // The removal and the addition made during the first event count now, so first is silent and
    // third is told.
    Raise().GetShopEvent();
    EXPECT_EQ(first.Take(), "");
    EXPECT_EQ(second.Take(), "shop");
    EXPECT_EQ(third.Take(), "shop");
}

}  // namespace
}  // namespace game
