#include <string>

#include "VehicleFixture.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/Application.h"
#include "engine/ui/Image.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/combat/HitEntity.h"
#include "game/combat/projectiles/HomingProjectile.h"
#include "game/combat/projectiles/Projectile.h"
#include "game/foundation/audio/SoundManager.h"
#include "game/input/panels/ControlPanel.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/SpawnLists.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/DrivableHelicopter.h"
#include "game/vehicles/DrivableTank.h"
#include "game/vehicles/MechAnimationController.h"
#include "game/vehicles/controllers/CarController.h"
#include "game/vehicles/controllers/HelicopterController.h"
#include "game/vehicles/controllers/MechController.h"
#include "game/vehicles/controllers/TankController.h"
#include "game/vehicles/weapons/VehicleGuns.h"

namespace game {
namespace {

TEST(HelicopterRulesTest, ClimbAgainstTheMotionBrakesItFirstAndTheCeilingForcesItDown) {
    EXPECT_FLOAT_EQ(heli::VerticalForce(0, 1, 0.2f, 6, 20, 10, 600, 0.02f), 0.2f);
    EXPECT_FLOAT_EQ(heli::VerticalForce(1, 1, 0.2f, 6, 20, 10, 600, 0.02f), 1.2f);
    const float braking = heli::VerticalForce(5, -1, 0.2f, 6, 20, 10, 600, 0.02f);
    EXPECT_GT(braking, 0) << "a climb is braked, not reversed at once";
    EXPECT_LT(braking, 5);
    EXPECT_FLOAT_EQ(heli::VerticalForce(0.04f, -1, 0.2f, 6, 20, 10, 600, 0.02f), -0.16f)
        << "0 to one decimal: it sinks";
    EXPECT_FLOAT_EQ(heli::VerticalForce(5, 1, 0.2f, 6, 20, 600, 600, 0.02f), -20);
}

// Set down nose down, on one skid, or both, it comes level within a second and keeps the heading it landed on.
TEST(HelicopterRulesTest, OnTheGroundItComesLevelAndKeepsItsHeading) {
    struct Landing {
        float pitch, roll;
    };
    for (const Landing landing : {Landing{20, 0}, Landing{0, -15}, Landing{-12, 25}}) {
        const float heading = 70;
        engine::Quat body = engine::Euler(landing.pitch, heading, landing.roll);
        const float before = engine::Angle(body * engine::kUp, engine::kUp);
        ASSERT_GT(before, 10);
        float last = before;
        for (int step = 0; step < 60; ++step) {
            body = heli::Levelled(body, 1.0f / 60);
            const float tilt = engine::Angle(body * engine::kUp, engine::kUp);
            EXPECT_LE(tilt, last + 1e-3f) << "it tipped further on the ground";
            last = tilt;
        }
        EXPECT_LT(last, before * 0.1f) << landing.pitch << " / " << landing.roll << " still tilted after a second";
        const engine::Vec3 nose = engine::Flat(body * engine::kForward);
        const engine::Vec3 landed = engine::Flat(engine::Euler(0, heading, 0) * engine::kForward);
        EXPECT_LT(engine::Angle(nose, landed), 2) << "levelling turned it round";
    }
}

TEST(TankRulesTest, TracksShareThrottleAndSteeringAndHoldGentlyAtRest) {
    // Steering alone: the sides pull against each other.
    EXPECT_FLOAT_EQ(tank::WheelTorque(0, 1, 1, false, true, 0, 0, 250, 1), 250);
    EXPECT_FLOAT_EQ(tank::WheelTorque(0, 1, -1, false, true, 0, 0, 250, 1), -250);
    EXPECT_EQ(tank::WheelTorque(1, 0, 1, false, true, 1000, 20, 250, 1), 0) << "a wheel past 1000 rpm";
    EXPECT_EQ(tank::WheelTorque(1, 0, 1, false, false, 0, 20, 250, 1), 0) << "a wheel in the air";
    EXPECT_FLOAT_EQ(tank::WheelTorque(-1, 0, 1, true, true, -10, 20, 250, 1), -250);
    EXPECT_EQ(tank::WheelTorque(-1, 0, 1, true, true, -10, 31, 250, 1), 0);
    EXPECT_FLOAT_EQ(tank::WheelBrake(0, 0, 10, 0, 250), 50);
    EXPECT_EQ(tank::WheelBrake(0, 1, 10, 0, 250), 0) << "it pivots freely";
    EXPECT_FLOAT_EQ(tank::WheelBrake(-1, 0, 40, 60, 250), 250);
    EXPECT_EQ(tank::WheelBrake(-1, 0, 40, 40, 250), 0) << "slow enough: it reverses";
}

TEST(TankRulesTest, ATracksPlatesComeRoundAgainAtTheFarEndOfItsRun) {
    const struct {
        float rest, travel, place;
    } cases[] = {{0, 1, 1}, {2.5f, 1, -2.5f}, {-2.5f, -1, 2.5f}, {0, 12, 0}, {1, -0.5f, 0.5f}, {0, -9, -3}};
    for (const auto& one : cases) {
        EXPECT_NEAR(tank::TreadPlace(one.rest, one.travel, 6), one.place, 1e-4f) << one.rest << " + " << one.travel;
    }
}

TEST_F(VehicleTest, AHelicopterLiftsOffFiresAndLands) {
    DrivableVehicle& heli = Take("templates/vehicles/Helicopter.yaml");
    Seconds(1);
    const float ground = heli.Position().y;
    auto& controller = dynamic_cast<HelicopterController&>(Drive(heli));
    Seconds(controller.EnterDelay + 0.2f);
    inputs.Climb = 1;
    ASSERT_TRUE(SecondsUntil(15, [&] { return heli.Position().y > ground + 15; })) << heli.Position().y;
    inputs.Climb = 0;
    inputs.Fire = true;
    inputs.Fire2 = true;
    Seconds(2);
    auto* guns = dynamic_cast<DrivableHelicopter&>(heli).Gun()->Get<HelicopterGunController>();
    EXPECT_GT(guns->Minigun()->Shots(), 10);
    EXPECT_GT(guns->Rockets()->Shots(), 2);
    inputs = {};
    inputs.Climb = -1;
    ASSERT_TRUE(SecondsUntil(30, [&] { return controller.IsGrounded(); })) << heli.Position().y;
    Seconds(2);
    EXPECT_LT(heli.Position().y, ground + 0.5f);
    EXPECT_GT(engine::Dot(heli.Up(), engine::kUp), 0.95f);
}

// Put back in the pool while flown, the helicopter gives its guns back: the copy that comes out next is armed afresh
// by its next pilot, with guns that shoot for him.
TEST_F(VehicleTest, AHelicopterPooledInFlightIsArmedAfreshForItsNextPilot) {
    DrivableVehicle& heli = Take("templates/vehicles/Helicopter.yaml");
    Seconds(1);
    Drive(heli);
    engine::Object* first = dynamic_cast<DrivableHelicopter&>(heli).Gun();
    ASSERT_NE(first, nullptr);
    pool->ReturnToPool(&heli.Owner());
    Steps(2);
    EXPECT_EQ(dynamic_cast<DrivableHelicopter&>(heli).Gun(), nullptr) << "it kept its guns in the pool";
    EXPECT_FALSE(first->ActiveInHierarchy()) << "its guns stayed out";
    DrivableVehicle& again = Take("templates/vehicles/Helicopter.yaml", {30, 0.05f, 0});
    ASSERT_EQ(&again, &heli) << "the pool gave another copy";
    Seconds(1);
    Drive(again);
    engine::Object* armed = dynamic_cast<DrivableHelicopter&>(again).Gun();
    ASSERT_NE(armed, nullptr) << "the next pilot found it unarmed";
    EXPECT_TRUE(armed->ActiveInHierarchy());
}

// The cabin doors swing open as the pilot climbs in and shut behind him, and again as he climbs out on the ground.
TEST_F(VehicleTest, TheHelicoptersCabinDoorsOpenForThePilotInAndOutAndShutBehindHim) {
    DrivableVehicle& heli = Take("templates/vehicles/Helicopter.yaml");
    Seconds(1);
    engine::Object* door = FindNamed(heli.Owner(), "CabinDoorL");
    ASSERT_NE(door, nullptr);
    const auto swing = [&] { return std::abs(engine::DeltaAngle(0, engine::EulerAngles(door->LocalRotation()).y)); };
    EXPECT_LT(swing(), 1) << "open before anyone came";
    Seat(heli);
    Seconds(0.7f);
    EXPECT_GT(swing(), 50) << "shut as he climbs in";
    Seconds(1.6f);
    EXPECT_LT(swing(), 1) << "left open behind him";
    interactions->GetOutFromVehicle(false);
    EXPECT_FALSE(interactions->inVehicle);
    Seconds(0.7f);
    EXPECT_GT(swing(), 50) << "shut as he climbs out";
    Seconds(1.6f);
    EXPECT_LT(swing(), 1) << "left open behind him";
}

// A pilot leaving a hovering helicopter leaps, and a moment into the leap falls as a ragdoll turned to face back,
// whatever its speed; on the ground he steps down.
TEST_F(VehicleTest, LeavingAHoveringHelicopterThrowsThePilotAndLeavingItOnTheGroundDoesNot) {
    for (const bool airborne : {true, false}) {
        DrivableVehicle& heli = Take("templates/vehicles/Helicopter.yaml", {airborne ? 0.0f : 40.0f, 0.05f, 0});
        Seconds(1);
        const float ground = heli.Position().y;
        auto& controller = dynamic_cast<HelicopterController&>(Seat(heli));
        Seconds(controller.EnterDelay + 0.2f);
        if (airborne) {
            inputs.Climb = 1;
            ASSERT_TRUE(SecondsUntil(15, [&] { return heli.Position().y > ground + 10; })) << heli.Position().y;
            inputs.Climb = 0;
            Seconds(1);
            ASSERT_LT(std::abs(heli.Speed()), 1) << "it does not hover";
        }
        interactions->GetOutFromVehicle(false);
        Steps(2);
        EXPECT_FALSE(interactions->inVehicle);
        EXPECT_EQ(player->CurrentRagdoll(), nullptr) << "limp before he leapt";
        Seconds(PlayerInteractionsManager::JumpOutRagdollDelay + 0.1f);
        if (airborne) {
            EXPECT_LT(engine::Dot(engine::Flat(player->Forward()), engine::Flat(heli.Forward())), -0.9f)
                << "he fell facing the way the helicopter faces";
        }
        EXPECT_EQ(player->CurrentRagdoll() != nullptr, airborne)
            << (airborne ? "he stepped out into the air" : "he fell off a helicopter on the ground");
        if (player->CurrentRagdoll()) player->ResetRagdoll();
        inputs = {};
        pool->ReturnToPool(&heli.Owner());
        Steps(2);
    }
}

// A helicopter down in the harbour is lost: the hero cannot get in to fly it off.
TEST_F(VehicleTest, AHelicopterInTheWaterCannotBeEntered) {
    Sea({30, 6, 30});
    for (const bool wet : {true, false}) {
        DrivableVehicle& heli = Take("templates/vehicles/Helicopter.yaml", {0, 0.05f, -20});
        Seconds(1);
        // It comes down on the water as one landing there would.
        if (wet) heli.MainRigidbody()->MovePosition({0, 0.05f, 40});
        Seconds(1);
        player->SetPosition(heli.Position() - heli.Right() * 3.0f);
        Interactions().LastDrivableVehicle = &heli;
        interactions->GetIntoVehicle();
        EXPECT_EQ(interactions->MovePlayerToVehicle(), !wet) << (wet ? "he climbs into a sunk helicopter" : "dry");
        Seconds(2);
        if (interactions->inVehicle) {
            interactions->InstantExitVehicle(false);
            Steps(2);
        }
        pool->ReturnToPool(&heli.Owner());
        Steps(2);
    }
}

TEST_F(VehicleTest, AHelicopterWithoutACabinClipIsReleasedAtOnce) {
    folder.Write("templates/test/BareCabin.yaml", "components:\n  VehicleSpecific: {Name: Helicopter}\n");
    folder.Write("templates/test/BareHelicopter.yaml",
                 "extends: templates/vehicles/Helicopter.yaml\ncomponents:\n"
                 "  DrivableHelicopter: {VehicleSpecificPrefab: templates/test/BareCabin.yaml}\n");
    DrivableVehicle& heli = Take("templates/test/BareHelicopter.yaml");
    Seconds(0.5f);
    Drive(heli);
    Seconds(0.5f);
    heli.GetOut();
    EXPECT_EQ(events.Out, 1) << "the controller never came back";
    Seconds(3);
    EXPECT_EQ(events.Out, 1);
    EXPECT_EQ(dynamic_cast<DrivableHelicopter&>(heli).Gun(), nullptr);
}

TEST_F(VehicleTest, ATankPivotsOnTheSpotAndFiresItsCannon) {
    DrivableVehicle& tank = Take("templates/vehicles/Tank.yaml");
    Seconds(1);
    const engine::Vec3 start = tank.Position();
    const float heading = engine::EulerAngles(tank.Rotation()).y;
    auto& driving = dynamic_cast<TankController&>(Drive(tank));
    engine::Object* plate = FindNamed(tank.Owner(), "TreadL0");
    engine::Object* wheel = FindNamed(tank.Owner(), "WheelR1");
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(wheel, nullptr);
    const float plateAtRest = plate->LocalPosition().z;
    inputs.Steer = 1;
    Seconds(4);
    EXPECT_GT(std::abs(engine::DeltaAngle(heading, engine::EulerAngles(tank.Rotation()).y)), 45);
    EXPECT_LT(engine::Distance(engine::Flat(tank.Position()), engine::Flat(start)), 2) << "it drove off";
    // Turning on the spot the tracks run opposite ways, and what is seen of them moves.
    EXPECT_GT(driving.TrackTravel(0), 0.5f);
    EXPECT_LT(driving.TrackTravel(1), -0.5f);
    EXPECT_NE(plate->LocalPosition().z, plateAtRest) << "the left track's plates stand still";
    EXPECT_GT(engine::Angle(wheel->LocalRotation(), engine::kIdentity), 10) << "the right track's wheels stand still";
    const float leftRun = driving.TrackTravel(0), rightRun = driving.TrackTravel(1);
    inputs = {};
    inputs.Throttle = 1;
    Seconds(3);
    EXPECT_GT(engine::Distance(tank.Position(), start), 3) << "it does not drive";
    EXPECT_GT(driving.TrackTravel(0), leftRun + 2) << "driving ahead, the left track does not run ahead";
    EXPECT_GT(driving.TrackTravel(1), rightRun + 2) << "driving ahead, the right track does not run ahead";
    inputs = {};
    inputs.Fire = true;
    Seconds(3.2f);
    auto* turret = dynamic_cast<DrivableTank&>(tank).Gun()->Get<TankGunController>();
    EXPECT_EQ(turret->Cannon()->Shots(), 3) << "one shot a reload";
}

// The turret follows the camera's aim round on its hinge as far as 160 degrees either side, never through the stop
// behind: from behind on the left to behind on the right it swings the long way, past ahead. A shot rocks the tank
// back gently, not a shove that rolls it off.
TEST_F(VehicleTest, TheTanksTurretStopsShortOfStraightBackAndItsShotRocksTheTankGently) {
    DrivableVehicle& tank = Take("templates/vehicles/Tank.yaml");
    Seconds(1);
    Drive(tank);
    // A bare camera to aim with, put up once the tank is driven, so that no camera mode is asked for.
    engine::Object& eye = World().Create("eye");
    eye.SetPosition({0, 3, 0});
    auto& director = World().Create("director").Add<CameraManager>();
    director.CameraStack = &eye.Add<MultiCamera>();
    engine::Object* turret = FindNamed(tank.Owner(), "Turret");
    ASSERT_NE(turret, nullptr);
    const auto yaw = [&] { return engine::DeltaAngle(0, engine::EulerAngles(turret->LocalRotation()).y); };
    const auto look = [&](float heading) { eye.SetRotation(engine::Euler(0, heading, 0)); };
    look(175);
    Seconds(3);
    EXPECT_NEAR(yaw(), 160, 1) << "it did not stop at its hinge's limit";
    look(-175);
    float widest = 0;
    bool pastAhead = false;
    for (int i = 0; i < static_cast<int>(5 / engine::Time::kStep); ++i) {
        Steps(1);
        widest = std::max(widest, std::abs(yaw()));
        pastAhead = pastAhead || std::abs(yaw()) < 5;
    }
    EXPECT_NEAR(yaw(), -160, 1);
    EXPECT_LT(widest, 160.5f) << "it swung through the stop behind";
    EXPECT_TRUE(pastAhead) << "it did not go the long way round";

    look(0);
    Seconds(2);
    const engine::Vec3 before = tank.MainRigidbody()->Velocity();
    inputs.Fire = true;
    Steps(2);
    inputs.Fire = false;
    ASSERT_EQ(dynamic_cast<DrivableTank&>(tank).Gun()->Get<TankGunController>()->Cannon()->Shots(), 1);
    const float kick = engine::Dot(before - tank.MainRigidbody()->Velocity(), tank.Forward());
    EXPECT_GT(kick, 0.05f) << "the shot did not rock it";
    EXPECT_LT(kick, 1) << "the shot shoves it back";
}

// A heavy gun holds its fire while a friend of its owner is the first thing in its line of fire, and fires past a
// stranger: the tank's cannon, the helicopter's and the mechs' guns are all such launchers.
TEST_F(VehicleTest, AHeavyGunHoldsItsFireWhileAFriendStandsInItsLine) {
    World().Create("Factions").Add<FactionsManager>();
    DrivableVehicle& tank = Take("templates/vehicles/Tank.yaml");
    Seconds(1);
    Drive(tank);
    Steps(2);
    VehicleLauncher* cannon = dynamic_cast<DrivableTank&>(tank).Gun()->Get<TankGunController>()->Cannon();
    ASSERT_NE(cannon, nullptr);
    cannon->WeaponOwner = player;
    engine::Object& stand = World().Create("someone");
    stand.SetPosition(cannon->Position() + cannon->Forward() * 12.0f);
    stand.Add<engine::BoxCollider>().SetSize({3, 3, 3});
    auto& someone = stand.Add<HitEntity>();
    someone.Health.Setup(100, 100);
    Steps(2);
    struct Case {
        Faction faction;
        bool fires;
    };
    for (const Case& c : {Case{Faction::Player, false}, Case{Faction::Gang, true}, Case{Faction::NoneFaction, true}}) {
        someone.Faction = c.faction;
        const int before = cannon->Shots();
        Seconds(3);  // reloaded
        EXPECT_EQ(cannon->FriendInLine(cannon->Forward()), !c.fires) << static_cast<int>(c.faction);
        EXPECT_EQ(cannon->Attack(cannon->Forward()), c.fires) << static_cast<int>(c.faction);
        EXPECT_EQ(cannon->Shots(), before + (c.fires ? 1 : 0));
    }
    stand.SetActive(false);
    Steps(2);
    EXPECT_FALSE(cannon->FriendInLine(cannon->Forward())) << "a clear line";
}

TEST_F(VehicleTest, ATankThatLosesItsEngineGivesItsSmokeBackOnceAndStopsHearingTheVolume) {
    DrivableVehicle& tank = Take("templates/vehicles/Tank.yaml");
    Seconds(0.5f);
    auto& controller = dynamic_cast<TankController&>(Drive(tank));
    ASSERT_EQ(controller.ParticlesInUse(), 2u);
    controller.DisableEngine();
    EXPECT_EQ(controller.ParticlesInUse(), 0u);
    inputs.Throttle = 1;
    Seconds(0.5f);
    tank.GetOut();
    EXPECT_EQ(events.Out, 1);
    // Given back once: the pool holds each smoke once, so two takes give two different copies.
    const auto smoke = Load("effects/Smoke.yaml");
    engine::Object* first = pool->GetFromPool(*smoke);
    engine::Object* second = pool->GetFromPool(*smoke);
    EXPECT_NE(first, second);
    const float heard = controller.CurrentVolume();
    SoundManager::instance().SetSoundValue(0.2f);
    EXPECT_FLOAT_EQ(controller.CurrentVolume(), heard) << "a pooled controller still follows the volume";
}

TEST(MechRulesTest, TheStrideFollowsTheWalkAndTurningOnTheSpotStridesToo) {
    const struct {
        engine::Vec2 move;
        float pace;
    } cases[] = {
        {{0, 0}, 0},          {{0.05f, -0.05f}, 0},  // standing, and a touch inside the dead zone
        {{0, 1}, 1},          {{0, -1}, -1},         // ahead and back
        {{0, 0.2f}, 0.5f},    {{0, -0.3f}, -0.5f},   // a light touch still walks
        {{1, 0}, 1},          {{-0.7f, 0}, 0.7f},    // turning on the spot steps forwards either way
        {{-1, -0.8f}, -0.8f},                        // walking back while turning keeps to the walk
    };
    for (const auto& [move, pace] : cases) {
        EXPECT_FLOAT_EQ(MechPace(move), pace) << move.x << ", " << move.y;
    }
}

// Parked, a mech sits with its animator off; its pilot stands it up, it strides on its legs as it walks, a turn
// button stamps it round once however long it is held, and when he leaves it sits down and its animator stops.
TEST_F(VehicleTest, AMechSitsParkedStandsUpForItsPilotStridesOnItsLegsAndSitsDownAgain) {
    DrivableVehicle& mech = Take("templates/vehicles/Bigfoot.yaml", {30, 0.05f, 0});
    auto* legs = mech.Owner().FindInChildren<MechAnimationController>();
    ASSERT_NE(legs, nullptr);
    engine::Animator* animator = legs->Animator();
    ASSERT_NE(animator, nullptr);
    engine::Object* pelvis = mech.Owner().Find("bigfoot/Pelvis");
    engine::Object* thigh = mech.Owner().Find("bigfoot/Pelvis/ThighL");
    ASSERT_NE(pelvis, nullptr);
    ASSERT_NE(thigh, nullptr);
    const float standingHeight = 1.95f;
    Seconds(1);
    EXPECT_FALSE(animator->Enabled()) << "a parked mech keeps its animator running";
    EXPECT_LT(pelvis->LocalPosition().y, standingHeight - 0.5f) << "it does not sit parked";

    Seat(mech);
    Seconds(2);
    EXPECT_TRUE(animator->Enabled());
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_NEAR(pelvis->LocalPosition().y, standingHeight, 0.1f) << "it did not stand up";

    inputs.Throttle = 1;
    Seconds(0.5f);
    EXPECT_EQ(animator->CurrentStateName(), "Walk");
    float lowest = 180;
    float highest = -180;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        const float pitch = engine::DeltaAngle(0, engine::EulerAngles(thigh->LocalRotation()).x);
        lowest = std::min(lowest, pitch);
        highest = std::max(highest, pitch);
    }
    EXPECT_GT(highest - lowest, 30) << "the leg does not swing";
    inputs.Throttle = 0;
    Seconds(0.6f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");

    inputs.TurnRight = true;
    int turns = 0;
    bool turning = false;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        const bool now = animator->CurrentStateName() == "Turn";
        turns += now && !turning;
        turning = now;
    }
    EXPECT_EQ(turns, 1) << "a held button stamps it round more than once";
    inputs = {};

    interactions->GetOutFromVehicle(false);
    Seconds(1.8f);
    EXPECT_LT(pelvis->LocalPosition().y, standingHeight - 0.5f) << "it did not sit down";
    EXPECT_TRUE(animator->Enabled()) << "it stopped before it had sat down";
    Seconds(1.5f);
    EXPECT_FALSE(animator->Enabled());
}

// A mech left tilted on a slope stands up level for its next pilot, still facing where it faced: the bigfoot's
// rotation locks would hold it at the tilt for the whole ride, and the spider would be boarded leaning.
TEST_F(VehicleTest, AMechLeftOnASlopeStandsUpLevelForItsPilot) {
    engine::Object& ramp = World().Create("ramp");
    ramp.Layer = engine::LayerNamed("Terrain");
    ramp.SetPosition({30, 0, 0});
    ramp.SetRotation(engine::Euler(0, 0, 14));
    ramp.Add<engine::BoxCollider>().SetSize({30, 1, 30});
    for (const char* path : {"templates/vehicles/Bigfoot.yaml", "templates/vehicles/Spider.yaml"}) {
        SCOPED_TRACE(path);
        DrivableVehicle& mech = Take(path, {30, 2.5f, 0});
        Seconds(2);
        const float tilt = engine::Angle(mech.Up(), engine::kUp);
        ASSERT_GT(tilt, 8) << "it does not lie on the slope";
        const float heading = engine::EulerAngles(engine::LookRotation(engine::Flat(mech.Forward()))).y;
        Drive(mech);
        Steps(1);
        EXPECT_LT(engine::Angle(mech.Up(), engine::kUp), 3) << "boarded leaning";
        EXPECT_LT(std::abs(engine::DeltaAngle(heading, engine::EulerAngles(mech.Rotation()).y)), 2)
            << "it turned as it stood up";
        mech.GetOut();
        Seconds(3.5f);
        pool->ReturnToPool(&mech.Owner());
    }
}

// Pulled right back, the bigfoot stamps round to face the other way, once for as long as the pull is held, and does
// not walk backwards; the spider, which can, walks backwards.
// A tank with a crew of the city aboard is boarded only once its driver is dead, or its crew has left; a parked one
// at once.
TEST_F(VehicleTest, ATankWithItsCrewAboardIsBoardedOnlyOnceItsDriverIsDead) {
    DrivableVehicle& tank = Take("templates/vehicles/Tank.yaml", {30, 0.05f, 0});
    Seconds(0.5f);
    EXPECT_TRUE(tank.IsAbleToEnter()) << "a parked tank";
    Autopilot& crew = tank.Owner().AddChild("crew").Add<Autopilot>();
    EXPECT_FALSE(tank.IsAbleToEnter()) << "boarded with its crew aboard";
    crew.DriverExit = true;
    EXPECT_TRUE(tank.IsAbleToEnter()) << "its crew has left";
    crew.DriverExit = false;
    crew.DriverWasKilled = true;
    EXPECT_TRUE(tank.IsAbleToEnter()) << "its driver is dead";
}

TEST_F(VehicleTest, PulledRightBackTheBigfootTurnsAboutAndTheSpiderWalksBackwards) {
    struct Case {
        const char* path;
        bool turnsAbout;
    };
    for (const Case& c :
         {Case{"templates/vehicles/Bigfoot.yaml", true}, Case{"templates/vehicles/Spider.yaml", false}}) {
        SCOPED_TRACE(c.path);
        DrivableVehicle& mech = Take(c.path, {30, 0.05f, 0});
        Seconds(1);
        Seat(mech);
        Seconds(2);
        const engine::Vec3 start = mech.Position();
        const engine::Vec3 facing = engine::Flat(mech.Forward());
        auto* legs = mech.Owner().FindInChildren<MechAnimationController>();
        ASSERT_NE(legs, nullptr);
        int turnsAbout = 0;
        bool turning = false;
        inputs.Throttle = -1;
        for (int i = 0; i < static_cast<int>(3 / engine::Time::kStep); ++i) {
            Steps(1);
            const bool now = legs->Animator()->CurrentStateName() == "TurnAbout";
            turnsAbout += now && !turning;
            turning = now;
        }
        const float turned = engine::Angle(facing, engine::Flat(mech.Forward()));
        const float walked = engine::Distance(engine::Flat(mech.Position()), engine::Flat(start));
        if (c.turnsAbout) {
            EXPECT_NEAR(turned, 180, 2) << "it did not turn about";
            EXPECT_EQ(turnsAbout, 1) << "a held pull turns it more than once";
            EXPECT_LT(walked, 0.5f) << "it walked backwards";
        } else {
            EXPECT_LT(turned, 45) << "it turned about";
            EXPECT_GT(walked, 4) << "it does not walk backwards";
        }
        inputs = {};
        interactions->GetOutFromVehicle(false);
        Seconds(3.5f);
        pool->ReturnToPool(&mech.Owner());
    }
}

TEST_F(VehicleTest, BothMechsWalkAndFireOnlyWhileStanding) {
    for (const char* path : {"templates/vehicles/Spider.yaml", "templates/vehicles/Bigfoot.yaml"}) {
        DrivableVehicle& mech = Take(path, {30, 0.05f, 0});
        Seconds(1);
        const engine::Vec3 start = mech.Position();
        Drive(mech);
        inputs.Throttle = 1;
        Seconds(3);
        EXPECT_GT(engine::Distance(mech.Position(), start), 6) << path;
        auto* guns = dynamic_cast<DrivableMech&>(mech).GunController();
        ASSERT_NE(guns, nullptr);
        inputs.Fire = true;
        Seconds(0.5f);
        for (const auto& gun : guns->Guns()) EXPECT_EQ(gun->Shots(), 0) << "it fired on the move";
        inputs.Throttle = 0;
        // The guns face its back: it turns its back on the aim, which lies ahead without a camera.
        EXPECT_FALSE(guns->DirectionPermittedForShooting(mech.Forward()));
        EXPECT_TRUE(guns->DirectionPermittedForShooting(-mech.Forward()));
        inputs.Fire = false;
        inputs.Fire2 = true;
        Seconds(1);
        EXPECT_GT(guns->Launcher()->Shots(), 0) << path;
        inputs = {};
        mech.GetOut();
        Seconds(0.5f);
        pool->ReturnToPool(&mech.Owner());
    }
}

// Each mech walks up onto a kerb, and onto a higher step, with its feet on top rather than sunk in it or floating
// over it, and down again off the far side; a wall higher than its stride stops it. Its front is its -z.
TEST_F(VehicleTest, BothMechsStepUpOntoAKerbAndAreStoppedByAWall) {
    engine::Object& kerb = World().Create("kerb");
    kerb.SetPosition({0, 0.1f, -10});
    kerb.Add<engine::BoxCollider>().SetSize({60, 0.2f, 6});
    engine::Object& step = World().Create("step");
    step.SetPosition({0, 0.35f, -11.5f});
    step.Add<engine::BoxCollider>().SetSize({60, 0.3f, 3});
    engine::Object& wall = World().Create("wall");
    wall.SetPosition({0, 1, -25});
    wall.Add<engine::BoxCollider>().SetSize({60, 2, 1});
    float x = -10;
    for (const char* path : {"templates/vehicles/Spider.yaml", "templates/vehicles/Bigfoot.yaml"}) {
        DrivableVehicle& mech = Take(path, {x, 0.05f, 0});
        x += 20;
        Seconds(1);
        auto& walk = dynamic_cast<MechController&>(Drive(mech));
        Seconds(1.5f);
        EXPECT_TRUE(walk.OnGround()) << path;
        inputs.Throttle = 1;
        float highest = 0;
        const auto climbing = [&](float z) {
            return SecondsUntil(6, [&] {
                highest = std::max(highest, mech.Position().y);
                return mech.Position().z < z;
            });
        };
        ASSERT_TRUE(climbing(-11.5f)) << path << " never got up the kerb, stopped at z " << mech.Position().z << ", "
                                      << highest << " m up at most";
        Seconds(0.3f);
        EXPECT_NEAR(mech.Position().y, 0.5f, 0.06f) << path << " is not standing on the step";
        ASSERT_TRUE(climbing(-15)) << path;
        EXPECT_LT(highest, 0.7f) << path << " leapt";
        Seconds(0.8f);
        EXPECT_NEAR(mech.Position().y, 0, 0.06f) << path << " did not come down off the far side";
        Seconds(5);
        EXPECT_LT(mech.Position().y, 0.1f) << path << " climbed the wall";
        EXPECT_GT(mech.Position().z, -25) << path << " went through the wall";
        EXPECT_LT(mech.Position().z, -21) << path << " stopped short of the wall";
        inputs = {};
        mech.GetOut();
        Seconds(0.5f);
        pool->ReturnToPool(&mech.Owner());
    }
}

// The cannon's shot is a shell that flies from the barrel and bursts on what it strikes; the panel's ring empties
// with the shot and fills again over the reload.
TEST_F(VehicleTest, TheTanksShellFliesAndBurstsOnAWallWhileItsReloadRingFills) {
    engine::Object& wall = World().Create("wall");
    wall.SetPosition({0, 2, 35});
    wall.Add<engine::BoxCollider>().SetSize({30, 4, 1});
    HitEntity& struck = wall.Add<HitEntity>();
    struck.Health.Setup(1000, 1000);
    engine::Object& panel = World().Create("TankPanel");
    auto& tankPanel = panel.Add<TankControlPanel>();
    tankPanel.ReloadIndicator = &World().Create("Reload").Add<engine::Image>();
    DrivableVehicle& tank = Take("templates/vehicles/Tank.yaml");
    Seconds(1);
    Drive(tank);
    Seconds(1.5f);
    auto* turret = dynamic_cast<DrivableTank&>(tank).Gun()->Get<TankGunController>();
    const float delay = turret->Cannon()->AttackDelay;
    const auto flying = [&]() -> std::vector<engine::Object*> {
        std::vector<engine::Object*> found;
        for (auto* shell : World().FindAllOfType<BallisticProjectile>())
            if (shell->Owner().ActiveInHierarchy()) found.push_back(&shell->Owner());
        return found;
    };
    EXPECT_TRUE(flying().empty());
    inputs.Fire = true;
    Steps(1);
    inputs.Fire = false;
    Seconds(0.15f);
    ASSERT_EQ(turret->Cannon()->Shots(), 1);
    const auto shells = flying();
    ASSERT_EQ(shells.size(), 1u) << "no shell in flight";
    EXPECT_GT(shells.front()->Position().z, tank.Position().z + 4) << "the shell did not leave the barrel";
    EXPECT_LT(shells.front()->Position().z, 34) << "it was at the wall at once";
    EXPECT_FLOAT_EQ(struck.Health.Current, 1000) << "the wall was hit before the shell got there";
    EXPECT_LT(tankPanel.ReloadIndicator->FillAmount, 0.3f);
    Seconds(delay / 2 - 0.15f);
    EXPECT_NEAR(tankPanel.ReloadIndicator->FillAmount, 0.5f, 0.1f);
    EXPECT_TRUE(flying().empty()) << "the shell never burst";
    EXPECT_LT(struck.Health.Current, 1000) << "the burst spared the wall";
    EXPECT_FLOAT_EQ(tank.GetVehicleStatus()->Health.Current, tank.GetVehicleStatus()->Health.Max)
        << "the tank hurt itself";
    Seconds(delay / 2 + 0.1f);
    EXPECT_FLOAT_EQ(tankPanel.ReloadIndicator->FillAmount, 1);
}

// The mech's launcher sends a seeker, not a straight rocket, at what the crosshair shows.
TEST_F(VehicleTest, TheMechsLauncherSendsAHomingMissile) {
    DrivableVehicle& mech = Take("templates/vehicles/Spider.yaml", {30, 0.05f, 0});
    Seconds(1);
    Drive(mech);
    Seconds(1);
    auto* guns = dynamic_cast<DrivableMech&>(mech).GunController();
    ASSERT_NE(guns, nullptr);
    ASSERT_TRUE(guns->Launcher()->IsHoming());
    inputs.Fire2 = true;
    Steps(2);
    inputs = {};
    HomingProjectile* missile = nullptr;
    for (auto* found : World().FindAllOfType<HomingProjectile>())
        if (found->Owner().ActiveInHierarchy()) missile = found;
    ASSERT_NE(missile, nullptr) << "no missile in flight";
    EXPECT_FALSE(missile->IsSimple()) << "it flies straight";
}

// A mech walked into deep water puts its pilot out before it goes under.
TEST_F(VehicleTest, AMechInDeepWaterPutsItsPilotOut) {
    Sea({40, 40, 30});
    DrivableVehicle& mech = Take("templates/vehicles/Bigfoot.yaml", {0, 0.05f, 0});
    Seconds(1);
    Seat(mech);
    Seconds(1);
    ASSERT_TRUE(interactions->inVehicle);
    mech.MainRigidbody()->MovePosition({0, 0.05f, 40});
    EXPECT_TRUE(SecondsUntil(4, [&] { return !interactions->inVehicle; }))
        << "he sat on in a mech " << (mech.DeepInWater ? "deep in water" : "not yet deep in water");
}

TEST_F(VehicleTest, TheArmedCarFiresHoodRoofAndTrunkGunsEachOnItsOwn) {
    DrivableVehicle& car = Take("templates/vehicles/Armored.yaml");
    Seconds(1);
    Drive(car);
    auto* slots = dynamic_cast<DrivableCarWithGuns&>(car).SlotsController.Get();
    ASSERT_NE(slots->GunController(), nullptr);
    EXPECT_TRUE(slots->HasRotatedGuns());
    for (CarPlaceType place : {CarPlaceType::Hood, CarPlaceType::Roof, CarPlaceType::Trunk}) {
        const auto launchers = slots->GunController()->LaunchersAt(place);
        ASSERT_FALSE(launchers.empty()) << static_cast<int>(place);
        slots->GunController()->ShootFromWeapon(place);
        for (VehicleLauncher* launcher : launchers) EXPECT_EQ(launcher->Shots(), 1);
    }
    EXPECT_EQ(slots->GunController()->LaunchersAt(CarPlaceType::Hood).front()->Shots(), 1) << "one button, one gun";
    car.GetOut();
    EXPECT_EQ(slots->GunController(), nullptr);
}

// The police's armoured car turns its turret on a hero the police want; the gang's on one the gang is at odds with,
// as it is from the start, whether or not the police want him.
TEST_F(VehicleTest, AnArmouredCarsTurretAnswersToWhoeverDrivesIt) {
    // The game's own relations: the gang is at odds with the hero from the start, the police are not.
    auto& factions = World().Create("Factions").Add<FactionsManager>();
    factions.m_RelationManager = app.Assets().Get<RelationManager>("data/factions/relations.yaml");
    Steps(1);
    const struct {
        const char* vehicle;
        bool firesOnAHeroNobodyWants;
    } cases[] = {{"Armored", false}, {"GangArmored", true}};
    float x = 0;
    for (const auto& [name, fires] : cases) {
        SCOPED_TRACE(name);
        DrivableVehicle& car = Take(std::string("templates/vehicles/") + name + ".yaml", {x += 20, 0.05f, 0});
        Steps(1);
        auto* guns = car.Get<BaseAutoPilotGunController>();
        ASSERT_NE(guns, nullptr);
        EXPECT_EQ(factions.GetPlayerRelationsValue(guns->faction) < 0, fires);
    }
}

// Whatever the stars send, the patrol car, the jeep or the armoured car, comes with a light bar to flash and a siren
// to sound while its officer drives.
TEST_F(VehicleTest, EveryCarOnThePolicesListsCarriesALightBarAndASiren) {
    for (int stars = 1; stars <= 5; ++stars) {
        const auto list = app.Assets().Get<CarList>("data/traffic/PoliceCars" + std::to_string(stars) + ".yaml");
        ASSERT_GT(list->Count(), 0) << stars << " stars";
        for (int i = 0; i < list->Count(); ++i) {
            const engine::TemplateRef& car = (*list)[static_cast<size_t>(i)];
            ASSERT_NE(car, nullptr) << stars << " stars, car " << i;
            SCOPED_TRACE(car->Path());
            engine::Object* copy = pool->GetFromPool(*car, {20.0f * i, 0.05f, 20.0f * stars}, engine::kIdentity);
            ASSERT_NE(copy, nullptr);
            const auto* siren = copy->Get<PoliceSiren>();
            ASSERT_NE(siren, nullptr);
            EXPECT_NE(siren->RedLight.Get(), nullptr);
            EXPECT_NE(siren->BlueLight.Get(), nullptr);
            EXPECT_NE(siren->SirenAudioSource.Get(), nullptr);
            EXPECT_NE(siren->SirenSound, nullptr);
        }
    }
}

TEST_F(VehicleTest, AutomaticGunsArmAfreshEachTimeWithoutPilingUpLaunchers) {
    DrivableVehicle& car = Take("templates/vehicles/Armored.yaml");
    Steps(2);
    auto& guns = car.Owner().Add<BaseAutoPilotGunController>();
    guns.Init(car, nullptr);
    const size_t armed = guns.LauncherCount();
    ASSERT_EQ(armed, 5u);
    const size_t endsUsed = car.Owner().FindAllInChildren<VehicleLauncher>().size();
    for (int i = 0; i < 3; ++i) {
        guns.DeInit();
        guns.Init(car, nullptr);
    }
    EXPECT_EQ(guns.LauncherCount(), armed);
    EXPECT_EQ(car.Owner().FindAllInChildren<VehicleLauncher>().size(), endsUsed);
    EXPECT_EQ(SlotsOnCar::GetCodeBySlot({PartType::Weapon, CarPlaceType::Roof, {}}), 1004);
}

// The armoured car's turret turns on a wanted hero, but while a wall stands between them it holds its fire rather
// than spend every shell on the wall; once it sees him it fires.
TEST_F(VehicleTest, AnAutomaticTurretHoldsItsFireAtAHeroItCannotSeePastAWall) {
    DrivableVehicle& car = Take("templates/vehicles/Armored.yaml");
    Steps(2);
    auto* guns = car.Get<BaseAutoPilotGunController>();
    ASSERT_NE(guns, nullptr);
    guns->Init(car, nullptr);
    player->Owner().SetPosition(car.Position() + engine::kRight * 20.0f);
    engine::Object& wall = World().Create("wall");
    wall.SetPosition(car.Position() + engine::kRight * 10.0f + engine::kUp * 3.0f);
    wall.Add<engine::BoxCollider>().SetSize({1, 6, 12});
    Steps(2);
    const auto aimFor = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / engine::Time::kStep); ++i) {
            guns->Aim(player->Owner().Position(), engine::Time::kStep);
            Steps(1);
        }
    };
    aimFor(4);
    EXPECT_EQ(guns->Shots(), 0) << "it fired into the wall";
    const RangedCarWeapon* roof = nullptr;
    for (RangedCarWeapon* weapon : car.Owner().FindAllInChildren<RangedCarWeapon>()) {
        if (weapon->towerIsRotated) roof = weapon;
    }
    ASSERT_NE(roof, nullptr);
    EXPECT_LT(engine::Angle(roof->MainGunOut.front()->Forward(), engine::kRight), 35.0f) << "it did not turn to him";

    wall.SetActive(false);
    Steps(1);
    aimFor(4);
    EXPECT_GT(guns->Shots(), 0) << "it never fired at the hero in plain sight";
}

// The armoured car's roof turret is a part of its own: shots at it wear it, not the car, and once it is destroyed it
// neither aims nor fires, and smokes; the car from the pool has it whole again.
TEST_F(VehicleTest, AnArmedCarsTurretShotToPiecesStopsWorkingUntilTheCarComesBackNew) {
    DrivableVehicle& car = Take("templates/vehicles/Armored.yaml");
    Seconds(1);
    Drive(car);
    auto* slots = dynamic_cast<DrivableCarWithGuns&>(car).SlotsController.Get();
    ASSERT_NE(slots->GunController(), nullptr);
    RangedCarWeapon* roof = nullptr;
    for (RangedCarWeapon* weapon : car.Owner().FindAllInChildren<RangedCarWeapon>()) {
        if (weapon->PlaceType() == CarPlaceType::Roof) roof = weapon;
    }
    ASSERT_NE(roof, nullptr);
    CarPart* part = roof->CarPartComponent.Get();
    ASSERT_NE(part, nullptr);
    VehicleStatus& status = *car.GetVehicleStatus();
    const float carHealth = status.Health.Current;
    // A shot at the turret where it is drawn, on its tower turned aside and with the car moved on, strikes the turret:
    // its hit shape is on the tower it is drawn with, not where the turret stood when the car was made.
    car.MainRigidbody()->MovePosition({6, 0.05f, 3});
    roof->Tower->SetLocalRotation(engine::Euler(0, 70, 0));
    Steps(2);
    const engine::Vec3 drawn = roof->Tower->Position() + engine::kUp * 0.25f;
    const auto struck = engine::App().State<engine::Physics>().Raycast({drawn + engine::kRight * 3.0f, -engine::kRight},
                                                                       6, {.Triggers = engine::QueryTriggers::Ignore});
    ASSERT_TRUE(struck.has_value()) << "the shot passed through the turret";
    EXPECT_EQ(StruckEntity(struck->Collider), part) << "the shot struck " << struck->Collider->Owner().Name;

    part->OnHit(DamageType::Bullet, nullptr, part->Health.Max * 0.5f, part->Position(), engine::kForward);
    EXPECT_TRUE(roof->CanUse()) << "half worn is still working";
    int deaths = 0;
    part->DiedEvent.Add(&car.Owner(), [&] { ++deaths; });
    part->OnHit(DamageType::Bullet, nullptr, part->Health.Max, part->Position(), engine::kForward);
    part->OnHit(DamageType::Bullet, nullptr, part->Health.Max, part->Position(), engine::kForward);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(roof->CanUse());
    EXPECT_FALSE(part->PartColliders.front()->Enabled()) << "a destroyed turret still stops shots";
    EXPECT_FLOAT_EQ(status.Health.Current, carHealth) << "the car took the turret's hits";
    ASSERT_NE(roof->DieParticleSystem, nullptr);
    EXPECT_TRUE(roof->DieParticleSystem->IsPlaying()) << "no smoke from the wreck of the turret";

    const auto launchers = slots->GunController()->LaunchersAt(CarPlaceType::Roof);
    ASSERT_FALSE(launchers.empty());
    slots->GunController()->ShootFromWeapon(CarPlaceType::Roof);
    EXPECT_EQ(launchers.front()->Shots(), 0) << "the destroyed turret fired";
    slots->GunController()->ShootFromWeapon(CarPlaceType::Hood);
    EXPECT_EQ(slots->GunController()->LaunchersAt(CarPlaceType::Hood).front()->Shots(), 1) << "the hood gun went too";
    const engine::Quat aim = roof->Tower->LocalRotation();
    car.Owner().SetRotation(engine::Euler(0, 90, 0));
    Seconds(1);
    EXPECT_NEAR(engine::Angle(roof->Tower->LocalRotation(), aim), 0, 0.1f) << "the destroyed turret still turns";

    car.GetOut();
    pool->ReturnToPool(&car.Owner());
    DrivableVehicle& again = Take("templates/vehicles/Armored.yaml");
    ASSERT_EQ(&again, &car) << "the pool made a new car";
    Steps(1);
    EXPECT_TRUE(roof->CanUse());
    EXPECT_FALSE(part->IsDead());
    EXPECT_FLOAT_EQ(part->Health.Current, part->Health.Max);
    EXPECT_TRUE(part->PartColliders.front()->Enabled());
    EXPECT_FALSE(roof->DieParticleSystem->IsPlaying());
}

}  // namespace
}  // namespace game
