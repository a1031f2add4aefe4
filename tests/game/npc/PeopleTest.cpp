#include <algorithm>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "PeopleFixture.h"
#include "engine/assets/Assets.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Queries.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/EntityManager.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/explosions/Explosion.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SimpleHumanoidController.h"
#include "game/npc/controllers/SmartHumanoidAnimationController.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/controllers/SmartHumanoidWeaponController.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/ragdoll/RagdollDamageReciever.h"
#include "game/npc/ragdoll/RagdollDrowning.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/npc/sensors/TalkingObject.h"
#include "game/npc/sensors/VolumeSensor.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/npc/status/StaticObject.h"
#include "game/player/CharacterSensor.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/Transformer.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/pickups/PickUpManager.h"
#include "game/world/props/PseudoDynamicObject.h"
#include "game/world/respawn/ObjectRespawner.h"

namespace game {
namespace {

using Type = BaseNPC::NPCControllerType;
using engine::Vec3;

class People : public PeopleFixture {
protected:
    struct Person {
        engine::Object* object = nullptr;
        BaseNPC* npc = nullptr;
        HumanoidStatusNPC* status = nullptr;
    };
    Person Take(const std::string& name, const Vec3& at = engine::kZero) {
        Person person;
        person.object = Spawn(name, at);
        if (person.object == nullptr) return person;
        person.npc = person.object->Get<BaseNPC>();
        person.status = person.object->Get<HumanoidStatusNPC>();
        return person;
    }
    SmartHumanoidController* Smart(const Person& person) const {
        return dynamic_cast<SmartHumanoidController*>(person.npc->CurrentController());
    }
    /// A thug set on a civilian taken at `at`.
    struct Fight {
        Person thug;
        Person victim;
        SmartHumanoidController* smart = nullptr;  ///< his fighting controller, or null
    };
    Fight ThugOnto(const Vec3& at) {
        Fight fight{Take("thug"), Take("civilian", at)};
        fight.thug.npc->OnAlarm(fight.victim.status);
        fight.smart = Smart(fight.thug);
        return fight;
    }
    /// A thug taken and set to fight: his fighting controller, or null.
    SmartHumanoidController* Fighter() {
        const Person thug = Take("thug");
        if (!thug.npc) return nullptr;
        thug.npc->ChangeController(Type::Smart);
        return Smart(thug);
    }
    /// The hero 4 m along x, known to the players' rules as the one the people fight.
    Player& HeroAtTheRules() {
        engine::Object& hero = World().Create("Hero");
        hero.SetPosition({4, 0, 0});
        auto& player = hero.Add<Player>();
        player.Faction = Faction::Player;
        World().Create("Players").Add<PlayerManager>().Player = &player;
        return player;
    }
};

TEST_F(People, ANewPersonStandsQuietAndTheSameControllerIsKeptWhenAskedAgain) {
    StartStreet();
    const Person walker = Take("civilian");
    ASSERT_NE(walker.npc, nullptr);
    EXPECT_EQ(walker.npc->CurrentControllerType(), Type::Simple);
    BaseControllerNPC* first = walker.npc->CurrentController();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->CurrentControlledNpc(), walker.npc);
    EXPECT_EQ(first->Owner().Parent(), walker.object);

    BaseControllerNPC* again = nullptr;
    walker.npc->ChangeController(Type::Simple, again);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(first->IsInited());

    // A kind it has no template for is a designer's mistake, said plainly, and leaves it with none.
    EXPECT_THROW(
        {
            try {
                walker.npc->ChangeController(Type::Pedestrian);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Controller type 'Pedestrian' for NPC 'civilian(Clone)' not assigned!");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(walker.npc->CurrentController(), nullptr);
    EXPECT_FALSE(first->IsInited());
}

// The traffic makes a person it sets walking a pedestrian; the same copy taken again from the pool is a person of
// his own kind, quiet in his template's way, not the traffic's walker (this kind has no walker's controller at all).
TEST_F(People, APersonTakenAgainFromThePoolIsQuietInHisKindsWayNotTheTrafficsWalker) {
    StartStreet();
    const Person walker = Take("civilian");
    ASSERT_NE(walker.npc, nullptr);
    walker.npc->QuietControllerType = Type::Pedestrian;
    Pool().ReturnToPool(walker.object);
    Person again;
    ASSERT_NO_THROW(again = Take("civilian", {5, 0, 0}));
    ASSERT_EQ(again.npc, walker.npc) << "the pool made a new copy";
    EXPECT_EQ(again.npc->QuietControllerType, Type::Simple);
    EXPECT_EQ(again.npc->CurrentControllerType(), Type::Simple);
}

// A robot of the traffic unfolding out of its car stands still while it unfolds, its own controller held, and then
// comes out fighting whom its car chased.
TEST_F(People, ARobotUnfoldingOutOfItsCarHoldsItsControllerUntilItStandsThenFights) {
    StartStreet();
    const Person robot = Take("civilian");
    const Person chased = Take("thug", {6, 0, 0});
    ASSERT_NE(robot.npc->CurrentController(), nullptr);
    auto& shape = robot.object->Add<Transformer>();
    shape.timeToTransformation = 1;
    Steps(2);
    shape.currentForm = TransformerForm::Car;
    shape.Transform(nullptr, chased.status);
    ASSERT_TRUE(shape.Transformating());
    Steps(10);
    ASSERT_NE(robot.npc->CurrentController(), nullptr);
    EXPECT_FALSE(robot.npc->CurrentController()->Enabled()) << "it walks about while it unfolds";
    Steps(60);
    ASSERT_FALSE(shape.Transformating());
    EXPECT_EQ(shape.currentForm, TransformerForm::Robot);
    ASSERT_EQ(robot.npc->CurrentControllerType(), Type::Smart);
    EXPECT_TRUE(robot.npc->CurrentController()->Enabled());
    EXPECT_THAT(Smart(robot)->PersonalTargets(), testing::Contains(engine::Ref<HitEntity>(chased.status)));
}

TEST_F(People, AHitCivilianBecomesAFighterThatFleesItsAttacker) {
    StartStreet();
    const Person walker = Take("civilian");
    const Person thug = Take("thug", {3, 0, 0});
    walker.status->OnHit(DamageType::MeleeHit, thug.status, 5, Vec3(0, 1, 0), Vec3(1, 0, 0));
    ASSERT_EQ(walker.npc->CurrentControllerType(), Type::Smart);
    SmartHumanoidController* smart = Smart(walker);
    ASSERT_NE(smart, nullptr);
    EXPECT_THAT(smart->PersonalTargets(), testing::ElementsAre(engine::Ref<HitEntity>(thug.status)));
    Steps(30);
    EXPECT_EQ(smart->CurrentActionState(), ActionState::RunOut);
    EXPECT_TRUE(smart->MoveToDestination());
    EXPECT_FLOAT_EQ(smart->MoveSpeed(), smart->RunSpeed * SmartHumanoidController::RunOutSpeedCounter);
}

// Away from the attacker, whichever way the chase would have led, and a wall ahead turns her aside, never back.
TEST_F(People, AFleeingPersonRunsStraightAwayAndAWallAheadTurnsHerAsideButNeverBack) {
    StartStreet();
    // East of the thug and of the world's origin, where a chase with no way found would lead her.
    const Person walker = Take("civilian", {10, 0, 0});
    const Person thug = Take("thug", {7, 0, 0});
    walker.status->OnHit(DamageType::MeleeHit, thug.status, 5, Vec3(0, 1, 0), Vec3(1, 0, 0));
    SmartHumanoidController* smart = Smart(walker);
    ASSERT_NE(smart, nullptr);
    Steps(100);
    ASSERT_EQ(smart->CurrentActionState(), ActionState::RunOut);
    const Vec3 fled = walker.object->Position();
    // Turning round, she steps a little aside at first.
    EXPECT_GT(fled.x, 14) << "she stayed by him";
    EXPECT_LT(std::fabs(fled.z), 0.4f * (fled.x - 10)) << "she ran across";

    // Something stands ahead of her for a while, as a wall does while she turns along it.
    float leastAway = 1;
    Vec3 last = walker.object->Position();
    for (int frame = 0; frame < 40; ++frame) {
        smart->UpdateSensorInfo(SmartHumanoidController::HumanoidSensorType::Front);
        Steps(1);
        const Vec3 step = engine::Flat(walker.object->Position() - last);
        last = walker.object->Position();
        if (engine::Length(step) > 1e-3f) leastAway = std::min(leastAway, engine::Normalized(step).x);
    }
    EXPECT_GT(leastAway, -0.1f) << "she turned back towards him";
    EXPECT_GT(engine::Distance(walker.object->Position(), fled), 1) << "she stopped";
}

// The body slides while it moves and holds while it stands; a robot's smash looks for a robot or the player ahead.
TEST_F(People, AFightersBodyHoldsStillSlidesOnTheMoveAndGetsItsOwnFrictionBack) {
    StartStreet(
        "  Overhead: {position: [0, 3, 4], tag: Player, components: {BoxCollider: {Size: [4, 1, 1]}}}\n"
        "  Standing: {position: [6, 0, 4], tag: Player,\n"
        "             components: {CapsuleCollider: {Radius: 0.3, Height: 1.8, Center: [0, 0.9, 0]}}}\n");
    const Person thug = Take("thug");
    auto* capsule = thug.object->Get<engine::Collider>();
    ASSERT_NE(capsule, nullptr);
    const float own = capsule->Friction();
    thug.npc->ChangeController(Type::Smart);
    SmartHumanoidController* smart = Smart(thug);
    ASSERT_NE(smart, nullptr);
    SmartHumanoidAnimationController* motor = smart->AnimationController.Get();
    ASSERT_NE(motor, nullptr);
    Steps(2);
    EXPECT_FLOAT_EQ(capsule->Friction(), motor->HighFrictionMaterial) << "standing";
    const Person victim = Take("civilian", {0, 0, -15});
    thug.npc->OnAlarm(victim.status);
    Steps(30);
    ASSERT_TRUE(smart->MoveToDestination());
    EXPECT_FLOAT_EQ(capsule->Friction(), motor->ZeroFrictionMaterial) << "running";
    thug.npc->ChangeController(Type::Simple);
    EXPECT_FLOAT_EQ(capsule->Friction(), own);

    // A player of a person's size standing within 5 m ahead is found, though the ray starts inside the robot's own
    // body; something over his head, beside him or beyond reach is not.
    const Person robot = Take("thug", {6, 0, 0});
    robot.npc->ChangeController(Type::Smart);
    SmartHumanoidAnimationController* robotMotor = Smart(robot)->AnimationController.Get();
    robot.object->SetRotation(engine::kIdentity);
    EXPECT_TRUE(robotMotor->HasRobotInFront()) << "the player standing ahead";
    robot.object->SetPosition({0, 0, 0});
    EXPECT_FALSE(robotMotor->HasRobotInFront()) << "only overhead";
    robot.object->SetPosition({9, 0, 0});
    EXPECT_FALSE(robotMotor->HasRobotInFront()) << "beside";
    robot.object->SetPosition({6, 0, -2});
    EXPECT_FALSE(robotMotor->HasRobotInFront()) << "beyond reach";
}

// A fighter tipped over as he comes down on his feet (a shove, a jump off a slope) stands upright on the ground.
TEST_F(People, AFightersBodyTippedAsHeLandsStandsUprightOnTheGround) {
    StartStreet();
    const Person thug = Take("thug");
    thug.npc->ChangeController(Type::Smart);
    ASSERT_NE(Smart(thug), nullptr);
    Steps(2);
    thug.object->SetPose(thug.object->Position() + engine::kUp * 0.3f, engine::Euler(25, 60, -15));
    Steps(40);
    EXPECT_LT(engine::Angle(thug.object->Up(), engine::kUp), 1.0f) << "still tipped";
}

TEST_F(People, AFriendsAlarmChangesNothingButAFriendsBlowStillWakesAQuietPersonWithoutAGrudge) {
    StartStreet();
    const Person walker = Take("civilian");
    const Person other = Take("civilian", {2, 0, 0});
    walker.npc->OnAlarm(other.status);
    EXPECT_EQ(walker.npc->CurrentControllerType(), Type::Simple);
    walker.status->OnHit(DamageType::MeleeHit, other.status, 1, Vec3(0, 1, 0), Vec3(1, 0, 0));
    ASSERT_EQ(walker.npc->CurrentControllerType(), Type::Smart);
    EXPECT_TRUE(Smart(walker)->PersonalTargets().empty());
}

TEST(SmartTemper, ANeutralFleesAtThirtyPercentAndBelowACowardAlwaysAndAnAggressiveNever) {
    const struct {
        ActionType type;
        float health;
        bool flees;
    } cases[] = {
        {ActionType::Neutral, 31, false}, {ActionType::Neutral, 30, true},   {ActionType::Neutral, 5, true},
        {ActionType::Coward, 100, true},  {ActionType::Agressive, 1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ShouldFlee(c.type, c.health, 100), c.flees) << c.health;
    EXPECT_TRUE(PassesSightFilter(Relations::Hostile, false));
    EXPECT_FALSE(PassesSightFilter(Relations::Neutral, false));
    EXPECT_TRUE(PassesSightFilter(Relations::Neutral, true));
    EXPECT_FALSE(PassesSightFilter(Relations::Friendly, true));
}

TEST_F(People, AGrudgeIsChosenBeforeANearerSightingAndTheFirstOfEqualRangesWins) {
    StartStreet();
    SmartHumanoidController* smart = Fighter();
    ASSERT_NE(smart, nullptr);
    const Person near = Take("civilian", {2, 0, 0});
    const Person farLeft = Take("civilian", {-6, 0, 0});
    const Person farRight = Take("civilian", {6, 0, 0});
    smart->AddTarget(near.status, false);
    smart->AddTarget(farLeft.status, false);
    smart->AddTarget(farRight.status, false);
    float range = 0;
    EXPECT_EQ(smart->FindNearesEnemyTarget(range), near.status);
    smart->AddPersonalTarget(farRight.status);
    smart->AddPersonalTarget(farLeft.status);
    EXPECT_EQ(smart->FindNearesEnemyTarget(range), farRight.status);
    // The dead are dropped from every list.
    farRight.status->OnHit(DamageType::Instant, nullptr, 1000, Vec3(6, 1, 0), Vec3(1, 0, 0));
    EXPECT_EQ(smart->FindNearesEnemyTarget(range), farLeft.status);
    EXPECT_THAT(smart->TargetsInSight(), testing::Not(testing::Contains(engine::Ref<HitEntity>(farRight.status))));
}

TEST_F(People, AGrudgeWhoseCollidersAreOffAsTheHerosAtTheWheelIsStillChosenWhereHeIs) {
    StartStreet();
    SmartHumanoidController* smart = Fighter();
    ASSERT_NE(smart, nullptr);
    const Person seated = Take("civilian", {5, 0, 0});
    for (engine::Collider* collider : seated.status->Owner().GetAll<engine::Collider>()) collider->SetEnabled(false);
    smart->AddPersonalTarget(seated.status);
    float range = 0;
    EXPECT_EQ(smart->FindNearesEnemyTarget(range), seated.status);
    EXPECT_NEAR(range, 25, 1) << "he is 5 m off";
}

/// The hero gone out of play as he takes the wheel is fought on through the figure in the seat, whichever list held
/// him, and aimed at where he sits until then; an NPC gone out of play is dropped, however near.
TEST_F(People, TheHeroGoneIntoACarIsFoughtOnThroughHisFigureAtTheWheel) {
    StartStreet();
    Player& player = HeroAtTheRules();
    engine::Object& hero = player.Owner();
    engine::Object& car = World().Create("Car");
    car.SetPosition({4, 0, 1});
    engine::Object& seat = World().Create("Seat");
    seat.SetParent(&car, false);
    auto& figure = seat.Add<DriverStatus>();
    figure.Faction = Faction::Player;
    engine::Object& hull = World().Create("Hull");
    hull.SetParent(&car, false);
    hull.Add<VehicleSource>();
    auto& vehicle = car.Add<DrivableVehicle>();
    vehicle.CurrentDriver = &figure;
    auto& interactions = World().Create("Interactions").Add<PlayerInteractionsManager>();
    interactions.LastDrivableVehicle = &vehicle;
    interactions.inVehicle = true;
    const Person gone = Take("civilian", {2, 0, 0});

    for (const bool personal : {true, false}) {
        SCOPED_TRACE(personal ? "a grudge" : "a sighting");
        hero.SetActive(true);
        gone.object->SetActive(true);
        SmartHumanoidController* smart = Fighter();
        ASSERT_NE(smart, nullptr);
        for (HitEntity* target : {static_cast<HitEntity*>(&player), static_cast<HitEntity*>(gone.status)}) {
            if (personal) {
                smart->AddPersonalTarget(target);
            } else {
                smart->AddTarget(target, false);
            }
        }
        hero.SetActive(false);
        gone.object->SetActive(false);
        float range = 0;
        EXPECT_EQ(smart->FindNearesEnemyTarget(range), &player) << "the figure only joined the lists";
        const auto& listed = personal ? smart->PersonalTargets() : smart->TargetsInSight();
        EXPECT_THAT(listed, testing::Contains(engine::Ref<HitEntity>(&figure)));
        EXPECT_THAT(listed, testing::Not(testing::Contains(engine::Ref<HitEntity>(&player))));
        EXPECT_THAT(listed, testing::Not(testing::Contains(engine::Ref<HitEntity>(gone.status))));
        EXPECT_EQ(smart->FindNearesEnemyTarget(range), &figure);
    }
}

/// The hero knocked down is fought through his body, and once he has got up out of it, or while it lies still
/// active a moment after, the grudge is his again: a robot that had smashed him down stood by him with nobody to
/// fight.
TEST_F(People, AGrudgeHeldByTheBodyTheHeroGotUpOutOfIsHisAgain) {
    StartStreet();
    Player& player = HeroAtTheRules();
    engine::Object& hero = player.Owner();
    for (const bool stillShown : {true, false}) {
        SCOPED_TRACE(stillShown ? "the body still lies" : "the body put away");
        engine::Object& lying = World().Create("HeroRagdoll");
        lying.SetPosition({5, 0, 0});
        auto& body = lying.Add<RagdollStatus>();
        body.Init(100, 100, Defence{}, &hero, Faction::Player);
        SmartHumanoidController* smart = Fighter();
        ASSERT_NE(smart, nullptr);
        // His grudge passed to the body as he went down, the way the choice hands it on.
        smart->AddPersonalTarget(&body);
        // He gets up: the body is no longer a living one.
        body.DeInit();
        lying.SetActive(stillShown);
        float range = 0;
        smart->FindNearesEnemyTarget(range);
        EXPECT_THAT(smart->PersonalTargets(), testing::ElementsAre(engine::Ref<HitEntity>(&player)));
        EXPECT_EQ(smart->FindNearesEnemyTarget(range), &player);
        lying.Destroy();
    }
}

TEST_F(People, ABodyLyingOnTheGroundIsNoTargetWhetherItGetsUpOrNot) {
    StartStreet();
    SmartHumanoidController* smart = Fighter();
    ASSERT_NE(smart, nullptr);
    const Person knocked = Take("civilian", {2, 0, 0});
    const Person killed = Take("civilian", {3, 0, 0});
    const Person standing = Take("civilian", {8, 0, 0});
    Steps(5);
    engine::Object* lying = knocked.status->ReplaceOnRagdoll(true, engine::kZero);
    ASSERT_NE(lying, nullptr);
    killed.status->OnHit(DamageType::Instant, nullptr, 1000, Vec3(3, 1, 0), Vec3(1, 0, 0));
    ASSERT_EQ(InUse("ragdoll"), 2);
    std::vector<HitEntity*> bodies;
    for (auto* body : World().FindAllOfType<RagdollStatus>()) {
        if (body->Owner().ActiveInHierarchy()) bodies.push_back(body);
    }
    ASSERT_EQ(bodies.size(), 2u);
    // The bodies as grudges and sightings, as a blow from one or a sensor brushing one leaves them.
    for (HitEntity* body : bodies) {
        smart->AddPersonalTarget(body);
        smart->AddTarget(body, false);
    }
    smart->AddTarget(standing.status, false);
    float range = 0;
    EXPECT_EQ(smart->FindNearesEnemyTarget(range), standing.status);
    for (HitEntity* body : bodies) {
        EXPECT_THAT(smart->PersonalTargets(), testing::Not(testing::Contains(engine::Ref<HitEntity>(body))));
        EXPECT_THAT(smart->TargetsInSight(), testing::Not(testing::Contains(engine::Ref<HitEntity>(body))));
    }
}

TEST_F(People, AnArmouredCarsDriverIsTargetedThroughTheCarAndAnyOtherDriverHimself) {
    StartStreet();
    const auto seated = [&](const char* name, bool vulnerable, const Vec3& at) {
        engine::Object& car = World().Create(name);
        car.SetPosition(at);
        engine::Object& hull = World().Create("Hull");
        hull.SetParent(&car);
        hull.Add<VehicleSource>();
        VehicleStatus& body = hull.Add<VehicleStatus>();
        engine::Object& seat = World().Create("Seat");
        seat.SetParent(&car);
        DriverStatus& driver = seat.Add<DriverStatus>();
        driver.Faction = Faction::Player;
        driver.Vulnerable = vulnerable;
        car.Add<DrivableVehicle>();
        return std::pair<DriverStatus*, VehicleStatus*>{&driver, &body};
    };
    const auto [armoured, armour] = seated("Armoured", false, {4, 0, 0});
    const auto [open, openBody] = seated("Open", true, {-4, 0, 0});
    float range = 0;
    for (const auto& [driver, expected] : {std::pair<HitEntity*, HitEntity*>{armoured, armour}, {open, open}}) {
        SmartHumanoidController* smart = Fighter();
        ASSERT_NE(smart, nullptr);
        smart->AddPersonalTarget(driver);
        EXPECT_EQ(smart->FindNearesEnemyTarget(range), expected) << driver->Owner().Parent()->Name;
    }
    EXPECT_NE(openBody, nullptr);
}

TEST_F(People, AnArmedEnemyShootsAtRangeAndStrikesWithItsBatUpClose) {
    StartStreet();
    const auto [thug, victim, smart] = ThugOnto({0, 0, 8});
    ASSERT_NE(smart, nullptr);
    EXPECT_FLOAT_EQ(smart->RangeAttackDistance, 12);
    Steps(40);
    auto* weapons = smart->WeaponController.Get();
    EXPECT_EQ(weapons->CurrentArchetype(), WeaponArchetype::Ranged);
    EXPECT_LT(victim.status->Health.Current, 100);

    const Person second = Take("civilian", {0, 0, 1.5f});
    thug.npc->OnAlarm(second.status);
    Steps(60);
    EXPECT_EQ(weapons->CurrentArchetype(), WeaponArchetype::Melee);
    EXPECT_LT(second.status->Health.Current, 100);
}

// Out of rounds, a thug runs up to his victim and stops where his bat reaches, not pressed against her: he looks at her
// only every half second, and ran on for all of it into her body. He stops so whether he strikes or holds his blow.
TEST_F(People, AFighterComingUpToStrikeStopsAtArmsLengthAndStrikesFromThere) {
    StartStreet();
    const auto [thug, victim, smart] = ThugOnto({0, 0, 8});
    ASSERT_NE(smart, nullptr);
    const float armsLength = smart->MeleeAttackDistance - 2;
    float nearest = engine::kInfinity;
    float healthAtArmsLength = -1;
    for (int step = 0; step < 900; ++step) {
        victim.object->SetPosition({0, 0, 8});
        Steps(1);
        const auto* body = victim.object->Get<engine::Collider>();
        const float apart =
            engine::Distance(body->WorldBounds().ClosestPoint(thug.object->Position()), thug.object->Position());
        nearest = std::min(nearest, apart);
        if (healthAtArmsLength < 0 && apart < armsLength + 0.1f) healthAtArmsLength = victim.status->Health.Current;
    }
    ASSERT_EQ(smart->WeaponController->CurrentArchetype(), WeaponArchetype::Melee) << "never out of rounds";
    ASSERT_GE(healthAtArmsLength, 0) << "never came up to her";
    // Within the stride he slows down in.
    EXPECT_GT(nearest, armsLength - 0.25f) << "came " << nearest << " m up to her";
    EXPECT_LT(victim.status->Health.Current, healthAtArmsLength) << "never struck her from there";
}

// Nor does he let her come inside his reach as he strikes: she steps up against him and he steps back to arm's
// length, striking her still. Standing his ground, his swing went into her chest.
TEST_F(People, AFighterStrikingAFoeWhoStepsInsideHisReachStepsBackToArmsLength) {
    StartStreet();
    const Fight fight = ThugOnto({0, 0, 8});
    const Person& thug = fight.thug;
    const Person& victim = fight.victim;
    SmartHumanoidController* smart = fight.smart;
    ASSERT_NE(smart, nullptr);
    const float armsLength = smart->ArmsLength();
    const auto apart = [&] {
        const Vec3 from = thug.object->Position();
        return engine::Distance(victim.object->Get<engine::Collider>()->WorldBounds().ClosestPoint(from), from);
    };
    const auto melee = [&] { return smart->WeaponController->CurrentArchetype() == WeaponArchetype::Melee; };
    // Out of rounds and come up to her.
    for (int step = 0; step < 900 && !(melee() && apart() < armsLength + 0.1f); ++step) {
        victim.object->SetPosition({0, 0, 8});
        Steps(1);
    }
    ASSERT_TRUE(melee()) << "never out of rounds";
    ASSERT_LT(apart(), armsLength + 0.1f) << "never came up to her";
    // She steps against him, and stands there.
    const Vec3 in = engine::Normalized(engine::Flat(thug.object->Position() - Vec3(0, 0, 8)));
    const Vec3 close = engine::Flat(thug.object->Position()) - in * 0.65f;
    const float health = victim.status->Health.Current;
    float farthest = 0;
    Vec3 at = victim.object->Position();
    // Until she has stood there a second: his blows knock her out soon after.
    for (int step = 0; step < 90; ++step) {
        at += engine::ClampLength(close - at, 2 * engine::Time::kStep);
        victim.object->SetPosition(at);
        Steps(1);
        farthest = std::max(farthest, apart());
    }
    EXPECT_GT(apart(), armsLength - 0.1f) << "he stood " << apart() << " m from her, his reach inside her";
    EXPECT_LT(farthest, armsLength + 0.25f) << "he backed off " << farthest << " m from her";
    EXPECT_LT(victim.status->Health.Current, health) << "never struck her once she stood close";
}

// On his way round the hero to be seen, a fighter does not run into him or anybody else: one standing by his line he
// passes round at arm's length, the nearer way; one he already stands within arm's length of he steps away from; one
// behind him or far off leaves his way as it was. Run through, the people he passed had his fists in them.
TEST_F(People, AFighterGoingRoundToBeSeenPassesPeopleRoundAtArmsLength) {
    StartStreet();
    const auto [thug, victim, smart] = ThugOnto({0, 0, 8});
    ASSERT_NE(smart, nullptr);
    const Person bystander = Take("civilian", {0, 0, -20});
    ASSERT_NE(bystander.object, nullptr);
    const float reach = smart->ArmsLength();
    ASSERT_GT(reach, 0.5f);
    struct Case {
        const char* what;
        Vec3 at;      ///< where the bystander stands; the fighter is at the origin, making along +z
        bool turned;  ///< his way is turned from straight on
        float aside;  ///< the sign his way takes across x, 0 when it keeps straight on
        bool backs;   ///< his way leads back from the bystander
    };
    for (const Case& c :
         {Case{"by his line ahead", {0.35f, 0, reach + 0.3f}, true, -1, false},
          Case{"within arm's length ahead", {0.35f, 0, 0.6f}, true, -1, true},
          Case{"behind him", {0, 0, -1.2f}, false, 0, false}, Case{"far ahead", {0, 0, reach + 3}, false, 0, false}}) {
        SCOPED_TRACE(c.what);
        thug.object->SetPosition(engine::kZero);
        bystander.object->SetPosition(c.at);
        Steps(1);
        thug.object->SetPosition(engine::kZero);
        bystander.object->SetPosition(c.at);
        const Vec3 way = smart->PassPeopleBy({0, 0, 1});
        EXPECT_NEAR(engine::Length(way), 1, 1e-3f);
        if (!c.turned) {
            EXPECT_NEAR(way.z, 1, 1e-3f) << way.x;
            continue;
        }
        EXPECT_LT(way.z, 0.99f) << "kept straight on into him";
        EXPECT_GT(way.x * c.aside, 0.1f) << "went round him the far way: " << way.x;
        if (c.backs) {
            EXPECT_LT(way.z, 0) << "walked on into him";
        }
    }
}

// A fighter that waits to be seen shoots only while the player's camera shows it: never from behind the camera, not
// after a mere glimpse, not while the camera fades it as a body before its lens, and no longer than a moment once the
// camera turns away. Its victim is held in place, so that only the camera decides.
TEST_F(People, AFighterThatWaitsToBeSeenShootsOnlyOnceNoticedAndStopsWhenTheCameraTurnsAway) {
    StartStreet("  Eye: {tag: MainCamera, position: [0, 1.6, -6], components: {Camera: {}}}\n");
    app->Input().SetScreenSize({1280, 720});
    engine::Object* eye = Named("Eye");
    ASSERT_NE(eye, nullptr);
    const engine::Quat looking = engine::kIdentity;
    const engine::Quat away = engine::Euler(0, 180, 0);
    struct Look {
        const char* what;
        float lookingFor;  ///< seconds the camera shows the fighter, from the alarm
        float shotAfter;   ///< the victim is first hurt after this many seconds; 0 never
        float alpha = 1;   ///< how the camera draws it: below 1, faded see-through
    };
    for (const Look& look :
         {Look{"behind the camera", 0, 0}, Look{"a glimpse as the camera swings past", 0.6f, 0},
          Look{"in the picture", 6, game::SmartHumanoidController::kNoticedAfter},
          Look{"in the picture, faded", 6, 0, 0.4f}, Look{"in the picture, barely faded", 6, 0, 0.9f}}) {
        eye->SetRotation(away);
        const Person lurker = Take("lurker");
        auto* drawn = lurker.object->Get<engine::MeshRenderer>();
        if (!drawn) drawn = &lurker.object->Add<engine::MeshRenderer>();
        drawn->SetAlpha(look.alpha);
        const Person victim = Take("civilian", {0, 0, 8});
        lurker.npc->OnAlarm(victim.status);
        float firstHurt = 0;
        for (int step = 0; step < 300 && firstHurt == 0; ++step) {
            eye->SetRotation(step * engine::Time::kStep < look.lookingFor ? looking : away);
            victim.object->SetPosition({0, 0, 8});
            Steps(1);
            if (victim.status->Health.Current < 100) firstHurt = static_cast<float>(step) * engine::Time::kStep;
        }

        if (look.shotAfter == 0) {
            EXPECT_EQ(firstHurt, 0) << look.what << ": shot unseen";
        } else {
            EXPECT_GE(firstHurt, look.shotAfter) << look.what << ": shot before it could be noticed";
            EXPECT_GT(firstHurt, 0) << look.what << ": never shot";
        }
        drawn->SetAlpha(1);
        Pool().ReturnToPool(lurker.object);
        Pool().ReturnToPool(victim.object);
    }

    // Shooting in the picture, then the camera turns away, at any point of the fighter's slow tick: a moment more at
    // most, then not another shot. Both are held where they stand, so that the shots are all there is.
    for (const float turnAt : {1.6f, 1.7f, 1.8f, 1.9f, 2.0f}) {
        eye->SetRotation(looking);
        const Person lurker = Take("lurker");
        const Person victim = Take("civilian", {0, 0, 8});
        lurker.npc->OnAlarm(victim.status);
        const auto heldFor = [&](float seconds) {
            for (int step = 0; static_cast<float>(step) * engine::Time::kStep < seconds; ++step) {
                lurker.object->SetPosition(engine::kZero);
                victim.object->SetPosition({0, 0, 8});
                Steps(1);
            }
        };
        heldFor(turnAt);
        ASSERT_LT(victim.status->Health.Current, 100) << "no shot in the picture";
        eye->SetRotation(away);
        heldFor(static_cast<float>(game::SmartHumanoidController::kSeenFor) + 0.05f);
        const float health = victim.status->Health.Current;
        heldFor(4);
        EXPECT_EQ(victim.status->Health.Current, health) << "shot on with the camera turned away at " << turnAt << " s";
        Pool().ReturnToPool(lurker.object);
        Pool().ReturnToPool(victim.object);
    }
}

// A moment after the hero has got up, a robot, a fighter that waits to be seen, holds its bat up close to him: struck
// the moment he stood, he was thrown down time after time and never stood free. A thug strikes him then as at any
// other time, and the robot strikes him once he has stood long enough.
TEST_F(People, OnlyARobotSparesTheHeroJustUpItsBlows) {
    StartStreet();
    Player& player = HeroAtTheRules();
    engine::Object& hero = player.Owner();
    hero.Layer = engine::LayerNamed("Character");
    auto& capsule = hero.Add<engine::CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.8f);
    capsule.SetCenter({0, 0.9f, 0});
    player.MainCollider = &capsule;
    player.Ragdoll = app->Assets().Get<engine::Template>("templates/ragdoll.yaml");
    player.RagdollWakeUper = player.Ragdoll;
    struct Case {
        const char* fighter;
        bool justUp;
        bool struck;
    };
    for (const Case& c : {Case{"batbot", false, true}, Case{"thug", true, true}, Case{"batbot", true, false}}) {
        const std::string what = fmt::format("{} at him {}", c.fighter, c.justUp ? "just up" : "up long since");
        hero.SetPosition({0, 0, 1.5f});
        player.Health.Set(player.Health.Max);
        if (c.justUp) {
            ASSERT_NE(player.ReplaceOnRagdoll(true), nullptr);
            player.ClearCurrentRagdoll();
            hero.SetActive(true);
        }
        const float full = player.Health.Current;
        const Person fighter = Take(c.fighter);
        fighter.npc->OnAlarm(&player);
        ASSERT_NE(Smart(fighter), nullptr) << what;
        bool heldTheBat = false;
        for (int step = 0; step < 150; ++step) {
            hero.SetPosition({0, 0, 1.5f});
            Steps(1);
            heldTheBat = heldTheBat || Smart(fighter)->WeaponController->CurrentArchetype() == WeaponArchetype::Melee;
        }
        if (c.justUp) {
            ASSERT_LT(World().Time().Now() - player.RoseAt(), kRiseGrace) << what;
        }
        EXPECT_TRUE(heldTheBat) << what;
        EXPECT_EQ(player.Health.Current < full, c.struck) << what << ": health " << player.Health.Current;
        Pool().ReturnToPool(fighter.object);
    }
}

// A friend in the line of fire holds the shot back; the fighter steps sideways, facing its target, until the line is
// clear, and then shoots. A body that only played the side step on the spot would never get its shot.
TEST_F(People, AFighterWhoseShotAFriendBlocksStepsAsideUntilTheLineIsClearThenShoots) {
    StartStreet();
    const Person thug = Take("thug");
    const Person friendly = Take("thug", {0, 0, 4});
    const Person victim = Take("civilian", {0, 0, 8});
    thug.npc->OnAlarm(victim.status);
    SmartHumanoidController* smart = Smart(thug);
    ASSERT_NE(smart, nullptr);
    Steps(25);
    EXPECT_EQ(victim.status->Health.Current, 100) << "shot through his friend";
    Steps(75);
    const Vec3 at = thug.object->Position();
    EXPECT_GT(std::abs(at.x), 0.8f) << "never stepped aside";
    EXPECT_LT(std::abs(at.z), 1.5f) << "it steps across the line, not along it";
    EXPECT_EQ(friendly.status->Health.Current, 100);
    Steps(100);
    EXPECT_LT(victim.status->Health.Current, 100) << "the line was clear, but no shot came";
    const Vec3 toVictim = engine::Flat(victim.object->Position() - thug.object->Position());
    EXPECT_GT(engine::Dot(thug.object->Forward(), engine::Normalized(toVictim)), 0.9f) << "it faces its target";
}

// A gunman's line to his victim is clear only when nothing that stops a round lies between: a car's bonnet below his
// eyes stops it as a wall does, the victim's own body does not, nor the car the player sits in, whose seat takes the
// round.
TEST_F(People, AShotReachesItsTargetOnlyPastWhatStopsRounds) {
    StartStreet(
        "  Bonnet:\n    layer: BigDynamic\n    position: [0, 0.55, 4]\n    components:\n"
        "      BoxCollider: {Size: [3, 1.1, 1.5]}\n"
        "  Driven:\n    layer: BigDynamic\n    position: [20, 0.7, 4]\n    components:\n"
        "      BoxCollider: {Size: [3, 1.4, 1.5]}\n      Rigidbody: {Mass: 1200, IsKinematic: true}\n"
        "    children:\n      Seated: {tag: Player}\n");
    const Person victim = Take("civilian", {0, 0, 8});
    const Person beyond = Take("civilian", {20, 0, 8});
    Steps(1);
    const engine::LayerMask rounds =
        engine::MaskOf(engine::layers::kDefault) | engine::MaskOf(engine::layers::kBigDynamic);
    const engine::LayerMask ground = engine::MaskOf(engine::layers::kDefault);
    struct Line {
        const char* what;
        Vec3 from, to;
        HitEntity* target;
        engine::LayerMask blockers;
        bool reaches;
    };
    const Line lines[] = {
        {"over the bonnet", {0, 1.3f, 0.4f}, {0, 1.3f, 8}, victim.status, rounds, true},
        {"into the bonnet, held low", {0, 1.0f, 0.4f}, {0, 1.2f, 8}, victim.status, rounds, false},
        {"into the bonnet, which the ground's layers leave out",
         {0, 1.0f, 0.4f},
         {0, 1.2f, 8},
         victim.status,
         ground,
         true},
        {"into the victim's own body",
         {0, 1.2f, 0.4f},
         {0, 1.2f, 9},
         victim.status,
         rounds | engine::MaskOf(engine::layers::kCharacter),
         true},
        {"into the car the player sits in", {20, 1.0f, 0.4f}, {20, 1.2f, 8}, beyond.status, rounds, true},
    };
    for (const Line& line : lines)
        EXPECT_EQ(ShotReaches(line.from, line.to, *line.target, line.blockers), line.reaches) << line.what;
}

// A swing lands on the body it reaches, not on a bystander whose wide sensor it passes through.
TEST_F(People, ABatStrikesTheBodyItReachesAndNotABystandersSensor) {
    StartStreet();
    const Person thug = Take("thug");
    const Person victim = Take("civilian", {0, 0, 1.5f});
    const Person bystander = Take("civilian", {6, 0, 0});
    engine::Object& sight = bystander.object->AddChild("Sight");
    auto& sphere = sight.Add<engine::SphereCollider>();
    sphere.SetRadius(10);
    sphere.SetIsTrigger(true);
    thug.npc->OnAlarm(victim.status);
    ASSERT_NE(Smart(thug), nullptr);
    Steps(60);
    EXPECT_EQ(Smart(thug)->WeaponController->CurrentArchetype(), WeaponArchetype::Melee);
    EXPECT_LT(victim.status->Health.Current, 100) << "no blow landed";
    EXPECT_FLOAT_EQ(bystander.status->Health.Current, 100) << "the blow struck a sensor 6 m off";
}

TEST_F(People, AWeaponSetTakenAgainHasItsSpareAmmunitionBackAndEmptyGunsAreSkipped) {
    StartStreet();
    const Person thug = Take("thug");
    thug.npc->ChangeController(Type::Smart);
    SmartHumanoidWeaponController* weapons = Smart(thug)->WeaponController.Get();
    ASSERT_EQ(weapons->Weapons.size(), 2u);
    EXPECT_TRUE(weapons->ActivateWeaponByType(WeaponArchetype::Ranged));
    auto* pistol = dynamic_cast<RangedWeapon*>(weapons->CurrentWeapon());
    ASSERT_NE(pistol, nullptr);
    pistol->SetAmmoInCartridgeCount(0);
    pistol->AmmoOutOfCartridgeCount = 0;
    EXPECT_TRUE(weapons->ActivateWeaponByType(WeaponArchetype::Melee));
    EXPECT_FALSE(weapons->ActivateWeaponByType(WeaponArchetype::Ranged));
    EXPECT_EQ(weapons->CurrentArchetype(), WeaponArchetype::Melee);

    thug.npc->ChangeController(Type::Simple);
    thug.npc->ChangeController(Type::Smart);
    EXPECT_EQ(pistol->AmmoOutOfCartridgeCount, 4);
}

TEST_F(People, AGuardsTemperIsTheTemplatesAgainForTheNextBorrower) {
    StartStreet(
        "  Post:\n    active: false\n    components:\n"
        "      ObjectRespawner: {ObjectPrefab: templates/guardsman.yaml, ObjectType: Entity, SpawnGuardNpc: true}\n");
    engine::Object* post = Named("Post");
    post->SetActive(true);
    Frames(1);
    auto* respawner = post->Get<ObjectRespawner>();
    ASSERT_NE(respawner->ControlledObject(), nullptr);
    auto* guard = respawner->ControlledObject()->Get<BaseNPC>();
    auto* smart = dynamic_cast<SmartHumanoidController*>(guard->CurrentController());
    ASSERT_NE(smart, nullptr);
    EXPECT_TRUE(smart->IsFCKingManiac);
    guard->ChangeController(Type::Simple);
    EXPECT_FALSE(smart->IsFCKingManiac);
}

TEST_F(People, AGuardControllerBackInThePoolNoLongerGuardsThePlace) {
    StartStreet(
        "  Post:\n    active: false\n    components:\n"
        "      ObjectRespawner: {ObjectPrefab: templates/guardsman.yaml, ObjectType: Entity, SpawnGuardNpc: true}\n"
        "  Yard:\n    components:\n      VolumeSensor: {respawners: [/Post]}\n");
    Named("Post")->SetActive(true);
    Frames(1);
    auto* volume = Named("Yard")->Get<VolumeSensor>();
    ASSERT_EQ(volume->Guards().size(), 1u);
    auto* guard = Named("Post")->Get<ObjectRespawner>()->ControlledObject()->Get<BaseNPC>();
    guard->ChangeController(Type::Simple);
    EXPECT_TRUE(volume->Guards().empty());
    // Back to his post after a fight, he guards it again the next time he takes up arms, a maniac as before.
    guard->ChangeController(Type::Smart);
    auto* again = dynamic_cast<SmartHumanoidController*>(guard->CurrentController());
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(volume->Guards().size(), 1u) << "he stopped guarding after his first fight";
    EXPECT_EQ(volume->Guards().front().Get(), again);
    EXPECT_TRUE(again->IsFCKingManiac);
    // Gone to the pool, he is no one's guard, and his post's next guard is the only one.
    Pool().ReturnToPool(&guard->Owner());
    EXPECT_TRUE(volume->Guards().empty());
}

TEST_F(People, ACarParkedOnTheGuardedPlaceIsNoIntruderButItsDriverIs) {
    const std::string car =
        "    position: [0, 0.8, 40]\n    components:\n      BoxCollider: {Size: [1.8, 1.4, 4]}\n"
        "      Rigidbody: {Mass: 1200, IsKinematic: true}\n      DrivableVehicle: {VehicleControllerPrefab: "
        "templates/simple.yaml}\n"
        "      VehicleStatus: {Health: {Max: 500}}\n      VehicleSource: {}\n";
    StartStreet(
        "  Post:\n    active: false\n    components:\n"
        "      ObjectRespawner: {ObjectPrefab: templates/guardsman.yaml, ObjectType: Entity, SpawnGuardNpc: true}\n"
        "  Yard:\n    position: [0, 1, 8]\n    components:\n"
        "      BoxCollider: {Size: [10, 2, 10], IsTrigger: true}\n      VolumeSensor: {respawners: [/Post]}\n"
        "  Parked:\n" +
        car + "  Driven:\n" + car + "  Seat: {components: {DriverStatus: {Faction: Civilian}}}\n");
    Named("Post")->SetActive(true);
    Frames(1);
    auto* guard = dynamic_cast<SmartHumanoidController*>(
        Named("Post")->Get<ObjectRespawner>()->ControlledObject()->Get<BaseNPC>()->CurrentController());
    ASSERT_NE(guard, nullptr);
    Named("Parked")->SetPosition({-3, 0.8f, 8});
    Steps(3);
    EXPECT_TRUE(guard->PersonalTargets().empty()) << "nobody sits in it";
    EXPECT_TRUE(guard->SecondaryTargets().empty());

    auto* seat = Named("Seat")->Get<DriverStatus>();
    Named("Driven")->Get<DrivableVehicle>()->CurrentDriver = seat;
    Named("Driven")->SetPosition({3, 0.8f, 8});
    Steps(3);
    EXPECT_THAT(guard->SecondaryTargets(), testing::Contains(engine::Ref<HitEntity>(seat)));
    EXPECT_THAT(guard->PersonalTargets(),
                testing::Not(testing::Contains(engine::Ref<HitEntity>(Named("Driven")->Get<VehicleStatus>()))));
}

TEST_F(People, TheSearchHandsBackToTheQuietControllerAndStopsThere) {
    StartStreet();
    const Person walker = Take("civilian");
    const Person thug = Take("thug", {30, 0, 0});
    walker.status->OnHit(DamageType::MeleeHit, thug.status, 1, Vec3(0, 1, 0), Vec3(1, 0, 0));
    ASSERT_EQ(walker.npc->CurrentControllerType(), Type::Smart);
    // The attacker vanishes. The wait before searching falls by a physics step each half second, so it lasts
    // 12.5 s; then three seconds of searching, and the person is quiet again.
    Pool().ReturnToPool(thug.object);
    Steps(700);
    EXPECT_EQ(walker.npc->CurrentControllerType(), Type::Smart);
    Steps(200);
    EXPECT_EQ(walker.npc->CurrentControllerType(), Type::Simple);
    EXPECT_EQ(InUse("smart"), 0);
}

// Seeing a foe again does not restart the search's three seconds: taken up again, it ends at once.
TEST_F(People, ASearchTakenUpAgainCountsFromItsFirstStart) {
    StartStreet();
    const Person walker = Take("civilian");
    const Person thug = Take("thug", {30, 0, 0});
    walker.status->OnHit(DamageType::MeleeHit, thug.status, 1, Vec3(0, 1, 0), Vec3(1, 0, 0));
    Pool().ReturnToPool(thug.object);
    Steps(725);  // the 12.5 s wait, and two seconds of searching
    ASSERT_EQ(walker.npc->CurrentControllerType(), Type::Smart);
    const Person other = Take("thug", {-30, 0, 0});
    walker.status->OnHit(DamageType::MeleeHit, other.status, 1, Vec3(0, 1, 0), Vec3(-1, 0, 0));
    Steps(30);
    ASSERT_EQ(walker.npc->CurrentControllerType(), Type::Smart);
    Pool().ReturnToPool(other.object);
    Steps(675);  // the wait again, and the first tick of searching
    EXPECT_EQ(walker.npc->CurrentControllerType(), Type::Simple);
}

TEST_F(People, AFullPoolLeavesThePersonWithoutAControllerInsteadOfANullOne) {
    StartStreet();
    CapPool("smart", 0);
    const Person walker = Take("civilian");
    BaseControllerNPC* controller = nullptr;
    EXPECT_NO_THROW(walker.npc->ChangeController(Type::Smart, controller));
    EXPECT_EQ(controller, nullptr);
    EXPECT_EQ(walker.npc->CurrentControllerType(), Type::None);
    EXPECT_NO_THROW(Steps(10));
}

// With every copy of its weapon set in use, an armed fighter fights with bare hands rather than with a null set.
TEST_F(People, AFullPoolOfWeaponSetsLeavesAFighterBareHanded) {
    StartStreet();
    CapPool("gunset", 0);
    const Person thug = Take("thug");
    const Person victim = Take("civilian", {0, 0, 1.5f});
    EXPECT_NO_THROW(thug.npc->OnAlarm(victim.status));
    SmartHumanoidController* smart = Smart(thug);
    ASSERT_NE(smart, nullptr);
    EXPECT_EQ(smart->WeaponController->CurrentWeaponSet(), nullptr);
    EXPECT_EQ(smart->WeaponController->CurrentWeapon(), nullptr);
    EXPECT_NO_THROW(Steps(60));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The size of an impact knocks down, whichever way the bodies move; only one closing in does harm, and none heals.
TEST(NpcBodies, ABodyFromBehindHitsTwiceAsHardAndOneMovingAwayKnocksDownWithoutHarm) {
    const engine::Vec3 forward(0, 0, 1);
    const engine::Vec3 normal(0, 0, 1);  // into the person, from behind
    const struct {
        engine::Vec3 velocity;
        engine::Vec3 normal;
        bool big;
        float impact;
        bool down;
        float damage;
    } cases[] = {
        {{0, 0, 6}, normal, false, 12, true, 12},    // from behind: doubled, enough to knock down
        {{0, 0, -6}, -normal, false, 6, false, 6},   // from the front: as it is, too little
        {{0, 0, -6}, -normal, true, 18, true, 18},   // a big body: tripled
        {{0, 0, -6}, normal, false, -6, false, 0},   // leaving slowly: nothing
        {{0, 0, -6}, normal, true, -18, true, 0},    // a big body leaving fast: down, but no heal
        {{0, 0, 12}, -normal, false, -24, true, 0},  // one from behind, its normal the other way: doubled too
        {{0, 0, -9.9f}, -normal, false, 9.9f, false, 9.9f},
    };
    for (const auto& c : cases) {
        const float impact = CollisionImpact(c.velocity, c.normal, forward, c.big);
        EXPECT_FLOAT_EQ(impact, c.impact) << c.velocity.z << (c.big ? " big" : "");
        EXPECT_EQ(KnocksDown(impact), c.down) << impact;
        EXPECT_FLOAT_EQ(CollisionDamage(impact), c.damage) << impact;
    }
}

TEST(NpcBodies, ADeathDropsMoneyOnlyWhileThePlayerHasMoreThanAQuarterOfHisHealth) {
    const struct {
        float health, healthStat, armorStat, draw;
        bool kit, armor, money;
    } cases[] = {
        {25.01f, 0, 0, 0.99f, false, false, true},  // stats at 0: thresholds 1, nothing but money
        {25, 0, 0, 0.99f, false, false, false},     // exactly a quarter: no money
        {80, 50, 50, 0.01f, true, true, true},      // stats at 50: any draw above 0 drops
        {10, 50, 25, 0.4f, true, false, false},     // low health: kits and armour still, no money
    };
    for (const auto& c : cases) {
        const DropDecision drop = DecideDrop(c.health, 100, c.healthStat, c.armorStat, c.draw, c.draw, false, false);
        EXPECT_EQ(drop.HealthPack, c.kit) << c.health;
        EXPECT_EQ(drop.BodyArmor, c.armor) << c.health;
        EXPECT_EQ(drop.Money, c.money) << c.health;
    }
    // A transformers game drops energy from its robots and nothing from anyone else.
    EXPECT_TRUE(DecideDrop(80, 100, 50, 50, 0.9f, 0.9f, true, true).Energy);
    const DropDecision other = DecideDrop(80, 100, 50, 50, 0.9f, 0.9f, false, true);
    EXPECT_FALSE(other.Money || other.HealthPack || other.BodyArmor || other.Energy);
}

TEST_F(People, AClippedPersonFallsAndGetsUpAndALethalBlowLeavesOneCorpseAndADrop) {
    StartStreet();
    const Person walker = Take("civilian", {0, 0, 0});
    Steps(5);
    // A glancing knock: down as a ragdoll, up again once the body rests.
    walker.status->OnCollision({0, 0, -12}, {0, 0, -1}, {0, 1, 0.3f}, nullptr);
    EXPECT_FALSE(walker.object->ActiveSelf());
    EXPECT_EQ(InUse("ragdoll"), 1);
    EXPECT_LT(walker.status->Health.Current, 100);
    Steps(300);
    EXPECT_TRUE(walker.object->ActiveSelf());
    EXPECT_FALSE(walker.status->IsDead());
    EXPECT_EQ(InUse("ragdoll"), 0);

    // A killing one: a single body lies there, the person goes back to the pool, and money is dropped.
    walker.status->OnCollision({0, 0, -300}, {0, 0, -1}, {0, 1, 0.3f}, nullptr);
    EXPECT_TRUE(walker.status->IsDead());
    EXPECT_EQ(InUse("ragdoll"), 1);
    EXPECT_FALSE(Pool().IsInUse(*walker.object));
    EXPECT_EQ(InUse("money"), 1);
    EXPECT_TRUE(EntityManager::Instance().EntityWasKilled(walker.status));
    Steps(300);
    EXPECT_EQ(InUse("ragdoll"), 0);
}

// A body that bounces off a person at speed knocks her down as one driving into her does, but it takes no health,
// nor gives any.
TEST_F(People, ABodyLeavingAPersonAtSpeedKnocksHerDownAndLeavesHerHealthAsItWas) {
    StartStreet();
    const Person walker = Take("civilian", {0, 0, 0});
    Steps(5);
    walker.status->Health.Current = 60;
    walker.status->OnCollision({0, 0, 12}, {0, 0, -1}, {0, 1, 0.3f}, nullptr);
    EXPECT_FALSE(walker.object->ActiveSelf()) << "she still stands";
    EXPECT_EQ(InUse("ragdoll"), 1);
    EXPECT_FLOAT_EQ(walker.status->Health.Current, 60);
    EXPECT_FALSE(walker.status->IsDead());
}

/// A closed box of faces `size` across about its middle, each facing out.
std::shared_ptr<engine::Mesh> Shell(const Vec3& size) {
    auto mesh = std::make_shared<engine::Mesh>();
    const Vec3 half = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            Vec3 middle = engine::kZero;
            Vec3 u = engine::kZero;
            Vec3 v = engine::kZero;
            middle[axis] = side * half[axis];
            u[(axis + 1) % 3] = half[(axis + 1) % 3];
            v[(axis + 2) % 3] = half[(axis + 2) % 3];
            if (side < 0) std::swap(u, v);
            const auto first = static_cast<uint32_t>(mesh->Positions.size());
            mesh->Positions.insert(mesh->Positions.end(),
                                   {middle - u - v, middle + u - v, middle + u + v, middle - u + v});
            mesh->AddQuad(first, first + 1, first + 2, first + 3);
        }
    }
    mesh->Apply();
    return mesh;
}

// A death drops money a metre to the body's right; against a wall it lands on the open side, never inside it.
TEST_F(People, ADropLandsClearOfTheWallTheBodyLiesAgainst) {
    struct Case {
        const char* what;
        float wallAt;        // the wall's middle, metres to the right of the body
        float thickness;     // its own, across
        bool baked = false;  // a house as the city comes, one mesh: a shell that nothing overlaps inside
    };
    StartStreet();
    float x = -40;
    for (const Case c :
         {Case{"no wall near", 6, 1}, Case{"a wall half a metre off", 0.9f, 1},
          Case{"lying half in a wall", 0.4f, 1.2f}, Case{"lying a hand off a house's front", 0.25f + 1.5f, 3, true}}) {
        SCOPED_TRACE(c.what);
        // Each one on his own stretch of the street, far from the last.
        const Vec3 at(x += 25, 0, 0);
        const Person walker = Take("civilian", at);
        ASSERT_NE(walker.status, nullptr);
        Steps(5);
        const Vec3 right = walker.status->Right();
        engine::Object& wall = World().Create("wall");
        wall.SetPosition(at + right * c.wallAt + Vec3(0, 1.5f, 0));
        wall.SetRotation(walker.object->Rotation());
        const Vec3 size(c.thickness, 3, 4);
        if (c.baked) {
            wall.Add<engine::MeshCollider>().SetMesh(Shell(size));
        } else {
            wall.Add<engine::BoxCollider>().SetSize(size);
        }
        Steps(1);
        walker.status->OnHit(DamageType::Instant, nullptr, 500, Vec3(0, 1, 0), Vec3(1, 0, 0));
        ASSERT_TRUE(walker.status->IsDead());
        engine::Object* money = nullptr;
        World().VisitRoots([&](engine::Object& root) {
            root.Visit([&](engine::Object& object) {
                if (object.Name == "money(Clone)" && object.ActiveInHierarchy() && Pool().IsInUse(object) &&
                    engine::Distance(object.Position(), at) < 5)
                    money = &object;
            });
        });
        ASSERT_NE(money, nullptr);
        const Vec3 drop = money->Position() - at;
        const float across = engine::Dot(drop, right);
        EXPECT_TRUE(across < c.wallAt - c.thickness / 2 - 0.3f || across > c.wallAt + c.thickness / 2)
            << "in the wall, " << across << " m to the right";
        EXPECT_NEAR(engine::Length(engine::Flat(drop)), 1, 0.1f) << "not beside the body";
        if (c.wallAt > 3) {
            EXPECT_NEAR(across, 1, 0.01f) << "moved with no wall in the way";
        }
    }
}

// Someone no knock throws down stays on his feet when a car clips him, but killed he still falls as a corpse.
TEST_F(People, SomeoneWhomNoKnockThrowsDownStillFallsAsACorpseWhenKilled) {
    StartStreet();
    const Person walker = Take("civilian", {0, 0, 0});
    walker.status->Ragdollable = false;
    Steps(5);
    walker.status->OnCollision({0, 0, -12}, {0, 0, -1}, {0, 1, 0.3f}, nullptr);
    EXPECT_TRUE(walker.object->ActiveSelf()) << "knocked down";
    EXPECT_EQ(InUse("ragdoll"), 0);
    walker.status->OnHit(DamageType::Instant, nullptr, 500, Vec3(0, 1, 0), Vec3(1, 0, 0));
    ASSERT_TRUE(walker.status->IsDead());
    EXPECT_EQ(InUse("ragdoll"), 1) << "no body lies there";
    EXPECT_FALSE(walker.object->ActiveSelf());
}

// A car turning into someone hits him with its swinging nose though its middle barely moves towards him: he falls
// rather than being shoved along in front of it.
TEST_F(People, SomeoneTheNoseOfATurningCarSwingsIntoFalls) {
    StartStreet();
    const Person walker = Take("civilian", {0, 0, 0});
    Steps(5);
    engine::Object& car = World().Create("car");
    car.Layer = engine::LayerNamed("BigDynamic");
    car.SetPosition({1.8f, 1.2f, -1.3f});
    car.Add<engine::BoxCollider>().SetSize({4, 0.8f, 1.6f});
    auto& body = car.Add<engine::Rigidbody>();
    body.SetMass(1200);
    // Its near end swings towards him at 5 m/s.
    body.SetAngularVelocity({0, 2.5f, 0});
    Steps(10);
    EXPECT_FALSE(walker.object->ActiveSelf()) << "he was shoved, not knocked down";
    EXPECT_EQ(InUse("ragdoll"), 1);
}

TEST_F(People, ANamedThingThePlayerHurtsIsACrimeAndItsTemplateIsFoundByName) {
    folder.Write("templates/kiosk.yaml",
                 "components:\n  StaticObject: {ObjectName: Kiosk, Faction: Civilian, Health: {Max: 50}}\n");
    folder.Write("templates/stall.yaml", "components:\n  StaticObject: {ObjectName: Kiosk, Health: {Max: 80}}\n");
    folder.Write("templates/mast.yaml", "components:\n  StaticObject: {ObjectName: Mast}\n");
    StartStreet(
        "  Registry:\n    components:\n      StaticObjectController:\n"
        "        Prefabs: [templates/kiosk.yaml, templates/stall.yaml, templates/mast.yaml]\n"
        "  Hero: {components: {HitEntity: {Faction: Player}}}\n");
    Frames(1);
    const StaticObject* kiosk = StaticObjectController::GetObjectByName("Kiosk");
    ASSERT_NE(kiosk, nullptr);
    EXPECT_FLOAT_EQ(kiosk->Health.Max, 50) << "the first of equal names is kept";
    EXPECT_NE(StaticObjectController::GetObjectByName("Mast"), nullptr);
    EXPECT_EQ(StaticObjectController::GetObjectByName("Bridge"), nullptr);

    auto* thing = Spawn("kiosk")->Get<StaticObject>();
    thing->Initialization(true, true);
    auto* hero = Named("Hero")->Get<HitEntity>();
    const float before = FactionsManager::Instance().GetPlayerRelationsValue(Faction::Police);
    thing->OnHit(DamageType::MeleeHit, hero, 20, Vec3(0, 1, 0), Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(thing->Health.Current, 30);
    EXPECT_LT(FactionsManager::Instance().GetPlayerRelationsValue(Faction::Police), before);
}

TEST_F(People, TheHerosOwnBodyKnockingSomeoneDownIsNoCrimeOfHis) {
    StartStreet("  Hero: {components: {Player: {Faction: Player}}, children: {Body: {}}}\n");
    const Person walker = Take("civilian", {0, 0, 0});
    Steps(5);
    engine::Object* body = Named("Body");
    ASSERT_NE(body, nullptr);
    FactionsManager& factions = FactionsManager::Instance();
    const float before = factions.GetPlayerRelationsValue(Faction::Police);
    // Sprinting or flying into a person: down he goes, but nobody drove into him.
    walker.status->OnCollision({0, 0, -12}, {0, 0, -1}, {0, 1, 0.3f}, body);
    EXPECT_FALSE(walker.object->ActiveSelf()) << "knocked down all the same";
    EXPECT_EQ(walker.status->LastHitOwner.Get(), nullptr);
    EXPECT_FLOAT_EQ(factions.GetPlayerRelationsValue(Faction::Police), before);
    Steps(300);
    ASSERT_TRUE(walker.object->ActiveSelf());
    // Nor is a blow hard enough to kill.
    walker.status->OnCollision({0, 0, -300}, {0, 0, -1}, {0, 1, 0.3f}, body);
    EXPECT_TRUE(walker.status->IsDead());
    EXPECT_FLOAT_EQ(factions.GetPlayerRelationsValue(Faction::Police), before);
}

TEST_F(People, TheRopeFellsAPersonWhoTurnsFighterAndIsYankedTowardsThePuller) {
    StartStreet();
    const Person walker = Take("civilian", {0, 0, 10});
    engine::Object& puller = World().Create("Puller");
    auto& pull = puller.Add<engine::Rigidbody>();
    Steps(2);
    engine::RaycastHit hold;
    hold.Point = Vec3(0, 1.2f, 10);
    hold.Normal = Vec3(0, 0, -1);
    walker.status->Drag(hold, pull);
    EXPECT_EQ(walker.npc->CurrentControllerType(), Type::Smart);
    EXPECT_TRUE(Smart(walker)->ChangeOnDummy()) << "it goes back to its walk once nobody is left to fight";
    ASSERT_NE(walker.status->CurrentRagdoll(), nullptr);
    EXPECT_FALSE(walker.object->ActiveSelf());
    Steps(1);
    const engine::Vec3 flung = walker.status->RagdollHipsBody()->Velocity();
    EXPECT_LT(flung.z, -1) << "towards the puller";
    EXPECT_GT(flung.y, 0) << "and off its feet";
    // The rope's ragdoll is one that gets up again.
    Steps(400);
    EXPECT_TRUE(walker.object->ActiveSelf());
    EXPECT_FALSE(walker.status->IsDead());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(People, APhraseAtItsChanceIsSaidAndBlocksTalkingForTwiceItsLengthOtherwiseForItsLength) {
    folder.Write("templates/talker.yaml", "components:\n  TalkingObject: {}\n");
    StartStreet();
    engine::Object* talker = Spawn("talker");
    auto* voice = talker->Get<TalkingObject>();
    auto clip = std::make_shared<engine::AudioClip>();
    clip->Samples.resize(44100);  // one second
    voice->Phrases = {{PhraseType::Alarm, {clip}, 0}};
    float draw = 0.5f;
    voice->Draw = [&] { return draw; };
    const double start = World().Time().Now();

    EXPECT_FALSE(voice->TalkPhraseOfType(PhraseType::Attack)) << "no phrase of that kind";
    EXPECT_FALSE(voice->TalkPhraseOfType(PhraseType::Alarm)) << "a chance of 0 says it only on a draw of 0";
    EXPECT_DOUBLE_EQ(voice->NextAvaibleTalkTime(), start + 1);
    draw = 0;
    EXPECT_FALSE(voice->TalkPhraseOfType(PhraseType::Alarm)) << "still blocked";
    Frames(70);
    EXPECT_TRUE(voice->TalkPhraseOfType(PhraseType::Alarm));
    EXPECT_DOUBLE_EQ(voice->NextAvaibleTalkTime(), World().Time().Now() + 2);
}

TEST_F(People, ACorpseThatGoesBackLateLeavesThePersonsNextRagdollAlone) {
    StartStreet();
    // Killed: the corpse lies for its five seconds.
    const Person walker = Take("civilian");
    walker.status->OnHit(DamageType::Instant, nullptr, 500, Vec3(0, 1, 0), Vec3(1, 0, 0));
    Steps(5);
    ASSERT_TRUE(walker.status->IsDead());
    const auto lyingNow = [&] {
        std::vector<engine::Object*> bodies;
        for (RagdollStatus* body : World().FindAllOfType<RagdollStatus>()) bodies.push_back(&body->Owner());
        return bodies;
    };
    ASSERT_EQ(lyingNow().size(), 1u);
    engine::Object* corpse = lyingNow().front();
    // Two seconds on, the person comes out again as someone new and is laid down too, for five seconds more.
    Steps(100);
    Pool().ReturnToPool(walker.object);
    const Person again = Take("civilian", {10, 0, 0});
    ASSERT_EQ(again.status, walker.status) << "the same person, reused";
    engine::Object* lying = again.status->ReplaceOnRagdoll(false);
    ASSERT_NE(lying, nullptr);
    ASSERT_NE(lying, corpse);
    Steps(175);  // the first corpse's time is up, not the second's
    ASSERT_FALSE(Pool().IsInUse(*corpse)) << "the first corpse went back";
    ASSERT_TRUE(Pool().IsInUse(*lying));
    EXPECT_EQ(again.status->CurrentRagdoll(), lying) << "and did not take the new ragdoll with it";
}

/// A blast of 100 and 1000 at the origin that hurts but throws nobody down, as a fire burst's.
void Blast(engine::World& world, const Vec3& at) {
    engine::Object& blast = world.Create("Blast");
    blast.SetPosition(at);
    auto& explosion = blast.Add<Explosion>();
    explosion.ExplosionRange = 10;
    explosion.ChangeHumanOnRagdoll = false;
    explosion.Init(nullptr);
}

TEST_F(People, ACorpseIsThrownByABlastAndItsRagdollReusedAliveIsHurtByOneAgain) {
    StartStreet();
    CapPool("ragdoll", 1);
    const Person walker = Take("civilian");
    walker.status->OnHit(DamageType::Bullet, nullptr, 500, Vec3(0, 1, 0), Vec3(0, 0, 1));
    engine::Object* corpse = Named("ragdoll(Clone)");
    ASSERT_NE(corpse, nullptr);
    ASSERT_TRUE(Pool().IsInUse(*corpse));
    Steps(100);  // fallen
    auto* body = corpse->Find("metarig/hips")->Get<engine::Rigidbody>();
    const float before = body->Velocity().x;
    Blast(World(), body->Owner().Position() + Vec3(-3, 0.3f, 0));
    Steps(1);
    EXPECT_GT(body->Velocity().x - before, 2) << "the corpse is thrown away from the blast";

    // Its time up, the ragdoll lays the next person down alive: a blast hurts him as it did not hurt the dead.
    Steps(300);
    ASSERT_FALSE(Pool().IsInUse(*corpse));
    const Person knocked = Take("civilian", {20, 0, 0});
    ASSERT_EQ(knocked.status->ReplaceOnRagdoll(true), corpse) << "the same ragdoll, reused";
    auto* lying = corpse->Get<RagdollStatus>();
    const float health = lying->Health.Current;
    Blast(World(), body->Owner().Position() + Vec3(-3, 0.3f, 0));
    EXPECT_LT(lying->Health.Current, health) << "a living body lying down is hurt, not only pushed";
}

TEST_F(People, AJointedBodyGetsUpOnlyOnceEveryBoneHasStoppedAndTakesHitsByTheBoneAndTheRopeLying) {
    StartStreet();
    const Person walker = Take("civilian");
    engine::Object* lying = walker.status->ReplaceOnRagdoll(true);
    ASSERT_NE(lying, nullptr);
    auto* wakeUper = lying->FindInChildren<RagdollWakeUper>(true);
    ASSERT_NE(wakeUper, nullptr);
    EXPECT_FLOAT_EQ(wakeUper->RagDollDestroyTime(), 5) << "the person's own time to lie dead";
    auto* status = lying->Get<RagdollStatus>();
    std::vector<std::string> bones;
    for (const auto& reciever : status->damageRecievers) bones.push_back(reciever->Owner().Name);
    EXPECT_THAT(
        bones, testing::UnorderedElementsAre("hips", "chest", "head", "upper_arm.L", "upper_arm.R", "shin.L", "shin.R"))
        << "each bone that takes damage has its receiver, and no other";
    // Its hips kept sliding along the street three seconds on, the limbs dragged after them: no check of its rest
    // lets the body up.
    engine::Rigidbody* hips = walker.status->RagdollHipsBody();
    ASSERT_EQ(hips, lying->Find("metarig/hips")->Get<engine::Rigidbody>());
    for (int step = 0; step < 150; ++step) {
        hips->SetVelocity({1, hips->Velocity().y, 0});
        Steps(1);
    }
    EXPECT_EQ(wakeUper->CurrentState, RagdollState::Ragdolled) << "got up while still sliding";
    EXPECT_FALSE(walker.object->ActiveSelf());
    // Its bones take the hits meant for them: the head five times over.
    const auto hit = [&](const char* path) {
        const float health = status->Health.Current;
        auto* bone = lying->Find(path)->Get<RagdollDamageReciever>();
        if (!bone) return -1.0f;
        bone->OnHit(DamageType::Bullet, nullptr, 4, bone->Owner().Position(), Vec3(1, 0, 0));
        return health - status->Health.Current;
    };
    EXPECT_FLOAT_EQ(hit("metarig/hips/spine/chest"), 4);
    EXPECT_FLOAT_EQ(hit("metarig/hips/spine/chest/head"), 20);
    EXPECT_FLOAT_EQ(hit("metarig/hips/thigh.R/shin.R"), 4);
    // And the rope that holds a shin yanks the whole body by its hips towards whoever pulls, off the ground.
    engine::Object& puller = World().Create("Puller");
    puller.SetPosition(hips->Owner().Position() + Vec3(0, 0, -10));
    auto& pull = puller.Add<engine::Rigidbody>();
    engine::RaycastHit hold;
    auto* shin = lying->Find("metarig/hips/thigh.R/shin.R")->Get<RagdollDamageReciever>();
    ASSERT_NE(shin, nullptr);
    hold.Point = shin->Owner().Position();
    shin->Drag(hold, pull);
    Steps(1);
    EXPECT_LT(hips->Velocity().z, -1) << "towards the puller";
    EXPECT_GT(hips->Velocity().y, 0);
    // Stopped, it gets up.
    for (engine::Rigidbody* bone : lying->FindAllInChildren<engine::Rigidbody>()) {
        bone->SetVelocity(engine::kZero);
        bone->SetAngularVelocity(engine::kZero);
    }
    Steps(400);
    EXPECT_TRUE(walker.object->ActiveSelf());
}

TEST_F(People, ABodyThatDiesLiesInTheRagdollOfItsDeathAndOneThatGetsUpInItsOwn) {
    folder.Write("templates/burnt.yaml",
                 "components:\n  Rigidbody: {Mass: 70}\n"
                 "  CapsuleCollider: {Radius: 0.3, Height: 1.8, Center: [0, 0.9, 0]}\n"
                 "  RagdollStatus: {}\nchildren:\n  metarig: {children: {hips: {}}}\n");
    StartStreet(
        "  Deaths:\n    components:\n      PlayerDieManager:\n        RagdolChangers:\n"
        "          - {LastHitDamageType: Explosion, ChangedRagdoll: templates/burnt.yaml}\n");
    const struct {
        DamageType type;
        float damage;
        bool transformer;
        int burnt;  ///< 1 when it lies in the blast's corpse, 0 in its own ragdoll
    } cases[] = {
        {DamageType::Explosion, 500, false, 1},  // killed by a blast: the blast's corpse
        {DamageType::Bullet, 500, false, 0},     // no ragdoll for a shot: its own
        {DamageType::Explosion, 10, false, 0},   // knocked down alive: its own, to get up in
        {DamageType::Explosion, 500, true, 0},   // a robot keeps its own body
    };
    float x = 0;
    for (const auto& c : cases) {
        const int burnt = InUse("burnt");
        const int own = InUse("ragdoll");
        const Person person = Take("civilian", {x += 5, 0, 0});
        person.status->IsTransformer = c.transformer;
        person.status->OnHit(c.type, nullptr, c.damage, Vec3(x, 1, 0), Vec3(0, 0, 1));
        if (!person.status->IsDead()) person.status->KnockOver(false, engine::kZero);
        EXPECT_EQ(InUse("burnt") - burnt, c.burnt) << static_cast<int>(c.type) << " " << c.damage;
        EXPECT_EQ(InUse("ragdoll") - own, 1 - c.burnt) << static_cast<int>(c.type) << " " << c.damage;
        person.status->IsTransformer = false;
    }
}

TEST_F(People, ABodyDrownedFloatsUpToTheSurfaceAndItsRagdollIsDryWhenUsedAgain) {
    StartStreet();
    CapPool("ragdoll", 1);
    const Person swimmer = Take("civilian", {0, 0, 0});
    swimmer.status->Drowning(2, 10);  // one breath too many, two metres under
    ASSERT_TRUE(swimmer.status->IsDead());
    engine::Object* corpse = Named("ragdoll(Clone)");
    ASSERT_NE(corpse, nullptr);
    ASSERT_TRUE(Pool().IsInUse(*corpse));
    auto* floating = corpse->FindInChildren<RagdollDrowning>(true);
    ASSERT_NE(floating, nullptr) << "a body drowned floats";
    EXPECT_TRUE(floating->IsInit());
    EXPECT_FLOAT_EQ(floating->waterHight, 2) << "at the surface of the water it drowned in";
    Steps(50);
    EXPECT_GT(floating->Owner().Position().y, 1) << "its hips rose towards the surface";

    Pool().ReturnToPool(corpse);
    Steps(1);
    const Person walker = Take("civilian", {20, 0, 0});
    ASSERT_EQ(walker.status->ReplaceOnRagdoll(true), corpse);
    EXPECT_EQ(corpse->FindInChildren<RagdollDrowning>(true), nullptr) << "a body knocked down on land";
}

/// A body that died on land and is knocked into the sea later floats there as one that drowned does, whatever its
/// ragdoll was last used for: a fresh one, one a person lay in alive and got up from, or one he was killed in lying.
TEST_F(People, ACorpseKnockedIntoTheSeaLaterFloatsThereWhateverItsRagdollWasUsedFor) {
    constexpr float kSurface = -1.5f;
    const Vec3 sea{150, kSurface, 0};
    StartStreet(
        "  Sea:\n    position: [150, -1.5, 0]\n    layer: Water\n    components:\n"
        "      BoxCollider: {Size: [40, 20, 40], Center: [0, -10, 0], IsTrigger: true}\n");
    CapPool("ragdoll", 1);
    enum class Before { Nothing, GotUp, KilledLying };
    for (const Before before : {Before::Nothing, Before::GotUp, Before::KilledLying}) {
        SCOPED_TRACE(static_cast<int>(before));
        if (before == Before::GotUp) {
            const Person knocked = Take("civilian", {0, 0, 5});
            engine::Object* lying = knocked.status->ReplaceOnRagdoll(true);
            ASSERT_NE(lying, nullptr);
            for (engine::Rigidbody* bone : lying->FindAllInChildren<engine::Rigidbody>()) {
                bone->SetVelocity(engine::kZero);
                bone->SetAngularVelocity(engine::kZero);
            }
            Steps(400);
            ASSERT_TRUE(knocked.object->ActiveSelf()) << "he got up";
            ASSERT_FALSE(Pool().IsInUse(*lying));
            Pool().ReturnToPool(knocked.object);
        }
        // Killed on the quay, outright or where he was knocked down.
        const Person walker = Take("civilian");
        if (before == Before::KilledLying) {
            ASSERT_NE(walker.status->ReplaceOnRagdoll(true), nullptr);
        }
        walker.status->OnHit(DamageType::Bullet, nullptr, 500, Vec3(0, 1, 0), Vec3(0, 0, 1));
        ASSERT_TRUE(walker.status->IsDead());
        engine::Object* corpse = Named("ragdoll(Clone)");
        ASSERT_NE(corpse, nullptr);
        ASSERT_TRUE(Pool().IsInUse(*corpse));
        Steps(25);
        EXPECT_EQ(corpse->FindInChildren<RagdollDrowning>(true), nullptr) << "afloat on dry land";
        // Then thrown into the sea, its hips three metres under, the limbs carried along as they lie.
        auto* body = corpse->Find("metarig/hips")->Get<engine::Rigidbody>();
        corpse->SetPosition(corpse->Position() + sea + Vec3(0, -3, 0) - body->Owner().Position());
        for (engine::Rigidbody* bone : corpse->FindAllInChildren<engine::Rigidbody>()) {
            bone->SetVelocity(engine::kZero);
            bone->SetAngularVelocity(engine::kZero);
        }
        Steps(50);
        auto* floating = corpse->FindInChildren<RagdollDrowning>(true);
        ASSERT_NE(floating, nullptr) << "nothing holds the body up";
        EXPECT_TRUE(floating->IsInit());
        EXPECT_FLOAT_EQ(floating->waterHight, kSurface) << "it floats at the surface";
        Steps(100);
        EXPECT_GT(body->Owner().Position().y, kSurface - 1) << "its hips sank";
        Pool().ReturnToPool(corpse);
        Pool().ReturnToPool(walker.object);
        Steps(1);
    }
}

TEST_F(People, OneKnockedDownAndKilledWhereHeLiesLiesOnForHisDestroyTime) {
    StartStreet();
    CapPool("ragdoll", 1);
    const Person walker = Take("civilian", {0, 0, 0});
    engine::Object* lying = walker.status->ReplaceOnRagdoll(true);
    ASSERT_NE(lying, nullptr);
    Steps(5);
    // Shot where he lies: his ragdoll, whose own wake-up component goes with it, stays as his body.
    walker.status->OnHit(DamageType::Bullet, nullptr, 500, engine::kZero, engine::kForward);
    ASSERT_TRUE(walker.status->IsDead());
    Steps(1);
    EXPECT_TRUE(Pool().IsInUse(*lying)) << "the body vanished as he died";
    Steps(4 * 50);
    EXPECT_TRUE(Pool().IsInUse(*lying));
    Steps(2 * 50);
    EXPECT_FALSE(Pool().IsInUse(*lying)) << "gone after its five seconds";
}

TEST_F(People, APasserByGreetsTheHeroWhoComesUpToHimAndABusyOneDoesNot) {
    StartStreet();
    const Person walker = Take("civilian");
    auto& voice = walker.object->Add<TalkingObject>();
    auto clip = std::make_shared<engine::AudioClip>();
    clip->Samples.resize(44100);
    voice.Phrases = {{PhraseType::Greeting, {clip}, 1}};
    engine::Object& hero = World().Create("Hero");
    hero.SetPosition({0, 0.9f, 6});
    hero.Add<engine::SphereCollider>().SetRadius(1);
    hero.Get<engine::SphereCollider>()->SetIsTrigger(true);
    hero.Add<engine::Rigidbody>().SetIsKinematic(true);
    hero.Add<CharacterSensor>();
    Steps(5);
    const double quiet = voice.NextAvaibleTalkTime();
    hero.SetPosition({0, 0.9f, 0.5f});
    Steps(3);
    EXPECT_GT(voice.NextAvaibleTalkTime(), quiet + 1.5) << "he said his greeting";

    // Fleeing from a fight, he has no greeting for anyone.
    hero.SetPosition({0, 0.9f, 6});
    Steps(200);
    walker.status->OnHit(DamageType::MeleeHit, Take("thug", {20, 0, 0}).status, 1, Vec3(0, 1, 0), Vec3(1, 0, 0));
    Steps(3);
    ASSERT_NE(walker.npc->CurrentControllerType(), BaseNPC::NPCControllerType::Simple);
    const double busy = voice.NextAvaibleTalkTime();
    hero.SetPosition({0, 0.9f, 0.5f});
    Steps(3);
    EXPECT_EQ(voice.NextAvaibleTalkTime(), busy);
}

TEST_F(People, AComplexPropIsNeverHealedByACollisionAndFallsAsAPlainOneWithoutABrokenModel) {
    StartStreet(
        "  Hydrant:\n    components:\n      BoxCollider: {Size: [0.4, 0.8, 0.4]}\n"
        "      HitEntity: {Health: {Max: 50}}\n      ComplexPseudoDynamicObject: {}\n");
    engine::Object* hydrant = Named("Hydrant");
    auto* prop = hydrant->Get<ComplexPseudoDynamicObject>();
    auto* health = hydrant->Get<HitEntity>();
    health->OnHit(DamageType::Instant, nullptr, 10, {}, {});
    ASSERT_FLOAT_EQ(health->Health.Current, 40);
    // A body moving away from it along the normal.
    prop->HandleCollision(100, {0, 0, -5}, nullptr, {}, {0, 0, 1}, nullptr);
    EXPECT_FLOAT_EQ(health->Health.Current, 40);
    prop->HandleCollision(100, {0, 0, 45}, nullptr, {}, {0, 0, 1}, nullptr);
    EXPECT_TRUE(health->IsDead());
    EXPECT_TRUE(prop->AlreadyDynamic());
    EXPECT_TRUE(hydrant->ActiveSelf());
}

// With every broken model in use, a prop that dies just falls over whole rather than breaking a null model apart.
TEST_F(People, AComplexPropWhoseBrokenModelsAreAllInUseFallsOverWhole) {
    folder.Write("templates/broken.yaml", "components:\n  PhysModelPseudoDynamicObject: {}\n");
    StartStreet(
        "  Hydrant:\n    active: false\n    components:\n      BoxCollider: {Size: [0.4, 0.8, 0.4]}\n"
        "      HitEntity: {Health: {Max: 50}}\n"
        "      ComplexPseudoDynamicObject: {_physModelPrefab: templates/broken.yaml}\n");
    CapPool("broken", 0);
    engine::Object* hydrant = Named("Hydrant");
    hydrant->SetActive(true);
    Steps(2);
    auto* prop = hydrant->Get<ComplexPseudoDynamicObject>();
    EXPECT_NO_THROW(hydrant->Get<HitEntity>()->OnHit(DamageType::Instant, nullptr, 60, {}, {}));
    EXPECT_TRUE(prop->AlreadyDynamic());
    EXPECT_TRUE(hydrant->ActiveSelf());
    EXPECT_NO_THROW(Steps(10));
}

}  // namespace
}  // namespace game
