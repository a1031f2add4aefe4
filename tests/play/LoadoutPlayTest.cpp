#include <gmock/gmock.h>

#include "CityPlay.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/World.h"
#include "game/combat/DamageType.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/shop/ShopManager.h"
#include "game/economy/stats/LevelManager.h"
#include "game/economy/stuff/PlayerStoreProfile.h"
#include "game/economy/stuff/StuffManager.h"
#include "game/foundation/app/GameplayUtils.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/world/respawn/ObjectRespawner.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using game::PlayerInfoManager;

constexpr int kPistol = 1;
constexpr int kSmg = 2;

/// The hero's clothes and weapons in the city, with the default catalogue.
class LoadoutPlay : public CityPlay {
protected:
    void Enter() {
        CityPlay::Enter();
        Seconds(1);  // the game's own cover lifts
    }
    game::Player& Hero() const { return *World().Find("Hero")->Get<game::Player>(); }
    static game::StuffManager& Stuff() { return *game::StuffManager::Instance(); }
    static game::WeaponController& Weapons() { return *game::PlayerManager::Instance()->DefaultWeaponController; }
    /// Item ID per weapon slot of the stored loadout, 0 for an empty or missing one.
    static std::vector<int> Slots() {
        std::vector<int> ids;
        for (int slot = 0; slot < Weapons().WeaponSet.Count(); ++slot) {
            const int* id =
                game::PlayerStoreProfile::CurrentLoadout().Weapons.Find(game::Loadout::KeyFromWeaponSlot(slot));
            ids.push_back(id ? *id : 0);
        }
        return ids;
    }
    /// Sets the submachine gun's crate down just behind the hero, on his way to the camera, and walks him back over
    /// it (the S key).
    void WalkOverASmgCrate() {
        const game::ObjectRespawner* crates = nullptr;
        for (const auto* respawner : World().FindAllOfType<game::ObjectRespawner>(true)) {
            if (respawner->Owner().Name == "SmgByTheShops") crates = respawner;  // put away until needed
        }
        ASSERT_NE(crates, nullptr);
        const engine::Vec3 eye = engine::Camera::Main()->Owner().Position();
        const engine::Vec3 back = engine::Normalized(engine::Flat(eye - Hero().Owner().Position()));
        engine::Object* crate =
            game::PoolManager::Instance().GetFromPool(*crates->ObjectPrefab, Hero().Owner().Position() + back * 1.2f);
        crate->SetActive(true);
        Press(engine::Key::S);
        ASSERT_TRUE(WaitFor([&] { return !crate->ActiveInHierarchy(); }, 2)) << "he did not pick the crate up";
        Release(engine::Key::S);
        Seconds(0.3f);
    }
};

TEST_F(LoadoutPlay, TheHoodieRaisesHisStaminaAndTheJacketHisBulletDefenceWhileWorn) {
    Enter();
    PlayerInfoManager::Instance()->ChangeInfoValue(game::PlayerInfoType::Money, 10000, false);
    ASSERT_FLOAT_EQ(Hero().stats.stamina.Max, 100);
    ASSERT_FLOAT_EQ(Hero().Defence.GetValue(game::DamageType::Bullet), 0);

    game::ShopManager::Instance()->Buy(&Item("Clothes/Hoodie"), 0);
    EXPECT_EQ(*game::PlayerStoreProfile::CurrentLoadout().Skin.Find("BodyID"), 301);
    EXPECT_FLOAT_EQ(Hero().stats.stamina.Max, 110);
    Seconds(3);  // the quality preset is applied behind its waiting panel
    Screenshot("hoodie");
    // The shop's equip button takes it off again.
    Stuff().EquipItem(&Item("Clothes/Hoodie"), false);
    EXPECT_FLOAT_EQ(Hero().stats.stamina.Max, 100);

    // The jacket waits for level 3; it takes the hoodie's place.
    Stuff().EquipItem(&Item("Clothes/Hoodie"), true);
    game::LevelManager::Instance()->AddExperience(2400, false);
    game::ShopManager::Instance()->Buy(&Item("Clothes/Jacket"), 0);
    ASSERT_EQ(*game::PlayerStoreProfile::CurrentLoadout().Skin.Find("BodyID"), 302);
    EXPECT_FLOAT_EQ(Hero().stats.stamina.Max, 100);
    EXPECT_FLOAT_EQ(Hero().Defence.GetValue(game::DamageType::Bullet), 0.05f);

    // Put on again as the game starts.
    Again();
    EXPECT_FLOAT_EQ(Hero().Defence.GetValue(game::DamageType::Bullet), 0.05f);
    EXPECT_FLOAT_EQ(Hero().stats.stamina.Max, 100);
}

TEST_F(LoadoutPlay, AWeaponPickedUpWithEverySlotOfItsKindTakenTakesTheFirstAndTheOtherStaysOwned) {
    Enter();
    const std::vector<int> before = Slots();
    ASSERT_EQ(before[2], kPistol) << "the pistol holds the only slot of its kind";
    WalkOverASmgCrate();
    EXPECT_TRUE(game::ShopManager::BoughtAlredy(kSmg)) << "it is his now";
    // There is no shop screen to free a slot: the weapon picked up goes into the pistol's.
    std::vector<int> after = before;
    after[2] = kSmg;
    EXPECT_EQ(Slots(), after);
    EXPECT_TRUE(game::ShopManager::BoughtAlredy(kPistol)) << "the pistol put aside is still his";
    Tap(engine::Key::Digit3);
    Seconds(0.3f);
    EXPECT_EQ(Weapons().CurrentSlotIndex(), 2) << "3 draws it";
    EXPECT_EQ(Weapons().WeaponSet.Slots[2].WeaponPrefab,
              dynamic_cast<game::GameItemWeapon&>(Item("Weapons/Smg")).Weapon);
    Seconds(3);  // the quality preset is applied behind its waiting panel
    Screenshot("smg");

    // Another slot moves a worn weapon there.
    auto& smg = dynamic_cast<game::GameItemWeapon&>(Item("Weapons/Smg"));
    Stuff().EquipWeapon(smg, 3, false);
    EXPECT_EQ(Slots()[2], 0);
    EXPECT_EQ(Slots()[3], kSmg);
    Again();
    EXPECT_EQ(Slots()[2], 0);
    EXPECT_EQ(Slots()[3], kSmg);
    EXPECT_EQ(Weapons().WeaponSet.Slots[3].WeaponPrefab,
              dynamic_cast<game::GameItemWeapon&>(Item("Weapons/Smg")).Weapon);
}

// The digit keys are the choice's slots: one for a slot with nothing in it, empty or still to buy, brings up the
// choice, where that slot shows so, instead of leaving the weapon in hand as if the key were dead.
TEST_F(LoadoutPlay, TheDigitOfASlotWithNothingInItShowsTheChoiceOfWeaponsAndLeavesTheWeaponInHand) {
    Enter();
    const auto choiceShown = [&] {
        const engine::Object* choice = World().Find("Interface/ChooseWeapon");
        return choice && choice->ActiveInHierarchy();
    };
    Tap(engine::Key::Digit3);
    Seconds(0.3f);
    ASSERT_EQ(Weapons().CurrentSlotIndex(), 2) << "3 draws the pistol";
    Weapons().UnEquipWeapon(3);  // the stage: the long gun's slot emptied

    struct Case {
        engine::Key key;
        const char* what;
    };
    for (const Case& one : {Case{engine::Key::Digit4, "empty"}, Case{engine::Key::Digit6, "locked"}}) {
        SCOPED_TRACE(one.what);
        Tap(one.key);
        Frames(15);
        ASSERT_TRUE(choiceShown()) << "the key did nothing to be seen";
        EXPECT_TRUE(game::GameplayUtils::OnPause()) << "the choice holds the game";
        EXPECT_EQ(Weapons().CurrentSlotIndex(), 2) << "the pistol stays in hand";
        Screenshot(fmt::format("choice-for-{}-slot", one.what));
        Tap(engine::Key::Escape);
        Frames(15);
        EXPECT_FALSE(choiceShown());
        EXPECT_FALSE(game::GameplayUtils::OnPause());
    }

    // A slot with a weapon in it is drawn at once, with no choice shown.
    Tap(engine::Key::Digit5);
    Seconds(0.3f);
    EXPECT_EQ(Weapons().CurrentSlotIndex(), 4);
    EXPECT_FALSE(choiceShown());
}

}  // namespace
}  // namespace support
