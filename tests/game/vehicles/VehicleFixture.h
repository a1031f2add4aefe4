#pragma once

#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/quests/GameEventManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/vehicles/controllers/CarController.h"
#include "support/TempFolder.h"

namespace game {

/// Counts what the quest hub hears of vehicles.
class VehicleEvents : public IEvent {
public:
    int In = 0;
    int Out = 0;
    void GetIntoVehicleEvent(DrivableVehicle*) override { ++In; }
    void GetOutVehicleEvent(DrivableVehicle*) override { ++Out; }
};

/// A flat, empty world with the real vehicle templates, a pool, the quest hub and a bare player body to drive with.
/// The driving input is set by the test, step by step, in place of the controls.
class VehicleTest : public testing::Test {
protected:
    VehicleTest() {
        engine::Object& ground = World().Create("ground");
        ground.Layer = engine::LayerNamed("Terrain");
        ground.SetPosition({0, -0.5f, 0});
        ground.Add<engine::BoxCollider>().SetSize({2000, 1, 2000});
        pool = &World().Create("Pools").Add<PoolManager>();
        hub = &World().Create("Hub").Add<GameEventManager>();
        hub->AddAchievement(events);
        engine::Object& body = World().Create("player");
        body.SetPosition({-50, 0.1f, -50});
        body.Add<engine::CapsuleCollider>();
        body.Add<engine::Rigidbody>().SetMass(75);
        player = &body.Add<Player>();
        player->Faction = Faction::Player;
        folder.Write("templates/test/Ragdoll.yaml", "components:\n  Rigidbody: {Mass: 75}\n  CapsuleCollider: {}\n");
        player->Ragdoll = Load("templates/test/Ragdoll.yaml");
        Steps(1);
    }

    /// The player manager and the interactions manager, for the whole way in and out.
    PlayerInteractionsManager& Interactions() {
        if (!interactions) {
            auto& managers = World().Create("Managers");
            managers.Add<PlayerManager>().DefaultPlayer = player;
            interactions = &managers.Add<PlayerInteractionsManager>();
            interactions->DriverStatusPrefab = Load("templates/vehicles/DriverStatus.yaml");
            Steps(1);
        }
        return *interactions;
    }
    /// Seats the player through the interactions manager, as the get-in button does once the walk is over.
    VehicleController& Seat(DrivableVehicle& vehicle) {
        Interactions().LastDrivableVehicle = &vehicle;
        interactions->InteractionWithVehicle();
        EXPECT_TRUE(interactions->inVehicle);
        VehicleController* controller = vehicle.Controller();
        EXPECT_NE(controller, nullptr);
        controller->InputSource = [this] { return inputs; };
        return *controller;
    }
    ~VehicleTest() override { hub->RemoveAchievement(events); }

    engine::World& World() { return app.World(); }
    std::shared_ptr<engine::Template> Load(const std::string& path) { return app.Assets().Get<engine::Template>(path); }

    /// A pooled copy of the template, standing at `position` facing +z.
    DrivableVehicle& Take(const std::string& path, const engine::Vec3& position = {0, 0.05f, 0}) {
        engine::Object* copy = pool->GetFromPool(*Load(path), position, engine::kIdentity);
        EXPECT_NE(copy, nullptr);
        return *copy->Get<DrivableVehicle>();
    }

    /// Takes the wheel; the controller then reads `inputs`.
    VehicleController& Drive(DrivableVehicle& vehicle) {
        vehicle.Drive(*player);
        VehicleController* controller = vehicle.Controller();
        EXPECT_NE(controller, nullptr);
        controller->InputSource = [this] { return inputs; };
        return *controller;
    }

    /// Deep water of `size`, a trigger on the Water layer: its surface 3 m up, its middle 40 m ahead along +z.
    void Sea(const engine::Vec3& size) {
        engine::Object& sea = World().Create("sea");
        sea.Layer = engine::LayerNamed("Water");
        sea.SetPosition({0, 3, 40});
        auto& water = sea.Add<engine::BoxCollider>();
        water.SetSize(size);
        water.SetCenter({0, -size.y / 2, 0});
        water.SetIsTrigger(true);
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) World().Frame(engine::Time::kStep);
    }
    void Seconds(float seconds) { Steps(static_cast<int>(seconds / engine::Time::kStep + 0.5f)); }
    /// Steps until the condition holds, at most `seconds`; whether it held.
    bool SecondsUntil(float seconds, const std::function<bool()>& condition) {
        for (int i = 0; i < static_cast<int>(seconds / engine::Time::kStep); ++i) {
            if (condition()) return true;
            Steps(1);
        }
        return condition();
    }

    support::TempFolder folder;
    engine::Application app{{{UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT, folder.Path()}}};
    PoolManager* pool = nullptr;
    GameEventManager* hub = nullptr;
    Player* player = nullptr;
    PlayerInteractionsManager* interactions = nullptr;
    VehicleEvents events;
    VehicleInputs inputs;
};

}  // namespace game
