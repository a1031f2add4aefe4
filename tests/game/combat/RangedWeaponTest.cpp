/*
 * Checks how guns spend, reload and store their ammunition, from two pure rules tested on plain
 * numbers up to whole scenes written as YAML. In the scenes a gun is drawn through its
 * WeaponController, which fills the cartridge, and is then fired while played time carries it past
 * cooldowns and reloads. Rounds move between the cartridge and a reserve, which is either a plain
 * count on the gun or a container made by AmmoManager from the shop's owned count. The later tests
 * follow that reserve through pick-ups, a restart and the on-screen text. Game time moves on only
 * when a test plays it, so two shots with no Play between them fall within one cooldown.
 */
#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "engine/ui/Text.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/HitEntity.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/shop/ShopManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"

namespace game {
namespace {

// The take is the smaller of the free room and the reserve, and never less than nothing.
TEST(RangedWeaponRulesTest, AReloadTakesWhatFitsAndWhatThereIs) {
    struct Case {
        int reserve, cartridge, capacity, take;
    };
    // With 30 in reserve and 4 of 10 loaded, the room of 6 decides; with 7 in reserve and an empty
    // cartridge, the reserve does. A reserve of -3 must give 0, or a reload would take rounds out
    // of the cartridge.
    const Case cases[] = {{7, 0, 10, 7}, {30, 4, 10, 6}, {0, 0, 10, 0}, {5, 10, 10, 0}, {-3, 0, 10, 0}};
    for (const Case& one : cases)
        EXPECT_EQ(ReloadTake(one.reserve, one.cartridge, one.capacity), one.take)
            << one.reserve << " in reserve, " << one.cartridge << " of " << one.capacity;
}

TEST(RangedWeaponRulesTest, ScatterStaysInsideTheConeAndPacksTowardsTheCentre) {
    // The cone's radius one unit ahead, about 0.105. The offsets expected below are therefore
    // 0.105 at the edge, 0.026 for a draw of 0.5, because the draw is squared, and 0.21 with the
    // stat at 2.
    const float maxRadius = std::tan(6 * engine::kDegToRad);
    // With a scatter of 0 the offset is exactly zero even at the full draw of 1, hence the exact
    // comparison here and a tolerance in the others.
    EXPECT_EQ(ScatterOffset(0, maxRadius, 1, 1, 90, engine::kRight, engine::kUp), engine::kZero);
    // The edge of the cone, straight up and straight right.
    EXPECT_NEAR(
        engine::Length(ScatterOffset(6, maxRadius, 1, 1, 90, engine::kRight, engine::kUp) - engine::kUp * maxRadius), 0,
        1e-6f);
    // The angle runs from the right vector at 0 degrees to the up vector at 90.
    EXPECT_NEAR(
        engine::Length(ScatterOffset(6, maxRadius, 1, 1, 0, engine::kRight, engine::kUp) - engine::kRight * maxRadius),
        0, 1e-6f);
    // Half way out by the draw is a quarter of the way by the radius; the stat widens it.
    EXPECT_NEAR(engine::Length(ScatterOffset(6, maxRadius, 1, 0.5f, 45, engine::kRight, engine::kUp)), maxRadius / 4,
                1e-6f);
    // The stat multiplies the radius after the draw, so a shot may land outside the unwidened
    // cone.
    EXPECT_NEAR(engine::Length(ScatterOffset(6, maxRadius, 2, 1, 45, engine::kRight, engine::kUp)), maxRadius * 2,
                1e-6f);
}

/// A shooter with a shotgun and a gun, and a target six metres in front of it on the character layer.
class GunFixture : public CombatFixture {
protected:
    // The faction is spliced into the YAML because it decides whether the gun will fire at all:
    // Gang is shot at, Military is spared. The scatter of 2 degrees strays only about 0.2 at the
    // target's distance, well inside a box 1.5 wide and 2 high, so all eight pellets can be
    // counted on to hit.
    void StartWith(const std::string& targetFaction) {
        Start(R"(  Shooter:
    position: [0, 1, 0]
    components:
      HitEntity: {Faction: Player}
      WeaponController: {Weapons: [/Shooter/Shotgun]}
    children:
      Shotgun:
        components:
          RangedWeapon: {Type: Shotgun, RangedWeaponType: Shotgun, Damage: 10, AttackDelay: 0.5,
                         ShotgunBulletsCount: 8, ScatterAngle: 2, AmmoCartridgeCapacity: 6,
                         AmmoOutOfCartridgeCount: 12, RechargeDelay: 1}
        children:
          Muzzle: {position: [0, 0, 0.5]}
  Target:
    position: [0, 1, 6]
    layer: Character
    components:
      BoxCollider: {Size: [1.5, 2, 1]}
      HitEntity: {Faction: )" +
              targetFaction +
              R"(, Health: {Max: 200}}
)");
        // Looked up only after Start, which builds the objects they point to.
        gun = &Get<RangedWeapon>("Shooter/Shotgun");
        shooter = &Get<HitEntity>("Shooter");
        target = &Get<HitEntity>("Target");
        // Held, so that its hits reach the victims.
        Get<WeaponController>("Shooter").InitWeapon(0);
    }

    // These belong to the scene and stay null until a test calls StartWith.
    RangedWeapon* gun = nullptr;
    HitEntity* shooter = nullptr;
    HitEntity* target = nullptr;
};

TEST_F(GunFixture, AShotgunSpendsOneShellForAllItsPellets) {
    StartWith("Gang");
    // Drawing the gun moved 6 of the 12 spare rounds into the cartridge without the reload delay,
    // which leaves 6, enough for exactly one more full load.
    ASSERT_EQ(gun->AmmoInCartridgeCount(), 6) << "drawn empty, it loads at once";
    EXPECT_EQ(gun->Reserve(), 6);
    gun->Attack(shooter, engine::kForward);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 5);
    EXPECT_FLOAT_EQ(target->Health.Current, 200 - 8 * 10) << "each of the eight pellets hits";
    // No time has been played since the first shot, so the 0.5 second AttackDelay still runs.
    gun->Attack(shooter, engine::kForward);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 5) << "the cooldown holds the second shot";
    // Just past the 0.5 second delay. The second volley then brings the loss to 160 of the
    // target's 200 health, so it is still alive to be measured.
    Play(0.6f);
    gun->Attack(shooter, engine::kForward);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 4);
    EXPECT_FLOAT_EQ(target->Health.Current, 200 - 16 * 10);
}

// The refusal can be read from the state before any shot, and the attack that follows must cost
// neither a shell nor the target's health.
TEST_F(GunFixture, AGunRefusesAFriendAndKeepsItsShell) {
    StartWith("Military");
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::ShootInFriendly);
    gun->Attack(shooter, engine::kForward);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 6);
    EXPECT_FLOAT_EQ(target->Health.Current, 200);
}

TEST_F(GunFixture, TheLastShotStartsTheReloadFromTheReserveWhichEndsAfterTheDelay) {
    StartWith("Gang");
    for (int shot = 0; shot < 6; ++shot) {
        // Slightly longer than the 0.5 second cooldown, so that every shot of the loop counts. The
        // first needs no wait, as the gun has not fired yet.
        if (shot > 0) Play(0.52f);
        gun->Attack(shooter, engine::kForward);
    }
    ASSERT_EQ(gun->AmmoInCartridgeCount(), 0);
    EXPECT_TRUE(gun->IsRecharging) << "at once, without another pull of the trigger";
    // Longer than the 0.5 second cooldown but shorter than the 1 second reload, so the state below
    // can only come from the reload.
    Play(0.6f);
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Recharge) << "past its cooldown, still reloading";
    // Brings the time since the last shot to 1.1 seconds, past the RechargeDelay of 1.
    Play(0.5f);
    EXPECT_FALSE(gun->IsRecharging);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 6);
    // The 6 rounds left in reserve all went into the empty cartridge.
    EXPECT_EQ(gun->Reserve(), 0);
    // Put away, the cartridge goes back to the reserve.
    gun->DeInit();
    EXPECT_EQ(gun->Reserve(), 6);
}

TEST_F(GunFixture, AReloadInTheHerosHandKeepsHimOutOfVehiclesUntilItEnds) {
    StartWith("Gang");
    auto& players = World().Create("Players").Add<PlayerManager>();
    // The manager is added bare, with no default controller, so the shooter has to be made the
    // hero by hand.
    players.WeaponController = &Get<WeaponController>("Shooter");
    const auto& interactions = World().Create("Interactions").Add<PlayerInteractionsManager>();
    EXPECT_FALSE(players.WeaponIsRecharging());
    // Checked before firing as well, so that the refusal further down is known to come from the
    // reload and not from something the small scene lacks.
    EXPECT_TRUE(interactions.InteractionsAllowed());
    for (int shot = 0; shot < 6; ++shot) {
        if (shot > 0) Play(0.52f);
        gun->Attack(shooter, engine::kForward);
    }
    ASSERT_TRUE(gun->IsRecharging);
    EXPECT_TRUE(players.WeaponIsRecharging());
    EXPECT_FALSE(interactions.InteractionsAllowed()) << "the gun is finished on foot first";
    // Outlasts the 1 second reload, after which both answers must turn back without any further
    // call.
    Play(1.1f);
    ASSERT_FALSE(gun->IsRecharging);
    EXPECT_FALSE(players.WeaponIsRecharging());
    EXPECT_TRUE(interactions.InteractionsAllowed());
}

// Rounds leave the reserve only when a reload ends, so one that is broken off has nothing to give
// back and loses nothing.
TEST_F(GunFixture, AReloadCutShortByPuttingTheGunAwayKeepsItsRoundsInTheReserve) {
    StartWith("Gang");
    auto& holder = Get<WeaponController>("Shooter");
    for (int shot = 0; shot < 6; ++shot) {
        if (shot > 0) Play(0.52f);
        gun->Attack(shooter, engine::kForward);
    }
    ASSERT_TRUE(gun->IsRecharging);
    // Goes through the holder rather than the gun's own DeInit, so the gun's object is switched
    // off as well.
    holder.DeInitWeapon(gun);
    EXPECT_FALSE(gun->Owner().ActiveSelf());
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 0) << "nothing loaded into a gun no longer in hand";
    EXPECT_EQ(gun->Reserve(), 6);
    // Drawing loads without the delay: the 6 in reserve become 6 in the cartridge and 0 in
    // reserve.
    holder.InitWeapon(0);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 6) << "drawn again, it loads at once";
    EXPECT_EQ(gun->Reserve(), 0);
}

TEST_F(GunFixture, WithNothingInReserveTheLastShotStartsNoReload) {
    StartWith("Gang");
    // Emptied after the gun was drawn, so the cartridge still holds its 6 rounds and only the
    // reload is left without supply.
    gun->AmmoOutOfCartridgeCount = 0;
    for (int shot = 0; shot < 6; ++shot) {
        if (shot > 0) Play(0.52f);
        gun->Attack(shooter, engine::kForward);
    }
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 0);
    EXPECT_FALSE(gun->IsRecharging);
    // Once the cooldown has passed the empty gun reports Idle, not Recharge: with no rounds to
    // wait for, it must not look busy.
    Play(0.6f);
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Idle);
}

/// The reserves are the shop's owned counts of the ammunition items.
// A big gun shows the parts it lists only for a second after it was last asked to fire, and all through a reload;
// with no list it stays in sight, its own object being the one part it never hides.
TEST_F(CombatFixture, ABigGunShowsItsPartsOnlyWhileInUseAndThroughAReload) {
    // Big lists Body as a part to hide, while Plain lists nothing. The reload takes 3 seconds,
    // well over the one second that a request to fire keeps the parts in sight, so the two reasons
    // for showing them can be told apart.
    Start(R"(  Shooter:
    components:
      HitEntity: {Faction: Player}
      WeaponController: {Weapons: [/Shooter/Big]}
    children:
      Big:
        components:
          RangedWeapon: {BigGun: true, WeaponObjects: [Body], AmmoCartridgeCapacity: 5, IsFiniteAmmo: false,
                         RechargeDelay: 3}
        children: {Body: {}, Muzzle: {}}
  Other:
    components:
      HitEntity: {Faction: Player}
      WeaponController: {Weapons: [/Other/Plain]}
    children:
      Plain:
        components: {RangedWeapon: {BigGun: true, AmmoCartridgeCapacity: 5, IsFiniteAmmo: false}}
        children: {Muzzle: {}}
)");
    // Each in its holder's hands.
    Get<WeaponController>("Shooter").InitWeapon(0);
    Get<WeaponController>("Other").InitWeapon(0);
    auto& gun = Get<RangedWeapon>("Shooter/Big");
    const engine::Object& body = *Find("Shooter/Big").Find("Body");
    // Gives the gun a few frames in which to hide its parts.
    Play(0.1f);
    EXPECT_FALSE(body.ActiveSelf()) << "never asked to fire";
    // Called for its effect, not its answer: asking for the state counts as asking to fire and
    // starts the second anew.
    gun.GetRangedAttackState();
    Play(0.5f);
    EXPECT_TRUE(body.ActiveSelf()) << "asked half a second ago";
    // Now 1.2 seconds since the request.
    Play(0.7f);
    EXPECT_FALSE(body.ActiveSelf()) << "unasked for more than a second";
    gun.RechargeCall();
    // Two seconds in, any earlier request has long run out, so only the reload can be keeping Body
    // in sight.
    Play(2);
    EXPECT_TRUE(body.ActiveSelf()) << "shown through the reload";
    // 3.5 seconds after the call, past the RechargeDelay of 3.
    Play(1.5f);
    EXPECT_FALSE(gun.IsRecharging);
    EXPECT_FALSE(body.ActiveSelf()) << "the reload over and the gun unasked";
    EXPECT_TRUE(Find("Other/Plain").ActiveInHierarchy()) << "a big gun listing nothing stays in sight";
}

// A catalogue item for shells, in stacks of 16, and an AmmoManager. No container is made here, so
// that each test can first settle how many shells the player owns.
class AmmoFixture : public CombatFixture {
protected:
    void SetUp() override {
        Start(R"(  Shells:
    components:
      GameItemAmmo: {ID: 103, Type: PatronContainer, AmmoType: cal12, ShopVariables: {PerStackAmount: 16}}
  Ammo: {components: {AmmoManager: {}}}
)");
    }
    GameItemAmmo& Shells() { return Get<GameItemAmmo>("Shells"); }
};

TEST_F(AmmoFixture, AReserveStartsFromWhatIsOwnedAndPickUpsAreSavedAtOnce) {
    // Has to come before CreateContainer, which takes its starting count from the owned value of
    // item 103.
    ShopManager::SetBIValue(103, 40, false);
    JointAmmoContainer* shells = AmmoManager::Instance()->CreateContainer(Shells());
    ASSERT_NE(shells, nullptr);
    EXPECT_EQ(shells->AmmoCount(), 40) << "not a fresh stack over what the player owns";
    AmmoManager::Instance()->AddAmmo(AmmoTypes::cal12);
    // One pick-up adds a whole stack: 40 + 16 = 56.
    EXPECT_EQ(shells->AmmoCount(), 56);
    // A type without a container must pass quietly and leave the shells at 56.
    AmmoManager::Instance()->AddAmmo(AmmoTypes::None);
    Restart();
    // Nothing in the test asked for a save, so finding 56 here shows that AddAmmo stored the count
    // itself.
    EXPECT_EQ(ShopManager::GetBIValue(103, false), 56) << "a pick-up for a gun not in hand survives a restart";
    EXPECT_EQ(AmmoManager::Instance()->CreateContainer(Shells())->AmmoCount(), 56);
}

/// The hero with a shotgun and the robot's body with a rifle, sharing one ammunition text, and a reserve for each.
class BodyAmmoFixture : public CombatFixture {
protected:
    // The stacks differ, 16 shells against 60 rounds, and each gun takes only one of the two
    // types. Both controllers name the same Text, so a refresh for the wrong gun would overwrite
    // the right count.
    void SetUp() override {
        Start(R"(  Shells:
    components:
      GameItemAmmo: {ID: 103, Type: PatronContainer, AmmoType: cal12, ShopVariables: {PerStackAmount: 16}}
  Ammo: {components: {AmmoManager: {}}}
  Rounds:
    components:
      GameItemAmmo: {ID: 102, Type: PatronContainer, AmmoType: NATO556mm, ShopVariables: {PerStackAmount: 60}}
  Players: {components: {PlayerManager: {DefaultPlayer: /Hero, DefaultWeaponController: /Hero}}}
  Text: {components: {Rect: {}, Text: {}}}
  Hero:
    components:
      Player: {Faction: Player}
      WeaponController: {AmmoText: /Text, Weapons: [/Hero/Shotgun]}
    children:
      Shotgun:
        components: {RangedWeapon: {AmmoType: cal12, AmmoCartridgeCapacity: 6}}
        children: {Muzzle: {}}
  Robot:
    components:
      Player: {Faction: Player}
      WeaponController: {AmmoText: /Text, Weapons: [/Robot/Rifle]}
    children:
      Rifle:
        components: {RangedWeapon: {AmmoType: NATO556mm, AmmoCartridgeCapacity: 30}}
        children: {Muzzle: {}}
)");
    }
};

TEST_F(BodyAmmoFixture, APickUpRefreshesTheTextOfTheGunInTheHandsOfTheBodyInPlay) {
    AmmoManager& ammo = *AmmoManager::Instance();
    // Each type gets its own container for the pick-ups below to land in.
    ammo.CreateContainer(Get<GameItemAmmo>("Shells"));
    ammo.CreateContainer(Get<GameItemAmmo>("Rounds"));
    // The robot comes last, so the shared text is left showing its rifle's count.
    for (const char* body : {"Hero", "Robot"}) {
        Get<WeaponController>(body).Initialization();
        Get<WeaponController>(body).InitWeapon(0);
    }
    // The robot's body takes the hero's place; his shotgun stays current in the body put away.
    PlayerManager::Instance()->Player = &Get<Player>("Robot");
    const auto& text = Get<engine::Text>("Text");
    // A copy, kept to compare with after the pick-ups.
    const std::string rifle = Get<RangedWeapon>("Robot/Rifle").AmmoCountText();
    ammo.AddAmmo(AmmoTypes::cal12);
    EXPECT_EQ(text.Content, rifle) << "shells for the gun put away leave the robot's count alone";
    ammo.AddAmmo(AmmoTypes::NATO556mm);
    // Proves that the rifle's own count moved; without it the next check would also pass if
    // neither the gun nor the text had changed.
    EXPECT_NE(Get<RangedWeapon>("Robot/Rifle").AmmoCountText(), rifle);
    EXPECT_EQ(text.Content, Get<RangedWeapon>("Robot/Rifle").AmmoCountText()) << "rounds for its rifle show at once";
}

TEST_F(AmmoFixture, ANeverOwnedItemStartsWithOneStack) {
    // With no owned count stored for the item, the container starts from PerStackAmount, 16.
    EXPECT_EQ(AmmoManager::Instance()->CreateContainer(Shells())->AmmoCount(), 16);
    EXPECT_EQ(AmmoManager::Instance()->GetContainer(AmmoTypes::cal12)->AmmoCount(), 16);
    // GetContainer only looks up: for a type that was given no container it answers null, so
    // callers have to check.
    EXPECT_EQ(AmmoManager::Instance()->GetContainer(AmmoTypes::Rocket), nullptr);
}

}  // namespace
}  // namespace game
