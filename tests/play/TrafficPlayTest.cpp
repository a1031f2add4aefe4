#include <map>

#include <gmock/gmock.h>

#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/World.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/DummyDriver.h"
#include "game/traffic/RoadMap.h"
#include "game/traffic/TrafficDriver.h"
#include "game/traffic/TrafficLight.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using game::TrafficLight;
using game::TrafficLightColor;

class TrafficPlayTest : public PlayTest {};

TEST_F(TrafficPlayTest, TheCrossingsChangeInTurnsAndTheTrafficWakesAfterTenSeconds) {
    Launch("Game");
    game::TrafficManager* traffic = World().FindOfType<game::TrafficManager>();
    ASSERT_NE(traffic, nullptr);
    EXPECT_FALSE(traffic->Awaked());

    // A light of the avenue south of the start and one of the street that crosses it there.
    const auto lights = World().FindAllOfType<TrafficLight>();
    ASSERT_GT(lights.size(), 100U);
    const TrafficLight* avenue = nullptr;
    const TrafficLight* crossing = nullptr;
    for (const TrafficLight* light : lights) {
        const engine::Vec3 at = light->Position();
        if (std::abs(at.z + 200) > 16 || std::abs(at.x) > 16) continue;
        (light->RedFirst ? avenue : crossing) = light;
    }
    ASSERT_NE(avenue, nullptr);
    ASSERT_NE(crossing, nullptr);
    const auto green = [](const TrafficLight* light) {
        return light->CurrentTrafficLight() == TrafficLightColor::Green;
    };
    const auto stopping = [](const TrafficLight* light) { return light->Owner().Find("Stop")->ActiveSelf(); };
    int avenueGreen = 0, crossingGreen = 0;
    for (int i = 0; i < 100; ++i) {
        SecondsUndrawn(0.5f);
        if (i == 10) {
            Frames(1);
            Screenshot("crossing");
        }
        EXPECT_FALSE(green(avenue) && green(crossing)) << "both green after " << i * 0.5f << " s";
        EXPECT_NE(stopping(avenue), green(avenue));
        EXPECT_NE(stopping(crossing), green(crossing));
        avenueGreen += green(avenue) ? 1 : 0;
        crossingGreen += green(crossing) ? 1 : 0;
    }
    // Each is green for 20 s of every 46.
    EXPECT_NEAR(avenueGreen, 43, 6);
    EXPECT_NEAR(crossingGreen, 43, 6);

    EXPECT_TRUE(traffic->Awaked());
    EXPECT_GT(traffic->SectorToRoadPoints().size(), 40U);
    EXPECT_GT(traffic->SectorToSidewalkPoints().size(), 40U);
}

TEST_F(TrafficPlayTest, WithinTwentySecondsOfWakingTheStreetsFillToTheQualityLimits) {
    Launch("Game");
    game::TrafficManager* traffic = World().FindOfType<game::TrafficManager>();
    ASSERT_NE(traffic, nullptr);
    SecondsUndrawn(game::TrafficManager::kAwakeDelay + 20);
    EXPECT_EQ(traffic->CurrentVehicleCount(), traffic->MaxCountVehicles);
    EXPECT_EQ(traffic->CurrentPedestrianCount(), traffic->MaxCountPedestrians);
    std::printf("cars %d/%d people %d/%d\n", traffic->CurrentVehicleCount(), traffic->MaxCountVehicles,
                traffic->CurrentPedestrianCount(), traffic->MaxCountPedestrians);
    Frames(1);
    Screenshot("filled");
}

/// Metres from a position to the nearest segment of the road map, in the plane.
float OffRoad(const game::RoadMap& map, const engine::Vec3& at) {
    float best = engine::kInfinity;
    for (int i = 0; i < map.Count(); ++i)
        for (const game::RoadMapLink& link : map.At(i).links) {
            const engine::Vec3 a = engine::Flat(map.At(i).Point);
            const engine::Vec3 ab = engine::Flat(map.At(link.index).Point) - a;
            const float t = std::clamp(engine::Dot(engine::Flat(at) - a, ab) / engine::SqrLength(ab), 0.0f, 1.0f);
            best = std::min(best, engine::Distance(engine::Flat(at), a + ab * t));
        }
    return best;
}

// A car stands only where something stands in its way: the fighters' wide sight must not, and two cars that block
// each other in a crossing must not wait for ever.
TEST_F(TrafficPlayTest, OverFiveMinutesNoCarOfTheCityPilesUpFlipsOrLeavesTheRoad) {
    Launch("Game");
    game::TrafficManager* traffic = World().FindOfType<game::TrafficManager>();
    ASSERT_NE(traffic, nullptr);
    SecondsUndrawn(1);
    traffic->ChangeTrafficDensity(7);
    SecondsUndrawn(game::TrafficManager::kAwakeDelay + 20);
    ASSERT_EQ(traffic->CurrentVehicleCount(), 7) << "the streets did not fill";
    struct Track {
        engine::Vec3 mark;
        float since = 0;  ///< seconds since it was last 5 m from `mark`
    };
    std::map<const game::TrafficDriver*, Track> tracks;
    float longestStand = 0;
    engine::Vec3 stoodAt{0};
    bool stoodBlocked = false;
    float farthestOff = 0;
    int seen = 0;
    constexpr float kStep = 0.5f;
    for (float t = 0; t < 300; t += kStep) {
        SecondsUndrawn(kStep);
        std::map<const game::TrafficDriver*, Track> alive;
        for (game::TrafficDriver* driver : World().FindAllOfType<game::TrafficDriver>()) {
            const game::DrivableVehicle* car = driver->Vehicle();
            if (!car) continue;
            const engine::Vec3 at = car->Position();
            ASSERT_GT(engine::Dot(car->Up(), engine::kUp), 0.5f) << "a car flipped at " << t << " s";
            farthestOff = std::max(farthestOff, OffRoad(*traffic->m_RoadMapCars, at));
            auto found = tracks.find(driver);
            Track track = found == tracks.end() ? Track{at, 0} : found->second;
            if (found == tracks.end()) ++seen;
            track.since += kStep;
            if (engine::Distance(at, track.mark) > 5) track = {at, 0};
            if (track.since > longestStand) {
                longestStand = track.since;
                stoodAt = at;
                stoodBlocked = driver->RoadBlocked();
            }
            alive[driver] = track;
        }
        tracks = std::move(alive);
        ASSERT_LT(longestStand, 60) << "a car stood for a minute at " << t << " s, at " << stoodAt.x << ", "
                                    << stoodAt.z << (stoodBlocked ? ", blocked" : "");
        if (t == 150) {
            Frames(1);
            Screenshot("traffic");
        }
    }
    EXPECT_LT(farthestOff, 12) << "a car left the road";
    EXPECT_GE(traffic->CurrentVehicleCount(), 5);
    EXPECT_GT(seen, 7) << "no car came or went";
}

/// A car of the traffic, stopped beside the hero as at a red light, for him to take.
game::DrivableVehicle* StopATrafficCarBy(engine::World& world, engine::Object& hero) {
    for (game::TrafficDriver* driver : world.FindAllOfType<game::TrafficDriver>()) {
        game::DrivableVehicle* car = driver->Vehicle();
        if (!car || !car->DummyDriver || !car->DummyDriver->HaveDriver()) continue;
        driver->DisableControll();
        car->MainRigidbody()->SetVelocity(engine::kZero);
        hero.SetPosition(car->Position() - car->Right() * 3.0f + car->Forward() * 0.4f);
        return car;
    }
    return nullptr;
}

TEST_F(TrafficPlayTest, TheHeroPullsDriversOutAndTheSecondCrimeBringsAPoliceCarWhoseOfficerFightsThenCoolsDown) {
    Launch("Game");
    game::TrafficManager* traffic = World().FindOfType<game::TrafficManager>();
    ASSERT_NE(traffic, nullptr);
    engine::Object* hero = World().Find("Hero");
    ASSERT_NE(hero, nullptr);
    auto* interactions = game::PlayerInteractionsManager::Instance();
    game::FactionsManager& factions = game::FactionsManager::Instance();
    // The default quality's limits, rather than the least that a machine without a screen gets: the cars the hero
    // takes keep their places in the count, and the police need a free one.
    SecondsUndrawn(1);
    traffic->ChangeTrafficDensity(7);
    SecondsUndrawn(game::TrafficManager::kAwakeDelay + 8);

    // The first: pulled out, he walks off as one of the city's people, and the hero drives away.
    game::DrivableVehicle* first = StopATrafficCarBy(World(), *hero);
    ASSERT_NE(first, nullptr);
    Frames(10);
    Screenshot("beside");
    Tap(engine::Key::E);
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 8)) << "the hero did not get in";
    EXPECT_TRUE(WaitFor([&] { return first->DummyDriver == nullptr; }, 5)) << "the driver is still at the wheel";
    EXPECT_EQ(first->FindInChildren<game::TrafficDriver>(), nullptr);
    const auto outside = [&](const game::DrivableVehicle& car) {
        for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>())
            if (!npc->Owner().IsChildOf(car.Owner()) && engine::Distance(npc->Position(), car.Position()) < 4)
                return true;
        return false;
    };
    EXPECT_TRUE(outside(*first)) << "nobody got out";
    Seconds(1);
    Screenshot("pulled");
    EXPECT_FLOAT_EQ(factions.GetPlayerRelationsValue(game::Faction::Police), -1) << "a hijack is a crime";
    EXPECT_EQ(factions.Stars(), 0);
    Tap(engine::Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 5));
    Seconds(1);

    // The second brings a star.
    game::DrivableVehicle* second = StopATrafficCarBy(World(), *hero);
    ASSERT_NE(second, nullptr);
    Frames(10);
    Tap(engine::Key::E);
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 8));
    EXPECT_TRUE(WaitFor([&] { return factions.Stars() == 1; }, 5)) << "no star";
    Tap(engine::Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 5));

    // A police car comes with its siren as soon as a car of the full streets leaves it a place, and its officer gets
    // out to fight the hero where he stands. One leaves now, as one driving out of the sectors would.
    for (game::TrafficDriver* driver : World().FindAllOfType<game::TrafficDriver>())
        if (driver->IsControlled && driver->Vehicle() && driver->Vehicle() != first && driver->Vehicle() != second) {
            driver->DestroyVehicle();
            break;
        }
    game::Autopilot* police = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (game::Autopilot* pilot : World().FindAllOfType<game::Autopilot>())
                if (pilot->IsWorking()) police = pilot;
            return police != nullptr;
        },
        20))
        << "no police car came";
    game::DrivableVehicle* policeCar = police->Vehicle();
    ASSERT_NE(policeCar, nullptr);
    game::PoliceSiren* siren = policeCar->FindInChildren<game::PoliceSiren>();
    ASSERT_NE(siren, nullptr);
    Seconds(1);
    EXPECT_TRUE(siren->Working()) << "no siren";
    float closest = engine::kInfinity;
    bool shot = false;
    const bool out = WaitFor(
        [&] {
            closest = std::min(closest, engine::Distance(policeCar->Position(), hero->Position()));
            if (closest < 40 && !shot) {
                Screenshot("police");
                shot = true;
            }
            return police->DriverExit;
        },
        60);
    ASSERT_TRUE(out) << "the officer never got out; the car came within " << closest << " m, at "
                     << policeCar->Position().x << ", " << policeCar->Position().z;
    EXPECT_LT(engine::Distance(policeCar->Position(), hero->Position()), 25) << "it stopped far off";
    Seconds(3.5f);
    Screenshot("officer");
    game::SmartHumanoidController* fighter = nullptr;
    for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>()) {
        auto* smart = dynamic_cast<game::SmartHumanoidController*>(npc->CurrentController());
        if (npc->StatusNpc && npc->StatusNpc->Faction == game::Faction::Police && smart &&
            engine::Distance(npc->Position(), policeCar->Position()) < 25)
            fighter = smart;
    }
    EXPECT_NE(fighter, nullptr) << "no officer by the car fights";

    // Thirty seconds after the last crime the stars cool off.
    const double since = World().Time().Now() - factions.LastCrimeTime();
    SecondsUndrawn(std::max(0.0f, 30 - static_cast<float>(since)) + 12);
    EXPECT_EQ(factions.Stars(), 0) << "the stars did not cool";
}

}  // namespace
}  // namespace support
