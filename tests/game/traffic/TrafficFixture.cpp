/*
 * Builds the small world the traffic tests run in and steps its time by hand. Start writes the
 * test's points to a road map in a temporary folder and hands over to StartOn, which loads the map
 * and creates the pool, horn sounds, sector grid and traffic manager, then runs the world until
 * the grid has refreshed. Ground and MakeCar need only the application's world, but a car's driver
 * follows a road only once the test calls Init on it with the loaded map.
 */
#include "TrafficFixture.h"

#include "engine/assets/Assets.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Time.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/traffic/RoadMap.h"
#include "game/traffic/TrafficDriver.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace game {

TrafficFixture::TrafficFixture() {
    // The temporary folder is one of the content roots, which lets StartOn load the map Start has
    // just written by its bare name.
    engine::ApplicationSettings settings{{folder.Path(), UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT}};
    settings.Platform.Preferences = store;
    app = std::make_unique<engine::Application>(std::move(settings));
}

TrafficFixture::~TrafficFixture() = default;

void TrafficFixture::Start(const std::string& points) {
    folder.Write("roads.yaml", "type: RoadMap\nm_Details:\n" + points);
    StartOn("roads.yaml");
}

void TrafficFixture::StartOn(const std::string& roads) {
    map = app->Assets().Get<RoadMap>(roads);
    World().Create("Pool").Add<PoolManager>();
    // Horns sound through it; the clip is left out.
    PointSoundManager& sounds = World().Create("Sounds").Add<PointSoundManager>();
    sounds.AudioClips.push_back({"Klaxon", nullptr, nullptr, 1, TypeOfSound::Klaxon});
    viewer = &World().Create("Viewer");
    engine::Object& grid = World().Create("Sectors");
    // The grid stays inactive until its size, line count and viewer are set, so that it first
    // wakes with all three in place.
    grid.SetActive(false);
    SectorManager& sectors = grid.Add<SectorManager>();
    sectors.SectorSize = 100;
    sectors.SectorLineCount = 10;
    sectors.Viewer = viewer;
    grid.SetActive(true);
    traffic = &World().Create("Traffic").Add<TrafficManager>();
    // Cars and pedestrians share one map, so a test's points serve as road and pavement alike.
    traffic->m_RoadMapCars = map;
    traffic->m_RoadMapPedestrian = map;
    // The grid's first refresh turns on the sectors round its centre.
    Seconds(SectorManager::kFirstPeriod + 0.5f);
}

void TrafficFixture::Seconds(float seconds) {
    // Rounds to the nearest whole step, since plain truncation could lose a step to float error; a
    // span under half a step runs no frame.
    const int steps = static_cast<int>(seconds / engine::Time::kStep + 0.5f);
    for (int i = 0; i < steps; ++i) World().Frame(engine::Time::kStep);
}

engine::Object& TrafficFixture::Ground(float size) {
    engine::Object& ground = World().Create("ground");
    ground.Layer = engine::layers::kTerrain;
    // Half the box's height of 1 down, which puts its top face at y = 0.
    ground.SetPosition({0, -0.5f, 0});
    ground.Add<engine::BoxCollider>().SetSize({size, 1, size});
    return ground;
}

TrafficFixture::Car TrafficFixture::MakeCar(const engine::Vec3& position, const engine::Vec3& facing) {
    engine::Object& root = World().Create("car");
    root.Layer = engine::layers::kBigDynamic;
    root.SetPose(position, engine::LookRotation(facing));
    engine::Object& chassis = root.AddChild("chassis");
    chassis.Layer = engine::layers::kBigDynamic;
    chassis.SetLocalPosition({0, 0.9f, 0});
    chassis.Add<engine::BoxCollider>().SetSize({1.8f, 0.6f, 4.2f});
    chassis.Add<VehicleSource>();
    engine::Rigidbody& body = root.Add<engine::Rigidbody>();
    body.SetMass(1500);
    // Below the chassis box, whose underside is at 0.9 - 0.3 = 0.6 m, so the car resists tipping
    // over in bends.
    body.SetCenterOfMass({0, 0.5f, 0});
    for (const engine::Vec3& at : {engine::Vec3(-0.8f, 0.6f, 1.35f), engine::Vec3(0.8f, 0.6f, 1.35f),
                                   engine::Vec3(-0.8f, 0.6f, -1.35f), engine::Vec3(0.8f, 0.6f, -1.35f)}) {
        engine::Object& wheel = root.AddChild("wheel");
        wheel.SetLocalPosition(at);
        wheel.Add<engine::WheelCollider>();
    }
    Car car;
    car.Vehicle = &root.Add<DrivableVehicle>();
    car.Vehicle->MaxSpeed = 120;
    car.Body = &body;
    car.Seat = &root.AddChild("seat");
    // At the nose: the driver's look-ahead box starts here.
    car.Seat->SetLocalPosition({0, 1, 2.1f});
    car.Vehicle->VehiclePoints.TrafficDriverPosition = car.Seat;
    engine::Object& driver = root.AddChild("driver");
    driver.Layer = engine::LayerNamed("CollisionSensor");
    // Inactive until the trigger box and the driver component are both on it, so the driver wakes
    // with its box already there.
    driver.SetActive(false);
    auto& box = driver.Add<engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize({1.6f, 1, 2});
    car.Driver = &driver.Add<TrafficDriver>();
    driver.SetActive(true);
    return car;
}

}  // namespace game
