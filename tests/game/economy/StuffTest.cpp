/*
 * Runs the economy's item handling on a small scene written as text: bonuses, clothes,
 * accessories, abilities, a pack and a weapon. The tests take an item from the scene's catalogue,
 * put it on or take it off through the manager, and then read the result from the wallet, the
 * saved loadout or the body's renderers. The items refer to each other by scene path, so equipping
 * one may change slots that belong to others. The meshes set before each test tie two garments to
 * pieces of the body, and without them no built-in piece could be matched.
 */
#include <gmock/gmock.h>

#include "EconomyFixture.h"
#include "engine/assets/Mesh.h"
#include "engine/render/scene/SkinnedMeshRenderer.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/shop/ShopManager.h"
#include "game/economy/stats/LevelManager.h"
#include "game/economy/stats/UpgradeList.h"
#include "game/economy/stuff/PlayerAbilityManager.h"
#include "game/economy/stuff/PlayerStoreProfile.h"
#include "game/economy/stuff/StuffHelper.h"
#include "game/economy/stuff/StuffManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

/// Bonuses, clothes that bring accessories, an ability that brings a cape, a pack, and a body with built-in pieces:
/// a plain T-shirt, a coat's lining and the bare chest it shows when neither is worn.
constexpr const char* kItems = R"(  Stuff: {components: {StuffManager: {}, PlayerStoreProfile: {}}}
  Shop:
    components:
      ShopManager: {Links: {Categories: /Screen/Categories}, DialogPanelPlaceholder: /Dialogs, DialogPanelPrefabs: [/Dialogs/Weapons]}
  Screen: {children: {Categories: {active: false}}}
  Dialogs:
    children:
      Weapons: {active: false, components: {ShopDialogPanel: {DialogPanelTypes: [Weapon]}}}
  Catalogue:
    components: {ItemsManager: {}}
    children:
      Pistol: {components: {GameItemWeapon: {ID: 1, Type: Weapon}}}
      Cash: {components: {GameItemBonus: {ID: 50, Type: Money, BonusType: Money, BonusValue: 100}}}
      Vip2: {components: {GameItemBonus: {ID: 51, Type: Bonus, BonusType: VIP, BonusValue: 2}}}
      Vip3: {components: {GameItemBonus: {ID: 52, Type: Bonus, BonusType: VIP, BonusValue: 3}}}
      Lesson: {components: {GameItemBonus: {ID: 53, Type: Bonus, BonusType: EXP, BonusValue: 2400}}}
      Hat: {components: {GameItemAccessory: {ID: 10, Type: Accessory, OccupiedSlots: [Hat]}}}
      Belt:
        components:
          GameItemAccessory: {ID: 12, Type: Accessory, OccupiedSlots: [Belt], StatAttributes: [{statType: BulletsDefence, value: 5}, {statType: SpecialStat3, value: 9}]}
      Kit: {components: {GameItemHealth: {ID: 11, Type: HealthKit, ShopVariables: {MaxAmount: 10, PerStackAmount: 2}}}}
      Suit:
        components:
          GameItemClothes:
            ID: 20
            Type: Clothes
            OccupiedSlots: [Body, Arms]
            RelatedAccesories: [/Catalogue/Hat, /Catalogue/Belt]
            StatAttributes: [{statType: Stamina, value: 10}]
      Vest: {components: {GameItemClothes: {ID: 21, Type: Clothes, OccupiedSlots: [Arms]}}}
      Tee: {components: {GameItemClothes: {ID: 22, Type: Clothes, OccupiedSlots: [Body]}}}
      Coat: {components: {GameItemClothes: {ID: 23, Type: Clothes, OccupiedSlots: [Body]}}}
      Cape: {components: {GameItemAccessory: {ID: 13, Type: Accessory, OccupiedSlots: [Medallion], RelatedAbilitys: [/Catalogue/Flight]}}}
      Flight: {components: {GameItemAbility: {ID: 30, Type: Ability, IsActive: true, RelatedSkins: [/Catalogue/Cape]}}}
      Glide: {components: {GameItemAbility: {ID: 31, Type: Ability, RelatedSkins: [/Catalogue/Cape]}}}
      Bundle: {components: {GameItemPack: {ID: 60, Type: Pack, PackedItems: [/Catalogue/Hat, /Catalogue/Kit]}}}
  Rules: {components: {PlayerManager: {DefaultStuffHelper: /Body}}}
  Body:
    components:
      StuffHelper:
        HatPlaceholder: Head
        SlotRenderers: {BodyRenderer: Chest}
        PlayerClothes: [{type: Body, clothes: [/Body/TeePiece, /Body/Lining], defaultCloth: /Body/Bare}]
    children:
      Head: {}
      Chest: {components: {SkinnedMeshRenderer: {}}}
      TeePiece: {components: {SkinnedMeshRenderer: {}}}
      Lining: {components: {SkinnedMeshRenderer: {}}}
      Bare: {}
)";

// The scene is built afresh for each test, so a test may leave items worn or the shop open without
// undoing it.
class Stuff : public EconomyFixture {
protected:
    void SetUp() override {
        // The scene has to exist first, as the loop below looks up both the items and the body's
        // pieces in it.
        Start(kItems);
        // The built-in pieces are told apart by their meshes, as the items that wear them name them.
        for (const auto& [item, piece] : {std::pair("Tee", "TeePiece"), std::pair("Coat", "Lining")}) {
            // One mesh object is shared by the garment and its piece, so the two match by identity
            // and an empty mesh is enough. The suit and the vest get none, and the tests further
            // down rely on that.
            auto mesh = std::make_shared<engine::Mesh>();
            Item<GameItemClothes>(item).SkinMesh = mesh;
            World().Find(std::string("Body/") + piece)->Get<engine::SkinnedMeshRenderer>()->Mesh = mesh;
        }
    }
    // The default type finds an item of whatever kind through its base class, which is enough for
    // EquipItem. Name the exact type where a test needs members of that kind, such as SkinMesh or
    // CanBeBought.
    template <class T = GameItem>
    T& Item(const char* name) const {
        return *World().Find(std::string("Catalogue/") + name)->Get<T>();
    }
    static StuffManager& Manager() { return *StuffManager::Instance(); }
    // Takes a slot's key, such as "BodyID", and gives the ID of the item in it, with 0 for an
    // empty slot. The result of Find is dereferenced, so the key must be one the loadout holds.
    static int Worn(const char* key) { return *PlayerStoreProfile::CurrentLoadout().Skin.Find(key); }
    /// Which of the body's built-in pieces show: "TeePiece", "Lining", "Bare", joined by "+".
    std::string Shown() const {
        // Asks each piece for its own active flag, in a fixed order, so that the expected text
        // does not depend on which piece was switched first.
        std::string shown;
        for (const char* piece : {"TeePiece", "Lining", "Bare"}) {
            if (World().Find("Body")->Find(piece)->ActiveSelf())
                shown += shown.empty() ? piece : std::string("+") + piece;
        }
        return shown.empty() ? "none" : shown;
    }
};

// Before is the wallet ahead of the purchase, and After what it holds once the bonus of 100 has
// been given.
struct MoneyCase {
    int Before;
    bool CanBeBought;
    int After;
};

TEST_F(Stuff, AMoneyBonusIsSoldOnlyWhileItFitsAndNeverWrapsTheWallet) {
    constexpr int kMax = PlayerInfoManager::MoneyMaxValue;
    // The edge lies at kMax - 100, where 100 more gives exactly kMax. From kMax - 99 the sum would
    // be kMax + 1, so the sale is refused.
    const MoneyCase cases[] = {{0, true, 100}, {kMax - 100, true, kMax}, {kMax - 99, false, kMax}, {kMax, false, kMax}};
    auto& cash = Item<GameItemBonus>("Cash");
    for (const MoneyCase& money : cases) {
        PlayerInfoManager::SetMoney(money.Before);
        EXPECT_EQ(cash.CanBeBought(), money.CanBeBought) << money.Before;
        // The bonus is given even where CanBeBought said no, because giving does not ask again.
        // The two last cases therefore check that the sum stops at kMax.
        Manager().EquipItem(&cash, true);
        EXPECT_EQ(PlayerInfoManager::Money(), money.After) << money.Before;
    }
}

// After is the level once the bonus named by Bonus has been given to a player at Level.
struct VipCase {
    int Level;
    const char* Bonus;
    bool CanBeBought;
    int After;
};

TEST_F(Stuff, AVipBonusOnlyEverRaisesTheLevel) {
    // A bonus sets the level to its own value and does not add to it: level 1 with the bonus of 2
    // ends at 2, not 3. An equal or lower bonus cannot be bought, and if given anyway it leaves
    // the level alone, as with level 3 and the bonus of 2.
    const VipCase cases[] = {{0, "Vip3", true, 3},  {2, "Vip3", true, 3}, {3, "Vip3", false, 3},
                             {4, "Vip3", false, 4}, {1, "Vip2", true, 2}, {3, "Vip2", false, 3}};
    for (const VipCase& vip : cases) {
        PlayerInfoManager::SetVipLevel(vip.Level);
        auto& bonus = Item<GameItemBonus>(vip.Bonus);
        EXPECT_EQ(bonus.CanBeBought(), vip.CanBeBought) << vip.Bonus << " at " << vip.Level;
        Manager().EquipItem(&bonus, true);
        EXPECT_EQ(PlayerInfoManager::VipLevel(), vip.After) << vip.Bonus << " at " << vip.Level;
    }
}

TEST_F(Stuff, AnExperienceBonusLevelsUpAsEarnedExperienceDoes) {
    PlayerInfoManager::SetVipLevel(5);  // bought experience is not raised by the VIP bonus
    EXPECT_TRUE(Item<GameItemBonus>("Lesson").CanBeBought());
    Manager().EquipItem(&Item("Lesson"), true);
    EXPECT_EQ(PlayerInfoManager::Level(), 3);
    // Experience keeps only what is left after the levels it paid for. Of the 2400 given, 90
    // remain, so on a profile with no earlier experience 2310 went into reaching level 3.
    EXPECT_EQ(PlayerInfoManager::Experience(), 90);
    EXPECT_EQ(LevelManager::Instance()->ExpForNextLevel, 1331);
}

TEST_F(Stuff, WornItemsAddTheirStatsToTheListsEntriesAndNothingOnceTakenOff) {
    UpgradeList list;
    // The 7 is a leftover put there on purpose. The first call must turn it into 0, which shows
    // that each calculation starts from nothing and does not add to the previous result.
    list.Items = {{.stat = StatsList::Stamina, .bonusvalue = 7}, {.stat = StatsList::BulletsDefence}};
    const auto bonuses = [&] {
        Manager().CalculateBonusStats(list);
        return std::pair(list.Items[0].bonusvalue, list.Items[1].bonusvalue);
    };
    EXPECT_EQ(bonuses(), std::pair(0.0f, 0.0f)) << "nothing worn";
    // The suit brings the belt; the belt's bonus for a stat the list lacks is passed over.
    Manager().EquipItem(&Item("Suit"), true);
    // Stamina gets 10 from the suit itself and the defence 5 from the belt. Counting by slot would
    // give 20 for stamina, as the suit lies in both Body and Arms.
    EXPECT_EQ(bonuses(), std::pair(10.0f, 5.0f));
    // Counted once although the suit fills two slots.
    Manager().EquipItem(&Item("Suit"), false);
    EXPECT_EQ(bonuses(), std::pair(0.0f, 0.0f));
}

TEST_F(Stuff, ClothesPutOnAndTakeOffTheirAccessoriesAndAConflictIsWhatStartsElsewhere) {
    Manager().EquipItem(&Item("Suit"), true);
    // The hat and the belt were not equipped by the test: they come from the suit's
    // RelatedAccesories.
    EXPECT_EQ(Worn("BodyID"), 20);
    EXPECT_EQ(Worn("HatID"), 10);
    EXPECT_EQ(Worn("BeltID"), 12);
    // The vest's only slot is the suit's second: the suit would go. A tee starts where the suit does: it would not.
    EXPECT_THAT(Manager().GetSkinConflicts(Item("Vest")), testing::ElementsAre(&Item<GameItemSkin>("Suit")));
    // The tee's first slot is Body, which is also the suit's first, so this counts as a plain
    // exchange and not as a conflict to report.
    EXPECT_THAT(Manager().GetSkinConflicts(Item("Tee")), testing::IsEmpty());
    {
        support::ExpectedLog warned("unknown item as skin or accessory", engine::LogLevel::Warning);
        // A health kit has no slots to compare, so the answer is an empty list and a warning. The
        // block limits the expected warning to this one call.
        EXPECT_THAT(Manager().GetSkinConflicts(Item("Kit")), testing::IsEmpty());
    }
    // The vest takes the whole suit off, its accessories with it.
    Manager().EquipItem(&Item("Vest"), true);
    EXPECT_EQ(Worn("ArmsID"), 21);
    // Body is emptied although the vest fills only Arms: an item that loses one slot leaves the
    // others too.
    EXPECT_EQ(Worn("BodyID"), 0);
    EXPECT_EQ(Worn("HatID"), 0);
    EXPECT_EQ(Worn("BeltID"), 0);
}

TEST_F(Stuff, AnAbilityWearsItsSkinWhichStaysWhileAnotherSlottedAbilityNeedsIt) {
    auto& flight = Item<GameItemAbility>("Flight");
    auto& glide = Item<GameItemAbility>("Glide");
    // The cape is worn through the ability's RelatedSkins, without being equipped by the test.
    Manager().EquipAbility(flight, 0);
    EXPECT_EQ(Worn("MedallionID"), 13);
    // The glide goes into the slot the flight held, and both name the same cape, so the cape now
    // depends on the glide alone.
    Manager().EquipAbility(glide, 0);
    Manager().UnequipAbility(flight, true);
    EXPECT_EQ(Worn("MedallionID"), 13) << "the glide still wears it";
    Manager().UnequipAbility(glide, true);
    EXPECT_EQ(Worn("MedallionID"), 0);

    // Taking the cape off in the shop takes its ability off its slot too.
    Manager().EquipAbility(flight, 1);
    // Checked first, since the expectation below that the ability is gone would prove nothing if
    // it had not been added.
    ASSERT_TRUE(PlayerAbilityManager::IsAbilityAdded(flight));
    // Here the link runs the other way, from the cape's RelatedAbilitys, which names the flight
    // only.
    Manager().EquipItem(&Item("Cape"), false);
    EXPECT_EQ(Worn("MedallionID"), 0);
    EXPECT_FALSE(PlayerAbilityManager::IsAbilityAdded(flight));
    EXPECT_FALSE(flight.IsEnabled());
}

TEST_F(Stuff, APackGivesEachOfItsItems) {
    Manager().EquipItem(&Item("Bundle"), true);
    EXPECT_TRUE(ShopManager::BoughtAlredy(10));
    EXPECT_EQ(Worn("HatID"), 10) << "worn as given, as a bought hat is";
    // The kit comes as one stack, so its count is its PerStackAmount of 2.
    EXPECT_EQ(ShopManager::GetBIValue(11, false), 2);
}

TEST_F(Stuff, AWeaponNotWornOpensTheSlotDialogWhileTheShopIsOpen) {
    // The panel's own flag is not enough, as a panel under an inactive parent is not on screen.
    const auto dialogShown = [&] { return World().Find("Dialogs")->Find("Weapons")->ActiveInHierarchy(); };
    Manager().EquipItem(&Item("Pistol"), true);
    EXPECT_FALSE(dialogShown()) << "out of the shop a weapon goes into a free slot, and here there is none";
    // Showing the categories is what makes the shop count as open. The same EquipItem call then
    // takes the other path.
    World().Find("Screen")->Find("Categories")->SetActive(true);
    ASSERT_TRUE(ShopManager::IsOpen());
    Manager().EquipItem(&Item("Pistol"), true);
    EXPECT_TRUE(dialogShown());
    // A null entry means that nothing was written to the slot, so opening the dialog does not
    // place the weapon by itself.
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout().Weapons.Find("WeaponSlot0"), nullptr) << "the player picks the slot";
}

TEST_F(Stuff, BuiltInPiecesShowForTheirClothesAndTheBareBodyOtherwise) {
    // The scene leaves all three pieces active, a state that no outfit produces, so the first
    // check must really hide two of them.
    ASSERT_EQ(Shown(), "TeePiece+Lining+Bare");
    StuffHelper& body = *World().Find("Body")->Get<StuffHelper>();
    auto& tee = Item<GameItemClothes>("Tee");
    // The result is the number of built-in pieces whose mesh is the garment's. It is 1 for the
    // tee, both on putting on and on taking off.
    EXPECT_EQ(Manager().CheckClothes(tee, body, true), 1);
    EXPECT_EQ(Shown(), "TeePiece");
    EXPECT_EQ(Manager().CheckClothes(tee, body, false), 1);
    EXPECT_EQ(Shown(), "Bare");
    // Clothes of no built-in piece of the body leave it bare.
    EXPECT_EQ(Manager().CheckClothes(Item<GameItemClothes>("Suit"), body, true), 0);
    // With no match the default piece is shown, just as when the garment is taken off.
    EXPECT_EQ(Shown(), "Bare");

    // Changing clothes shows the new piece and not the bare chest under it, and taking them off the bare chest.
    Manager().EquipItem(&tee, true);
    EXPECT_EQ(Shown(), "TeePiece");
    Manager().EquipItem(&Item("Coat"), true);
    EXPECT_EQ(Shown(), "Lining");
    Manager().EquipItem(&Item("Coat"), false);
    EXPECT_EQ(Shown(), "Bare");
}

TEST_F(Stuff, AGarmentWithoutAMeshOfItsOwnDrawsNothingRatherThanTheOneBefore) {
    const engine::SkinnedMeshRenderer& chest = *World().Find("Body/Chest")->Get<engine::SkinnedMeshRenderer>();
    Manager().EquipItem(&Item("Tee"), true);
    // The renderer must hold the tee's mesh beforehand, or the null further down could be its
    // starting value.
    ASSERT_EQ(chest.Mesh, Item<GameItemClothes>("Tee").SkinMesh);
    EXPECT_TRUE(chest.Enabled());
    // The suit has no mesh: the chest must not go on drawing the tee under the suit's name.
    Manager().EquipItem(&Item("Suit"), true);
    EXPECT_EQ(Worn("BodyID"), 20);
    EXPECT_EQ(chest.Mesh, nullptr);
    Manager().EquipItem(&Item("Suit"), false);
    // While the suit is worn the renderer merely has no mesh. Once the slot is empty the renderer
    // itself is switched off.
    EXPECT_FALSE(chest.Enabled());
}

}  // namespace
}  // namespace game
