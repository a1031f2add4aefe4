#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "CityPlay.h"
#include "engine/input/InputEvent.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/SkinnedMeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/shop/ShopManager.h"
#include "game/economy/stats/LevelManager.h"
#include "game/economy/stats/StatsList.h"
#include "game/economy/stats/StatsManager.h"
#include "game/economy/stats/UpgradeScreen.h"
#include "game/economy/stuff/PlayerAbilityManager.h"
#include "game/economy/stuff/PlayerStoreProfile.h"
#include "game/economy/stuff/StuffHelper.h"
#include "game/economy/stuff/StuffManager.h"
#include "game/foundation/app/GameplayUtils.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/abilities/SuperKick.h"
#include "game/services/consent/PrivacyViewController.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/GarageManager.h"
#include "game/world/pickups/PickUp.h"
#include "game/world/pickups/PickUpManager.h"
#include "game/world/respawn/ObjectRespawner.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using game::PlayerInfoManager;
using game::PlayerInfoType;

constexpr const char* kHead = "metarig/hips/spine/chest/neck/head";
constexpr int kCap = 401;
constexpr int kPistol = 1;

/// The game scene with its progress rules. The shop's screen is not built yet, so a test buys as its buttons will:
/// through the shop's own purchase.
class EconomyPlay : public CityPlay {
protected:
    std::string Shown(const char* path) const {
        engine::Object* object = World().Find(std::string("Hud/Strip/") + path);
        return object ? object->Get<engine::Text>()->Content : "(missing)";
    }
    /// How full a stat's bar on the strip is, in hundredths; -1 while the bar is off screen.
    int Filled(const char* path) const {
        engine::Object* object = World().Find(std::string("Hud/Strip/") + path);
        if (!object || !object->ActiveInHierarchy()) return -1;
        return static_cast<int>(std::lround(object->Get<engine::Slider>()->Normalised() * 100));
    }
    void Buy(const char* path) { game::ShopManager::Instance()->Buy(&Item(path), 0); }
    /// Whether the cap hangs on the head of the hero and of his ragdoll.
    int CapsWorn() const {
        int worn = 0;
        const game::PlayerManager& players = *game::PlayerManager::Instance();
        for (const game::StuffHelper* body :
             {players.DefaultStuffHelper.Get(), players.DefaultRagdollStuffHelper.Get()}) {
            engine::Object* head = body ? body->HatPlaceholder.Get() : nullptr;
            if (!head || head->Path().find(kHead) == std::string::npos) continue;
            for (const auto& child : head->Children()) worn += child->BeingDestroyed() ? 0 : 1;
        }
        return worn;
    }
    /// The stored counter, -1 when nothing is stored.
    static int Stored(PlayerInfoType type) {
        return game::BaseProfile::ResolveValue<int>(PlayerInfoManager::SaveKey(type), -1);
    }
    /// The wanted stars lit on the strip.
    int StarsLit() const {
        const engine::Color litColour = *engine::Color::Parse("#ffd36b");
        int lit = 0;
        for (const auto& star : World().Find("Hud/Strip/Stars")->Children())
            lit += star->Get<engine::Text>()->Colour == litColour ? 1 : 0;
        return lit;
    }
    engine::Object& Hero() const { return *World().Find("Hero"); }
    std::string AmmoShown() const { return World().Find("Interface/Hud/Weapon/Ammo")->Get<engine::Text>()->Content; }
    /// The count on a head-up equipment button.
    std::string Count(const char* button) const {
        return World().Find(std::string("Interface/Hud/") + button + "/Label")->Get<engine::Text>()->Content;
    }
    /// Drops heaps of notes just in front of the hero, on his way to the camera, and walks him back over them
    /// (the S key) until he has picked up at least `amount`.
    void PickUpMoney(int amount) {
        const int start = PlayerInfoManager::Money();
        for (int heap = 0; heap < 12 && PlayerInfoManager::Money() - start < amount; ++heap) {
            const engine::Vec3 eye = engine::Camera::Main()->Owner().Position();
            const engine::Vec3 back = engine::Normalized(engine::Flat(eye - Hero().Position()));
            for (int note = 0; note < 4; ++note)
                game::PickUpManager::Instance().GenerateMoneyOnPoint(Hero().Position() + back * 1.2f);
            Press(engine::Key::S);
            Seconds(0.8f);
            Release(engine::Key::S);
            Seconds(0.4f);
        }
        ASSERT_GE(PlayerInfoManager::Money() - start, amount) << "he did not pick up the notes";
    }
    /// The sparring dummy, kept in the crosshair, is shot with the pistol (3 and the left button) till it falls.
    void KnockDownTheSparringDummy() {
        Tap(engine::Key::Digit3);
        Seconds(0.3f);
        game::HitEntity& dummy = *World().Find("Sparring")->Get<game::HitEntity>();
        Press(engine::Key::MouseLeft);
        const bool killed = WaitFor(
            [&] {
                const engine::Ray ray = game::TargetManager::Instance()->GetCameraScreenPointToRay();
                const engine::Vec3 at = ray.At(10);
                if (!dummy.IsDead()) dummy.Owner().SetPosition({at.x, at.y - 0.9f, at.z});
                return dummy.IsDead();
            },
            6);
        Release(engine::Key::MouseLeft);
        ASSERT_TRUE(killed) << "the shots never knocked it down";
        Frames(2);
    }
    /// A gangster of the city's own, kept ten metres down the crosshair's line, is shot with the pistol (3 and the left
    /// button) till he falls.
    void ShootDownAGangster() {
        Tap(engine::Key::Digit3);
        Seconds(0.3f);
        const auto* rival = World().Find("Rival")->Get<game::ObjectRespawner>();
        const auto inLine = [&] {
            const engine::Vec3 at = game::TargetManager::Instance()->GetCameraScreenPointToRay().At(10);
            return engine::Vec3(at.x, std::max(at.y - 1.1f, Hero().Position().y), at.z);
        };
        engine::Object* made =
            game::PoolManager::Instance().GetFromPool(*rival->ObjectPrefab, inLine(), Hero().Rotation());
        made->SetActive(true);
        auto* npc = made->FindInChildren<game::BaseNPC>();
        npc->ChangeController(game::BaseNPC::NPCControllerType::Simple);
        game::HitEntity& gangster = *npc->StatusNpc.Get();
        // A round may knock him over before the last one kills him; he is shot on once he is up again.
        Press(engine::Key::MouseLeft);
        const bool killed = WaitFor(
            [&] {
                if (!gangster.IsDead()) made->SetPosition(inLine());
                return gangster.IsDead();
            },
            20);
        Release(engine::Key::MouseLeft);
        ASSERT_TRUE(killed) << "the shots never put him down";
        Frames(2);
    }
    /// A passer-by of the city's own, standing just in front of the hero and facing him; he only walks.
    game::HitEntity& PasserByInFront() {
        const auto* lady = World().Find("Lady")->Get<game::ObjectRespawner>();
        const engine::Vec3 at = Hero().Position() + Hero().Forward() * 0.9f;
        engine::Object* made = game::PoolManager::Instance().GetFromPool(*lady->ObjectPrefab, at, Hero().Rotation());
        made->SetActive(true);
        made->SetRotation(engine::Euler(0, engine::EulerAngles(Hero().Rotation()).y + 180, 0));
        auto* npc = made->FindInChildren<game::BaseNPC>();
        npc->ChangeController(game::BaseNPC::NPCControllerType::Simple);
        return *npc->StatusNpc.Get();
    }
    /// Punches (the left button) every half second until `done` holds or `seconds` pass.
    bool PunchUntil(const std::function<bool()>& done, float seconds) {
        for (float spent = 0; spent < seconds; spent += 0.5f) {
            Tap(engine::Key::MouseLeft);
            if (WaitFor(done, 0.5f)) return true;
        }
        return done();
    }
    int Slotted() const {
        int slotted = 0;
        for (auto* slots :
             {&game::PlayerAbilityManager::ActiveAbilities(), &game::PlayerAbilityManager::PasiveAbilities()}) {
            for (const auto& ability : *slots) slotted += ability && ability->IsEnabled() ? 1 : 0;
        }
        return slotted;
    }
};

TEST_F(EconomyPlay, ANewProfileStartsWithItsAbilitiesAndPistolAndTheStripShowsTheCounters) {
    Enter();
    EXPECT_EQ(Slotted(), 4);
    // The slotted kick is switched on in front of him.
    EXPECT_TRUE(Hero().Find("Kick")->Get<game::SuperKick>()->IsActiveAndEnabled());
    for (const int id : {201, 202, 203, 204, kPistol}) EXPECT_TRUE(game::ShopManager::BoughtAlredy(id)) << id;
    EXPECT_FALSE(game::ShopManager::BoughtAlredy(205)) << "the super landing is bought, not given";
    EXPECT_EQ(*game::PlayerStoreProfile::CurrentLoadout().Weapons.Find("WeaponSlot2"), kPistol);
    // The police must stand friendly with civilians and themselves, or no hit is a crime; one gang is hostile.
    game::FactionsManager& factions = game::FactionsManager::Instance();
    EXPECT_EQ(factions.GetNPCRelations(game::Faction::Police, game::Faction::Civilian), game::Relations::Friendly);
    EXPECT_EQ(factions.GetNPCRelations(game::Faction::Police, game::Faction::Police), game::Relations::Friendly);
    EXPECT_EQ(factions.GetRelations(game::Faction::Player, game::Faction::Gang), game::Relations::Hostile);

    EXPECT_EQ(Filled("Health"), 100);
    EXPECT_EQ(Filled("Stamina"), 100);
    EXPECT_EQ(Filled("Armour"), -1) << "no armour worn, no bar";
    EXPECT_EQ(Shown("Money"), "0");
    EXPECT_EQ(Shown("Gems"), "0");
    EXPECT_EQ(Shown("Level"), "Level 1");
    EXPECT_EQ(Shown("Experience"), "0/1100");

    Seconds(1);  // the game's own cover lifts

    // The sparring dummy, which stands up again after every kill, pays nothing for one; a gangster does.
    KnockDownTheSparringDummy();
    EXPECT_EQ(PlayerInfoManager::Experience(), 0);
    EXPECT_EQ(Shown("Experience"), "0/1100");
    World().Find("Sparring")->SetActive(false);
    ShootDownAGangster();
    Frames(2);
    EXPECT_EQ(PlayerInfoManager::Experience(), 100);
    EXPECT_EQ(Shown("Experience"), "100/1100");
    EXPECT_EQ(Shown("Level"), "Level 1");
    // A mission's reward pays 2300 more, 2400 in all at level 1: 1100 and 1210 go on two levels, 90 are left.
    game::LevelManager::Instance()->AddExperience(2300, false);
    Frames(1);
    EXPECT_EQ(PlayerInfoManager::Level(), 3);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 2);
    EXPECT_EQ(Shown("Level"), "Level 3");
    EXPECT_EQ(Shown("Experience"), "90/1331");

    // Money: notes lying in his way, which he walks over.
    PickUpMoney(1);
    EXPECT_EQ(Shown("Money"), std::to_string(PlayerInfoManager::Money()));

    // Crimes: with his fists (1) he punches two passers-by, each a crime; two are a star.
    Tap(engine::Key::Digit1);
    Seconds(0.3f);
    for (int victim = 0; victim < 2; ++victim) {
        game::HitEntity& passerBy = PasserByInFront();
        ASSERT_TRUE(PunchUntil([&] { return passerBy.Health.Current < passerBy.Health.Max; }, 4))
            << "punch " << victim << " never landed";
        passerBy.Owner().SetActive(false);  // he runs off
        Seconds(0.5f);
    }
    EXPECT_EQ(factions.Stars(), 1);
    EXPECT_EQ(StarsLit(), 1);
    Seconds(4);  // the quality preset is applied behind its waiting panel
    Screenshot("strip");
}

TEST_F(EconomyPlay, WhatWasSpentOwnedAndWornIsTheSameAfterTheWindowIsClosedAndTheGameStarted) {
    Enter();
    Seconds(1);  // the game's own cover lifts
    PickUpMoney(600);
    const int earned = PlayerInfoManager::Money();
    Buy("Accessories/Cap");
    Buy("Ammunition/PistolRounds");
    Buy("Ammunition/PistolRounds");
    const int left = earned - 600;
    EXPECT_EQ(PlayerInfoManager::Money(), left);
    EXPECT_EQ(CapsWorn(), 2);
    Frames(2);
    Seconds(4);  // the quality preset is applied behind its waiting panel
    Screenshot("cap");

    // The money spent is a fall, which waits for a save point: closing the window is one.
    Again();
    EXPECT_EQ(PlayerInfoManager::Money(), left);
    EXPECT_EQ(Shown("Money"), std::to_string(left));
    EXPECT_EQ(game::ShopManager::GetBIValue(kCap, false), 1);
    EXPECT_EQ(game::ShopManager::GetBIValue(101, false), 108) << "the free box and two bought, of 36 each";
    EXPECT_EQ(*game::PlayerStoreProfile::CurrentLoadout().Skin.Find("HatID"), kCap);
    EXPECT_EQ(CapsWorn(), 2);
    EXPECT_EQ(Slotted(), 4);
    EXPECT_EQ(*game::PlayerStoreProfile::CurrentLoadout().Weapons.Find("WeaponSlot2"), kPistol);
    Seconds(4);  // the quality preset is applied behind its waiting panel
    Screenshot("cap-again");

    // Without the super landing, which a new hero does not wear, a long drop throws him down, and his ragdoll lies in
    // the cap.
    Hero().SetPosition(Hero().Position() + engine::Vec3(0, 14, 0));
    const game::StuffHelper* ragdoll = game::PlayerManager::Instance()->DefaultRagdollStuffHelper.Get();
    ASSERT_TRUE(WaitFor([&] { return ragdoll->Owner().ActiveInHierarchy(); }, 4)) << "no ragdoll";
    Seconds(1.5f);
    EXPECT_EQ(CapsWorn(), 2);
    Screenshot("cap-ragdoll");
}

TEST_F(EconomyPlay, OpeningThePauseMenuStoresWhatWasSpent) {
    Enter();
    Seconds(1);  // the game's own cover lifts
    PickUpMoney(1000);
    const int stored = Stored(PlayerInfoType::Money);
    EXPECT_GE(stored, 1000) << "a rise of 1000 or more is stored at once";
    Buy("Accessories/Cap");
    ASSERT_LT(PlayerInfoManager::Money(), stored);
    EXPECT_EQ(Stored(PlayerInfoType::Money), stored) << "a fall waits for a save point";

    Click("Interface/Hud/Pause");
    ASSERT_TRUE(game::GameplayUtils::OnPause());
    EXPECT_EQ(Stored(PlayerInfoType::Money), PlayerInfoManager::Money());
    EXPECT_EQ(Stored(PlayerInfoType::TotalSpentMoney), PlayerInfoManager::TotalSpentMoney());
}

TEST_F(EconomyPlay, ANewGameFromTheMenuClearsProgressAndKeepsSettingsAndLifetimeTotals) {
    Enter();
    Seconds(1);  // the game's own cover lifts
    PlayerInfoManager& counters = *PlayerInfoManager::Instance();
    // Only the gangster is shot at: the sparring dummy by the start would take shots meant for him.
    World().Find("Sparring")->SetActive(false);
    ShootDownAGangster();
    PickUpMoney(400);
    const int earned = PlayerInfoManager::Money();
    // Gems come only from purchases and rewards, which give them so.
    counters.ChangeInfoValue(PlayerInfoType::Gems, 30, false);
    Buy("Accessories/Cap");
    // As a reward with a relation entry does: the gang is won over, and that is stored.
    game::FactionsManager::Instance().ChangePlayerRelations(game::Faction::Gang, 30.0f);
    game::FactionsManager::Instance().SavePlayerRelations();
    game::BaseProfile::StoreValue(8, "QualityLevel");
    game::QualityManager::SetPerformanceDetected(true);
    game::BaseProfile::StoreValue(true, game::PrivacyViewController::ConfirmedKey);
    Again();
    ASSERT_EQ(CapsWorn(), 2);
    ASSERT_EQ(PlayerInfoManager::Experience(), 100);
    ASSERT_EQ(game::FactionsManager::Instance().GetRelations(game::Faction::Player, game::Faction::Gang),
              game::Relations::Friendly);

    // The menu's own button and its question, then the game it loads.
    Restart("Menu");
    Seconds(3.5f);  // the stored quality preset is applied behind the waiting panel
    Click("Interface/Main/Buttons/NewGame");
    Click("Dialog/Content/Card/Buttons/Yes");
    ASSERT_TRUE(WaitFor([&] { return World().Find("Game") != nullptr; }, 5));
    Seconds(1);

    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    EXPECT_EQ(PlayerInfoManager::Level(), 1);
    EXPECT_EQ(PlayerInfoManager::Experience(), 0);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 0);
    EXPECT_EQ(PlayerInfoManager::Gems(), 30) << "every gem ever received";
    EXPECT_EQ(PlayerInfoManager::TotalSpentMoney(), -400);
    EXPECT_EQ(PlayerInfoManager::TotalReceivedMoney(), earned);
    EXPECT_EQ(game::BaseProfile::ResolveValue<int>("QualityLevel", 6), 8);
    EXPECT_FALSE(game::ShopManager::BoughtAlredy(kCap));
    EXPECT_EQ(CapsWorn(), 0);
    EXPECT_EQ(Shown("Level"), "Level 1");
    EXPECT_EQ(Shown("Money"), "0");
    EXPECT_EQ(Shown("Experience"), "0/1100");
    game::FactionsManager& factions = game::FactionsManager::Instance();
    EXPECT_EQ(factions.GetRelations(game::Faction::Player, game::Faction::Gang), game::Relations::Hostile);
    // The starting items come again.
    EXPECT_EQ(Slotted(), 4);
    EXPECT_EQ(*game::PlayerStoreProfile::CurrentLoadout().Weapons.Find("WeaponSlot2"), kPistol);
    Seconds(4);  // the stored quality preset is applied behind its waiting panel
    Screenshot("new-game");
}

TEST_F(EconomyPlay, RoundsBoughtWithMoneyPickedUpReachThePistolAndAReloadKeepsThem) {
    Enter();
    Seconds(1);  // the game's own cover lifts
    Tap(engine::Key::Digit3);
    Seconds(0.3f);
    auto* pistol = dynamic_cast<game::RangedWeapon*>(Hero().Get<game::WeaponController>()->CurrentWeapon());
    ASSERT_NE(pistol, nullptr) << "3 draws the pistol";
    ASSERT_EQ(AmmoShown(), "12 / 24");

    PickUpMoney(100);
    Buy("Ammunition/PistolRounds");
    EXPECT_EQ(AmmoShown(), "12 / 60") << "a box of 36 more";
    EXPECT_EQ(game::ShopManager::GetBIValue(101, false), 60);

    // He empties the magazine into the air; the reload takes from the bought reserve and stores what is left.
    MoveMouse({0, -200});
    Press(engine::Key::MouseLeft);
    const bool emptied = WaitFor([&] { return pistol->AmmoInCartridgeCount() == 0; }, 8);
    Release(engine::Key::MouseLeft);
    ASSERT_TRUE(emptied);
    Seconds(0.5f);
    Tap(engine::Key::MouseLeft);  // a pull on the empty gun reloads it
    ASSERT_TRUE(WaitFor([&] { return pistol->AmmoInCartridgeCount() == 12; }, 3)) << "never reloaded";
    Frames(2);
    EXPECT_EQ(AmmoShown(), "12 / 48");
    EXPECT_EQ(game::ShopManager::GetBIValue(101, false), 48);
    Screenshot("rounds-bought");

    Again();
    Tap(engine::Key::Digit3);
    Seconds(0.3f);
    EXPECT_EQ(AmmoShown(), "12 / 48") << "as he left it";
}

TEST_F(EconomyPlay, TheKitAndArmourButtonsEachUseOneAndRaiseHealthAndArmour) {
    Enter();
    Seconds(1);  // the game's own cover lifts
    game::ShopManager& shop = *game::ShopManager::Instance();
    // Two kits and an armour, as a reward gives them.
    shop.Give(Item("Kits/HealthKit"), false);
    shop.Give(Item("Kits/HealthKit"), false);
    shop.Give(Item("Armour/BodyArmor"), false);
    Frames(1);
    EXPECT_EQ(Count("Kit"), "2");
    EXPECT_EQ(Count("Armour"), "1");

    game::Player& player = *Hero().Get<game::Player>();
    player.Health.Change(-60);
    Frames(1);
    EXPECT_EQ(Filled("Health"), 40);
    Click("Interface/Hud/Kit");
    EXPECT_EQ(Filled("Health"), 100);
    EXPECT_EQ(Count("Kit"), "1");
    EXPECT_EQ(game::ShopManager::GetBIValue(501, true), 1);
    // At full health a kit is kept.
    Click("Interface/Hud/Kit");
    EXPECT_EQ(Count("Kit"), "1");

    EXPECT_EQ(Filled("Armour"), -1) << "a vest given is only counted, and no armour is worn";
    Click("Interface/Hud/Armour");
    EXPECT_EQ(Filled("Armour"), 100) << "worn, its bar comes up full";
    EXPECT_EQ(Count("Armour"), "0");
    EXPECT_EQ(game::ShopManager::GetBIValue(502, true), 0);
    Seconds(4);  // the quality preset is applied behind its waiting panel
    Screenshot("kit-and-armour");

    // With none left the button points the shop at the armour instead.
    Click("Interface/Hud/Armour");
    EXPECT_EQ(shop.CurrentSelectedItem.Get(), &Item("Armour/BodyArmor"));
    EXPECT_EQ(Filled("Armour"), 100);
}

// A kill drops a health kit for one in ten of a newcomer's victims and body armour for one in twenty; with all five
// points spent on each, three in ten and one in five. People of the city's own, put down where he stands.
TEST_F(EconomyPlay, OneKillInTenDropsAKitAndOneInTwentyArmourThreeAndTwoInTenWithThePointsSpent) {
    Enter();
    Seconds(1);
    const auto* lady = World().Find("Lady")->Get<game::ObjectRespawner>();
    const auto share = [&](int points) {
        game::StatsManager::SaveStat(game::StatsList::HealthPickupChance, points);
        game::StatsManager::SaveStat(game::StatsList::BodyArmorPickupChance, points);
        constexpr int kKills = 400;
        int kits = 0;
        int armour = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            engine::Object* made = game::PoolManager::Instance().GetFromPool(
                *lady->ObjectPrefab, Hero().Position() + Hero().Forward() * 6.0f, Hero().Rotation());
            made->SetActive(true);
            made->FindInChildren<game::BaseNPC>()->StatusNpc->Die();
            // Each body is cleared away at once: so many would overfill the pool of corpses.
            for (game::RagdollStatus* body : World().FindAllOfType<game::RagdollStatus>())
                if (body->Owner().ActiveInHierarchy()) game::PoolManager::Instance().ReturnToPool(&body->Owner());
            std::vector<game::PickUp*> dropped;
            for (const auto& pickup : game::PickUpManager::Instance().DropedPickups())
                if (pickup) dropped.push_back(pickup.Get());
            for (game::PickUp* pickup : dropped) {
                kits += dynamic_cast<game::HealthPickup*>(pickup) ? 1 : 0;
                armour += dynamic_cast<game::BodyArmorPickUp*>(pickup) ? 1 : 0;
                pickup->ReturnPickup();
            }
            if (kill % 20 == 0) Frames(1);
        }
        return std::pair(static_cast<float>(kits) / kKills, static_cast<float>(armour) / kKills);
    };
    // Four standard deviations round each share: 400 draws at 10 % spread by 1.5 %.
    const auto [kits, armour] = share(0);
    EXPECT_NEAR(kits, 0.1f, 0.06f);
    EXPECT_NEAR(armour, 0.05f, 0.045f);
    const auto [moreKits, moreArmour] = share(5);
    EXPECT_NEAR(moreKits, 0.3f, 0.09f);
    EXPECT_NEAR(moreArmour, 0.2f, 0.08f);
    std::printf("drops a kill: kits %.3f, armour %.3f; all points spent: kits %.3f, armour %.3f\n", kits, armour,
                moreKits, moreArmour);
}

TEST_F(EconomyPlay, AVestGivenWhileNoneIsWornIsPutOnAtTheNextStart) {
    Enter();
    Seconds(1);  // the game's own cover lifts
    EXPECT_EQ(Filled("Armour"), -1) << "a new game wears no armour and shows no bar";
    game::ShopManager::Instance()->Give(Item("Armour/BodyArmor"), false);
    Frames(1);
    EXPECT_EQ(Count("Armour"), "1");
    EXPECT_EQ(Filled("Armour"), -1) << "a reward's vest waits in the pocket";

    Again();
    Seconds(1);
    EXPECT_EQ(Filled("Armour"), 100) << "the next start puts it on";
    EXPECT_EQ(Count("Armour"), "0");
    Seconds(4);  // the quality preset is applied behind its waiting panel
    Screenshot("vest-worn-at-start");
}

TEST_F(EconomyPlay, AVehicleGivenWaitsAtTheGarageAndIsThereAgainAfterARestart) {
    Enter();
    const auto garaged = [&]() -> engine::Object* {
        auto* spot = World().Find("Garage/Spot")->Get<game::ControlableObjectRespawner>();
        return spot->GetControlledObject();
    };
    EXPECT_EQ(garaged(), nullptr) << "a new profile has no vehicle of its own";
    // As a reward gives it.
    game::ShopManager::Instance()->Give(Item("Vehicles/Jeep"), false);
    Frames(2);
    engine::Object* jeep = garaged();
    ASSERT_NE(jeep, nullptr);
    EXPECT_NE(jeep->Get<game::DrivableVehicle>(), nullptr);
    EXPECT_LT(engine::Distance(jeep->Position(), engine::Vec3(-40.75f, 0.1f, -258)), 1.5f);
    EXPECT_TRUE(game::StuffManager::Instance()->AlreadyEquiped(Item("Vehicles/Jeep")));
    EXPECT_FALSE(game::StuffManager::Instance()->AlreadyEquiped(Item("Vehicles/Bigfoot")));

    // The hero walks up to it.
    Hero().SetPosition({-40.75f, 0.1f, -250});
    Hero().SetRotation(engine::Euler(0, 180, 0));
    Seconds(4);  // the quality preset is applied behind its waiting panel
    Screenshot("garage");

    Again();
    jeep = garaged();
    ASSERT_NE(jeep, nullptr) << "the choice is kept";
    EXPECT_EQ(jeep->Name.rfind("Jeep", 0), 0u) << jeep->Name;
}

TEST_F(EconomyPlay, WornClothesAndShadesShowOnTheHeroAndOnHisRagdoll) {
    Enter();
    // The hero's body and his ragdoll, of the game running now.
    const auto bodies = [] {
        const game::PlayerManager& players = *game::PlayerManager::Instance();
        return std::array<const game::StuffHelper*, 2>{players.DefaultStuffHelper.Get(),
                                                       players.DefaultRagdollStuffHelper.Get()};
    };
    // What each body's garment renderer draws, "" when it is off.
    const auto garments = [&] {
        std::vector<std::string> drawn;
        for (const game::StuffHelper* body : bodies()) {
            const engine::SkinnedMeshRenderer* renderer = body->SlotRenderers.BodyRenderer.Get();
            drawn.push_back(renderer && renderer->Enabled() && renderer->Mesh ? renderer->Mesh->Name : "");
        }
        return drawn;
    };
    const auto shadesWorn = [&] {
        int worn = 0;
        for (const game::StuffHelper* body : bodies()) {
            for (const auto& child : body->GlassPlaceholder->Children()) worn += child->BeingDestroyed() ? 0 : 1;
        }
        return worn;
    };
    // Both bodies name the bones that worn pieces follow.
    for (const game::StuffHelper* body : bodies()) {
        const std::pair<const engine::Ref<engine::Object>*, const char*> bones[] = {
            {&body->Spine, "spine"},
            {&body->Chest, "chest"},
            {&body->LeftUpperArm, "upper_arm.L"},
            {&body->LeftForeArm, "forearm.L"},
            {&body->RightUpperArm, "upper_arm.R"},
            {&body->RightForeArm, "forearm.R"}};
        for (const auto& [link, bone] : bones) {
            EXPECT_TRUE(*link && (*link)->Name == bone && (*link)->IsChildOf(body->Owner()))
                << body->Owner().Name << " " << bone;
        }
    }
    EXPECT_THAT(garments(), testing::ElementsAre("", ""));
    game::ShopManager& shop = *game::ShopManager::Instance();
    shop.Give(Item("Clothes/Hoodie"), false);
    shop.Give(Item("Accessories/Shades"), false);
    Frames(1);
    EXPECT_THAT(garments(), testing::ElementsAre("hoodie", "hoodie"));
    EXPECT_EQ(shadesWorn(), 2);
    Seconds(4);  // the quality preset is applied behind its waiting panel
    Screenshot("hoodie");
    // The mouse swings the camera round to his face.
    for (int i = 0; i < 12; ++i) {
        MoveMouse({40, 0});
        Frames(1);
    }
    Seconds(0.5f);
    Screenshot("shades");

    // The jacket takes the hoodie's place. Without his super landing a long drop throws him down, and his ragdoll
    // lies in the jacket and the shades.
    shop.Give(Item("Clothes/Jacket"), false);
    Frames(1);
    EXPECT_THAT(garments(), testing::ElementsAre("jacket", "jacket"));
    EXPECT_EQ(*game::PlayerStoreProfile::CurrentLoadout().Skin.Find("BodyID"), 302);
    Hero().SetPosition(Hero().Position() + engine::Vec3(0, 14, 0));
    ASSERT_TRUE(WaitFor([&] { return bodies()[1]->Owner().ActiveInHierarchy(); }, 4)) << "no ragdoll";
    Seconds(1.5f);
    EXPECT_EQ(shadesWorn(), 2);
    Screenshot("jacket-ragdoll");

    Again();
    EXPECT_THAT(garments(), testing::ElementsAre("jacket", "jacket"));
}

TEST_F(EconomyPlay, ThePauseMenuLeadsToTheUpgradesWhereAPointRaisesHisHealth) {
    Enter();
    Seconds(1);                              // the game's own cover lifts
    PlayerInfoManager::SetUpgradePoints(1);  // as a purchase of points gives them
    Click("Interface/Hud/Pause");
    Click("Interface/Screens/Pause/Card/Upgrades");
    const std::string card = "Interface/Screens/Upgrades/Card";
    ASSERT_TRUE(World().Find(card)->ActiveInHierarchy());
    std::vector<game::StatItemView*> rows;
    for (const auto& row : World().Find(card + "/Rows")->Children()) {
        if (!row->BeingDestroyed()) rows.push_back(row->Get<game::StatItemView>());
    }
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0]->m_NameLabel->Content, "Health");
    EXPECT_EQ(World().Find(card + "/Points")->Get<engine::Text>()->Content, "Points to spend: 1");
    EXPECT_FALSE(World().Find(card)->Find("Tabs")->ActiveInHierarchy()) << "one group: no lone tab";
    // Every raise button shows what it does, or, unable to raise, is not there to be seen.
    const auto buttonsShow = [&](bool can) {
        for (const game::StatItemView* row : rows) {
            engine::Object& raise = row->m_RaiseButton->Owner();
            EXPECT_EQ(raise.Find("Plus")->ActiveInHierarchy(), can) << row->m_NameLabel->Content;
            EXPECT_EQ(raise.Get<engine::Image>()->Colour.a > 0.5f, can) << row->m_NameLabel->Content;
        }
    };
    buttonsShow(true);
    Seconds(4);  // the quality preset is applied behind its waiting panel
    Screenshot("upgrades");

    game::Player& player = *Hero().Get<game::Player>();
    Click(card + "/Rows/" + rows[0]->Owner().Name + "/Raise");
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 0);
    EXPECT_EQ(game::StatsManager::GetStat(game::StatsList::Health), 1);
    EXPECT_FLOAT_EQ(player.Health.Max, 120) << "the table's second value";
    EXPECT_FLOAT_EQ(rows[0]->m_ProgressBar->Value, 1);
    EXPECT_FALSE(rows[1]->m_RaiseButton->Interactable) << "no point left";
    EXPECT_EQ(World().Find(card + "/Points")->Get<engine::Text>()->Content, "Points to spend: 0");
    buttonsShow(false);
    Seconds(0.5f);
    Screenshot("upgrades-spent");

    Click("Interface/Screens/Upgrades/Back");
    EXPECT_TRUE(World().Find("Interface/Screens/Pause")->ActiveInHierarchy());
    Again();
    EXPECT_FLOAT_EQ(Hero().Get<game::Player>()->Health.Max, 120) << "kept";
}

TEST_F(EconomyPlay, FlightTakenOffItsSlotInTheAirEndsTheFlightAndHeFalls) {
    Enter();
    Seconds(1);  // the game's own cover lifts
    game::Player& player = *Hero().Get<game::Player>();
    auto& motor = *Hero().Get<game::AnimationController>();
    Tap(engine::Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor.IsSuperFlying() && player.IsFlying(); }, 2)) << "F takes off";
    // The stage: he hovers high over the street.
    Hero().SetPosition(Hero().Position() + engine::Vec3(0, 8, 0));
    Seconds(0.5f);
    const float high = Hero().Position().y;
    ASSERT_GT(high, 6) << "flight holds him up";

    // As the shop's equip button does to a slotted ability.
    auto& flight = Item("Abilities/Flight");
    game::StuffManager::Instance()->EquipItem(&flight, false);
    EXPECT_FALSE(game::StuffManager::Instance()->AlreadyEquiped(flight));
    Frames(1);
    EXPECT_FALSE(motor.UseSuperFly);
    EXPECT_FALSE(motor.IsSuperFlying());
    EXPECT_FALSE(player.IsFlying()) << "his move state is settled too";
    ASSERT_TRUE(WaitFor([&] { return Hero().Position().y < high - 2; }, 2)) << "he falls";
    Tap(engine::Key::F);
    Seconds(0.5f);
    EXPECT_FALSE(motor.IsSuperFlying()) << "F no longer takes off";
}

}  // namespace
}  // namespace support
