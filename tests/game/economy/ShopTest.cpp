/*
 * Covers the shop from price to possession: rounding, buying, the currency exchange, wearing
 * clothes, ability slots, timed power-ups, daily sales, ammunition and what a new game clears.
 * Each fixture writes a catalogue in YAML whose item IDs the tests use to read owned counts
 * through ShopManager's static calls. A purchase passes from ShopManager to the counters, then to
 * the quest events, then to the owned counts, and what is worn ends up in PlayerStoreProfile's
 * loadout. Restart is used wherever a value must come back from the store, and a fake clock stands
 * in for the time of day.
 */
#include <gmock/gmock.h>

#include "EconomyFixture.h"
#include "engine/core/Enum.h"
#include "engine/render/scene/SkinnedMeshRenderer.h"
#include "game/combat/AmmoManager.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/exchange/ExtendedExchangeController.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/items/ItemsManager.h"
#include "game/economy/shop/SalesManager.h"
#include "game/economy/shop/ShopDialogPanel.h"
#include "game/economy/shop/ShopManager.h"
#include "game/economy/shop/ShopPrice.h"
#include "game/economy/stuff/PlayerAbilityManager.h"
#include "game/economy/stuff/PlayerStoreProfile.h"
#include "game/economy/stuff/StuffManager.h"
#include "game/economy/stuff/SuperPowerDialogPanel.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/quests/GameEventManager.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

// One row of the price table. Fraction is the share taken off, so 0.3 means that seven tenths are
// charged.
struct Price {
    int Listed;
    float Fraction;
    int Charged;
};

TEST(ShopPrice, ChargesRoundedHalvesToEvenAndAsksForTheTruncatedSalePrice) {
    // Exact halves go to the even neighbour: 17.5 is charged as 18 and 7.5 as 8, but 6.5 as 6.
    // Rounding halves up would give 7 in that last case.
    const Price cases[] = {{100, 0.3f, 70}, {100, 0.5f, 50}, {25, 0.3f, 18}, {15, 0.5f, 8}, {13, 0.5f, 6}, {7, 0, 7}};
    for (const Price& price : cases)
        EXPECT_EQ(ChargedPrice(price.Listed, price.Fraction), price.Charged) << price.Listed;
    // This helper takes whole percents and truncates: 25 less 30 percent is 17.5, asked for as 17.
    EXPECT_EQ(PriceToAfford(25, 30), 17);
    EXPECT_EQ(PriceToAfford(100, 30), 70);
    // A percentage beyond 100 stops at a price of 0, and a negative one leaves the listed price
    // instead of raising it.
    EXPECT_EQ(PriceToAfford(100, 150), 0);
    EXPECT_EQ(PriceToAfford(100, -20), 100);
}

/// Counts the purchase events and what the wallet held when each came.
class Purchases : public IEvent {
public:
    std::vector<std::string> Heard;
    // The balance is recorded with the event, which is how the test can see that payment came
    // before the announcement.
    void GetShopEvent() override { Heard.push_back("shop " + std::to_string(PlayerInfoManager::Money())); }
    void BuyItemEvent(GameItem* item) override { Heard.push_back("buy " + std::to_string(item->ID)); }
};

// The catalogue shared by most of the shop tests. Its object named Gems is body armour priced in
// gems, with ID 12, and Twin repeats the Kit's ID 11 on purpose. Exchange and Dialogs begin
// inactive, so a test that finds them active knows the shop opened them. Body and Ragdoll have the
// same parts, because clothes must show on both.
constexpr const char* kCatalogue = R"(  Hub: {components: {GameEventManager: {}}}
  Stuff: {components: {StuffManager: {}, PlayerStoreProfile: {}}}
  Shop:
    components:
      ShopManager: {BuyMoneyPanel: /Exchange, DialogPanelPlaceholder: /Dialogs, DialogPanelPrefabs: [/Dialogs/Powers]}
  Exchange: {active: false, components: {ExtendedExchangeController: {}}}
  Dialogs:
    active: false
    children:
      Powers:
        active: false
        components:
          SuperPowerDialogPanel: {DialogPanelTypes: [Ability], DialogHelpers: [/Dialogs/Powers/Active, /Dialogs/Powers/Passive]}
        children:
          Active: {components: {DialogSuperpowerSlotHelper: {DialogPanel: /Dialogs/Powers, Active: true}}}
          Passive: {components: {DialogSuperpowerSlotHelper: {DialogPanel: /Dialogs/Powers, Active: false}}}
  Catalogue:
    components: {ItemsManager: {}}
    children:
      Jump: {components: {GameItemAbility: {ID: 30, Type: Ability, IsActive: true}}}
      Dash: {components: {GameItemAbility: {ID: 31, Type: Ability, IsActive: true}}}
      Boost: {components: {GameItemPowerUp: {ID: 40, Type: PowerUp, ShopVariables: {MaxAmount: 5}}}}
      Sprinter: {components: {GameItemPowerUp: {ID: 41, Type: PowerUp, Duration: 7, ShopVariables: {PerStackAmount: 1, MaxAmount: 0}}}}
      Hat:
        components:
          GameItemAccessory:
            ID: 10
            Type: Accessory
            OccupiedSlots: [Hat]
            ShopVariables: {price: 100}
            PreviewVariables: {CameraPosition: Counter, ItemPosition: Counter, PreviewAnimation: ShootRope}
      Kit: {components: {GameItemHealth: {ID: 11, Type: HealthKit, ShopVariables: {price: 60, MaxAmount: 10, PerStackAmount: 1}}}}
      Gems: {components: {GameItemBodyArmor: {ID: 12, Type: BodyArmor, ShopVariables: {price: 3, gemPrice: true, MaxAmount: 5, PerStackAmount: 2}}}}
      Twin: {components: {GameItemBodyArmor: {ID: 11, Type: BodyArmor}}}
      Jacket: {components: {GameItemClothes: {ID: 20, Type: Clothes, OccupiedSlots: [Body, ExternalForearms]}}}
      Shirt: {components: {GameItemClothes: {ID: 21, Type: Clothes, OccupiedSlots: [Body, Arms]}}}
      Shells: {components: {GameItemAmmo: {ID: 50, Type: PatronContainer, AmmoType: cal12}}}
  # The hero's body and his ragdoll, with a renderer for the chest and one for the arms, and a hat's place.
  Rules: {components: {PlayerManager: {DefaultStuffHelper: /Body, DefaultRagdollStuffHelper: /Ragdoll}}}
  Body:
    components:
      StuffHelper: {HatPlaceholder: Head, SlotRenderers: {BodyRenderer: Chest, ArmsRenderer: Arms}}
    children:
      Head: {}
      Chest: {components: {SkinnedMeshRenderer: {}}}
      Arms: {components: {SkinnedMeshRenderer: {}}}
  Ragdoll:
    components:
      StuffHelper: {HatPlaceholder: Head, SlotRenderers: {BodyRenderer: Chest, ArmsRenderer: Arms}}
    children:
      Head: {}
      Chest: {components: {SkinnedMeshRenderer: {}}}
      Arms: {components: {SkinnedMeshRenderer: {}}}
)";

class Shop : public EconomyFixture {
protected:
    void SetUp() override { Start(kCatalogue); }
    ShopManager& TheShop() { return *ShopManager::Instance(); }
    // Looks the item up by its object name in the catalogue, not by ID, so it works for Twin as
    // well, whose ID changes at load. The name must exist, as the result is dereferenced at once.
    GameItem& Item(const char* name) { return *World().Find(std::string("Catalogue/") + name)->Get<GameItem>(); }
    /// Which of a body's slot renderers draw: "chest", "arms", both or neither.
    std::string Dressed(const char* body) const {
        // Reads only whether the two renderers are enabled. The chest is tried first, so both
        // together always read "Chest+Arms".
        std::string drawn;
        for (const char* part : {"Chest", "Arms"}) {
            if (World().Find(std::string(body) + "/" + part)->Get<engine::SkinnedMeshRenderer>()->Enabled())
                drawn += drawn.empty() ? part : std::string("+") + part;
        }
        return drawn.empty() ? "none" : drawn;
    }
};

TEST_F(Shop, APurchasePaysThenTellsTheQuestsThenGives) {
    Purchases purchases;
    GameEventManager::Instance().AddAchievement(purchases);
    // The same object is registered on both lists, yet each kind of event must reach it once per
    // purchase.
    GameEventManager::Instance().AddTaskReceiver(purchases);
    PlayerInfoManager::SetMoney(150);
    TheShop().Buy(&Item("Hat"), 0);
    EXPECT_EQ(PlayerInfoManager::Money(), 50);
    // Spending is summed as a negative figure: a price of 100 takes the total from 0 to -100.
    EXPECT_EQ(PlayerInfoManager::TotalSpentMoney(), -100);
    // The 50 in the first entry is the balance after paying 100 from 150, so the payment had been
    // made when the quests were told.
    EXPECT_THAT(purchases.Heard, testing::ElementsAre("shop 50", "buy 10"));
    EXPECT_TRUE(ShopManager::BoughtAlredy(Item("Hat")));
    // Bought clothes and accessories are worn at once.
    EXPECT_EQ(*PlayerStoreProfile::CurrentLoadout().Skin.Find("HatID"), 10);

    // Short of money: nothing changes.
    TheShop().Buy(&Item("Kit"), 0);
    EXPECT_EQ(PlayerInfoManager::Money(), 50);
    EXPECT_EQ(ShopManager::GetBIValue(11, false), 0);
    EXPECT_THAT(purchases.Heard, testing::SizeIs(2));
    // Declared before the call, so the message logged for a null item is an expected one.
    support::ExpectedLog nothing("ShopManager: Buy fail!");
    TheShop().Buy(nullptr, 0);
}

TEST_F(Shop, ShortOfMoneyTheExchangeOpensAndBuysOnceItHasCoveredThePrice) {
    PlayerInfoManager::SetMoney(40);
    TheShop().Buy(&Item("Hat"), 0);
    auto& exchange = *World().Find("Exchange")->Get<ExtendedExchangeController>();
    EXPECT_TRUE(exchange.Owner().ActiveSelf());
    // The exchange is asked for the missing part only: 100 - 40 = 60.
    EXPECT_EQ(exchange.TargetCost(), 60);
    EXPECT_FALSE(ShopManager::BoughtAlredy(Item("Hat")));

    PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::Money, 60, false);  // as the exchange pays out
    // The purchase was left with the exchange as a callback. Running it buys the hat with the 100
    // now held, which leaves 0.
    exchange.DoOnExchangeEvent();
    EXPECT_TRUE(ShopManager::BoughtAlredy(Item("Hat")));
    EXPECT_EQ(PlayerInfoManager::Money(), 0);

    // Closed, it forgets the purchase it was to continue.
    TheShop().ActivateMoneyPanel(false, nullptr);
    EXPECT_FALSE(exchange.HasExchangeEvent());
    EXPECT_EQ(exchange.TargetCost(), 0);
}

TEST_F(Shop, AnAbilityGoesIntoTheSlotOfItsKindThatThePlayerPicksInItsDialog) {
    auto& jump = dynamic_cast<GameItemAbility&>(Item("Jump"));
    auto& dash = dynamic_cast<GameItemAbility&>(Item("Dash"));
    StuffManager& stuff = *StuffManager::Instance();
    // For an ability this call does not switch anything on: the item waits for the player to
    // choose a slot in the dialog.
    stuff.EquipItem(&jump, false);
    ShopDialogPanel* dialog = TheShop().OpenDialog();
    ASSERT_NE(dialog, nullptr);
    engine::Object& placeholder = *World().Find("Dialogs");
    EXPECT_TRUE(World().Find("Dialogs/Powers")->ActiveInHierarchy());
    auto& active = *World().Find("Dialogs/Powers/Active")->Get<DialogSuperpowerSlotHelper>();
    auto& passive = *World().Find("Dialogs/Powers/Passive")->Get<DialogSuperpowerSlotHelper>();
    EXPECT_TRUE(dialog->CheckAvailable(active, &jump));
    EXPECT_FALSE(dialog->CheckAvailable(passive, &jump)) << "an active ability fits only active slots";

    // A click on a slot of the wrong kind must be refused and leave the choice open, so that the
    // next click on the active slot still works.
    passive.OnClick();
    EXPECT_FALSE(PlayerAbilityManager::IsAbilityAdded(jump));
    active.OnClick();
    EXPECT_TRUE(PlayerAbilityManager::IsAbilityAdded(jump));
    EXPECT_TRUE(jump.IsEnabled());
    EXPECT_FALSE(placeholder.ActiveSelf()) << "the dialog closed";

    // Into the same slot another takes its place.
    stuff.EquipItem(&dash, false);
    active.OnClick();
    EXPECT_FALSE(jump.IsEnabled());
    EXPECT_TRUE(dash.IsEnabled());
    // The loadout stores the item's ID by slot, so the first active slot now holds 31, the ID of
    // Dash.
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout().ActiveSuperpowers[0], 31);
    // Equipped again, a slotted ability comes out of its slot.
    stuff.EquipItem(&dash, false);
    EXPECT_FALSE(PlayerAbilityManager::IsAbilityAdded(dash));
    EXPECT_FALSE(dash.IsEnabled());
}

TEST_F(Shop, EquippingAPowerUpSwitchesItOnAndAgainOffWhichStartsItsCoolDown) {
    auto& boost = dynamic_cast<GameItemPowerUp&>(Item("Boost"));
    StuffManager& stuff = *StuffManager::Instance();
    // Here `equipOnly` is false, so the same call works as a switch: the first starts the
    // power-up, the second stops it.
    stuff.EquipItem(&boost, false);
    EXPECT_TRUE(boost.IsActive());
    EXPECT_TRUE(stuff.AlreadyEquiped(boost));
    EXPECT_THAT(StuffManager::ActivePowerUps(), testing::SizeIs(1));
    // The cool-down is stamped when the run ends. The key joins "cdStart" to the item's ID, 40,
    // and must not exist while the boost is still running.
    EXPECT_FALSE(BaseProfile::HasKey("cdStart40"));

    stuff.EquipItem(&boost, false);
    EXPECT_FALSE(boost.IsActive());
    EXPECT_FALSE(stuff.AlreadyEquiped(boost));
    EXPECT_THAT(StuffManager::ActivePowerUps(), testing::IsEmpty());
    // The start is stored as the clock's time in 64 bits, so the cool-down can be measured across
    // a restart.
    EXPECT_EQ(BaseProfile::ResolveValue<int64_t>("cdStart40", 0), clock->Now());
    EXPECT_TRUE(BaseProfile::HasKey("duration40"));
}

/// Seconds of play, in frames of a tenth of a second.
class PowerUps : public Shop {
protected:
    GameItemPowerUp& Boost() { return dynamic_cast<GameItemPowerUp&>(Item("Boost")); }
    // Whole frames are counted by rounding to the nearest, so 61 seconds make 610 frames even if
    // the product falls slightly short of that.
    void Play(float seconds) { Frames(static_cast<int>(seconds * 10 + 0.5f), 0.1f); }
};

TEST_F(PowerUps, EachUnitRunsItsDurationThenItCoolsDownAndFillsAgainAfterTheCoolDown) {
    GameItemPowerUp& boost = Boost();
    // Give adds a unit without payment, which keeps the wallet out of the power-up tests.
    TheShop().Give(boost, false);
    TheShop().Give(boost, false);
    EXPECT_EQ(boost.RemainingDuration, 120) << "two units of 60 seconds";
    EXPECT_EQ(Stored("duration40"), 120);
    StuffManager::Instance()->EquipItem(&boost, false);
    ASSERT_TRUE(boost.IsActive());

    // Twenty steps of 3 seconds take 120 down to 60. The extra second keeps the twentieth step
    // well inside the played time despite rounding in the summed frames, and it is too short for
    // another step.
    Play(61);
    EXPECT_EQ(boost.RemainingDuration, 60) << "in steps of 3 seconds";
    EXPECT_EQ(Stored("duration40"), 60);
    EXPECT_TRUE(boost.IsActive());
    Play(61);
    EXPECT_FALSE(boost.IsActive()) << "the step that reaches 0 ends the run";
    EXPECT_THAT(StuffManager::ActivePowerUps(), testing::IsEmpty());
    EXPECT_EQ(boost.RemainingDuration, 0);
    // Frames do not move the fake wall clock, so the stamp made during play still equals the
    // present time.
    EXPECT_EQ(BaseProfile::ResolveValue<int64_t>("cdStart40", 0), clock->Now());
    EXPECT_FALSE(boost.CanBeEquiped()) << "used up and cooling down";

    // The cool-down runs on the wall clock and lasts 600 seconds. It is tested on either side: at
    // 599 one second is left and nothing is refilled.
    clock->Advance(599);
    boost.UpdateItem();
    EXPECT_EQ(boost.RemainingDuration, 0) << "a second of cool-down is left";
    EXPECT_EQ(boost.RemainingCooldawn, 1);
    clock->Advance(1);
    boost.UpdateItem();
    // The refill covers both units still owned: 2 * 60 = 120.
    EXPECT_EQ(boost.RemainingDuration, 120);
    EXPECT_TRUE(boost.CanBeEquiped());
}

TEST_F(PowerUps, WhileTheShopIsOpenTheRunningTimeStandsStill) {
    GameItemPowerUp& boost = Boost();
    TheShop().Give(boost, false);
    StuffManager::Instance()->EquipItem(&boost, false);
    Play(10);
    // Ten seconds hold three whole steps: 60 - 3 * 3 = 51.
    EXPECT_EQ(boost.RemainingDuration, 51);

    // Opening the shop pauses the run without ending it: the boost stays active, and its time must
    // not fall however many frames go by.
    TheShop().Enable();
    EXPECT_TRUE(boost.IsPaused());
    Play(60);
    EXPECT_EQ(boost.RemainingDuration, 51);
    EXPECT_TRUE(boost.IsActive());
    TheShop().Disable();
    EXPECT_FALSE(boost.IsPaused());
    Play(3);
    // One step after closing, 51 - 3 = 48. The 60 seconds spent in the shop must not be caught up
    // now.
    EXPECT_EQ(boost.RemainingDuration, 48);
}

TEST_F(PowerUps, TheTimeLeftAtQuittingIsThereAfterARestart) {
    TheShop().Give(Boost(), false);
    StuffManager::Instance()->EquipItem(&Boost(), false);
    Play(16);
    // Sixteen seconds hold five steps: 60 - 15 = 45. The sixteenth second belongs to no finished
    // step and is not stored.
    ASSERT_EQ(Boost().RemainingDuration, 45);

    Restart();
    // Fetched again, because the item from before the restart was destroyed along with its
    // application.
    GameItemPowerUp& boost = Boost();
    EXPECT_FALSE(boost.IsActive());
    // The update must not take a boost that is not running for one whose cool-down is over and
    // fill it back to 60.
    boost.UpdateItem();
    EXPECT_EQ(boost.RemainingDuration, 45) << "the last stored step, and no refill while the purchase cools down";
    EXPECT_TRUE(boost.CanBeEquiped());
    // A unit more fills it again, for both.
    TheShop().Give(boost, false);
    EXPECT_EQ(boost.RemainingDuration, 120);
}

// A run lasts one full duration per unit owned; the stored time falls in steps of three seconds, and the run ends on
// the step that takes it to zero or below.
TEST_F(Shop, ARunningPowerUpCountsDownInStepsAndEndsOnTheStepThatCrossesZero) {
    auto& sprinter = dynamic_cast<GameItemPowerUp&>(Item("Sprinter"));
    // The duration of 7 is no multiple of the step of 3, so the countdown cannot land on 0 exactly
    // and has to cross it.
    TheShop().Give(sprinter, false);
    EXPECT_EQ(sprinter.RemainingDuration, 7);
    TheShop().Give(sprinter, false);
    EXPECT_EQ(sprinter.RemainingDuration, 14) << "a second unit adds a run";
    EXPECT_TRUE(sprinter.CanBeEquiped());
    StuffManager::Instance()->EquipItem(&sprinter, false);
    ASSERT_TRUE(sprinter.IsActive());
    Frames(50, 0.05f);  // 2.5 s: no step yet
    EXPECT_EQ(BaseProfile::ResolveValue<int>("duration41", 0), 14);
    Frames(20, 0.05f);  // 3.5 s
    EXPECT_EQ(sprinter.RemainingDuration, 11);
    EXPECT_EQ(BaseProfile::ResolveValue<int>("duration41", 0), 11);
    Frames(180, 0.05f);  // 12.5 s: 14 - 4 * 3 = 2 left
    EXPECT_TRUE(sprinter.IsActive());
    EXPECT_EQ(sprinter.RemainingDuration, 2);
    // The fifth step, at 15 seconds, takes the 2 left below zero. The run has to end there, which
    // a test for exactly 0 would miss.
    Frames(60, 0.05f);  // 15.5 s
    EXPECT_FALSE(sprinter.IsActive()) << "still running past its time";
    EXPECT_THAT(StuffManager::ActivePowerUps(), testing::IsEmpty());
    EXPECT_FALSE(sprinter.CanBeEquiped()) << "no time left and cooling down";
}

TEST_F(Shop, StacksGrowByTheirStepAndOneTimeItemsKeepTheirCount) {
    TheShop().Give(Item("Hat"), false);
    // A second hat changes nothing: an item without a stack is owned once, however often it is
    // given.
    TheShop().Give(Item("Hat"), false);
    EXPECT_EQ(ShopManager::GetBIValue(10, false), 1);
    EXPECT_FALSE(TheShop().ItemAvailableForBuy(Item("Hat")));

    GameItem& plates = Item("Gems");
    TheShop().Give(plates, false);
    // Owned counts are kept apart by currency. ID 12 is priced in gems, so its 2 are found with
    // true, and the money side for the same ID stays at 0.
    EXPECT_EQ(ShopManager::GetBIValue(12, true), 2);
    EXPECT_EQ(ShopManager::GetBIValue(12, false), 0);
    EXPECT_TRUE(TheShop().ItemAvailableForBuy(plates));
    // With 3 owned, a stack of 2 more would reach the maximum of 5, and that already closes the
    // offer. At 2 owned the same stack would end at 4 and is still on sale.
    ShopManager::SetBIValue(12, 3, true);
    EXPECT_FALSE(TheShop().ItemAvailableForBuy(plates));
    // A count of 0 is still owned.
    ShopManager::SetBIValue(12, 0, true);
    EXPECT_TRUE(ShopManager::BoughtAlredy(plates));
}

TEST_F(Shop, TheOwnedCountsSurviveARestartAndAnEarlyWriteKeepsTheRest) {
    TheShop().Give(Item("Hat"), false);
    TheShop().Give(Item("Gems"), false);
    Restart();
    EXPECT_EQ(ShopManager::GetBIValue(10, false), 1);
    EXPECT_EQ(ShopManager::GetBIValue(12, true), 2);

    // A new application whose first call writes: the stored counts must be read before they are written over.
    app->World().Quit();
    app.reset();
    engine::ApplicationSettings settings{{folder.Path()}};
    settings.Platform.Preferences = store;
    // No scene is loaded this time, so no shop has started and read the counts. The static call
    // has to do that itself.
    app = std::make_unique<engine::Application>(std::move(settings));
    // If this write began from an empty table, saving it would drop the hat's 1 and the armour's
    // 2.
    ShopManager::SetBIValue(30, 4, false);
    EXPECT_EQ(ShopManager::GetBIValue(10, false), 1);
    EXPECT_EQ(ShopManager::GetBIValue(12, true), 2);
}

TEST_F(Shop, AnUnknownIdIsNeitherOwnedNorFound) {
    EXPECT_FALSE(ShopManager::BoughtAlredy(999));
    EXPECT_EQ(ItemsManager::Instance()->GetItem(999), nullptr);
    // The catalogue does hold ammunition, the Shells, but the parameter does not match their type,
    // so the search must answer null and not the nearest entry.
    EXPECT_EQ(TheShop().GetShopItemByType<GameItemAmmo>(ItemsTypes::PatronContainer, {0}), nullptr);
    std::string category;
    // With no parameters the first item of the kind is taken. The optional last argument receives
    // the name of the category it was found in.
    EXPECT_EQ(TheShop().GetShopItemByType<GameItemHealth>(ItemsTypes::HealthKit, {}, &category), &Item("Kit"));
    EXPECT_EQ(category, "HealthKit");
}

TEST_F(Shop, PreviewSettingsReadTheirNamesAndDefaultToTheWeaponry) {
    // The scene file gives these by name, so this also checks that the names are turned into the
    // right enum values.
    const PreviewVariables& hat = Item("Hat").PreviewVariables;
    EXPECT_EQ(hat.CameraPosition, PreviewCameraPositions::Counter);
    EXPECT_EQ(hat.ItemPosition, PreviewItemPositions::Counter);
    EXPECT_EQ(hat.PreviewAnimation, PreviewAnimType::ShootRope);
    EXPECT_EQ(engine::EnumName(PreviewCameraPositions::CarBackSide), "CarBackSide");
    // The kit sets no preview, so each field shows its default. The item position differs from the
    // others in defaulting to None.
    const PreviewVariables& kit = Item("Kit").PreviewVariables;
    EXPECT_EQ(kit.CameraPosition, PreviewCameraPositions::Weaponry);
    EXPECT_EQ(kit.DummyPosition, PreviewDummyPositions::Weaponry);
    EXPECT_EQ(kit.ItemPosition, PreviewItemPositions::None);
    EXPECT_EQ(kit.PreviewAnimation, PreviewAnimType::Idle);
}

TEST_F(Shop, ADuplicateIdIsGivenAnotherAndStaysInTheCatalogue) {
    GameItem& twin = Item("Twin");
    // The Kit comes earlier in the catalogue and keeps 11; the later Twin is the one that is
    // renumbered.
    EXPECT_EQ(Item("Kit").ID, 11);
    EXPECT_NE(twin.ID, 11);
    // Looking up the new ID must lead back to the same object, so the table is filled with the
    // changed ID and not the one from the file.
    EXPECT_EQ(ItemsManager::Instance()->GetItem(twin.ID), &twin);
}

TEST_F(Shop, ClothesTakeOffWhatHoldsAnyOfTheirSlots) {
    StuffManager& stuff = *StuffManager::Instance();
    // Nothing is worn at first, so the parts drawn later come from the equipping below.
    ASSERT_EQ(Dressed("Body"), "none");
    // The jacket's outer forearms have no renderer on these bodies: that slot is skipped, the chest is drawn.
    stuff.EquipItem(&Item("Jacket"), true);
    // A reference to the live loadout, so the later checks see each change without fetching it
    // again.
    const Loadout& worn = PlayerStoreProfile::CurrentLoadout();
    EXPECT_EQ(*worn.Skin.Find("ExternalForearmsID"), 20);
    EXPECT_EQ(Dressed("Body"), "Chest");
    EXPECT_EQ(Dressed("Ragdoll"), "Chest");
    // The shirt shares just the Body slot with the jacket, but the whole jacket has to come off.
    // Otherwise its forearms would stay behind under ID 20.
    stuff.EquipItem(&Item("Shirt"), true);
    EXPECT_EQ(*worn.Skin.Find("BodyID"), 21);
    EXPECT_EQ(*worn.Skin.Find("ArmsID"), 21);
    EXPECT_EQ(*worn.Skin.Find("ExternalForearmsID"), 0);
    EXPECT_EQ(Dressed("Body"), "Chest+Arms");
    // The ragdoll is dressed in step with the body, so the hero does not change clothes when one
    // replaces the other.
    EXPECT_EQ(Dressed("Ragdoll"), "Chest+Arms");
    // Without `equipOnly` a worn item comes off.
    stuff.EquipItem(&Item("Shirt"), false);
    EXPECT_EQ(*worn.Skin.Find("BodyID"), 0);
    EXPECT_EQ(Dressed("Body"), "none");
    EXPECT_EQ(Dressed("Ragdoll"), "none");
}

TEST_F(Shop, AJumpToAKindSelectsItsFirstEntryInItsCategoryAsAChoiceOnTheScreenDoes) {
    ShopManager& shop = TheShop();
    // A shotgun was chosen before: the rounds button offers its shells.
    shop.CurrentSelectedAmmoItem = World().Find("Catalogue/Shells")->Get<GameItemAmmo>();
    // The call is given a kind and finds the category by itself. It must pass through the same
    // selection as a click, or the shotgun's shells would stay selected.
    shop.JumpToCategory<GameItemBodyArmor>(ItemsTypes::BodyArmor);
    EXPECT_EQ(shop.ActiveCategory, "BodyArmor");
    EXPECT_NE(dynamic_cast<GameItemBodyArmor*>(shop.CurrentSelectedItem.Get()), nullptr);
    EXPECT_FALSE(shop.CurrentSelectedAmmoItem) << "armour has no rounds: the gun's must not stay on offer";
}

TEST_F(Shop, EquippingNothingEquipsTheSelectedEntryAndTheButtonTogglesIt) {
    ShopManager& shop = TheShop();
    const Loadout& worn = PlayerStoreProfile::CurrentLoadout();
    // Nothing selected: nothing to equip, and nothing breaks.
    shop.Equip(nullptr, true);
    shop.Equip();
    EXPECT_EQ(Dressed("Body"), "none");

    shop.SelectItem(&Item("Shirt"));
    // With `equipOnly` true the shirt goes on and stays on however often the call is repeated.
    // Without it, as in the plain Equip() below, each call reverses the last.
    shop.Equip(nullptr, true);
    EXPECT_EQ(*worn.Skin.Find("BodyID"), 21);
    EXPECT_EQ(Dressed("Body"), "Chest+Arms");
    shop.Equip(nullptr, true);  // must stay worn
    EXPECT_EQ(*worn.Skin.Find("BodyID"), 21);
    // The equip button takes the worn entry off, then puts it on again.
    shop.Equip();
    EXPECT_EQ(*worn.Skin.Find("BodyID"), 0);
    EXPECT_EQ(Dressed("Body"), "none");
    shop.Equip();
    EXPECT_EQ(*worn.Skin.Find("BodyID"), 21);
    // A given item wins over the selected one.
    shop.Equip(&Item("Jacket"), true);
    EXPECT_EQ(*worn.Skin.Find("BodyID"), 20);
}

TEST_F(Shop, EquippingAgainSkipsEmptiedAndUnknownEntries) {
    StuffManager& stuff = *StuffManager::Instance();
    Loadout& worn = PlayerStoreProfile::CurrentLoadout();
    // 0 marks an emptied slot, and 777 and 555 are IDs the catalogue does not have. They stand
    // beside a valid shirt, so one bad entry must not stop the rest from being put on.
    worn.Weapons["WeaponSlot0"] = 0;
    worn.Weapons["WeaponSlot1"] = 777;
    worn.Skin["BodyID"] = 21;
    worn.Skin["ArmsID"] = 21;
    worn.Skin["MaskID"] = 555;
    worn.Skin["HandsID"] = 0;
    PlayerStoreProfile::SaveLoadout();
    // Init goes through the loadout as at a start and equips what it finds. It must not erase IDs
    // it cannot resolve, as the last checks show.
    stuff.Init();
    // The shirt is put on both bodies again; the empty and unknown entries are passed over and kept.
    EXPECT_EQ(Dressed("Body"), "Chest+Arms");
    EXPECT_EQ(Dressed("Ragdoll"), "Chest+Arms");
    EXPECT_EQ(*PlayerStoreProfile::CurrentLoadout().Skin.Find("BodyID"), 21);
    EXPECT_EQ(*PlayerStoreProfile::CurrentLoadout().Skin.Find("MaskID"), 555);
    EXPECT_EQ(*PlayerStoreProfile::CurrentLoadout().Weapons.Find("WeaponSlot1"), 777);
}

TEST_F(Shop, AOneTimeItemOwnedOrAFullStackIsNotPaidForAgain) {
    PlayerInfoManager::SetMoney(500);
    TheShop().Buy(&Item("Hat"), 0);
    // The second call has the money it needs, 400, so it is the ownership that has to refuse it.
    TheShop().Buy(&Item("Hat"), 0);
    EXPECT_EQ(PlayerInfoManager::Money(), 400);
    EXPECT_EQ(ShopManager::GetBIValue(10, false), 1);

    PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::Gems, 20, false);
    GameItem& plates = Item("Gems");  // 2 a purchase, at most 5
    TheShop().Buy(&plates, 0);
    TheShop().Buy(&plates, 0);
    EXPECT_EQ(ShopManager::GetBIValue(12, true), 4);
    // 4 owned and a stack of 2 would pass the maximum of 5, so the third purchase is refused
    // before any gems are taken.
    TheShop().Buy(&plates, 0);
    EXPECT_EQ(ShopManager::GetBIValue(12, true), 4);
    // Two purchases at 3 gems each: 20 - 6 = 14. A third payment would leave 11.
    EXPECT_EQ(PlayerInfoManager::Gems(), 14);
}

TEST_F(Shop, TheLoadoutIsStoredAndReadBack) {
    StuffManager::Instance()->EquipItem(&Item("Shirt"), true);
    Restart();
    EXPECT_EQ(*PlayerStoreProfile::CurrentLoadout().Skin.Find("BodyID"), 21);
    // The size shows that the stored loadout comes back with all its skin slots, the empty ones
    // included, and that reading it adds no second entry for a slot.
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout().Skin.size(), 26u);
}

TEST_F(Shop, ANewGameClearsProgressAndKeepsSettingsAndLifetimeTotals) {
    PlayerInfoManager& counters = *PlayerInfoManager::Instance();
    // Received and held gems are made to differ: 40 came in and 25 are left. The reset has to
    // bring back the 40, not the 25.
    counters.ChangeInfoValue(PlayerInfoType::Gems, 40, false);
    counters.ChangeInfoValue(PlayerInfoType::Gems, -15, false);
    PlayerInfoManager::SetMoney(500);
    TheShop().Buy(&Item("Hat"), 0);
    counters.ChangeInfoValue(PlayerInfoType::Experience, 300, false);
    PlayerInfoManager::SetVipLevel(2);
    PlayerInfoManager::SetUpgradePoints(3);
    // A non-zero figure, so that its return to 0 can be seen: unlike the spent and received money,
    // the exchanged gems are not kept.
    PlayerInfoManager::AddExchangedGems(-10);
    // As the time tracking keeps them: minutes played, and in the game, the menu and the shop.
    PlayerInfoManager::SetTotalTimeInGame(42);
    PlayerInfoManager::SetTotalTimeOnGameScene(30);
    PlayerInfoManager::SetTotalTimeOnMenuScene(7);
    PlayerInfoManager::SetTotalTimeOnShopScene(5);
    // Falls wait for a save, so everything is written out before the clearing works on the store.
    counters.SaveAllInfoValues();
    // The quality and the sound volume are settings and must survive. The five keys after them
    // belong to a played game and must go.
    BaseProfile::StoreValue(7, "QualityLevel");
    BaseProfile::StoreValue(0.5, "SoundVolume");
    BaseProfile::StoreValue(3, "Health");
    BaseProfile::StoreValue(std::string("car"), "MainVehicle");
    BaseProfile::StoreValue(true, "SkipTraining");
    BaseProfile::StoreValue(std::string("[3,4]"), "QwestStatus");
    BaseProfile::StoreValue(4, "QwestArrow");

    // The counters are read straight after this call with no restart between, so it has to reset
    // the values in memory along with those in the store.
    BaseProfile::ClearBaseProfileWithoutSystemSettings();
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    EXPECT_EQ(PlayerInfoManager::Experience(), 0);
    EXPECT_EQ(PlayerInfoManager::Level(), 1);
    EXPECT_EQ(PlayerInfoManager::VipLevel(), 0);
    EXPECT_EQ(PlayerInfoManager::Gems(), 40);  // every gem ever received
    EXPECT_EQ(PlayerInfoManager::AllRecievedGems(), 40);
    EXPECT_EQ(PlayerInfoManager::TotalSpentMoney(), -100);
    EXPECT_EQ(PlayerInfoManager::TotalExchangedGems(), 0);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 0);
    EXPECT_EQ(PlayerInfoManager::TotalReceivedMoney(), 500);
    EXPECT_EQ(PlayerInfoManager::TotalTimeInGame(), 42);
    EXPECT_EQ(PlayerInfoManager::TotalTimeOnGameScene(), 30);
    EXPECT_EQ(PlayerInfoManager::TotalTimeOnMenuScene(), 7);
    EXPECT_EQ(PlayerInfoManager::TotalTimeOnShopScene(), 5);
    EXPECT_FALSE(BaseProfile::HasKey("Health"));
    EXPECT_FALSE(BaseProfile::HasKey("MainVehicle"));
    EXPECT_FALSE(BaseProfile::HasKey("SkipTraining"));
    EXPECT_FALSE(BaseProfile::HasKey("QwestStatus"));
    EXPECT_FALSE(BaseProfile::HasKey("QwestArrow"));
    EXPECT_FALSE(BaseProfile::HasKey(PlayerStoreProfile::loadoutSavingKey));
    // The defaults given here, 6 and 1, differ from the stored 7 and 0.5, so a lost setting could
    // not pass unnoticed.
    EXPECT_EQ(BaseProfile::ResolveValue<int>("QualityLevel", 6), 7);
    EXPECT_EQ(BaseProfile::ResolveValue<double>("SoundVolume", 1), 0.5);

    // Owned items are not part of the clearing above. This flag tells the shop to empty them when
    // it next starts.
    BaseProfile::StoreValue(true, ShopManager::ShopResetKey);
    Restart();
    EXPECT_FALSE(ShopManager::BoughtAlredy(10));
    EXPECT_EQ(*PlayerStoreProfile::CurrentLoadout().Skin.Find("HatID"), 0);
    EXPECT_EQ(PlayerInfoManager::Gems(), 40);
    EXPECT_EQ(PlayerInfoManager::TotalSpentMoney(), -100);
}

/// A catalogue whose first entry is never drawn for a sale, with items that may never be on sale: free, hidden from
/// the shop, a heading of the list. Items 5 to 8 may.
class Sales : public EconomyFixture {
protected:
    void SetUp() override {
        // The clock is set before Start, because the day's sales are drawn as the scene starts.
        clock->Set({.Year = 2024, .Month = 5, .Day = 1, .Hour = 10, .UtcOffset = 3 * 3600});
        Start(R"(  Stuff: {components: {StuffManager: {}, PlayerStoreProfile: {}}}
  Shop: {components: {ShopManager: {}, SalesManager: {SalesText: [ten, twenty, thirty]}}}
  Catalogue:
    components: {ItemsManager: {}}
    children:
      First: {components: {GameItemHealth: {ID: 1, Type: HealthKit, ShopVariables: {price: 10}}}}
      Free: {components: {GameItemHealth: {ID: 2, Type: HealthKit, ShopVariables: {price: 0}}}}
      Hidden: {components: {GameItemHealth: {ID: 3, Type: HealthKit, ShopVariables: {price: 10, HideInShop: true}}}}
      Heading: {components: {GameItemHealth: {ID: 4, Type: HealthKit, ShopVariables: {price: 10, isDivision: true}}}}
      A: {components: {GameItemHealth: {ID: 5, Type: HealthKit, ShopVariables: {price: 10}}}}
      B: {components: {GameItemHealth: {ID: 6, Type: HealthKit, ShopVariables: {price: 10}}}}
      C: {components: {GameItemHealth: {ID: 7, Type: HealthKit, ShopVariables: {price: 10}}}}
      D: {components: {GameItemHealth: {ID: 8, Type: HealthKit, ShopVariables: {price: 10}}}}
)");
    }
    /// Item ID to percent, of every item on sale today.
    static std::map<int, int> OnSale() {
        std::map<int, int> sales;
        for (int id = 1; id <= 8; ++id) {
            // 0 is the answer for an item without a sale, so such IDs are left out and the size of
            // the map is the number of sales.
            if (const int percent = static_cast<int>(SalesManager::GetSale(id)); percent != 0) sales[id] = percent;
        }
        return sales;
    }
    void Own(int id) { ShopManager::SetBIValue(id, 1, false); }
    /// The next morning, and the game started again.
    void NextDay(int day) {
        // The date is moved before the restart, since the comparison with the day of the last draw
        // is made at the start.
        clock->Set({.Year = 2024, .Month = 5, .Day = day, .Hour = 9, .UtcOffset = 3 * 3600});
        Restart();
    }
};

TEST_F(Sales, TwoItemsNotOwnedGoOnSaleEachDayAndTheSameTwoAllDay) {
    const std::map<int, int> first = OnSale();
    // Asserted before the loop, which would pass without checking anything if the map were empty.
    ASSERT_EQ(first.size(), 2u);
    for (const auto& [id, percent] : first) {
        EXPECT_THAT(id, testing::AllOf(testing::Ge(5), testing::Le(8))) << "never the first, free, hidden or heading";
        EXPECT_THAT(percent, testing::AnyOf(10, 20, 30));
        std::string text;
        EXPECT_EQ(SalesManager::Instance()->GetSale(id, text), percent);
        // The texts follow the percentages in tens: the first of the three goes with 10, the
        // second with 20 and the third with 30.
        EXPECT_EQ(text, percent == 10 ? "ten" : percent == 20 ? "twenty" : "thirty");
    }
    std::string none;
    // The item is not on sale, so the percentage is 0 and the text stays empty.
    EXPECT_EQ(SalesManager::Instance()->GetSale(1, none), 0);
    EXPECT_EQ(none, "");

    // One minute before midnight of the same day, which is the last moment at which the first draw
    // must still hold.
    clock->Set({.Year = 2024, .Month = 5, .Day = 1, .Hour = 23, .Minute = 59, .UtcOffset = 3 * 3600});
    Restart();
    EXPECT_EQ(OnSale(), first) << "a restart the same day keeps the day's set";
    clock->Set({.Year = 2024, .Month = 4, .Day = 20, .Hour = 9, .UtcOffset = 3 * 3600});
    // The stored day is 1 May and the clock now says 20 April. Testing for a different day instead
    // of a later one would draw again, and setting the clock back would change the offers.
    Restart();
    EXPECT_EQ(OnSale(), first) << "a date set back is not a later day";
}

TEST_F(Sales, ALaterDayDrawsAgainAmongWhatIsNotOwnedAndEndsWhenTooFewAreLeft) {
    // With 5 and 6 owned, just 7 and 8 can be drawn, so the result is certain despite the random
    // choice.
    Own(5);
    Own(6);
    NextDay(2);
    EXPECT_THAT(OnSale(), testing::ElementsAre(testing::Key(7), testing::Key(8)));
    Own(7);
    NextDay(3);
    // With 7 owned as well, a single item is eligible. The draw must stop at one sale instead of
    // searching on for a second.
    EXPECT_THAT(OnSale(), testing::ElementsAre(testing::Key(8))) << "one eligible item, one sale";
    Own(8);
    NextDay(4);
    // Nothing eligible is left, so the old sales must be dropped and not carried over to the new
    // day.
    EXPECT_THAT(OnSale(), testing::IsEmpty());
}

/// Two weapons and a car read by their items, and rounds priced in money that go to their reserve when bought.
class ItemKinds : public EconomyFixture {
protected:
    void SetUp() override {
        folder.Write("templates/Hammer.yaml", "components: {MeleeWeapon: {Damage: 500, AttackDelay: 0.8}}\n");
        folder.Write("templates/Popgun.yaml",
                     "components: {RangedWeapon: {Damage: 40, AttackDelay: 0.25, AmmoType: mm9}}\n");
        // Both vehicles name this as their controller prefab. It has no components, as these tests
        // read only the figures of the vehicles and never drive them.
        folder.Write("templates/Empty.yaml", "components: {}\n");
        folder.Write("templates/Coupe.yaml",
                     "components: {DrivableVehicle: {MaxSpeed: 210, Acceleration: 1.6, VehicleControllerPrefab: "
                     "templates/Empty.yaml}}\n");
        folder.Write("templates/Van.yaml",
                     "components: {DrivableVehicle: {MaxSpeed: 140, Acceleration: 2.2, VehicleControllerPrefab: "
                     "templates/Empty.yaml}}\n");
        // The items point to the templates by path, so their figures come from the weapon and
        // vehicle components. The rounds share mm9 with the popgun, which is what links the two,
        // and a MaxAmount of 0 sets no upper limit on them.
        Start(R"(  Stuff: {components: {StuffManager: {}, PlayerStoreProfile: {}}}
  Shop: {components: {ShopManager: {}}}
  Reserves: {components: {AmmoManager: {}}}
  Catalogue:
    components: {ItemsManager: {}}
    children:
      Hammer: {components: {GameItemWeapon: {ID: 1, Type: Weapon, Weapon: templates/Hammer.yaml}}}
      Popgun: {components: {GameItemWeapon: {ID: 2, Type: Weapon, Weapon: templates/Popgun.yaml}}}
      Rounds:
        components:
          GameItemAmmo: {ID: 3, Type: PatronContainer, AmmoType: mm9,
                         ShopVariables: {price: 10, InstantEquip: true, MaxAmount: 0, PerStackAmount: 30}}
      Coupe: {components: {GameItemVehicle: {ID: 4, Type: Vehicle, VehiclePrefab: templates/Coupe.yaml}}}
      Van: {components: {GameItemVehicle: {ID: 5, Type: Vehicle, VehiclePrefab: templates/Van.yaml}}}
)");
    }
    GameItem& Item(const char* name) { return *World().Find(std::string("Catalogue/") + name)->Get<GameItem>(); }
};

TEST_F(ItemKinds, TheCatalogueKeepsTheBestWeaponAndVehicleFiguresWithDamageCapped) {
    // The hammer's 500 is above the limit, so the best damage shown is the limit itself. The delay
    // is a minimum: 0.25 of the popgun beats 0.8.
    EXPECT_FLOAT_EQ(GameItemWeapon::maxDamage(), GameItemWeapon::DamageLimit);
    EXPECT_FLOAT_EQ(GameItemWeapon::minAttackDelay(), 0.25f);
    const auto& coupe = dynamic_cast<GameItemVehicle&>(Item("Coupe"));
    EXPECT_FLOAT_EQ(coupe.Speed, 210);
    EXPECT_FLOAT_EQ(coupe.Accelation, 1.6f);
    // The two best figures may come from different vehicles: the top speed of 210 is the coupe's,
    // the acceleration of 2.2 the van's.
    EXPECT_FLOAT_EQ(GameItemVehicle::maxSpeed(), 210);
    EXPECT_FLOAT_EQ(GameItemVehicle::maxAcceleration(), 2.2f);
    // The parameter is an untyped pointer, compared by identity with the item's own prefab. The
    // van's differs, although it is an item of the same class.
    EXPECT_TRUE(coupe.SameParametrWithOther({static_cast<const void*>(coupe.VehiclePrefab.get())}));
    EXPECT_FALSE(coupe.SameParametrWithOther(
        {static_cast<const void*>(dynamic_cast<GameItemVehicle&>(Item("Van")).VehiclePrefab.get())}));
}

TEST_F(ItemKinds, TheBuyButtonsBuyTheSelectedEntryAndTheSelectedGunsRounds) {
    ShopManager& shop = *ShopManager::Instance();
    PlayerInfoManager::SetMoney(100);
    shop.SelectItem(&Item("Popgun"));
    // Selecting a gun also selects the catalogue entry for its ammunition type, which the second
    // buy button relies on.
    EXPECT_EQ(shop.CurrentSelectedAmmoItem.Get(), &Item("Rounds"));
    shop.BuySelectedItem();
    EXPECT_TRUE(ShopManager::BoughtAlredy(2));
    shop.BuyWeaponAmmoItem();
    EXPECT_EQ(ShopManager::GetBIValue(3, false), 60) << "the free stack and the one bought";
    // The popgun has no price in the scene, so the stack of rounds at 10 is the only thing paid
    // for.
    EXPECT_EQ(PlayerInfoManager::Money(), 90);

    // Neither a melee weapon nor a car has rounds; the ammunition button then buys nothing.
    for (const char* entry : {"Hammer", "Coupe"}) {
        shop.SelectItem(&Item(entry));
        EXPECT_EQ(shop.CurrentSelectedItem.Get(), &Item(entry));
        EXPECT_FALSE(shop.CurrentSelectedAmmoItem) << entry;
    }
    support::ExpectedLog nothing("ShopManager: Buy fail!");
    // The rounds picked for the popgun must be forgotten by now. If they were still selected, this
    // would add 30 rounds and take another 10.
    shop.BuyWeaponAmmoItem();
    EXPECT_EQ(ShopManager::GetBIValue(3, false), 60);
    EXPECT_EQ(PlayerInfoManager::Money(), 90);
}

TEST(WeaponItemFigures, TheFirstWeaponSetsTheDelayAndDamageIsCapped) {
    WeaponItemFigures figures;
    // The first delay is taken as it is, though no smaller one was known before. A starting value
    // of 0 used as a minimum would never let 1.5 in.
    figures.Add(20, 1.5f);
    EXPECT_FLOAT_EQ(figures.MinAttackDelay, 1.5f);
    // 900 is cut to 300, and the slower delay of 2 does not replace 1.5.
    figures.Add(900, 2);
    EXPECT_FLOAT_EQ(figures.MaxDamage, 300);
    EXPECT_FLOAT_EQ(figures.MinAttackDelay, 1.5f);
    // A delay of 0 is a real figure and becomes the new minimum, so 0 cannot double as the mark
    // for "none yet".
    figures.Add(10, 0);
    EXPECT_FLOAT_EQ(figures.MinAttackDelay, 0);
    EXPECT_FLOAT_EQ(figures.MaxDamage, 300);
}

TEST_F(ItemKinds, BoughtRoundsReachTheirReserveAndAReserveSaveKeepsThem) {
    AmmoManager& reserves = *AmmoManager::Instance();
    JointAmmoContainer* reserve = reserves.GetContainer(AmmoTypes::mm9);
    ASSERT_NE(reserve, nullptr) << "the rounds' item made their reserve";
    EXPECT_EQ(reserve->AmmoCount(), 30) << "one stack of rounds never owned";
    // The reserve is taken below its free 30 and saved, so from here on the owned count holds 12
    // as well.
    reserve->SetAmmoCount(12);
    reserve->SaveAmmo();

    PlayerInfoManager::SetMoney(100);
    ShopManager::Instance()->Buy(&Item("Rounds"), 0);
    // 12 + 30 = 42. The purchase has to reach the shop's count and the reserve alike, as both keep
    // the number of rounds.
    EXPECT_EQ(ShopManager::GetBIValue(3, false), 42);
    EXPECT_EQ(reserve->AmmoCount(), 42);
    // A reload writes the reserve back: it must be the bought figure, not the one before.
    reserve->SetAmmoCount(reserve->AmmoCount() - 6);
    reserve->SaveAmmo();
    // 42 - 6 = 36. Had the reserve kept its old 12, this save would have written 6 and lost the
    // rounds just bought.
    EXPECT_EQ(ShopManager::GetBIValue(3, false), 36);
}

TEST_F(ItemKinds, TheFreeFirstStackSurvivesAPurchaseBeforeAnyGunDrewOnIt) {
    JointAmmoContainer* reserve = AmmoManager::Instance()->GetContainer(AmmoTypes::mm9);
    ASSERT_EQ(reserve->AmmoCount(), 30) << "one stack of rounds never owned, stored nowhere yet";
    // The free 30 are in the reserve alone, and the shop does not count them as owned. A purchase
    // that started from the shop's count would arrive at 30 and swallow them.
    EXPECT_FALSE(ShopManager::BoughtAlredy(Item("Rounds")));

    PlayerInfoManager::SetMoney(100);
    ShopManager::Instance()->Buy(&Item("Rounds"), 0);
    EXPECT_EQ(reserve->AmmoCount(), 60) << "the free stack and the one bought";
    EXPECT_EQ(ShopManager::GetBIValue(3, false), 60);
    // Once stored, the rounds are an ordinary owned count: 60 + 30 = 90, with no further free
    // stack.
    ShopManager::Instance()->Buy(&Item("Rounds"), 0);
    EXPECT_EQ(reserve->AmmoCount(), 90) << "the free stack counts once";

    Restart();
    // The figure comes back from the store, and the free stack is not added again on top of it,
    // which would give 120.
    EXPECT_EQ(AmmoManager::Instance()->GetContainer(AmmoTypes::mm9)->AmmoCount(), 90);
}

}  // namespace
}  // namespace game
