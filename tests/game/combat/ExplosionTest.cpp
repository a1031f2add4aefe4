#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "engine/assets/Assets.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/Template.h"
#include "game/combat/HitEntity.h"
#include "game/combat/effects/HitEffect.h"
#include "game/combat/explosions/Explosion.h"
#include "game/combat/projectiles/Projectile.h"
#include "game/combat/projectiles/RangeWeaponProjectile.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/ragdoll/RagdollDamageReciever.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/player/HeroObject.h"
#include "game/player/Human.h"
#include "game/player/PlayerManager.h"
#include "game/world/props/PseudoDynamicObject.h"
#include "support/Near.h"

namespace game {
namespace {

TEST(ExplosionRulesTest, DamageFallsOffLinearlyToNothingAtTheEdge) {
    EXPECT_FLOAT_EQ(ExplosionFalloff(0, 10), 1);
    EXPECT_FLOAT_EQ(ExplosionFalloff(5, 10), 0.5f);
    EXPECT_FLOAT_EQ(ExplosionFalloff(10, 10), 0);
    EXPECT_FLOAT_EQ(ExplosionFalloff(12, 10), 0);
    EXPECT_FLOAT_EQ(ExplosionFalloff(1, 0), 0);
}

TEST(ExplosionRulesTest, ACarIsPushedUpAndAwayAndSpunByItsMass) {
    // A blast beside a car of 1400 kg: 500 of force left at its side, the car multiplier 2.
    const engine::Vec3 side{1, 0, 0};
    EXPECT_EQ(VehicleBlastForce(side, 500, 2, 0.3f), engine::Vec3(1000, 300, 0));
    EXPECT_EQ(VehicleBlastForce(side, 500, 2, 1), engine::Vec3(1000, 1000, 0));
    const engine::Vec3 spin = VehicleBlastTorque(side, 500, 2, 1400);
    EXPECT_EQ(spin, -1000.0f * 1400 * engine::Cross(side, engine::kUp)) << "over, away from a blast beside it";
    const engine::Vec3 below = engine::Normalized(engine::Vec3(1, -1, 0));
    EXPECT_EQ(VehicleBlastTorque(below, 500, 2, 1400), 1000.0f * 1400 * engine::Cross(below, engine::kUp))
        << "the other way round from a blast under it";
    EXPECT_EQ(VehicleBlastTorque(engine::kUp, 500, 2, 1400), engine::kZero) << "straight below: no spin";
}

TEST(ExplosionRulesTest, ASpinImpulseIsCutToWhatTurnsTheBodyAtMostSoFast) {
    const engine::Vec3 inertia{500, 2700, 2500};  // a car's, about its own axes
    const engine::Quat turned = engine::AngleAxis(90.0f, engine::kUp);
    const struct {
        engine::Vec3 impulse;
        engine::Quat rotation;
        engine::Vec3 capped;
    } cases[] = {
        {{1000, 0, 0}, engine::kIdentity, {1000, 0, 0}},        // 2 rad/s: left as it is
        {{0, 0, 25000}, engine::kIdentity, {0, 0, 12500}},      // 10 rad/s about z: halved
        {{0, 0, 25000}, turned, {0, 0, 2500}},                  // turned, the same push is about its light x axis
        {{1e6f, 0, 1e6f}, engine::kIdentity, {2451, 0, 2451}},  // a rocket's at a sedan beside it
        {engine::kZero, engine::kIdentity, engine::kZero},
    };
    for (const auto& [impulse, rotation, capped] : cases) {
        const engine::Vec3 got = CappedSpinImpulse(impulse, rotation, inertia, 5);
        EXPECT_THAT(got, support::Near(capped, 1.0f)) << impulse.x << ", " << impulse.z;
    }
}

TEST_F(CombatFixture, ACarBesideABlastRollsButTheGroundDoesNotFlingIt) {
    // The blast's push and spin at a parked sedan 2 m from a robot's blast; spun at the uncapped hundreds of radians
    // a second, the street threw it at 230 m/s and 700 m up.
    Start(R"(  Ground:
    position: [0, -0.5, 0]
    components: {BoxCollider: {Size: [100, 1, 100]}}
  Car:
    position: [0, 0.5, 0]
    components:
      BoxCollider: {Size: [4.5, 1, 1.8]}
      Rigidbody: {Mass: 1400}
)");
    Play(1);
    auto& car = Get<engine::Rigidbody>("Car");
    const engine::Vec3 away{-1, 0, 0};
    car.AddForce(VehicleBlastForce(away, 350, 2, 0.5f), engine::ForceMode::Impulse);
    car.AddTorque(CappedSpinImpulse(VehicleBlastTorque(away, 350, 2, car.Mass()), car.BodyRotation(),
                                    car.InertiaTensor(), kMostBlastSpin),
                  engine::ForceMode::Impulse);
    float fastest = 0;
    float highest = 0;
    for (int step = 0; step < 100; ++step) {
        Play(engine::Time::kStep);
        fastest = std::max(fastest, engine::Length(car.Velocity()));
        highest = std::max(highest, car.Owner().Position().y);
    }
    EXPECT_LT(fastest, 15) << "m/s";
    EXPECT_LT(highest, 4) << "m";
}

/// A blast of 100 and 10 m at the origin; a gangster 5 m away with two colliders, one behind a wall, one out of
/// range, and two crates.
class BlastFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Blast.yaml",
              "components:\n  Explosion: {ExplosionBlockerLayerMask: [Terrain], ExplosionRange: 10, MaxDamage: 100}\n");
        Start(R"(  Near:
    position: [5.5, 1, 0]
    components:
      BoxCollider: {Size: [1, 2, 1]}
      HitEntity: {Faction: Gang, Health: {Max: 200}}
    children:
      Head: {position: [0, 1.2, 0], components: {SphereCollider: {Radius: 0.3}}}
  Hidden:
    position: [-5.5, 1, 0]
    components:
      BoxCollider: {Size: [1, 2, 1]}
      HitEntity: {Faction: Gang, Health: {Max: 200}}
  Wall:
    position: [-3, 1, 0]
    layer: Terrain
    components: {BoxCollider: {Size: [0.5, 4, 4]}}
  Far:
    position: [0, 1, 12]
    components:
      BoxCollider: {Size: [1, 2, 1]}
      HitEntity: {Faction: Gang, Health: {Max: 200}}
  Light:
    position: [0, 0.5, 3]
    components: {BoxCollider: {Size: [0.5, 0.5, 0.5]}, Rigidbody: {Mass: 3, UseGravity: false}}
  Heavy:
    position: [0, 0.5, -3]
    components: {BoxCollider: {Size: [0.5, 0.5, 0.5]}, Rigidbody: {Mass: 5, UseGravity: false}}
  Blast: {extends: templates/Blast.yaml}
)");
    }
    float Health(std::string_view name) { return Get<HitEntity>(name).Health.Current; }
};

TEST_F(BlastFixture, ABlastHurtsThoseInRangeOnceAndNobodyBehindAWall) {
    Get<Explosion>("Blast").Init(nullptr);
    EXPECT_FLOAT_EQ(Health("Near"), 150) << "half the damage at 5 m, once for its two colliders";
    EXPECT_FLOAT_EQ(Health("Hidden"), 200);
    EXPECT_FLOAT_EQ(Health("Far"), 200);
    EXPECT_EQ(Get<Explosion>("Blast").LastHitCount(), 1);
}

TEST_F(BlastFixture, OnlyBodiesHeavyEnoughArePushed) {
    Get<Explosion>("Blast").Init(nullptr);
    Play(0.04f);
    EXPECT_EQ(Get<engine::Rigidbody>("Light").Velocity(), engine::kZero);
    EXPECT_LT(Get<engine::Rigidbody>("Heavy").Velocity().z, -1);
}

TEST_F(BlastFixture, AWiderBlastStaysWiderForItsLaterUses) {
    auto& blast = Get<Explosion>("Blast");
    blast.Init(nullptr, 100, 20);
    EXPECT_LT(Health("Far"), 200);
    const float afterFirst = Health("Far");
    blast.Init(nullptr);
    EXPECT_LT(Health("Far"), afterFirst);
}

TEST_F(CombatFixture, ABlastThrowsTheHerosRagdollAsOneBodyHoweverHeavyItsBones) {
    // A blast's push shared out evenly would fling a forearm of 1 kg ten times as fast as a chest of 10.
    Write("templates/Ragdoll.yaml", R"(children:
  metarig:
    children:
      hips:
        components: {BoxCollider: {Size: [0.4, 0.4, 0.4]}, Rigidbody: {Mass: 10, UseGravity: false}}
        children:
          forearm:
            position: [0.5, 0, 0]
            components: {BoxCollider: {Size: [0.3, 0.1, 0.1]}, Rigidbody: {Mass: 1, UseGravity: false}}
)");
    Write("templates/Blast.yaml",
          "components:\n  Explosion: {ExplosionRange: 10, MaxDamage: 1, MaxForce: 100, "
          "ChangeHumanOnRagdoll: true}\n");
    Start("  Heroes: {components: {PlayerManager: {}}}\n" +
          HeroObject("Faction: Player, Health: {Max: 1000}, Ragdoll: templates/Ragdoll.yaml") +
          "    position: [0, 1, 4]\n  Blast: {extends: templates/Blast.yaml}\n");
    Frames(3);
    auto& hero = Get<Human>("Hero");
    Get<Explosion>("Blast").Init(nullptr);
    Play(0.04f);
    auto* ragdoll = hero.CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr) << "the blast throws him";
    const engine::Vec3 chest = ragdoll->Find("metarig/hips")->Get<engine::Rigidbody>()->Velocity();
    const engine::Vec3 forearm = ragdoll->Find("metarig/hips/forearm")->Get<engine::Rigidbody>()->Velocity();
    EXPECT_GT(chest.z, 1) << "away from the blast";
    EXPECT_THAT(forearm, support::Near(chest, 0.05f * engine::Length(chest)));
}

TEST_F(CombatFixture, NoShotOfTheGamesThrowsTheHeroFasterThanHeGetsUpFrom) {
    // A shell that burst on the wall he stood by threw him across the street at 55 m/s, and the house opposite
    // killed him where the burst itself, a gun's, had not hurt him. Each of the game's shots, burst as its gun bursts
    // it a hand's width from his side, throws his own ragdoll of 40 kg, but no faster than a house he meets takes a
    // fifth of his health for (a knock costs its speed).
    constexpr float kFastest = 20;
    withShippedContent = true;
    Start("  Heroes: {components: {PlayerManager: {}}}\n" +
          HeroObject("Faction: Player, Health: {Max: 100}, Ragdoll: templates/player/HeroRagdoll.yaml") +
          "    position: [0, 0.9, 0]\n" + Person({.Name = "Gunner", .At = {0, 0.9f, 60}, .Faction = "Police"}));
    for (const char* shot : {"templates/weapons/Rocket.yaml", "templates/weapons/Grenade.yaml",
                             "templates/weapons/Mine.yaml", "templates/vehicles/guns/Shell.yaml"}) {
        SCOPED_TRACE(shot);
        auto& hero = Get<Human>("Hero");
        const auto made = World().GetAssets().Get<engine::Template>(shot);
        engine::Object& flying = World().Instantiate(*made, {0.5f, 0.9f, 0}, engine::kIdentity);
        auto* projectile = flying.Get<Projectile>();
        ASSERT_NE(projectile, nullptr);
        // Started with its owner alone, its burst hurts nobody: only the throw is measured.
        projectile->Init(&Get<HitEntity>("Gunner"));
        projectile->onHit();
        Play(0.04f);
        engine::Object* ragdoll = hero.CurrentRagdoll();
        ASSERT_NE(ragdoll, nullptr) << "the burst throws him";
        // The body's own speed, its bones' momentum over its mass: the joints pull the bones about among themselves.
        engine::Vec3 momentum = engine::kZero;
        float mass = 0;
        for (const engine::Rigidbody* bone : ragdoll->FindAllInChildren<engine::Rigidbody>(true)) {
            momentum += bone->Velocity() * bone->Mass();
            mass += bone->Mass();
        }
        ASSERT_NEAR(mass, 40, 1);
        const engine::Vec3 body = momentum / mass;
        EXPECT_LT(body.x, -3) << "away from the burst";
        EXPECT_LT(engine::Length(body), kFastest);
        EXPECT_FALSE(hero.IsDead());
        Restart();
    }
}

/// A blast of 100 and 10 m at the origin, a prop that stands until knocked, a corpse lying as a ragdoll of two
/// damageable bones, and a soldier's body part whose body is the soldier.
class BlastKindsFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Blast.yaml",
              "components:\n  Explosion: {ExplosionRange: 10, MaxDamage: 100, MaxForce: 1000}\n");
        Start(R"(  Bench:
    position: [3, 0.5, 0]
    components: {BoxCollider: {Size: [1, 1, 1]}, PseudoDynamicObject: {}}
  Corpse:
    position: [0, 1, 5]
    components: {RagdollStatus: {Faction: Gang, Health: {Max: 200}}, RagdollMark: {}}
    children:
      Chest:
        components:
          BoxCollider: {Size: [0.4, 0.4, 0.4]}
          Rigidbody: {Mass: 20, UseGravity: false}
          RagdollDamageReciever: {}
      Head:
        position: [0, 0.5, 0]
        components:
          SphereCollider: {Radius: 0.2}
          Rigidbody: {Mass: 5, UseGravity: false}
          RagdollDamageReciever: {}
  Soldier:
    position: [-5, 1, 0]
    components: {HitEntity: {Faction: Gang, Health: {Max: 200}}}
    children:
      Leg:
        components:
          BoxCollider: {Size: [0.4, 1, 0.4]}
          BodyPartDamageReciever: {RerouteEntity: /Soldier, DamageCounter: 3}
  Blast: {extends: templates/Blast.yaml}
)");
        // A ragdoll's bones are bound to its health when it is laid down.
        for (const char* bone : {"Corpse/Chest", "Corpse/Head"})
            Get<RagdollDamageReciever>(bone).RdStatus = &Get<RagdollStatus>("Corpse");
    }
};

TEST_F(BlastKindsFixture, APropIsKnockedOverAndBodiesTakeTheBlastOnceWhole) {
    auto& bench = Get<PseudoDynamicObject>("Bench");
    ASSERT_FALSE(bench.AlreadyDynamic());
    Get<Explosion>("Blast").Init(nullptr);
    Play(0.04f);
    ASSERT_TRUE(bench.AlreadyDynamic()) << "the blast makes the bench a body";
    EXPECT_GT(bench.OwnRigidbody()->Velocity().x, 0.5f) << "and throws it away from the centre";
    EXPECT_GT(Get<HitEntity>("Soldier").Health.Current, 100) << "the part's multiplier of 3 is not applied";
    EXPECT_LT(Get<HitEntity>("Soldier").Health.Current, 200);
    const float corpse = Get<RagdollStatus>("Corpse").Health.Current;
    EXPECT_GE(corpse, 200 - 100 * 0.6f) << "two bones of one body cost it one hit";
    EXPECT_LT(corpse, 200);
    EXPECT_EQ(Get<Explosion>("Blast").LastHitCount(), 2);
}

TEST_F(BlastKindsFixture, ABodyLyingIsThrownAsOneNotByItsFirstBone) {
    // Given wholly to the chest, the push would tear the chest from a head left lying still.
    auto& blast = Get<Explosion>("Blast");
    blast.ChangeHumanOnRagdoll = true;
    blast.Init(nullptr);
    Play(0.04f);
    const engine::Vec3 chest = Get<engine::Rigidbody>("Corpse/Chest").Velocity();
    const engine::Vec3 head = Get<engine::Rigidbody>("Corpse/Head").Velocity();
    EXPECT_GT(chest.z, 1) << "away from the blast";
    EXPECT_THAT(head, support::Near(chest, 0.05f * engine::Length(chest)));
}

/// A launcher whose rockets fly off into the sky, and a pool of one rocket.
class LauncherFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Rocket.yaml",
              "components:\n  Rigidbody: {Mass: 2, UseGravity: false}\n  SphereCollider: {Radius: 0.1}\n"
              "  BallisticProjectile: {MaxLifeTime: 2}\n");
        Start(R"(  Shooter:
    position: [0, 1, 0]
    components:
      HitEntity: {Faction: Player}
      WeaponController: {Weapons: [/Shooter/Launcher]}
    children:
      Launcher:
        components:
          RangeWeaponProjectile: {Projectile: templates/Rocket.yaml, AttackDelay: 0.1, AmmoCartridgeCapacity: 9,
                                  AmmoOutOfCartridgeCount: 9, ProjectileSpeedRate: 30}
        children:
          Muzzle: {position: [0, 0, 0.5]}
)");
        launcher = &Get<RangeWeaponProjectile>("Shooter/Launcher");
        Get<WeaponController>("Shooter").InitWeapon(0);
        PoolManager::Instance().InitCustomConfig(
            {.Prefab = &launcher->Projectile->Root(), .InitialCount = 1, .MaximumCount = 1});
    }
    int Vacant() const { return PoolManager::Instance().VacantCount(launcher->Projectile->Root().Name); }

    RangeWeaponProjectile* launcher = nullptr;
};

/// A rocket of nobody's, with a blast to end it, flying at a wall five metres ahead.
class OwnerlessRocketFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Blast.yaml", "components:\n  Explosion: {ExplosionRange: 3, MaxDamage: 40}\n");
        Write("templates/Rocket.yaml",
              "components:\n  Rigidbody: {Mass: 2, UseGravity: false}\n  SphereCollider: {Radius: 0.1}\n"
              "  BallisticProjectile: {MaxLifeTime: 2, ExplosionPrefab: templates/Blast.yaml, ExplosionRange: 3, "
              "ExplosionDamage: 40}\n");
        Start("  Wall:\n    position: [0, 1, 5]\n    components:\n      BoxCollider: {Size: [4, 4, 0.5]}\n");
    }
};

TEST_F(OwnerlessRocketFixture, ItBurstsOnTheWallAndItsBlastGoesBackToThePool) {
    const auto& made = World().GetAssets().Get<engine::Template>("templates/Rocket.yaml");
    engine::Object* rocket = PoolManager::Instance().GetFromPool(*made, {0, 1, 0});
    rocket->Get<BallisticProjectile>()->Init(nullptr);
    rocket->Get<engine::Rigidbody>()->SetVelocity({0, 0, 20});
    Play(1);
    EXPECT_FALSE(PoolManager::Instance().IsInUse(*rocket)) << "it struck the wall and went back";
    std::array<Explosion*, 4> blasts{};
    EXPECT_EQ(PoolManager::Instance().GetItemInUse(std::span<Explosion*>(blasts)), 0)
        << "its blast, with nobody to arm it, is not left out of the pool";
}

TEST_F(LauncherFixture, AnExhaustedPoolSkipsTheLaunchAndAStalledRocketComesBack) {
    launcher->Attack(launcher->WeaponOwner(), engine::kUp);
    Play(0.2f);
    launcher->Attack(launcher->WeaponOwner(), engine::kUp);
    EXPECT_EQ(launcher->AmmoInCartridgeCount(), 7) << "the bullet is spent, nothing flies";
    Play(2.2f);
    EXPECT_EQ(Vacant(), 1) << "the rocket that touched nothing is back in the pool";
    launcher->Attack(launcher->WeaponOwner(), engine::kUp);
    EXPECT_EQ(Vacant(), 0);
}

/// Rounds of the hood gun's kind and a rocket flying off at a wall or at a gangster before it, with the scene's one
/// sparks and one blood emitter.
class RoundFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Blast.yaml", "components:\n  Explosion: {ExplosionRange: 1, MaxDamage: 0}\n");
        Write("templates/Round.yaml",
              "components:\n  Rigidbody: {Mass: 0.05, UseGravity: false}\n  SphereCollider: {Radius: 0.04}\n"
              "  BallisticProjectile: {ProjectileDamage: 5, HitDamageType: Bullet, MaxLifeTime: 1}\n");
        Write("templates/Rocket.yaml",
              "components:\n  Rigidbody: {Mass: 2, UseGravity: false}\n  SphereCollider: {Radius: 0.1}\n"
              "  BallisticProjectile: {MaxLifeTime: 1, ExplosionPrefab: templates/Blast.yaml}\n");
        const std::string emitter =
            "    children:\n      Burst:\n        components:\n          ParticleSystem: "
            "{PlayOnEnable: false, Space: World, StartLifetime: 2, StartSpeed: 0, "
            "Emission: {RateOverTime: 0}, Shape: {Kind: Point}}\n";
        Start("  Wall:\n    position: [0, 1, 6]\n    components:\n      BoxCollider: {Size: [2, 2, 0.5]}\n" +
              Person({.Name = "Gangster", .At = {3, 1, 6}, .Faction = "Gang"}) +
              "  Sparks:\n    components: {SparksHitEffect: {countEmit: 4}}\n" + emitter +
              "  Blood:\n    components: {BloodHitEffect: {countEmit: 4}}\n" + emitter);
        Find("Gangster").Get<HitEntity>()->HitEffect = HitEffectType::Blood;
    }
    /// Sends `shot` off from the origin's height towards `at`.
    void Fire(std::string_view shot, const engine::Vec3& at) {
        const auto& made = World().GetAssets().Get<engine::Template>("templates/" + std::string(shot) + ".yaml");
        const engine::Vec3 from{0, 1, 0};
        engine::Object* round = PoolManager::Instance().GetFromPool(*made, from);
        round->Get<BallisticProjectile>()->Init(nullptr, -1, -1,
                                                shot == "Round" ? DamageType::Bullet : DamageType::Explosion, 0);
        round->Get<engine::Rigidbody>()->SetVelocity(engine::Normalized(at - from) * 40.0f);
        Play(0.5f);
    }
    size_t Particles(std::string_view emitter) const { return Get<engine::ParticleSystem>(emitter).Particles().size(); }
};

TEST_F(RoundFixture, ARoundStrikesSparksOffAWallAndBloodFromAGangsterAndARocketOnlyBursts) {
    struct Case {
        const char* shot;
        engine::Vec3 at;
        size_t sparks;
        size_t blood;
    };
    for (const Case& shot :
         {Case{"Round", {0, 1, 6}, 4, 0}, Case{"Round", {3, 1, 6}, 0, 4}, Case{"Rocket", {0, 1, 6}, 0, 0}}) {
        const size_t sparks = Particles("Sparks/Burst");
        const size_t blood = Particles("Blood/Burst");
        Fire(shot.shot, shot.at);
        EXPECT_EQ(Particles("Sparks/Burst") - sparks, shot.sparks) << shot.shot << " at " << shot.at.x;
        EXPECT_EQ(Particles("Blood/Burst") - blood, shot.blood) << shot.shot << " at " << shot.at.x;
    }
    for (const auto& particle : Get<engine::ParticleSystem>("Sparks/Burst").Particles()) {
        EXPECT_LT(engine::Distance(particle.Position, {0, 1, 5.75f}), 0.2f) << "where it struck the wall";
    }
}

/// Mines slow to arm, and a city whose live sectors lie round a viewer at the origin.
class LaidMineFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Mine.yaml",
              "components:\n  Rigidbody: {IsKinematic: true}\n  BoxCollider: {Size: [0.3, 0.05, 0.3]}\n"
              "  MineProjectile: {MineActivateTimer: 5, MaxLifeTime: 0}\n");
        Start("  Viewer: {}\n  Sectors: {components: {SectorManager: {Viewer: /Viewer}}}\n");
    }
    engine::Object* Lay(const engine::Vec3& at) {
        const auto& made = World().GetAssets().Get<engine::Template>("templates/Mine.yaml");
        return PoolManager::Instance().GetFromPool(*made, at);
    }
};

TEST_F(LaidMineFixture, AMineLaidOutsideTheLiveSectorsGoesBackBeforeItIsArmed) {
    engine::Object* near = Lay({50, 0, 50});
    engine::Object* far = Lay({350, 0, 0});
    Play(1.5f);
    EXPECT_FALSE(PoolManager::Instance().IsInUse(*far)) << "checked once a second from the moment it is laid";
    EXPECT_TRUE(PoolManager::Instance().IsInUse(*near));
}

}  // namespace
}  // namespace game
