#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "game/combat/HitEntity.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "support/MeleeYaml.h"

namespace game {
namespace {

/// A boxer on the player's side, then `rest`: his fist's melee weapon and the others in the scene.
std::string Boxer(const std::string& rest) {
    std::string scene = R"(  Boxer:
    components:
      Rigidbody: {IsKinematic: true}
      HitEntity: {Faction: Player}
    children:
      Fist:
)";
    scene += rest;
    return scene;
}

/// A fist whose blow is open, and a gangster walking into it with his head and his chest, each a body part of his.
class BlowFixture : public CombatFixture {
protected:
    void SetUp() override {
        Start(Boxer(support::MeleeWithReach({.Weapon = "Damage: 10"}, 8) +
                    R"(  Gangster:
    position: [0, 0, 8]
    components:
      Rigidbody: {IsKinematic: true}
      HitEntity: {Faction: Gang, Health: {Max: 1000}}
    children:
      Head:
        position: [0, 1.3, 0]
        layer: Character
        components:
          SphereCollider: {Radius: 0.2}
          BodyPartDamageReciever: {RerouteEntity: /Gangster, DamageCounter: 2}
      Chest:
        position: [0, 0.9, 0]
        layer: Character
        components:
          BoxCollider: {Size: [0.5, 0.5, 0.3]}
          BodyPartDamageReciever: {RerouteEntity: /Gangster}
)"));
        fist = &Get<MeleeWeapon>("Boxer/Fist");
        HitAtItsDamage(*fist);
        auto& knuckles = Get<MeleeDamageTrigger>("Boxer/Fist/Knuckles");
        knuckles.Init(*fist);
        knuckles.SetAttackStatus(true);
        Play(0.04f);
    }

    MeleeWeapon* fist = nullptr;
};

TEST_F(BlowFixture, TwoPartsOfOneBodyInOneBlowAreOneHitOnTheBody) {
    Get<HitEntity>("Gangster").Owner().SetPosition({0, 0, 1});
    Play(0.06f);
    EXPECT_EQ(Get<HitEntity>("Gangster").Health.Current, 990) << "one blow, not one a part nor the head's double";
    EXPECT_EQ(Get<HitEntity>("Gangster").LastHitOwner.Get(), &Get<HitEntity>("Boxer"));
}

/// A boxer with a swing a second long, a soldier (a friend of his) and a gangster both out of his reach.
class SwingFixture : public CombatFixture {
protected:
    void SetUp() override {
        Start(Boxer(
            support::MeleeWithReach({.Weapon = "Damage: 10, MeleeAnimations: [{AnimationState: PunchRight1, "
                                               "DamageTrigger: Knuckles, AnimationLength: 1}]"},
                                    8) +
            Person({.Name = "Soldier", .At = {0, 1, 8}, .Faction = "Military", .Health = 100, .Kinematic = true}) +
            Person({.Name = "Gangster", .At = {0, 1, -8}, .Faction = "Gang", .Health = 100, .Kinematic = true})));
        fist = &Get<MeleeWeapon>("Boxer/Fist");
        HitAtItsDamage(*fist);
        fist->Init();
        knuckles = &Get<MeleeDamageTrigger>("Boxer/Fist/Knuckles");
    }
    /// The loss of `name` after walking into the knuckles and out again.
    float WalkIn(std::string_view name) {
        auto& who = Get<HitEntity>(name);
        const float before = who.Health.Current;
        const engine::Vec3 away = who.Position();
        who.Owner().SetPosition({0, 1, 1});
        Play(0.1f);
        who.Owner().SetPosition(away);
        Play(0.05f);
        return before - who.Health.Current;
    }

    MeleeWeapon* fist = nullptr;
    MeleeDamageTrigger* knuckles = nullptr;
};

TEST_F(SwingFixture, TheBlowOpensAFifthIntoTheSwingAndClosesAsItEnds) {
    ASSERT_FALSE(knuckles->IsOpen());
    fist->MeleeAttack(static_cast<int>(MeleeAttackState::PunchRight1));
    const struct {
        float At;
        bool Open;
    } moments[] = {{0.1f, false}, {0.3f, true}, {0.9f, true}, {1.1f, false}};
    float now = 0;
    for (const auto& moment : moments) {
        Play(moment.At - now);
        now = moment.At;
        EXPECT_EQ(knuckles->IsOpen(), moment.Open) << "at " << moment.At << " s of the swing";
    }
}

TEST_F(SwingFixture, AnOpenBlowSparesAFriendAndLandsOnAnEnemy) {
    knuckles->SetAttackStatus(true);
    EXPECT_FLOAT_EQ(WalkIn("Soldier"), 0) << "a soldier on the hero's side";
    EXPECT_FLOAT_EQ(WalkIn("Gangster"), 10);
}

}  // namespace
}  // namespace game
