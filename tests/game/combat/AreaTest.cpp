/*
 * Runs the areas that act on whoever stands in them: a fixed and a growing burning patch, a
 * permanent area, and the fire a grenade leaves behind. The areas come from the PoolManager and,
 * when timed, do nothing until they are activated; from then on Play moves the clock, and the
 * expected health follows from the number of ticks passed. The waits within a test add up on one
 * clock, so changing one of them shifts the checks after it.
 */
#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "engine/assets/Assets.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/effects/ParticleSystem.h"
#include "game/combat/HitEntity.h"
#include "game/combat/explosions/AreaVFX.h"
#include "game/combat/explosions/EffectArea.h"
#include "game/combat/projectiles/Projectile.h"
#include "game/foundation/pool/PoolManager.h"

namespace game {
namespace {

TEST(AreaVFXTest, ParticlesScaleWithTheRadiusExceptOnAxesLeftAlone) {
    struct Case {
        engine::Vec3 multiplier;
        float radius;
        engine::Vec3 scale;
    };
    // Each axis is multiplier times radius, but a multiplier of 0 leaves the axis at scale 1:
    // {0.5, 2, 0} at radius 4 gives {2, 8, 1}.
    for (const Case& c :
         {Case{engine::kOne, 2, {2, 2, 2}}, Case{{1, 0, 1}, 3, {3, 1, 3}}, Case{{0.5f, 2, 0}, 4, {2, 8, 1}}}) {
        EXPECT_EQ(AreaScale(c.multiplier, c.radius), c.scale) << c.radius;
    }
}

/// A burning patch at the origin, 2 m wide, 25 a second; a gangster of two colliders stands in it, a second one
/// 6 m off, and a body part of the first one's.
class BurnFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("settings/layers.yaml", "CollisionSensor: 16\n");
        // Equal MinRadius and MaxRadius leave this patch no room to grow, while the one below goes
        // from 1 to 4 at 1 a second.
        Write("templates/Patch.yaml", R"(layer: CollisionSensor
components:
  SphereCollider: {Radius: 1}
  DamageOverTimeArea: {EffectDuration: 3.5, AffectedLayers: [Character], MinRadius: 2, MaxRadius: 2,
                       DamagePerTic: 25}
)");
        Write("templates/Growing.yaml", R"(layer: CollisionSensor
components:
  SphereCollider: {Radius: 1}
  DamageOverTimeArea: {EffectDuration: 4, AffectedLayers: [Character], MinRadius: 1, MaxRadius: 4,
                       GrowPerSecond: 1, DamagePerTic: 10}
)");
        // The "children" text must come directly after Inside's, since its indentation is what
        // makes Arm part of that gangster. The arm gives one HitEntity two colliders, the case in
        // which a patch could burn somebody twice in a tick.
        Start(Person({.Name = "Inside", .At = {0.5f, 1, 0}, .Faction = "Gang", .Health = 60}) + R"(    children:
      Arm:
        position: [0.4, 0, 0]
        layer: Character
        components: {SphereCollider: {Radius: 0.2}}
)" + Person({.Name = "Outside", .At = {6, 1, 0}, .Faction = "Gang", .Health = 60, .Kinematic = true}) +
              R"(  Thrower: {components: {HitEntity: {Faction: Player}}}
)");
    }
    DamageOverTimeArea& Take(const char* name, const engine::Vec3& at = engine::kZero) {
        const engine::Template& patch = *World().GetAssets().Get<engine::Template>(name);
        return *PoolManager::Instance().GetFromPool(patch, at)->Get<DamageOverTimeArea>();
    }
    float Health(std::string_view name) { return Get<HitEntity>(name).Health.Current; }
};

TEST_F(BurnFixture, APatchBurnsWhoStandsInItAtOnceAndEverySecondUntilItEnds) {
    DamageOverTimeArea& patch = Take("templates/Patch.yaml");
    EXPECT_FALSE(patch.IsActive()) << "a timed area waits to be set off";
    patch.Activate(&Get<HitEntity>("Thrower"));
    ASSERT_EQ(patch.AffectedEntities().size(), 1u) << "listed at once, once for its two colliders";
    Play(0.02f);
    EXPECT_FLOAT_EQ(Health("Inside"), 35) << "the first tick comes on the first step";
    EXPECT_EQ(Get<HitEntity>("Inside").LastHitOwner.Get(), &Get<HitEntity>("Thrower")) << "the thrower's doing";
    // The clock stands at 0.92 s after this and at 1.12 s after the next wait, on either side of
    // the tick due at 1 s.
    Play(0.9f);
    EXPECT_FLOAT_EQ(Health("Inside"), 35);
    Play(0.2f);
    EXPECT_FLOAT_EQ(Health("Inside"), 10);
    EXPECT_FLOAT_EQ(Health("Outside"), 60);
    // Refilled because the 10 left would not survive another 25, and a death would take the
    // gangster off the list and hide how many ticks follow. From 60, two more ticks lead to 10
    // again.
    Get<HitEntity>("Inside").Health.Set(60);
    Play(2.5f);
    EXPECT_FALSE(patch.IsActive()) << "it ends after its 3.5 s";
    EXPECT_FLOAT_EQ(Health("Inside"), 10) << "ticks at 2 and 3 s, none after it ended";
    EXPECT_TRUE(patch.AffectedEntities().empty());
}

TEST_F(BurnFixture, TheOneATickKillsLeavesTheListAndTheOneWhoWalksInIsBurntToo) {
    DamageOverTimeArea& patch = Take("templates/Patch.yaml");
    Get<HitEntity>("Inside").Health.Set(20);
    patch.Activate(nullptr);
    Play(0.02f);
    EXPECT_TRUE(Get<HitEntity>("Inside").IsDead());
    Get<HitEntity>("Outside").Owner().SetPosition({-1, 1, 0});
    Play(0.1f);
    ASSERT_EQ(patch.AffectedEntities().size(), 1u) << "the dead one is gone, the newcomer listed";
    EXPECT_EQ(patch.AffectedEntities().front().Get(), &Get<HitEntity>("Outside"));
    // The newcomer is not burnt on entering but shares the area's clock: the one tick since he
    // came is that at 1 s, so he has 60 - 25 = 35.
    Play(1);
    EXPECT_FLOAT_EQ(Health("Outside"), 35);
    Get<HitEntity>("Outside").Owner().SetPosition({8, 1, 0});
    Play(0.1f);
    // Colliders and entities are tracked apart: the dead gangster's colliders stay listed while
    // they lie in the patch, but his entity does not.
    EXPECT_EQ(patch.AffectedColliders().size(), 2u) << "the dead one's two colliders alone";
    EXPECT_TRUE(patch.AffectedEntities().empty());
    Play(1);
    EXPECT_FLOAT_EQ(Health("Outside"), 35) << "out of the fire, out of the list";
}

TEST_F(BurnFixture, AGrowingPatchSpreadsToItsLimitAndAReusedOneStartsSmallAgain) {
    DamageOverTimeArea& patch = Take("templates/Growing.yaml", {-3, 0, 0});
    patch.Activate(nullptr);
    EXPECT_FLOAT_EQ(patch.Radius(), 1);
    Play(0.02f);
    EXPECT_FLOAT_EQ(Health("Inside"), 60) << "3.2 m away, out of reach at first";
    // This brings the clock to 2.02 s and the radius to about 3.02, short of the 3.2 m needed, so
    // the ticks at 0, 1 and 2 s all miss him. By the tick at 3 s the radius has reached 4.
    Play(2);
    EXPECT_NEAR(patch.Radius(), 3, 0.03f) << "a metre a second";
    EXPECT_FLOAT_EQ(Health("Inside"), 60);
    Play(1.1f);
    EXPECT_FLOAT_EQ(Health("Inside"), 50) << "reached as it grew, burnt at the next tick";
    Play(0.5f);
    EXPECT_NEAR(patch.Radius(), 4, 0.03f) << "and no further";
    Play(0.5f);
    EXPECT_FALSE(patch.IsActive());
    // Returned and taken again to get a used copy. Neither the radius nor the list of its last run
    // may carry over, or the gangster would be burnt at the first tick.
    PoolManager::Instance().ReturnToPool(&patch.Owner());
    Get<HitEntity>("Inside").Health.Set(60);
    DamageOverTimeArea& again = Take("templates/Growing.yaml", {-3, 0, 0});
    ASSERT_EQ(&again, &patch) << "the same copy, back from the pool";
    again.Activate(nullptr);
    EXPECT_FLOAT_EQ(again.Radius(), 1);
    EXPECT_TRUE(again.AffectedEntities().empty()) << "not what its last use had grown over";
    Play(0.04f);
    EXPECT_FLOAT_EQ(Health("Inside"), 60);
}

TEST_F(BurnFixture, APermanentAreaIsActiveExactlyWhileItsObjectIs) {
    // With no EffectDuration the area is permanent: it is active straight from the pool and
    // follows its object's active state, with no call to Activate.
    Write("templates/Field.yaml", R"(layer: CollisionSensor
components:
  SphereCollider: {Radius: 3}
  EffectArea: {AffectedLayers: [Character]}
)");
    engine::Object& field =
        *PoolManager::Instance().GetFromPool(*World().GetAssets().Get<engine::Template>("templates/Field.yaml"));
    auto& area = *field.Get<EffectArea>();
    EXPECT_TRUE(area.IsActive());
    EXPECT_EQ(area.AffectedColliders().size(), 2u) << "the gangster's body and arm";
    field.SetActive(false);
    EXPECT_FALSE(area.IsActive());
    EXPECT_TRUE(area.AffectedColliders().empty());
    field.SetActive(true);
    EXPECT_TRUE(area.IsActive());
}

/// A fire grenade dropped onto a floor beside a gangster, and a visual that follows the patch.
class FireGrenadeFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("settings/layers.yaml", "CollisionSensor: 16\n");
        Write("templates/Blast.yaml", "components:\n  Explosion: {ExplosionRange: 2, MaxDamage: 10}\n");
        // PlayOnEnable is false, so the particles do not start by themselves; finding them
        // emitting later shows that the area's visual started them.
        Write("templates/Fire.yaml", R"(layer: CollisionSensor
components:
  SphereCollider: {Radius: 1}
  DamageOverTimeArea: {EffectDuration: 2, AffectedLayers: [Character], MinRadius: 1.5, MaxRadius: 2.5,
                       GrowPerSecond: 0.5, DamagePerTic: 5, VisualEffects: Flames}
children:
  Flames:
    components:
      AreaVFX: {SampleCollider: .., ScaledObjects: [Fire]}
    children:
      Fire: {components: {ParticleSystem: {PlayOnEnable: false}}}
)");
        Write("templates/Grenade.yaml", R"(components:
  Rigidbody: {Mass: 0.5}
  SphereCollider: {Radius: 0.05}
  EffectAreaProjectile: {ExplosionPrefab: templates/Blast.yaml, AreaEffectPrefab: templates/Fire.yaml,
                         ExplosionRange: 2, ExplosionDamage: 10, ProjectileDamage: 0, ReturnToPoolDelay: 1}
)");
        Start(R"(  Floor:
    layer: Terrain
    components: {BoxCollider: {Size: [20, 1, 20], Center: [0, -0.5, 0]}}
)" + Person({.Name = "Gangster", .At = {1, 1, 0}, .Faction = "Gang", .Health = 100}) +
              R"(  Thrower: {components: {HitEntity: {Faction: Player}}}
)");
    }
};

TEST_F(FireGrenadeFixture, AGrenadeBurstsAndLeavesAFireThatBurnsThenGoesOutAndIsPutAway) {
    auto& pool = PoolManager::Instance();
    engine::Object& grenade =
        *pool.GetFromPool(*World().GetAssets().Get<engine::Template>("templates/Grenade.yaml"), {0, 2, 0});
    auto& projectile = *grenade.Get<EffectAreaProjectile>();
    projectile.Init(&Get<HitEntity>("Thrower"), -1, -1, DamageType::Explosion, 0);
    // Stops at the step in which the grenade goes back to the pool, or after 2 s at most, so the
    // waits below count from about the moment the fire started.
    for (int step = 0; step < 100 && pool.IsInUse(grenade); ++step) Play(0.02f);
    EXPECT_FALSE(pool.IsInUse(grenade)) << "it burst on the floor and went back";
    EffectArea* fire = projectile.LastArea();
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->IsActive());
    const float afterBurst = Get<HitEntity>("Gangster").Health.Current;
    EXPECT_LT(afterBurst, 100) << "the burst and the first tick";
    EXPECT_EQ(fire->Initiator(), &Get<HitEntity>("Thrower"));
    auto& flames = *fire->Owner().Find("Flames")->Get<AreaVFX>();
    EXPECT_TRUE(flames.IsActive());
    EXPECT_NEAR(flames.Radius(), dynamic_cast<EffectGrowingArea*>(fire)->Radius(), 1e-4f) << "flames as wide";
    EXPECT_TRUE(fire->Owner().Find("Flames/Fire")->Get<engine::ParticleSystem>()->IsEmitting());
    Play(1.1f);
    EXPECT_LT(Get<HitEntity>("Gangster").Health.Current, afterBurst) << "a second tick";
    // 1.1 + 1 = 2.1 s is past the 2 s of burning; the second after it passes 3 s, the duration
    // plus a delay of 1 s.
    Play(1);
    EXPECT_FALSE(fire->IsActive()) << "out after 2 s";
    EXPECT_FALSE(flames.IsActive());
    EXPECT_TRUE(pool.IsInUse(fire->Owner())) << "kept while the last flames die";
    Play(1);
    EXPECT_FALSE(pool.IsInUse(fire->Owner())) << "put away after its duration and delay";
}

}  // namespace
}  // namespace game
