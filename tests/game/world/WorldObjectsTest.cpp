#include <fmt/format.h>
#include <gmock/gmock.h>

#include "../combat/CombatFixture.h"
#include "../npc/PeopleFixture.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Fakes.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/Player.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/pickups/PickUpManager.h"
#include "game/world/props/EnemyTurrel.h"
#include "game/world/props/MeshCombiner.h"
#include "game/world/props/PseudoDynamicObject.h"
#include "game/world/respawn/CollectionPickUpsManager.h"
#include "game/world/respawn/ObjectRespawner.h"
#include "game/world/respawn/StashManager.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

using engine::Vec3;

class Pickups : public PeopleFixture {
protected:
    PickUpManager& Drops() const { return PickUpManager::Instance(); }
};

TEST_F(Pickups, TheTwentyFirstDropRemovesTheOldestWhichCountsAsTaken) {
    StartStreet();
    std::vector<PickUp*> dropped;
    for (int i = 0; i < 21; ++i) dropped.push_back(Drops().GenerateMoneyOnPoint(Vec3(static_cast<float>(i), 0, 5)));
    ASSERT_THAT(dropped, testing::Each(testing::NotNull()));
    EXPECT_EQ(Drops().DropedPickups().size(), 20u);
    EXPECT_TRUE(Drops().PickupWasTaked(*dropped.front()));
    EXPECT_FALSE(Pool().IsInUse(dropped.front()->Owner()));
    EXPECT_FALSE(Drops().PickupWasTaked(*dropped.back()));
}

TEST_F(Pickups, APickupGoneWithItsSectorIsUnlistedSoTheLimitNeverTakesItsNextUse) {
    StartStreet();
    PickUp* first = Drops().GenerateMoneyOnPoint({0, 0, 5});
    // Its sector goes: back to the pool, not taken.
    first->ReturnPickup();
    EXPECT_TRUE(Drops().DropedPickups().empty());
    EXPECT_FALSE(Drops().PickupWasTaked(*first));
    // The copy is reused by a respawner, outside the drops; twenty drops later it is still lying there.
    engine::Object* reused = Spawn("money", {3, 0, 3});
    ASSERT_EQ(reused, &first->Owner());
    for (int i = 0; i < 20; ++i) Drops().GenerateMoneyOnPoint(Vec3(static_cast<float>(i), 0, 9));
    EXPECT_TRUE(Pool().IsInUse(*reused));
}

TEST_F(Pickups, ACopyTakenFromThePoolAgainIsNotTakenWhateverItsLastUse) {
    StartStreet();
    PickUp* kit = Drops().GenerateHealthPackOnPoint({0, 0, 5}, HealthPackType::Large);
    ASSERT_NE(kit, nullptr);
    kit->TakePickUp();
    EXPECT_TRUE(Drops().PickupWasTaked(*kit));
    engine::Object* again = Spawn("kit", {1, 0, 1});
    ASSERT_EQ(again, &kit->Owner());
    EXPECT_FALSE(Drops().PickupWasTaked(*kit));
}

TEST_F(Pickups, AMissingTemplateIsSaidByKindAndARandomKitNamesRandom) {
    folder.Write("templates/kit.yaml", "components:\n  HealthPickup: {HealthPackType: Small}\n");
    StartStreet();
    const auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("none");
    };
    EXPECT_EQ(message([&] { Drops().GenerateHealthPackOnPoint({}, HealthPackType::Medium); }),
              "Pickup for Helathpack type of Medium not assigned!");
    EXPECT_EQ(message([&] { Drops().GenerateBulletsOnPoint({}, AmmoTypes::cal12); }),
              "Pickup bullets for weapon cal12 not assigned!");
    EXPECT_EQ(message([&] { Drops().GenerateEnergyOnPoint({}); }), "Energy prefab not assigned!");
    EXPECT_NE(Drops().GenerateBulletsOnPoint({}, AmmoTypes::mm9), nullptr);
}

// With every copy of a kind in use, a drop drops nothing and a respawn point places nothing, rather than working
// on a null copy; the point places its object on its next enabling once a copy is free.
TEST_F(Pickups, AFullPoolDropsAndPlacesNothingAndThePointTriesAgainLater) {
    StartStreet(
        "  Corner:\n    active: false\n    components:\n"
        "      ObjectRespawner: {ObjectPrefab: templates/money.yaml, ObjectType: Pickup}\n");
    CapPool("money", 1);
    PickUp* only = Drops().GenerateMoneyOnPoint({0, 0, 5});
    ASSERT_NE(only, nullptr);
    PickUp* none = nullptr;
    EXPECT_NO_THROW(none = Drops().GenerateMoneyOnPoint({2, 0, 5}));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(Drops().DropedPickups().size(), 1u);

    engine::Object* corner = Named("Corner");
    auto* respawner = corner->Get<ObjectRespawner>();
    EXPECT_NO_THROW(corner->SetActive(true));
    EXPECT_EQ(respawner->ControlledObject(), nullptr);
    EXPECT_NO_THROW(Steps(10));
    only->ReturnPickup();
    corner->SetActive(false);
    corner->SetActive(true);
    EXPECT_NE(respawner->ControlledObject(), nullptr) << "it never tried again";
}

// A point placing one of several things tells who listens of the vehicle it placed, found also on a part still
// switched off, and says nothing for anything else.
TEST_F(Pickups, APointOfSeveralTellsOfTheVehicleItPlacesAndOfNothingElse) {
    folder.Write("templates/van.yaml",
                 "children:\n  Hull:\n    active: false\n    components:\n"
                 "      VehicleStatus: {Faction: Civilian, Health: {Max: 400}}\n");
    StartStreet(
        "  VanCorner:\n    active: false\n    components:\n"
        "      MultipleObjectRespawner: {ObjectsPrefabArray: [templates/van.yaml]}\n"
        "  MoneyCorner:\n    active: false\n    components:\n"
        "      MultipleObjectRespawner: {ObjectsPrefabArray: [templates/money.yaml], ObjectType: Pickup}\n");
    for (const char* corner : {"VanCorner", "MoneyCorner"}) {
        SCOPED_TRACE(corner);
        engine::Object* point = Named(corner);
        auto* respawner = point->Get<MultipleObjectRespawner>();
        ASSERT_NE(respawner, nullptr);
        std::vector<VehicleStatus*> told;
        respawner->GetVehicleStatusEvent.Add(respawner, [&told](VehicleStatus* status) { told.push_back(status); });
        point->SetActive(true);
        engine::Object* placed = respawner->ControlledObject();
        ASSERT_NE(placed, nullptr);
        VehicleStatus* status = placed->FindInChildren<VehicleStatus>(true);
        if (status) {
            EXPECT_THAT(told, testing::ElementsAre(status));
        } else {
            EXPECT_TRUE(told.empty());
        }
        EXPECT_EQ(status != nullptr, std::string(corner) == "VanCorner");
    }
}

TEST_F(Pickups, AKilledPersonIsReplacedOnlyAfterTheWaitAndOnlyWhenItsPointIsEnabledAgain) {
    StartStreet(
        "  Corner:\n    active: false\n    components:\n"
        "      ObjectRespawner: {ObjectPrefab: templates/civilian.yaml, ObjectType: Entity, RespawnTime: 10}\n");
    engine::Object* corner = Named("Corner");
    auto* respawner = corner->Get<ObjectRespawner>();
    corner->SetActive(true);
    engine::Object* first = respawner->ControlledObject();
    ASSERT_NE(first, nullptr);
    // Gone with its sector: back at once on the next enabling.
    corner->SetActive(false);
    Pool().ReturnToPool(first);
    corner->SetActive(true);
    ASSERT_NE(respawner->ControlledObject(), nullptr);

    first->Get<HitEntity>()->OnHit(DamageType::Instant, nullptr, 1000, {}, {});
    EXPECT_EQ(respawner->ControlledObject(), nullptr);
    corner->SetActive(false);
    corner->SetActive(true);
    EXPECT_EQ(respawner->ControlledObject(), nullptr);
    Steps(510);
    EXPECT_EQ(respawner->ControlledObject(), nullptr);
    corner->SetActive(false);
    corner->SetActive(true);
    EXPECT_NE(respawner->ControlledObject(), nullptr);
}

TEST_F(Pickups, ACollectiblePaysOnceAndStaysGoneAfterARestart) {
    folder.Write("templates/bottle.yaml",
                 "components:\n  CollectionPickup: {CollectionType: Bottle}\n"
                 "  SphereCollider: {Radius: 0.5, IsTrigger: true}\n");
    const std::string scene =
        "  Collectibles:\n    components:\n"
        "      CollectionPickUpsManager: {collectionsContainer: /Tops, collectionTypesList: [Bottle]}\n"
        "  Tops:\n    children:\n"
        "      One: {active: false, components: {ObjectRespawner: {ObjectPrefab: templates/bottle.yaml}}}\n"
        "      Two: {active: false, components: {ObjectRespawner: {ObjectPrefab: templates/bottle.yaml}}}\n";
    StartStreet(scene);
    auto* collections = CollectionPickUpsManager::Instance();
    ASSERT_NE(collections, nullptr);
    EXPECT_EQ(collections->Total(CollectionTypes::Bottle), 2);
    engine::Object* one = Named("One");
    one->SetActive(true);
    auto* respawner = one->Get<ObjectRespawner>();
    ASSERT_NE(respawner->ControlledObject(), nullptr);
    respawner->ControlledObject()->Get<PickUp>()->TakePickUp();
    EXPECT_EQ(collections->Collected(CollectionTypes::Bottle), 1);
    EXPECT_EQ(collections->LastMessage(), "You have collected 1 / 2 of Bottle");

    Restart();
    collections = CollectionPickUpsManager::Instance();
    EXPECT_EQ(collections->Collected(CollectionTypes::Bottle), 1);
    Named("One")->SetActive(true);
    Named("Two")->SetActive(true);
    EXPECT_EQ(Named("One")->Get<ObjectRespawner>()->ControlledObject(), nullptr);
    EXPECT_NE(Named("Two")->Get<ObjectRespawner>()->ControlledObject(), nullptr);
}

TEST_F(Pickups, InRussianTheCollectionLineTakesItsFormatAndTheNameFromTheTable) {
    folder.Write("templates/bottle.yaml",
                 "components:\n  CollectionPickup: {CollectionType: Bottle}\n"
                 "  SphereCollider: {Radius: 0.5, IsTrigger: true}\n");
    // The standard font, which a language without a font of its own is given.
    folder.Write("ui/fonts/RobotoRegular.yaml",
                 "File: /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf\n");
    folder.Write("localization/EnLocalizationFile.csv", "Bottle;Bottle\n");
    folder.Write("localization/RuLocalizationFile.csv",
                 "You have collected {0} / {1} of {2};Собрано {0} из {1}: {2}\nBottle;бутылки\n");
    StartStreet(
        "  Localization: {components: {LocalizationManager: {}}}\n"
        "  Collectibles:\n    components:\n"
        "      CollectionPickUpsManager: {collectionsContainer: /Tops, collectionTypesList: [Bottle]}\n"
        "  Tops:\n    children:\n"
        "      One: {active: false, components: {ObjectRespawner: {ObjectPrefab: templates/bottle.yaml}}}\n");
    LocalizationManager::Instance()->ChangeLanguage(LanguageType::Ru);
    Named("One")->SetActive(true);
    Named("One")->Get<ObjectRespawner>()->ControlledObject()->Get<PickUp>()->TakePickUp();
    EXPECT_EQ(CollectionPickUpsManager::Instance()->LastMessage(), "Собрано 1 из 1: бутылки");
}

TEST_F(Pickups, TheLatestRequestForASectorWinsOverAnOlderRoutineStillWalkingIt) {
    StartStreet(
        "  Stash:\n    components:\n      StashManager: {ObjectsToManage: [/A, /B, /C]}\n"
        "  A: {position: [1, 0, 1]}\n  B: {position: [2, 0, 2]}\n  C: {position: [3, 0, 3]}\n");
    auto* stash = StashManager::Instance();
    ASSERT_NE(stash, nullptr);
    const int sector = stash->ObjectsMap().begin()->first;
    stash->SectorsToStash({sector});
    stash->SectorsToUnstash({sector});
    Frames(10);
    for (const char* name : {"A", "B", "C"}) EXPECT_TRUE(Named(name)->ActiveSelf()) << name;
}

// A sector of a city block's props and respawners is switched over a few frames, a bounded share each frame, never
// one object a frame (which took seconds over a block, so that a hero driving in met lamp posts still missing).
TEST_F(Pickups, ASectorFullOfObjectsSwitchesOverAFewFramesABoundedShareEachFrame) {
    constexpr int kObjects = 250;
    std::string objects = "  Stash:\n    components:\n      StashManager:\n        ObjectsToManage:\n";
    std::string placed;
    for (int i = 0; i < kObjects; ++i) {
        objects += fmt::format("          - /Prop{}\n", i);
        placed += fmt::format("  Prop{}: {{position: [{}, 0, {}]}}\n", i, 1 + i % 50, 1 + i / 50);
    }
    StartStreet(objects + placed);
    auto* stash = StashManager::Instance();
    ASSERT_NE(stash, nullptr);
    ASSERT_EQ(stash->ObjectsMap().size(), 1U) << "the props spill over into another sector";
    const int sector = stash->ObjectsMap().begin()->first;
    const auto off = [this] {
        int count = 0;
        for (int i = 0; i < kObjects; ++i) count += Named(fmt::format("Prop{}", i))->ActiveSelf() ? 0 : 1;
        return count;
    };
    ASSERT_EQ(off(), 0);
    stash->SectorsToStash({sector});
    int frames = 0;
    int last = off();
    EXPECT_GE(last, 1) << "the request's own frame switches nothing";
    while (last < kObjects && frames < kObjects) {
        EXPECT_LE(last, (frames + 1) * StashManager::kObjectsPerFrame) << "frame " << frames << " switched too many";
        Frames(1);
        ++frames;
        last = off();
    }
    EXPECT_EQ(last, kObjects);
    // 250 at 32 a frame: the request's frame and seven more, well under a second; one a frame took 249 more.
    EXPECT_LE(frames, 12);
}

/// A clock that moves on by a fixed step each time it is read, as a busy machine's would between two objects.
class SteppingClock : public engine::FakeClock {
public:
    explicit SteppingClock(double step) : step(step) {}
    double Monotonic() const override { return read += step; }

private:
    double step;
    mutable double read = 0;
};

// The time budget is the platform clock's: on one that stands still (a seeded unattended run) however small a
// budget leaves the count alone to limit a frame, so which objects are on follows the game and not the machine; on a
// moving one the budget still cuts a frame short.
TEST_F(Pickups, AFrameOfSwitchingIsCutShortByThePlatformClockAlone) {
    constexpr int kObjects = 100;
    struct Case {
        const char* Clock;
        double Step;  ///< seconds a reading moves the clock on
        int BudgetUs;
        int FirstFrame;  ///< objects the request's own frame switches
    };
    for (const Case& test :
         {Case{"standing still", 0, 1, StashManager::kObjectsPerFrame}, Case{"1 ms a reading", 0.001, 1500, 2}}) {
        SCOPED_TRACE(test.Clock);
        std::string objects = "  Stash:\n    components:\n      StashManager:\n        ObjectsToManage:\n";
        std::string placed;
        for (int i = 0; i < kObjects; ++i) {
            objects += fmt::format("          - /Prop{}\n", i);
            placed += fmt::format("  Prop{}: {{position: [{}, 0, {}]}}\n", i, 1 + i % 50, 1 + i / 50);
        }
        app.reset();
        clock = std::make_shared<SteppingClock>(test.Step);
        StartStreet(objects + placed);
        auto* stash = StashManager::Instance();
        ASSERT_NE(stash, nullptr);
        ASSERT_EQ(stash->ObjectsMap().size(), 1U);
        stash->FrameBudgetUs = test.BudgetUs;
        stash->SectorsToStash({stash->ObjectsMap().begin()->first});
        int off = 0;
        for (int i = 0; i < kObjects; ++i) off += Named(fmt::format("Prop{}", i))->ActiveSelf() ? 0 : 1;
        EXPECT_EQ(off, test.FirstFrame);
    }
}

/// Who drives or walks into a pickup: the hero on foot, a car while its health has his faction (by any of its
/// colliders, the roof among them, which carries no health of its own), nobody else.
TEST_F(Pickups, TheHeroOnFootOrInHisCarTakesAPickupAndNobodyElse) {
    const auto car = [](const char* name, float x, const char* faction) {
        return fmt::format(
            "  {}:\n    position: [{}, 0, 0]\n    components: {{Rigidbody: {{Mass: 1200, IsKinematic: true}}}}\n"
            "    children:\n"
            "      Hull:\n        position: [0, 0.55, 0]\n        components:\n"
            "          BoxCollider: {{Size: [1.8, 0.5, 4.4]}}\n"
            "          VehicleStatus: {{Faction: {}, Health: {{Max: 400}}}}\n"
            "      Roof: {{position: [0, 1.15, 0], components: {{BoxCollider: {{Size: [1.55, 0.6, 2.2]}}}}}}\n",
            name, x, faction);
    };
    StartStreet(
        "  Hero:\n    tag: Player\n    components:\n      Rigidbody: {Mass: 75, IsKinematic: true}\n"
        "      CapsuleCollider: {Radius: 0.3, Height: 1.8, Center: [0, 0.9, 0]}\n"
        "      Player: {Faction: Player}\n" +
        car("HisCar", 10, "Player") + car("TheirCar", 20, "Civilian"));
    Spawn("civilian", {30, 0, 0});
    const struct {
        const char* who;
        Vec3 at;
        bool taken;
    } cases[] = {
        {"the hero on foot", {0, 0.5f, 0}, true},
        {"his car, by its hull", {10, 0.5f, 1.5f}, true},
        {"his car, by its roof alone", {10, 1.35f, 0}, true},
        {"a civilian's car, by its hull", {20, 0.5f, 1.5f}, false},
        {"a civilian's car, by its roof", {20, 1.35f, 0}, false},
        {"a civilian on foot", {30, 0.5f, 0}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.who);
        const int money = PlayerInfoManager::Money();
        // Dropped where the body already stands: it is taken on the next physics steps or never.
        PickUp* drop = Drops().GenerateMoneyOnPoint(test.at);
        ASSERT_NE(drop, nullptr);
        Steps(5);
        EXPECT_EQ(Drops().PickupWasTaked(*drop), test.taken);
        EXPECT_EQ(Pool().IsInUse(drop->Owner()), !test.taken);
        // Paid once, though two colliders of a car may touch it.
        if (test.taken) {
            EXPECT_GE(PlayerInfoManager::Money() - money, PickUpManager::MinMoney);
            EXPECT_LE(PlayerInfoManager::Money() - money, PickUpManager::MaxMoney);
        } else {
            EXPECT_EQ(PlayerInfoManager::Money(), money);
        }
    }
}

// A body of flesh leaves money a metre behind it, and a metre ahead a kit while the player is at half health or less,
// else rounds of its gun's kind; the hero, that body's one kind in the game, leaves nothing.
TEST_F(Pickups, ABodyLeavesMoneyBehindAndAKitOrItsGunsRoundsAheadAndTheHeroNothing) {
    for (const char* size : {"Small", "Medium"}) {
        folder.Write(fmt::format("templates/kit{}.yaml", size),
                     fmt::format("components:\n  HealthPickup: {{HealthPackType: {}}}\n", size));
    }
    const auto body = [](std::string_view name, float x, bool gun) {
        std::string text =
            fmt::format("  {}:\n    position: [{}, 0, 0]\n    components:\n      Human: {{}}\n", name, x);
        if (!gun) return text;
        return text + fmt::format(
                          "      WeaponController: {{Weapons: [/{}/Pistol]}}\n    children:\n"
                          "      Pistol:\n        components: {{RangedWeapon: {{Type: Pistol, AmmoType: mm9}}}}\n"
                          "        children: {{Muzzle: {{}}}}\n",
                          name);
    };
    Start(
        "  Managers:\n    components:\n      PoolManager: {}\n      PlayerManager: {}\n"
        "      PickUpManager: {Pickups: [templates/money.yaml, templates/kit.yaml, templates/kitSmall.yaml, "
        "templates/kitMedium.yaml, templates/rounds.yaml]}\n"
        "  Hero:\n    position: [0, 0, -20]\n    components:\n      Rigidbody: {Mass: 75}\n"
        "      CapsuleCollider: {Radius: 0.3, Height: 1.8}\n      AnimationController: {}\n"
        "      Player: {Faction: Player}\n" +
        body("LowGunman", 0, true) + body("LowUnarmed", 10, false) + body("Gunman", 20, true) +
        body("Unarmed", 30, false));
    auto& hero = *Named("Hero")->Get<Player>();
    struct Case {
        const char* body;
        float playerHealth;
        const char* ahead;  // what lies a metre ahead of it, or nothing
    };
    const Case cases[] = {
        {"LowGunman", 50, "kit"}, {"LowUnarmed", 10, "kit"}, {"Gunman", 51, "rounds"}, {"Unarmed", 100, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        auto& victim = *Named(c.body)->Get<Human>();
        victim.Initialization(true, true);
        if (auto* weapons = victim.Get<WeaponController>()) weapons->InitWeapon(0);
        hero.Health.Setup(c.playerHealth, 100);
        const size_t before = Drops().DropedPickups().size();
        victim.OnHit(DamageType::Bullet, nullptr, 500, engine::kZero, engine::kForward);
        ASSERT_TRUE(victim.IsDead());
        const auto& dropped = Drops().DropedPickups();
        ASSERT_EQ(dropped.size() - before, c.ahead ? 2u : 1u);
        const Vec3 at = victim.Position();
        const PickUp* money = dropped[before].Get();
        EXPECT_NE(dynamic_cast<const MoneyPickup*>(money), nullptr);
        EXPECT_LT(engine::Distance(money->Position(), at - engine::kForward), 1e-3f) << "behind it";
        if (!c.ahead) continue;
        const PickUp* ahead = dropped[before + 1].Get();
        EXPECT_LT(engine::Distance(ahead->Position(), at + engine::kForward), 1e-3f);
        if (std::string_view(c.ahead) == "kit") {
            EXPECT_NE(dynamic_cast<const HealthPickup*>(ahead), nullptr);
        } else {
            const auto* rounds = dynamic_cast<const BulletsPickup*>(ahead);
            ASSERT_NE(rounds, nullptr);
            EXPECT_EQ(rounds->BulletType, AmmoTypes::mm9);
        }
    }
    const size_t before = Drops().DropedPickups().size();
    hero.Initialization(true, true);
    hero.OnHit(DamageType::Bullet, nullptr, 500, engine::kZero, engine::kForward);
    ASSERT_TRUE(hero.IsDead());
    EXPECT_EQ(Drops().DropedPickups().size(), before);
}

TEST_F(Pickups, TheStashsToolListsTheCitysObjectsRespawnersLightsAndEffectAreasOnceEach) {
    StartStreet(
        "  Stash:\n    components:\n      StashManager: {RootCity: /City, ObjectsToManage: [/Kept]}\n"
        "      StashHelper: {}\n"
        "  Kept: {}\n"
        "  City:\n    children:\n      Kiosk: {components: {CityObject: {}}}\n"
        "      Bench: {components: {BoxCollider: {}, PseudoDynamicObject: {}}}\n"
        "  Point: {active: false, components: {ObjectRespawner: {}}}\n"
        "  Light: {components: {TrafficLight: {}}}\n"
        "  Fire: {components: {BoxCollider: {IsTrigger: true}, EffectArea: {}}}\n"
        "  Elsewhere: {components: {CityObject: {}}}\n");
    auto* stash = StashManager::Instance();
    auto* helper = stash->Get<StashHelper>();
    ASSERT_NE(helper, nullptr);
    stash->ObjectsToManage = {Named("Kept"), Named("Point")};
    helper->UpdateObjects();
    helper->UpdateObjects();
    std::vector<std::string> names;
    for (const auto& entry : stash->ObjectsToManage) names.push_back(entry->Name);
    EXPECT_THAT(names, testing::ElementsAre("Kept", "Point", "Kiosk", "Bench", "Light", "Fire"));
}

class Props : public PeopleFixture {
protected:
    void SetUp() override {
        PeopleFixture::SetUp();
        folder.Write("data/lamp.yaml", "BodyMass: 190\nStayImpulse: 9000\nMaxVelocity: 75\n");
        StartStreet(
            "  Lamp:\n    position: [0, 2, 10]\n    components:\n"
            "      BoxCollider: {Size: [0.3, 4, 0.3]}\n      PseudoDynamicObject: {m_Config: data/lamp.yaml}\n"
            "  Props: {components: {PDOManager: {m_PdoConfigs: [data/lamp.yaml]}}}\n"
            "  Car:\n    position: [0, 1, 0]\n    components:\n"
            "      Rigidbody: {Mass: 1200}\n      BoxCollider: {Size: [1.8, 1.4, 4]}\n"
            "  Bench:\n    position: [20, 0.45, 10]\n    components:\n"
            "      BoxCollider: {Size: [1.6, 0.9, 0.6]}\n      HitEntity: {Health: {Max: 12}}\n"
            "      ComplexPseudoDynamicObject: {m_Config: data/lamp.yaml}\n");
        lamp = Named("Lamp")->Get<PseudoDynamicObject>();
        bench = Named("Bench")->Get<ComplexPseudoDynamicObject>();
    }
    PseudoDynamicObject* lamp = nullptr;
    ComplexPseudoDynamicObject* bench = nullptr;
};

TEST_F(Props, AnImpulseBelowTheThresholdLeavesTheLampAndOneAtItTopplesItWhileTheCarDrivesOn) {
    lamp->HandleCollision(8999, {0, 0, 7.5f}, Named("Car")->Get<engine::Rigidbody>(), {}, {0, 0, 1}, Named("Car"));
    EXPECT_FALSE(lamp->AlreadyDynamic());
    Steps(1);  // a blow of its own, not one more touch of the first
    lamp->HandleCollision(9000, {0, 0, 7.5f}, Named("Car")->Get<engine::Rigidbody>(), {}, {0, 0, 1}, Named("Car"));
    ASSERT_TRUE(lamp->AlreadyDynamic());
    ASSERT_NE(lamp->OwnRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(lamp->OwnRigidbody()->Mass(), 190);
    EXPECT_EQ(Named("Car")->Get<engine::Rigidbody>()->Velocity(), Vec3(0, 0, 7.5f));
    // A second knock only pushes.
    engine::Rigidbody* body = lamp->OwnRigidbody();
    lamp->ReplaceOnDynamic({0, 0, 1000}, {});
    EXPECT_EQ(lamp->OwnRigidbody(), body);
}

TEST_F(Props, AFastCarKnocksTheLampOverAndItStandsAgainWhenItsSectorReturns) {
    Named("Car")->Get<engine::Rigidbody>()->SetVelocity({0, 0, 20});
    Steps(40);
    ASSERT_TRUE(lamp->AlreadyDynamic());
    Steps(100);
    EXPECT_GT(engine::Distance(lamp->Position(), Vec3(0, 2, 10)), 0.5f);
    lamp->Owner().SetActive(false);
    Frames(1);
    lamp->Owner().SetActive(true);
    Frames(1);
    EXPECT_FALSE(lamp->AlreadyDynamic());
    EXPECT_EQ(lamp->Position(), Vec3(0, 2, 10));
    EXPECT_EQ(lamp->Owner().Get<engine::Rigidbody>(), nullptr);
}

// A prop's own animation stops while it lies knocked over and runs again once its sector brings it back standing;
// one found on the prop's object needs no naming.
TEST_F(Props, AnAnimatedPropStopsAnimatingWhenKnockedOverAndRunsAgainWhenItStandsOnReturn) {
    folder.Write("templates/sign.yaml", "components:\n  BoxCollider: {}\n  Animator: {}\n  PseudoDynamicObject: {}\n");
    engine::Object* sign = Pool().GetFromPool(*app->Assets().Get<engine::Template>("templates/sign.yaml"),
                                              Vec3(-10, 1, 10), engine::kIdentity);
    ASSERT_NE(sign, nullptr);
    Frames(1);
    auto* prop = sign->Get<PseudoDynamicObject>();
    engine::Animator* animation = sign->Get<engine::Animator>();
    ASSERT_EQ(prop->m_Animation.Get(), animation);
    EXPECT_TRUE(animation->Enabled());
    prop->ReplaceOnDynamic({0, 0, 500}, {});
    EXPECT_FALSE(animation->Enabled()) << "it animates as it tumbles";
    Steps(30);
    EXPECT_FALSE(animation->Enabled()) << "it started again while the prop lay on the ground";
    sign->SetActive(false);
    Frames(1);
    sign->SetActive(true);
    Frames(1);
    EXPECT_TRUE(animation->Enabled());
    EXPECT_EQ(sign->Position(), Vec3(-10, 1, 10));
}

TEST_F(Props, ATumblingPropNeverMovesFasterThanItsCap) {
    lamp->ReplaceOnDynamic({0, 0, 190 * 200.0f}, {});
    Steps(2);
    EXPECT_LE(engine::Length(lamp->OwnRigidbody()->Velocity()), 75.01f);
}

/// A bench whose health names no collider of its own is aimed at and measured by its box; without a broken model to
/// swap in, it falls over when killed, and is whole again when its sector returns.
TEST_F(Props, ABenchIsKnownByItsBoxAndWithoutABrokenModelFallsOverWhenKilled) {
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(bench->HitEntity->MainCollider.Get(), bench->Owner().Get<engine::BoxCollider>());
    bench->HitEntity->OnHit(DamageType::Instant, nullptr, 20, bench->Position(), {0, 0, 1});
    EXPECT_TRUE(bench->IsDead());
    EXPECT_TRUE(bench->AlreadyDynamic());
    EXPECT_TRUE(bench->Owner().ActiveSelf()) << "nothing took its place";
    bench->Owner().SetActive(false);
    Frames(1);
    bench->Owner().SetActive(true);
    Frames(1);
    EXPECT_FALSE(bench->IsDead());
    EXPECT_FALSE(bench->AlreadyDynamic());
}

/// A car fast enough to break the bench with the blow drives through where it stood, as through a toppled lamp,
/// rather than stopping dead against a bench that is no longer there.
TEST_F(Props, ACarThatBreaksTheBenchDrivesOnThroughIt) {
    engine::Rigidbody* car = Named("Car")->Get<engine::Rigidbody>();
    // Its nose a metre short of the bench, so that the ground has no time to brake it.
    car->Owner().SetPosition({20, 1, 7.7f});
    car->SetVelocity({0, 0, 16});
    Steps(10);
    ASSERT_TRUE(bench->IsDead()) << "the blow did not break it";
    EXPECT_GT(car->Velocity().z, 12) << "the car stopped against it";
    EXPECT_GT(car->Owner().Position().z, 9.5f) << "the car never got through";
}

// A body that meets two of a prop's boxes in one step strikes one blow: its impulses add up, and the harder touch is
// the damage; a touch in a later step, or by another body, is a blow of its own.
TEST_F(Props, OneBodyMeetingTwoOfAPropsBoxesInAStepStrikesOneBlow) {
    engine::Rigidbody* car = Named("Car")->Get<engine::Rigidbody>();
    lamp->HandleCollision(5000, {0, 0, 7.5f}, car, {}, {0, 0, 1}, Named("Car"));
    Steps(1);
    lamp->HandleCollision(5000, {0, 0, 7.5f}, car, {}, {0, 0, 1}, Named("Car"));
    EXPECT_FALSE(lamp->AlreadyDynamic()) << "two blows of a step each were added up";
    lamp->HandleCollision(5000, {0, 0, 7.5f}, car, {}, {0, 0, 1}, Named("Car"));
    EXPECT_TRUE(lamp->AlreadyDynamic()) << "the two boxes' impulses of one blow did not add up";

    const auto health = [&] { return bench->HitEntity->Health.Current; };
    bench->HandleCollision(100, {0, 0, 4}, car, {}, {0, 0, 1}, Named("Car"));
    bench->HandleCollision(100, {0, 0, 5}, car, {}, {0, 0, 1}, Named("Car"));
    bench->HandleCollision(100, {0, 0, 3}, car, {}, {0, 0, 1}, Named("Car"));
    EXPECT_FLOAT_EQ(health(), 12 - 5) << "one blow, as hard as its hardest touch";
    Steps(1);
    bench->HandleCollision(100, {0, 0, 3}, car, {}, {0, 0, 1}, Named("Car"));
    EXPECT_FLOAT_EQ(health(), 12 - 5 - 3) << "a blow of the next step";
    engine::Rigidbody* other = lamp->OwnRigidbody();
    ASSERT_NE(other, nullptr);
    bench->HandleCollision(100, {0, 0, 2}, other, {}, {0, 0, 1}, &other->Owner());
    EXPECT_FLOAT_EQ(health(), 12 - 5 - 3 - 2) << "another body's blow";
}

/// The bench as the game ships it, its seat and its backrest each a box, in the way of a car.
class ShippedBench : public CombatFixture {
protected:
    void SetUp() override {
        withShippedContent = true;
        Start(R"(  Bench: {extends: templates/world/props/Bench.yaml}
  Car:
    position: [0, 1, -20]
    components: {Rigidbody: {Mass: 1200}, BoxCollider: {Size: [1.8, 1.4, 4]}}
)");
    }
};

// A car that meets the backrest strikes the bench as one meeting the seat does, and one that meets both boxes at
// once strikes it once: a bench of one box broke only above about 45 km/h, whichever way it was hit.
TEST_F(ShippedBench, ACarBreaksItFromAnySideWhenFastAndStrikesItOnceWhenSlow) {
    struct Case {
        const char* what;
        Vec3 from, way;  ///< the car's middle, its nose a metre short of the bench, and the way it goes
        float speed;
        bool breaks;
    };
    for (const Case& c :
         {Case{"from behind, into the backrest", {0, 1, 3.32f}, {0, 0, -1}, 16, true},
          Case{"from behind, over the seat, into the backrest alone", {0, 1.2f, 3.32f}, {0, 0, -1}, 16, true},
          Case{"from the front, into the seat", {0, 1, -3.3f}, {0, 0, 1}, 16, true},
          Case{"along it, into both ends", {-2.8f, 1, 0}, {1, 0, 0}, 16, true},
          Case{"slowly from behind", {0, 1, 3.32f}, {0, 0, -1}, 7, false},
          Case{"slowly along it", {-2.8f, 1, 0}, {1, 0, 0}, 7, false}}) {
        SCOPED_TRACE(c.what);
        Restart();
        auto& bench = Get<ComplexPseudoDynamicObject>("Bench");
        auto& car = Get<engine::Rigidbody>("Car");
        car.Owner().SetPosition(c.from);
        car.SetVelocity(c.way * c.speed);
        Play(0.2f);
        EXPECT_EQ(bench.IsDead(), c.breaks) << "health left " << bench.HitEntity->Health.Current;
        if (!c.breaks) {
            EXPECT_GT(bench.HitEntity->Health.Current, 12 - c.speed * 1.05f) << "struck more than once";
            EXPECT_LT(bench.HitEntity->Health.Current, 12 - c.speed * 0.7f) << "hardly struck";
        }
    }
}

TEST(Turret, ThePitchIsHeldWithinItsLimitsEitherSide) {
    const std::pair<float, float> cases[] = {{5, 5}, {30, 10}, {0, 0}, {180, 180}, {350, -10}, {300, -25}};
    for (const auto& [in, out] : cases) EXPECT_FLOAT_EQ(LimitTurretPitch(in, 10, 25), out) << in;
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A combiner that draws with a renderer of its own draws the combined mesh, though it leaves its parts drawn too.
TEST_F(Pickups, ACombinerWithARendererOfItsOwnDrawsTheCombinedMesh) {
    StartStreet(
        "  Group:\n    components: {MeshRenderer: {Mesh: \"builtin:Cube\"}, MeshCombiner: {deactivateOldRenderers: "
        "false}}\n"
        "    children: {Part: {position: [3, 0, 0], components: {MeshRenderer: {Mesh: \"builtin:Cube\"}}}}\n");
    Frames(1);
    engine::Object* group = Named("Group");
    const auto* renderer = group->Get<engine::MeshRenderer>();
    const auto* collider = group->Get<engine::MeshCollider>();
    ASSERT_TRUE(renderer && collider && collider->Mesh());
    EXPECT_EQ(renderer->Mesh, collider->Mesh()) << "it still draws its old mesh";
    EXPECT_TRUE(Named("Part")->Get<engine::MeshRenderer>()->Enabled()) << "its parts were to stay drawn";
}

TEST(MeshCombining, EachPartKeepsItsOwnPlaceSeenFromTheCombiner) {
    // A combiner 10 m east turned a quarter; two one-vertex parts 2 m north and 3 m south of the world origin.
    const engine::Mat4 combiner = engine::Compose({10, 0, 0}, engine::Euler(0, 90, 0), engine::kOne);
    const engine::Mat4 north = engine::Compose({0, 0, 2}, engine::kIdentity, engine::kOne);
    const engine::Mat4 south = engine::Compose({0, 0, -3}, engine::kIdentity, engine::kOne);
    engine::Mesh part;
    part.Positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    part.Indices = {0, 1, 2};
    engine::Mesh combined;
    AppendMesh(combined, part, PartToCombiner(combiner, north));
    AppendMesh(combined, part, PartToCombiner(combiner, south));
    ASSERT_EQ(combined.Positions.size(), 6u);
    EXPECT_THAT(combined.Indices, testing::ElementsAre(0, 1, 2, 3, 4, 5));
    // Drawn by the combiner, every vertex is back where its part had it.
    const auto world = [&](size_t i) { return Vec3(combiner * glm::vec4(combined.Positions[i], 1)); };
    const float near = 1e-4f;
    EXPECT_LT(engine::Distance(world(0), Vec3(0, 0, 2)), near);
    EXPECT_LT(engine::Distance(world(1), Vec3(1, 0, 2)), near);
    EXPECT_LT(engine::Distance(world(3), Vec3(0, 0, -3)), near);
    EXPECT_LT(engine::Distance(world(5), Vec3(0, 1, -3)), near);
}

}  // namespace
}  // namespace game
