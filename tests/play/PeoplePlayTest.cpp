#include <set>

#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/core/Enum.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "game/combat/EntityManager.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/controllers/SmartHumanoidWeaponController.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/Player.h"
#include "game/world/pickups/PickUp.h"
#include "game/world/pickups/PickUpManager.h"
#include "game/world/props/PseudoDynamicObject.h"
#include "game/world/respawn/CollectionPickUpsManager.h"
#include "game/world/respawn/ObjectRespawner.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using engine::Object;
using engine::Vec3;
using Type = game::BaseNPC::NPCControllerType;

/// The game scene's streets round the hero's start. The hero's body cannot walk or strike in this scene yet, so a
/// test gives him a collider to be seen and touched by, and moves him or strikes for him where a player would.
class PeoplePlay : public PlayTest {
protected:
    void SetUp() override {
        Launch("Game");
        hero = World().Find("Hero");
        ASSERT_NE(hero, nullptr);
        player = hero->Get<game::Player>();
        ASSERT_NE(player, nullptr);
        if (!hero->Get<engine::CapsuleCollider>()) hero->Add<engine::CapsuleCollider>();
        player->SetNPCShootVectorOffset({0, 1.3f, 0});
        // Past the advert that the scene's start may show.
        SecondsUndrawn(6);
        Frames(1);
    }

    /// The person a respawner holds.
    game::BaseNPC* Held(std::string_view respawner) const {
        Object* point = World().Find(respawner);
        auto* spawner = point ? point->Get<game::ObjectRespawner>() : nullptr;
        Object* held = spawner ? spawner->ControlledObject() : nullptr;
        return held ? held->Get<game::BaseNPC>() : nullptr;
    }
    /// Bodies lying within 15 m of a point; the gangs on the turf fight among themselves far from here.
    int Corpses(const Vec3& near) const {
        int count = 0;
        for (auto* body : World().FindAllOfType<game::RagdollWakeUper>()) {
            count += body->Owner().ActiveInHierarchy() && engine::Distance(body->Position(), near) < kNear;
        }
        return count;
    }
    std::vector<game::MoneyPickup*> MoneyNear(const Vec3& near) const {
        std::vector<game::MoneyPickup*> found;
        for (auto* money : World().FindAllOfType<game::MoneyPickup>()) {
            if (engine::Distance(money->Position(), near) < kNear) found.push_back(money);
        }
        return found;
    }
    static constexpr float kNear = 15;
    void MoveHero(const Vec3& to) {
        hero->SetPosition(to);
        Frames(2);
    }

    Object* hero = nullptr;
    game::Player* player = nullptr;
};

TEST_F(PeoplePlay, PeopleStandOnThePavementRoundTheStart) {
    for (const char* point : {"Clerk", "Lady", "Elder", "Jogger", "Builder", "Officer", "Private"}) {
        game::BaseNPC* person = Held(point);
        ASSERT_NE(person, nullptr) << point;
        EXPECT_EQ(person->CurrentControllerType(), Type::Simple) << point;
        EXPECT_NEAR(person->Position().y, 0.1f, 0.15f) << point;
    }
    Screenshot("street");
}

TEST_F(PeoplePlay, AHitCivilianFleesAndTheHitIsACrime) {
    game::BaseNPC* clerk = Held("Clerk");
    ASSERT_NE(clerk, nullptr);
    MoveHero(clerk->Position() + Vec3(0, 0, -1.2f));
    const float before = game::FactionsManager::Instance().GetPlayerRelationsValue(game::Faction::Police);
    clerk->StatusNpc->OnHit(game::DamageType::MeleeHit, player, 10, clerk->Position() + Vec3(0, 1, 0), Vec3(0, 0, 1));
    EXPECT_LT(game::FactionsManager::Instance().GetPlayerRelationsValue(game::Faction::Police), before);
    ASSERT_EQ(clerk->CurrentControllerType(), Type::Smart);
    const float start = engine::Distance(clerk->Position(), hero->Position());
    // He runs from the hero, round the bench and along the shop fronts.
    Seconds(5);
    EXPECT_GT(engine::Distance(clerk->Position(), hero->Position()), start + 5);
    EXPECT_NEAR(clerk->Position().y, 0.1f, 0.3f);
    Screenshot("fled");
}

TEST_F(PeoplePlay, AnArmedGuardShootsAtRangeAndStrikesUpClose) {
    game::BaseNPC* guard = Held("TurfGuardA");
    ASSERT_NE(guard, nullptr);
    // The hero comes near the turf, out of the guards' sight, and then walks onto it, 10 m from the guard.
    MoveHero(guard->Position() + Vec3(0, 0, -40));
    Seconds(2);
    MoveHero(guard->Position() + Vec3(0, 0, -10));
    auto* smart = dynamic_cast<game::SmartHumanoidController*>(guard->CurrentController());
    ASSERT_NE(smart, nullptr);
    const float full = player->Health.Current;
    ASSERT_TRUE(WaitFor([&] { return player->Health.Current < full; }, 4)) << "no shot landed";
    EXPECT_EQ(smart->WeaponController->CurrentArchetype(), game::WeaponArchetype::Ranged);
    Seconds(0.5f);
    Screenshot("shooting");
    MoveHero(guard->Position() + guard->Forward() * 1.2f);
    ASSERT_TRUE(
        WaitFor([&] { return smart->WeaponController->CurrentArchetype() == game::WeaponArchetype::Melee; }, 3));
    const float beforeBlows = player->Health.Current;
    ASSERT_TRUE(WaitFor([&] { return player->Health.Current < beforeBlows; }, 3)) << "no blow landed";
    EXPECT_EQ(smart->WeaponController->CurrentArchetype(), game::WeaponArchetype::Melee);
    Screenshot("striking");
}

TEST_F(PeoplePlay, AClippedWalkerFallsAndGetsUpAndAKillLeavesOneCorpseAndADropTakenOnce) {
    game::BaseNPC* jogger = Held("Jogger");
    ASSERT_NE(jogger, nullptr);
    Object* body = &jogger->Owner();
    auto* status = dynamic_cast<game::HumanoidStatusNPC*>(jogger->StatusNpc.Get());
    // A car clips him from behind at 7 m/s.
    const Vec3 at = jogger->Position();
    status->OnCollision(jogger->Forward() * 7.0f, jogger->Forward(), at + Vec3(0, 1, 0), nullptr);
    EXPECT_FALSE(body->ActiveSelf());
    EXPECT_EQ(Corpses(at), 1);
    Frames(20);
    Screenshot("knocked");
    ASSERT_TRUE(WaitFor([&] { return body->ActiveSelf(); }, 12)) << "he never got up";
    EXPECT_EQ(Corpses(at), 0);
    EXPECT_NEAR(body->Position().y, 0.1f, 0.4f);

    const int money = game::PlayerInfoManager::Money();
    status->OnHit(game::DamageType::Bullet, player, 1000, body->Position() + Vec3(0, 1, 0), Vec3(1, 0, 0));
    EXPECT_TRUE(status->IsDead());
    EXPECT_EQ(Corpses(at), 1);
    std::vector<game::MoneyPickup*> drops = MoneyNear(at);
    ASSERT_EQ(drops.size(), 1u);
    const Vec3 drop = drops.front()->Position();
    Frames(30);
    Screenshot("corpse");
    MoveHero(drop);
    const int gained = game::PlayerInfoManager::Money() - money;
    EXPECT_THAT(gained, testing::AllOf(testing::Ge(80), testing::Le(132)));  // a VIP earns up to 10 % more
    MoveHero(drop + Vec3(3, 0, 0));
    MoveHero(drop);
    EXPECT_EQ(game::PlayerInfoManager::Money() - money, gained);
}

TEST_F(PeoplePlay, AFastCarToplesALampPostWhichStandsAgainWhenItsSectorReturns) {
    Object* lamp = World().Find("LampSouth");
    ASSERT_NE(lamp, nullptr);
    auto* prop = lamp->Get<game::PseudoDynamicObject>();
    const Vec3 standing = lamp->Position();
    // The hero stands south of the post, looking at it; a car-sized body at 54 km/h runs along the kerb into it.
    MoveHero(standing + Vec3(2, 0, -12));
    Seconds(1);
    Object& car = World().Create("Car");
    car.SetPosition(standing + Vec3(0, 0.9f, 8));
    car.Add<engine::BoxCollider>().SetSize({1.8f, 1.4f, 4});
    auto& body = car.Add<engine::Rigidbody>();
    body.SetMass(1200);
    body.SetVelocity({0, 0, -15});
    ASSERT_TRUE(WaitFor([&] { return prop->AlreadyDynamic(); }, 2));
    Seconds(2);
    EXPECT_GT(engine::Distance(lamp->Position(), standing), 0.3f);
    Screenshot("toppled");
    car.Destroy();
    // The hero goes away and comes back: the sector is switched off and on.
    lamp->SetActive(false);
    Frames(2);
    lamp->SetActive(true);
    Frames(2);
    EXPECT_FALSE(prop->AlreadyDynamic());
    EXPECT_LT(engine::Distance(lamp->Position(), standing), 0.01f);
    Screenshot("standing");
}

TEST_F(PeoplePlay, ACollectibleOnARoofPaysAndStaysGoneAfterARestart) {
    auto* collections = game::CollectionPickUpsManager::Instance();
    ASSERT_NE(collections, nullptr);
    EXPECT_EQ(collections->Total(game::CollectionTypes::Bottle), 4);
    Object* roof = World().Find("Roofs/SpireTop");
    ASSERT_NE(roof, nullptr);
    Object* bottle = roof->Get<game::ObjectRespawner>()->ControlledObject();
    ASSERT_NE(bottle, nullptr);
    const int money = game::PlayerInfoManager::Money();
    MoveHero(bottle->Position());
    EXPECT_GE(game::PlayerInfoManager::Money() - money, 2000);
    EXPECT_EQ(collections->LastMessage(), "You have collected 1 / 4 of Bottle");

    Restart("Game");
    Frames(30);
    roof = World().Find("Roofs/SpireTop");
    ASSERT_NE(roof, nullptr);
    EXPECT_EQ(roof->Get<game::ObjectRespawner>()->ControlledObject(), nullptr);
    EXPECT_NE(World().Find("Roofs/TowerTop")->Get<game::ObjectRespawner>()->ControlledObject(), nullptr);
}

}  // namespace
}  // namespace support

namespace support {
namespace {

TEST_F(PeoplePlay, EveryRoundAnArmedPersonCarriesHasAPickupToDrop) {
    std::set<game::AmmoTypes> carried;
    for (const char* kind : {"police", "gang_red_1", "gang_red_2", "gang_plum_1", "soldier", "TurfGuard"}) {
        auto person = App().Assets().Get<engine::Template>(std::string("templates/npc/") + kind + ".yaml");
        const auto* links = person->Get<game::SpecificNPCLinks>();
        ASSERT_TRUE(links && links->UsingWeapons) << kind;
        for (const auto* gun : links->UsingWeapons->Root().FindAllInChildren<game::RangedWeapon>(true)) {
            carried.insert(gun->AmmoType);
        }
    }
    EXPECT_FALSE(carried.empty());
    for (game::AmmoTypes type : carried) {
        game::PickUp* drop = nullptr;
        EXPECT_NO_THROW(drop = game::PickUpManager::Instance().GenerateBulletsOnPoint(hero->Position(), type))
            << engine::EnumName(type);
        EXPECT_NE(drop, nullptr);
    }
}

}  // namespace
}  // namespace support
