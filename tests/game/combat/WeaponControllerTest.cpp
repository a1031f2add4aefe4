/*
 * Checks how a WeaponController arms a body: which weapon each slot holds, which one is in hand,
 * and how hard it hits. Templates for fists and guns are written first, because the scene and the
 * catalogue items refer to them by path. Initialization then arms the body with its fists,
 * EquipWeapon fills a slot from an item, and ChooseSlot draws what the slot holds. The equipped
 * weapon is also recorded by item ID in the stored loadout, so several tests compare the
 * controller with the store. The remaining tests cover guns held by a limb, leaving for the menu
 * and the hero's melee bonus.
 */
#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Fields.h"
#include "game/combat/HitEntity.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/stats/StatsManager.h"
#include "game/economy/stats/UpgradeList.h"
#include "game/economy/stuff/PlayerStoreProfile.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/status/BodyPartDamageReciever.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/ui/shell/UIGame.h"
#include "support/MeleeYaml.h"

namespace game {
namespace {

TEST(WeaponSlotRulesTest, EachWeaponTypeGoesToItsSlotType) {
    // The last row casts a number outside the other rows' types: a type the rule does not know
    // goes to Universal rather than to None.
    const std::pair<WeaponTypes, WeaponSlotTypes> cases[] = {
        {WeaponTypes::None, WeaponSlotTypes::None},         {WeaponTypes::Melee, WeaponSlotTypes::Melee},
        {WeaponTypes::Pistol, WeaponSlotTypes::Additional}, {WeaponTypes::SMG, WeaponSlotTypes::Additional},
        {WeaponTypes::Rifle, WeaponSlotTypes::Main},        {WeaponTypes::Shotgun, WeaponSlotTypes::Main},
        {WeaponTypes::Heavy, WeaponSlotTypes::Heavy},       {static_cast<WeaponTypes>(42), WeaponSlotTypes::Universal},
    };
    for (const auto& [type, slot] : cases) EXPECT_EQ(TargetSlotOfType(type), slot) << static_cast<int>(type);
}

TEST(WeaponSlotRulesTest, OnlyThePlayersMeleeHitsTakeTheBonus) {
    // 1.5 times a blow of 20 is 30. In the other two cases the bonus is passed in just the same
    // and must be ignored, which leaves a factor of 1.
    EXPECT_FLOAT_EQ(HitDamageMultiplier(true, WeaponArchetype::Melee, 1.5f) * 20, 30);
    EXPECT_FLOAT_EQ(HitDamageMultiplier(true, WeaponArchetype::Ranged, 1.5f), 1);
    EXPECT_FLOAT_EQ(HitDamageMultiplier(false, WeaponArchetype::Melee, 1.5f), 1);
}

/// Writes the fists and the five-round pistol that the bodies below are armed with.
class ArmsFixture : public CombatFixture {
protected:
    // Must run before Start, whose scenes name these paths. The fists have Type None and so belong
    // in the slot of type None, not in the Melee slot.
    void WriteFistsAndPistol() const {
        Write("templates/Fists.yaml", "components:\n  MeleeWeapon: {Type: None, Damage: 10}\n");
        Write("templates/Pistol.yaml",
              "components:\n  RangedWeapon: {Type: Pistol, AmmoCartridgeCapacity: 5}\n"
              "children:\n  Muzzle: {position: [0, 0, 0.2]}\n");
    }
};

/// A body with fists, an empty melee slot, a pistol slot and a main slot, and two guns in the catalogue.
class LoadoutFixture : public ArmsFixture {
protected:
    // The tests address the slots by index: 0 fists, 1 empty melee, 2 additional, 3 main. The
    // items have IDs 1 and 2, which leaves 0 free to mean an empty slot.
    void SetUp() override {
        WriteFistsAndPistol();
        Write("templates/Smg.yaml",
              "components:\n  RangedWeapon: {Type: SMG, AmmoCartridgeCapacity: 30}\n"
              "children:\n  Muzzle: {position: [0, 0, 0.3]}\n");
        Start(R"(  Profile: {components: {PlayerStoreProfile: {}}}
  Pistol: {components: {GameItemWeapon: {ID: 1, Type: Weapon, Weapon: templates/Pistol.yaml}}}
  Smg: {components: {GameItemWeapon: {ID: 2, Type: Weapon, Weapon: templates/Smg.yaml}}}
  Body:
    components:
      HitEntity: {Faction: Player}
      WeaponController:
        WeaponSet:
          Slots:
            - {WeaponSlotType: None, WeaponPrefab: templates/Fists.yaml}
            - {WeaponSlotType: Melee}
            - {WeaponSlotType: Additional}
            - {WeaponSlotType: Main}
)");
        weapons = &Get<WeaponController>("Body");
        weapons->Initialization();
    }
    GameItemWeapon& Item(std::string_view name) { return Get<GameItemWeapon>(name); }
    // Reads the stored loadout, not the controller, so a test can tell what would be saved from
    // what is in hand. A slot without an entry reads as 0.
    int Stored(int slot) const {
        const int* id = PlayerStoreProfile::CurrentLoadout().Weapons.Find(Loadout::KeyFromWeaponSlot(slot));
        return id ? *id : 0;
    }

    WeaponController* weapons = nullptr;
};

/// A body of flesh with fists and a pistol drawn.
class DrawnPistolFixture : public ArmsFixture {
protected:
    void SetUp() override {
        WriteFistsAndPistol();
        Start(R"(  Profile: {components: {PlayerStoreProfile: {}}}
  Pistol: {components: {GameItemWeapon: {ID: 1, Type: Weapon, Weapon: templates/Pistol.yaml}}}
  Body:
    components:
      Human: {Faction: Civilian}
      WeaponController:
        WeaponSet:
          Slots:
            - {WeaponSlotType: None, WeaponPrefab: templates/Fists.yaml}
            - {WeaponSlotType: Additional}
)");
        weapons = &Get<WeaponController>("Body");
        weapons->Initialization();
        body = &Get<Human>("Body");
        body->Initialization(true, true);
        // Remembered while the fists are still in hand; from the ChooseSlot call on, CurrentWeapon
        // is the pistol.
        fists = weapons->CurrentWeapon();
        weapons->EquipWeapon(Get<GameItemWeapon>("Pistol"), 1, false);
        // Equipping only fills the slot, and the gun comes to hand here. Slot 1 is the additional
        // slot in this smaller set.
        weapons->ChooseSlot(1);
    }
    WeaponController* weapons = nullptr;
    Human* body = nullptr;
    Weapon* fists = nullptr;
};

TEST_F(DrawnPistolFixture, ThePistolIsPutAwayForTheFistsWhichStayInHandAsTheStepsGoOn) {
    // Makes sure there is a gun to put away; otherwise the switch below would prove nothing.
    ASSERT_NE(dynamic_cast<RangedWeapon*>(weapons->CurrentWeapon()), nullptr);
    body->SwitchToFists();
    EXPECT_EQ(weapons->CurrentWeapon(), fists);
    EXPECT_TRUE(fists->Owner().ActiveSelf());
    // Repeated calls must change nothing: putting away the current weapon again would switch off
    // the very fists that should stay out.
    for (int i = 0; i < 5; ++i) body->SwitchToFists();
    EXPECT_EQ(weapons->CurrentWeapon(), fists) << "a swim, a rope flight go on";
    EXPECT_TRUE(fists->Owner().ActiveSelf());
}

/// Fists that count how often they are put away.
class CountedFists : public MeleeWeapon {
public:
    int DeInits = 0;

    // Extending MeleeWeapon's fields lets the YAML set inherited ones, such as Type.
    static void Describe(engine::Fields<CountedFists>& fields) { fields.Extends<MeleeWeapon>(); }
    // Counts and then hands on to the base, so the weapon is still really put away.
    void DeInit() override {
        ++DeInits;
        MeleeWeapon::DeInit();
    }
};
// Makes the type known by name, so that a template can list CountedFists as a component.
REGISTER_TYPE(CountedFists);

// The hero's body is initialised again at every swap and reset; leaving for the menu puts his weapon away once all the
// same, not once for every time he was.
TEST_F(ArmsFixture, LeavingForTheMenuPutsTheHerosWeaponAwayOnceHoweverOftenHisBodyWasInitialised) {
    // The same path as the usual fists with another component behind it, so this test does not
    // call WriteFistsAndPistol.
    Write("templates/Fists.yaml", "components:\n  CountedFists: {Type: None}\n");
    Start(R"(  Game: {components: {UIGame: {}}}
  Players: {components: {PlayerManager: {DefaultWeaponController: /Hero}}}
  Hero:
    components:
      HitEntity: {Faction: Player}
      WeaponController:
        WeaponSet: {Slots: [{WeaponSlotType: None, WeaponPrefab: templates/Fists.yaml}]}
)");
    auto& weapons = Get<WeaponController>("Hero");
    // If each initialisation added its own listener to the menu event, three of them would put the
    // fists away three times.
    for (int i = 0; i < 3; ++i) weapons.Initialization();
    auto* fists = dynamic_cast<CountedFists*>(weapons.CurrentWeapon());
    ASSERT_NE(fists, nullptr);
    // Only the difference counts, as the initialisations may have put the fists away already.
    const int before = fists->DeInits;
    Get<UIGame>("Game").OnExitInMenu.Raise();
    EXPECT_EQ(fists->DeInits - before, 1);
}

TEST_F(ArmsFixture, AGunInALimbsHandFightsForTheBodyAndItsShotsAreSoundsOfTheWorld) {
    WriteFistsAndPistol();
    // The AudioSource starts in the Sound group, so finding it in the game group at the end shows
    // that Initialization moved it.
    Start(R"(  Robot:
    components:
      HitEntity: {Faction: Gang}
      AudioSource: {Group: Sound}
      WeaponController:
        WeaponSet: {Slots: [{WeaponSlotType: None, WeaponPrefab: templates/Fists.yaml}]}
    children:
      Arm:
        components: {BodyPartDamageReciever: {RerouteEntity: /Robot}}
        children:
          Gun:
            components: {RangedWeapon: {Type: Pistol}}
            children: {Muzzle: {}}
)");
    auto& gun = Get<RangedWeapon>("Robot/Arm/Gun");
    // Called directly, because the gun hangs on the arm and is in none of the controller's slots.
    // It has to find its owner by itself, past the arm that reroutes its hits.
    gun.Init();
    EXPECT_EQ(gun.WeaponOwner(), &Get<HitEntity>("Robot")) << "the arm passes its hits on; the body fights";
    Get<WeaponController>("Robot").Initialization();
    EXPECT_EQ(Get<engine::AudioSource>("Robot").Group, engine::Mixer::kGame);
}

// The body is a plain HitEntity with no player stats to read a bonus from, so the factor has to
// fall back to 1, not 0, which would make its blows harmless.
TEST_F(LoadoutFixture, TheHeroStartsWithFistsAndTheMeleeBonusAtOne) {
    ASSERT_NE(weapons->CurrentWeapon(), nullptr);
    EXPECT_NE(dynamic_cast<MeleeWeapon*>(weapons->CurrentWeapon()), nullptr);
    EXPECT_FLOAT_EQ(weapons->MeleeWeaponDamageMultipler(), 1) << "a body without the stat hits at full strength";
}

TEST_F(LoadoutFixture, EquippingAnswersWhatTheSlotHeldAndRefusesWhatDoesNotExist) {
    // The answer is the ID of the item that was in the slot: 0 for an empty one, then 1 for the
    // pistol that the SMG replaces. A refusal is -1, which no item here uses.
    EXPECT_EQ(weapons->EquipWeapon(Item("Pistol"), 2, false), 0);
    EXPECT_EQ(Stored(2), 1);
    EXPECT_EQ(weapons->EquipWeapon(Item("Smg"), 2, false), 1);
    // The set has four slots, so 4 is the first index past its end.
    EXPECT_EQ(weapons->EquipWeapon(Item("Smg"), 4, false), -1);
    EXPECT_EQ(weapons->EquipWeapon(Item("Smg"), -1, false), -1);
    weapons->LockWeponSet();
    EXPECT_EQ(weapons->EquipWeapon(Item("Pistol"), 2, false), -1);
    // Still the SMG: neither the bad indexes nor the locked set touched the store.
    EXPECT_EQ(Stored(2), 2);
}

// A refused choice must leave the old weapon drawn, so the new slot has to be checked before the
// current weapon is put away.
TEST_F(LoadoutFixture, ChoosingASlotThatIsMissingOrEmptyKeepsTheWeaponInHand) {
    Weapon* fists = weapons->CurrentWeapon();
    EXPECT_FALSE(weapons->ChooseSlot(-1));
    EXPECT_FALSE(weapons->ChooseSlot(7));
    EXPECT_FALSE(weapons->ChooseSlot(3)) << "an empty slot";
    EXPECT_EQ(weapons->CurrentWeapon(), fists);
    weapons->EquipWeapon(Item("Pistol"), 2, false);
    // Needs the slot filled first, as slot 2 was empty until the line above. Choosing swaps the
    // two objects: the gun is switched on and the fists off.
    ASSERT_TRUE(weapons->ChooseSlot(2));
    auto* pistol = dynamic_cast<RangedWeapon*>(weapons->CurrentWeapon());
    ASSERT_NE(pistol, nullptr);
    EXPECT_TRUE(pistol->Owner().ActiveSelf());
    EXPECT_FALSE(fists->Owner().ActiveSelf());
    EXPECT_EQ(weapons->CurrentSlotIndex(), 2);
}

TEST_F(LoadoutFixture, SlotWeaponsComeFromThePoolAndGoBackToIt) {
    auto& pool = PoolManager::Instance();
    weapons->EquipWeapon(Item("Pistol"), 2, false);
    // The raw pointer is kept to recognise the same object later. It stays valid after the gun is
    // unequipped, because the pool keeps the object.
    engine::Object* first = weapons->WeaponSet.Slots[2].WeaponInstance.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(pool.IsInUse(*first));
    EXPECT_EQ(first->Parent(), &Find("Body")) << "hung under the slot's placeholder, here the body";
    EXPECT_FALSE(first->ActiveSelf()) << "shown only when chosen";
    // Counts what the pool has made so far; a gun that is reused must not raise it.
    const int made = pool.TotalItemsCount;
    weapons->UnEquipWeapon(2);
    EXPECT_FALSE(pool.IsInUse(*first)) << "back in its pool, not destroyed";
    // Another slot on purpose: the pool hands out its free pistol whichever slot asks for it.
    weapons->EquipWeapon(Item("Pistol"), 3, false);
    EXPECT_EQ(weapons->WeaponSet.Slots[3].WeaponInstance.Get(), first) << "the same gun again";
    EXPECT_EQ(pool.TotalItemsCount, made) << "nothing new was made";
    // Nobody unequips the pistol here, so EquipWeapon itself has to return the old gun to the
    // pool.
    weapons->EquipWeapon(Item("Smg"), 3, false);
    EXPECT_FALSE(pool.IsInUse(*first)) << "a gun replaced in its slot goes back too";
}

TEST_F(LoadoutFixture, ALoanShootsFreeAndASaveDuringItKeepsThePlayersOwnWeapon) {
    weapons->EquipWeapon(Item("Pistol"), 2, false);
    // The last argument marks the weapon as lent. The SMG takes the slot, but the answer still
    // names the pistol, ID 1, and the store goes on holding it.
    EXPECT_EQ(weapons->EquipWeapon(Item("Smg"), 2, true), 1) << "the quest keeps this to give it back";
    auto* lent = dynamic_cast<RangedWeapon*>(weapons->WeaponSet.Slots[2].Instance());
    ASSERT_NE(lent, nullptr);
    // A cartridge of 30 tells the SMG from the pistol, which holds 5.
    EXPECT_EQ(lent->AmmoCartridgeCapacity, 30);
    EXPECT_FALSE(lent->IsFiniteAmmo);
    // Anything that saves the loadout meanwhile (a purchase, say) saves the pistol.
    PlayerStoreProfile::SaveLoadout();
    // The restart drops the loan with the running game, so what is loaded next can only come from
    // the save.
    Restart();
    PlayerStoreProfile::LoadLoadout();
    // Item 1 is the pistol; a saved loan would read 2.
    EXPECT_EQ(Stored(2), 1);
}

/// The hero with a melee damage upgrade of 1.5 bought, his fists in hand, and a gangster to walk into his punch.
class MeleeBonusFixture : public CombatFixture {
protected:
    // The upgrade file lists a value for each level, 1 at level 0 and 1.5 at level 1. The gangster
    // has 1000 health, so he outlives every punch, and he waits 8 units away, out of reach between
    // them.
    void SetUp() override {
        Write("data/upgrades.yaml", "Items:\n  - {stat: MeleeWeaponDamage, values: [1, 1.5]}\n");
        Write("templates/Fists.yaml",
              support::MeleeWithReach({.Weapon = "Type: None, Damage: 20, MeleeAnimations: [{AnimationState: "
                                                 "PunchRight1, DamageTrigger: Knuckles, AnimationLength: 0.5}]"}));
        Start(R"(  Profile: {components: {PlayerStoreProfile: {}}}
  Hero:
    components:
      Rigidbody: {IsKinematic: true}
      Player: {Faction: Player, stats: {upgradeValues: data/upgrades.yaml}}
      WeaponController:
        AmmoText: /Ammo
        WeaponSet: {Slots: [{WeaponSlotType: None, WeaponPrefab: templates/Fists.yaml}, {WeaponSlotType: Melee}]}
  Ammo: {components: {Rect: {}, Text: {}}}
  Gangster:
    position: [0, 0, 8]
    components:
      Rigidbody: {IsKinematic: true}
      CapsuleCollider: {Radius: 0.3, Height: 1.8, Center: [0, 0.9, 0]}
      HitEntity: {Faction: Gang, Health: {Max: 1000}}
)");
        // Saves the level, not the value: level 1 picks the second entry, 1.5.
        StatsManager::SaveStat(StatsList::MeleeWeaponDamage, 1);
        hero = &Get<Player>("Hero");
        weapons = &Get<WeaponController>("Hero");
    }
    /// The gangster's loss from one punch thrown at him as he stands before the hero.
    float Punch() {
        auto& gangster = Get<HitEntity>("Gangster");
        const float before = gangster.Health.Current;
        // Brought into reach before the punch is thrown, with a moment played so that the move
        // takes effect.
        gangster.Owner().SetPosition({0, 0, 1});
        Play(0.04f);
        weapons->MeleeWeaponAttack(static_cast<int>(MeleeAttackState::PunchRight1));
        // Longer than the animation's 0.5 seconds, so the whole blow is over before the health is
        // read.
        Play(0.6f);
        // Moved away again, so that the next punch starts like the first and finds him coming into
        // reach anew.
        gangster.Owner().SetPosition({0, 0, 8});
        Play(0.04f);
        return before - gangster.Health.Current;
    }

    Player* hero = nullptr;
    WeaponController* weapons = nullptr;
};

TEST_F(MeleeBonusFixture, TheHerosPunchTakesHisUpgradeButARobotBodysKeepsItsOwnStrength) {
    // Confirms that the upgrade is in force; otherwise the 20 below could just mean that no bonus
    // exists.
    ASSERT_FLOAT_EQ(hero->stats.GetPlayerStat(StatsList::MeleeWeaponDamage), 1.5f);
    // Swapped into a robot's body, whose controller starts afresh, the hero hits at the fists' own 20.
    hero->IsTransformer = true;
    // The flag is set before this, so that the controller is set up for the robot's body from the
    // start.
    weapons->Initialization();
    // Refreshing the stats is what would bring the bonus in, so the factor must stay at 1 even
    // after it.
    weapons->UpdatePlayerStats();
    EXPECT_FLOAT_EQ(weapons->MeleeWeaponDamageMultipler(), 1);
    EXPECT_FLOAT_EQ(Punch(), 20) << "a robot's blow";
    // In his own body the upgrade counts.
    hero->IsTransformer = false;
    // Clearing the flag does not change the factor by itself; the refresh reads the stat again,
    // and 20 times 1.5 gives the 30 expected.
    weapons->UpdatePlayerStats();
    EXPECT_FLOAT_EQ(Punch(), 30) << "the hero's blow, half as hard again";
}

}  // namespace
}  // namespace game
