#include <map>

#include <gmock/gmock.h>

#include "TrafficFixture.h"
#include "engine/assets/Assets.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Template.h"
#include "game/traffic/RoadMap.h"
#include "game/traffic/TrafficDriver.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace game {
namespace {

/// The baked city's roads and its lights at every crossing, on flat ground, with civilian traffic round the start.
class CityTraffic : public TrafficFixture {
protected:
    void SetUp() override {
        if (!app->Assets().Exists("world/roads.yaml")) GTEST_SKIP() << "the content has not been baked";
        folder.Write("templates/controller.yaml", "# A driving controller that drives nothing.\ncomponents: {}\n");
        folder.Write("templates/car.yaml", R"(layer: BigDynamic
components:
  Rigidbody: {Mass: 1400}
  DrivableCar:
    VehicleControllerPrefab: templates/controller.yaml
    MaxSpeed: 130
    VehiclePoints: {TrafficDriverPosition: Seat}
children:
  Hull: {layer: BigDynamic, position: [0, 0.55, 0], components: {BoxCollider: {Size: [1.8, 0.5, 4.4]}, VehicleStatus: {}, VehicleSource: {}}}
  Roof: {layer: BigDynamic, position: [0, 1.15, -0.15], components: {BoxCollider: {Size: [1.55, 0.6, 2.2]}}}
  Seat: {position: [-0.4, 0.55, 0.1]}
  FL: {position: [-0.82, 0.56, 1.38], components: {WheelCollider: {Radius: 0.34}}}
  FR: {position: [0.82, 0.56, 1.38], components: {WheelCollider: {Radius: 0.34}}}
  RL: {position: [-0.82, 0.56, -1.38], components: {WheelCollider: {Radius: 0.34}}}
  RR: {position: [0.82, 0.56, -1.38], components: {WheelCollider: {Radius: 0.34}}}
)");
        folder.Write("lists/cars.yaml", "type: CarList\nm_Details: [templates/car.yaml]\n");
        folder.Write("lists/citizens.yaml",
                     "m_AutoPilotPrefab: templates/traffic/TrafficDriver.yaml\nm_VehicleList: lists/cars.yaml\n");
        StartOn("world/roads.yaml");
        Ground(1200);
        World().Instantiate(*app->Assets().Get<engine::Template>("world/traffic_lights.yaml"));
        viewer->SetPosition({11.2f, 0, -176});
        traffic->m_CitizenSpawnVehicles = app->Assets().Get<SpawnVehicleList>("lists/citizens.yaml");
        traffic->CollisionDetectionLayes = engine::MaskOf(engine::layers::kBigDynamic);
        traffic->OffsetFromCrossRoadPoint = 0.5f;
        traffic->MaxCountVehicles = 10;
        traffic->MaxCountPedestrians = 0;
    }

    /// Metres from a position to the nearest lane line of the road map, in the plane.
    float OffRoad(const engine::Vec3& at) const {
        float best = engine::kInfinity;
        for (int i = 0; i < map->Count(); ++i)
            for (const RoadMapLink& link : map->At(i).links) {
                const engine::Vec3 a = engine::Flat(map->At(i).Point);
                const engine::Vec3 b = engine::Flat(map->At(link.index).Point);
                const engine::Vec3 ab = b - a;
                const float t = std::clamp(engine::Dot(engine::Flat(at) - a, ab) / engine::SqrLength(ab), 0.0f, 1.0f);
                best = std::min(best, engine::Distance(engine::Flat(at), a + ab * t));
            }
        return best;
    }
};

// The fixture's sounds hold a horn and no crash: a car that hits another logs the missing crash sound, which fails
// the run.
TEST_F(CityTraffic, OverFiveMinutesNoCarPilesUpFlipsOrLeavesTheRoad) {
    // Full at some moment within 20 s: looked at only at the twentieth, the count missed a car that had just driven
    // out of range, whose replacement comes at the next spawn.
    for (int i = 0; i < 20 * 4 && traffic->CurrentVehicleCount() < 10; ++i) Seconds(0.25f);
    ASSERT_EQ(traffic->CurrentVehicleCount(), 10) << "the streets did not fill within 20 s";
    struct Track {
        engine::Vec3 mark;
        float since = 0;  ///< seconds since it was last 5 m from `mark`
    };
    std::map<const DrivableVehicle*, Track> tracks;
    float longestStand = 0;
    float farthestOff = 0;
    int seen = 0;
    constexpr float kStep = 0.5f;
    for (float t = 0; t < 300; t += kStep) {
        Seconds(kStep);
        std::map<const DrivableVehicle*, Track> alive;
        for (DrivableVehicle* car : World().FindAllOfType<DrivableVehicle>()) {
            const engine::Vec3 at = car->Position();
            ASSERT_GT(engine::Dot(car->Owner().Up(), engine::kUp), 0.5f) << "a car flipped at " << t << " s";
            farthestOff = std::max(farthestOff, OffRoad(at));
            auto found = tracks.find(car);
            Track track = found == tracks.end() ? Track{at, 0} : found->second;
            if (found == tracks.end()) ++seen;
            track.since += kStep;
            if (engine::Distance(at, track.mark) > 5) track = {at, 0};
            longestStand = std::max(longestStand, track.since);
            alive[car] = track;
        }
        tracks = std::move(alive);
        ASSERT_LT(longestStand, 60) << "a car stood for a minute at " << t << " s";
    }
    // Lanes lie up to 10.5 m off a road's centre line at a bend; beyond 12 m a car has left the asphalt.
    EXPECT_LT(farthestOff, 12) << "a car left the road";
    EXPECT_GE(traffic->CurrentVehicleCount(), 8);
    EXPECT_GT(seen, 10) << "no car came or went";
}

}  // namespace
}  // namespace game
