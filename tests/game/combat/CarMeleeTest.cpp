#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "game/combat/HitEntity.h"
#include "game/combat/weapons/CarMeleeWeapon.h"

namespace game {
namespace {

/// A car with a blade on its nose, a gangster who walks into it, and the car's weapons holder, which applies the
/// blade's first cut as a holder does.
class CarBladeFixture : public CombatFixture {
protected:
    void SetUp() override {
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
)");
        blades = &Get<CarMeleeWeapon>("Car/Blades");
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
    Play(0.5f);
    EXPECT_EQ(Gangster().Health.Current, 980) << "and again at the next tick";
    EXPECT_EQ(Gangster().LastHitOwner.Get(), nullptr) << "a tick that names nobody";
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
    blades->DamageTriggerActivator(false);
    Gangster().Owner().SetPosition({0, 0, 8});
    Play(0.1f);
    blades->DamageObjects();
    EXPECT_TRUE(blade.Inside().empty()) << "out of reach, so off the list";
    const float health = Gangster().Health.Current;
    Play(1);
    EXPECT_EQ(Gangster().Health.Current, health);
}

TEST_F(CarBladeFixture, PuttingTheWeaponAwayStopsTheCutting) {
    Gangster().Owner().SetPosition({0, 0, 2.5f});
    Play(0.04f);
    blades->DeInit();
    const float health = Gangster().Health.Current;
    Play(2);
    EXPECT_EQ(Gangster().Health.Current, health);
}

}  // namespace
}  // namespace game
