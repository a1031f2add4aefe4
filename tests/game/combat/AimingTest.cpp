/*
 * Checks where shots and sight lines end: the points of a laser line, what a ray cast through
 * TargetManager reports, and the line a LaserCrosshair draws. Each fixture writes a small scene as
 * YAML, starts it through CombatFixture and fetches components by object path afterwards, so
 * nothing can be looked up before Start. Cast results are held by reference and read before the
 * next cast is made. The auto-aim test plays the stored setting, TargetManager and a UI toggle
 * against each other.
 */
#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "engine/core/Random.h"
#include "engine/render/effects/LineRenderer.h"
#include "engine/ui/Selectable.h"
#include "game/combat/HitEntity.h"
#include "game/combat/aiming/LaserCrosshair.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/effects/WeaponManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/vehicles/VehicleStatus.h"
#include "support/Near.h"

namespace game {
namespace {

TEST(LaserTest, ALineHasAPointEverySegmentAndEndsWhereTheShotEnded) {
    engine::Random random(3);
    const engine::Vec3 muzzle{0, 1, 0};
    const float length = LaserLength(muzzle, {0, 1, 12});
    EXPECT_FLOAT_EQ(length, 12) << "to where the shot ended, not to the struck object's origin";
    // A 12 m line in 5 m segments has points at 0, 5 and 10 m and a last one at 12 m, so the final
    // segment is only 2 m long. The 0.2 m of jitter is allowed on the inner points; both ends are
    // compared exactly.
    const auto points = LaserPoints(muzzle, engine::kForward, length, 5, engine::kRight, engine::kUp, 0.2f, random);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points.front(), muzzle);
    EXPECT_NEAR(points[1].z, 5, 1e-5f);
    EXPECT_NEAR(points[2].z, 10, 1e-5f);
    EXPECT_LE(std::abs(points[1].x), 0.2f);
    EXPECT_EQ(points.back(), (engine::Vec3{0, 1, 12}));
    // kZero stands for "no end point" here: taken as a position it would lie 1 m from this muzzle,
    // yet the length is 100.
    EXPECT_FLOAT_EQ(LaserLength(muzzle, engine::kZero), 100) << "a shot that ended nowhere";
}

/// A shooter facing two gang cars down +z: one with its driver 2 m behind the windscreen, one empty with a
/// gangster 6 m behind it.
class PierceFixture : public CombatFixture {
protected:
    // The car boxes are 4 m deep around z = 10, so both near faces lie at z = 8. The driver's
    // capsule begins at 10 - 0.3 = 9.7, which is 1.7 m behind the hit; the gangster's begins at
    // 13.7, which is 5.7 m behind it and out of the 4 m searched.
    void SetUp() override {
        constexpr std::string_view kSlim = "CapsuleCollider: {Radius: 0.3, Height: 1.2}";
        Start(R"(  Shooter: {position: [0, 1, 0], components: {HitEntity: {Faction: Player}}}
  Driven:
    position: [0, 1, 10]
    layer: BigDynamic
    components:
      BoxCollider: {Size: [1.8, 1.5, 4]}
      VehicleStatus: {Faction: Gang, Health: {Max: 400}}
)" + Person({.Name = "Driver", .At = {0, 1, 10}, .Faction = "Gang", .Collider = kSlim}) +
              R"(  Empty:
    position: [5, 1, 10]
    layer: BigDynamic
    components:
      BoxCollider: {Size: [1.8, 1.5, 4]}
      VehicleStatus: {Faction: Gang, Health: {Max: 400}}
)" + Person({.Name = "Behind", .At = {5, 1, 14}, .Faction = "Gang", .Collider = kSlim}));
    }
};

TEST_F(PierceFixture, APersonBehindTheGlassTakesTheShotAndAnEmptyCarItself) {
    TargetManager& targets = *TargetManager::Instance();
    HitEntity& shooter = Get<HitEntity>("Shooter");
    const CastResult& driven = targets.CastWithRay(&shooter, {{0, 1, 0}, engine::kForward}, 50);
    EXPECT_EQ(driven.TargetType, TargetType::Enemy);
    EXPECT_EQ(driven.HitEntity.Get(), &Get<HitEntity>("Driver"));
    EXPECT_NEAR(driven.HitPosition.z, 9.7f, 1e-3f) << "the point on the driver";
    EXPECT_NEAR(driven.RayLength, 8, 1e-3f) << "the length stays the car's";

    const CastResult& empty = targets.CastWithRay(&shooter, {{5, 1, 0}, engine::kForward}, 50);
    EXPECT_EQ(empty.TargetType, TargetType::Enemy);
    EXPECT_EQ(empty.HitEntity.Get(), &Get<VehicleStatus>("Empty")) << "nobody within 4 m behind the hit";
    EXPECT_NEAR(empty.HitPosition.z, 8, 1e-3f);
}

/// A shooter, a gangster and a soldier in a row down +z, and the auto-aim toggle wired to the service.
class CastFixture : public CombatFixture {
protected:
    void SetUp() override {
        constexpr std::string_view kWide = "BoxCollider: {Size: [1, 2, 0.5]}";
        Start(Person({.Name = "Shooter",
                      .At = {0, 1, 0},
                      .Faction = "Player",
                      .Collider = "BoxCollider: {Size: [0.5, 2, 0.5]}"}) +
              Person({.Name = "Soldier", .At = {0, 1, 5}, .Faction = "Military", .Collider = kWide}) +
              Person({.Name = "Gangster", .At = {3, 1, 5}, .Faction = "Gang", .Collider = kWide}) + R"(  Toggle:
    components:
      Rect: {}
      Toggle: {OnValueChanged: [{Target: /Managers, Component: TargetManager, Operation: ChangeAutoAim}]}
)");
        targets = TargetManager::Instance();
        shooter = &Get<HitEntity>("Shooter");
    }
    TargetManager* targets = nullptr;
    HitEntity* shooter = nullptr;
};

TEST_F(CastFixture, OnlyEnemiesAreEnemiesAndTheShooterIsNotATarget) {
    const CastResult& none = targets->CastWithRay(shooter, {{0, 1, 0}, engine::kBack}, 20);
    EXPECT_EQ(none.TargetType, TargetType::None);
    EXPECT_FLOAT_EQ(none.RayLength, 20);
    EXPECT_EQ(none.HitPosition, (engine::Vec3{0, 1, -20}));

    // The ray starts at z = 1, clear of the shooter's own box, which ends at 0.25. The soldier's
    // near face is at 4.75, hence 3.75 m. He is named in the result although he is no enemy.
    const CastResult& friendly = targets->CastWithRay(shooter, {{0, 1, 1}, engine::kForward}, 20);
    EXPECT_EQ(friendly.TargetType, TargetType::Default);
    EXPECT_EQ(friendly.HitEntity.Get(), &Get<HitEntity>("Soldier"));
    EXPECT_NEAR(friendly.RayLength, 3.75f, 1e-3f);

    const CastResult& enemy = targets->CastWithRay(shooter, {{3, 1, 1}, engine::kForward}, 20);
    EXPECT_EQ(enemy.TargetType, TargetType::Enemy);
    EXPECT_EQ(enemy.HitEntity.Get(), &Get<HitEntity>("Gangster"));

    // From outside the shooter's box, back into it.
    const CastResult& self = targets->CastWithRay(shooter, {{0, 1, -3}, engine::kForward}, 20);
    // The soldier stands further along this same ray and within its 20 m, so the null entity means
    // the cast ended at the shooter's own box instead of passing through it.
    EXPECT_EQ(self.TargetType, TargetType::Default);
    EXPECT_EQ(self.HitEntity.Get(), nullptr);
}

TEST_F(CastFixture, TheDeadAreNoEnemies) {
    HitEntity& gangster = Get<HitEntity>("Gangster");
    gangster.OnHit(DamageType::Bullet, nullptr, 1000, engine::kZero, engine::kForward);
    const CastResult& cast = targets->CastWithRay(shooter, {{3, 1, 1}, engine::kForward}, 20);
    // A dead body still stops the ray and is still named; its type is what changes. Callers must
    // therefore look at TargetType and not just for a non-null entity.
    EXPECT_EQ(cast.TargetType, TargetType::Default);
    EXPECT_EQ(cast.HitEntity.Get(), &gangster);
}

TEST_F(CastFixture, LoadingTheSettingShowsItWithoutFlippingIt) {
    auto& toggle = Get<engine::Toggle>("Toggle");
    // The toggle's OnValueChanged calls ChangeAutoAim, which flips and stores the setting. If
    // LoadAutoAim raised that event while showing the stored value, loading false would turn it
    // into true.
    targets->AutoAimToggle = &toggle;
    BaseProfile::StoreValue(false, TargetManager::AutoAimKey);
    targets->LoadAutoAim();
    EXPECT_FALSE(targets->UseAutoAim);
    EXPECT_FALSE(toggle.IsOn);
    // The fallback is the opposite of the expected value, here and in the last check, so a missing
    // key cannot pass for a stored one.
    EXPECT_FALSE(BaseProfile::ResolveValue<bool>(TargetManager::AutoAimKey, true)) << "stored as it was";
    // The player's own click still flips and stores it.
    toggle.SetIsOn(true);
    EXPECT_TRUE(targets->UseAutoAim);
    EXPECT_TRUE(BaseProfile::ResolveValue<bool>(TargetManager::AutoAimKey, false));
}

/// A tower gun's sight looking down +z at a crate whose near face is 12 m away and its centre 13 m.
class SightFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Line.yaml", "components:\n  LineRenderer: {Width: 0.05}\n");
        Start(R"(  Crate:
    position: [0, 1, 13]
    components: {BoxCollider: {Size: [2, 2, 2]}}
  Tower:
    position: [0, 1, 0]
    components: {LaserCrosshair: {LaserPrefab: templates/Line.yaml, LifeTime: 0.5}}
)");
    }
};

TEST_F(SightFixture, TheSightEndsWhereItsRayHitNotAtTheStruckObjectsCentre) {
    auto& sight = Get<LaserCrosshair>("Tower");
    ASSERT_NE(sight.CurrentLaser(), nullptr);
    // Positions are local to the tower: it stands at y = 1, yet the line ends at y = 0. With
    // nothing struck the line runs 30 m.
    EXPECT_EQ(sight.CurrentLaser()->Positions.at(1), (engine::Vec3{0, 0, 30})) << "before the first look";
    Play(0.6f);
    EXPECT_THAT(sight.CurrentLaser()->Positions.at(1), support::Near({0, 0, 12}));
    Find("Crate").SetPosition({50, 1, 13});
    Play(0.6f);
    EXPECT_EQ(sight.CurrentLaser()->Positions.at(1), (engine::Vec3{0, 0, 30})) << "nothing in reach";
}

}  // namespace
}  // namespace game
