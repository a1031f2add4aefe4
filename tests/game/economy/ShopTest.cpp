#include <gmock/gmock.h>

#include "EconomyFixture.h"
#include "engine/core/Enum.h"
#include "game/economy/NewGame.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/items/ItemsManager.h"
#include "game/economy/shop/ShopManager.h"
#include "game/economy/shop/ShopPrice.h"
#include "game/economy/stuff/PlayerStoreProfile.h"
#include "game/economy/stuff/StuffManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/quests/GameEventManager.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

struct Price {
    int Listed;
    float Fraction;
    int Charged;
};

TEST(ShopPrice, ChargesRoundedHalvesToEvenAndAsksForTheTruncatedSalePrice) {
    const Price cases[] = {{100, 0.3f, 70}, {100, 0.5f, 50}, {25, 0.3f, 18}, {15, 0.5f, 8}, {13, 0.5f, 6}, {7, 0, 7}};
    for (const Price& price : cases)
        EXPECT_EQ(ChargedPrice(price.Listed, price.Fraction), price.Charged) << price.Listed;
    EXPECT_EQ(PriceToAfford(25, 30), 17);
    EXPECT_EQ(PriceToAfford(100, 30), 70);
    EXPECT_EQ(PriceToAfford(100, 150), 0);
    EXPECT_EQ(PriceToAfford(100, -20), 100);
}

/// Counts the purchase events and what the wallet held when each came.
class Purchases : public IEvent {
public:
    std::vector<std::string> Heard;
    void GetShopEvent() override { Heard.push_back("shop " + std::to_string(PlayerInfoManager::Money())); }
    void BuyItemEvent(GameItem* item) override { Heard.push_back("buy " + std::to_string(item->ID)); }
};

constexpr const char* kCatalogue = R"(  Hub: {components: {GameEventManager: {}}}
  Stuff: {components: {StuffManager: {}, PlayerStoreProfile: {}}}
  Shop: {components: {ShopManager: {}}}
  Catalogue:
    components: {ItemsManager: {}}
    children:
      Hat:
        components:
          GameItemAccessory:
            ID: 10
            Type: Accessory
            OccupiedSlots: [Hat]
            ShopVariables: {price: 100}
            PreviewVariables: {CameraPosition: Сounter, ItemPosition: Сounter, PreviewAnimation: ShootRope}
      Kit: {components: {GameItemHealth: {ID: 11, Type: HealthKit, ShopVariables: {price: 60, MaxAmount: 10, PerStackAmount: 1}}}}
      Gems: {components: {GameItemBodyArmor: {ID: 12, Type: BodyArmor, ShopVariables: {price: 3, gemPrice: true, MaxAmount: 5, PerStackAmount: 2}}}}
      Twin: {components: {GameItemBodyArmor: {ID: 11, Type: BodyArmor}}}
      Jacket: {components: {GameItemClothes: {ID: 20, Type: Clothes, OccupiedSlots: [Body, ExternalForearms]}}}
      Shirt: {components: {GameItemClothes: {ID: 21, Type: Clothes, OccupiedSlots: [Body, Arms]}}}
)";

class Shop : public EconomyFixture {
protected:
    void SetUp() override { Start(kCatalogue); }
    ShopManager& TheShop() { return *ShopManager::Instance(); }
    GameItem& Item(const char* name) { return *World().Find(std::string("Catalogue/") + name)->Get<GameItem>(); }
};

TEST_F(Shop, APurchasePaysThenTellsTheQuestsThenGives) {
    Purchases purchases;
    GameEventManager::Instance().AddAchievement(purchases);
    GameEventManager::Instance().AddTaskReceiver(purchases);
    PlayerInfoManager::SetMoney(150);
    TheShop().Buy(&Item("Hat"), 0);
    EXPECT_EQ(PlayerInfoManager::Money(), 50);
    EXPECT_EQ(PlayerInfoManager::TotalSpentMoney(), -100);
    EXPECT_THAT(purchases.Heard, testing::ElementsAre("shop 50", "buy 10"));
    EXPECT_TRUE(ShopManager::BoughtAlredy(Item("Hat")));
    // Bought clothes and accessories are worn at once.
    EXPECT_EQ(*PlayerStoreProfile::CurrentLoadout().Skin.Find("HatID"), 10);

    // Short of money: nothing changes.
    TheShop().Buy(&Item("Kit"), 0);
    EXPECT_EQ(PlayerInfoManager::Money(), 50);
    EXPECT_EQ(ShopManager::GetBIValue(11, false), 0);
    EXPECT_THAT(purchases.Heard, testing::SizeIs(2));
    support::ExpectedLog nothing("ShopManager: Buy fail!");
    TheShop().Buy(nullptr, 0);
}

TEST_F(Shop, StacksGrowByTheirStepAndOneTimeItemsKeepTheirCount) {
    TheShop().Give(Item("Hat"), false);
    TheShop().Give(Item("Hat"), false);
    EXPECT_EQ(ShopManager::GetBIValue(10, false), 1);
    EXPECT_FALSE(TheShop().ItemAvailableForBuy(Item("Hat")));

    GameItem& plates = Item("Gems");
    TheShop().Give(plates, false);
    EXPECT_EQ(ShopManager::GetBIValue(12, true), 2);
    EXPECT_EQ(ShopManager::GetBIValue(12, false), 0);
    EXPECT_TRUE(TheShop().ItemAvailableForBuy(plates));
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
    app = std::make_unique<engine::Application>(std::move(settings));
    ShopManager::SetBIValue(30, 4, false);
    EXPECT_EQ(ShopManager::GetBIValue(10, false), 1);
    EXPECT_EQ(ShopManager::GetBIValue(12, true), 2);
}

TEST_F(Shop, AnUnknownIdIsNeitherOwnedNorFound) {
    EXPECT_FALSE(ShopManager::BoughtAlredy(999));
    EXPECT_EQ(ItemsManager::Instance()->GetItem(999), nullptr);
    EXPECT_EQ(TheShop().GetShopItemByType<GameItemAmmo>(ItemsTypes::PatronContainer, {0}), nullptr);
    std::string category;
    EXPECT_EQ(TheShop().GetShopItemByType<GameItemHealth>(ItemsTypes::HealthKit, {}, &category), &Item("Kit"));
    EXPECT_EQ(category, "HealthKit");
}

TEST_F(Shop, PreviewSettingsReadTheDesignersSpellingAndDefaultToTheWeaponry) {
    const PreviewVariables& hat = Item("Hat").PreviewVariables;
    EXPECT_EQ(hat.CameraPosition, PreviewCameraPositions::Сounter);
    EXPECT_EQ(hat.ItemPosition, PreviewItemPositions::Сounter);
    EXPECT_EQ(hat.PreviewAnimation, PreviewAnimType::ShootRope);
    EXPECT_EQ(engine::EnumName(PreviewCameraPositions::CarBackSide), "CarBackSide");
    const PreviewVariables& kit = Item("Kit").PreviewVariables;
    EXPECT_EQ(kit.CameraPosition, PreviewCameraPositions::Weaponry);
    EXPECT_EQ(kit.DummyPosition, PreviewDummyPositions::Weaponry);
    EXPECT_EQ(kit.ItemPosition, PreviewItemPositions::None);
    EXPECT_EQ(kit.PreviewAnimation, PreviewAnimType::Idle);
}

TEST_F(Shop, ADuplicateIdIsGivenAnotherAndStaysInTheCatalogue) {
    GameItem& twin = Item("Twin");
    EXPECT_EQ(Item("Kit").ID, 11);
    EXPECT_NE(twin.ID, 11);
    EXPECT_EQ(ItemsManager::Instance()->GetItem(twin.ID), &twin);
}

TEST_F(Shop, ClothesTakeOffWhatHoldsAnyOfTheirSlots) {
    StuffManager& stuff = *StuffManager::Instance();
    stuff.EquipItem(&Item("Jacket"), true);
    const Loadout& worn = PlayerStoreProfile::CurrentLoadout();
    EXPECT_EQ(*worn.Skin.Find("ExternalForearmsID"), 20);
    stuff.EquipItem(&Item("Shirt"), true);
    EXPECT_EQ(*worn.Skin.Find("BodyID"), 21);
    EXPECT_EQ(*worn.Skin.Find("ArmsID"), 21);
    EXPECT_EQ(*worn.Skin.Find("ExternalForearmsID"), 0);
    // Without `equipOnly` a worn item comes off.
    stuff.EquipItem(&Item("Shirt"), false);
    EXPECT_EQ(*worn.Skin.Find("BodyID"), 0);
}

TEST_F(Shop, EquippingAgainSkipsEmptiedAndUnknownEntries) {
    StuffManager& stuff = *StuffManager::Instance();
    Loadout& worn = PlayerStoreProfile::CurrentLoadout();
    worn.Weapons["WeaponSlot0"] = 0;
    worn.Weapons["WeaponSlot1"] = 777;
    worn.Skin["HatID"] = 10;
    worn.Skin["MaskID"] = 555;
    PlayerStoreProfile::SaveLoadout();
    stuff.Init();
    EXPECT_EQ(*PlayerStoreProfile::CurrentLoadout().Skin.Find("HatID"), 10);
    EXPECT_EQ(*PlayerStoreProfile::CurrentLoadout().Weapons.Find("WeaponSlot1"), 777);
}

TEST_F(Shop, TheLoadoutIsStoredAndReadBack) {
    StuffManager::Instance()->EquipItem(&Item("Shirt"), true);
    Restart();
    EXPECT_EQ(*PlayerStoreProfile::CurrentLoadout().Skin.Find("BodyID"), 21);
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout().Skin.size(), 26u);
}

TEST_F(Shop, ANewGameClearsProgressAndKeepsSettingsAndLifetimeTotals) {
    PlayerInfoManager& counters = *PlayerInfoManager::Instance();
    counters.ChangeInfoValue(PlayerInfoType::Gems, 40, false);
    counters.ChangeInfoValue(PlayerInfoType::Gems, -15, false);
    PlayerInfoManager::SetMoney(500);
    TheShop().Buy(&Item("Hat"), 0);
    counters.ChangeInfoValue(PlayerInfoType::Experience, 300, false);
    PlayerInfoManager::SetVipLevel(2);
    counters.SaveAllInfoValues();
    BaseProfile::StoreValue(7, "QualityLevel");
    BaseProfile::StoreValue(0.5, "SoundVolume");
    BaseProfile::StoreValue(3, "Health");
    BaseProfile::StoreValue(std::string("car"), "MainVehicle");
    BaseProfile::StoreValue(true, "SkipTraining");

    ClearBaseProfileWithoutSystemSettings();
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    EXPECT_EQ(PlayerInfoManager::Experience(), 0);
    EXPECT_EQ(PlayerInfoManager::Level(), 1);
    EXPECT_EQ(PlayerInfoManager::VipLevel(), 0);
    EXPECT_EQ(PlayerInfoManager::Gems(), 40);  // every gem ever received
    EXPECT_EQ(PlayerInfoManager::AllRecievedGems(), 40);
    EXPECT_EQ(PlayerInfoManager::TotalSpentMoney(), -100);
    EXPECT_FALSE(BaseProfile::HasKey("Health"));
    EXPECT_FALSE(BaseProfile::HasKey("MainVehicle"));
    EXPECT_FALSE(BaseProfile::HasKey("SkipTraining"));
    EXPECT_FALSE(BaseProfile::HasKey(PlayerStoreProfile::loadoutSavingKey));
    EXPECT_EQ(BaseProfile::ResolveValue<int>("QualityLevel", 6), 7);
    EXPECT_EQ(BaseProfile::ResolveValue<double>("SoundVolume", 1), 0.5);

    BaseProfile::StoreValue(true, ShopManager::ShopResetKey);
    Restart();
    EXPECT_FALSE(ShopManager::BoughtAlredy(10));
    EXPECT_EQ(*PlayerStoreProfile::CurrentLoadout().Skin.Find("HatID"), 0);
    EXPECT_EQ(PlayerInfoManager::Gems(), 40);
    EXPECT_EQ(PlayerInfoManager::TotalSpentMoney(), -100);
}

}  // namespace
}  // namespace game
