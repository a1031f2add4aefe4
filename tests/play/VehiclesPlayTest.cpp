#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "StandIn.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Node.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/UnderwaterEffect.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/effects/Effects.h"
#include "game/combat/DamageType.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/projectiles/Projectile.h"
#include "game/combat/projectiles/RangeWeaponProjectile.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/displays/CharacterStatDisplay.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/items/ItemsManager.h"
#include "game/foundation/audio/RadioManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/input/panels/ControlPanel.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/SurfaceSensor.h"
#include "game/player/Transformer.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/DummyDriver.h"
#include "game/traffic/TrafficDriver.h"
#include "game/traffic/TrafficLight.h"
#include "game/traffic/TrafficManager.h"
#include "game/ui/feed/InGameLogManager.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/DrivableHelicopter.h"
#include "game/vehicles/DrivableTank.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/MechAnimationController.h"
#include "game/vehicles/RiderHands.h"
#include "game/vehicles/VehicleParking.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/vehicles/controllers/CarController.h"
#include "game/vehicles/controllers/MechController.h"
#include "game/vehicles/controllers/VehicleController.h"
#include "game/vehicles/weapons/VehicleGuns.h"
#include "game/world/StaticColliders.h"
#include "game/world/pickups/PickUp.h"
#include "game/world/pickups/PickUpManager.h"
#include "game/world/props/PseudoDynamicObject.h"
#include "support/ExpectedLog.h"
#include "support/PlayTest.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;

/// The city's fixed surfaces a wheel or a skid stands on: the ground, the buildings and the street's furniture.
engine::QueryOptions Scenery() {
    return {engine::MaskOf(engine::LayerNamed("Terrain")) | engine::MaskOf(engine::LayerNamed("ComplexStaticObject")) |
                engine::MaskOf(engine::LayerNamed("SimpleStaticObject")),
            engine::QueryTriggers::Ignore};
}

/// The height of the scenery's top under `at`, looked for from `reach` metres above it to as far below; -100 where
/// there is none.
float GroundAt(const Vec3& at, float reach = 3) {
    auto& physics = engine::App().State<engine::Physics>();
    const auto hit = physics.Raycast({at + engine::kUp * reach, engine::kDown}, 2 * reach, Scenery());
    return hit ? hit->Point.y : -100.0f;
}

/// The vehicles in the game scene, played with the keys: the hero walks to a parked car, gets in with E, and drives
/// it with WASD.
class VehiclesPlayTest : public support::PlayTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LaunchWithHero("Game"));
        // Until the game scene carries the city's colliders and the hero's own body, the test lays the one and
        // walks the other with the stand-in.
        if (!World().FindOfType<StaticColliders>()) {
            colliders = engine::Template::FromNode(
                World(),
                engine::Node::Parse("{model: world/colliders.glb, components: {StaticColliders: {}}}", "Colliders"),
                "Colliders");
            World().Instantiate(*colliders);
        }
        if (!hero->Get<AnimationController>()) hero->Add<StandIn>();
        interactions = PlayerInteractionsManager::Instance();
        ASSERT_NE(interactions, nullptr);
        Seconds(1);
    }

    /// Moves a vehicle to `at`, a few centimetres up so that it settles onto the road, turned to `rotation`.
    static void Place(DrivableVehicle& vehicle, const Vec3& at, const engine::Quat& rotation) {
        vehicle.MainRigidbody()->MovePosition(at + engine::kUp * 0.05f);
        vehicle.MainRigidbody()->MoveRotation(rotation);
    }

    /// The vehicle parked at `Vehicles/<name>`, brought out onto the avenue by the taxi's place, a lane from the kerb
    /// and facing south, so that the open road is on its right; or null with a failure.
    DrivableVehicle* OnTheAvenue(const char* name) {
        DrivableVehicle* vehicle = Parked(name);
        DrivableVehicle* taxi = Parked("Taxi");
        if (!vehicle || !taxi) return nullptr;
        Place(*vehicle, taxi->Position() - engine::kForward * 15.0f - engine::kRight * 2.5f,
              engine::Euler({0, 180, 0}));
        Seconds(1);
        return vehicle;
    }

    /// The vehicle parked at `Vehicles/<name>`, or null with a failure. A place parks only while its sector is
    /// active, so for a place far from the start the hero is taken there first.
    DrivableVehicle* Parked(const char* name) {
        engine::Object* place = World().Find(std::string("Vehicles/") + name);
        auto* parking = place ? place->Get<VehicleParking>() : nullptr;
        if (!parking) {
            ADD_FAILURE() << "no parking place " << name;
            return nullptr;
        }
        if (!parking->Parked()) {
            interactions->TeleportPlayerToPosition(place->Position() - place->Right() * 8.0f, place->Rotation());
            WaitFor([&] { return parking->Parked() != nullptr; }, 8);
        }
        if (!parking->Parked())
            ADD_FAILURE() << name << " is not parked at " << place->Position().x << ", " << place->Position().z;
        return parking->Parked();
    }

    /// The hero on the parked motorcycle, set in the kerb's lane of the avenue 12 m behind the taxi parked there and
    /// facing it.
    void RideBehindTheTaxi(DrivableVehicle*& bike, DrivableVehicle*& taxi) {
        bike = Parked("Motorcycle");
        taxi = Parked("Taxi");
        ASSERT_TRUE(bike && taxi);
        Place(*bike, taxi->Position() + engine::kForward * 12.0f, engine::Euler({0, 180, 0}));
        Seconds(1);
        ASSERT_NO_FATAL_FAILURE(GetIn(*bike));
        Seconds(1);
    }

    /// Holds the keys that steer towards `target` and keep `speed` km/h, for one frame.
    void DriveTowards(DrivableVehicle& car, const Vec3& target, float speed) {
        const Vec3 to = engine::Flat(target - car.Position());
        const float angle = engine::SignedAngle(engine::Flat(car.Forward()), to, engine::kUp);
        Hold(Key::D, angle > 4);
        Hold(Key::A, angle < -4);
        Hold(Key::W, car.Speed() < speed);
        Hold(Key::S, car.Speed() > speed + 12);
        Frames(1);
    }
    void Hold(Key key, bool down) {
        if (down && !held[static_cast<int>(key)]) Press(key);
        if (!down && held[static_cast<int>(key)]) Release(key);
        held[static_cast<int>(key)] = down;
    }
    void ReleaseAll() {
        for (Key key : {Key::W, Key::A, Key::S, Key::D}) Hold(key, false);
    }
    /// Drives the car at `wall` holding `speed` km/h until it hits, and backs off again; the health the knock cost.
    float Ram(DrivableVehicle& car, const Vec3& wall, float speed) {
        VehicleStatus& status = *car.GetVehicleStatus();
        const float before = status.Health.Current;
        float fastest = 0;
        for (int frame = 0; frame < 60 * 12; ++frame) {
            DriveTowards(car, wall, speed);
            fastest = std::max(fastest, car.Speed());
            if (status.Health.Current < before || (fastest > speed * 0.8f && car.Speed() < fastest * 0.4f)) break;
        }
        Frames(10);
        const float cost = before - status.Health.Current;
        // Backs off slowly for the next run, too slowly to be hurt by what stands behind; a burning car is left.
        ReleaseAll();
        if (status.Burned() || status.IsDead()) return cost;
        for (int frame = 0; frame < 60 * 6 && engine::Distance(car.Position(), wall) < 18; ++frame) {
            Hold(Key::S, car.Speed() > -12);
            Frames(1);
        }
        ReleaseAll();
        WaitFor([&] { return std::abs(car.Speed()) < 1; }, 3);
        return cost;
    }

    /// What the hero did on his way to a vehicle's door, frame by frame.
    struct Walk {
        engine::Object* door = nullptr;  ///< the point he was sent to
        float longestStep = 0;           ///< metres in one frame, seen from above
        float travelled = 0;
        float highest = -1000, lowest = 1000;  ///< his feet
        std::set<std::string> states;          ///< the animator's base states he passed through
        Vec3 end{0};                           ///< where he stood as the walk ended
        float endAngle = 180;                  ///< degrees between his facing and the way he was to face
        std::vector<Vec3> path;
    };

    /// E, 3 m off the side of the parked hatchback and facing it, sends him on his walk to its door.
    void SetOffToTheHatch() {
        DrivableVehicle* car = Parked("Hatch");
        ASSERT_NE(car, nullptr);
        hero->SetPosition(car->Position() + car->Right() * 3.0f + car->Forward() * 0.8f);
        hero->SetRotation(engine::LookRotation(-car->Right()));
        Frames(10);
        Tap(Key::E);
        ASSERT_TRUE(interactions->MovePlayerToVehicle()) << "E did not send him to the car";
    }

    /// Follows the walk that E has started, until he is at the door or `seconds` pass.
    Walk WatchWalk(float seconds = 12) {
        Walk walk;
        walk.door = interactions->WalkTarget();
        DrivableVehicle* vehicle = interactions->LastDrivableVehicle.Get();
        auto* animator = hero->Get<engine::Animator>();
        Vec3 last = hero->Position();
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && interactions->MovePlayerToVehicle(); ++frame) {
            Frames(1);
            // The frame he gets in is the entry's, not the walk's: in a tank or mech he is put in the seat at once.
            if (!interactions->MovePlayerToVehicle()) break;
            const Vec3 at = hero->Position();
            walk.end = at;
            if (walk.door && vehicle) {
                const Vec3 ahead =
                    vehicle->GetVehicleType() == VehicleType::Car ? vehicle->Forward() : walk.door->Forward();
                walk.endAngle = engine::Angle(engine::Flat(hero->Forward()), engine::Flat(ahead));
            }
            walk.longestStep = std::max(walk.longestStep, engine::Distance(engine::Flat(at), engine::Flat(last)));
            walk.travelled += engine::Distance(engine::Flat(at), engine::Flat(last));
            walk.highest = std::max(walk.highest, at.y);
            walk.lowest = std::min(walk.lowest, at.y);
            if (animator) walk.states.insert(std::string(animator->CurrentStateName()));
            walk.path.push_back(at);
            last = at;
        }
        return walk;
    }

    /// A walk on his feet: steps of a walk each frame, no climb or fall, in his locomotion, ending on the door point
    /// and facing the way it sends him in.
    static void ExpectWalkedTo(const Walk& walk, const Vec3& door) {
        EXPECT_LT(walk.longestStep, 0.06f) << "he slid or jumped to the door";
        EXPECT_LT(walk.highest - walk.lowest, 0.3f) << "he climbed or fell more than a kerb on the way";
        // On his feet, stooping where something hangs low over his way, stepping down off a kerb (a moment in the air).
        for (const std::string& state : walk.states) {
            EXPECT_TRUE(state == "Grounded" || state == "Crouched" || state == "Airborne" || state == "Landing")
                << "not his walk: " << state;
        }
        EXPECT_LT(engine::Distance(engine::Flat(walk.end), engine::Flat(door)), 0.25f) << "he stopped short";
        EXPECT_LT(walk.endAngle, 10) << "he does not face the door's way";
    }

    /// The city's traffic woken at its densest, and the driver of its first car with a figure at the wheel that
    /// `fits`, or null.
    TrafficDriver* TrafficCar(const std::function<bool(TrafficDriver&, DrivableVehicle&)>& fits) {
        TrafficManager* traffic = World().FindOfType<TrafficManager>();
        if (!traffic) return nullptr;
        traffic->ChangeTrafficDensity(7);
        SecondsUndrawn(TrafficManager::kAwakeDelay + 8);
        return TrafficCarNow(fits);
    }
    /// The driver of the first car of the traffic as it now drives, with a figure at the wheel, that `fits`, or null.
    TrafficDriver* TrafficCarNow(const std::function<bool(TrafficDriver&, DrivableVehicle&)>& fits) {
        for (TrafficDriver* driver : World().FindAllOfType<TrafficDriver>()) {
            DrivableVehicle* car = driver->Vehicle();
            if (car && car->GetVehicleType() == VehicleType::Car && car->DummyDriver &&
                car->DummyDriver->HaveDriver() && fits(*driver, *car))
                return driver;
        }
        return nullptr;
    }

    /// The light the car stands before, within `metres` ahead: the one whose stop box lies across its lane.
    TrafficLight* LightAhead(const DrivableVehicle& car, float metres) {
        for (TrafficLight* light : World().FindAllOfType<TrafficLight>()) {
            const engine::Object* stop = light->Owner().Find("Stop");
            if (!stop) continue;
            const Vec3 to = stop->Position() - car.Position();
            const float along = engine::Dot(to, car.Forward());
            if (along > 0 && along < metres && std::abs(engine::Dot(to, car.Right())) < kStopBoxHalfWidth &&
                std::abs(engine::Dot(stop->Right(), car.Forward())) < 0.3f)
                return light;
        }
        return nullptr;
    }
    static constexpr float kStopBoxHalfWidth = 3;  ///< metres: a stop box lies across the two lanes of one way

    /// Held where it stands until the light ahead of the car, if there is one, has just turned green and the
    /// crossing has cleared, as a driver waits there: driven into the crossing on red, the car is struck by the
    /// traffic that crosses on its green.
    void WaitForTheGreenAhead(const DrivableVehicle& car, float metres) {
        const TrafficLight* light = LightAhead(car, metres);
        if (!light) return;
        // The robots are kept back meanwhile, as in the run: one coming for him would shoot him out of his seat.
        auto* traffic = World().FindOfType<TrafficManager>();
        const auto green = [&] {
            if (traffic) traffic->ResetTransformersSpawnTime();
            return light->CurrentTrafficLight() == TrafficLightColor::Green;
        };
        // A light's whole period is twice its cycle time (red, yellow twice, green), and after its green the red
        // comes between: a red longer than the green takes more than one cycle time to come round.
        const float period = 2 * light->CycleTime();
        ASSERT_TRUE(WaitFor([&] { return !green(); }, period)) << "the light ahead never left green";
        ASSERT_TRUE(WaitFor(green, period)) << "the light ahead never turned green";
        Seconds(2);
    }

    /// Knocked out by the developers' key halfway through getting in or out, he is brought back a man on foot: out
    /// of the vehicle, in his idle, his body his own again, and W walks him.
    void KnockedOutHeComesBackAndWalks(std::string_view after) {
        Tap(Key::KeypadMinus);
        ASSERT_TRUE(player->IsDead());
        ASSERT_TRUE(WaitFor([&] { return !player->IsDead() && !World().Find("Interface/Screens/Dead"); }, 15))
            << "never brought back";
        Seconds(0.5f);
        Screenshot(fmt::format("back-after-{}", after));
        EXPECT_FALSE(interactions->inVehicle);
        EXPECT_FALSE(hero->Get<game::AnimationController>()->IsGettingInOrOut()) << "his body is still the car's";
        EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(), "Grounded");
        const Vec3 from = hero->Position();
        Press(Key::W);
        Seconds(1.5f);
        Release(Key::W);
        Screenshot(fmt::format("walks-after-{}", after));
        EXPECT_GT(engine::Distance(engine::Flat(hero->Position()), engine::Flat(from)), 2) << "W does not walk him";
    }

    /// W held until the car he sits in goes faster than `kmh` km/h, then let go.
    void DriveOffAbove(DrivableVehicle& car, float kmh) {
        Press(Key::W);
        const bool fast = WaitFor([&] { return car.Speed() > kmh; }, 6);
        Release(Key::W);
        ASSERT_TRUE(fast) << car.Speed() << " km/h";
    }

    /// Puts the hero a few steps from a vehicle's left side and gets in with E: he walks to its door.
    void GetIn(DrivableVehicle& car) {
        hero->SetPosition(car.Position() - car.Right() * (car.GetVehicleType() == VehicleType::Tank ? 4.5f : 3.0f) +
                          car.Forward() * 0.4f);
        Frames(10);
        // Put down where the car's height is not the ground's, he lands first.
        WaitFor(
            [&] {
                const engine::Rigidbody* body = hero->Get<engine::Rigidbody>();
                return player->Motor()->AnimOnGround() && (!body || std::abs(body->Velocity().y) < 0.1f);
            },
            3);
        // The button shows the kind of vehicle it would take.
        ExpectIcon(interactions->m_EnterButtonIcon.Get(), car, "the get-in button");
        Tap(Key::E);
        ASSERT_EQ(interactions->LastDrivableVehicle.Get(), &car) << "E chose another vehicle";
        const Walk walk = WatchWalk();
        if (walk.door) ExpectWalkedTo(walk, walk.door->Position());
        ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 5))
            << "the hero did not get in: "
            << (interactions->LastDrivableVehicle.Get() == &car ? "chosen" : "not chosen")
            << (car.IsAbleToEnter() ? ", enterable" : ", not enterable")
            << (interactions->MovePlayerToVehicle() ? ", still walking" : "") << ", "
            << engine::Distance(hero->Position(), car.Position()) << " m away";
        // A car's door is stepped through by a clip: he may drive at once, and leave once he has sat down.
        ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 5)) << "never settled in the seat";
        // The health ring round the vehicle's icon, where it has one.
        const engine::Object* ring = World().Find("Interface/Hud/VehicleHealth");
        if (ring && ring->ActiveInHierarchy()) ExpectIcon(interactions->CarHealthIcon.Get(), car, "the health ring");
    }

    /// The picture shows the vehicle's kind: its own, which no other kind shares.
    void ExpectIcon(const engine::Image* picture, const DrivableVehicle& vehicle, const char* what) {
        ASSERT_NE(picture, nullptr) << what;
        const auto sprite = interactions->GetInSprites.For(vehicle.GetVehicleType());
        ASSERT_NE(sprite, nullptr) << "no picture for " << vehicle.Owner().Name;
        EXPECT_EQ(picture->Sprite, sprite) << what << " for " << vehicle.Owner().Name;
        for (VehicleType other : {VehicleType::Car, VehicleType::Motorbike, VehicleType::Bicycle, VehicleType::Tank,
                                  VehicleType::Copter, VehicleType::Mech}) {
            if (other != vehicle.GetVehicleType()) {
                EXPECT_NE(interactions->GetInSprites.For(other), sprite) << "two kinds share one picture";
            }
        }
    }

    /// Walks the hero into the robot's crate by the start, so that he plays in the robot's body.
    bool TakeTheRobot() {
        PowerUpPickup* crate = nullptr;
        if (!WaitFor(
                [&] {
                    for (PowerUpPickup* found : World().FindAllOfType<PowerUpPickup>()) {
                        if (found->Owner().ActiveInHierarchy()) crate = found;
                    }
                    return crate != nullptr;
                },
                5)) {
            ADD_FAILURE() << "no robot crate by the start";
            return false;
        }
        // He walks into it from a few steps away.
        const Vec3 toCrate = engine::Normalized(engine::Flat(World().Find("GameCamera/Director")->Forward()));
        hero->SetPosition(crate->Position() - toCrate * 3.0f);
        Frames(5);
        PlayerManager& players = *PlayerManager::Instance();
        Press(Key::W);
        const bool swapped = WaitFor([&] { return !players.PlayerIsDefault(); }, 4);
        Release(Key::W);
        if (!swapped) {
            ADD_FAILURE() << "the crate gave no robot, hero " << engine::Distance(hero->Position(), crate->Position())
                          << " m from it";
        }
        return swapped;
    }
    /// Whether the robot's car unfolds into the robot, standing, in the time the unfolding takes.
    bool Unfolds(const Transformer& transformer) {
        return WaitFor(
            [&] { return transformer.currentForm == TransformerForm::Robot && !transformer.Transformating(); },
            transformer.timeToTransformation + 2);
    }
    /// How far W held for a second and a half takes the robot.
    float WalkedOnW(const Player& robot) {
        const Vec3 standing = robot.Position();
        Press(Key::W);
        Seconds(1.5f);
        Release(Key::W);
        return engine::Distance(robot.Position(), standing);
    }

    std::shared_ptr<engine::Template> colliders;
    PlayerInteractionsManager* interactions = nullptr;
    bool held[256] = {};
};

// The ring in the weapon panel's place shows the car's health once the hero has settled in, follows each hit, and
// goes with the hero when he gets out; the car keeps no tie to it.
TEST_F(VehiclesPlayTest, TheHudShowsTheHealthOfTheCarTheHeroDrives) {
    DrivableVehicle* parkedCar = Parked("Sedan");
    ASSERT_NE(parkedCar, nullptr);
    DrivableVehicle& car = *parkedCar;
    engine::Object* panel = interactions->CarHealthPanel.Get();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(&interactions->CarHealthBar->Owner(), panel);
    auto* fill = panel->Find("Fill")->Get<engine::Image>();
    EXPECT_FALSE(panel->ActiveInHierarchy()) << "shown on foot";
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    ASSERT_TRUE(WaitFor([&] { return panel->ActiveInHierarchy(); }, PlayerInteractionsManager::kCarPanelDelay + 1))
        << "no health ring in the car";
    EXPECT_FALSE(interactions->WeaponPanel->ActiveInHierarchy()) << "the weapon panel stays up";
    EXPECT_FLOAT_EQ(fill->FillAmount, 1);
    // The repair button beside the ring is there for a car the car shop looks after; a car parked in the street is
    // none of its.
    ASSERT_NE(interactions->RepairButton.Get(), nullptr);
    EXPECT_EQ(interactions->RepairButton->Parent(), panel);
    EXPECT_FALSE(interactions->RepairButton->ActiveInHierarchy()) << "a repair offered for a street car";

    VehicleStatus& status = *car.GetVehicleStatus();
    // Each blow shrinks the ring to the share left and flashes it red; the car's smoke, thicker at each quarter
    // lost, warns in the street.
    const auto* flash = panel->Find("Flash");
    ASSERT_NE(flash, nullptr);
    const auto flashed = [&] { return flash->Get<engine::CanvasGroup>()->Alpha > 0.5f; };
    for (const float left : {0.7f, 0.45f, 0.3f}) {
        status.OnHit(DamageType::Instant, nullptr, status.Health.Current - status.Health.Max * left, car.Position(),
                     engine::kUp, 0);
        EXPECT_TRUE(WaitFor(flashed, 0.3f)) << "no red flash at " << left;
        EXPECT_GT(flash->Get<engine::Image>()->Colour.r, 0.9f);
        EXPECT_NEAR(fill->FillAmount, left, 0.01f);
        if (left == 0.3f) Screenshot("health");
        Seconds(0.6f);
        EXPECT_FALSE(flashed()) << "the flash stays up at " << left;
    }

    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 3));
    EXPECT_FALSE(panel->ActiveInHierarchy()) << "still shown on foot";
    EXPECT_EQ(status.Health.StatDisplay.Get(), nullptr) << "the car still drives the ring";
    EXPECT_TRUE(interactions->WeaponPanel->ActiveInHierarchy());
}

// The feed names the car he gets into on a chip of the heads-up display's own, clear of its panels at the left, the
// word well inside the chip: a name alone over the street read as a label that had lost its car.
TEST_F(VehiclesPlayTest, GettingInTheFeedNamesTheCarOnAChipOfTheHeadsUpDisplay) {
    DrivableVehicle* car = Parked("Sedan");
    ASSERT_NE(car, nullptr);
    hero->SetPosition(car->Position() - car->Right() * 3.0f + car->Forward() * 0.4f);
    Frames(30);
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 6)) << "the hero did not get in";
    engine::Object* named = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const auto& line : game::InGameLogManager::Instance().Shown())
                if (line && line->Get<engine::Text>()->Content == "Sedan") named = line.Get();
            return named != nullptr;
        },
        3))
        << "the feed did not name the car";
    Seconds(0.3f);
    const engine::Box chip = named->Get<engine::Rect>()->ScreenBounds();
    const auto* backdrop = named->Get<engine::Image>();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->Enabled() && backdrop->Colour.a > 0.5f) << "the name has no chip behind it";
    const engine::Text& word = *named->Get<engine::Text>();
    EXPECT_LT(word.Measure(engine::kInfinity).Preferred.x, chip.Width() - 40) << "the name runs to the chip's ends";
    const engine::Box ring = interactions->CarHealthPanel->Get<engine::Rect>()->ScreenBounds();
    EXPECT_TRUE(chip.Min.y > ring.Max.y || chip.Max.y < ring.Min.y || chip.Min.x > ring.Max.x)
        << "the chip lies over the car's health ring";
    EXPECT_LT(chip.Center().x, static_cast<float>(ScreenSize.x) / 2) << "the feed left the left of the screen";
    // The car's radio comes on with it, and the feed names the station too.
    RadioManager* radio = RadioManager::Instance();
    ASSERT_NE(radio, nullptr);
    ASSERT_TRUE(radio->IsPlaying()) << "no radio on in the sedan";
    ASSERT_NE(radio->m_Stations, nullptr);
    const std::string station = radio->m_Stations->m_Details.at(radio->CurrentStation()).Name;
    bool stationNamed = false;
    for (const auto& line : game::InGameLogManager::Instance().Shown())
        if (line && line->Get<engine::Text>()->Content == station) stationNamed = true;
    EXPECT_TRUE(stationNamed) << "the feed did not name the station " << station;
    Screenshot("named");
}

TEST_F(VehiclesPlayTest, TheHeroGetsInReachesAHundredRoundsABlockBrakesAndGetsOut) {
    DrivableVehicle* parkedCar = Parked("Sedan");
    ASSERT_NE(parkedCar, nullptr);
    DrivableVehicle& car = *parkedCar;
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    Screenshot("seated");
    EXPECT_TRUE(interactions->IsDrivingAVehicle());
    ASSERT_NE(RadioManager::Instance(), nullptr);
    EXPECT_TRUE(RadioManager::Instance()->IsPlaying()) << "the car's radio is off";

    // North up the avenue to the street at z = 40, then right three times round the block east of the avenue, and
    // north again.
    const Vec3 route[] = {{7.5f, 0, 37}, {77, 0, 37}, {77, 0, -35}, {7.5f, 0, -35}, {7.5f, 0, 10}};
    float fastest = 0;
    float leastUpright = 1;
    int reached = 0;
    for (int frame = 0; frame < 60 * 60 && reached < static_cast<int>(std::size(route)); ++frame) {
        const Vec3& target = route[reached];
        const float distance = engine::Distance(engine::Flat(car.Position()), engine::Flat(target));
        // Fast on the straights, slow into each corner and until it points down the next street.
        const float off = std::abs(
            engine::SignedAngle(engine::Flat(car.Forward()), engine::Flat(target - car.Position()), engine::kUp));
        const float speed = off > 25 ? 30 : distance > 40 ? 110 : 35;
        DriveTowards(car, target, speed);
        fastest = std::max(fastest, car.Speed());
        leastUpright = std::min(leastUpright, engine::Dot(car.Up(), engine::kUp));
        if (distance < 9) ++reached;
        if (frame == 240) Screenshot("speed");
    }
    EXPECT_EQ(reached, static_cast<int>(std::size(route)))
        << "stuck at " << car.Position().x << ", " << car.Position().z;
    EXPECT_GE(fastest, 95) << "km/h";
    EXPECT_GT(leastUpright, 0.9f) << "it rolled in a turn";

    ReleaseAll();
    Press(Key::S);
    Frames(15);
    // Braking lights the lamps at its tail, in sight of the camera behind.
    int lit = 0;
    for (engine::MeshRenderer* lamp : car.Owner().FindAllInChildren<engine::MeshRenderer>()) {
        const engine::Object* parent = lamp->Owner().Parent();
        if (parent && parent->Name == "BrakeLights") ++lit;
    }
    EXPECT_EQ(lit, 2) << "the brake lamps are dark at " << car.Speed() << " km/h";
    Screenshot("braking");
    EXPECT_TRUE(WaitFor([&] { return std::abs(car.Speed()) < 1; }, 8)) << car.Speed() << " km/h";
    Release(Key::S);
    Tap(Key::E);
    Frames(5);
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_EQ(car.Controller(), nullptr);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr) << "a standing car throws nobody";
    EXPECT_FALSE(RadioManager::Instance()->IsPlaying());
    EXPECT_LT(engine::Distance(hero->Position(), car.Position()), 4);
    Screenshot("out");
}

// E by the sedan: its left door swings open, the hero steps into the gap and sits down at the wheel with his feet in
// the footwell, and the door shuts behind him; E again once it stands: the door opens, he climbs out and steps back
// clear of the door, which shuts, and walks off on his own feet.
TEST_F(VehiclesPlayTest, TheHeroOpensTheSedansDoorSitsAtTheWheelAndStepsOutBesideIt) {
    DrivableVehicle* parkedCar = Parked("Sedan");
    ASSERT_NE(parkedCar, nullptr);
    DrivableVehicle& car = *parkedCar;
    engine::Object* door = car.Owner().Find("sedan/DoorFL");
    ASSERT_NE(door, nullptr);
    auto* animator = hero->Get<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    const auto doorAngle = [&] { return engine::Angle(door->LocalRotation(), engine::kIdentity); };
    // Where a bone is in the car's frame: x across (the left side negative), y up, z ahead.
    const auto inCar = [&](const char* bone) {
        return car.Owner().InverseTransformPoint(animator->Bone(bone)->Position());
    };
    hero->SetPosition(car.Position() - car.Right() * 3.0f + car.Forward() * 0.4f);
    Frames(10);
    WaitUncovered(6);
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 5));
    const Vec3 arrival = car.Owner().InverseTransformPoint(hero->Position());
    EXPECT_LT(arrival.x, -1.3f) << "he stands by the door, not in it";
    float widest = 0;
    bool shot = false;
    for (int frame = 0; frame < 60 && !interactions->IsPossibleGetOut(); ++frame) {
        widest = std::max(widest, doorAngle());
        if (!shot && frame >= 50) Screenshot("getting-in"), shot = true;
        Frames(1);
        // Until the door is well open, he stays outside its swing.
        if (doorAngle() < 40) {
            EXPECT_LT(car.Owner().InverseTransformPoint(hero->Position()).x, -1.25f) << "through the closed door";
        }
    }
    ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 5)) << "never settled in the seat";
    EXPECT_GT(widest, 50) << "the door did not open";
    EXPECT_LT(doorAngle(), 2) << "the door stayed open behind him";
    EXPECT_EQ(animator->CurrentStateName(), "Seated");
    EXPECT_LT(engine::Distance(hero->Position(), car.VehiclePoints.DriverPosition->Position()), 0.05f);
    for (const char* foot : {"foot.L", "foot.R"}) {
        const Vec3 at = inCar(foot);
        EXPECT_GT(at.x, -0.85f) << foot << " out of the door";
        EXPECT_LT(at.x, 0) << foot << " on the passenger's side";
        EXPECT_GT(at.y, 0.2f) << foot << " under the floor";
        EXPECT_GT(at.z, inCar("hips").z + 0.3f) << foot << " not in the footwell";
    }
    for (const char* hand : {"hand.L", "hand.R"}) {
        const Vec3 at = inCar(hand);
        EXPECT_GT(at.z, inCar("chest").z + 0.25f) << hand << " not reaching for the wheel";
        EXPECT_NEAR(at.y, inCar("chest").y, 0.35f) << hand << " not at the wheel's height";
    }
    Screenshot("seated");

    Press(Key::W);
    Seconds(2);
    Release(Key::W);
    Press(Key::S);
    ASSERT_TRUE(WaitFor([&] { return std::abs(car.Speed()) < 1; }, 8)) << car.Speed() << " km/h";
    Release(Key::S);
    Seconds(1);

    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 1));
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
    widest = 0;
    shot = false;
    for (int frame = 0; frame < 120 && !player->IsActiveAndEnabled(); ++frame) {
        widest = std::max(widest, doorAngle());
        if (!shot && frame >= 45) Screenshot("getting-out"), shot = true;
        Frames(1);
    }
    EXPECT_TRUE(player->IsActiveAndEnabled()) << "still held by the exit";
    EXPECT_GT(widest, 50) << "the door did not open";
    const Vec3 out = car.Owner().InverseTransformPoint(hero->Position());
    EXPECT_LT(out.x, -1.3f) << "he stands in the door's swing";
    EXPECT_GT(engine::Distance(engine::Flat(hero->Position()), engine::Flat(door->Position())), 1.25f)
        << "the door shuts on him";
    EXPECT_EQ(hero->Parent(), nullptr);
    Seconds(1);
    EXPECT_LT(doorAngle(), 2) << "the door stayed open";
    EXPECT_NEAR(car.Owner().InverseTransformPoint(hero->Position()).y, out.y, 0.1f) << "he fell or floated";
    EXPECT_EQ(animator->CurrentStateName(), "Grounded");
    Screenshot("out-beside");

    const Vec3 standing = hero->Position();
    Press(Key::W);
    Seconds(1);
    Release(Key::W);
    EXPECT_GT(engine::Distance(hero->Position(), standing), 1) << "he cannot walk away";
}

// At the end of the walk he turns on the spot to face the way the door sends him in, then boards, well before the
// walk's timeout.
TEST_F(VehiclesPlayTest, TheWalkToADoorEndsFacingTheWayItSendsHimIn) {
    ASSERT_NO_FATAL_FAILURE(SetOffToTheHatch());
    const Walk walk = WatchWalk();
    EXPECT_LT(walk.endAngle, 10) << "he does not face the door's way";
    EXPECT_LT(walk.path.size(), (PlayerInteractionsManager::kWalkTimeout - 2) * 60)
        << "he stood until the timeout seated him";
}

// On his walk to a car the fire button throws no punch: he is on his way in, and a blow would stop him at the door.
TEST_F(VehiclesPlayTest, OnHisWalkToACarTheFireButtonThrowsNoPunch) {
    ASSERT_NO_FATAL_FAILURE(SetOffToTheHatch());
    auto* animator = hero->Get<engine::Animator>();
    Press(Key::MouseLeft);
    bool punched = false;
    for (int frame = 0; frame < 6 * 60 && interactions->MovePlayerToVehicle(); ++frame) {
        Frames(1);
        punched = punched || animator->GetBool("DoMelee");
    }
    Release(Key::MouseLeft);
    EXPECT_FALSE(punched);
    EXPECT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 6)) << "he did not get in";
}

// Shot dead at the wheel at speed, the hero falls out of his car limp, the car rolling on without him, and lies so
// until the death sequence's black screen brings him back.
TEST_F(VehiclesPlayTest, ShotDeadAtTheWheelHeFallsOutLimpAndTheCarRollsOn) {
    DrivableVehicle* parked = Parked("Sedan");
    ASSERT_NE(parked, nullptr);
    DrivableVehicle& car = *parked;
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    ASSERT_NO_FATAL_FAILURE(DriveOffAbove(car, 30));
    DriverStatus* figure = interactions->InitiatedDriverStatus();
    ASSERT_NE(figure, nullptr);
    figure->OnHit(DamageType::Bullet, nullptr, 1000, figure->Owner().Position(), engine::kForward);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 1)) << "he drives on dead";
    ASSERT_TRUE(player->IsDead());
    engine::Object* ragdoll = player->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr) << "he is not thrown limp";
    // Thrown out dead, not knocked out: the view is the death's, not a fall's he could get up from.
    CameraMode* view = CameraManager::Instance()->GetCurrentCameraMode();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Type(), game::Type::Dead) << "the view waits for him to get up";
    // Limp until he is brought back: he never gets up on the road in between, and no E offers him a vehicle.
    int lying = 0;
    for (; player->IsDead() && lying < 600; ++lying) {
        ASSERT_EQ(player->CurrentRagdoll(), ragdoll) << "the dead hero got up";
        EXPECT_FALSE(hero->ActiveSelf()) << "the dead hero stands beside his ragdoll";
        EXPECT_FALSE(interactions->GetInVehicleButton->ActiveInHierarchy()) << "E to get in, dead, " << lying;
        EXPECT_FALSE(interactions->GetOutVehicleButton->ActiveInHierarchy()) << "E to get out, dead, " << lying;
        if (HasFailure()) break;
        if (lying == 6) {
            Screenshot("shot-at-the-wheel");
            EXPECT_GT(engine::Distance(ragdoll->Position(), car.Position()), 1) << "he lies in the car";
            EXPECT_GT(car.Speed(), 10) << "the car stopped dead with him";
        }
        Frames(1);
    }
    EXPECT_GT(lying, 6) << "brought back at once";
    EXPECT_FALSE(player->IsDead()) << "never brought back";
}

// Killed as he climbs in, before he sits, he comes back a man on foot: in his idle, his body his own, and W walks him.
TEST_F(VehiclesPlayTest, KilledAsHeGetsInHeComesBackAndWalksAway) {
    DrivableVehicle* parked = Parked("Sedan");
    ASSERT_NE(parked, nullptr);
    DrivableVehicle& car = *parked;
    hero->SetPosition(car.Position() - car.Right() * 3.0f + car.Forward() * 0.4f);
    Frames(10);
    WaitUncovered(6);
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 5)) << "never began to climb in";
    Frames(10);
    ASSERT_FALSE(interactions->IsPossibleGetOut()) << "already seated";
    Screenshot("climbing-in");
    KnockedOutHeComesBackAndWalks("the-car");
}

// Killed as he steps out by the door, in the clip that hands his body back to him at its end, he comes back on foot.
TEST_F(VehiclesPlayTest, KilledAsHeStepsOutHeComesBackAndWalksAway) {
    DrivableVehicle* parked = Parked("Sedan");
    ASSERT_NE(parked, nullptr);
    DrivableVehicle& car = *parked;
    auto* motor = hero->Get<game::AnimationController>();
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    Seconds(0.5f);
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return motor->IsGettingInOrOut(); }, 3)) << "never began to step out";
    Frames(5);
    KnockedOutHeComesBackAndWalks("stepping-out");
}

// Health he gains at the wheel, by healing over time or from a kit, reaches the figure in his seat that takes the
// driver's hits.
TEST_F(VehiclesPlayTest, HealthGainedAtTheWheelReachesTheFigureInHisSeat) {
    DrivableVehicle* parked = Parked("Sedan");
    ASSERT_NE(parked, nullptr);
    player->OnHit(DamageType::MeleeHit, nullptr, 50, hero->Position(), engine::kForward);
    ASSERT_LT(player->Health.Current, player->Health.Max - 40);
    ASSERT_NO_FATAL_FAILURE(GetIn(*parked));
    DriverStatus* figure = interactions->InitiatedDriverStatus();
    ASSERT_NE(figure, nullptr);
    const float seated = player->Health.Current;
    Seconds(3);
    ASSERT_GT(player->Health.Current, seated) << "he heals at the wheel";
    EXPECT_NEAR(figure->Health.Current, player->Health.Current, 0.5f);
    const float before = player->Health.Current;
    player->AddHealth(30);
    Frames(1);
    EXPECT_GT(player->Health.Current, before + 29);
    EXPECT_NEAR(figure->Health.Current, player->Health.Current, 0.5f);
}

// E on a car's far side, in the car park: the hero walks round its nose to the driver's door, never through the
// car, and steps in there.
TEST_F(VehiclesPlayTest, FromTheFarSideTheHeroWalksRoundTheCarToItsDoor) {
    DrivableVehicle* parkedCar = Parked("Hatch");
    ASSERT_NE(parkedCar, nullptr);
    DrivableVehicle& car = *parkedCar;
    hero->SetPosition(car.Position() + car.Right() * 3.0f + car.Forward() * 0.8f);
    hero->SetRotation(engine::LookRotation(-car.Right()));
    Frames(10);
    WaitUncovered(6);
    Tap(Key::E);
    ASSERT_TRUE(interactions->MovePlayerToVehicle()) << "E did not send him to the car";
    ASSERT_EQ(interactions->LastDrivableVehicle.Get(), &car) << "E chose another vehicle";
    ASSERT_EQ(interactions->WalkTarget(), car.VehiclePoints.EnterPoint(0))
        << "not to the driver's door but " << interactions->WalkTarget()->Name;
    Frames(40);
    Screenshot("walking-round");
    const Walk walk = WatchWalk();
    ExpectWalkedTo(walk, car.VehiclePoints.EnterPoint(0)->Position());
    // Round it, a step clear of its sides all the way.
    float nearest = 100;
    for (const Vec3& at : walk.path) {
        const Vec3 local = car.Owner().InverseTransformPoint(at);
        nearest = std::min(nearest, std::max(std::abs(local.x) - 0.9f, std::abs(local.z) - 2.2f));
    }
    EXPECT_GT(nearest, 0.3f) << "he brushed through the car";
    EXPECT_GT(walk.travelled, 7) << "he went through, not round";
    ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 6)) << "never settled in the seat";
    EXPECT_LT(engine::Distance(hero->Position(), car.VehiclePoints.DriverPosition->Position()), 0.05f);
}

// The taxi parked hard against the sedan's left side, out in the avenue: E sends the hero to the right door, which
// swings open; he slides across to the wheel, and leaves by the right door again, standing clear of it.
TEST_F(VehiclesPlayTest, WithItsLeftSideBlockedTheHeroUsesTheRightDoorBothWays) {
    DrivableVehicle* parkedCar = Parked("Sedan");
    ASSERT_NE(parkedCar, nullptr);
    DrivableVehicle& car = *parkedCar;
    DrivableVehicle* parkedTaxi = Parked("Taxi");
    ASSERT_NE(parkedTaxi, nullptr);
    DrivableVehicle& taxi = *parkedTaxi;
    // The motorcycle on the pavement beside the sedan is taken off down the street, out of the get-in button's reach.
    DrivableVehicle* parkedBike = Parked("Motorcycle");
    ASSERT_NE(parkedBike, nullptr);
    parkedBike->MainRigidbody()->MovePosition(parkedTaxi->Position() - engine::kForward * 20.0f);
    Place(taxi, car.Position() - car.Right() * 2.3f, car.Rotation());
    Seconds(1);
    engine::Vec3 offset{0};
    ASSERT_TRUE(car.IsDoorBlockedOffset(interactions->BlockedLayerMask, hero, offset, false))
        << "the taxi does not block the left door: it stands " << car.Owner().InverseTransformPoint(taxi.Position()).x
        << " m off";
    engine::Object* rightDoor = car.Owner().Find("sedan/DoorFR");
    ASSERT_NE(rightDoor, nullptr);
    const auto doorAngle = [&] { return engine::Angle(rightDoor->LocalRotation(), engine::kIdentity); };
    hero->SetPosition(car.Position() + car.Right() * 3.0f - car.Forward() * 0.4f);
    Frames(10);
    Tap(Key::E);
    ASSERT_EQ(interactions->WalkTarget(), car.VehiclePoints.EnterPoint(1)) << "not to the right door";
    ExpectWalkedTo(WatchWalk(), car.VehiclePoints.EnterPoint(1)->Position());
    float widest = 0;
    for (int frame = 0; frame < 240 && !interactions->IsPossibleGetOut(); ++frame) {
        widest = std::max(widest, doorAngle());
        if (frame == 50) Screenshot("right-door-in");
        Frames(1);
    }
    ASSERT_TRUE(interactions->IsPossibleGetOut()) << "never settled in the seat";
    EXPECT_GT(widest, 50) << "the right door did not open";
    EXPECT_LT(engine::Distance(hero->Position(), car.VehiclePoints.DriverPosition->Position()), 0.05f);
    EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(), "Seated");
    Screenshot("seated");

    Seconds(1);
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 1));
    widest = 0;
    for (int frame = 0; frame < 120 && !player->IsActiveAndEnabled(); ++frame) {
        widest = std::max(widest, doorAngle());
        if (frame == 45) Screenshot("right-door-out");
        Frames(1);
    }
    EXPECT_TRUE(player->IsActiveAndEnabled()) << "still held by the exit";
    EXPECT_GT(widest, 50) << "the right door did not open";
    const Vec3 out = car.Owner().InverseTransformPoint(hero->Position());
    EXPECT_GT(out.x, 1.3f) << "he is not out on the right";
    Seconds(1);
    EXPECT_LT(doorAngle(), 2) << "the door stayed open";
    EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(), "Grounded");
    Screenshot("out-right");
}

// A car pulled up across his way as he walks to another's door: he walks round it, never through it, and still
// reaches the door.
TEST_F(VehiclesPlayTest, TheHeroWalksRoundACarStandingAcrossHisWayToTheDoor) {
    DrivableVehicle* parkedCar = Parked("Sedan");
    DrivableVehicle* parkedOther = Parked("Taxi");
    ASSERT_NE(parkedCar, nullptr);
    ASSERT_NE(parkedOther, nullptr);
    DrivableVehicle& car = *parkedCar;
    DrivableVehicle& other = *parkedOther;
    const auto around = [&](float right, float ahead) {
        return car.Position() + car.Right() * right + car.Forward() * ahead;
    };
    hero->SetPosition(around(-2.2f, -5.3f));
    Frames(10);
    ASSERT_EQ(interactions->LastDrivableVehicle.Get(), &car);
    Tap(Key::E);
    ASSERT_TRUE(interactions->MovePlayerToVehicle());
    // Across the way between him and the left door, behind the car.
    Place(other, around(-1.8f, -3.6f), car.Rotation() * engine::Euler({0, 90, 0}));
    const Walk walk = WatchWalk();
    ASSERT_NE(walk.door, nullptr);
    ExpectWalkedTo(walk, walk.door->Position());
    const engine::Bounds box =
        engine::App().State<engine::Physics>().BoundsOf(*other.GetVehicleStatus()->Owner().Get<engine::Collider>());
    int inside = 0;
    for (const Vec3& at : walk.path) {
        if (std::abs(at.x - box.Center().x) < box.Extents().x && std::abs(at.z - box.Center().z) < box.Extents().z)
            ++inside;
    }
    EXPECT_EQ(inside, 0) << "he walked through the car across his way";
    EXPECT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 5)) << "he did not get in";
    Screenshot("round-the-car");
}

// A car of the traffic stopped beside him: E sends the hero on foot to its forced-entry point by the driver's door;
// he wrenches the door open and hauls the driver out by his own clip, and takes the wheel.
TEST_F(VehiclesPlayTest, TheHeroWalksToATrafficCarsDoorAndTakesItFromItsDriver) {
    SecondsUndrawn(1);
    TrafficDriver* driver = TrafficCar([](TrafficDriver&, DrivableVehicle&) { return true; });
    ASSERT_NE(driver, nullptr) << "no traffic car with a driver";
    DrivableVehicle& car = *driver->Vehicle();
    driver->DisableControll();
    car.MainRigidbody()->SetVelocity(engine::kZero);
    hero->SetPosition(car.Position() - car.Right() * 3.0f - car.Forward() * 1.5f);
    Frames(10);
    Tap(Key::E);
    ASSERT_EQ(interactions->WalkTarget(), car.VehiclePoints.EnterPoint(3)) << "not to the point of pulling him out";
    ExpectWalkedTo(WatchWalk(), car.VehiclePoints.EnterPoint(3)->Position());
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 1)) << "he did not get in";
    EXPECT_TRUE(interactions->forceEnter);
    engine::Animator* body = hero->Get<engine::Animator>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(WaitFor([&] { return body->IsInState("GetInCarForced"); }, 0.5f)) << body->CurrentStateName();
    Frames(30);
    Screenshot("pulling-out");
    Seconds(0.5f);
    Screenshot("hauling");
    // The carry to the seat waits for the haul: at the door still, as the driver comes out.
    EXPECT_LT(
        engine::Distance(engine::Flat(hero->Position()), engine::Flat(car.VehiclePoints.EnterPoint(3)->Position())),
        0.3f);
    EXPECT_TRUE(WaitFor([&] { return car.DummyDriver == nullptr; }, 5)) << "the driver is still at the wheel";
    ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 5)) << "never settled in the seat";
    EXPECT_LT(engine::Distance(hero->Position(), car.VehiclePoints.DriverPosition->Position()), 0.05f);
    Screenshot("taken");
}

// A traffic car standing at the kerb's lane, its driver still at the wheel and about to drive on (stopped at a light
// that turns green): E beside its door sends the hero there, and the car waits for him rather than leave him in the
// road. He pulls the driver out and drives it.
TEST_F(VehiclesPlayTest, ATrafficCarAboutToDriveOnWaitsAtItsDoorForTheHero) {
    SecondsUndrawn(1);
    TrafficDriver* driving = TrafficCar([](TrafficDriver& driver, DrivableVehicle& car) {
        return driver.IsControlled && !driver.RoadBlocked() && car.Speed() >= 10;
    });
    ASSERT_NE(driving, nullptr) << "no traffic car on the move with a driver";
    DrivableVehicle& car = *driving->Vehicle();
    // Brought to a stand where it drives: it pulls away again at once, as from a light gone green.
    car.MainRigidbody()->SetVelocity(engine::kZero);
    hero->SetPosition(car.Position() - car.Right() * 3.0f - car.Forward() * 1.5f);
    hero->SetRotation(engine::LookRotation(car.Right()));
    Frames(2);
    const Vec3 stood = car.Position();
    Tap(Key::E);
    ASSERT_EQ(interactions->WalkTarget(), car.VehiclePoints.EnterPoint(3)) << "E did not send him to its door";
    EXPECT_TRUE(driving->HeldForHero());
    float farthest = 0;
    for (int frame = 0; frame < 60 * 4 && !interactions->inVehicle; ++frame) {
        Frames(1);
        farthest = std::max(farthest, engine::Distance(engine::Flat(car.Position()), engine::Flat(stood)));
        if (frame == 20) Screenshot("walking-to-the-door");
    }
    EXPECT_LT(farthest, 1.5f) << "the car drove off as he walked to it";
    ASSERT_TRUE(interactions->inVehicle) << "he did not get in";
    EXPECT_TRUE(interactions->forceEnter);
    EXPECT_TRUE(WaitFor([&] { return car.DummyDriver == nullptr; }, 5)) << "the driver is still at the wheel";
    ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 5)) << "never settled in the seat";
    Screenshot("taken");
}

// From the motorcycle's right the hero walks to its right side, turns to it and swings astride; then rides off.
TEST_F(VehiclesPlayTest, TheHeroMountsTheMotorcycleFromTheSideHeStandsOn) {
    DrivableVehicle* parkedBike = OnTheAvenue("Motorcycle");
    ASSERT_NE(parkedBike, nullptr);
    DrivableVehicle& bike = *parkedBike;
    hero->SetPosition(bike.Position() + bike.Right() * 3.0f + bike.Forward() * 1.0f);
    Frames(10);
    Tap(Key::E);
    ASSERT_EQ(interactions->WalkTarget(), bike.VehiclePoints.EnterPoint(1)) << "not to the side he stands on";
    ExpectWalkedTo(WatchWalk(), bike.VehiclePoints.EnterPoint(1)->Position());
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 1));
    // From the right he swings his left leg over the saddle, standing on the road beside it and facing along it
    // until the leg is across; only then does he go up onto the seat. Lifted as he stood a step off, he hung in the
    // air beside the bike with a leg kicked out.
    const Vec3 seat = bike.Owner().InverseTransformPoint(bike.VehiclePoints.DriverPosition->Position());
    float highestBeside = -1, turnedAway = 0;
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        const Vec3 at = bike.Owner().InverseTransformPoint(hero->Position());
        if (std::abs(at.x - seat.x) > 0.35f) highestBeside = std::max(highestBeside, at.y);
        if (frame >= 10)
            turnedAway = std::max(turnedAway, engine::Angle(engine::Flat(hero->Forward()), bike.Forward()));
        if (frame == 14) Screenshot("leg-over");
        if (frame == 20) {
            EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(), "MountRight") << "no leg over the saddle";
            Screenshot("mounting");
        }
    }
    EXPECT_LT(highestBeside, 0.03f) << "off his feet before he was over the saddle";
    EXPECT_LT(turnedAway, 10) << "degrees from the bike's way as the leg went over";
    ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 3)) << "never on the saddle";
    EXPECT_LT(engine::Distance(hero->Position(), bike.VehiclePoints.DriverPosition->Position()), 0.05f);
    // The leg over, he settles into the ride at once.
    EXPECT_TRUE(WaitFor([&] { return hero->Get<engine::Animator>()->CurrentStateName() == "Riding"; }, 0.3f))
        << hero->Get<engine::Animator>()->CurrentStateName();
    Screenshot("astride");
    // D turns the fork and bars with the front wheel, and they come straight again as it is let go.
    engine::Object* forks = FindNamed(bike.Owner(), "Forks");
    ASSERT_NE(forks, nullptr);
    const auto forksTurn = [&] { return engine::EulerAngles(forks->LocalRotation()).y; };
    Press(Key::D);
    Seconds(0.5f);
    Screenshot("bars-turned");
    EXPECT_GT(engine::DeltaAngle(0, forksTurn()), 20) << "the fork stays straight as he steers";
    Release(Key::D);
    Seconds(0.5f);
    EXPECT_LT(std::abs(engine::DeltaAngle(0, forksTurn())), 3) << "the fork stays turned";
    const Vec3 start = bike.Position();
    Press(Key::W);
    Seconds(2);
    Release(Key::W);
    EXPECT_GT(engine::Distance(bike.Position(), start), 4) << "the bike does not ride";
    // Slowed to a middling speed he jumps off on his feet and the bike rolls on without him.
    if (bike.Speed() > 16) {
        Press(Key::S);
        WaitFor([&] { return bike.Speed() < 16; }, 4);
        Release(Key::S);
    }
    ASSERT_GT(bike.Speed(), 7) << "it stopped before he could jump";
    Tap(Key::E);
    Frames(5);
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr) << "at " << bike.Speed() << " km/h he should keep his feet";
    EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(), "JumpOffBike") << "he drops off without a jump";
    Seconds(0.15f);
    Screenshot("jumping-off");
    Seconds(0.85f);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
    Screenshot("jumped-off");
}

// A rider of the city's at the bars of a motorcycle stopped on the avenue: E from beside it sends the hero to pull
// him off. Let go by the saddle's side, he is thrown over backwards, hips and chest alike, and within a second and a
// half his chest lies on the road some six metres back from where he stood, clear of the bike. Pushed at the hips
// alone, as when the body on his spine went unfound, he went barely half as far.
TEST_F(VehiclesPlayTest, TakenFromItsRiderTheMotorcycleLeavesHimThrownOnHisBackBehindIt) {
    DrivableVehicle* parkedBike = OnTheAvenue("Motorcycle");
    ASSERT_NE(parkedBike, nullptr);
    DrivableVehicle& bike = *parkedBike;
    const auto& rider = World().GetAssets().Get<engine::Template>("templates/traffic/drivers/civilian_1_driver.yaml");
    engine::Object* seated = PoolManager::Instance().GetFromPool(*rider, bike.Position(), bike.Rotation());
    ASSERT_NE(seated, nullptr);
    seated->SetParent(&bike.Owner());
    auto* dummy = seated->Get<DummyDriver>();
    ASSERT_NE(dummy, nullptr);
    dummy->InitDriver(bike);
    ASSERT_TRUE(dummy->HaveDriver());
    hero->SetPosition(bike.Position() - bike.Right() * 3.0f + bike.Forward() * 1.0f);
    Frames(10);
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 4)) << "he did not get on";
    EXPECT_TRUE(interactions->forceEnter);
    HumanoidStatusNPC* thrown = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (HumanoidStatusNPC* status : World().FindAllOfType<HumanoidStatusNPC>(true))
                if (status->LiesAsRagdoll()) thrown = status;
            return thrown != nullptr;
        },
        5))
        << "the rider was never thrown";
    engine::Object* hips = thrown->GetRagdollHips();
    ASSERT_NE(hips, nullptr);
    engine::Object* chest = hips->Find("spine/chest");
    ASSERT_NE(chest, nullptr);
    // He is let go at the forced exit's side, the third of its entry points.
    const auto& sides = bike.VehiclePoints.EnterFromPositions;
    ASSERT_GE(sides.size(), 3U);
    const Vec3 stood = sides[2]->Position();
    const Vec3 back = -engine::Normalized(engine::Flat(bike.Forward()));
    const auto behind = [&] { return engine::Dot(engine::Flat(chest->Position() - stood), back); };
    const float road = GroundAt(stood);
    float farthest = -10;
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        farthest = std::max(farthest, behind());
        if (frame == 12) Screenshot("thrown-off");
    }
    const Vec3 onBike = bike.Owner().InverseTransformPoint(chest->Position());
    EXPECT_GT(farthest, 4.5f) << "metres his chest went back from where he stood";
    EXPECT_LT(farthest, 8) << "flung across the avenue";
    EXPECT_GT(behind(), 4.5f) << "he lies short of where he was thrown";
    EXPECT_LT(chest->Position().y - road, 0.45f) << "his chest is not down on the road";
    EXPECT_FALSE(std::abs(onBike.x) < 0.5f && std::abs(onBike.z) < 1.2f) << "he lies under the bike";
}

/// A building wall to drive into nearly head-on: of those seen from the car in steps of 15 degrees, the farthest
/// within 18 to 90 m. The car is turned to it on the spot; the point returned is on the wall.
/// Brings a parked car to the nearest open stretch of street that ends at a wall of the city 18 m to 90 m ahead,
/// square on, with a clear run-up as wide as the car: nothing low in the way, no step or ledge to scrape, only the
/// kerb of the pavement the wall stands on. The car faces the wall; the hero steps behind it.
std::optional<engine::RaycastHit> AimAtAWall(DrivableVehicle& car, engine::Object& hero) {
    auto& physics = engine::App().State<engine::Physics>();
    const engine::QueryOptions everything{engine::kAllLayers, engine::QueryTriggers::Ignore};
    const int city = engine::LayerNamed("ComplexStaticObject");
    constexpr float kHalfWidth = 1.1f, kLow = 0.2f, kHigh = 0.8f, kLevel = 0.05f, kKerb = 0.25f, kGrid = 8;
    const Vec3 parked = car.Position();
    const float road = GroundAt(parked);
    // A wall ahead of `start` along `heading` with a clear lane to it, or none.
    const auto wallAhead = [&](const Vec3& start, const engine::Quat& heading) -> std::optional<engine::RaycastHit> {
        const Vec3 forward = heading * engine::kForward;
        const Vec3 right = heading * engine::kRight;
        const auto hit = physics.Raycast({start + engine::kUp * kHigh, forward}, 90, everything);
        if (!hit || hit->Collider->Owner().Layer != city || hit->Distance < 18) return std::nullopt;
        if (engine::Dot(hit->Normal, -forward) < 0.95f) return std::nullopt;
        // Rays a hand apart across the car's width, so that no post or planter slips between them.
        for (float side = -kHalfWidth; side <= kHalfWidth + 0.01f; side += kHalfWidth / 4) {
            for (const float height : {kLow, kHigh}) {
                const auto lane =
                    physics.Raycast({start + right * side + engine::kUp * height, forward}, 90, everything);
                if (!lane || lane->Collider != hit->Collider || std::abs(lane->Distance - hit->Distance) > 0.3f) {
                    return std::nullopt;
                }
            }
        }
        for (float along = 0; along < hit->Distance - 1; along += 2) {
            for (const float side : {-kHalfWidth, kHalfWidth}) {
                const float rise = GroundAt(start + forward * along + right * side) - road;
                if (rise < -kLevel || rise > kKerb) return std::nullopt;
            }
        }
        return hit;
    };
    for (int ring = 0; ring <= 8; ++ring) {
        for (int x = -ring; x <= ring; ++x) {
            for (int z = -ring; z <= ring; ++z) {
                if (std::max(std::abs(x), std::abs(z)) != ring) continue;
                const Vec3 start = parked + Vec3{kGrid * static_cast<float>(x), 0, kGrid * static_cast<float>(z)};
                if (std::abs(GroundAt(start) - road) > kLevel) continue;
                for (int step = 0; step < 8; ++step) {
                    const engine::Quat heading = engine::Euler({0, 45.0f * static_cast<float>(step), 0});
                    const auto wall = wallAhead(start, heading);
                    if (!wall) continue;
                    const auto in = physics.OverlapBox(start + engine::kUp * 1.0f, {1.2f, 0.6f, 2.6f}, heading,
                                                       {engine::kAllLayers, engine::QueryTriggers::Ignore});
                    if (std::any_of(in.begin(), in.end(),
                                    [&](engine::Collider* c) { return c->FindInParents<DrivableVehicle>() != &car; })) {
                        continue;
                    }
                    car.MainRigidbody()->MovePosition(start);
                    car.MainRigidbody()->MoveRotation(heading);
                    hero.SetPosition(start - (heading * engine::kForward) * 8.0f);
                    return wall;
                }
            }
        }
    }
    return std::nullopt;
}

// The run-up starts on the road's own level: a sedan set down at road height on a pavement stood stuck in it.
TEST_F(VehiclesPlayTest, AWallCostsAHundredAtTenAndNothingAtSixAndTheCarBurnsOutAndComesBackNew) {
    DrivableVehicle* parked = Parked("Sedan");
    ASSERT_NE(parked, nullptr);
    DrivableVehicle& car = *parked;
    auto* parking = World().Find("Vehicles/Sedan")->Get<VehicleParking>();
    const auto wall = AimAtAWall(car, *hero);
    ASSERT_TRUE(wall) << "no wall in reach of the sedan";
    Frames(2);
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    VehicleStatus& status = *car.GetVehicleStatus();

    auto ram = [&](float speed) { return Ram(car, wall->Point, speed); };
    EXPECT_NEAR(ram(6 * 3.6f), 0, 0.01f) << "at 6 m/s";
    EXPECT_NEAR(ram(10 * 3.6f), 100, 12) << "at 10 m/s";
    // Harder, until it burns.
    for (int tries = 0; tries < 4 && !status.Burned(); ++tries) ram(12 * 3.6f);
    ASSERT_TRUE(status.Burned()) << status.Health.Current << " left";
    Screenshot("burning");

    // The hero gets out and runs clear of the blast; it burns down, blows up and leaves its wreck.
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 2));
    Press(Key::A);
    Seconds(5);
    Release(Key::A);
    const float health = player->Health.Current;
    engine::Object* copy = &car.Owner();
    ASSERT_TRUE(WaitFor([&] { return !copy->ActiveInHierarchy(); }, 40)) << status.Health.Current << " left";
    ASSERT_NE(status.DestroyedObject(), nullptr);
    EXPECT_TRUE(status.DestroyedObject()->ActiveInHierarchy()) << "no wreck";
    Frames(10);
    Screenshot("wreck");
    EXPECT_EQ(player->Health.Current, health) << "the blast reached him";

    // The parking place takes a sedan from the pool again, whole.
    ASSERT_TRUE(WaitFor([&] { return parking->Parked() != nullptr; }, parking->RespawnDelay + 3));
    VehicleStatus& fresh = *parking->Parked()->GetVehicleStatus();
    EXPECT_FLOAT_EQ(fresh.Health.Current, fresh.Health.Max);
    EXPECT_FALSE(fresh.Burned());
    EXPECT_EQ(fresh.CurrentSmokeState(), SmokeState::None);
}

// Crashed until it burns with little health left, the car burns on at 10 a second, the time it has left; E a second
// after the warning, as a player reads it, takes the hero out before the blast, and walked clear he lives through it.
TEST_F(VehiclesPlayTest, EASecondAfterTheFireWarningGetsTheHeroOutAliveBeforeTheBlast) {
    DrivableVehicle* parked = Parked("Sedan");
    ASSERT_NE(parked, nullptr);
    DrivableVehicle& car = *parked;
    const auto wall = AimAtAWall(car, *hero);
    ASSERT_TRUE(wall) << "no wall in reach of the sedan";
    Frames(2);
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    VehicleStatus& status = *car.GetVehicleStatus();
    // One knock of 12 m/s costs 120 of its 400: the third leaves it burning with about 40.
    for (int tries = 0; tries < 5 && !status.Burned(); ++tries) Ram(car, wall->Point, 12 * 3.6f);
    ASSERT_TRUE(status.Burned()) << status.Health.Current << " left";
    const double lit = World().Time().Now();
    // Its first burn came at once: what it had when it caught fire is what is left and that burn.
    const float left = status.Health.Current + 10;
    ASSERT_TRUE(interactions->inVehicle);
    Seconds(1);
    ASSERT_FALSE(status.IsDead()) << "it blew up within a second of the warning, with " << left << " left";
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 1)) << "E did not take him out";
    EXPECT_FALSE(status.IsDead()) << "out only as it blew up";
    EXPECT_EQ(car.CurrentDriver.Get(), nullptr) << "still its driver";
    Screenshot("out-of-the-burning-car");
    Press(Key::A);
    engine::Object* copy = &car.Owner();
    const bool blown = WaitFor([&] { return !copy->ActiveInHierarchy(); }, 15);
    Release(Key::A);
    ASSERT_TRUE(blown) << status.Health.Current << " left";
    const double burnt = World().Time().Now() - lit;
    // 10 a second, the first at once: it lasts as many seconds as tens it had, less the first, and no less than the
    // time a fire leaves to get out.
    EXPECT_NEAR(burnt, std::max<double>(std::ceil(left / 10) - 1, vehicle::kLeastBurnTime), 0.6)
        << left << " left as it caught fire";
    Frames(10);
    Screenshot("blast-behind-him");
    EXPECT_FALSE(player->IsDead()) << "out of the car before the blast, he died in it";
}

// A car set alight with its last few points, as a crash left the coupe at a crossing, still burns for the time a
// player needs: E two seconds after the warning takes the hero out, and walked off he outlives the blast.
TEST_F(VehiclesPlayTest, SetAlightWithItsLastFewPointsTheCoupeBurnsLongEnoughToGetOutAndAway) {
    DrivableVehicle* coupe = OnTheAvenue("Coupe");
    ASSERT_NE(coupe, nullptr);
    ASSERT_NO_FATAL_FAILURE(GetIn(*coupe));
    VehicleStatus& status = *coupe->GetVehicleStatus();
    status.OnHit(DamageType::Collision, nullptr, status.Health.Current - 28, coupe->Position(), engine::kUp, 0);
    ASSERT_TRUE(status.Burned());
    const double lit = World().Time().Now();
    Seconds(2);
    ASSERT_FALSE(status.IsDead()) << "it blew up two seconds after the warning, " << status.Health.Current << " left";
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 1)) << "E did not take him out";
    Screenshot("out-of-the-burning-coupe");
    engine::Object* copy = &coupe->Owner();
    Press(Key::A);
    const bool blown = WaitFor([&] { return !copy->ActiveInHierarchy(); }, 8);
    Release(Key::A);
    ASSERT_TRUE(blown) << status.Health.Current << " left";
    EXPECT_NEAR(World().Time().Now() - lit, vehicle::kLeastBurnTime, 0.6) << "seconds it burnt";
    Frames(10);
    Screenshot("the-coupe-blows-behind-him");
    EXPECT_FALSE(player->IsDead());
}

// At 40 km/h a tap of a steering key as long as a player's 0.8 s moves the coupe over by about a lane, where it swung
// the car 25 degrees across the pavement into the shops; held at a corner's pace the key turns it on its tyres.
TEST_F(VehiclesPlayTest, ATapOfDAtFortyMovesTheCoupeOverALaneAndDHeldTakesItRoundACorner) {
    DrivableVehicle* coupe = OnTheAvenue("Coupe");
    ASSERT_NE(coupe, nullptr);
    ASSERT_NO_FATAL_FAILURE(GetIn(*coupe));
    const Vec3 ahead = engine::Normalized(engine::Flat(coupe->Forward()));
    const Vec3 start = coupe->Position();
    const auto turned = [&] { return engine::SignedAngle(ahead, engine::Flat(coupe->Forward()), engine::kUp); };
    Hold(Key::W, true);
    ASSERT_TRUE(WaitFor([&] { return coupe->Speed() >= 40; }, 8)) << coupe->Speed() << " km/h";
    Hold(Key::W, false);
    const float aside = engine::Dot(coupe->Position() - start, engine::Cross(engine::kUp, ahead));
    Hold(Key::D, true);
    Seconds(0.8f);
    Hold(Key::D, false);
    const float tapped = turned();
    Seconds(1);
    Screenshot("after-a-tap-of-d");
    const float moved = engine::Dot(coupe->Position() - start, engine::Cross(engine::kUp, ahead)) - aside;
    EXPECT_GT(tapped, 3) << "degrees: the tap did not steer";
    EXPECT_LT(tapped, 15) << "degrees: a tap swung the car";
    EXPECT_GT(moved, 1) << "metres over";
    EXPECT_LT(moved, 6) << "metres over";

    // Slowed to a corner's pace and the key held: round a quarter on its tyres, not sliding.
    Hold(Key::S, true);
    WaitFor([&] { return coupe->Speed() < 25; }, 4);
    Hold(Key::S, false);
    const float before = turned();
    float slid = 0;
    Hold(Key::D, true);
    for (int frame = 0; frame < 60 * 3 && turned() - before < 90; ++frame) {
        Hold(Key::W, coupe->Speed() < 25);
        Frames(1);
        const Vec3 velocity = engine::Flat(coupe->MainRigidbody()->Velocity());
        if (engine::Length(velocity) > 2)
            slid = std::max(slid, engine::Angle(velocity, engine::Flat(coupe->Forward())));
    }
    ReleaseAll();
    Screenshot("round-a-corner-on-d");
    EXPECT_GT(turned() - before, 80) << "degrees in three seconds of D";
    EXPECT_LT(slid, 12) << "degrees it slid";
}

TEST_F(VehiclesPlayTest, ACarDrivenOffTheQuaySinksInTheHarbour) {
    DrivableVehicle* parked = Parked("Jeep");
    ASSERT_NE(parked, nullptr);
    DrivableVehicle& car = *parked;
    // Taken where it is parked, then brought with the hero in it to the open end of the harbour's quay, 12 m from
    // its edge, facing the sea.
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    engine::Object* harbour = World().Find("Harbour");
    ASSERT_NE(harbour, nullptr);
    car.MainRigidbody()->MovePosition(harbour->Position() + Vec3{65, 0.3f, -8});
    car.MainRigidbody()->MoveRotation(engine::Euler({0, 180, 0}));
    Seconds(3);
    Press(Key::W);
    const bool sank = WaitFor([&] { return car.DeepInWater; }, 15);
    Release(Key::W);
    ASSERT_TRUE(sank) << "still dry at " << car.Position().x << ", " << car.Position().y << ", " << car.Position().z;
    // It goes under nose first over some seconds, in sight above the water, rather than dropping like a stone.
    const float wet = car.Position().y;
    Frames(5);
    Screenshot("in-the-water");
    Seconds(1);
    Screenshot("going-under");
    EXPECT_GT(car.Position().y, wet - 3) << "it dropped like a stone";
    Seconds(1);
    Screenshot("sinking");
    EXPECT_LT(car.Position().y, -1) << "it floats";
    EXPECT_LT(car.Forward().y, -0.05f) << "it sinks level, not nose first";
    // The view stays over the water and he sees it go under, not the murk around it.
    Seconds(1.5f);
    Screenshot("gone-under");
    ASSERT_NE(car.WaterSensor, nullptr);
    EXPECT_GT(CameraManager::Instance()->CameraStack->Position().y, car.WaterSensor->CurrWaterSurfaceHeight())
        << "the camera followed the car under water";
    EXPECT_FALSE(UnderwaterEffect::Instance()->EffectEnabled());
    ASSERT_NE(car.Controller(), nullptr);
    EXPECT_FALSE(car.Controller()->EngineEnabled()) << "the engine runs under water";
    EXPECT_FALSE(car.IsAbleToEnter());
}

// By a car's front door, facing it, with a bicycle parked at its nose, whose middle is the nearer, the get-in button
// shows a car and E takes the car.
TEST_F(VehiclesPlayTest, EByACarsDoorTakesTheCarThoughABicycleStandsAtItsNose) {
    DrivableVehicle* parkedCar = Parked("Sedan");
    ASSERT_NE(parkedCar, nullptr);
    DrivableVehicle& car = *parkedCar;
    DrivableVehicle* parkedBike = Parked("Bicycle");
    ASSERT_NE(parkedBike, nullptr);
    DrivableVehicle& bike = *parkedBike;
    Place(bike, car.Position() - car.Right() * 1.9f + car.Forward() * 2.6f, car.Rotation());
    Seconds(1);
    const Vec3 byTheDoor = car.Position() - car.Right() * 1.5f + car.Forward() * 1.2f;
    ASSERT_GT(engine::Distance(car.Position(), byTheDoor), engine::Distance(bike.Position(), byTheDoor));
    hero->SetPosition(byTheDoor);
    hero->SetRotation(engine::LookRotation(car.Right()));
    Frames(20);
    WaitUncovered(6);
    ASSERT_TRUE(interactions->GetInVehicleButton->ActiveSelf()) << "no get-in button by the door";
    EXPECT_EQ(interactions->LastDrivableVehicle.Get(), &car) << "the button means the bicycle";
    ExpectIcon(interactions->m_EnterButtonIcon.Get(), car, "the get-in button");
    Screenshot("by-the-door");
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 6)) << "E took him nowhere";
    EXPECT_EQ(interactions->LastDrivableVehicle.Get(), &car) << "E took the bicycle";
}

// E by a car's door, and W pressed and held as soon as the door opens to him: the car waits for him, standing until
// he sits at its wheel, and only then does W drive it; the same with the car he stands by rolling slowly on, which
// rolls no faster for the key until he is in it.
TEST_F(VehiclesPlayTest, WHeldAsHeGetsInTheCarWaitsForHimAndDrivesOnlyOnceHeSits) {
    DrivableVehicle* parkedCar = Parked("Sedan");
    ASSERT_NE(parkedCar, nullptr);
    DrivableVehicle& car = *parkedCar;
    const Vec3 parked = car.Position();
    const engine::Quat facing = car.Rotation();
    for (const float rolling : {0.0f, 1.5f}) {
        SCOPED_TRACE(rolling > 0 ? "rolling" : "standing");
        Place(car, parked, facing);
        Seconds(0.5f);
        hero->SetPosition(car.Position() - car.Right() * 2.5f + car.Forward() * 0.4f);
        hero->SetRotation(engine::LookRotation(car.Right()));
        Frames(10);
        WaitUncovered(6);
        ASSERT_EQ(interactions->LastDrivableVehicle.Get(), &car);
        if (rolling > 0) car.MainRigidbody()->SetVelocity(car.Forward() * rolling);
        Tap(Key::E);
        ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 8)) << "E took him to no door";
        EXPECT_EQ(interactions->LastDrivableVehicle.Get(), &car) << "E took another car";
        const Vec3 from = car.Position();
        const float atTheDoor = engine::Length(car.MainRigidbody()->Velocity());
        Press(Key::W);
        float fastest = 0;
        bool seated = false;
        for (int frame = 0; frame < 60 * 6 && !seated; ++frame) {
            Frames(1);
            fastest = std::max(fastest, engine::Length(car.MainRigidbody()->Velocity()));
            seated = interactions->IsPossibleGetOut();
            if (frame == 60) Screenshot(rolling > 0 ? "w-held-getting-into-the-rolling-car" : "w-held-getting-in");
        }
        ASSERT_TRUE(seated) << "he never sat at the wheel";
        EXPECT_LT(fastest, atTheDoor + 0.3f) << "W drove the car before he sat in it";
        const float moved = engine::Distance(engine::Flat(car.Position()), engine::Flat(from));
        EXPECT_LT(moved, rolling > 0 ? rolling * 3 : 0.3f) << "the car went off from under him";
        EXPECT_LT(engine::Distance(hero->Position(), car.VehiclePoints.DriverPosition->Position()), 0.1f)
            << "he is not in its seat";
        const Vec3 sat = car.Position();
        Seconds(2);
        EXPECT_GT(engine::Distance(engine::Flat(car.Position()), engine::Flat(sat)), 3) << "seated, W drives it";
        Screenshot(rolling > 0 ? "driving-off-the-rolling-car" : "driving-off");
        Release(Key::W);
        Press(Key::S);
        WaitFor([&] { return std::abs(car.Speed()) < 1; }, 6);
        Release(Key::S);
        Seconds(0.5f);
        Tap(Key::E);
        ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle && player->IsActiveAndEnabled(); }, 4));
        Seconds(5.5f);  // the get-in button comes back
    }
}

// E in the middle of a jump beside a car does nothing: the hero boards from the ground, once he has landed.
TEST_F(VehiclesPlayTest, TheHeroBoardsOnlyFromTheGround) {
    DrivableVehicle* parkedCar = Parked("Sedan");
    ASSERT_NE(parkedCar, nullptr);
    DrivableVehicle& car = *parkedCar;
    hero->SetPosition(car.Position() - car.Right() * 3.0f + car.Forward() * 0.4f);
    Frames(10);
    ASSERT_EQ(interactions->LastDrivableVehicle.Get(), &car);
    const float ground = hero->Position().y;
    Tap(Key::Space);
    ASSERT_TRUE(WaitFor([&] { return hero->Position().y > ground + 0.4f; }, 1)) << "no jump";
    Tap(Key::E);
    Frames(5);
    EXPECT_FALSE(interactions->MovePlayerToVehicle() || interactions->inVehicle) << "he boarded from the air";
    ASSERT_TRUE(WaitFor([&] { return player->Motor()->CurAnimState() != AnimState::Jump; }, 3)) << "he never landed";
    Frames(5);
    Tap(Key::E);
    EXPECT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 5)) << "he cannot get in once down";
}

TEST_F(VehiclesPlayTest, LeavingAtFifteenOrMoreThrowsTheHeroOut) {
    DrivableVehicle* parkedCar = Parked("Sedan");
    ASSERT_NE(parkedCar, nullptr);
    DrivableVehicle& car = *parkedCar;
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    ASSERT_NO_FATAL_FAILURE(DriveOffAbove(car, 30));
    Tap(Key::E);
    Frames(2);
    EXPECT_FALSE(interactions->inVehicle);
    // He dives clear first, and is limp a moment into the dive.
    EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(), "JumpOutOfSeat") << "no leap out";
    Screenshot("leaping-out");
    ASSERT_TRUE(player->Ragdoll) << "the hero has no ragdoll to be thrown as";
    EXPECT_TRUE(WaitFor([&] { return player->CurrentRagdoll() != nullptr; }, 0.5f)) << "he stepped out at speed";
    Screenshot("thrown-out");
    EXPECT_GT(engine::Distance(hero->Position(), car.Position()), 1);

    // Up again, he is his own: the leap's clip, cut short by the fall, holds him no longer. Held by it, he got up
    // deaf to the stick and F lifted him only by the take-off's leap, to hang a few metres up.
    auto* motor = hero->Get<game::AnimationController>();
    ASSERT_TRUE(WaitFor([&] { return !player->CurrentRagdoll() && motor->AnimOnGround(); }, 15)) << "he never got up";
    Seconds(0.5f);
    EXPECT_FALSE(motor->IsGettingInOrOut()) << "still held by the leap's clip";
    const auto flatFrom = [&](const Vec3& from) { return engine::Length(engine::Flat(hero->Position() - from)); };
    Vec3 from = hero->Position();
    Press(Key::W);
    Seconds(1);
    Release(Key::W);
    EXPECT_GT(flatFrom(from), 1.5f) << "metres walked in a second of W";
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 1)) << "F did not take him off";
    Seconds(0.5f);
    from = hero->Position();
    Press(Key::W);
    Seconds(1);
    Release(Key::W);
    Screenshot("flying-off");
    EXPECT_GT(flatFrom(from), 5) << "metres flown in a second of W";
}

// Below 15 km/h the hero steps out on his feet and the car stops where he left it.
TEST_F(VehiclesPlayTest, LeavingBelowFifteenTheHeroStepsOut) {
    DrivableVehicle* parkedCar = Parked("Sedan");
    ASSERT_NE(parkedCar, nullptr);
    DrivableVehicle& car = *parkedCar;
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    Seconds(1);
    ASSERT_NO_FATAL_FAILURE(DriveOffAbove(car, 6));
    ASSERT_LT(car.Speed(), interactions::DropFromSpeedCar);
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 3));
    Seconds(2);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr) << "he was thrown out at " << car.Speed() << " km/h";
    EXPECT_LT(std::abs(car.Speed()), 1) << "the car drove on without him";
    EXPECT_LT(engine::Distance(hero->Position(), car.Position()), 4) << "he is not beside the car";
    Screenshot("stepped-out");
}

// Out of his car, the get-in button comes back a few seconds later beside it; on a touch screen a tap on it takes him
// in again, and a tap on the get-out button lets him out.
TEST_F(VehiclesPlayTest, AfterARideTheGetInButtonComesBackAndATapTakesHimInAgain) {
    DrivableVehicle* parkedCar = Parked("Sedan");
    ASSERT_NE(parkedCar, nullptr);
    DrivableVehicle& car = *parkedCar;
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    Seconds(1);
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 3));
    engine::Object* button = interactions->GetInVehicleButton.Get();
    ASSERT_NE(button, nullptr);
    Seconds(2);
    EXPECT_FALSE(button->ActiveInHierarchy()) << "back at once, as he steps out";
    ASSERT_TRUE(WaitFor([&] { return button->ActiveInHierarchy(); }, 6)) << "the get-in button never came back";
    Screenshot("button-back");
    const glm::vec2 at = button->Get<engine::Rect>()->ScreenBounds().Center();
    Touch(0, at);
    Frames(3);
    Lift(0, at);
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 8)) << "the tap did not take him in";
    EXPECT_EQ(interactions->LastDrivableVehicle.Get(), &car);
    // And a tap on the get-out button, once it shows, lets him out.
    engine::Object* out = interactions->GetOutVehicleButton.Get();
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(WaitFor([&] { return out->ActiveInHierarchy() && interactions->IsPossibleGetOut(); }, 8));
    const glm::vec2 door = out->Get<engine::Rect>()->ScreenBounds().Center();
    Touch(0, door);
    Frames(3);
    Lift(0, door);
    EXPECT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 3)) << "the tap did not let him out";
}

// The bike rammed into the taxi at 90 km/h throws its rider off the saddle; it lies smoking by the taxi, not burst,
// and he comes down on the road beside it.
TEST_F(VehiclesPlayTest, AMotorcycleRammedIntoACarThrowsItsRider) {
    DrivableVehicle* parkedBike = Parked("Motorcycle");
    ASSERT_NE(parkedBike, nullptr);
    DrivableVehicle& bike = *parkedBike;
    // Taken 45 m behind the taxi parked on the avenue, in line with it and facing it.
    DrivableVehicle* parkedTaxi = Parked("Taxi");
    ASSERT_NE(parkedTaxi, nullptr);
    DrivableVehicle& taxi = *parkedTaxi;
    Place(bike, taxi.Position() - engine::kForward * 45.0f, engine::kIdentity);
    Frames(2);
    ASSERT_NO_FATAL_FAILURE(GetIn(bike));
    bool thrown = false;
    for (int frame = 0; frame < 60 * 8 && !thrown; ++frame) {
        DriveTowards(bike, taxi.Position(), 90);
        thrown = !interactions->inVehicle;
    }
    ReleaseAll();
    ASSERT_TRUE(thrown) << "still riding at " << bike.Speed() << " km/h at " << bike.Position().x << ", "
                        << bike.Position().z;
    ASSERT_TRUE(bike.Owner().ActiveInHierarchy()) << "the crash blew the bike up";
    EXPECT_FALSE(bike.GetVehicleStatus()->IsDead());
    EXPECT_LT(bike.GetVehicleStatus()->Health.Current, bike.GetVehicleStatus()->Health.Max) << "the crash was free";
    EXPECT_LT(engine::Distance(bike.Position(), taxi.Position()), 4) << "the bike crashed short of the taxi";
    Screenshot("thrown");
    // He lands on the road by the taxi, not up on it: where he lies after 3 s, or where he lay when he got up.
    engine::Object* ragdoll = player->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr) << "he was not thrown as a ragdoll";
    engine::Object* hips = ragdoll->Find("metarig/hips");
    ASSERT_NE(hips, nullptr);
    Vec3 lying = hips->Position();
    for (int frame = 0; frame < 180 && player->CurrentRagdoll(); ++frame) {
        lying = hips->Position();
        Frames(1);
    }
    EXPECT_LT(lying.y, 0.5f) << "the rider lies at " << lying.y << " m";
    const auto below = engine::App().State<engine::Physics>().Raycast(
        {lying + engine::kUp * 3.0f, engine::kDown}, 6,
        {engine::kAllLayers & ~engine::MaskOf(engine::LayerNamed("Character")) &
             ~engine::MaskOf(engine::LayerNamed("SmallDynamic")),
         engine::QueryTriggers::Ignore});
    ASSERT_TRUE(below);
    EXPECT_NE(below->Collider->FindInParents<DrivableVehicle>(), &taxi) << "the rider lies on the taxi";
    Screenshot("lying");
}

// A two-wheeler nobody rides stands on its wheels where it is parked, and again where the hero steps off it.
TEST_F(VehiclesPlayTest, AParkedTwoWheelerStandsAndStandsAgainWhenTheHeroStepsOff) {
    const auto standing = [](const DrivableVehicle& bike) { return engine::Dot(bike.Up(), engine::kUp) > 0.97f; };
    for (const char* name : {"Motorcycle", "Bicycle"}) {
        SCOPED_TRACE(name);
        DrivableVehicle* parked = Parked(name);
        ASSERT_NE(parked, nullptr);
        DrivableVehicle& bike = *parked;
        Seconds(3);
        EXPECT_TRUE(standing(bike)) << "parked, it lies: up " << bike.Up().y;
        const Vec3 beside = bike.Position() - bike.Right() * 3.0f - bike.Forward() * 2.0f;
        hero->SetPosition(beside);
        hero->SetRotation(engine::LookRotation(engine::Normalized(engine::Flat(bike.Position() - beside))));
        Seconds(1);
        Screenshot(std::string(name) + "-parked");
        // Ridden out on the open avenue, away from the cars parked by its place.
        ASSERT_NE(OnTheAvenue(name), nullptr);
        ASSERT_NO_FATAL_FAILURE(GetIn(bike));
        EXPECT_EQ(interactions->LastDrivableVehicle.Get(), &bike);
        Seconds(1);
        Tap(Key::E);
        ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 5)) << "E did not take him off";
        Seconds(4);
        EXPECT_TRUE(standing(bike)) << "left, it falls over: up " << bike.Up().y;
        Screenshot(std::string(name) + "-stepped-off");
    }
}

TEST_F(VehiclesPlayTest, TheBicycleJumps) {
    DrivableVehicle* parkedBike = Parked("Bicycle");
    ASSERT_NE(parkedBike, nullptr);
    DrivableVehicle& bike = *parkedBike;
    ASSERT_NO_FATAL_FAILURE(GetIn(bike));
    Frames(20);
    Screenshot("riding");
    const float ground = bike.Position().y;
    float highest = ground;
    Tap(Key::Space);
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        highest = std::max(highest, bike.Position().y);
    }
    EXPECT_GT(highest - ground, 0.3f);
}

// Out on the avenue's open lane, W pedals the bicycle, each foot up in its turn; let go, he coasts with his feet
// still.
TEST_F(VehiclesPlayTest, WPedalsTheBicycleAndLetGoItCoasts) {
    DrivableVehicle* parkedBike = OnTheAvenue("Bicycle");
    ASSERT_NE(parkedBike, nullptr);
    DrivableVehicle& bike = *parkedBike;
    ASSERT_NO_FATAL_FAILURE(GetIn(bike));
    auto* animator = hero->Get<engine::Animator>();
    EXPECT_TRUE(WaitFor([&] { return animator->CurrentStateName() == "Riding"; }, 0.3f))
        << animator->CurrentStateName();
    const auto feet = [&] {
        return bike.Owner().InverseTransformPoint(animator->Bone("foot.L")->Position()).y -
               bike.Owner().InverseTransformPoint(animator->Bone("foot.R")->Position()).y;
    };
    Press(Key::W);
    float highest = -1, lowest = 1;  ///< metres the left foot is above the right
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        highest = std::max(highest, feet());
        lowest = std::min(lowest, feet());
        if (i == 45) Screenshot("pedalling");
    }
    EXPECT_EQ(animator->CurrentStateName(), "Pedalling");
    Release(Key::W);
    EXPECT_GT(highest, 0.1f) << "his feet do not take turns";
    EXPECT_LT(lowest, -0.1f) << "his feet do not take turns";
    ASSERT_TRUE(interactions->inVehicle) << "he fell off";
    Seconds(0.5f);
    EXPECT_EQ(animator->CurrentStateName(), "Riding") << "he pedals on while coasting";
    EXPECT_GT(bike.Speed(), 3) << "it stopped rather than coasting";
    Screenshot("coasting");
}

TEST_F(VehiclesPlayTest, TheHelicopterLiftsOffFiresAndLands) {
    DrivableVehicle* parkedHeli = Parked("Helicopter");
    ASSERT_NE(parkedHeli, nullptr);
    DrivableVehicle& heli = *parkedHeli;
    const float ground = heli.Position().y;
    ASSERT_NO_FATAL_FAILURE(GetIn(heli));
    Seconds(2.5f);
    Press(Key::Space);
    EXPECT_TRUE(WaitFor([&] { return heli.Position().y > ground + 12; }, 12)) << heli.Position().y;
    Release(Key::Space);
    Seconds(1);
    // The camera keeps its distance behind the whole airframe, tail boom and all.
    const Vec3 eye = engine::Camera::Main()->Owner().Position();
    EXPECT_GT(engine::Distance(eye, heli.Position()), 9) << "the camera sits on the fuselage";
    Screenshot("flying");
    auto* guns = dynamic_cast<DrivableHelicopter&>(heli).Gun()->Get<HelicopterGunController>();
    Press(Key::MouseLeft);
    Seconds(1);
    Release(Key::MouseLeft);
    EXPECT_GT(guns->Minigun()->Shots(), 3);
    // The right button fires its rockets.
    ASSERT_NE(guns->Rockets(), nullptr);
    Press(Key::MouseRight);
    Seconds(1);
    Release(Key::MouseRight);
    EXPECT_GT(guns->Rockets()->Shots(), 0) << "no rocket left its pods";
    Press(Key::Control);
    EXPECT_TRUE(WaitFor([&] { return heli.Position().y < ground + 0.6f; }, 25)) << heli.Position().y;
    Release(Key::Control);
    Seconds(1);
    Tap(Key::E);
    Frames(5);
    EXPECT_FALSE(interactions->inVehicle);
    // Landed, he climbs down through the cabin door, which swings open and shuts behind him.
    engine::Object* door = FindNamed(heli.Owner(), "CabinDoorL");
    ASSERT_NE(door, nullptr);
    const auto swing = [&] { return std::abs(engine::DeltaAngle(0, engine::EulerAngles(door->LocalRotation()).y)); };
    EXPECT_TRUE(WaitFor([&] { return swing() > 50; }, 1)) << "the cabin stays shut";
    Screenshot("cabin-open");
    EXPECT_TRUE(WaitFor([&] { return swing() < 1; }, 3)) << "the cabin is left open";
    Seconds(1);
    Screenshot("out-by-the-helipad");
}

// Set down nose first out of a forward dash, on the helipad and then straddling the avenue's kerb, the helicopter
// comes level on its skids as soon as they touch, rather than resting on their tips as it touched; left there, it
// stays so, on the kerb only as far as the kerb's step leans it.
TEST_F(VehiclesPlayTest, TheHelicopterSetsDownLevelOnItsSkids) {
    DrivableVehicle* parkedHeli = Parked("Helicopter");
    ASSERT_NE(parkedHeli, nullptr);
    DrivableVehicle& heli = *parkedHeli;
    auto& physics = engine::App().State<engine::Physics>();
    const auto tilt = [&] { return engine::Angle(heli.Owner().Up(), engine::kUp); };
    const auto pitch = [&] { return std::abs(90 - engine::Angle(heli.Forward(), engine::kUp)); };
    // Up a little, a touch forward that tips the nose down, and straight down again before it has come back.
    const auto dashAndLand = [&](const char* where, float lean) {
        const float ground = GroundAt(heli.Position());
        Press(Key::Space);
        EXPECT_TRUE(WaitFor([&] { return heli.Position().y > ground + 2; }, 10)) << where << ": it did not lift off";
        Release(Key::Space);
        Press(Key::W);
        Seconds(0.3f);
        Release(Key::W);
        Press(Key::Control);
        // The most it leans on the way down, which it touches down with.
        float touched = 0;
        EXPECT_TRUE(WaitFor(
            [&] {
                touched = std::max(touched, tilt());
                return heli.Position().y < GroundAt(heli.Position()) + 0.3f;
            },
            10))
            << where << ": it never came down";
        Release(Key::Control);
        EXPECT_GT(touched, 5) << where << ": it came down level already, so the landing shows nothing";
        Seconds(1.5f);
        Screenshot(fmt::format("landed-{}", where));
        EXPECT_LT(tilt(), lean + 2) << where << ": it rests tilted on the ground, touched down at " << touched;
        Tap(Key::E);
        ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 5));
        Seconds(4);
        Screenshot(fmt::format("left-{}", where));
        EXPECT_LT(tilt(), lean + 2) << where << ": left, it tipped over on its skids";
        EXPECT_LT(pitch(), 2) << where << ": left, it rests nose or tail down";
    };
    ASSERT_NO_FATAL_FAILURE(GetIn(heli));
    Seconds(2.5f);
    dashAndLand("helipad", 0);
    // The avenue south of the taxi rank, where the pavement's kerb runs along the lane: along it the first stretch
    // clear of trees, posts and parked cars, the kerb's edge found across the lane, and the helicopter stood over it
    // facing along the street, a skid either side. It comes down on it straight, tipped only by the kerb.
    const float street = GroundAt({4.2f, 0, -128});
    const engine::QueryOptions inTheWay{engine::kAllLayers & ~(engine::MaskOf(engine::LayerNamed("Terrain")) |
                                                               engine::MaskOf(engine::LayerNamed("Character")) |
                                                               engine::MaskOf(engine::LayerNamed("CollisionSensor")) |
                                                               engine::MaskOf(engine::LayerNamed("CameraObstacle")) |
                                                               engine::MaskOf(engine::LayerNamed("BuildingInside"))),
                                        engine::QueryTriggers::Ignore};
    Vec3 spot(0);
    float lean = 0;
    for (float z = -100; z > -200 && spot == Vec3(0); z -= 2) {
        float kerb = 0;
        for (float x = 4.2f; x < 12 && kerb == 0; x += 0.05f) {
            if (GroundAt({x, 0, z}) > street + 0.08f) kerb = x;
        }
        if (kerb == 0) continue;
        const float step = GroundAt({kerb + 0.5f, 0, z}) - street;
        if (step > 0.3f) continue;
        std::vector<engine::Collider*> found =
            physics.OverlapBox({kerb, street + 3, z}, {2.5f, 2.6f, 6}, engine::kIdentity, inTheWay);
        std::erase_if(found, [&](engine::Collider* c) { return c->AttachedBody() == heli.MainRigidbody(); });
        if (!found.empty()) continue;
        spot = {kerb, street + 0.3f, z};
        lean = std::atan(step / 1.4f) * engine::kRadToDeg;
    }
    ASSERT_NE(spot, Vec3(0)) << "no clear stretch of kerb along the avenue";
    Place(heli, spot, engine::Euler({0, 180, 0}));
    Seconds(3);
    ASSERT_NO_FATAL_FAILURE(GetIn(heli));
    Seconds(2.5f);
    Press(Key::Space);
    EXPECT_TRUE(WaitFor([&] { return heli.Position().y > street + 3; }, 10)) << "it did not lift off the kerb";
    Release(Key::Space);
    Press(Key::Control);
    EXPECT_TRUE(WaitFor([&] { return heli.Position().y < GroundAt(heli.Position()) + 0.3f; }, 10));
    Release(Key::Control);
    Seconds(1.5f);
    Screenshot("landed-kerb");
    EXPECT_LT(tilt(), lean + 2) << "it rests tipped on the kerb";
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 5));
    Seconds(4);
    Screenshot("left-kerb");
    EXPECT_LT(tilt(), lean + 2) << "left on the kerb, it tipped over on its skids";
    EXPECT_LT(pitch(), 2) << "left on the kerb, it rests nose or tail down";
}

TEST_F(VehiclesPlayTest, TheTankPivotsAndFires) {
    DrivableVehicle* parkedTank = Parked("Tank");
    ASSERT_NE(parkedTank, nullptr);
    DrivableVehicle& tank = *parkedTank;
    ASSERT_NO_FATAL_FAILURE(GetIn(tank));
    const Vec3 start = tank.Position();
    const float heading = engine::EulerAngles(tank.Rotation()).y;
    // Its tracks run as it turns: the plates of the left one slide along it.
    engine::Object* plate = FindNamed(tank.Owner(), "TreadL3");
    ASSERT_NE(plate, nullptr);
    const float plateAtRest = plate->LocalPosition().z;
    Press(Key::D);
    Seconds(1.5f);
    Screenshot("pivoting");
    // The camera keeps behind and above the turret, out of it, so that the road ahead is seen over it.
    const Vec3 eye = engine::Camera::Main()->Owner().Position();
    const engine::Object* turretBox = tank.Owner().Find("TurretBox");
    ASSERT_NE(turretBox, nullptr);
    EXPECT_GT(engine::Distance(eye, turretBox->Position()), 5) << "the camera sits in the turret";
    Seconds(1.5f);
    Release(Key::D);
    EXPECT_GT(std::abs(engine::DeltaAngle(heading, engine::EulerAngles(tank.Rotation()).y)), 45);
    EXPECT_LT(engine::Distance(engine::Flat(tank.Position()), engine::Flat(start)), 2.5f);
    EXPECT_GT(std::abs(plate->LocalPosition().z - plateAtRest), 0.05f) << "the tracks stand still as it turns";
    auto* turret = dynamic_cast<DrivableTank&>(tank).Gun()->Get<TankGunController>();
    Press(Key::MouseLeft);
    Frames(4);
    Screenshot("shell");
    Seconds(0.25f);
    Release(Key::MouseLeft);
    EXPECT_EQ(turret->Cannon()->Shots(), 1);
    Screenshot("fired");
}

// Each mech sits parked, stands up for the hero, strides on its legs as it walks, fires standing (the bigfoot's
// arm guns kicking), and sits down again when he leaves.
TEST_F(VehiclesPlayTest, BothMechsWalkAndFire) {
    const struct {
        const char* name;
        const char* leg;   ///< a part the walk swings
        const char* body;  ///< a part that comes down as it sits
    } mechs[] = {{"Spider", "spider/Body/LegFR", "spider/Body"},
                 {"Bigfoot", "bigfoot/Pelvis/ThighL", "bigfoot/Pelvis"}};
    for (const auto& [name, legPath, bodyPath] : mechs) {
        DrivableVehicle* parkedMech = Parked(name);
        ASSERT_NE(parkedMech, nullptr);
        DrivableVehicle& mech = *parkedMech;
        engine::Object* leg = mech.Owner().Find(legPath);
        engine::Object* body = mech.Owner().Find(bodyPath);
        ASSERT_NE(leg, nullptr) << name;
        ASSERT_NE(body, nullptr) << name;
        const float sitting = body->LocalPosition().y;
        ASSERT_NO_FATAL_FAILURE(GetIn(mech));
        // It sounds as a machine of its own: servos as it stands up, a hum at rest, heavy feet as it walks, and
        // servos again as it sits down.
        auto* controller = dynamic_cast<MechController*>(mech.Controller());
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(controller->StadUp, nullptr) << name;
        const auto playing = [&](const std::shared_ptr<engine::AudioClip>& clip) {
            return std::ranges::any_of(
                World().FindAllOfType<engine::AudioSource>(),
                [&](const engine::AudioSource* source) { return source->Clip == clip && source->IsPlaying(); });
        };
        EXPECT_TRUE(playing(controller->StadUp)) << name << " stands up without a sound";
        const std::shared_ptr<engine::AudioClip> sitDown = controller->SitDown;
        Seconds(1.8f);
        EXPECT_TRUE(playing(controller->IdleClip)) << name;
        EXPECT_NE(controller->IdleClip, controller->FootStepsClip) << name;
        const float standing = body->LocalPosition().y;
        EXPECT_GT(standing - sitting, 0.5f) << name << " did not stand up";
        const Vec3 start = mech.Position();
        Press(Key::W);
        float swing = 0;
        const engine::Quat rest = leg->LocalRotation();
        for (int i = 0; i < 120; ++i) {
            Frames(1);
            swing = std::max(swing, engine::Angle(leg->LocalRotation(), rest));
            if (i == 50) Screenshot(fmt::format("{}-walking", name));
        }
        EXPECT_TRUE(playing(controller->FootStepsClip)) << name << " walks without its steps";
        Release(Key::W);
        EXPECT_GT(engine::Distance(mech.Position(), start), 4) << name;
        EXPECT_GT(swing, 15) << name << " glides without moving its legs";
        Seconds(1);
        auto* guns = dynamic_cast<DrivableMech&>(mech).GunController();
        auto* legs = mech.Owner().FindInChildren<MechAnimationController>();
        ASSERT_NE(legs, nullptr);
        if (legs->isSpider) {
            // The spider's upper body, its guns with it, turns after the crosshair while its legs stand.
            engine::Object* upper = dynamic_cast<DrivableMech&>(mech).rotatedPart.Get();
            ASSERT_NE(upper, nullptr);
            const float facing = engine::EulerAngles(upper->Rotation()).y;
            for (int i = 0; i < 8; ++i) {
                MoveMouse({10, 0});
                Frames(1);
            }
            Seconds(0.8f);
            EXPECT_GT(std::abs(engine::DeltaAngle(facing, engine::EulerAngles(upper->Rotation()).y)), 10)
                << "the upper body does not follow the crosshair";
            Screenshot("Spider-turned");
        }
        Press(Key::MouseLeft);
        bool kicked = false;
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            kicked |= legs->Animator()->IsInState("Fire");
            if (i == 20) Screenshot(name);
        }
        Release(Key::MouseLeft);
        int shots = 0;
        for (const auto& gun : guns->Guns()) shots += gun->Shots();
        EXPECT_GT(shots, 0) << name;
        // The spider has no firing pose; the bigfoot's arm guns kick as they fire.
        EXPECT_EQ(kicked, std::string_view(name) == "Bigfoot") << name;
        // The right button sends the launcher's missile.
        ASSERT_NE(guns->Launcher(), nullptr) << name;
        Press(Key::MouseRight);
        Seconds(1);
        Release(Key::MouseRight);
        EXPECT_GT(guns->Launcher()->Shots(), 0) << name << "'s launcher did not fire";
        Tap(Key::E);
        ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 2));
        EXPECT_TRUE(playing(sitDown)) << name << " sits down without a sound";
        Seconds(3);
        EXPECT_LT(body->LocalPosition().y, standing - 0.5f) << name << " did not sit down";
        EXPECT_FALSE(legs->Animator()->Enabled()) << name;
        Screenshot(fmt::format("{}-parked", name));
    }
}

// On a touch screen the bigfoot shows two turn buttons, and a tap on one stamps it a quarter round; the spider, which
// steers its way round, shows none, and the turn keys leave it facing as it was.
TEST_F(VehiclesPlayTest, TheBigfootTurnsAQuarterByItsTouchButtonsTheSpiderHasNone) {
    for (const char* name : {"Bigfoot", "Spider"}) {
        SCOPED_TRACE(name);
        const bool bigfoot = std::string_view(name) == "Bigfoot";
        DrivableVehicle* parkedMech = Parked(name);
        ASSERT_NE(parkedMech, nullptr);
        DrivableVehicle& mech = *parkedMech;
        ASSERT_NO_FATAL_FAILURE(GetIn(mech));
        Seconds(2);
        auto* panel = World().FindOfType<MechControlPanel>();
        ASSERT_NE(panel, nullptr);
        engine::Object* right = panel->Owner().Find("Buttons/TurnRight");
        engine::Object* left = panel->Owner().Find("Buttons/TurnLeft");
        ASSERT_TRUE(right && left);
        EXPECT_EQ(right->ActiveInHierarchy(), bigfoot);
        EXPECT_EQ(left->ActiveInHierarchy(), bigfoot);
        const float facing = engine::EulerAngles(mech.Rotation()).y;
        if (bigfoot) {
            Screenshot("turn-buttons");
            const glm::vec2 at = right->Get<engine::Rect>()->ScreenBounds().Center();
            Touch(0, at);
            Frames(3);
            Lift(0, at);
        } else {
            Tap(Key::C);
        }
        Seconds(2);
        const float turned = engine::DeltaAngle(facing, engine::EulerAngles(mech.Rotation()).y);
        if (bigfoot) {
            EXPECT_NEAR(turned, 90, 10) << "the button does not turn it a quarter to its right";
        } else {
            EXPECT_NEAR(turned, 0, 5) << "the spider stamped round";
        }
        Tap(Key::E);
        ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 2));
        Seconds(1);
        EXPECT_FALSE(right->ActiveInHierarchy()) << "the turn buttons stay after he got out";
    }
}

TEST_F(VehiclesPlayTest, TheArmedCarsThreeButtonsFireHoodRoofAndTrunk) {
    DrivableVehicle* parkedCar = Parked("Armored");
    ASSERT_NE(parkedCar, nullptr);
    DrivableVehicle& car = *parkedCar;
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    auto* slots = dynamic_cast<DrivableCarWithGuns&>(car).SlotsController.Get();
    ASSERT_NE(slots->GunController(), nullptr);
    auto shots = [&](CarPlaceType place) {
        int total = 0;
        for (VehicleLauncher* launcher : slots->GunController()->LaunchersAt(place)) total += launcher->Shots();
        return total;
    };
    Seconds(0.5f);
    Screenshot("buttons");
    // The roof turret follows the camera round, and the orange crosshair shows where its barrel would hit.
    engine::Object* crosshair = World().Find("Interface/Hud/CarCrosshair");
    ASSERT_NE(crosshair, nullptr);
    EXPECT_TRUE(crosshair->ActiveInHierarchy()) << "no crosshair for the turret";
    auto* roof = slots->GunController()->LaunchersAt(CarPlaceType::Roof).front();
    // The hero looks up from the street in front of the car, which lies below what the barrel can dip to.
    for (int i = 0; i < 10; ++i) {
        MoveMouse({0, 8});
        Frames(1);
    }
    // The turret turns to the camera's far aim and the barrel lifts or dips to the point: it is the barrel's pitch
    // that follows what the crosshair shows (a near point may lie a little aside of a turret that the camera sees
    // from off its axis).
    const auto pitchOf = [](const Vec3& direction) {
        return std::asin(std::clamp(engine::Normalized(direction).y, -1.0f, 1.0f)) * engine::kRadToDeg;
    };
    const auto barrelOnTarget = [&] {
        const auto hit = slots->GunController()->HitPosition();
        return hit && std::abs(pitchOf(roof->Forward()) - pitchOf(*hit - roof->Position())) < 3;
    };
    const auto offTarget = [&] {
        const auto hit = slots->GunController()->HitPosition();
        return hit ? fmt::format("{} degrees off the point {} m away",
                                 engine::Angle(roof->Forward(), *hit - roof->Position()),
                                 engine::Distance(*hit, roof->Position()))
                   : std::string("no point");
    };
    EXPECT_TRUE(WaitFor(barrelOnTarget, 2)) << "the barrel does not point where the crosshair shows: " << offTarget();
    const float heading = engine::EulerAngles(roof->Owner().Rotation()).y;
    for (int i = 0; i < 20; ++i) {
        MoveMouse({12, 0});
        Frames(1);
    }
    Seconds(1.5f);
    EXPECT_GT(std::abs(engine::DeltaAngle(heading, engine::EulerAngles(roof->Owner().Rotation()).y)), 20)
        << "the turret does not follow the camera";
    Screenshot("turret");
    const struct {
        Key key;
        CarPlaceType place;
    } buttons[] = {
        {Key::MouseLeft, CarPlaceType::Hood}, {Key::MouseRight, CarPlaceType::Roof}, {Key::V, CarPlaceType::Trunk}};
    for (const auto& button : buttons) {
        const int before[] = {shots(CarPlaceType::Hood), shots(CarPlaceType::Roof), shots(CarPlaceType::Trunk)};
        Press(button.key);
        Frames(3);
        Release(button.key);
        Frames(2);
        const int after[] = {shots(CarPlaceType::Hood), shots(CarPlaceType::Roof), shots(CarPlaceType::Trunk)};
        for (int i = 0; i < 3; ++i) {
            const bool fired = after[i] > before[i];
            EXPECT_EQ(fired, static_cast<int>(buttons[i].place) == static_cast<int>(button.place))
                << "button for place " << static_cast<int>(button.place) << ", gun " << i;
        }
    }
    // The panel counts the trunk's rockets down, and the hood gun's heat shows under its button.
    auto* controls = World().FindOfType<WeaponControlPanel>();
    ASSERT_NE(controls, nullptr);
    engine::Object* panel = &controls->Owner();
    auto* rockets =
        panel->Find("Weapons/Trunk/Ammo") ? panel->Find("Weapons/Trunk/Ammo")->Get<engine::Text>() : nullptr;
    ASSERT_NE(rockets, nullptr);
    int left = 0;
    for (VehicleLauncher* launcher : slots->GunController()->LaunchersAt(CarPlaceType::Trunk)) left += launcher->Ammo();
    EXPECT_GT(left, 0);
    EXPECT_EQ(rockets->Content, std::to_string(left));
    EXPECT_LT(left, 24) << "no rocket was counted off";
    engine::Object* heat = panel->Find("Weapons/Hood/Heat");
    ASSERT_NE(heat, nullptr);
    EXPECT_TRUE(heat->ActiveInHierarchy()) << "no heat bar for the hood gun";
    // The hood gun is a car machine gun: its rounds fly off ahead of the car as projectiles.
    const std::vector<VehicleLauncher*> hood = slots->GunController()->LaunchersAt(CarPlaceType::Hood);
    ASSERT_FALSE(hood.empty());
    for (VehicleLauncher* barrel : hood) ASSERT_NE(barrel->Gun(), nullptr) << "the hood gun fires through its own gun";
    // The car is parked nose to a wall, which its rounds strike within the step they leave in: it backs off into the
    // street first, so that they are seen in flight.
    const Vec3 parkedAt = car.Position();
    Press(Key::S);
    EXPECT_TRUE(WaitFor([&] { return engine::Distance(car.Position(), parkedAt) > 5; }, 6))
        << "the car does not back away from the wall";
    Release(Key::S);
    EXPECT_TRUE(WaitFor([&] { return std::abs(car.Speed()) < 1; }, 6)) << car.Speed() << " km/h";
    const int loaded = hood.front()->Gun()->AmmoInCartridgeCount();
    int rounds = 0;
    float fastest = 0;
    // The wall it faces is struck: the scene's sparks fly where the rounds land.
    const auto* sparks = World().Find("HitEffects/Sparks/Burst")->Get<engine::ParticleSystem>();
    size_t sparked = 0;
    Press(Key::MouseLeft);
    WaitFor(
        [&] {
            if (sparked == 0 && !sparks->Particles().empty()) {
                // They fly off the wall behind the view while it looks back at the car: a look at them, held still.
                engine::Object& view = CameraManager::Instance()->CameraStack->Owner();
                const Vec3 was = view.Position();
                const engine::Quat turned = view.Rotation();
                const Vec3 at = sparks->Particles().front().Position;
                const Vec3 eye = at + engine::Normalized(engine::Flat(car.Position() - at)) * 3.0f + engine::kUp;
                World().Time().SetScale(0);
                view.SetPosition(eye);
                view.SetRotation(engine::LookRotation(engine::Normalized(at - eye)));
                Frames(1);
                Screenshot("hood-sparks");
                view.SetPosition(was);
                view.SetRotation(turned);
                World().Time().SetScale(1);
            }
            sparked = std::max(sparked, sparks->Particles().size());
            std::array<BallisticProjectile*, 16> flying{};
            const int count = PoolManager::Instance().GetItemInUse(std::span<BallisticProjectile*>(flying));
            for (int i = 0; i < count; ++i) {
                const engine::Rigidbody* body = flying[i]->Get<engine::Rigidbody>();
                if (!flying[i]->Owner().Name.starts_with("CarRound") || !body) continue;
                if (++rounds == 3) Screenshot("hood-rounds");
                fastest = std::max(fastest, engine::Dot(body->Velocity(), hood.front()->Forward()));
            }
            return false;
        },
        2);
    const float warm = panel->Find("Weapons/Hood/Heat/Bar")->Get<engine::Image>()->FillAmount;
    Release(Key::MouseLeft);
    EXPECT_GT(warm, 0.1f) << "held fire does not warm the hood gun's bar";
    EXPECT_LT(hood.front()->Gun()->AmmoInCartridgeCount(), loaded - 5) << "the rounds come off the gun's cartridge";
    EXPECT_GT(rounds, 0) << "no round flew";
    EXPECT_GT(fastest, 100) << "its rounds fly off along the barrel, quick";
    EXPECT_GT(sparked, 0u) << "its rounds strike sparks off the wall";
    Screenshot("ammo-and-heat");
    // On a touch screen each place's own button fires it.
    Seconds(8);
    for (const auto& button : buttons) {
        const char* name = button.place == CarPlaceType::Hood   ? "Weapons/Hood"
                           : button.place == CarPlaceType::Roof ? "Weapons/Roof"
                                                                : "Weapons/Trunk";
        engine::Object* widget = panel->Find(name);
        ASSERT_TRUE(widget && widget->ActiveInHierarchy()) << name << " is not on screen";
        const glm::vec2 at = widget->Get<engine::Rect>()->ScreenBounds().Center();
        const int before[] = {shots(CarPlaceType::Hood), shots(CarPlaceType::Roof), shots(CarPlaceType::Trunk)};
        Touch(0, at);
        Frames(3);
        Lift(0, at);
        Frames(2);
        const int after[] = {shots(CarPlaceType::Hood), shots(CarPlaceType::Roof), shots(CarPlaceType::Trunk)};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(after[i] > before[i], buttons[i].place == button.place) << "the " << name << " button, gun " << i;
        }
    }
}

// A car worn down stage by stage shows each: smoke from under the bonnet, then flames over it that burn it out, then
// the blast and its wreck. The hero watches from the pavement.
TEST_F(VehiclesPlayTest, ADamagedCarSmokesThenBurnsInFlamesThenBlowsUp) {
    DrivableVehicle* parked = Parked("Sedan");
    ASSERT_NE(parked, nullptr);
    DrivableVehicle& car = *parked;
    VehicleStatus& status = *car.GetVehicleStatus();
    // Seen past the hero, a few steps off, as the camera looks now.
    const Vec3 look = engine::Normalized(engine::Flat(engine::Camera::Main()->Owner().Forward()));
    hero->SetPosition(car.Position() - look * 8.0f - engine::Cross(engine::kUp, look) * 2.5f);
    Seconds(1);
    // The effect the car shows now, and how many of its particles and its children's are alive.
    const auto shown = [&] {
        engine::Object* point = status.SmokePoint.Get();
        size_t particles = 0;
        if (point) {
            for (auto* system : point->FindAllInChildren<engine::ParticleSystem>())
                particles += system->Particles().size();
        }
        return particles;
    };
    const auto hit = [&](float share) {
        status.OnHit(DamageType::Instant, nullptr, status.Health.Max * share, car.Position(), engine::kUp, 0);
    };
    hit(0.55f);
    Seconds(2);
    EXPECT_EQ(status.CurrentSmokeState(), SmokeState::Medium);
    EXPECT_GT(shown(), 8u) << "no smoke";
    EXPECT_FALSE(status.Burned());
    Screenshot("smoking");

    hit(0.25f);
    Seconds(1.5f);
    ASSERT_TRUE(status.Burned());
    EXPECT_EQ(status.CurrentSmokeState(), SmokeState::Critical);
    std::vector<engine::ParticleSystem*> flames;
    for (auto* system : status.SmokePoint->FindAllInChildren<engine::ParticleSystem>()) {
        if (system->Particles().size() > 20) flames.push_back(system);
    }
    EXPECT_FALSE(flames.empty()) << "no flames";
    Screenshot("burning");

    engine::Object* copy = &car.Owner();
    ASSERT_TRUE(WaitFor([&] { return !copy->ActiveInHierarchy(); }, 40)) << status.Health.Current << " left";
    Frames(4);
    Screenshot("exploding");
    ASSERT_NE(status.DestroyedObject(), nullptr);
    EXPECT_TRUE(status.DestroyedObject()->ActiveInHierarchy()) << "no wreck";
    Seconds(2);
    Screenshot("wreck");
}

// A car set burning with the hero at the wheel warns him as it burns: its engine is dead, flames stand over the bonnet
// and the ring round its icon flashes red at each second's burn, the time he has to get out. He stays, and the blast
// that ends the car ends him, whatever health he had.
TEST_F(VehiclesPlayTest, AtTheWheelOfABurningCarTheRingFlashesAtEachSecondsBurnUntilTheBlastKillsHim) {
    DrivableVehicle* parked = Parked("Sedan");
    ASSERT_NE(parked, nullptr);
    DrivableVehicle& car = *parked;
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    engine::Object* panel = interactions->CarHealthPanel.Get();
    ASSERT_TRUE(WaitFor([&] { return panel->ActiveInHierarchy(); }, PlayerInteractionsManager::kCarPanelDelay + 1));
    const engine::Object* flash = panel->Find("Flash");
    ASSERT_NE(flash, nullptr);
    const auto flashed = [&] { return flash->Get<engine::CanvasGroup>()->Alpha > 0.5f; };
    VehicleStatus& status = *car.GetVehicleStatus();
    status.OnHit(DamageType::Instant, nullptr, status.Health.Current - status.Health.Max * 0.22f, car.Position(),
                 engine::kUp, 0);
    ASSERT_TRUE(status.Burned());
    // The feed tells him at once, and once, that it burns and he should get out.
    const auto warnings = [&] {
        int shown = 0;
        for (const auto& line : game::InGameLogManager::Instance().Shown())
            if (line && line->Get<engine::Text>()->Content == "On fire! Get out") ++shown;
        return shown;
    };
    EXPECT_TRUE(WaitFor([&] { return warnings() > 0; }, 0.5f)) << "nothing told him the car burns";
    Seconds(0.6f);
    Screenshot("told-to-get-out");

    // Four seconds of W: the car does not move off, and the ring flashes once a second.
    const Vec3 start = car.Position();
    int flashes = 0;
    bool wasUp = flashed();
    Press(Key::W);
    for (int frame = 0; frame < 60 * 4; ++frame) {
        Frames(1);
        if (flashed() && !wasUp) ++flashes;
        wasUp = flashed();
        if (frame == 60 * 2) Screenshot("burning-at-the-wheel");
    }
    Release(Key::W);
    EXPECT_LT(engine::Distance(car.Position(), start), 1.5f) << "a burning car drove off";
    EXPECT_GE(flashes, 3) << "the ring did not warn of the burning";
    EXPECT_LE(warnings(), 1) << "the warning came again each second";
    EXPECT_LE(flashes, 5);
    EXPECT_FALSE(player->IsDead());

    engine::Object* copy = &car.Owner();
    const Vec3 stood = car.Position();
    // His death is told as the blast of his car, not as a nameless blow.
    const support::ExpectedLog told(fmt::format("knocked out: Explosion of 35 by {}", status.Owner().Path()),
                                    engine::LogLevel::Info);
    ASSERT_TRUE(WaitFor([&] { return !copy->ActiveInHierarchy(); }, 40)) << status.Health.Current << " left";
    Frames(10);
    Screenshot("blown-up-at-the-wheel");
    EXPECT_TRUE(player->IsDead()) << "he sat through the blast and lives";
    EXPECT_FALSE(interactions->inVehicle);
    // He lies beside the wreck, out of the car, not in its seat under it.
    ASSERT_NE(player->CurrentRagdoll(), nullptr);
    EXPECT_GT(engine::Distance(engine::Flat(interactions->GetPlayerPosition()), engine::Flat(stood)), 1.2f)
        << "he died in the seat";
}

// Each kind that blows up leaves a wreck of its own shape where it stood, not another kind's borrowed shell. The
// hero watches from a few steps off, within the blast: thrown by it, his ragdoll must come to rest and get up, or the
// wake-up's damage would kill him and his death would send the vehicles parked round him back to the pool.
TEST_F(VehiclesPlayTest, EachKindLeavesAWreckOfItsOwnShape) {
    std::set<std::string> wrecks;
    for (const char* name : {"Sedan", "Hatch", "RoboCar", "Helicopter", "Tank", "Spider", "Bigfoot", "Bicycle"}) {
        DrivableVehicle* parked = Parked(name);
        ASSERT_NE(parked, nullptr);
        DrivableVehicle& vehicle = *parked;
        VehicleStatus& status = *vehicle.GetVehicleStatus();
        // The hero watches along the camera's view, as near as need be for nothing to stand between.
        const Vec3 at = vehicle.Position();
        const Vec3 look = engine::Normalized(engine::Flat(engine::Camera::Main()->Owner().Forward()));
        float away = 5;
        for (const float distance : {12.0f, 9.0f, 7.0f}) {
            const auto hit = engine::App().State<engine::Physics>().Raycast(
                {at + engine::kUp * 1.5f - look * distance, look}, distance - 3,
                {engine::kAllLayers & ~engine::MaskOf(engine::LayerNamed("Character")), engine::QueryTriggers::Ignore});
            if (!hit) {
                away = distance;
                break;
            }
        }
        hero->SetPosition(at - look * away - engine::Cross(engine::kUp, look) * 2.0f + engine::kUp * 0.5f);
        hero->SetRotation(engine::LookRotation(look));
        // Each blast from full health: one blast this near takes most of it.
        player->Health.Set(player->Health.Max);
        Seconds(1.5f);
        status.OnHit(DamageType::Instant, nullptr, status.Health.Max * 2, at, engine::kUp, 0);
        ASSERT_TRUE(WaitFor([&] { return !vehicle.Owner().ActiveInHierarchy(); }, 2)) << name << " did not blow up";
        engine::Object* wreck = status.DestroyedObject();
        ASSERT_NE(wreck, nullptr) << name;
        EXPECT_TRUE(wreck->ActiveInHierarchy()) << name;
        EXPECT_TRUE(wrecks.insert(wreck->Name).second) << name << " borrows the wreck " << wreck->Name;
        Seconds(1.5f);
        EXPECT_LT(engine::Distance(engine::Flat(wreck->Position()), engine::Flat(at)), 6)
            << name << "'s wreck flew off";
        Screenshot(fmt::format("{}-wreck", name));
        // Thrown, he gets up by himself once his body lies still.
        ASSERT_TRUE(WaitFor([&] { return player->IsDead() || !player->CurrentRagdoll(); }, 15))
            << "the blast of the " << name << " threw the hero, who never got up";
        ASSERT_FALSE(player->IsDead()) << "the blast of the " << name << " killed the hero";
        Screenshot(fmt::format("{}-watcher", name));
        Seconds(status.ReplacementDestroyTime);
    }
}

// Every parked vehicle stands on one level surface, all its wheels on the road and none on the kerb, and can be
// driven away: a clear lane as wide as it is, low to high, ahead of it or behind it.
TEST_F(VehiclesPlayTest, EveryParkedVehicleStandsLevelWithAWayOut) {
    auto& physics = engine::App().State<engine::Physics>();
    const engine::QueryOptions scenery = Scenery();
    engine::Object* places = World().Find("Vehicles");
    ASSERT_NE(places, nullptr);
    int checked = 0;
    for (const auto& owned : places->Children()) {
        engine::Object* place = owned.get();
        if (!place->Get<VehicleParking>()) continue;
        DrivableVehicle* vehicle = Parked(place->Name.c_str());
        if (!vehicle) continue;
        ++checked;
        const auto wheels = vehicle->Owner().FindAllInChildren<engine::WheelCollider>();
        float lowest = 100, highest = -100;
        for (const engine::WheelCollider* wheel : wheels) {
            const float ground = GroundAt(wheel->Owner().Position(), 2);
            lowest = std::min(lowest, ground);
            highest = std::max(highest, ground);
        }
        if (!wheels.empty()) {
            EXPECT_LT(highest - lowest, 0.03f) << place->Name << " stands with a wheel up a kerb";
        }
        // The lane: rays a hand apart across its width, from just over the kerb to its roof.
        const engine::Bounds box = physics.BoundsOf(*vehicle->GetVehicleStatus()->Owner().Get<engine::Collider>());
        const float half = std::min(box.Extents().x, box.Extents().z);
        std::string blockers;
        const auto clear = [&](const Vec3& way) {
            const Vec3 across = engine::Cross(engine::kUp, way);
            for (float side = -half; side <= half + 0.01f; side += half / 3) {
                for (const float height : {0.2f, 0.6f, 1.0f}) {
                    const Vec3 from = vehicle->Position() + across * side + engine::kUp * height;
                    if (const auto hit = physics.Raycast({from, way}, 8, scenery)) {
                        blockers += fmt::format(" {} at {:.1f}, {:.1f}, {:.1f};", hit->Collider->Owner().Name,
                                                hit->Point.x, hit->Point.y, hit->Point.z);
                        return false;
                    }
                }
            }
            return true;
        };
        const Vec3 ahead = engine::Normalized(engine::Flat(vehicle->Forward()));
        EXPECT_TRUE(clear(ahead) || clear(-ahead)) << place->Name << " is boxed in:" << blockers;
    }
    EXPECT_GE(checked, 10);
}

// In the army yard, at the Bigfoot's legs with the helicopter landed just behind him, its tail at his back, the get-in
// button shows the mech he faces, and E takes it; turned round to the helicopter, the button means that instead.
TEST_F(VehiclesPlayTest, AtAMechsLegsTheButtonAndEMeanTheMechNotTheHelicopterBehindHim) {
    DrivableVehicle* mech = Parked("Bigfoot");
    DrivableVehicle* heli = Parked("Helicopter");
    ASSERT_TRUE(mech && heli);
    // The hero 1.5 m off the mech's left side, facing it; the end of the helicopter's tail a metre behind him.
    const Vec3 side = -mech->Right();
    const Vec3 stand = mech->Position() + side * 2.7f;
    Place(*heli, stand + side * 5.9f, engine::LookRotation(side));
    Seconds(1);
    const float heliGap = heli->DistanceToBody(stand);
    ASSERT_LT(heliGap, 4) << "the helicopter is not within reach behind him";
    hero->SetPosition(stand);
    hero->SetRotation(engine::LookRotation(-side));
    Seconds(1);
    const engine::Object* button = interactions->GetInVehicleButton.Get();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->ActiveInHierarchy()) << "no get-in button at the mech";
    EXPECT_EQ(interactions->LastDrivableVehicle.Get(), mech) << "the button means another vehicle";
    ExpectIcon(interactions->m_EnterButtonIcon.Get(), *mech, "the get-in button");
    Screenshot("at-the-mech");
    // Turned round, he faces the helicopter's tail within reach: that is what he means now.
    hero->SetRotation(engine::LookRotation(side));
    Seconds(0.5f);
    EXPECT_EQ(interactions->LastDrivableVehicle.Get(), heli) << "turned to the helicopter, the button keeps the mech";
    hero->SetRotation(engine::LookRotation(-side));
    Seconds(0.5f);
    Tap(Key::E);
    // A mech takes him in where he stands, with no walk round its legs to a hatch.
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 0.5f)) << "E did not seat him at once";
    EXPECT_EQ(interactions->LastDrivableVehicle.Get(), mech) << "E took him into another vehicle";
    Seconds(1);
    Screenshot("in-the-mech");
}

// Walking off the helipad past the parked helicopter's tail boom, which hangs at his head's height, he is stopped by
// it (or ducks under it) rather than walking through it; nor does his shoulder swing the helicopter round on its
// skids out of his way, as it did while his walk gave way to nothing.
TEST_F(VehiclesPlayTest, TheHeroDoesNotWalkThroughTheHelicoptersTail) {
    DrivableVehicle* parked = Parked("Helicopter");
    ASSERT_NE(parked, nullptr);
    DrivableVehicle& heli = *parked;
    engine::Object* tail = heli.Owner().Find("Tail");
    ASSERT_NE(tail, nullptr);
    const Vec3 across = heli.Right();
    hero->SetPosition(engine::Flat(tail->Position()) + engine::kUp * heli.Position().y + across * 2.5f);
    hero->SetRotation(engine::LookRotation(-across));
    Seconds(1);
    LookAlong(-across);
    Frames(10);
    const Vec3 boomAt = tail->Position();
    Press(Key::W);
    float nearest = 10;
    float lowest = 10;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        Frames(1);
        nearest = std::min(nearest, engine::Dot(hero->Position() - tail->Position(), across));
        if (frame == 90) Screenshot("at-the-tail");
        if (auto* capsule = hero->Get<engine::CapsuleCollider>()) lowest = std::min(lowest, capsule->Height());
    }
    Release(Key::W);
    // Either the boom stops him at its side, or he ducks under it, below its underside.
    const float underside = tail->Position().y - 0.25f - hero->Position().y;
    if (lowest > underside) {
        EXPECT_GT(nearest, 0.2f) << "he walked into the tail boom, his capsule " << lowest << " m tall";
    }
    EXPECT_LT(engine::Distance(tail->Position(), boomAt), 0.1f) << "he shoved the helicopter's tail out of his way";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The robot sprinting along the street, the camera shaking with his run, turns into a car on the move: the run's
// shake stops with the change, and the car is driven on a steady camera.
TEST_F(VehiclesPlayTest, TheRobotTurnedCarAtASprintLeavesTheRunsShakeBehind) {
    ASSERT_TRUE(TakeTheRobot());
    Player& robot = *PlayerManager::Instance()->Player;
    auto* transformer = robot.Get<Transformer>();
    ASSERT_NE(transformer, nullptr);
    Seconds(1);
    interactions->TeleportPlayerToPosition(Vec3(4.2f, 0.1f, -118), glm::quat(glm::radians(Vec3(0, 180, 0))));
    Seconds(2);
    Press(Key::W);
    Press(Key::Shift);
    Seconds(1.5f);
    EffectManager* effects = EffectManager::Instance();
    ASSERT_NE(effects, nullptr);
    const auto shaking = [&] {
        const SprintShake* shake = effects->Get<SprintShake>();
        return shake && shake->Playing();
    };
    ASSERT_TRUE(shaking()) << "his sprint does not shake the camera, so there is nothing to stop";
    Tap(Key::G);
    ASSERT_TRUE(WaitFor([&] { return transformer->currentForm == TransformerForm::Car && interactions->inVehicle; },
                        transformer->timeToTransformation + 2));
    // Shift still held, as a player's finger stays on it.
    Seconds(1);
    Screenshot("car-after-the-sprint");
    EXPECT_FALSE(shaking()) << "the run's shake goes on in the car";
    Release(Key::Shift);
    Release(Key::W);
}

// The robot's car wears the robot's health, a hero's hundred: driven from the hospital across the street into the
// shop front opposite at town speed it is dented, not wrecked, and its health ring shows it.
TEST_F(VehiclesPlayTest, TheRobotsCarDrivenIntoAShopFrontIsDentedNotKilled) {
    ASSERT_TRUE(TakeTheRobot());
    Player& robot = *PlayerManager::Instance()->Player;
    auto* transformer = robot.Get<Transformer>();
    ASSERT_NE(transformer, nullptr);
    Seconds(1);
    interactions->TeleportPlayerToPosition(Vec3(-121.5f, 0.1f, -112), glm::quat(glm::radians(Vec3(0, 180, 0))));
    Seconds(2);
    Tap(Key::G);
    ASSERT_TRUE(WaitFor([&] { return transformer->currentForm == TransformerForm::Car && interactions->inVehicle; },
                        transformer->timeToTransformation + 2));
    DrivableVehicle* car = transformer->Car();
    ASSERT_NE(car, nullptr);
    ASSERT_NE(interactions->CarHealthBar.Get(), nullptr);
    EXPECT_TRUE(interactions->CarHealthBar->Owner().ActiveInHierarchy()) << "the robot's car shows no health ring";
    const float full = robot.Health.Current;
    float fastest = 0;
    bool struck = false;
    for (int step = 0; step < 40 && !struck; ++step) {
        // Pulsed, as a player eases along rather than floors it.
        if (step % 2 == 0) {
            Press(Key::W);
        } else {
            Release(Key::W);
        }
        Seconds(0.2f);
        fastest = std::max(fastest, car->Speed());
        struck = fastest > 20 && car->Speed() < 2;
    }
    Release(Key::W);
    ASSERT_TRUE(struck) << "the car never reached the shop front, fastest " << fastest << " km/h";
    Screenshot("robot-car-at-the-front");
    Seconds(1);
    EXPECT_FALSE(robot.IsDead()) << "a knock at " << fastest << " km/h killed the robot";
    EXPECT_LT(robot.Health.Current, full) << "the knock cost nothing";
    EXPECT_GT(robot.Health.Current, full / 2) << "a knock at " << fastest << " km/h cost more than half its health";
    EXPECT_TRUE(interactions->inVehicle);
}

// Into a wall square on, the robot's car loses what any car loses for its share of health: nothing at a walk, about
// a quarter of the robot's hundred at 10 m/s, and a hard knock at town speed leaves it dented and still running.
TEST_F(VehiclesPlayTest, TheRobotsCarRammedIntoAWallAtAWalkAndAtSpeedKeepsItsRobotAlive) {
    ASSERT_TRUE(TakeTheRobot());
    Player& robot = *PlayerManager::Instance()->Player;
    auto* transformer = robot.Get<Transformer>();
    ASSERT_NE(transformer, nullptr);
    Seconds(1);
    Tap(Key::G);
    ASSERT_TRUE(WaitFor([&] { return transformer->currentForm == TransformerForm::Car && interactions->inVehicle; },
                        transformer->timeToTPose + transformer->timeToTransformation + 1));
    DrivableVehicle* car = transformer->Car();
    ASSERT_NE(car, nullptr);
    // Its health ring stands in the weapon panel's place, alone.
    Seconds(0.5f);
    EXPECT_TRUE(interactions->CarHealthPanel->ActiveInHierarchy());
    EXPECT_FALSE(interactions->WeaponPanel->ActiveInHierarchy()) << "the weapon panel lies under the ring";
    // The hero's own body, put by while the robot's run lasts, is what the aiming sets behind the car.
    const auto wall = AimAtAWall(*car, *hero);
    ASSERT_TRUE(wall) << "no wall in reach of the robot's car";
    Seconds(1);
    struct Knock {
        float Speed;  ///< km/h held up to the wall
        float Least, Most;
    };
    for (const Knock knock : {Knock{6, 0, 0.01f}, Knock{10 * 3.6f, 15, 35}, Knock{16 * 3.6f, 25, 60}}) {
        const float cost = Ram(*car, wall->Point, knock.Speed);
        if (knock.Speed > 50) Screenshot("robot-car-knocked");
        EXPECT_GE(cost, knock.Least) << "at " << knock.Speed << " km/h";
        EXPECT_LE(cost, knock.Most) << "at " << knock.Speed << " km/h";
        ASSERT_FALSE(robot.IsDead()) << "a knock at " << knock.Speed << " km/h killed the robot";
        EXPECT_TRUE(interactions->inVehicle);
    }
    EXPECT_NEAR(interactions->CarHealthBar->current, robot.Health.Current, 0.5f) << "the ring shows another health";
}

// The robot's crate by the start puts the hero into the robot's body; G folds it into its car, which W drives, and
// G unfolds it again; when the run is over the hero's own body comes back.
TEST_F(VehiclesPlayTest, TheRobotFromTheCrateTurnsIntoACarAndBack) {
    PlayerManager& players = *PlayerManager::Instance();
    ASSERT_TRUE(TakeTheRobot());
    auto* item = dynamic_cast<GameItemPlayerChanger*>(ItemsManager::Instance()->GetItem(701));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsActive());
    Player& robot = *players.Player;
    EXPECT_TRUE(robot.IsTransformer);
    auto* transformer = robot.Get<Transformer>();
    ASSERT_NE(transformer, nullptr);
    Seconds(3);
    Screenshot("robot");

    Tap(Key::G);
    ASSERT_TRUE(WaitFor([&] { return transformer->Transformating(); }, 1)) << "G did not start the folding";
    // The figure of the robot sinks between the car's panels as they fold round it.
    engine::Object* figure = transformer->transformationModel->Find("robocar_folding/Figure");
    ASSERT_NE(figure, nullptr);
    Seconds(transformer->timeToTPose + 0.3f);
    const float early = figure->LocalPosition().y;
    Screenshot("folding-starts");
    Seconds(transformer->timeToTransformation / 2 - 0.3f);
    Screenshot("folding");
    Seconds(transformer->timeToTransformation / 4);
    Screenshot("folding-ends");
    EXPECT_LT(figure->LocalPosition().y, early - 1) << "the folding stands still";
    ASSERT_TRUE(WaitFor([&] { return transformer->currentForm == TransformerForm::Car && interactions->inVehicle; },
                        transformer->timeToTransformation + 1))
        << "no car";
    DrivableVehicle* car = transformer->Car();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(interactions->LastDrivableVehicle.Get(), car);
    // One health for both: a hit on the car is a hit on the robot.
    const float before = robot.Health.Current;
    car->GetVehicleStatus()->OnHit(DamageType::Instant, nullptr, 40, car->Position(), engine::kUp, 0);
    Frames(2);
    EXPECT_NEAR(robot.Health.Current, before - 40, 1);
    const Vec3 start = car->Position();
    Press(Key::W);
    Seconds(3);
    Release(Key::W);
    EXPECT_GT(engine::Distance(car->Position(), start), 8) << "the car did not drive";
    // Its health ring stands alone at the top left, where the weapon panel was, as in any car.
    EXPECT_NE(World().Find("Interface/Hud/VehicleHealth"), nullptr) << "no health ring";
    EXPECT_EQ(World().Find("Interface/Hud/Weapon"), nullptr) << "the weapon panel beside the car's ring";
    Screenshot("car");
    Seconds(3);
    const Vec3 parked = car->Position();

    Tap(Key::G);
    Seconds(transformer->timeToTransformation / 4);
    Screenshot("unfolding-starts");
    Seconds(transformer->timeToTransformation / 4);
    Screenshot("unfolding");
    EXPECT_TRUE(transformer->Transformating());
    EXPECT_FALSE(robot.Enabled()) << "the robot is in play before it has unfolded";
    EXPECT_FALSE(transformer->robotModel->ActiveSelf());
    ASSERT_TRUE(Unfolds(*transformer)) << "the car did not unfold";
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_TRUE(robot.Enabled());
    EXPECT_TRUE(transformer->robotModel->ActiveSelf());
    EXPECT_FALSE(car->Owner().ActiveSelf()) << "the car stayed out of the pool";
    EXPECT_LT(engine::Distance(engine::Flat(robot.Position()), engine::Flat(parked)), 2);
    EXPECT_NE(World().Find("Interface/Hud/Weapon"), nullptr) << "on foot, the weapon panel is back";
    EXPECT_EQ(World().Find("Interface/Hud/VehicleHealth"), nullptr) << "the car's ring left behind";
    Seconds(1);
    Screenshot("robot-again");
    EXPECT_GT(WalkedOnW(robot), 1.5f) << "the robot does not walk";

    // The run ends in its time: the hero's own body is back.
    SecondsUndrawn(static_cast<float>(item->Duration));
    Frames(2);
    EXPECT_FALSE(item->IsActive());
    EXPECT_TRUE(players.PlayerIsDefault());
}

// E in the robot's car is the robot's own way out: the car unfolds into the robot, which walks on, in sight.
TEST_F(VehiclesPlayTest, GettingOutOfTheRobotsCarUnfoldsTheRobot) {
    ASSERT_TRUE(TakeTheRobot());
    Player& robot = *PlayerManager::Instance()->Player;
    auto* transformer = robot.Get<Transformer>();
    ASSERT_NE(transformer, nullptr);
    Seconds(2);
    Tap(Key::G);
    ASSERT_TRUE(WaitFor([&] { return transformer->currentForm == TransformerForm::Car && interactions->inVehicle; },
                        transformer->timeToTPose + transformer->timeToTransformation + 1))
        << "no car";
    DrivableVehicle* car = transformer->Car();
    ASSERT_NE(car, nullptr);
    Seconds(1.5f);
    Tap(Key::E);
    ASSERT_TRUE(Unfolds(*transformer)) << "E left the car without unfolding it";
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_TRUE(robot.Enabled()) << "the robot is frozen";
    EXPECT_TRUE(transformer->robotModel->ActiveSelf()) << "the robot is invisible";
    EXPECT_EQ(robot.Owner().Parent(), nullptr) << "the robot rides in its own car";
    EXPECT_FALSE(car->Owner().ActiveSelf()) << "the car stayed out of the pool";
    Seconds(1);
    Screenshot("unfolded");
    EXPECT_GT(WalkedOnW(robot), 1.5f) << "the robot does not walk";
}

// A robot of the traffic leaves its car as the hero's robot does: the car's panels unfold round the figure rising out
// of them, and the robot stands where the car stood, ready to fight.
TEST_F(VehiclesPlayTest, ATrafficRobotsCarUnfoldsIntoItsRobot) {
    PoolManager& pool = PoolManager::Instance();
    // In sight: ahead of the hero and off to his left, out on the road.
    const Vec3 at = hero->Position() + engine::Flat(hero->Forward()) * 12.0f + engine::Flat(hero->Right()) * -3.0f +
                    engine::kUp * 0.1f;
    const engine::Quat heading = engine::LookRotation(engine::Normalized(engine::Flat(hero->Right())));
    auto carKind = App().Assets().Get<engine::Template>("templates/vehicles/TransformerCar.yaml");
    auto robotKind = App().Assets().Get<engine::Template>("templates/npc/robot.yaml");
    engine::Object* madeCar = pool.GetFromPool(*carKind, at, heading);
    ASSERT_NE(madeCar, nullptr);
    const engine::Ref<DrivableVehicle> car(madeCar->Get<DrivableVehicle>());
    ASSERT_TRUE(car);
    Seconds(1);
    const Vec3 stood = car->Position();
    // As its driver does when it stops by the hero: the robot comes out of the pool and unfolds out of the car.
    engine::Object* madeRobot = pool.GetFromPool(*robotKind, stood, car->Rotation());
    ASSERT_NE(madeRobot, nullptr);
    auto* transformer = madeRobot->Get<Transformer>();
    ASSERT_NE(transformer, nullptr);
    transformer->currentForm = TransformerForm::Car;
    transformer->Transform(car.Get(), player);
    ASSERT_TRUE(transformer->Transformating());
    engine::Animator* fold = transformer->transformAnimator.Get();
    ASSERT_NE(fold, nullptr) << "the robot has no unfolding to play";
    engine::Object* figure = transformer->transformationModel->Find("robocar_folding/Figure");
    ASSERT_NE(figure, nullptr);
    Frames(2);
    EXPECT_TRUE(fold->IsInState("Folding"));
    EXPECT_FALSE(transformer->robotModel->ActiveSelf());
    EXPECT_FALSE(car->Owner().ActiveSelf()) << "the car and its unfolding both stand there";
    EXPECT_LT(engine::Distance(engine::Flat(transformer->transformationModel->Position()), engine::Flat(stood)), 0.3f)
        << "the unfolding is not where the car stood";
    const float early = figure->LocalPosition().y;
    Seconds(transformer->timeToTransformation / 2);
    Screenshot("unfolding");
    EXPECT_GT(figure->LocalPosition().y, early + 1) << "the unfolding stands still";
    ASSERT_TRUE(Unfolds(*transformer)) << "the robot never stood up";
    EXPECT_TRUE(transformer->robotModel->ActiveSelf());
    EXPECT_FALSE(transformer->transformationModel->ActiveSelf());
    EXPECT_LT(engine::Distance(engine::Flat(madeRobot->Position()), engine::Flat(stood)), 2);
    Frames(10);
    Screenshot("robot");
}

/// The Sedan by the start, driven with W and steered onto the kerb into the lamp post 16 m ahead; the hero goes far
/// up the avenue until the post's sector is switched off, and back: the post stands in its place again.
TEST_F(VehiclesPlayTest, AFastCarTopplesABakedLampPostWhichStandsAgainWhenTheHeroComesBack) {
    PseudoDynamicObject* lamp = nullptr;
    for (auto* prop : World().FindAllOfType<PseudoDynamicObject>())
        if (engine::Distance(prop->Position(), Vec3(9.35f, 0.1f, -152.08f)) < 0.1f) lamp = prop;
    ASSERT_NE(lamp, nullptr) << "no lamp post on the kerb north of the start";
    const Vec3 standing = lamp->Position();
    DrivableVehicle* car = Parked("Sedan");
    ASSERT_NE(car, nullptr);
    GetIn(*car);
    Screenshot("kerb-props");
    float impact = 0;
    for (int frame = 0; frame < 8 * 60 && !lamp->AlreadyDynamic(); ++frame) {
        DriveTowards(*car, standing, 70);
        impact = car->Speed();
    }
    ASSERT_TRUE(lamp->AlreadyDynamic()) << "the car at " << car->Position().x << ", " << car->Position().z;
    EXPECT_GT(impact, 25) << "km/h";
    ReleaseAll();
    Press(Key::S);
    Seconds(1.5f);
    Release(Key::S);
    // And brings the car to a stand: backing off at 15 km/h or more, he would be thrown out rather than step out.
    const Key brake = car->Speed() > 0 ? Key::S : Key::W;
    Press(brake);
    WaitFor([&] { return std::abs(car->Speed()) < 2; }, 4);
    Release(brake);
    EXPECT_GT(engine::Distance(lamp->Position(), standing), 0.5f) << "it did not fall";
    EXPECT_LT(engine::Dot(lamp->Owner().Up(), engine::kUp), 0.9f) << "it did not fall";
    Screenshot("toppled");

    // He gets out and goes far up the avenue, until the post's sector is put away, and comes back.
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle && player->IsActiveAndEnabled(); }, 5));
    Seconds(0.5f);
    const Vec3 back = hero->Position();
    ASSERT_TRUE(interactions->TeleportPlayerToPosition(Vec3(4.5f, 0.1f, 160), hero->Rotation()));
    EXPECT_TRUE(WaitFor([&] { return !lamp->Owner().ActiveSelf(); }, 5)) << "its sector stayed on";
    ASSERT_TRUE(interactions->TeleportPlayerToPosition(back, hero->Rotation()));
    ASSERT_TRUE(WaitFor([&] { return lamp->Owner().ActiveSelf(); }, 5)) << "its sector never came back";
    EXPECT_FALSE(lamp->AlreadyDynamic());
    EXPECT_LT(engine::Distance(lamp->Position(), standing), 0.01f);
    EXPECT_GT(engine::Dot(lamp->Owner().Up(), engine::kUp), 0.999f);
    Screenshot("standing-again");
}

/// The Sedan, put on the avenue 33 m short of the bench on its kerb, driven into it with W: the bench breaks apart into
/// its planks and frames, and stands whole in its place again once its sector has been away.
TEST_F(VehiclesPlayTest, ACarDrivenFastIntoABenchBreaksItAndTheBenchStandsWholeWhenTheHeroComesBack) {
    ComplexPseudoDynamicObject* bench = nullptr;
    for (auto* prop : World().FindAllOfType<ComplexPseudoDynamicObject>(true))
        if (engine::Distance(prop->Position(), Vec3(9.35f, 0.1f, -247.26f)) < 0.1f) bench = prop;
    ASSERT_NE(bench, nullptr) << "no bench on the kerb south of the start";
    const Vec3 standing = bench->Position();
    DrivableVehicle* car = Parked("Sedan");
    ASSERT_NE(car, nullptr);
    car->Owner().SetPose(Vec3(7.6f, 0.05f, -214), engine::Euler(Vec3(0, 180, 0)));
    Frames(5);
    GetIn(*car);
    ASSERT_TRUE(WaitFor([&] { return bench->Owner().ActiveInHierarchy(); }, 3)) << "its sector is off";
    float impact = 0;
    for (int frame = 0; frame < 10 * 60 && bench->Owner().ActiveSelf(); ++frame) {
        // Along the kerb, up onto it at the bench's road side, past the lamp post before it.
        impact = car->Speed();
        DriveTowards(*car, standing - Vec3(0.2f, 0, 0), 75);
    }
    Screenshot("into-the-bench");
    ASSERT_FALSE(bench->Owner().ActiveSelf()) << "the car at " << car->Position().x << ", " << car->Position().z
                                              << ", the bench " << (bench->AlreadyDynamic() ? "toppled" : "standing")
                                              << " with " << bench->HitEntity->Health.Current << " health";
    EXPECT_GT(impact, 45) << "km/h";
    EXPECT_TRUE(bench->IsDead());
    ReleaseAll();
    // Its planks and end frames fly apart where it stood.
    const auto broken = World().FindAllOfType<PhysModelPseudoDynamicObject>();
    ASSERT_FALSE(broken.empty()) << "no broken bench";
    EXPECT_LT(engine::Distance(engine::Flat(broken.front()->Position()), engine::Flat(standing)), 1.0f);
    // The car drives on through where it stood; he brakes, gets out and looks at what is left, before it goes back
    // to its pool.
    Press(Key::S);
    WaitFor([&] { return car->Speed() < 3; }, 6);
    Release(Key::S);
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle && player->IsActiveAndEnabled(); }, 5));
    LookAt(standing);
    Frames(2);
    Screenshot("broken-bench");

    const Vec3 back = hero->Position();
    ASSERT_TRUE(interactions->TeleportPlayerToPosition(Vec3(4.5f, 0.1f, 160), hero->Rotation()));
    Seconds(4);
    ASSERT_TRUE(interactions->TeleportPlayerToPosition(back, hero->Rotation()));
    ASSERT_TRUE(WaitFor([&] { return bench->Owner().ActiveSelf(); }, 5)) << "it never came back";
    EXPECT_FALSE(bench->IsDead());
    EXPECT_FALSE(bench->AlreadyDynamic());
    EXPECT_LT(engine::Distance(bench->Position(), standing), 0.01f);
    LookAt(standing);
    Frames(2);
    Screenshot("bench-again");
}

/// Money dropped on the lane ahead of the Sedan: driven over with W, it is taken.
TEST_F(VehiclesPlayTest, DrivingOverMoneyOnTheRoadTakesIt) {
    DrivableVehicle* car = Parked("Sedan");
    ASSERT_NE(car, nullptr);
    GetIn(*car);
    auto* money = PickUpManager::Instance().GenerateMoneyOnPoint(car->Position() + car->Forward() * 12.0f);
    ASSERT_NE(money, nullptr);
    const int before = PlayerInfoManager::Money();
    const Vec3 target = money->Position();
    for (int frame = 0; frame < 6 * 60 && money->Owner().ActiveInHierarchy(); ++frame) DriveTowards(*car, target, 25);
    ReleaseAll();
    EXPECT_FALSE(money->Owner().ActiveInHierarchy()) << "the car ran over it and left it";
    EXPECT_GE(PlayerInfoManager::Money() - before, PickUpManager::MinMoney);
    Screenshot("money-taken");
}

// Three seconds of W, then nothing: the car the hero drives rolls to a stop within a few seconds, straight on, and
// stands there for the rest of the minute. Nothing else drives it, whether it was parked or taken from the traffic;
// a player who lets go must not find his car driving itself down the street and into the harbour.
TEST_F(VehiclesPlayTest, LetGoTheCarRollsToAStopStraightOnAndStands) {
    // What the car did in the minute after W was let go.
    struct LetGo {
        float atLetGo = 0;          ///< km/h as W was let go
        float stoppedAfter = -1;    ///< seconds until it stood, or -1
        float gainedMost = 0;       ///< km/h it went faster than its slowest yet, at most
        float turnedMost = 0;       ///< degrees its heading swung from the one at the let-go, while it rolled
        float steeredMost = 0;      ///< degrees a wheel was turned, at most
        float movedAfterStop = 0;   ///< metres it went from where it first stood
        bool driverInside = false;  ///< a traffic driver or a chasing pilot still sat in it
    };
    const auto letGo = [&](DrivableVehicle& car, const char* name) {
        LetGo trace;
        Press(Key::W);
        Seconds(3);
        Release(Key::W);
        trace.atLetGo = car.Speed();
        const Vec3 heading = engine::Flat(car.Forward());
        float slowest = trace.atLetGo;
        Vec3 stood{0};
        // Frame by frame while it rolls; once it stands, a look each second is enough, and the world runs undrawn.
        // The robots are kept back: one coming for him in the minute shoots him and shoves the car with its fall.
        auto* traffic = World().FindOfType<TrafficManager>();
        for (int frame = 1; frame <= 60 * 60; frame += trace.stoppedAfter < 0 ? 1 : 60) {
            if (traffic) traffic->ResetTransformersSpawnTime();
            if (trace.stoppedAfter < 0) {
                Frames(1);
            } else {
                SecondsUndrawn(1);
            }
            const float speed = car.Speed();
            slowest = std::min(slowest, std::abs(speed));
            trace.gainedMost = std::max(trace.gainedMost, std::abs(speed) - slowest);
            for (const engine::WheelCollider* wheel : car.Owner().FindAllInChildren<engine::WheelCollider>(true))
                trace.steeredMost = std::max(trace.steeredMost, std::abs(wheel->SteerAngle));
            if (car.FindInChildren<TrafficDriver>() || car.FindInChildren<Autopilot>()) trace.driverInside = true;
            if (trace.stoppedAfter < 0) {
                trace.turnedMost = std::max(
                    trace.turnedMost, std::abs(engine::SignedAngle(heading, engine::Flat(car.Forward()), engine::kUp)));
                if (std::abs(speed) < 1) {
                    trace.stoppedAfter = static_cast<float>(frame) / 60;
                    stood = car.Position();
                }
            } else {
                trace.movedAfterStop = std::max(trace.movedAfterStop, engine::Distance(car.Position(), stood));
            }
            if (frame % 60 == 0 || trace.stoppedAfter > 0)
                engine::LogInfo("{} {:.0f} s: {:.1f} km/h at {:.1f}, {:.1f}", name, frame / 60.0f, speed,
                                car.Position().x, car.Position().z);
            if (frame == 60) Screenshot(fmt::format("{}-rolling", name));
        }
        Frames(1);
        Screenshot(fmt::format("{}-stood", name));
        return trace;
    };
    const auto expect = [](const LetGo& trace, const char* name) {
        SCOPED_TRACE(name);
        EXPECT_GT(trace.atLetGo, 30) << "three seconds of W did not get it going";
        EXPECT_GE(trace.stoppedAfter, 0) << "it never stopped";
        EXPECT_LT(trace.stoppedAfter, 8) << "it rolled on too long, from " << trace.atLetGo << " km/h";
        EXPECT_LT(trace.gainedMost, 1) << "it sped up again with nobody on the throttle";
        EXPECT_LT(trace.turnedMost, 5) << "it turned with nobody at the wheel";
        EXPECT_LT(trace.steeredMost, 0.5f) << "its wheels steered with nobody at the wheel";
        // The traffic that comes up behind a car standing in its lane may nudge it a little; driving off is more.
        EXPECT_LT(trace.movedAfterStop, 3) << "it drove off again";
        EXPECT_FALSE(trace.driverInside) << "a driver of the city still sits in the hero's car";
    };

    DrivableVehicle* parked = Parked("Sedan");
    ASSERT_NE(parked, nullptr);
    ASSERT_NO_FATAL_FAILURE(GetIn(*parked));
    expect(letGo(*parked, "parked"), "the parked sedan");
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle && player->Motor()->AnimOnGround(); }, 5));

    // A car of the traffic, its driver hauled out: one with the road clear ahead of it for the run, not one standing
    // in a queue at the lights. It heads along its street, not across a crossing on its turn, and its whole width
    // finds the way clear, kerb-high and up: a line down its middle had let one driven askew at the corner's tree.
    constexpr float kRun = 60;              // metres the three seconds of W and the roll after them take, at the most
    constexpr float kAlongStreet = 0.998f;  // the cosine, at least, between its heading and its street's
    constexpr float kHalfWidth = 0.9f;      // metres, a car's
    constexpr float kOverKerbs = 0.2f;      // metres its sweep keeps above the kerbs' tops
    const auto clearAhead = [&](DrivableVehicle& car) {
        const Vec3 ahead = engine::Flat(car.Forward());
        if (std::max(std::abs(ahead.x), std::abs(ahead.z)) < kAlongStreet * engine::Length(ahead)) return false;
        const Vec3 from = car.Position() + engine::kUp * (0.1f + kOverKerbs + kHalfWidth) + ahead * 3.0f;
        return !engine::App()
                    .State<engine::Physics>()
                    .SphereCast({from, ahead}, kHalfWidth, kRun, {engine::kAllLayers, engine::QueryTriggers::Ignore})
                    .has_value();
    };
    // Nor does another car stand by its driver's door, where he is put to get in: E takes the one nearest him, and
    // one halted beside it at the lights was taken in its place.
    const auto clearBeside = [&](DrivableVehicle& car) {
        const Vec3 spot = car.Position() - car.Right() * 3.0f + car.Forward() * 0.4f;
        for (DrivableVehicle* other : DrivableVehicle::Made()) {
            if (other != &car && other->Owner().ActiveInHierarchy() &&
                other->DistanceToBody(spot) < PlayerInteractionsManager::kGetInReach)
                return false;
        }
        return true;
    };
    TrafficDriver* driver =
        TrafficCar([&](TrafficDriver&, DrivableVehicle& car) { return clearAhead(car) && clearBeside(car); });
    ASSERT_NE(driver, nullptr) << "no traffic car with a driver, the road clear ahead and nobody by its door";
    DrivableVehicle* taken = driver->Vehicle();
    // It stops, as at the lights; E by its door hauls its driver out.
    driver->DisableControll();
    taken->MainRigidbody()->SetVelocity(engine::kZero);
    ASSERT_NO_FATAL_FAILURE(GetIn(*taken));
    EXPECT_TRUE(interactions->forceEnter) << "he took the car without hauling its driver out";
    ASSERT_NO_FATAL_FAILURE(WaitForTheGreenAhead(*taken, kRun));
    expect(letGo(*taken, "traffic"), "the traffic car");
}

// On the motorcycle both of the rider's hands hold the grips at the ends of its bars, straight on and with the bars
// turned; a ride at walking pace into a parked car bumps him to a stop and leaves him in the saddle.
TEST_F(VehiclesPlayTest, TheRiderHoldsBothGripsAndABumpAtWalkingPaceLeavesHimOn) {
    DrivableVehicle* parked = nullptr;
    DrivableVehicle* taxi = nullptr;
    ASSERT_NO_FATAL_FAILURE(RideBehindTheTaxi(parked, taxi));
    DrivableVehicle& bike = *parked;
    const VehicleSpecific* seat = bike.Controller() ? bike.Controller()->Specific() : nullptr;
    ASSERT_NE(seat, nullptr);
    const auto named = [](engine::Object& root, std::string_view name) -> engine::Object* {
        std::vector<engine::Object*> open{&root};
        while (!open.empty()) {
            engine::Object* at = open.back();
            open.pop_back();
            if (at->Name == name) return at;
            for (const auto& child : at->Children()) open.push_back(child.get());
        }
        return nullptr;
    };
    engine::Object* bars = named(bike.Owner(), seat->Helm);
    ASSERT_NE(bars, nullptr);
    engine::Object* leftHand = named(*hero, "hand.L");
    engine::Object* rightHand = named(*hero, "hand.R");
    ASSERT_TRUE(leftHand && rightHand) << "no hands in the rider's skeleton";
    // Turned to full lock at a standstill the far grip swings forward past his reach: that hand stretches after it.
    const auto expectOnTheGrips = [&](const char* how, float farReach) {
        const Grips grips = GripsOf(*bars, seat->HelmGrip);
        const float left = engine::Distance(leftHand->Position(), grips.Left);
        const float right = engine::Distance(rightHand->Position(), grips.Right);
        EXPECT_LT(std::min(left, right), 0.08f) << "his near hand is off its grip " << how;
        EXPECT_LT(std::max(left, right), farReach) << "his far hand is off its grip " << how;
    };
    expectOnTheGrips("straight on", 0.08f);
    LookAlong(bike.Forward());
    Frames(20);
    Screenshot("grips");
    Press(Key::D);
    Seconds(0.5f);
    expectOnTheGrips("with the bars turned", 0.2f);
    Screenshot("grips-turned");
    Release(Key::D);
    Frames(20);

    // Walking pace, into the back of the taxi parked down the avenue; a knock at that speed bumps the bike to a stop
    // but does not throw him.
    bool thrown = false;
    bool bumped = false;
    float fastest = 0;
    for (int frame = 0; frame < 60 * 20 && !thrown && !bumped; ++frame) {
        DriveTowards(bike, taxi->Position(), 10);
        fastest = std::max(fastest, bike.Speed());
        thrown = !interactions->inVehicle;
        bumped = fastest > 8 && bike.Speed() < 5;
    }
    ReleaseAll();
    EXPECT_TRUE(bumped) << "it never met the taxi";
    Screenshot("bumped");
    Seconds(2);
    EXPECT_LT(fastest, 15) << "km/h: no walking pace";
    EXPECT_LT(engine::Distance(engine::Flat(bike.Position()), engine::Flat(taxi->Position())), 3.5f)
        << "it stopped short of the taxi";
    EXPECT_FALSE(thrown) << "a bump at " << fastest << " km/h threw him off";
    EXPECT_TRUE(interactions->inVehicle) << "he came off after the bump";
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
}

// Ridden off, the motorcycle carries its rider on its saddle.
TEST_F(VehiclesPlayTest, TheMotorcycleCarriesItsRider) {
    DrivableVehicle* parked = nullptr;
    DrivableVehicle* taxi = nullptr;
    ASSERT_NO_FATAL_FAILURE(RideBehindTheTaxi(parked, taxi));
    DrivableVehicle& bike = *parked;
    float offTheSaddle = 0;
    Press(Key::W);
    for (int frame = 0; frame < 90 && interactions->inVehicle; ++frame) {
        Frames(1);
        offTheSaddle =
            std::max(offTheSaddle, engine::Distance(hero->Position(), bike.VehiclePoints.DriverPosition->Position()));
    }
    Release(Key::W);
    EXPECT_LT(offTheSaddle, 0.1f) << "the bike rode off without him";
    Screenshot("riding");
}

// Riding down the avenue at a town pace, a quick turn takes the motorcycle up over the kerb onto the pavement, past
// the lamp post and the trees along it; the kerb jolts it and a trunk may brush his shoulder, but he stays on.
TEST_F(VehiclesPlayTest, AQuickTurnUpOntoTheKerbLeavesTheRiderOn) {
    struct Case {
        float kmh;
        float turnAt;  ///< z where the turn starts
        float turn;    ///< seconds the turn is held
    };
    DrivableVehicle* parked = Parked("Motorcycle");
    ASSERT_NE(parked, nullptr);
    DrivableVehicle& bike = *parked;
    // The turns that take him up beside the kerb's tree south of the lamp post, or past the post itself.
    for (const Case& ride : {Case{22, -148, 0.25f}, Case{26, -146, 0.25f}, Case{30, -147, 0.25f}, Case{34, -145, 0.25f},
                             Case{28, -149, 0.4f}}) {
        SCOPED_TRACE(fmt::format("{} km/h, {} s turn", ride.kmh, ride.turn));
        // In the lane by the kerb's parking, facing south: the pavement is on his left.
        Place(bike, {4.2f, 0.1f, -118}, engine::Euler({0, 180, 0}));
        Seconds(1);
        if (!interactions->inVehicle) {
            ASSERT_NO_FATAL_FAILURE(GetIn(bike));
        }
        bool thrown = false;
        for (int frame = 0; frame < 60 * 8 && !thrown && bike.Position().z > ride.turnAt; ++frame) {
            Hold(Key::W, bike.Speed() < ride.kmh);
            Frames(1);
            thrown = !interactions->inVehicle;
        }
        ASSERT_FALSE(thrown);
        Hold(Key::A, true);
        for (int frame = 0; frame < static_cast<int>(ride.turn * 60) && !thrown; ++frame) {
            Hold(Key::W, bike.Speed() < ride.kmh);
            Frames(1);
            thrown = !interactions->inVehicle;
        }
        Hold(Key::A, false);
        for (int frame = 0; frame < 60 * 2 && !thrown; ++frame) {
            Hold(Key::W, bike.Speed() < ride.kmh);
            Frames(1);
            thrown = !interactions->inVehicle;
            if (frame == 20) Screenshot(fmt::format("kerb-{}kmh", static_cast<int>(ride.kmh)));
        }
        ReleaseAll();
        EXPECT_FALSE(thrown) << "the kerb threw him off";
        EXPECT_GT(bike.Position().x, 7.5f) << "he never reached the pavement";
        for (int frame = 0; frame < 60 * 4 && !thrown && bike.Speed() > 1; ++frame) {
            Hold(Key::S, true);
            Frames(1);
        }
        Hold(Key::S, false);
        if (thrown) Seconds(4);
    }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

/// The box round a vehicle's solid colliders, in the world.
engine::Bounds BodyOf(const DrivableVehicle& vehicle) {
    engine::Bounds body;
    for (const engine::Collider* collider : vehicle.Owner().FindAllInChildren<engine::Collider>(true)) {
        if (!collider->IsTrigger()) body.Add(collider->WorldBounds());
    }
    return body;
}

/// How far a point stands outside a box; 0 inside it.
float OutsideOf(const engine::Bounds& box, const Vec3& point) {
    return engine::Length(glm::max(glm::max(box.Min - point, point - box.Max), Vec3(0)));
}

}  // namespace

// The chase camera of every kind stands clear of its vehicle, behind and over it, at rest and driving: the van's
// camera, sized for a car and stopped by the van's own roof, sat inside it, where the picture was all red roof, dark
// or blue. The van, last, is driven on, its view turned by the mouse, and backed.
TEST_F(VehiclesPlayTest, EachKindsCameraStandsClearBehindAndOverItAndTheVansAsItDrivesBacksAndTurns) {
    engine::Object& view = CameraManager::Instance()->CameraStack->Owner();
    float nearest = engine::kInfinity;
    const auto watch = [&](const DrivableVehicle& vehicle, const char* what) {
        const float clear = OutsideOf(BodyOf(vehicle), view.Position());
        nearest = std::min(nearest, clear);
        EXPECT_GT(clear, 0.8f) << what << ": the camera " << clear << " m from its body";
    };
    for (const char* kind :
         {"Sedan", "Taxi", "Police", "Bicycle", "Motorcycle", "Armored", "Helicopter", "Tank", "Spider", "Bigfoot"}) {
        SCOPED_TRACE(kind);
        DrivableVehicle* vehicle = Parked(kind);
        ASSERT_NE(vehicle, nullptr);
        // Just out of the last one, he is taken over by the game's own move, not set down.
        interactions->TeleportPlayerToPosition(vehicle->Position() - vehicle->Right() * 6.0f, vehicle->Rotation());
        Seconds(1);
        ASSERT_NO_FATAL_FAILURE(GetIn(*vehicle));
        ASSERT_NE(vehicle->Controller(), nullptr) << "he took another";
        Seconds(1.5f);
        watch(*vehicle, kind);
        EXPECT_GT(view.Position().y, BodyOf(*vehicle).Max.y) << kind << ": the camera is lower than its top";
        Screenshot(fmt::format("seated-{}", kind));
        Tap(Key::E);
        EXPECT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 5));
        Seconds(1);
        // Put out of the game, so that the next E by the next kind does not take this one, the nearer, nor one parked
        // anew in its place.
        vehicle->Owner().SetActive(false);
        Frames(2);
    }
    {
        DrivableVehicle* van = OnTheAvenue("Van");
        ASSERT_NE(van, nullptr);
        ASSERT_NO_FATAL_FAILURE(GetIn(*van));
        Seconds(1.5f);
        const engine::Bounds body = BodyOf(*van);
        EXPECT_GT(view.Position().y, body.Max.y + 0.5f) << "the camera looks into the van's back, not over its roof";
        Screenshot("van-seated");
        Press(Key::W);
        for (int frame = 0; frame < 150; ++frame) {
            Frames(1);
            watch(*van, "driving on");
        }
        Screenshot("van-driving");
        Release(Key::W);
        MoveMouse({240, 0});
        for (int frame = 0; frame < 30; ++frame) {
            Frames(1);
            watch(*van, "turning the view");
        }
        Screenshot("van-turned");
        Press(Key::S);
        for (int frame = 0; frame < 150; ++frame) {
            Frames(1);
            watch(*van, "backing");
        }
        Release(Key::S);
        Screenshot("van-backing");
        EXPECT_TRUE(WaitFor([&] { return std::abs(van->Speed()) < 1; }, 8)) << van->Speed() << " km/h";
        Tap(Key::E);
        EXPECT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 5));
        Seconds(1);
    }
    RecordProperty("nearest", fmt::format("{:.2f}", nearest));
}

// From the moment E puts him in (the driver's door, the saddle's side), the view blends back from where it stood
// behind him on foot to behind the vehicle and stays clear of both bodies on the way: on that first frame the blend
// kept itself in sight of the vehicle's origin, in its floor, and the picture was the road under the car.
TEST_F(VehiclesPlayTest, GettingInTheViewBlendsBackWithoutAFrameInsideTheVehicleOrTheHero) {
    engine::Object& view = CameraManager::Instance()->CameraStack->Owner();
    for (const char* kind : {"Sedan", "Motorcycle"}) {
        SCOPED_TRACE(kind);
        DrivableVehicle* vehicle = OnTheAvenue(kind);
        ASSERT_NE(vehicle, nullptr);
        hero->SetPosition(vehicle->Position() - vehicle->Right() * 3.0f + vehicle->Forward() * 1.0f);
        hero->SetRotation(engine::LookRotation(vehicle->Right()));
        Seconds(1);
        Tap(Key::E);
        ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 6)) << "he did not get in";
        float nearestBody = engine::kInfinity, nearestHead = engine::kInfinity;
        for (int frame = 0; frame < 60; ++frame) {
            nearestBody = std::min(nearestBody, OutsideOf(BodyOf(*vehicle), view.Position()));
            nearestHead =
                std::min(nearestHead, engine::Distance(view.Position(), hero->Position() + engine::kUp * 1.6f));
            if (frame == 0) Screenshot(fmt::format("{}-first-frame", kind));
            Frames(1);
        }
        EXPECT_GT(nearestBody, 0.8f) << "metres from its body";
        EXPECT_GT(nearestHead, 1.5f) << "metres from his head";
        ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 5)) << "never settled in the seat";
        Screenshot(fmt::format("{}-behind", kind));
        Tap(Key::E);
        EXPECT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 5));
        Seconds(1);
        vehicle->Owner().SetActive(false);
        Frames(2);
    }
}

// At a slow phone's seven frames a second, a traffic car taken from its driver, the driver knocked down against its
// front wheel: W alone drives it straight on along its lane, not pulled aside onto the pavement.
TEST_F(VehiclesPlayTest, AtSevenFramesASecondATakenCarHeldOnWGoesStraightPastItsDriverLyingByTheWheel) {
    constexpr float kSlow = 1 / 7.f;
    const auto slow = [&](float seconds) {
        for (float t = 0; t < seconds; t += kSlow) GetHost().Frame(kSlow);
    };
    SecondsUndrawn(1);
    TrafficDriver* driving = TrafficCar([](TrafficDriver& driver, DrivableVehicle& car) {
        return driver.IsControlled && !driver.RoadBlocked() && car.Speed() >= 10;
    });
    ASSERT_NE(driving, nullptr) << "no traffic car on the move with a driver";
    DrivableVehicle& car = *driving->Vehicle();
    hero->SetPosition(car.Position() - car.Right() * 3.0f - car.Forward() * 1.0f);
    hero->SetRotation(engine::LookRotation(car.Right()));
    slow(kSlow);
    Tap(Key::E);
    for (int frame = 0; frame < 7 * 12 && !interactions->IsPossibleGetOut(); ++frame) slow(kSlow);
    ASSERT_TRUE(interactions->IsPossibleGetOut()) << "he never took the wheel";
    // The driver he pulled out, laid down against the front wheel on his side.
    BaseNPC* driver = nullptr;
    float nearest = 5;
    for (BaseNPC* npc : World().FindAllOfType<BaseNPC>()) {
        const float distance = engine::Distance(npc->Owner().Position(), car.Position());
        if (npc->Owner().ActiveInHierarchy() && distance < nearest) nearest = distance, driver = npc;
    }
    ASSERT_NE(driver, nullptr) << "no driver beside the car";
    engine::Object* frontLeft = FindNamed(car.Owner(), "FL");
    ASSERT_NE(frontLeft, nullptr);
    driver->Owner().SetPosition(frontLeft->Position() - car.Right() * 0.3f + car.Forward() * 0.3f);
    auto* body = dynamic_cast<HumanoidStatusNPC*>(driver->StatusNpc.Get());
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->ReplaceOnRagdoll(true), nullptr);
    slow(1.5f);
    Screenshot("driver-down");
    const Vec3 start = car.Position();
    const Vec3 ahead = engine::Flat(car.Forward());
    Press(Key::W);
    slow(2);
    Release(Key::W);
    Screenshot("driven-on");
    const Vec3 moved = car.Position() - start;
    EXPECT_GT(engine::Dot(moved, ahead), 5) << "the car did not drive on";
    EXPECT_LT(std::abs(engine::Dot(moved, engine::Cross(engine::kUp, ahead))), 0.3f) << "metres aside";
    EXPECT_LT(engine::Angle(ahead, engine::Flat(car.Forward())), 3) << "degrees turned";
}

// Standing in a traffic car's lane, the hero makes it stop behind him; E: he walks to its door, throws out the
// driver and sits. Nothing hurts him on the way, and nothing says he was knocked out.
TEST_F(VehiclesPlayTest, ACarThatStopsBehindTheHeroIsTakenWithoutAWordOfAKnockOut) {
    SecondsUndrawn(1);
    std::vector<std::string> knockOuts;
    const engine::LogCapture log([&](engine::LogLevel level, std::string_view line) {
        if (line.find("knocked out") != std::string_view::npos) knockOuts.emplace_back(line);
        support::ExpectedLog::Check(level, line);
    });
    // Knocked out first, and back at the hospital: the death told then is the only one.
    Tap(Key::KeypadMinus);
    ASSERT_TRUE(player->IsDead());
    ASSERT_TRUE(WaitFor([&] { return !player->IsDead() && !World().Find("Interface/Screens/Dead"); }, 15));
    Seconds(3);
    // The car is one of the city round the hospital: one picked before would be put away, out of his sight, while he
    // was away. It drives straight along its lane, whose end lies well past where he will stand, so that he stands
    // in that lane and not on the pavement beyond a corner it is rounding.
    constexpr float kAhead = 16;  // metres from the car to where he stands
    const auto fits = [](TrafficDriver& driver, DrivableVehicle& car) {
        if (!driver.IsControlled || driver.RoadBlocked() || car.Speed() < 10) return false;
        const Vec3 lane = engine::Flat(driver.Target() - driver.StartLine());
        if (engine::Length(lane) < 1) return false;
        const Vec3 along = engine::Normalized(lane);
        return engine::Dot(engine::Normalized(engine::Flat(car.Forward())), along) > 0.998f &&
               engine::Dot(driver.Target() - car.Position(), along) > kAhead + 8;
    };
    TrafficDriver* driving = TrafficCar(fits);
    // Looked for a while: at a given moment every car in sight may be at a corner or a light.
    for (int look = 0; look < 80 && !driving; ++look) {
        SecondsUndrawn(0.25f);
        driving = TrafficCarNow(fits);
    }
    ASSERT_NE(driving, nullptr) << "no traffic car on the move with a driver, along a straight of its lane";
    DrivableVehicle& car = *driving->Vehicle();
    const size_t before = knockOuts.size();
    EXPECT_EQ(before, 1) << "the knock-out is not told once";
    // In its lane, a stretch ahead, facing it.
    hero->SetPosition(car.Position() + engine::Flat(car.Forward()) * kAhead);
    hero->SetRotation(engine::LookRotation(-engine::Flat(car.Forward())));
    const float health = player->Health.Current;
    ASSERT_TRUE(WaitFor([&] { return car.Speed() < 0.5f; }, 8)) << "the car never stopped for him";
    Seconds(0.5f);
    Screenshot("stopped-behind");
    // He walks up to its bonnet, however far off it stopped, and E there.
    Press(Key::W);
    const bool walkedUp = WaitFor(
        [&] { return engine::Distance(engine::Flat(car.Position()), engine::Flat(hero->Position())) < 4.5f; }, 10);
    Release(Key::W);
    ASSERT_TRUE(walkedUp) << "he never reached the car";
    Frames(10);
    Screenshot("walked-up");
    bool died = false;
    Tap(Key::E);
    ASSERT_EQ(interactions->LastDrivableVehicle.Get(), &car) << "E chose another vehicle";
    for (int frame = 0; frame < 60 * 10 && !interactions->IsPossibleGetOut(); ++frame) {
        Frames(1);
        died = died || player->IsDead();
        if (frame % 60 == 0) Screenshot(fmt::format("taking-{}", frame / 60));
    }
    ASSERT_TRUE(interactions->IsPossibleGetOut()) << "he never took the wheel";
    Seconds(1);
    died = died || player->IsDead();
    Screenshot("seated");
    EXPECT_FALSE(died);
    EXPECT_GE(player->Health.Current, health) << "something hurt him";
    EXPECT_EQ(knockOuts.size(), before) << knockOuts.back();
}

// Held on W from a stand, the hatchback goes straight on while the mouse looks about, right and left, a click held
// now and then: the mouse turns the view, never the wheels.
TEST_F(VehiclesPlayTest, LookingAboutWithTheMouseAtTheWheelLeavesTheCarGoingStraight) {
    DrivableVehicle* car = OnTheAvenue("Hatch");
    ASSERT_NE(car, nullptr);
    ASSERT_NO_FATAL_FAILURE(GetIn(*car));
    Seconds(1);
    const Vec3 start = car->Position();
    const Vec3 ahead = engine::Flat(car->Forward());
    float heading = 0, steered = 0;
    Press(Key::W);
    for (int frame = 0; frame < 150; ++frame) {
        // Sweeps of a second each way, fast enough to swing the view round.
        MoveMouse({(frame / 30) % 2 == 0 ? 40.0f : -40.0f, frame % 7 == 0 ? 6.0f : 0.0f});
        if (frame % 40 == 10) Press(Key::MouseLeft);
        if (frame % 40 == 25) Release(Key::MouseLeft);
        Frames(1);
        heading = std::max(heading, std::abs(HeadingTo(ahead)));
        steered = std::max(steered, std::abs(engine::App().Input().GetAxis("Horizontal")));
        if (frame == 75) Screenshot("looking-aside");
    }
    Release(Key::MouseLeft);
    Release(Key::W);
    Screenshot("driven-on");
    EXPECT_GT(heading, 20) << "the mouse did not turn the view";
    EXPECT_EQ(steered, 0) << "the mouse reached the steering";
    const Vec3 moved = car->Position() - start;
    EXPECT_GT(engine::Dot(moved, ahead), 10) << "the car did not drive on";
    EXPECT_LT(std::abs(engine::Dot(moved, engine::Cross(engine::kUp, ahead))), 0.3f) << "metres aside";
    EXPECT_LT(engine::Angle(ahead, engine::Flat(car->Forward())), 2) << "degrees turned";
}

}  // namespace game
