/*
 * Knocks a training dummy about and follows it through rocking, falling, lying and rising by
 * playing game time between blows. One fixture builds a dummy with known timings and rebuilds it
 * for every facing, so that each direction starts from a whole, upright dummy. The checks read the
 * body's up vector in world axes, which is how a mistake between local and world directions would
 * show. A second fixture loads the dummy from its shipped template to check what the hero earns
 * for killing it.
 */
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "CombatFixture.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/World.h"
#include "game/combat/TrainingDummy.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/player/Player.h"

namespace game {
namespace {

using engine::Vec3;

/// A dummy standing at the origin, turned `yaw` degrees, its body a child that pivots at the foot of the post.
class TrainingDummyTest : public CombatFixture {
protected:
    // The doubled braces are fmt's escape for single ones in the YAML; the one plain pair takes
    // the yaw. May be called repeatedly within a test, and the pointers from an earlier call must
    // not be kept.
    void Stand(float yaw) {
        app.reset();  // one application at a time
        Start(fmt::format(R"(  Dummy:
    rotation: [0, {}, 0]
    components:
      TrainingDummy:
        Faction: Gang
        Health: {{Max: 100}}
        Body: Body
        Chaff: Chaff
        FallTime: 0.5
        LieTime: 2
        RiseTime: 1
    children:
      Body:
        layer: Character
        position: [0, 0.14, 0]
        components: {{CapsuleCollider: {{Radius: 0.3, Height: 1.66, Center: [0, 0.83, 0]}}}}
      Chaff:
        components: {{ParticleSystem: {{PlayOnEnable: false, Space: World, StartLifetime: 1, Emission: {{RateOverTime: 0}}}}}}
)",
                          yaw));
        dummy = &Get<TrainingDummy>("Dummy");
        body = &Find("Dummy/Body");
        // Cleared on each call, as a test stands up a new dummy for every facing.
        deaths = 0;
        dummy->DiedEvent.Add(dummy, [this] { ++deaths; });
    }
    void Hit(float damage, const Vec3& along) {
        // The blow lands 1.2 up, on the side it comes from: along (0, 0, 1) it strikes at (0, 1.2,
        // -0.3), the edge of the capsule of radius 0.3. That holds only if `along` has unit
        // length.
        dummy->OnHit(DamageType::Bullet, nullptr, damage, Vec3(0, 1.2f, 0) - along * 0.3f, along);
    }
    size_t Chaff() { return Get<engine::ParticleSystem>("Dummy/Chaff").Particles().size(); }

    TrainingDummy* dummy = nullptr;
    engine::Object* body = nullptr;
    int deaths = 0;
};

// Whichever way the dummy faces, a blow rocks it, and a kill topples it, away from the blow, in the world's axes.
const struct Facing {
    float yaw;
    // Need not have unit length, as in {1, 0, 1}; the tests normalise it before use.
    Vec3 blow;
} kFacings[] = {{0, {0, 0, 1}}, {0, {1, 0, 0}}, {90, {0, 0, 1}}, {90, {-1, 0, 0}}, {180, {1, 0, 1}}};

TEST_F(TrainingDummyTest, AHitRocksItAwayFromTheBlowAndKnocksOutStrawThenItSettlesUpright) {
    for (const Facing& facing : kFacings) {
        SCOPED_TRACE(fmt::format("yaw {}, blow {} {}", facing.yaw, facing.blow.x, facing.blow.z));
        Stand(facing.yaw);
        const Vec3 blow = engine::Normalized(facing.blow);
        Hit(20, blow);
        EXPECT_FLOAT_EQ(dummy->Health.Current, 80);
        EXPECT_GT(Chaff(), 0U) << "straw where it was struck";
        // Short enough to catch the dummy while it still leans.
        Play(0.1f);
        const Vec3 up = body->Up();
        // The flattened up vector is as long as the sine of the lean, so this asks for more than 3
        // degrees towards the blow.
        EXPECT_GT(engine::Dot(engine::Flat(up), blow), std::sin(3 * engine::kDegToRad)) << "leans with the blow";
        // The cross product keeps only the part of the lean that is sideways to the blow.
        EXPECT_LT(engine::Length(engine::Cross(engine::Flat(up), blow)), 0.02f) << "and only that way";
        EXPECT_LE(dummy->Lean(), dummy->MaxRock + 0.01f);
        Play(3);
        EXPECT_LT(dummy->Lean(), 0.5f) << "the post's spring brings it back";
        EXPECT_GT(body->Up().y, 0.999f);
        EXPECT_FALSE(dummy->IsDead());
    }
}

TEST_F(TrainingDummyTest, KilledItTopplesAwayFromTheBlowTakesNoHitsLyingAndStandsUpAgainWhole) {
    for (const Facing& facing : kFacings) {
        SCOPED_TRACE(fmt::format("yaw {}, blow {} {}", facing.yaw, facing.blow.x, facing.blow.z));
        Stand(facing.yaw);
        const Vec3 blow = engine::Normalized(facing.blow);
        Hit(60, blow);
        // Lets the first blow, which leaves 40 of 100 health, play out before the second one
        // kills.
        Play(0.5f);
        Hit(60, blow);
        EXPECT_TRUE(dummy->IsDead());
        EXPECT_EQ(deaths, 1);
        // Past the FallTime of 0.5, so the fall is over and the lying has begun.
        Play(0.6f);
        EXPECT_EQ(dummy->CurrentPhase(), TrainingDummy::Phase::Lying);
        const Vec3 up = body->Up();
        EXPECT_LT(up.y, 0.25f) << "down on the ground";
        // Together with the height check this means a lean of more than about 75 degrees, and in
        // the right direction.
        EXPECT_GT(engine::Dot(engine::Flat(up), blow), 0.95f) << "fallen the way it was struck";
        Hit(60, blow);
        EXPECT_EQ(deaths, 1) << "a blow on the fallen dummy kills nothing";
        EXPECT_LE(dummy->Health.Current, 0);

        // 2.1 seconds after the kill, still short of the 2.5 that falling and lying take together.
        Play(1.5f);
        EXPECT_TRUE(dummy->IsDead()) << "it lies a while";
        // 4.1 seconds after the kill, beyond the 3.5 of falling, lying and rising.
        Play(2);
        EXPECT_FALSE(dummy->IsDead()) << "up again";
        EXPECT_FLOAT_EQ(dummy->Health.Current, dummy->Health.Max) << "and whole";
        Play(3);
        EXPECT_GT(body->Up().y, 0.999f) << "upright once its sway has settled";
        // Exactly the full health: reaching 0 is enough to die.
        Hit(100, blow);
        EXPECT_TRUE(dummy->IsDead()) << "and it can be knocked down again";
        EXPECT_EQ(deaths, 2);
    }
}

TEST_F(TrainingDummyTest, SwitchedOffWhileDownItComesBackStandingAndWhole) {
    Stand(0);
    Hit(150, {0, 0, 1});
    // Still within the half second of the fall, so it is switched off in mid-topple.
    Play(0.3f);
    ASSERT_TRUE(dummy->IsDead());
    dummy->Owner().SetActive(false);
    dummy->Owner().SetActive(true);
    // Checked before any time is played: the reset belongs to the switching itself.
    EXPECT_FALSE(dummy->IsDead());
    EXPECT_FLOAT_EQ(dummy->Health.Current, dummy->Health.Max);
    EXPECT_GT(body->Up().y, 0.999f);
    // Some frames more, to see that the broken-off fall does not resume.
    Play(0.2f);
    EXPECT_EQ(dummy->CurrentPhase(), TrainingDummy::Phase::Standing);
}

/// The sparring dummy as the game ships it, standing for the gang, and a gangster, for the hero to kill.
class ShippedDummyTest : public CombatFixture {
protected:
    void SetUp() override {
        // Set before Start, since the scene extends a template from the shipped content.
        withShippedContent = true;
        Start(R"(  Players: {components: {PlayerManager: {DefaultPlayer: /Hero}}}
  Hero: {components: {Player: {Faction: Player}}}
  Dummy: {extends: templates/world/props/TrainingDummy.yaml, components: {TrainingDummy: {Faction: Gang}}}
  Gangster: {position: [3, 0, 0], components: {HitEntity: {Faction: Gang}}}
)");
    }
};

// It stands up whole a few seconds after each kill: paid for each, it would be an endless purse of experience.
TEST_F(ShippedDummyTest, KillingTheSparringDummyPaysNoExperienceWhereAGangstersKillDoes) {
    auto& hero = Get<Player>("Hero");
    auto& dummy = Get<TrainingDummy>("Dummy");
    const int before = PlayerInfoManager::Experience();
    // Twice, so that a dummy which has stood up again is covered as well as a fresh one.
    for (int kill = 0; kill < 2; ++kill) {
        dummy.OnHit(DamageType::Bullet, &hero, 1000, Vec3(0, 1.2f, -0.3f), Vec3(0, 0, 1));
        ASSERT_TRUE(dummy.IsDead()) << kill;
        Frames(1);
        EXPECT_EQ(PlayerInfoManager::Experience(), before) << "kill " << kill;
        // Taken from the dummy's own timings, so the wait still fits if the template changes them.
        Play(dummy.FallTime + dummy.LieTime + dummy.RiseTime + 0.5f);
        ASSERT_FALSE(dummy.IsDead()) << "it stood up again";
    }
    // The control: the same hero, damage type and amount do pay here, so the dummy's zero is not
    // due to a scene in which nothing pays.
    Get<HitEntity>("Gangster").OnHit(DamageType::Bullet, &hero, 1000, Vec3(3, 1, 0), Vec3(0, 0, 1));
    Frames(1);
    EXPECT_EQ(PlayerInfoManager::Experience(), before + 100) << "a gangster's kill pays";
}

}  // namespace
}  // namespace game
