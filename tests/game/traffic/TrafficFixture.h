#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "support/TempFolder.h"

namespace engine {
class Rigidbody;
}

namespace game {

class DrivableVehicle;
class RoadMap;
class TrafficDriver;
class TrafficManager;

/// A flat world with the game's layers and content, a sector grid centred on the origin and a traffic manager over a
/// road map written by the test.
class TrafficFixture : public testing::Test {
protected:
    TrafficFixture();
    ~TrafficFixture() override;

    /// Loads the map from `points` (YAML list items, indented by two) and makes the grid, pool and manager.
    void Start(const std::string& points);
    /// The same over a road map of the content.
    void StartOn(const std::string& roads);
    engine::World& World() const { return app->World(); }
    void Seconds(float seconds);

    /// A car of four wheels, 1.5 t, on the BigDynamic layer, with the traffic driver's seat at its nose and a traffic
    /// driver whose look-ahead box lies on the sensor layer.
    struct Car {
        DrivableVehicle* Vehicle = nullptr;
        engine::Rigidbody* Body = nullptr;
        TrafficDriver* Driver = nullptr;
        engine::Object* Seat = nullptr;
    };
    Car MakeCar(const engine::Vec3& position, const engine::Vec3& facing);
    engine::Object& Ground(float size = 1000);

    support::TempFolder folder;
    std::shared_ptr<engine::Preferences> store = std::make_shared<engine::Preferences>();
    std::unique_ptr<engine::Application> app;
    std::shared_ptr<RoadMap> map;
    TrafficManager* traffic = nullptr;
    engine::Object* viewer = nullptr;  ///< what the sectors follow, at the origin
};

}  // namespace game
