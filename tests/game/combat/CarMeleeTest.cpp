/*
 * Moves a gangster in and out of the box of a car's blade and checks when he is cut and who gets
 * the credit. The tests set his position by hand, play game time so that contacts and ticks
 * happen, then read his health, the trigger's list of those inside and the last owner recorded. He
 * starts with 1000 health and a cut takes 10, so his health counts the cuts: 980 means two.
 */
#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "game/combat/HitEntity.h"
#include "game/combat/weapons/CarMeleeWeapon.h"

namespace game {
namespace {

/// A car with a blade on its nose, a gangster who walks into it with a walker's sensor before him, and the car's
/// weapons holder, which applies the blade's first cut as a holder does.
class CarBladeFixture : public CombatFixture {
protected:
    void SetUp() override {
        // Written before Start, which loads the scene, because the gangster's sensor names this
        // layer.
        Write("settings/layers.yaml", "CollisionSensor: 16\n");
        // The blade's box is centred at z 2 + 0.5 and is 2 deep, so it spans z 1.5 to 3.5. The
        // gangster is 0.6 deep and his front is 0.3 before his position. The positions used in the
        // tests follow from these numbers.
        Start(R"(  Car:
    components:
      Rigidbody: {IsKinematic: true}
      HitEntity: {Faction: Player}
    children:
      Blades:
        components:
          CarMeleeWeapon: {Damage: 10, AttackDelay: 0.5}
        children:
          Blade:
            position: [0, 0.5, 2]
            components:
              BoxCollider: {Size: [2, 1, 2], Center: [0, 0, 0.5], IsTrigger: true}
              CarMeleeDamageTrigger: {}
  Gangster:
    position: [0, 0, 8]
    layer: Character
    components:
      Rigidbody: {IsKinematic: true}
      BoxCollider: {Size: [0.6, 1.8, 0.6], Center: [0, 0.9, 0]}
      HitEntity: {Faction: Gang, Health: {Max: 1000}}
    children:
      # What a walker holds before him to stop short of what stands in his way.
      Ahead:
        layer: CollisionSensor
        position: [0, 0.9, -0.6]
        components:
          SphereCollider: {Radius: 0.3, IsTrigger: true}
)");
        blades = &Get<CarMeleeWeapon>("Car/Blades");
        // Set before Init, so that the handler is in place for the first cut.
        HitAtItsDamage(*blades);
        blades->Init();
        Play(0.04f);
    }
    HitEntity& Gangster() { return Get<HitEntity>("Gangster"); }

    CarMeleeWeapon* blades = nullptr;
};

TEST_F(CarBladeFixture, WhoStaysInTheBladeIsCutEveryTickAndTheDriverIsNamedOnlyNowAndThen) {
    EXPECT_EQ(blades->countsBeforeSendOwner, 10) << "more than the two ticks a second";
    Gangster().Owner().SetPosition({0, 0, 2.5f});
    Play(0.04f);
    EXPECT_EQ(Gangster().Health.Current, 990) << "cut as he enters, credited to the car";
    EXPECT_EQ(Gangster().LastHitOwner.Get(), &Get<HitEntity>("Car"));
    // One AttackDelay of 0.5 s, so exactly one tick falls in it.
    Play(0.5f);
    EXPECT_EQ(Gangster().Health.Current, 980) << "and again at the next tick";
    EXPECT_EQ(Gangster().LastHitOwner.Get(), nullptr) << "a tick that names nobody";
    // 4 s at 0.5 s a tick is eight cuts: 980 - 80 = 900. The time must end on a tick that names
    // the car, or the owner checked below would be null again.
    Play(4);
    EXPECT_EQ(Gangster().Health.Current, 900) << "eight ticks more, the tenth since it was armed last";
    EXPECT_EQ(Gangster().LastHitOwner.Get(), &Get<HitEntity>("Car")) << "every tenth tick names the driver";
}

TEST_F(CarBladeFixture, OneWhoIsCarriedOutOfReachIsDroppedWithoutLeaving) {
    Gangster().Owner().SetPosition({0, 0, 2.5f});
    Play(0.04f);
    auto& blade = Get<CarMeleeDamageTrigger>("Car/Blades/Blade");
    ASSERT_EQ(blade.Inside().size(), 1u);
    EXPECT_FLOAT_EQ(blade.Radius(), 1.25f) << "half of its depth and forward offset";
    // Switched off before he is moved, so that dropping him rests on the check of reach in
    // DamageObjects and not on a report that he left.
    blades->DamageTriggerActivator(false);
    Gangster().Owner().SetPosition({0, 0, 8});
    Play(0.1f);
    blades->DamageObjects();
    EXPECT_TRUE(blade.Inside().empty()) << "out of reach, so off the list";
    // Read after the drop, so the test only claims that the following second, time enough for two
    // ticks, takes nothing more.
    const float health = Gangster().Health.Current;
    Play(1);
    EXPECT_EQ(Gangster().Health.Current, health);
}

TEST_F(CarBladeFixture, OneMetByTheFarEndOfTheBladeIsCutAgainOncePinnedAtItWithoutHavingLeft) {
    auto& blade = Get<CarMeleeDamageTrigger>("Car/Blades/Blade");
    // His front touches the far end of the box while he stands beyond the blade's reach.
    Gangster().Owner().SetPosition({0, 0, 3.6f});
    // At z 3.6 his front is at 3.3, inside the box that ends at 3.5, but he stands 1.6 ahead of
    // the blade's own position, more than its radius of 1.25.
    Play(0.04f);
    ASSERT_EQ(Gangster().Health.Current, 990) << "met by the blade";
    Play(0.5f);
    ASSERT_TRUE(blade.Inside().empty()) << "out of reach at the tick";
    EXPECT_EQ(Gangster().Health.Current, 990);
    // The car pushes on: still inside the box, now against the blade.
    Gangster().Owner().SetPosition({0, 0, 2.5f});
    // He never left the box, so there is no new entry to rely on: coming within reach must put him
    // back on the list and cut him.
    Play(0.04f);
    EXPECT_EQ(blade.Inside().size(), 1u) << "pinned, he is among those it cuts";
    EXPECT_EQ(Gangster().Health.Current, 980);
    Play(0.5f);
    EXPECT_EQ(Gangster().Health.Current, 970) << "and is cut at the ticks from then on";
}

TEST_F(CarBladeFixture, TheSensorBeforeAWalkerNeitherEntersNorTakesHimOutOfTheBlade) {
    auto& blade = Get<CarMeleeDamageTrigger>("Car/Blades/Blade");
    engine::Object& gangster = Gangster().Owner();
    engine::Object& ahead = Find("Gangster/Ahead");
    // Only his sensor reaches into the blade: nobody there.
    gangster.SetPosition({0, 0, 4.2f});
    // His front is at 3.9, short of the box, while the sensor, centred at 3.6 with radius 0.3,
    // reaches to 3.3.
    Play(0.04f);
    EXPECT_TRUE(blade.Inside().empty());
    EXPECT_EQ(Gangster().Health.Current, 1000);
    gangster.SetPosition({0, 0, 2.5f});
    Play(0.04f);
    ASSERT_EQ(blade.Inside().size(), 1u);
    ASSERT_EQ(Gangster().Health.Current, 990);
    // He turns about: the sensor leaves the blade, his body stays in it.
    ahead.SetLocalPosition({0, 0.9f, 3});
    // The sensor is now centred at z 5.5, well past the box. If its leaving counted as his, he
    // would drop off the list and miss the next tick.
    Play(0.04f);
    EXPECT_EQ(blade.Inside().size(), 1u) << "still pressed against it";
    EXPECT_EQ(Gangster().Health.Current, 990) << "no fresh first blow for the same body";
    Play(0.5f);
    EXPECT_EQ(Gangster().Health.Current, 980) << "cut at the tick";
}

TEST_F(CarBladeFixture, PuttingTheWeaponAwayStopsTheCutting) {
    Gangster().Owner().SetPosition({0, 0, 2.5f});
    Play(0.04f);
    // He is left standing in the blade, so only the weapon being put away can spare him. The 2 s
    // played below would otherwise hold four ticks.
    blades->DeInit();
    const float health = Gangster().Health.Current;
    Play(2);
    EXPECT_EQ(Gangster().Health.Current, health);
}

}  // namespace
}  // namespace game
