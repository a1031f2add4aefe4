#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "PolicePlay.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/World.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/Transformer.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/DummyDriver.h"
#include "game/traffic/RoadMap.h"
#include "game/traffic/SpawnLists.h"
#include "game/traffic/TrafficDriver.h"
#include "game/traffic/TrafficLight.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/vehicles/weapons/VehicleGuns.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using game::TrafficLight;
using game::TrafficLightColor;

class TrafficPlayTest : public PolicePlay {
protected:
    /// The city as it ships, its traffic at the default quality's seven cars rather than the least that a machine
    /// without a screen gets. Whether it has both the traffic and the hero, which `traffic`, `hero` and `player` then
    /// hold.
    [[nodiscard]] bool LaunchWithTraffic() {
        LaunchWithHero("Game");
        traffic = World().FindOfType<game::TrafficManager>();
        if (!traffic || HasFatalFailure()) return false;
        SecondsUndrawn(1);
        traffic->ChangeTrafficDensity(7);
        return true;
    }
    /// Someone of `faction` within `within` metres of `at` who fights, or null.
    game::SmartHumanoidController* FighterNear(const engine::Vec3& at, game::Faction faction, float within) {
        for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>()) {
            auto* smart = dynamic_cast<game::SmartHumanoidController*>(npc->CurrentController());
            if (npc->StatusNpc && npc->StatusNpc->Faction == faction && smart &&
                engine::Distance(npc->Position(), at) < within)
                return smart;
        }
        return nullptr;
    }

    game::TrafficManager* traffic = nullptr;
};

TEST_F(TrafficPlayTest, TheCrossingsChangeInTurnsAndTheTrafficWakesAfterTenSeconds) {
    Launch("Game");
    traffic = World().FindOfType<game::TrafficManager>();
    ASSERT_NE(traffic, nullptr);
    EXPECT_FALSE(traffic->Awaked());

    // A light of the avenue south of the start and one of the street that crosses it there.
    // Every crossing has its lights; only those of the sectors round the hero run.
    ASSERT_GT(World().FindAllOfType<TrafficLight>(true).size(), 100U);
    const auto lights = World().FindAllOfType<TrafficLight>();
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
    bool shownWalk = false, shownWait = false;
    for (int i = 0; i < 100; ++i) {
        SecondsUndrawn(0.5f);
        if (i == 10) {
            Frames(1);
            Screenshot("crossing");
        }
        EXPECT_FALSE(green(avenue) && green(crossing)) << "both green after " << i * 0.5f << " s";
        EXPECT_NE(stopping(avenue), green(avenue));
        EXPECT_NE(stopping(crossing), green(crossing));
        // The walkers over each light's lanes may go exactly while its cars have red.
        for (const TrafficLight* light : {avenue, crossing})
            EXPECT_EQ(light->Owner().Find("Walk")->ActiveSelf(), light->CurrentTrafficLight() == TrafficLightColor::Red)
                << "walk signal after " << i * 0.5f << " s";
        // The avenue's walkers' signal, as one waiting across its lanes sees it, once showing each.
        const bool walk = avenue->Owner().Find("Walk")->ActiveSelf();
        if (i >= 10 && !(walk ? shownWalk : shownWait)) {
            const engine::Vec3 lens = avenue->Owner().Find("Walk")->Position();
            ScreenshotFrom(lens - avenue->Owner().Right() * 3.5f - engine::kUp * 0.6f, lens,
                           walk ? "walk" : "dont-walk");
            (walk ? shownWalk : shownWait) = true;
        }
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
    traffic = World().FindOfType<game::TrafficManager>();
    ASSERT_NE(traffic, nullptr);
    // The twenty seconds run from the traffic's wake, whenever that comes; until then nothing of it is out.
    const auto awake = [&] {
        for (int i = 0; i < 4 * 20 && !traffic->Awaked(); ++i) {
            EXPECT_EQ(traffic->CurrentVehicleCount(), 0) << "a car before the traffic woke";
            SecondsUndrawn(0.25f);
        }
        return traffic->Awaked();
    };
    ASSERT_TRUE(awake()) << "the traffic never woke";
    const double woke = World().Time().Now();
    const auto full = [&] {
        return traffic->CurrentVehicleCount() == traffic->MaxCountVehicles &&
               traffic->CurrentPedestrianCount() == traffic->MaxCountPedestrians;
    };
    const auto fill = [&] {
        for (int i = 0; i < 4 * 20 && !full(); ++i) SecondsUndrawn(0.25f);
        return full();
    };
    ASSERT_TRUE(fill()) << traffic->CurrentVehicleCount() << " of " << traffic->MaxCountVehicles << " cars and "
                        << traffic->CurrentPedestrianCount() << " of " << traffic->MaxCountPedestrians
                        << " walkers twenty seconds after the wake";
    std::printf("the streets filled %.2f s after the traffic woke\n", World().Time().Now() - woke);
    Frames(1);
    Screenshot("filled");
    // A machine without a screen starts at the least; at the default quality's counts the streets fill too, within
    // twenty seconds of the setting.
    game::QualityManager::SetCountVehicles(game::QualityManager::DefaultCountVehicles);
    game::QualityManager::SetCountPedestrians(game::QualityManager::DefaultCountPedestrians);
    ASSERT_EQ(traffic->MaxCountVehicles, game::QualityManager::DefaultCountVehicles);
    ASSERT_EQ(traffic->MaxCountPedestrians, game::QualityManager::DefaultCountPedestrians);
    const double raised = World().Time().Now();
    ASSERT_TRUE(fill()) << traffic->CurrentVehicleCount() << " of " << traffic->MaxCountVehicles << " cars and "
                        << traffic->CurrentPedestrianCount() << " of " << traffic->MaxCountPedestrians
                        << " walkers twenty seconds after the limits rose";
    std::printf("at the default limits they filled %.2f s after the setting\n", World().Time().Now() - raised);
    Frames(1);
    Screenshot("filled-default");
}

/// Metres from a position to the nearest segment of the road map, in the plane.
/// How far `at` lies outside the nearest way of `map`, in the plane: beyond a link's median and `width` for each of
/// its lanes; 0 within one.
float OffTheWay(const game::RoadMap& map, const engine::Vec3& at, float width) {
    float best = engine::kInfinity;
    for (int i = 0; i < map.Count(); ++i)
        for (const game::RoadMapLink& link : map.At(i).links) {
            const engine::Vec3 a = engine::Flat(map.At(i).Point);
            const engine::Vec3 ab = engine::Flat(map.At(link.index).Point) - a;
            const float t = std::clamp(engine::Dot(engine::Flat(at) - a, ab) / engine::SqrLength(ab), 0.0f, 1.0f);
            const float half = link.SpacerLineWidth + static_cast<float>(map.At(i).LineCount) * width;
            best = std::min(best, std::max(0.0f, engine::Distance(engine::Flat(at), a + ab * t) - half));
        }
    return best;
}

/// Where a car going along `heading` keeps on the nearest stretch of `map` between two crossings: metres to the
/// side of the stretch's middle line that its lanes lie on, for that way (negative on the other side); none near a
/// crossing or a bend, or when it goes across the stretch, where no side is its own.
std::optional<float> SideKept(const game::RoadMap& map, const engine::Vec3& at, const engine::Vec3& heading) {
    constexpr float kCrossingReach = 15;
    float best = engine::kInfinity;
    std::optional<float> side;
    for (int i = 0; i < map.Count(); ++i)
        for (const game::RoadMapLink& link : map.At(i).links) {
            const engine::Vec3 a = engine::Flat(map.At(i).Point);
            const engine::Vec3 ab = engine::Flat(map.At(link.index).Point) - a;
            const float t = std::clamp(engine::Dot(engine::Flat(at) - a, ab) / engine::SqrLength(ab), 0.0f, 1.0f);
            const engine::Vec3 closest = a + ab * t;
            const float distance = engine::Distance(engine::Flat(at), closest);
            if (distance >= best) continue;
            best = distance;
            side.reset();
            const float length = engine::Length(ab);
            const bool nearCrossing = (map.At(i).links.size() != 2 && t * length < kCrossingReach) ||
                                      (map.At(link.index).links.size() != 2 && (1 - t) * length < kCrossingReach);
            engine::Vec3 way = ab / length;
            const float along = engine::Dot(way, engine::Normalized(engine::Flat(heading)));
            if (nearCrossing || std::abs(along) < 0.9f) continue;
            if (along < 0) way = -way;
            // The lanes of a way lie to its right.
            side = -engine::Dot(engine::Flat(at) - closest, game::roads::Side(way));
        }
    return side;
}

// A car stands only where something stands in its way: the fighters' wide sight must not, and two cars that block
// each other in a crossing must not wait for ever.
/// The walkers' crossings of a city: the links of its sidewalk map whose middle lies on a road of its car map, each
/// from one kerb to the other.
std::vector<std::pair<engine::Vec3, engine::Vec3>> Crossings(const game::TrafficManager& traffic) {
    std::vector<std::pair<engine::Vec3, engine::Vec3>> crossings;
    const game::RoadMap& walks = *traffic.m_RoadMapPedestrian;
    for (int i = 0; i < walks.Count(); ++i)
        for (const game::RoadMapLink& link : walks.At(i).links) {
            const engine::Vec3 a = walks.At(i).Point, b = walks.At(link.index).Point;
            if (link.index > i && OffTheWay(*traffic.m_RoadMapCars, (a + b) * 0.5f, traffic.RoadLineSize) == 0)
                crossings.emplace_back(a, b);
        }
    return crossings;
}

/// Whether someone who is not walking the pavements (a fighter, or one who got up where a car knocked him down and
/// has not gone back to his way) stands in the road before a car, which waits for him wherever it is.
bool HeldByAStray(engine::World& world, const game::DrivableVehicle& car) {
    for (game::BaseNPC* npc : world.FindAllOfType<game::BaseNPC>()) {
        if (npc->CurrentControllerType() == game::BaseNPC::NPCControllerType::Pedestrian) continue;
        const engine::Vec3 to = engine::Flat(npc->Position() - car.Position());
        if (engine::Dot(to, car.Forward()) > 0 && engine::Dot(to, car.Forward()) < 10 &&
            std::fabs(engine::Dot(to, car.Right())) < 1.5f)
            return true;
    }
    return false;
}

/// Whether a car's body stands over a walkers' crossing: some point of its length lies within `into` metres of the
/// crossing's middle line, on the road between the kerbs.
bool OnACrossing(const game::DrivableVehicle& car, const std::vector<std::pair<engine::Vec3, engine::Vec3>>& crossings,
                 float into) {
    const game::VehicleSpecific* specific = car.SpecificTemplate();
    const float half = (specific ? specific->MaxLength : 4.5f) * 0.5f;
    for (const auto& [a, b] : crossings) {
        const engine::Vec3 ab = engine::Flat(b - a);
        for (float along = -half; along <= half; along += half / 4) {
            const engine::Vec3 p = engine::Flat(car.Position() + car.Forward() * along - a);
            const float t = engine::Dot(p, ab) / engine::SqrLength(ab);
            if (t > 0 && t < 1 && engine::Length(p - ab * t) < into) return true;
        }
    }
    return false;
}

TEST_F(TrafficPlayTest, OverFiveMinutesNoCarOfTheCityPilesUpFlipsOrLeavesTheRoad) {
    ASSERT_TRUE(LaunchWithTraffic());
    // Full within twenty seconds of the wake. Looked at only at the twentieth, the count missed the car that had
    // just driven out of range, whose replacement comes at the next spawn.
    SecondsUndrawn(game::TrafficManager::kAwakeDelay);
    for (int i = 0; i < 4 * 20 && traffic->CurrentVehicleCount() < 7; ++i) SecondsUndrawn(0.25f);
    ASSERT_EQ(traffic->CurrentVehicleCount(), 7) << "the streets did not fill";
    // Nothing provokes the cars: the hero stands aside on the pavement, and whoever fights him there neither knocks
    // him into the street nor sends him to the hospital.
    hero->Get<game::Player>()->Immortal = true;
    struct Track {
        engine::Vec3 mark;
        float since = 0;  ///< seconds since it was last 5 m from `mark`
    };
    std::map<const game::TrafficDriver*, Track> tracks;
    float longestStand = 0;
    constexpr float kLongestWait = 34;
    engine::Vec3 stoodAt{0};
    bool stoodBlocked = false;
    float farthestOff = 0;
    int seen = 0;
    // Metres past a pavement's walking lines to its kerb, which lies 2.7 m from their middle.
    constexpr float kPavementReach = 1.8f;
    float farthestWalker = 0;
    engine::Vec3 walkerAt{0};
    int walkersSeen = 0;
    // Seconds a walker has walked since he was last knocked down or ran, until he is back on a pavement.
    std::map<const game::BaseNPC*, float> strayedFor;
    constexpr float kBackWithin = 10;
    constexpr float kStep = 0.5f;
    // On the wrong side of its road, or astride its middle line: a car's half width from it.
    constexpr float kOwnSide = 0.9f;
    std::map<const game::TrafficDriver*, float> wrongSide;  ///< seconds on end
    float longestWrong = 0;
    engine::Vec3 wrongAt{0};
    int sidesSeen = 0;
    int wrongSeen = 0;
    // Two cars in one another, as in a crash, or three standing together longer than the lights hold them.
    std::map<std::pair<const game::TrafficDriver*, const game::TrafficDriver*>, float> touching;
    float longestTouch = 0;
    float clusterStands = 0;
    float longestCluster = 0;
    engine::Vec3 clusterAt{0};
    // Tilted further than a kerb or a bump tilts it, for more than a moment.
    std::map<const game::TrafficDriver*, float> tilted;
    float longestTilt = 0;
    // Standing over the walkers' crossing, more than a stripe's width into it: seconds on end.
    const auto crossings = Crossings(*traffic);
    ASSERT_FALSE(crossings.empty());
    constexpr float kIntoCrossing = 1.2f;
    std::map<const game::TrafficDriver*, float> onCrossing;
    float longestOnCrossing = 0;
    engine::Vec3 onCrossingAt{0};
    for (float t = 0; t < 300; t += kStep) {
        // The robots in disguise, who would come for him and smash him into the street, are held back.
        traffic->ResetTransformersSpawnTime();
        SecondsUndrawn(kStep);
        std::map<const game::TrafficDriver*, Track> alive;
        std::vector<std::pair<const game::TrafficDriver*, game::DrivableVehicle*>> cars;
        for (game::TrafficDriver* driver : World().FindAllOfType<game::TrafficDriver>()) {
            game::DrivableVehicle* car = driver->Vehicle();
            if (!car) continue;
            const engine::Vec3 at = car->Position();
            ASSERT_GT(engine::Dot(car->Up(), engine::kUp), 0.5f) << "a car flipped at " << t << " s";
            float& tilt = tilted[driver];
            tilt = engine::Dot(car->Up(), engine::kUp) < std::cos(glm::radians(20.0f)) ? tilt + kStep : 0;
            longestTilt = std::max(longestTilt, tilt);
            float& over = onCrossing[driver];
            over = engine::Length(car->MainRigidbody()->Velocity()) < 0.5f &&
                           OnACrossing(*car, crossings, kIntoCrossing) && !HeldByAStray(World(), *car)
                       ? over + kStep
                       : 0;
            if (over > longestOnCrossing) {
                longestOnCrossing = over;
                onCrossingAt = at;
            }
            farthestOff = std::max(farthestOff, OffTheWay(*traffic->m_RoadMapCars, at, traffic->RoadLineSize));
            cars.emplace_back(driver, car);
            if (const std::optional<float> side = SideKept(*traffic->m_RoadMapCars, at, car->Forward())) {
                ++sidesSeen;
                float& wrong = wrongSide[driver];
                wrong = *side < kOwnSide ? wrong + kStep : 0;
                if (*side < kOwnSide) ++wrongSeen;
                if (wrong > longestWrong) {
                    longestWrong = wrong;
                    wrongAt = at;
                }
            }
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
        int standingTogether = 0;
        for (size_t i = 0; i < cars.size(); ++i) {
            int near = 0;
            for (size_t j = 0; j < cars.size(); ++j) {
                if (i == j) continue;
                const float apart = engine::Distance(cars[i].second->Position(), cars[j].second->Position());
                if (i < j) {
                    float& touch = touching[{cars[i].first, cars[j].first}];
                    touch = apart < 2.5f ? touch + kStep : 0;
                    longestTouch = std::max(longestTouch, touch);
                }
                const auto standing = [](game::DrivableVehicle* car) {
                    return engine::Length(car->MainRigidbody()->Velocity()) < 1;
                };
                if (apart < 15 && standing(cars[i].second) && standing(cars[j].second)) ++near;
            }
            if (near >= 2) {
                standingTogether = std::max(standingTogether, near + 1);
                clusterAt = cars[i].second->Position();
            }
        }
        clusterStands = standingTogether >= 3 ? clusterStands + kStep : 0;
        longestCluster = std::max(longestCluster, clusterStands);
        // The city's people walk its pavements and cross at the crossings, whose walking lines the sidewalk map
        // joins; a walker lies within a pavement's width of one. One knocked down or sent running (the robots of
        // the traffic come for the hero) walks on from wherever he got up, and is back on a pavement within
        // `kBackWithin` seconds.
        for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>()) {
            if (npc->CurrentControllerType() != game::BaseNPC::NPCControllerType::Pedestrian) {
                strayedFor[npc] = 0;
                continue;
            }
            ++walkersSeen;
            const float off = OffTheWay(*traffic->m_RoadMapPedestrian, npc->Position(), traffic->SideWalkLineSize);
            if (auto strayed = strayedFor.find(npc); strayed != strayedFor.end()) {
                if (off < kPavementReach) {
                    strayedFor.erase(strayed);
                } else if ((strayed->second += kStep) <= kBackWithin) {
                    continue;
                }
            }
            if (off > farthestWalker) {
                farthestWalker = off;
                walkerAt = npc->Position();
            }
        }
        // The longest a red light holds a car, from the yellow before it to the green, with the queue ahead of it
        // leaving in turn: a car standing longer is stuck.
        ASSERT_LE(longestStand, kLongestWait) << "a car stood " << longestStand << " s by " << t << " s, at "
                                              << stoodAt.x << ", " << stoodAt.z << (stoodBlocked ? ", blocked" : "");
        if (t == 150) {
            Frames(1);
            Screenshot("traffic");
        }
    }
    std::printf(
        "over five minutes: the longest stand %.1f s, the wrong side in %d of %d looks, the farthest off the road "
        "%.2f m, the longest tilt %.1f s, the longest on a walkers' crossing %.1f s\n",
        longestStand, wrongSeen, sidesSeen, farthestOff, longestTilt, longestOnCrossing);
    // Its centre within the lanes and a metre: over the kerb it would be on the pavement.
    EXPECT_LT(farthestOff, 1) << "a car left the road";
    // A car passing one that stands may cross the middle line for a few seconds; none drives on the wrong side.
    EXPECT_GT(sidesSeen, 100) << "hardly a car was seen between crossings";
    EXPECT_LT(wrongSeen * 100, sidesSeen)
        << "cars were on the wrong side in " << wrongSeen << " of " << sidesSeen << " looks";
    EXPECT_LT(longestWrong, 5) << "a car kept to the wrong side, or astride the middle line, at " << wrongAt.x << ", "
                               << wrongAt.z;
    EXPECT_LT(longestTouch, 3) << "two cars stuck in one another";
    // A red light holds a queue for less than half a minute.
    EXPECT_LT(longestCluster, 45) << "three cars and more stood together, at " << clusterAt.x << ", " << clusterAt.z;
    EXPECT_LT(longestTilt, 3) << "a car lay tilted";
    EXPECT_GT(walkersSeen, 0) << "nobody walked";
    EXPECT_LT(farthestWalker, kPavementReach) << "a walker left the pavements, at " << walkerAt.x << ", " << walkerAt.z;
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
    ASSERT_NO_FATAL_FAILURE(LaunchWithHero("Game"));
    traffic = World().FindOfType<game::TrafficManager>();
    ASSERT_NE(traffic, nullptr);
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
            // Out of the car and a few steps from it.
            if (!npc->Owner().IsChildOf(car.Owner()) && engine::Distance(npc->Position(), car.Position()) < 6)
                return true;
        return false;
    };
    EXPECT_TRUE(WaitFor([&] { return outside(*first); }, 2)) << "nobody got out";
    Seconds(1);
    Screenshot("pulled");
    EXPECT_FLOAT_EQ(factions.GetPlayerRelationsValue(game::Faction::Police), -1) << "a hijack is a crime";
    EXPECT_EQ(factions.Stars(), 0);
    Tap(engine::Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 5));
    Seconds(1);
    // He climbs out by the door, and is his own again once he stands beside it.
    ASSERT_TRUE(WaitFor([&] { return interactions->Player()->IsActiveAndEnabled(); }, 3));

    // The second brings a star.
    game::DrivableVehicle* second = StopATrafficCarBy(World(), *hero);
    ASSERT_NE(second, nullptr);
    Frames(10);
    Tap(engine::Key::E);
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 8));
    EXPECT_TRUE(WaitFor([&] { return factions.Stars() == 1; }, 5)) << "no star";
    // He steps in by the door's clip; out again once he sits.
    ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 5));
    Tap(engine::Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 5));

    // A police car comes with its siren as soon as a car of the full streets leaves it a place, as one drives out of
    // the sectors, and its officer gets out to fight the hero where he stands.
    game::Autopilot* police = AwaitPoliceCar(20);
    ASSERT_NE(police, nullptr) << "no police car came";
    const PoliceCame came = FollowPoliceCar(*police, *hero, [&] { Screenshot("police"); });
    game::DrivableVehicle* policeCar = came.car;
    ASSERT_NE(policeCar, nullptr);
    EXPECT_TRUE(came.siren) << "no siren";
    ASSERT_TRUE(came.officerOut) << "the officer never got out; the car came within " << came.closest << " m, at "
                                 << policeCar->Position().x << ", " << policeCar->Position().z;
    EXPECT_LT(engine::Distance(policeCar->Position(), hero->Position()), 25) << "it stopped far off";
    Seconds(3.5f);
    Screenshot("officer");
    game::SmartHumanoidController* fighter = FighterNear(policeCar->Position(), game::Faction::Police, 25);
    ASSERT_NE(fighter, nullptr) << "no officer by the car fights";
    EXPECT_TRUE(WaitFor([&] { return fighter->EnemyTarget() == interactions->Player(); }, 3))
        << "the officer fights someone other than the hero";

    // Thirty seconds after the last crime the stars cool off, and not before. The officer's pistol would kill a hero
    // who only stands there within seconds, and a death clears the stars: he stands through the fight meanwhile.
    interactions->Player()->Immortal = true;
    const auto sinceCrime = [&] { return static_cast<float>(World().Time().Now() - factions.LastCrimeTime()); };
    if (sinceCrime() < 25) {
        SecondsUndrawn(25 - sinceCrime());
        EXPECT_EQ(factions.Stars(), 1) << "the stars cooled before their time, " << sinceCrime()
                                       << " s after the crime";
    }
    SecondsUndrawn(std::max(0.0f, 30 - sinceCrime()) + 12);
    EXPECT_EQ(factions.Stars(), 0) << "the stars did not cool";
}

// In the streets round its turf a gang drives its armoured car in the traffic: it keeps the lanes like any car until
// the hero is near, then gives chase, and its driver gets out to fight him. The hero waits there, on the pavement at
// the turf's north-east corner.
TEST_F(TrafficPlayTest, AGangsArmedCarDrivesTheLanesAndTurnsOnTheHeroWhenHeComesNear) {
    ASSERT_TRUE(LaunchWithTraffic());
    hero->SetPosition({150.3f, 0.5f, -149.9f});
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    SecondsUndrawn(game::TrafficManager::kAwakeDelay);
    const auto armedInTraffic = [&]() -> game::DrivableVehicle* {
        for (game::TrafficDriver* driver : World().FindAllOfType<game::TrafficDriver>()) {
            game::DrivableVehicle* car = driver->Vehicle();
            // Well inside the live sectors, which a car at their edge may leave within the seconds watched.
            const float away = engine::Distance(car->Position(), hero->Position());
            // Under way, not held at a red light, so that it is seen driving the lanes.
            const bool moving = car->MainRigidbody() && engine::Length(car->MainRigidbody()->Velocity()) > 3;
            if (driver->IsControlled && dynamic_cast<game::DrivableCarWithGuns*>(car) && car->DummyDriver &&
                away > 20 && away < 90 && moving)
                return car;
        }
        return nullptr;
    };
    // A car is the gang's one time in three only when its way leads into the streets round the turf, and the traffic
    // comes on 50 to 100 m from the hero, mostly beyond them: for a hero who stands here about one new car in seven
    // is drawn from the turf's list, one in twenty the gang's. Round a hero who stands still the traffic hardly
    // changes, so it is cleared every ten seconds for the city to send new cars, except while a gang car that came on
    // within the last twenty is getting under way. The robots, who would come for him within the four minutes and
    // shoot a hero who only stands there down, are kept back meanwhile.
    const auto armedComing = [&] {
        for (const auto& spawned : traffic->SpawnedVehicles())
            if (spawned && dynamic_cast<const game::DrivableCarWithGuns*>(spawned.Get()) &&
                spawned->FindInChildren<game::TrafficDriver>())
                return true;
        return false;
    };
    game::DrivableVehicle* car = nullptr;
    double armedSince = -1;
    const double waiting = World().Time().Now();
    for (int i = 0; i < 480 && !(car = armedInTraffic()); ++i) {
        const double now = World().Time().Now();
        if (!armedComing())
            armedSince = -1;
        else if (armedSince < 0)
            armedSince = now;
        if (i % 20 == 19 && (armedSince < 0 || now - armedSince > 20)) traffic->ClearTraffic();
        traffic->ResetTransformersSpawnTime();
        SecondsUndrawn(0.5f);
    }
    ASSERT_NE(car, nullptr) << "no armed car came in four minutes of traffic";
    std::printf("the gang's car drove the lanes after %.0f s of traffic\n", World().Time().Now() - waiting);
    ASSERT_NE(car->GetVehicleStatus(), nullptr);
    EXPECT_EQ(car->GetVehicleStatus()->Faction, game::Faction::Gang);
    // It drives the lanes like any other.
    const engine::Vec3 from = car->Position();
    SecondsUndrawn(3);
    EXPECT_GT(engine::Distance(car->Position(), from), 5) << "it stands";
    EXPECT_NE(car->FindInChildren<game::TrafficDriver>(), nullptr);
    EXPECT_EQ(car->FindInChildren<game::Autopilot>(), nullptr);

    // The hero steps out on the pavement beside it: within a second it turns on him, and only one driver steers.
    hero->SetPosition(car->Position() + car->Right() * 7.0f + engine::Vec3(0, 0.5f, 0));
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    game::Autopilot* chaser = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (chaser = car->FindInChildren<game::Autopilot>()) != nullptr; }, 3))
        << "it drove on";
    EXPECT_TRUE(chaser->IsWorking());
    EXPECT_FALSE(chaser->IsCopCar);
    EXPECT_EQ(car->FindInChildren<game::TrafficDriver>(), nullptr) << "two drivers at one wheel";
    Frames(40);
    Screenshot("turned");
    ASSERT_TRUE(WaitFor([&] { return chaser->DriverExit; }, 30)) << "its driver never got out";
    const float full = player->Health.Current;
    Seconds(2.5f);
    Screenshot("gangster");
    game::SmartHumanoidController* fighter = FighterNear(car->Position(), game::Faction::Gang, 10);
    ASSERT_NE(fighter, nullptr) << "nobody by the car fights";
    LookAt(car->Position());
    Screenshot("gang-car");
    EXPECT_TRUE(WaitFor([&] { return player->Health.Current < full; }, 10))
        << "he never struck the hero: " << engine::Distance(fighter->Position(), hero->Position()) << " m off, "
        << (fighter->EnemyTarget() ? "with a target" : "with no target") << ", state "
        << static_cast<int>(fighter->CurrentActionState());
}

// At four stars the police send armoured cars: one that chases the hero turns its roof turret on him and fires.
TEST_F(TrafficPlayTest, AnArmouredPoliceCarAtFourStarsTurnsItsTurretOnTheHeroAndFires) {
    ASSERT_TRUE(LaunchWithTraffic());
    game::FactionsManager& factions = game::FactionsManager::Instance();
    const auto wanted = [&] {
        // Held at four stars: each crime keeps the police from cooling down.
        factions.CommitedACrime();
        factions.ChangePlayerRelations(game::Faction::Police,
                                       -8.5f - factions.GetPlayerRelationsValue(game::Faction::Police));
    };
    wanted();
    ASSERT_EQ(factions.Stars(), 4);
    SecondsUndrawn(game::TrafficManager::kAwakeDelay);
    const auto armedChaser = [&]() -> game::BaseAutoPilotGunController* {
        for (game::Autopilot* pilot : World().FindAllOfType<game::Autopilot>()) {
            game::DrivableVehicle* car = pilot->Vehicle();
            auto* guns = car ? car->Get<game::BaseAutoPilotGunController>() : nullptr;
            if (pilot->IsWorking() && pilot->IsCopCar && guns && guns->IsInit()) return guns;
        }
        return nullptr;
    };
    // A third of the cars at four stars are armoured; the others are sent back to make room for more.
    game::BaseAutoPilotGunController* guns = nullptr;
    for (int i = 0; i < 240 && !(guns = armedChaser()); ++i) {
        wanted();
        if (i % 20 == 19) traffic->ClearTraffic();
        SecondsUndrawn(0.5f);
    }
    ASSERT_NE(guns, nullptr) << "no armoured police car came in two minutes";
    EXPECT_GT(guns->LauncherCount(), 0u);
    // The turret's own hurt, a shell's burst or strike: the officers' rounds are bullets.
    float shelled = 0;
    player->DamageEvent.Add(hero, [&](float dealt, game::HitEntity*) {
        if (player->LastDamageType == game::DamageType::Explosion) shelled += dealt;
    });
    bool pictured = false;
    // The turret does not shoot through the trunks, posts and walls it cannot see past: the hero walks out from the
    // pavement towards the car, as a player would, and stops 12 m short of it. Held up by a house's corner or a post
    // on the way, he steps aside, one way and then the other, as a player would.
    bool walking = false;
    int frames = 0, aside = 0, sides = 0;
    float lastDistance = engine::kInfinity;
    engine::Key side = engine::Key::D;
    const bool fired = WaitFor(
        [&] {
            // Seen on the frame it comes, whatever step of the walk he is in: a turret's shell can leave him lying
            // and knocked out a frame later, up again at full health far away with the car gone.
            if (guns->Shots() > 0 && shelled > 0) return true;
            if (!pictured && guns->Shots() > 0) {
                if (walking) Release(engine::Key::W);
                walking = false;
                LookAt(guns->Position());
                Screenshot("armoured-fires");
                pictured = true;
            }
            if (aside > 0) {
                if (--aside == 0) Release(side);
                return false;
            }
            const float distance = engine::Distance(guns->Position(), hero->Position());
            const bool far = distance > 12;
            if (far && (!walking || ++frames % 30 == 0)) {
                if (walking) Release(engine::Key::W);
                if (walking && frames % 90 == 0) {
                    if (distance > lastDistance - 1) {
                        side = sides++ % 2 == 0 ? engine::Key::D : engine::Key::A;
                        Press(side);
                        aside = 30 * sides;
                        walking = false;
                        return false;
                    }
                    lastDistance = distance;
                }
                LookAt(guns->Position());
                Press(engine::Key::W);
                walking = true;
            } else if (!far && walking) {
                Release(engine::Key::W);
                walking = false;
            }
            return false;
        },
        40);
    if (walking) Release(engine::Key::W);
    if (aside > 0) Release(side);
    player->DamageEvent.RemoveAll(hero);
    EXPECT_TRUE(fired) << guns->Shots() << " shots, none of which hurt the hero, the car "
                       << engine::Distance(guns->Position(), hero->Position()) << " m off";
    Screenshot("armoured-after");
}

// When their time comes, a robot in disguise joins the traffic and chases the hero; near him its car unfolds into
// the robot, which fights him and keeps the car's place among the transformers.
TEST_F(TrafficPlayTest, ARobotsCarChasesTheHeroAndUnfoldsIntoTheRobotWhoFightsHim) {
    ASSERT_TRUE(LaunchWithTraffic());
    // The robots are due a minute and a half in here, sooner than in the city as it is: the traffic takes the wait
    // as it wakes.
    ASSERT_FALSE(traffic->Awaked());
    traffic->TransformerSpawnCooldown = 90;
    EXPECT_EQ(traffic->CurrentTransformersCount(), 0);
    game::TransformerAutopilot* pilot = nullptr;
    const auto find = [&] {
        for (auto* candidate : World().FindAllOfType<game::TransformerAutopilot>())
            if (candidate->IsWorking()) pilot = candidate;
        return pilot != nullptr;
    };
    // A robot's car takes a car's place, and round a hero who stands still every place may still be taken when its
    // time comes: the traffic is cleared just before, as a wave clears it, and the robots come first.
    for (int i = 0; i < 220 && !find(); ++i) {
        if (i == 176) {
            EXPECT_EQ(traffic->CurrentTransformersCount(), 0) << "a robot came before its time";
            traffic->ClearTraffic();
        }
        SecondsUndrawn(0.5f);
    }
    ASSERT_NE(pilot, nullptr) << "no robot's car came in the first 110 s";
    EXPECT_GT(World().Time().Now(), 90) << "before its time";
    game::DrivableVehicle* car = pilot->Vehicle();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetVehicleStatus()->Faction, game::Faction::Transformer);
    EXPECT_EQ(car->DummyDriver, nullptr) << "a robot's car has nobody at its wheel";

    // It comes for the hero, whom the stage puts 25 m ahead of it, and near him it becomes the robot.
    SecondsUndrawn(2);
    ASSERT_TRUE(car->Owner().ActiveInHierarchy());
    // They come in a burst of up to three, and then no more for a while.
    const int robots = traffic->CurrentTransformersCount();
    EXPECT_THAT(robots, testing::AllOf(testing::Ge(1), testing::Le(3)));
    // On the pavement nearest that point, in the open where people walk, not in a shop's doorway.
    const engine::Vec3 ahead = car->Position() + engine::Flat(car->Forward()) * 25.0f;
    const game::RoadMapPoint* pavement = traffic->FindClosestPedestrianPointFullSearch(ahead);
    ASSERT_NE(pavement, nullptr);
    hero->SetPosition(pavement->Point + engine::Vec3(0, 0.5f, 0));
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    float closest = engine::kInfinity;
    const bool unfolded = WaitFor(
        [&] {
            closest = std::min(closest, engine::Distance(car->Position(), hero->Position()));
            return pilot->DriverExit || !car->Owner().ActiveInHierarchy();
        },
        40);
    ASSERT_TRUE(unfolded) << "it never stopped by the hero; it came within " << closest << " m";
    game::BaseNPC* robot = nullptr;
    for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>())
        if (npc->Get<game::Transformer>()) robot = npc;
    ASSERT_NE(robot, nullptr) << "no robot came out";
    EXPECT_LT(engine::Distance(robot->Position(), hero->Position()), 25);
    LookAt(robot->Position());
    // Each robot and each robot's car on its way holds a place; a car that was far off may have gone meanwhile,
    // out of the sectors that follow the hero.
    int holding = 0;
    for (auto* other : World().FindAllOfType<game::TransformerAutopilot>())
        if (other->IsWorking() && other->Vehicle()) ++holding;
    for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>())
        if (npc->Get<game::Transformer>()) ++holding;
    EXPECT_EQ(traffic->CurrentTransformersCount(), holding) << "the robot keeps the car's place";
    Frames(10);
    Screenshot("unfolding");
    auto* shape = robot->Get<game::Transformer>();
    ASSERT_TRUE(WaitFor([&] { return !shape->Transformating(); }, 5));
    EXPECT_EQ(shape->currentForm, game::TransformerForm::Robot);
    // The car went back to the pool, whence the next robot's car may already have come, far off.
    EXPECT_FALSE(car->Owner().ActiveInHierarchy() && engine::Distance(car->Position(), robot->Position()) < 20)
        << "the car is still there beside its robot";
    const float full = player->Health.Current;
    Seconds(1);
    LookAt(robot->Position());
    Screenshot("robot");
    auto* fighter = dynamic_cast<game::SmartHumanoidController*>(robot->CurrentController());
    ASSERT_NE(fighter, nullptr) << "the robot does not fight";
    EXPECT_TRUE(WaitFor([&] { return player->Health.Current < full; }, 15))
        << "the robot never hurt the hero; it stands " << engine::Distance(robot->Position(), hero->Position())
        << " m off, its body in " << (robot->NPCAnimator ? robot->NPCAnimator->CurrentStateName() : "no animator");
    LookAt(robot->Position());
    Screenshot("fighting");

    // Gone, it frees its place.
    const int before = traffic->CurrentTransformersCount();
    game::PoolManager::Instance().ReturnToPool(&robot->Owner());
    EXPECT_EQ(traffic->CurrentTransformersCount(), before - 1);
}

// On the stunt park the robots in disguise come at once: as soon as the traffic wakes their cars join it, one each
// half second, up to three at a time, where elsewhere the first comes after five minutes; and they come for
// the hero.
TEST_F(TrafficPlayTest, OnTheStuntParkTheRobotsCarsComeAtOnceUpToThreeAndMakeForTheHero) {
    ASSERT_TRUE(LaunchWithTraffic());
    const engine::Vec3 park{200, 0.1f, -240};
    hero->SetPosition(park);
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    SecondsUndrawn(game::TrafficManager::kAwakeDelay - 1);
    EXPECT_TRUE(game::FastSpawnArea::PlayerInArea()) << "the park does not feel him";
    EXPECT_EQ(traffic->CurrentTransformersCount(), 0) << "before the traffic woke";
    const auto robotsCars = [&] {
        std::vector<game::DrivableVehicle*> cars;
        for (auto* pilot : World().FindAllOfType<game::TransformerAutopilot>())
            if (pilot->IsWorking() && pilot->Vehicle()) cars.push_back(pilot->Vehicle());
        return cars;
    };
    ASSERT_TRUE(WaitFor([&] { return traffic->CurrentTransformersCount() == 3; }, 4))
        << "only " << traffic->CurrentTransformersCount() << " came";
    EXPECT_LT(World().Time().Now(), game::TrafficManager::kAwakeDelay + 3);
    EXPECT_EQ(robotsCars().size(), 3U);
    const auto nearest = [&] {
        float best = engine::kInfinity;
        for (game::DrivableVehicle* car : robotsCars())
            best = std::min(best, engine::Distance(car->Position(), hero->Position()));
        return best;
    };
    const float first = nearest();
    // Three at a time, however long he stays.
    for (int i = 0; i < 16; ++i) {
        SecondsUndrawn(0.5f);
        EXPECT_LE(traffic->CurrentTransformersCount(), 3);
    }
    EXPECT_LT(nearest(), first - 10) << "none of them makes for him";
    for (game::DrivableVehicle* car : robotsCars())
        if (engine::Distance(car->Position(), hero->Position()) == nearest()) LookAt(car->Position());
    Frames(2);
    Screenshot("robots-cars");
}

// At a red light the cars of a lane wait one behind the other, and on green they leave in turn.
TEST_F(TrafficPlayTest, CarsQueueAtARedLightOneBehindTheOtherAndLeaveOnGreen) {
    ASSERT_TRUE(LaunchWithTraffic());
    SecondsUndrawn(game::TrafficManager::kAwakeDelay);
    const auto still = [](game::DrivableVehicle& car) {
        return engine::Length(car.MainRigidbody()->Velocity()) < 0.5f;
    };
    const auto atRed = [&](const game::DrivableVehicle& car) {
        for (const TrafficLight* light : World().FindAllOfType<TrafficLight>())
            if (light->Owner().Find("Stop")->ActiveSelf() && engine::Distance(light->Position(), car.Position()) < 15)
                return true;
        return false;
    };
    game::DrivableVehicle* front = nullptr;
    game::DrivableVehicle* back = nullptr;
    const auto queue = [&] {
        for (game::TrafficDriver* driver : World().FindAllOfType<game::TrafficDriver>()) {
            game::DrivableVehicle* car = driver->Vehicle();
            game::DrivableVehicle* ahead = driver->BlockingVehicle();
            // Behind a car of the traffic, not one parked by the crossing, which it would go round; that one held at
            // the line by the light itself, not stopped short of it behind one that went on as the light turned.
            const game::TrafficDriver* aheadDriver = ahead ? ahead->FindInChildren<game::TrafficDriver>() : nullptr;
            if (driver->IsControlled && car && ahead && aheadDriver && aheadDriver->IsControlled && still(*car) &&
                still(*ahead) && atRed(*ahead) && aheadDriver->RoadBlocked() && !aheadDriver->BlockingVehicle() &&
                engine::Distance(car->Position(), ahead->Position()) < 12) {
                back = car;
                front = ahead;
                return true;
            }
        }
        return false;
    };
    bool found = false;
    for (int i = 0; i < 1200 && !(found = queue()); ++i) SecondsUndrawn(0.5f);
    ASSERT_TRUE(found) << "no two cars waited at a red light in ten minutes";
    // The hero on the pavement beside the queue, where the traffic keeps to its right.
    hero->SetPosition(back->Position() + back->Right() * 6.0f - back->Forward() * 4.0f + engine::Vec3(0, 0.5f, 0));
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    Frames(20);
    LookAt(front->Position());
    Screenshot("queue");
    // The front car holds at the line. The one behind, stopped while its look-ahead was long with speed, may be
    // closing up at a crawl to the short look-ahead it has standing, and stays behind.
    EXPECT_TRUE(still(*front)) << "the car at the line did not hold";
    EXPECT_LT(engine::Length(back->MainRigidbody()->Velocity()), 1.5f) << "the one behind did not wait";
    EXPECT_GT(engine::Dot(front->Position() - back->Position(), back->Forward()), 4) << "the one behind ran into it";
    // The lights red by the front car: the queue leaves once one of them, its own, has turned green.
    std::vector<const TrafficLight*> red;
    for (const TrafficLight* light : World().FindAllOfType<TrafficLight>())
        if (light->Owner().Find("Stop")->ActiveSelf() && engine::Distance(light->Position(), front->Position()) < 15)
            red.push_back(light);
    ASSERT_FALSE(red.empty());
    const auto turnedGreen = [&] {
        return std::ranges::any_of(
            red, [](const TrafficLight* light) { return !light->Owner().Find("Stop")->ActiveSelf(); });
    };
    const engine::Vec3 backWaited = back->Position();
    const engine::Vec3 frontWaited = front->Position();
    // The car at the line holds at red; the one behind may close up to it meanwhile, so the queue has left when the
    // front car has, and the one behind then follows it past where the front one waited.
    bool left = false;
    for (int i = 0; i < 100 && !(left = engine::Distance(front->Position(), frontWaited) > 5); ++i) {
        if (!turnedGreen()) {
            EXPECT_LT(engine::Distance(front->Position(), frontWaited), 2) << "the queue left at red";
        }
        SecondsUndrawn(0.5f);
    }
    ASSERT_TRUE(left) << "the queue never left";
    EXPECT_TRUE(turnedGreen()) << "the queue left at red";
    const auto followed = [&] { return engine::Dot(back->Position() - frontWaited, back->Forward()) > 0; };
    bool behind = false;
    for (int i = 0; i < 30 && !(behind = followed()); ++i) SecondsUndrawn(0.5f);
    EXPECT_TRUE(behind) << "the car behind never followed";
    Frames(1);
    EXPECT_GT(engine::Dot(back->Position() - backWaited, back->Forward()), 0) << "it left backwards";
    Screenshot("green");
}

TEST_F(TrafficPlayTest, ADriverPulledOutOfHisCarGoesDownOnAKneeThenGetsUpAndGetsAway) {
    ASSERT_NO_FATAL_FAILURE(LaunchWithHero("Game"));
    SecondsUndrawn(game::TrafficManager::kAwakeDelay + 8);
    auto* interactions = game::PlayerInteractionsManager::Instance();
    game::DrivableVehicle* car = StopATrafficCarBy(World(), *hero);
    ASSERT_NE(car, nullptr);
    Frames(10);
    Tap(engine::Key::E);

    // The driver is the one by the car held by his pose.
    game::SmartHumanoidController* driver = nullptr;
    game::BaseNPC* npc = nullptr;
    const auto held = [&] {
        for (game::BaseNPC* person : World().FindAllOfType<game::BaseNPC>()) {
            auto* smart = dynamic_cast<game::SmartHumanoidController*>(person->CurrentController());
            if (smart && smart->AnimationController && smart->AnimationController->CantMove() &&
                engine::Distance(person->Position(), car->Position()) < 5) {
                driver = smart;
                npc = person;
            }
        }
        return driver != nullptr;
    };
    ASSERT_TRUE(WaitFor(held, 8)) << "nobody was pulled out";
    engine::Animator* animator = npc->NPCAnimator.Get();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->IsInState("DraggedOut")) << animator->CurrentStateName();
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 8)) << "the hero did not get in";
    Seconds(0.6f);
    Screenshot("thrown-down");

    // Before the pose ends he is on his feet and his own again.
    EXPECT_TRUE(WaitFor([&] { return !driver->AnimationController->CantMove(); }, 4)) << "frozen by the door";
    const engine::Vec3 door = npc->Position();
    EXPECT_TRUE(WaitFor([&] { return animator->IsInState("Grounded"); }, 2)) << animator->CurrentStateName();
    EXPECT_TRUE(WaitFor([&] { return engine::Distance(engine::Flat(npc->Position()), engine::Flat(door)) > 3; }, 8))
        << "he stays by the door, " << (driver->EnemyTarget() ? "with" : "without") << " a target";
    Screenshot("got-away");
}

}  // namespace
}  // namespace support

namespace support {
namespace {

/// The traffic met on foot and at the wheel, played with the keys and the mouse as a player would.
class StreetsPlayTest : public TrafficPlayTest {
protected:
    /// Walks the hero with W, turning the camera with the mouse, until he is within `reach` of `target` or `seconds`
    /// pass; whether he got there. He jumps where a kerb stops him.
    bool WalkTo(const engine::Vec3& target, float reach, float seconds) {
        bool walking = false;
        engine::Vec3 last = hero->Position();
        int still = 0;
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
            const engine::Vec3 to = engine::Flat(target - hero->Position());
            if (engine::Length(to) <= reach) {
                if (walking) Release(engine::Key::W);
                return true;
            }
            const engine::Vec3 eye = engine::Flat(engine::Camera::Main()->Owner().Forward());
            if (engine::Angle(eye, to) > 20) {
                if (walking) Release(engine::Key::W);
                walking = false;
                LookAt(target);
            }
            if (!walking) Press(engine::Key::W);
            walking = true;
            Frames(1);
            still = engine::Length(engine::Flat(hero->Position() - last)) < 0.01f ? still + 1 : 0;
            last = hero->Position();
            if (still == 10) Tap(engine::Key::Space);
        }
        if (walking) Release(engine::Key::W);
        return false;
    }
};

// A car of the traffic waits at a red light; the hero comes along the pavement, walks up to it and with the get-in
// key pulls its driver out, who goes off on foot, and drives away in it.
TEST_F(StreetsPlayTest, TheHeroWalksUpToACarAtARedLightPullsItsDriverOutAndDrivesOff) {
    ASSERT_TRUE(LaunchWithTraffic());
    SecondsUndrawn(game::TrafficManager::kAwakeDelay);
    auto* interactions = game::PlayerInteractionsManager::Instance();
    ASSERT_NE(interactions, nullptr);
    // A car that has just stopped at a red light, first in its lane, a driver at its wheel.
    const auto redBy = [&](const game::DrivableVehicle& car) {
        for (const TrafficLight* light : World().FindAllOfType<TrafficLight>())
            if (light->Owner().Find("Stop")->ActiveSelf() && engine::Distance(light->Position(), car.Position()) < 15)
                return true;
        return false;
    };
    std::map<const game::TrafficDriver*, float> stood;
    game::DrivableVehicle* car = nullptr;
    for (int i = 0; i < 1200 && !car; ++i) {
        SecondsUndrawn(0.25f);
        for (game::TrafficDriver* driver : World().FindAllOfType<game::TrafficDriver>()) {
            game::DrivableVehicle* found = driver->Vehicle();
            const bool waiting = driver->IsControlled && found && found->DummyDriver &&
                                 found->DummyDriver->HaveDriver() && !driver->BlockingVehicle() &&
                                 found->GetVehicleType() == game::VehicleType::Car &&
                                 engine::Length(found->MainRigidbody()->Velocity()) < 0.3f && redBy(*found);
            stood[driver] = waiting ? stood[driver] + 0.25f : 0;
            if (stood[driver] >= 0.5f) car = found;
        }
    }
    ASSERT_NE(car, nullptr) << "no car stopped at a red light in five minutes";
    // The hero a few steps along the pavement behind it, where the traffic keeps to its right.
    hero->SetPosition(car->Position() + car->Right() * 4.5f - car->Forward() * 6.0f + engine::Vec3(0, 0.3f, 0));
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    Frames(20);
    LookAt(car->Position());
    Screenshot("waiting-at-red");
    ASSERT_TRUE(WalkTo(car->Position() + car->Right() * 2.2f, 1.5f, 6))
        << "the hero did not walk up to the car; he got to " << engine::Distance(hero->Position(), car->Position())
        << " m from it";
    ASSERT_TRUE(car->DummyDriver && car->DummyDriver->HaveDriver()) << "the driver left before the hero came";
    Tap(engine::Key::E);
    // A car queued close behind sends him round by the front to the driver's door, which takes most of the walk's
    // time; that he walked it all is told by the clip he steps in by.
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, game::PlayerInteractionsManager::kWalkTimeout + 1))
        << "the hero did not get in; he stands " << engine::Distance(hero->Position(), car->Position()) << " m off";
    // By the door's clip, having walked round to it, rather than seated where the walk gave up on the way.
    EXPECT_TRUE(car->AnimateGetInOut) << "he never got round to the driver's door";
    EXPECT_TRUE(interactions->forceEnter) << "he got in without pulling anyone out";
    Frames(30);
    Screenshot("pulling-out");
    // The man pulled out is a person of the street now, whom the play follows wherever he runs.
    game::BaseNPC* pulled = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (car->DummyDriver && car->DummyDriver->InitedStatusNPC())
                pulled = car->DummyDriver->InitedStatusNPC()->BaseNPC();
            return car->DummyDriver == nullptr;
        },
        5))
        << "the driver is still at the wheel";
    ASSERT_NE(pulled, nullptr) << "nobody came out of the car";
    ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 5)) << "never settled in the seat";
    EXPECT_EQ(car->FindInChildren<game::TrafficDriver>(), nullptr) << "the traffic still drives it";
    // He drives straight on, through the light whatever its colour.
    const engine::Vec3 from = car->Position();
    Press(engine::Key::W);
    Seconds(3);
    Release(engine::Key::W);
    Frames(1);
    Screenshot("driving-off");
    EXPECT_GT(engine::Dot(car->Position() - from, car->Forward()), 8) << "the car did not drive off";
    EXPECT_TRUE(interactions->inVehicle);
    // The driver is left on the street behind, on his feet, out of the car and off on his own.
    engine::Object* man = &pulled->Owner();
    ASSERT_TRUE(man->ActiveInHierarchy()) << "the driver is gone";
    EXPECT_FALSE(man->IsChildOf(car->Owner())) << "the driver rides along";
    EXPECT_NEAR(man->Position().y, from.y, 1.5f) << "the driver is not on the street";
    EXPECT_GT(engine::Distance(man->Position(), car->Position()), 5) << "the driver stays by the car";
    auto* smart = dynamic_cast<game::SmartHumanoidController*>(pulled->CurrentController());
    ASSERT_NE(smart, nullptr);
    EXPECT_FALSE(smart->AnimationController && smart->AnimationController->CantMove()) << "held by his pose";
    LookAt(man->Position());
    Screenshot("driver-left-behind");
}

// Knocked out by the start, the hero comes back at the hospital to a street as alive as the one he left: people
// on its pavements and vehicles about him the whole time he walks along it.
TEST_F(StreetsPlayTest, KnockedOutTheHeroComesBackAtTheHospitalToPeopleAndCarsAsAtTheStart) {
    ASSERT_TRUE(LaunchWithTraffic());
    SecondsUndrawn(game::TrafficManager::kAwakeDelay + 10);
    // People within 30 m of him, and vehicles within 60 m that are not wrecks.
    const auto census = [&] {
        std::pair<int, int> seen{0, 0};
        for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>())
            seen.first += engine::Distance(npc->Position(), hero->Position()) < 30;
        for (game::DrivableVehicle* car : World().FindAllOfType<game::DrivableVehicle>())
            seen.second += car->GetVehicleStatus() && !car->GetVehicleStatus()->IsDead() &&
                           engine::Distance(car->Position(), hero->Position()) < 60;
        return seen;
    };
    const auto [startPeople, startVehicles] = census();
    ASSERT_GE(startPeople, 4) << "the start's own street is empty";
    ASSERT_GE(startVehicles, 2);

    Tap(engine::Key::KeypadMinus);
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") != nullptr; }, 1));
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 10));
    const engine::Object* hospital = World().Find("Places/Hospital");
    ASSERT_NE(hospital, nullptr);
    ASSERT_LT(engine::Distance(hero->Position(), hospital->Position()), 3) << "not revived at the hospital";
    Seconds(1);
    Screenshot("back-at-the-hospital");
    // The traffic he comes back to comes a street away, not a district: within ten seconds of his return one of its
    // cars drives by him (its walkers still about from before live out their time as far off as ever).
    const auto nearestOf = [&](const auto& spawned) {
        float nearest = engine::kInfinity;
        for (const auto& one : spawned)
            if (one && one->Owner().ActiveInHierarchy())
                nearest = std::min(nearest, engine::Distance(one->Position(), hero->Position()));
        return nearest;
    };
    float carNearest = engine::kInfinity, walkerNearest = engine::kInfinity;
    for (int second = 0; second < 10 && carNearest >= 60; ++second) {
        Seconds(1);
        carNearest = std::min(carNearest, nearestOf(traffic->SpawnedVehicles()));
        walkerNearest = std::min(walkerNearest, nearestOf(traffic->SpawnedNpcs()));
    }
    std::printf("back at the hospital: the traffic's nearest car %.0f m, its nearest walker %.0f m\n", carNearest,
                walkerNearest);
    Screenshot("hospital-street-traffic");
    EXPECT_LT(carNearest, 60) << "no car of the traffic came by in ten seconds";
    // Along the hospital's pavement one way and back, counting as he goes.
    int fewestPeople = 1000, fewestVehicles = 1000;
    // The revival place stands 7 m up the forecourt from the pavement.
    const engine::Vec3 door = hospital->Position();
    for (const engine::Vec3& to : {door + engine::Vec3(18, 0, -5.5f), door + engine::Vec3(-6, 0, -5.5f)}) {
        for (int step = 0; step < 10; ++step) {
            if (WalkTo(to, 1, 1)) Seconds(1);
            const auto [people, vehicles] = census();
            fewestPeople = std::min(fewestPeople, people);
            fewestVehicles = std::min(fewestVehicles, vehicles);
        }
        Screenshot(to.x > door.x ? "along-the-hospital" : "back-along-the-hospital");
    }
    EXPECT_FALSE(game::PlayerManager::Instance()->Player->IsDead());
    EXPECT_GE(fewestPeople, 4) << "a deserted street at the hospital (the start had " << startPeople << ")";
    EXPECT_GE(fewestVehicles, 1) << "no vehicle in sight at the hospital (the start had " << startVehicles << ")";
}

// Far from the start and from any placed person, every district has its walkers and its cars: in three corners of
// the city the hero walks a few blocks of pavement, and each second someone is about him and a car goes by. The traffic
// comes on only beyond a sector's reach of the camera and its handful is spread over the sectors round him, so
// sectors as wide as a district left the streets he walked empty but for what had wandered in.
TEST_F(StreetsPlayTest, WhereverTheHeroWalksTheStreetsHavePeopleAndCars) {
    ASSERT_TRUE(LaunchWithTraffic());
    // The default quality's limits, not the other plays' seven of each.
    traffic->MaxCountVehicles = 7;
    traffic->MaxCountPedestrians = 10;
    SecondsUndrawn(game::TrafficManager::kAwakeDelay + 1);
    const game::RoadMap* pavements = traffic->m_RoadMapPedestrian.get();
    ASSERT_NE(pavements, nullptr);
    const auto nearestPoint = [&](const engine::Vec3& to) {
        int best = 0;
        for (int i = 0; i < pavements->Count(); ++i)
            if (engine::Distance(pavements->At(i).Point, to) < engine::Distance(pavements->At(best).Point, to))
                best = i;
        return best;
    };
    const auto count = [&](float peopleWithin, float carsWithin) {
        std::pair<int, int> seen{0, 0};
        for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>())
            seen.first += engine::Distance(npc->Position(), hero->Position()) < peopleWithin;
        for (game::DrivableVehicle* car : World().FindAllOfType<game::DrivableVehicle>())
            seen.second += car->GetVehicleStatus() && !car->GetVehicleStatus()->IsDead() &&
                           engine::Distance(car->Position(), hero->Position()) < carsWithin;
        return seen;
    };
    struct District {
        const char* name;
        engine::Vec3 at;
    };
    const District districts[] = {
        {"north-west", {-300, 0, 260}}, {"north", {-20, 0, 330}}, {"south-west", {-330, 0, -320}}};
    for (const District& district : districts) {
        // Set down on a pavement there and given the time a player takes to get his bearings.
        int from = nearestPoint(district.at);
        const engine::Vec3 start = pavements->At(from).Point + engine::Vec3(0, 0.1f, 0);
        hero->SetPosition(start);
        hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
        SecondsUndrawn(15);
        // A few blocks along the pavement's graph, going on as straight as it allows.
        int previous = -1;
        engine::Vec3 heading(0);
        int samples = 0, withPeople = 0, withCars = 0, people = 0, cars = 0;
        for (int hop = 0; hop < 8 && samples < 40; ++hop) {
            const game::RoadMapPoint& here = pavements->At(from);
            int next = -1;
            float straightest = -2;
            for (const game::RoadMapLink& link : here.links) {
                if (link.index == previous) continue;
                const engine::Vec3 way = engine::Normalized(engine::Flat(pavements->At(link.index).Point - here.Point));
                const float straight = engine::Length(heading) > 0 ? engine::Dot(way, heading) : 1;
                if (straight > straightest) straightest = straight, next = link.index;
            }
            if (next < 0) break;
            heading = engine::Normalized(engine::Flat(pavements->At(next).Point - here.Point));
            const engine::Vec3 target = pavements->At(next).Point;
            for (int second = 0; second < 15 && samples < 40; ++second) {
                const bool there = WalkTo(target, 1.5f, 1);
                const auto [near, passing] = count(40, 80);
                ++samples;
                withPeople += near > 0, withCars += passing > 0;
                people += near, cars += passing;
                if (there) break;
            }
            previous = from;
            from = next;
        }
        std::printf(
            "district %-10s walked %5.1f m in %2d s: people within 40 m %4.2f a second (some in %2d s), "
            "cars within 80 m %4.2f (some in %2d s)\n",
            district.name, engine::Distance(hero->Position(), start), samples,
            static_cast<float>(people) / static_cast<float>(std::max(samples, 1)), withPeople,
            static_cast<float>(cars) / static_cast<float>(std::max(samples, 1)), withCars);
        Screenshot(std::string("district-") + district.name);
        EXPECT_GE(samples, 20) << district.name << ": he could not walk the pavement";
        // Nobody at all, on the old block-wide sectors, in two of them; a car in sight a quarter of the time.
        EXPECT_GE(withPeople * 3, samples) << district.name << ": nobody about him for most of his walk";
        EXPECT_GE(withCars * 3, samples) << district.name << ": no car in sight for most of his walk";
    }
}

/// A fresh start's streets, at a Traffic setting: 0 for the fresh start's own (the least, as the device check or a
/// machine without a screen leaves it), else the slider's value.
class FreshStreets : public TrafficPlayTest, public testing::WithParamInterface<int> {};

// The hero stands where the game starts him, on the avenue, for a minute after the traffic wakes: the streets fill to
// the limits within twenty seconds, and a car and a walker are in sight of him most of the time, at the least of the
// settings too. Three of each that came on anywhere round him, half of them going away, left the avenue empty.
TEST_P(FreshStreets, AtEveryTrafficSettingCarsAndPeopleComeByTheHeroAtTheStart) {
    Launch("Game");
    traffic = World().FindOfType<game::TrafficManager>();
    hero = World().Find("Hero");
    ASSERT_TRUE(traffic && hero);
    SecondsUndrawn(4);  // the quality settings' own start
    if (const int setting = GetParam(); setting > 0) {
        // As the slider sets them.
        game::QualityManager::SetCustomQualitySettings(true);
        game::QualityManager::SetCountPedestrians(setting);
        game::QualityManager::SetCountVehicles(setting);
        ASSERT_EQ(traffic->MaxCountPedestrians, setting);
    } else {
        ASSERT_EQ(traffic->MaxCountVehicles, game::QualityManager::MinCountVehicles);
        ASSERT_EQ(traffic->MaxCountPedestrians, game::QualityManager::MinCountPedestrians);
    }
    engine::Physics& physics = App().State<engine::Physics>();
    const engine::LayerMask walls =
        engine::MaskOf(engine::LayerNamed("ComplexStaticObject")) | engine::MaskOf(engine::LayerNamed("Terrain"));
    // In sight: within 70 m of his eyes, nothing built between.
    const auto inSight = [&](const engine::Vec3& at) {
        constexpr float kSight = 70;
        const engine::Vec3 eye = hero->Position() + engine::Vec3(0, 1.7f, 0);
        const engine::Vec3 body = at + engine::Vec3(0, 1, 0);
        return engine::Distance(eye, body) <= kSight &&
               !physics.Linecast(eye, body, {.Mask = walls, .Triggers = engine::QueryTriggers::Ignore});
    };
    const auto countInSight = [&](const auto& spawned) {
        int seen = 0;
        for (const auto& one : spawned) seen += one && one->Owner().ActiveInHierarchy() && inSight(one->Position());
        return seen;
    };
    for (int i = 0; i < 4 * 20 && !traffic->Awaked(); ++i) SecondsUndrawn(0.25f);
    ASSERT_TRUE(traffic->Awaked());
    const double woke = World().Time().Now();
    const auto full = [&] {
        return traffic->CurrentVehicleCount() == traffic->MaxCountVehicles &&
               traffic->CurrentPedestrianCount() == traffic->MaxCountPedestrians;
    };
    for (int i = 0; i < 4 * 20 && !full(); ++i) SecondsUndrawn(0.25f);
    ASSERT_TRUE(full()) << traffic->CurrentVehicleCount() << " of " << traffic->MaxCountVehicles << " cars and "
                        << traffic->CurrentPedestrianCount() << " of " << traffic->MaxCountPedestrians
                        << " walkers twenty seconds after the wake";
    const double filled = World().Time().Now() - woke;
    SecondsUndrawn(static_cast<float>(std::max(0.0, 5 - filled)));
    constexpr int kSeconds = 60;
    int withCars = 0, withWalkers = 0, cars = 0, walkers = 0;
    for (int second = 0; second < kSeconds; ++second) {
        SecondsUndrawn(1);
        const int carsSeen = countInSight(traffic->SpawnedVehicles());
        const int walkersSeen = countInSight(traffic->SpawnedNpcs());
        withCars += carsSeen > 0, withWalkers += walkersSeen > 0;
        cars += carsSeen, walkers += walkersSeen;
        if (second == 20 || second == 40) {
            // A look at the nearest of what he can see.
            const engine::Object* nearest = nullptr;
            const auto consider = [&](const auto& spawned) {
                for (const auto& one : spawned)
                    if (one && one->Owner().ActiveInHierarchy() && inSight(one->Position()) &&
                        (!nearest || engine::Distance(one->Position(), hero->Position()) <
                                         engine::Distance(nearest->Position(), hero->Position())))
                        nearest = &one->Owner();
            };
            if (second == 20) consider(traffic->SpawnedVehicles());
            if (second == 40) consider(traffic->SpawnedNpcs());
            if (nearest) LookAt(nearest->Position());
            Frames(1);
            Screenshot(
                fmt::format("fresh-streets-{}-{}", traffic->MaxCountPedestrians, second == 20 ? "car" : "walker"));
        }
    }
    std::printf(
        "at %d cars and %d walkers: full %.1f s after the wake; in sight of him a car %d s and a walker %d s "
        "of %d (%.1f and %.1f on average)\n",
        traffic->MaxCountVehicles, traffic->MaxCountPedestrians, filled, withCars, withWalkers, kSeconds,
        static_cast<float>(cars) / kSeconds, static_cast<float>(walkers) / kSeconds);
    EXPECT_GE(withCars * 2, kSeconds) << "no car in sight of him for most of the minute";
    EXPECT_GE(withWalkers * 2, kSeconds) << "nobody in sight of him for most of the minute";
}
INSTANTIATE_TEST_SUITE_P(Traffic, FreshStreets, testing::Values(0, 8, 13), [](const testing::TestParamInfo<int>& info) {
    return info.param == 0 ? std::string("FreshStart") : "Slider" + std::to_string(info.param);
});

}  // namespace
}  // namespace support
