#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "game/combat/HitEntity.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "support/MeleeYaml.h"

namespace game {
namespace {

/// A fist whose blow is open, and a gangster walking into it with his head and his chest, each a body part of his.
class BlowFixture : public CombatFixture {
protected:
    void SetUp() override {
        Start(R"(  Boxer:
    components:
      Rigidbody: {IsKinematic: true}
      HitEntity: {Faction: Player}
    children:
      Fist:
)" + support::MeleeWithReach({.Weapon = "Damage: 10"}, 8) +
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
)");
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

}  // namespace
}  // namespace game
