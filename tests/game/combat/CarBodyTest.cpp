#include <algorithm>

#include <gtest/gtest.h>

#include "CombatFixture.h"
#include "engine/assets/Assets.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/HitEntity.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/explosions/Explosion.h"
#include "game/combat/projectiles/Projectile.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/vehicles/weapons/VehicleGuns.h"

namespace game {
namespace {

/// A gang car, down +z from a shooter, built as the city's are: a low hull that carries its health and a cabin box
/// above it that carries nothing; its driver sits behind the windscreen. A second car of the same build stands
/// empty. Beside them a wreck of two boxes and a loose plank.
class CarBodyFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Controller.yaml", "components: {}\n");
        Write("templates/Round.yaml",
              "components:\n  Rigidbody: {Mass: 0.05, UseGravity: false}\n  SphereCollider: {Radius: 0.04}\n"
              "  BallisticProjectile: {ProjectileDamage: 30, HitDamageType: Bullet, MaxLifeTime: 1}\n");
        Write("templates/Mine.yaml",
              "components:\n  Rigidbody: {IsKinematic: true}\n"
              "  SphereCollider: {Radius: 0.6, IsTrigger: true}\n"
              "  MineProjectile: {MineActivateTimer: 0.1, MaxLifeTime: 0, ProjectileDamage: 50}\n");
        Write("templates/Blast.yaml",
              "components:\n  Explosion: {ExplosionRange: 10, MaxDamage: 100, MaxForce: 1000,\n"
              "    ChangeHumanOnRagdoll: true, ForceMultipliers: {car: 0.01}}\n");
        Start(Car("Driven", 0) + R"(      Driver:
        position: [0, 1.2, 0.5]
        layer: Character
        components: {CapsuleCollider: {Radius: 0.3, Height: 1.2}, HitEntity: {Faction: Gang}}
)" + Car("Empty", 5) +
              R"(  Shooter: {position: [0, 1.2, 0], components: {HitEntity: {Faction: Player}}}
  Wreck:
    position: [-6, 0, 10]
    components: {Rigidbody: {Mass: 1000, UseGravity: false}, DestroyedCar: {}}
    children:
      Hull: {position: [0, 0.5, 0], components: {BoxCollider: {Size: [1.8, 0.6, 4.2]}}}
      Cabin: {position: [0, 1.1, 0], components: {BoxCollider: {Size: [1.5, 0.6, 2.2]}}}
  Plank:
    position: [-6, 0.5, 4]
    components: {Rigidbody: {Mass: 6, UseGravity: false}, BoxCollider: {Size: [1.8, 0.05, 0.14]}}
)");
        shooter = &Get<HitEntity>("Shooter");
    }
    /// A car at x, ten metres ahead: its hull from 0.3 to 0.8 m, its cabin from 0.85 to 1.45 m.
    static std::string Car(std::string_view name, float x) {
        return fmt::format(R"(  {0}:
    position: [{1}, 0, 10]
    layer: BigDynamic
    components: {{Rigidbody: {{Mass: 1000, UseGravity: false}}, DrivableVehicle: {{VehicleControllerPrefab: templates/Controller.yaml}}}}
    children:
      Hull:
        layer: BigDynamic
        position: [0, 0.55, 0]
        components:
          BoxCollider: {{Size: [1.8, 0.5, 4.4]}}
          VehicleSource: {{}}
          VehicleStatus: {{Faction: Gang, Health: {{Max: 400}}}}
      Roof:
        layer: BigDynamic
        position: [0, 1.15, -0.15]
        components: {{BoxCollider: {{Size: [1.55, 0.6, 2.2]}}}}
)",
                           name, x);
    }
    VehicleStatus& Status(std::string_view car) { return Get<VehicleStatus>(std::string(car) + "/Hull"); }
    engine::Object& Made(std::string_view name, const engine::Vec3& at) {
        const auto& made = World().GetAssets().Get<engine::Template>("templates/" + std::string(name) + ".yaml");
        return *PoolManager::Instance().GetFromPool(*made, at);
    }

    HitEntity* shooter = nullptr;
};

TEST_F(CarBodyFixture, EveryBoxOfACarIsTheCarAndItsDriverIsHitThroughTheGlass) {
    const engine::Collider* roof = Find("Empty/Roof").Get<engine::Collider>();
    EXPECT_EQ(StruckEntity(roof), &Status("Empty")) << "the cabin is the car's";
    EXPECT_EQ(StruckEntity(Find("Plank").Get<engine::Collider>()), nullptr) << "a loose plank is nobody";

    // Shots at window height: the driven car's driver takes the one at his windscreen, the empty car the other.
    TargetManager& targets = *TargetManager::Instance();
    const CastResult& driven = targets.CastWithRay(shooter, {{0, 1.2f, 0}, engine::kForward}, 50);
    EXPECT_EQ(driven.TargetType, TargetType::Enemy);
    EXPECT_EQ(driven.HitEntity.Get(), &Get<HitEntity>("Driver")) << "through the glass";
    const CastResult& empty = targets.CastWithRay(shooter, {{5, 1.2f, 0}, engine::kForward}, 50);
    EXPECT_EQ(empty.TargetType, TargetType::Enemy);
    EXPECT_EQ(empty.HitEntity.Get(), &Status("Empty")) << "a shot at the empty cabin";
}

TEST_F(CarBodyFixture, ARoundAMineAndABlastThatMeetOnlyTheCabinHurtTheCar) {
    VehicleStatus& car = Status("Empty");
    const float full = car.Health.Current;

    // A round at the cabin, well above the hull.
    engine::Object& round = Made("Round", {5, 1.3f, 0});
    round.Get<BallisticProjectile>()->Init(shooter, -1, -1, DamageType::Bullet, 0);
    round.Get<engine::Rigidbody>()->SetVelocity({0, 0, 40});
    Play(0.5f);
    EXPECT_FLOAT_EQ(car.Health.Current, full - 30) << "the round struck the cabin";

    // A mine the cabin's box sinks onto, clear of the hull.
    engine::Object& mine = Made("Mine", {5, 2.2f, 10});
    mine.Get<MineProjectile>()->Init(shooter);
    Play(0.3f);
    ASSERT_TRUE(mine.Get<MineProjectile>()->Armed());
    Find("Empty").SetPosition({5, 0.5f, 10});
    Play(0.1f);
    EXPECT_FLOAT_EQ(car.Health.Current, full - 30 - 50) << "the cabin set the mine off";

    // A blast over the roof, whose range reaches the cabin and not the hull.
    const float before = car.Health.Current;
    engine::Object& blast = Made("Blast", {5, 3, 10});
    blast.Get<Explosion>()->Init(shooter, 100, 1.5f, 1000);
    EXPECT_LT(car.Health.Current, before) << "the blast hurt the car through its cabin";
}

TEST_F(CarBodyFixture, ABlastPushesEachBodyOnceThroughItsKindsMultiplier) {
    // The blast stands between the cars, the wreck and the plank: each is pushed away, once, by its kind.
    engine::Object& blast = Made("Blast", {-3, 1, 7});
    blast.Get<Explosion>()->Init(nullptr);
    Play(0.04f);
    const auto flat = [&](std::string_view body) {
        return engine::Length(engine::Flat(Get<engine::Rigidbody>(body).Velocity()));
    };
    // Once, through its status at 0.01: at most 10 N s on a tonne. The cabin pushed it again, at full force, before.
    EXPECT_LT(flat("Driven"), 0.02f) << "the car is pushed only through its status";
    // The wreck is a car's body: at most 1000 x 0.01 on its tonne, once for both its boxes.
    EXPECT_GT(flat("Wreck"), 0.001f);
    EXPECT_LT(flat("Wreck"), 0.011f) << "once, as a car";
    // The plank, of no kind: the small push of a loose thing, 1000 x k x 0.03 on 6 kg.
    const engine::Vec3 plank = Get<engine::Rigidbody>("Plank").Velocity();
    EXPECT_LT(engine::Length(plank), 5.0f) << "not thrown at full force";
    EXPECT_GT(engine::Length(plank), 0.5f) << "but pushed";
}

/// The hero at the wheel of his car, ten metres down +z, seated in the figure the game seats him in at a sedan's
/// driver's place; a gangster stands at the origin, another ahead of the car. A gun at the back of the car's roof is
/// his, and a pistol of his lies behind his seat, its muzzle at his height. His own body stands away from the car.
class HeroAtTheWheelFixture : public CombatFixture {
protected:
    void SetUp() override {
        withShippedContent = true;
        Write("templates/Controller.yaml", "components: {}\n");
        Start(R"(  Car:
    position: [0, 0, 10]
    layer: BigDynamic
    components: {Rigidbody: {Mass: 1000, UseGravity: false}, DrivableVehicle: {VehicleControllerPrefab: templates/Controller.yaml}}
    children:
      Hull:
        layer: BigDynamic
        position: [0, 0.55, 0]
        components:
          BoxCollider: {Size: [1.8, 0.5, 4.4]}
          VehicleSource: {}
          VehicleStatus: {Faction: Player, Health: {Max: 400}}
      Roof:
        layer: BigDynamic
        position: [0, 1.15, -0.15]
        components: {BoxCollider: {Size: [1.55, 0.6, 2.2]}}
      Gun:
        position: [-0.4, 1.6, -1.8]
        components:
          VehicleLauncher: {Damage: 10, AttackDistance: 50, ShootingLayerMask: [BigDynamic, Character]}
      Pistol:
        position: [-0.4, 1.2, -1.5]
        components: {RangedWeapon: {Damage: 10, AttackDistance: 50, AmmoCartridgeCapacity: 6}}
        children: {Muzzle: {position: [0, 0, 0.3]}}
  Hero:
    position: [0, 0, 40]
    components: {HitEntity: {Faction: Player, Health: {Max: 100}}}
    children: {Body: {layer: Character, position: [0, 0.9, 0], components: {CapsuleCollider: {Radius: 0.3, Height: 1.8}}}}
)" + Person({.Name = "Gangster", .At = {-0.4f, 0.9f, 0}, .Faction = "Gang", .Health = 100}) +
              Person({.Name = "Ahead", .At = {-0.4f, 0.9f, 20}, .Faction = "Gang", .Health = 100}));
        hero = &Get<HitEntity>("Hero");
        car = &Get<VehicleStatus>("Car/Hull");
        const auto& figure = World().GetAssets().Get<engine::Template>("templates/vehicles/DriverStatus.yaml");
        engine::Object* seated = PoolManager::Instance().GetFromPool(*figure);
        ASSERT_NE(seated, nullptr);
        seated->SetParent(&Find("Car"), false);
        seated->SetLocalPosition({-0.4f, 0.9f, 0.1f});
        seat = seated->Get<DriverStatus>();
        ASSERT_NE(seat, nullptr);
        seat->Init(hero->Owner(), true);
        // As the game does when he takes the wheel.
        Get<DrivableVehicle>("Car").CurrentDriver = seat;
        Frames(2);
    }

    HitEntity* hero = nullptr;
    VehicleStatus* car = nullptr;
    DriverStatus* seat = nullptr;
};

TEST_F(HeroAtTheWheelFixture, AShotThroughHisWindscreenHitsTheHeroAndNotHisCar) {
    HitEntity& gangster = Get<HitEntity>("Gangster");
    const CastResult& cast =
        TargetManager::Instance()->CastWithRay(&gangster, {{-0.4f, 1.2f, 0}, engine::kForward}, 50);
    ASSERT_EQ(cast.TargetType, TargetType::Enemy);
    ASSERT_EQ(cast.HitEntity.Get(), seat) << "the cabin's glass let the shot through to the seat";
    EXPECT_GT(cast.HitPosition.z, 9.5f) << "at his body, past the windscreen";
    cast.HitEntity->OnHit(DamageType::Bullet, &gangster, 25, cast.HitPosition, cast.HitVector);
    EXPECT_FLOAT_EQ(hero->Health.Current, 75) << "the hero takes it";
    EXPECT_FLOAT_EQ(car->Health.Current, 400) << "his car does not";
}

TEST_F(HeroAtTheWheelFixture, TheHerosOwnShotsThroughHisSeatLeaveHimUnhurt) {
    // The roof gun fires forward over the cabin, its line through his head, at the gangster ahead of the car.
    VehicleLauncher& gun = Get<VehicleLauncher>("Car/Gun");
    gun.Init();
    gun.Arm(hero);
    const engine::Vec3 ahead = engine::Vec3(-0.4f, 1.3f, 20) - gun.Position();
    const auto line =
        engine::App().State<engine::Physics>().RaycastAll({gun.Position(), engine::Normalized(ahead)}, 50, {});
    ASSERT_TRUE(std::ranges::any_of(line, [&](const engine::RaycastHit& hit) {
        return hit.Collider->FindInParents<DriverStatus>() == seat;
    })) << "the line passes through his seat";
    ASSERT_TRUE(gun.Attack(ahead));
    EXPECT_FLOAT_EQ(Get<HitEntity>("Ahead").Health.Current, 90) << "the shot went through to the gangster";
    // A hit-scan of his from inside the cabin, out through his own body.
    const CastResult& cast = TargetManager::Instance()->CastWithRay(hero, {{-0.4f, 1.2f, 9}, engine::kForward}, 50);
    EXPECT_EQ(cast.HitEntity.Get(), &Get<HitEntity>("Ahead")) << "his shot passes his own seat";
    EXPECT_FLOAT_EQ(hero->Health.Current, 100) << "nothing of his hurt him";
    EXPECT_FLOAT_EQ(car->Health.Current, 400);
}

TEST_F(HeroAtTheWheelFixture, TheSeatAndTheCarHeDrivesAreHisOwnAndNobodyElses) {
    const auto collider = [&](std::string_view path) { return Find(path).Get<engine::Collider>(); };
    HitEntity* gangster = &Get<HitEntity>("Gangster");
    const struct {
        const char* what;
        const engine::Collider* collider;
        const HitEntity* shooter;
        bool own;
    } cases[] = {
        {"his own body", collider("Hero/Body"), hero, true},
        {"the figure in his seat", seat->Owner().Get<engine::Collider>(), hero, true},
        {"the hull of the car he drives", collider("Car/Hull"), hero, true},
        {"its cabin", collider("Car/Roof"), hero, true},
        {"a gangster", collider("Gangster"), hero, false},
        {"the hero's body, to the gangster", collider("Hero/Body"), gangster, false},
        {"the hero's seat, to the gangster", seat->Owner().Get<engine::Collider>(), gangster, false},
        {"the hero's car, to the gangster", collider("Car/Hull"), gangster, false},
        {"his own body", collider("Gangster"), gangster, true},
        {"anything, to nobody", collider("Car/Hull"), nullptr, false},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.collider, nullptr) << c.what;
        EXPECT_EQ(IsShootersOwn(c.shooter, *c.collider), c.own) << c.what;
    }
    // Out of the car, it is his no more.
    Get<DrivableVehicle>("Car").CurrentDriver = nullptr;
    EXPECT_FALSE(IsShootersOwn(hero, *collider("Car/Hull")));
}

TEST_F(HeroAtTheWheelFixture, HisGunLooksPastTheSeatHeSitsInAndStillRefusesAFriendAhead) {
    // The pistol's line runs from behind his seat, through it, to the gangster ahead of the car.
    auto& pistol = Get<RangedWeapon>("Car/Pistol");
    pistol.SetWeaponOwner(hero);
    pistol.Init();
    pistol.SetAmmoInCartridgeCount(6);
    EXPECT_EQ(pistol.GetRangedAttackState(), RangedAttackState::Shoot) << "his own seat is no friend in his way";
    Get<HitEntity>("Ahead").Faction = Faction::Player;
    EXPECT_EQ(pistol.GetRangedAttackState(), RangedAttackState::ShootInFriendly) << "a friend past the seat is";
}

}  // namespace
}  // namespace game
