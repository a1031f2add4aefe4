/*
 * Tests the parts of the player's body, from pure rules to whole body swaps. The first tests call
 * free functions with plain numbers and need no world. The rest build on a fixture that runs an
 * application over a temporary folder: some create objects by hand, step the world by frames of
 * 0.02 s and read positions or switches back. The swap tests write templates and a scene as YAML
 * into that folder, load the scene, let a few frames pass and then drive the player manager
 * through switching and resetting. There the scene's own hero is the default body, and the tests
 * compare pointers to tell one body's parts from another's.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/stuff/StuffHelper.h"
#include "game/player/AnimationController.h"
#include "game/player/BodyGuards.h"
#include "game/player/CharacterWaterSensor.h"
#include "game/player/CloakResetter.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/PlayerActions.h"
#include "game/player/PlayerDetector.h"
#include "game/player/PlayerManager.h"
#include "game/player/abilities/SuperKick.h"
#include "support/TempFolder.h"

namespace game {
namespace {

TEST(WaterRulesTest, DrowningAndSwimmingDepths) {
    // An NPC drowns with the surface 1.6 m above it, not 1.59.
    EXPECT_TRUE(DeepEnoughToDrown(-1.6f, 0, 1.6f));
    // Depth counts as the second height less the first, here 0 - (-1.59) = 1.59, just short of
    // 1.6. The line above holds that the limit itself already drowns.
    EXPECT_FALSE(DeepEnoughToDrown(-1.59f, 0, 1.6f));
    // The hero swims deeper than his swim offset, never while flying.
    EXPECT_TRUE(SwimsAt(true, false, -1.7f, 0, -1.6f));
    // At 1.5 below he has not sunk past the 1.6 of his offset, while the 1.7 above has.
    EXPECT_FALSE(SwimsAt(true, false, -1.5f, 0, -1.6f));
    EXPECT_FALSE(SwimsAt(true, true, -3, 0, -1.6f));
    // With the first flag off, no depth makes him swim, not even 3 m.
    EXPECT_FALSE(SwimsAt(false, false, -3, 0, -1.6f));
    // Drowning takes all his health in `DamagePerDrow` seconds.
    EXPECT_FLOAT_EQ(DrowningDamage(100, 10, 0.02f) * 500, 100);
    // A tenth of 250 for one second. In the line above a step of 0.02 s takes 100 / 10 * 0.02 =
    // 0.2, and 500 such steps make up the 10 seconds and the whole 100.
    EXPECT_FLOAT_EQ(DrowningDamage(250, 10, 1), 25);
}

TEST(BodyGuardsTest, AFastBodyStopsShortOfWhatItWouldPassAndRagdollsFallNoFasterThanTheirCap) {
    // Falling 3 m in a step through a floor met at y 1 by a ray one metre up: the body's origin ends 0.45 above it.
    const engine::Vec3 at = StopShortOfHit({0, 1, 0}, {0, -3, 0}, 0.45f, {0, 1, 0});
    // The floor met at 1, less the metre the ray was raised by, is 0 for the origin; 0.45 back
    // against the fall gives 0.45.
    EXPECT_NEAR(at.y, 0.45f, 1e-5f);
    EXPECT_FLOAT_EQ(CappedRagdollVelocity({1, -30, 0}, -20).y, -20);
    // The cap touches the vertical part alone, so a body thrown sideways keeps its way.
    EXPECT_FLOAT_EQ(CappedRagdollVelocity({1, -30, 0}, -20).x, 1);
    EXPECT_FLOAT_EQ(CappedRagdollVelocity({0, 30, 0}, -20).y, 30) << "rising is not capped";
    // Zero switches the cap off; taken as a speed it would hold the body in the air.
    EXPECT_FLOAT_EQ(CappedRagdollVelocity({0, -30, 0}, 0).y, -30) << "no cap at 0";
}

TEST(RagdollStartTest, TheLastHitsDamageCountsUpToItsThreshold) {
    const engine::Vec3 v{1, 0, 0};
    // Damage of 10 doubles the speed. Growing on at that rate, 100 would give 1 + 100 / 10 = 11
    // times, so the 7 expected below shows the threshold cutting it off.
    EXPECT_FLOAT_EQ(RagdollStartVelocity(v, 10).x, 2);
    EXPECT_FLOAT_EQ(RagdollStartVelocity(v, 100).x, 7);
}

TEST(AccessoryTest, HidesInEveryVehicleButTheExceptedOnes) {
    GameItemAccessory cap;
    EXPECT_FALSE(HidesInVehicle(cap, VehicleList::Alpine));
    cap.HideInVehicles = true;
    EXPECT_TRUE(HidesInVehicle(cap, VehicleList::Alpine));
    // The exceptions turn the hiding round for the listed vehicles only: Alpine now shows the cap,
    // and SteelSnake, which is not listed, still hides it.
    cap.ExceptVehicles = {VehicleList::Alpine, VehicleList::Bike};
    EXPECT_FALSE(HidesInVehicle(cap, VehicleList::Alpine));
    EXPECT_TRUE(HidesInVehicle(cap, VehicleList::SteelSnake));
}

/// An action that writes its name each time it acts.
class Noting : public BasePlayerAction {
public:
    // Borrowed from the test and shared by several actions, so that their order can be read from
    // one string. It must be set before the first Act, which writes through it without a check.
    std::string* log = nullptr;
    int inits = 0;
    void Init(IPlayerContext* context) override {
        // The base still gets its context; the count beside it shows an action set up twice or not
        // at all.
        BasePlayerAction::Init(context);
        ++inits;
    }
    void Act(std::span<engine::Object* const> /*theObjects*/) override { *log += Owner().Name; }
};

class BodyPartsTest : public testing::Test {
protected:
    BodyPartsTest() : app(engine::ApplicationSettings{{folder.Path()}}) {}

    // Declared before the application, so it exists when its path is handed over and is removed
    // only after the application is gone.
    support::TempFolder folder;
    engine::Application app;
};

TEST_F(BodyPartsTest, TheHeroInABuildingsVolumeIsPutOnTheGroundOutsideIt) {
    engine::World& world = app.World();
    // Without gravity the walker's height can change only if the guard moves him, which the last
    // check relies on.
    app.State<engine::Physics>().SetGravity(engine::kZero);
    // The ground all round, a building of 10 x 10 m on it, and the volume that fills the building.
    engine::Object& ground = world.Create("Ground");
    ground.Layer = DontGoTrowBuilding::kGroundLayer;
    ground.SetPosition({0, -0.5f, 0});
    // One metre thick and centred at -0.5, the ground has its top at y 0, so a height above the
    // ground is simply y.
    ground.Add<engine::BoxCollider>().SetSize({400, 1, 400});
    engine::Object& building = world.Create("Building");
    building.SetPosition({0, 5, 0});
    building.Add<engine::BoxCollider>().SetSize({10, 10, 10});
    engine::Object& inside = world.Create("Inside");
    inside.SetPosition({0, 5, 0});
    auto& volume = inside.Add<engine::BoxCollider>();
    // Each face lies 0.1 m inside the building's own, so the volume never reaches out into the
    // street.
    volume.SetSize({9.8f, 9.8f, 9.8f});
    volume.SetIsTrigger(true);
    inside.Add<DontGoTrowBuilding>();
    const auto hero = [&](const char* name, const char* tag) -> engine::Object& {
        engine::Object& body = world.Create(name);
        body.Tag = tag;
        // Both start well outside the volume and spend a frame there, so that their later placing
        // inside is a true entry.
        body.SetPosition({20, 1, 0});
        body.Add<engine::CapsuleCollider>();
        // Kinematic bodies are not pushed out of the solid building by the physics, so any way out
        // is the guard's doing.
        body.Add<engine::Rigidbody>().SetIsKinematic(true);
        return body;
    };
    engine::Object& player = hero("Hero", "Player");
    // The same body in all but its tag, to show that the tag decides who is moved.
    engine::Object& other = hero("Walker", "Untagged");
    world.Frame(0.02f);
    player.SetPosition({1, 3, 1});
    other.SetPosition({-1, 3, -1});
    for (int i = 0; i < 3; ++i) world.Frame(0.02f);
    const engine::Vec3 at = player.Position();
    // The building reaches 5 m from the middle on each side, so being past 5 on either axis is
    // enough to be out.
    EXPECT_TRUE(std::abs(at.x) > 5 || std::abs(at.z) > 5) << "out of the building";
    EXPECT_NEAR(at.y, DontGoTrowBuilding::kSetAbove, 0.01f) << "on the ground";
    EXPECT_FLOAT_EQ(other.Position().y, 3) << "only the hero is moved";
}

TEST_F(BodyPartsTest, TheTunnellingGuardStopsAMoveHisSpeedMadeThroughAWallButLeavesHimWherePlacedBeyondIt) {
    engine::World& world = app.World();
    app.State<engine::Physics>().SetGravity(engine::kZero);
    // A thin wall across his way at x 5; with no motor he counts as airborne.
    engine::Object& wall = world.Create("Wall");
    wall.SetPosition({5, 0, 0});
    wall.Add<engine::BoxCollider>().SetSize({0.2f, 20, 20});
    engine::Object& body = world.Create("Hero");
    // His own layer is kept out of the guard's mask, which holds layer 0 alone, so the guard's
    // search does not meet his own capsule.
    body.Layer = 9;
    body.Add<engine::CapsuleCollider>();
    auto& rigid = body.Add<engine::Rigidbody>();
    body.Add<DontGoThroughThings>().layerMask = engine::MaskOf(0);
    struct Case {
        const char* what;
        float speed;  ///< metres a second towards the wall
        bool stopped;
    };
    for (const Case c :
         {Case{"placed across it at a standstill", 0, false}, Case{"placed across it, flying on slowly", 5, false},
          Case{"carried across it by his speed", 60, true}}) {
        SCOPED_TRACE(c.what);
        body.SetPosition({4, 0, 0});
        rigid.SetVelocity(engine::kZero);
        // Standing still for a few frames at x 4 lets the guard take this as where he was, so that
        // the last case's position and speed do not carry over.
        for (int i = 0; i < 3; ++i) world.Frame(0.02f);
        // A placement lands him 3 m past the wall; his speed would carry him there in a step at 60 m/s, or a little
        // less, as the physics steps him on.
        body.SetPosition({c.speed > 30 ? 5.6f : 8.0f, 0, 0});
        // At 5 m/s a step of 0.02 s covers 0.1 m, far less than the 4 m from x 4 to x 8, so that
        // jump cannot be his own motion and must be left alone. The speed is set after the placing
        // and before the frame, so the guard sees both together.
        rigid.SetVelocity({c.speed, 0, 0});
        world.Frame(0.02f);
        EXPECT_EQ(body.Position().x < 5, c.stopped) << "at x " << body.Position().x;
    }
}

/// Towers taller than the guard's ray starts above the ground, on a street of layer 8, each filled by its inside.
class TowersTest : public BodyPartsTest {
protected:
    void SetUp() override {
        // The layer needs its name before Tower looks it up by that name.
        engine::NameLayer(19, "BuildingInside");
        app.State<engine::Physics>().SetGravity(engine::kZero);
        engine::Object& ground = app.World().Create("Street");
        ground.Layer = DontGoTrowBuilding::kGroundLayer;
        ground.SetPosition({0, -0.5f, 0});
        ground.Add<engine::BoxCollider>().SetSize({1000, 1, 1000});
    }

    DontGoTrowBuilding& Tower(const char* name, const engine::Vec3& centre, const engine::Vec3& size) {
        engine::Object& tower = app.World().Create(name);
        tower.Layer = 9;
        // The centre is given at street level and raised by half the height, so the tower stands
        // on the street: one of 60 m has its middle at y 30.
        tower.SetPosition(centre + engine::Vec3(0, size.y / 2, 0));
        tower.Add<engine::BoxCollider>().SetSize(size);
        engine::Object& inside = app.World().Create(fmt::format("{}Inside", name));
        inside.Layer = engine::LayerNamed("BuildingInside");
        inside.SetPosition(tower.Position());
        auto& volume = inside.Add<engine::BoxCollider>();
        // Takes 0.2 off each dimension, which is 0.1 m at each face, to keep the volume within the
        // walls.
        volume.SetSize(size - engine::Vec3(0.2f));
        volume.SetIsTrigger(true);
        auto& guard = inside.Add<DontGoTrowBuilding>();
        // The tower goes through a frame of the running world before its guard is handed out and
        // asked for a way. The world owns the guard; the caller gets a reference only.
        app.World().Frame(0.02f);
        return guard;
    }
};

TEST_F(TowersTest, TheWayOutOfATowerEndsOnTheStreetNearbyNeverOnItsFloorOrItsRoofOrInTheNextOne) {
    // Two 60 m towers with a 5 m street between them; he got in near the first one's north-east corner. The ray
    // of a try that falls on a tower starts inside it and meets the street below, inside the tower.
    DontGoTrowBuilding& first = Tower("First", {0, 0, 0}, {70, 60, 70});
    Tower("Second", {0, 0, 75}, {70, 60, 70});
    const auto inATower = [](const engine::Vec3& at) {
        // The first tower covers z from -35 to 35 and the second, centred at 75, from 40 to 110,
        // both within 35 of x 0. What lies between 35 and 40 is the street.
        return std::abs(at.x) < 35 && ((at.z > -35 && at.z < 35) || (at.z > 40 && at.z < 110));
    };
    const engine::Vec3 entry{30, 1, 20};
    // One way out proves little, as tries may fall in different places, so the same entry is asked
    // about many times.
    for (int trial = 0; trial < 200; ++trial) {
        const auto out = first.WayOut(entry);
        ASSERT_TRUE(out.has_value());
        EXPECT_FALSE(inATower(*out)) << "trial " << trial << " at " << out->x << ", " << out->z;
        EXPECT_NEAR(out->y, DontGoTrowBuilding::kSetAbove, 0.01f) << "trial " << trial << ": on the street";
        // Height is left out of the distance. The bound is the longest wander plus one more step.
        EXPECT_LT(engine::Distance(engine::Flat(*out), engine::Flat(entry)),
                  DontGoTrowBuilding::kMaxWander + DontGoTrowBuilding::kMaxStep)
            << "trial " << trial << ": not across the city";
    }
}

TEST_F(TowersTest, FromDeepInsideABlockTooBigToWanderOutOfHeLeavesByTheNearestSide) {
    // 200 m square: from 40 m inside the east side no wander reaches the street.
    DontGoTrowBuilding& block = Tower("Block", {0, 0, 0}, {200, 60, 200});
    for (int trial = 0; trial < 20; ++trial) {
        // The east side at x 100 is 40 m away, the north 90, the south 110 and the west 160, so
        // east is the nearest by far.
        const auto out = block.WayOut({60, 1, 10});
        ASSERT_TRUE(out.has_value());
        // He goes straight out through that side, so z stays at 10. The play of 0.15 m has room
        // for the 0.1 m by which the inside volume falls short of the wall.
        EXPECT_NEAR(out->x, 100 + DontGoTrowBuilding::kSideClearance, 0.15f) << "trial " << trial;
        EXPECT_NEAR(out->z, 10, 0.01f) << "trial " << trial;
        EXPECT_NEAR(out->y, DontGoTrowBuilding::kSetAbove, 0.01f) << "trial " << trial;
    }
}

TEST_F(BodyPartsTest, TheArmSolverReachesATargetInReachAndStretchesToAlmostStraightForOneBeyond) {
    engine::World& world = app.World();
    // Bones lie along their own y, as the rig's do: upper arm 0.6 m, forearm 0.5 m.
    engine::Object& shoulder = world.Create("upper_arm");
    engine::Object& forearm = shoulder.AddChild("forearm");
    forearm.SetLocalPosition({0, 0.6f, 0});
    engine::Object& hand = forearm.AddChild("hand");
    hand.SetLocalPosition({0, 0.5f, 0});
    engine::Object& target = world.Create("Target");
    auto& arm = shoulder.Add<RealFixedJoint>();
    arm.Forearm = &forearm;
    arm.Hand = &hand;
    arm.Target = &target;
    // With no offsets the bones' directions come from the solver alone, and the hand's place can
    // be worked out from their lengths.
    arm.OfsetRotation = arm.ForearmOfsetRotation = arm.HandOfsetRotation = engine::kZero;
    arm.Transition = 1;
    // In reach, the hand is on the target.
    target.SetPosition({0.8f, 0.3f, 0.2f});
    world.Frame(0.02f);
    // The target is about 0.88 m from the shoulder, between the 0.1 m and 1.1 m that bones of 0.6
    // and 0.5 can span.
    EXPECT_NEAR(engine::Distance(hand.Position(), target.Position()), 0, 0.01f);
    // Beyond it, the arm reaches for it nearly straight, the elbow bent by what 0.1 m short of straight takes.
    target.SetPosition({3, -1, 2});
    world.Frame(0.02f);
    // The shoulder is at the origin, so the hand's position is also the arm's length. The target
    // is about 3.7 m off; a fully straight arm would measure 1.1.
    EXPECT_THAT(engine::Length(hand.Position()), testing::AllOf(testing::Gt(1.0f), testing::Lt(1.1f)));
    EXPECT_GT(engine::Dot(engine::Normalized(hand.Position()), engine::Normalized(target.Position())), 0.97f);
    // Sides of 0.6 and 0.5 cannot meet across 2, and the answer is NaN instead of an angle, which
    // a caller has to test for.
    EXPECT_TRUE(std::isnan(ElbowBend(2, 0.6f, 0.5f))) << "no triangle: the solver leaves the arm";
    // A target switched off is reached for no more: the arm stays as it is posed.
    target.SetActive(false);
    // Both bones are straightened by hand first; otherwise the bend left by the last solve would
    // stay and hide whether the solver still acts. Straight up, the hand is at 0.6 + 0.5 = 1.1.
    shoulder.SetRotation(engine::kIdentity);
    forearm.SetLocalRotation(engine::kIdentity);
    world.Frame(0.02f);
    EXPECT_NEAR(engine::Distance(hand.Position(), {0, 1.1f, 0}), 0, 1e-4f);
}

TEST_F(BodyPartsTest, TriggersOfOneMomentActAsOneInListOrder) {
    engine::Object& body = app.World().Create("Body");
    std::string log;
    std::vector<Noting*> actions;
    for (const char* name : {"A", "B", "C"}) {
        Noting& action = body.AddChild(name).Add<Noting>();
        action.log = &log;
        actions.push_back(&action);
    }
    auto& controller = body.Add<PlayerActionController>();
    const auto trigger = [](PlayerActionTriggerTypes type, std::vector<engine::Ref<BasePlayerAction>> acting) {
        PlayerActionTrigger made;
        made.triggerType = type;
        made.actions = std::move(acting);
        return made;
    };
    // A and B share one trigger and C has another for the same moment, with one for a different
    // moment between them. A single pull must run past that one and stop at neither match: ABC.
    controller.triggers = {trigger(PlayerActionTriggerTypes::OnVehicleEnterStart, {actions[0], actions[1]}),
                           trigger(PlayerActionTriggerTypes::OnVehicleExitEnd, {}),
                           trigger(PlayerActionTriggerTypes::OnVehicleEnterStart, {actions[2]})};
    // The actions here make no use of their context, so none is given.
    controller.Init(nullptr);
    engine::Object* vehicle[] = {&body};
    controller.PullActionTrigger(PlayerActionTriggerTypes::OnVehicleEnterStart, vehicle);
    EXPECT_EQ(log, "ABC");
    for (const Noting* action : actions) EXPECT_EQ(action->inits, 1);
    // The list has a trigger for the exit's end but none for its start, so a near match must not
    // fire.
    controller.PullActionTrigger(PlayerActionTriggerTypes::OnVehicleExitStart, vehicle);
    EXPECT_EQ(log, "ABC") << "a moment no trigger has does nothing";
}

TEST_F(BodyPartsTest, TheHeroIsKnownByHisTagOrHisFigureInTheSeat) {
    engine::Object& hero = app.World().Create("Hero");
    hero.Tag = "Player";
    engine::Object& figure = app.World().Create("Figure");
    // The figure has no Player tag; its driver status with the Player faction is what gives it
    // away. The driver below has the same component with another faction, so the component alone
    // is not enough.
    figure.Add<DriverStatus>().Faction = Faction::Player;
    engine::Object& driver = app.World().Create("Driver");
    driver.Add<DriverStatus>().Faction = Faction::Civilian;
    EXPECT_TRUE(PlayerDetector::IsPlayer(hero));
    EXPECT_TRUE(PlayerDetector::IsPlayer(figure));
    EXPECT_FALSE(PlayerDetector::IsPlayer(driver));
}

TEST_F(BodyPartsTest, TheBodyPosesTheRootModelItIsGivenAndLooksForOneOnlyWhileItHasNone) {
    engine::Object& object = app.World().Create("Body");
    Human& body = object.Add<Human>();
    engine::Object& model = object.AddChild("Model");
    // Only this model has an animator. The spare has the same bones, so the search has something
    // wrong to find.
    model.Add<engine::Animator>();
    model.AddChild("metarig").AddChild("hips");
    engine::Object& spare = object.AddChild("Spare");
    spare.AddChild("metarig").AddChild("hips");

    body.Initialization(true, true);
    EXPECT_EQ(body.GetHips(), model.Find("metarig/hips")) << "the animated model is found";
    body.SetRootModel(&spare);
    EXPECT_EQ(body.GetHips(), spare.Find("metarig/hips"));
    EXPECT_EQ(body.GetMetarig(), spare.Find("metarig"));
    // Running the setup again would bring back the animated model if it searched regardless of the
    // one it was given.
    body.Initialization(true, true);
    EXPECT_EQ(body.GetHips(), spare.Find("metarig/hips")) << "a given model is kept";
    body.SetRootModel(nullptr);
    // Clearing the model drops its bones at once, without waiting for the next setup.
    EXPECT_EQ(body.GetHips(), nullptr);
    body.Initialization(true, true);
    EXPECT_EQ(body.GetHips(), model.Find("metarig/hips")) << "with none, it looks again";
}

TEST_F(BodyPartsTest, ImmunitiesAreCountedAndNeverBelowNone) {
    Human& body = app.World().Create("Body").Add<Human>();
    // Released before it was ever taken. Were the count to go to -1, the immunity taken twice and
    // released once below would stand at 0 and be lost.
    body.SetRDCollInvul(false);
    EXPECT_FALSE(body.RDCollInvul());
    body.SetRDCollInvul(true);
    body.SetRDCollInvul(true);
    body.SetRDCollInvul(false);
    EXPECT_TRUE(body.RDCollInvul());
    body.SetRDCollInvul(false);
    EXPECT_FALSE(body.RDCollInvul());
    body.SetRDFullInvul(true);
    EXPECT_TRUE(body.RDFullInvul());
    // Full immunity takes one count each of collision and explosion. Releasing the explosion's
    // alone ends the full one, which needs both, and leaves the collision's standing.
    body.SetRDExpInvul(false);
    EXPECT_FALSE(body.RDFullInvul());
    EXPECT_TRUE(body.RDCollInvul());
}

TEST_F(BodyPartsTest, ResettingTheBodyBringsBackTheDefaultBodysAccessoriesAndActions) {
    const std::string body = R"(
    components:
      Rigidbody: {Mass: 75}
      CapsuleCollider: {Height: 1.8}
      AnimationController: {}
      Player: {Faction: Player}
      StuffHelper: {}
      SimplePlayerContext: {StuffHelper: .}
      PlayerActionController: {}
      PlayerInitializer: {}
      PlayerSetuperHelper: {}
)";
    folder.Write("templates/Robot.yaml", body);
    // The text opens with a line break and an indent of four, so it serves both as a whole
    // template and as what stands under Hero.
    folder.Write("scenes/Game.yaml", "objects:\n  Manager: {components: {PlayerManager: {}}}\n  Hero:" + body);
    app.World().LoadScene("Game");
    for (int i = 0; i < 3; ++i) app.World().Frame(0.02f);
    PlayerManager& manager = *PlayerManager::Instance();
    // Plain pointers to the default body's parts, kept to tell later whether the very same parts
    // are back and not just equal ones.
    StuffHelper* ownStuff = manager.CurrentStuffHelper.Get();
    PlayerActionController* ownActions = manager.CurrentActionController.Get();
    ASSERT_NE(ownStuff, nullptr);
    ASSERT_NE(ownActions, nullptr);
    Player* own = manager.Player.Get();
    EXPECT_EQ(manager.DefaulPlayer(), app.World().Find("Hero")->Get<Player>()) << "the body placed in the scene";

    manager.ResetPlayer();
    EXPECT_EQ(manager.Player.Get(), own) << "the default body in use: nothing changes";

    // The body left behind is not destroyed, so the pointers taken from it stay good for the
    // comparisons after the reset.
    manager.SwitchPlayer(*app.Assets().Get<engine::Template>("templates/Robot.yaml"));
    EXPECT_NE(manager.Player.Get(), own);
    EXPECT_EQ(manager.DefaulPlayer(), own) << "the body placed in the scene stays the default";
    EXPECT_NE(manager.CurrentStuffHelper.Get(), ownStuff);
    EXPECT_NE(manager.CurrentActionController.Get(), ownActions);
    EXPECT_FALSE(manager.PlayerIsDefault());
    manager.ResetPlayer();
    app.World().Frame(0.02f);
    EXPECT_EQ(manager.Player.Get(), own);
    EXPECT_EQ(manager.CurrentStuffHelper.Get(), ownStuff);
    EXPECT_EQ(manager.CurrentActionController.Get(), ownActions);
    EXPECT_TRUE(manager.PlayerIsDefault());
    // Being current again is not enough: the body must also be switched on in the scene.
    EXPECT_TRUE(own->Owner().ActiveSelf());
}

TEST_F(BodyPartsTest, ASwappedBodyTakesTheScreensWidgetsAndShowsTheButtonsItHas) {
    // The default body has the rope and no flight; the robot flies and has no rope.
    const std::string parts = R"(
      Rigidbody: {Mass: 75}
      CapsuleCollider: {Height: 1.8}
      Player: {Faction: Player}
      PlayerInitializer: {}
)";
    // The robot names no button or text, since those belong to the scene. What its motor and
    // weapons hold after the swap has to come from the body before it.
    folder.Write("templates/Robot.yaml", "components:" + parts + R"(
      AnimationController: {}
      WeaponController: {}
      PlayerSetuperHelper: {SuperFly: true}
)");
    folder.Write("scenes/Game.yaml", "objects:\n  Manager: {components: {PlayerManager: {}}}\n" + std::string(R"(
  Ammo: {components: {Rect: {}, Text: {}}}
  Sprint: {}
  Rope: {}
  Fly: {}
  Hero:
    components:)") + parts + R"(
      AnimationController: {SprintButton: /Sprint, ShootRopeButtons: [/Rope], FlyInputs: [/Fly]}
      WeaponController: {AmmoText: /Ammo}
      PlayerSetuperHelper: {Rope: true}
)");
    app.World().LoadScene("Game");
    for (int i = 0; i < 3; ++i) app.World().Frame(0.02f);
    PlayerManager& manager = *PlayerManager::Instance();
    engine::Object* rope = app.World().Find("Rope");
    engine::Object* fly = app.World().Find("Fly");
    ASSERT_NE(rope, nullptr);
    ASSERT_NE(fly, nullptr);
    Player* own = manager.Player.Get();

    manager.SwitchPlayer(*app.Assets().Get<engine::Template>("templates/Robot.yaml"));
    AnimationController* motor = manager.AnimationController.Get();
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->SprintButton.Get(), app.World().Find("Sprint"));
    ASSERT_EQ(motor->ShootRopeButtons.size(), 1U);
    EXPECT_EQ(motor->ShootRopeButtons.front().Get(), rope);
    ASSERT_EQ(motor->FlyInputs.size(), 1U);
    EXPECT_EQ(motor->FlyInputs.front().Get(), fly);
    // The robot has taken the rope button over but cannot use it, so the button is hidden while
    // the reference stays.
    EXPECT_FALSE(rope->ActiveSelf()) << "the robot has no rope";
    EXPECT_TRUE(fly->ActiveSelf()) << "but flies";
    EXPECT_EQ(manager.WeaponController->AmmoText.Get(), own->Get<WeaponController>()->AmmoText.Get());
    // Two empty references would pass the line above as equal; this makes sure a text was handed
    // over.
    EXPECT_NE(manager.WeaponController->AmmoText.Get(), nullptr);

    // Back in the default body the buttons follow its own helper again.
    manager.ResetPlayer();
    EXPECT_TRUE(rope->ActiveSelf());
    EXPECT_FALSE(fly->ActiveSelf());
}

// The components of a body the player manager can swap in, with an animator for its clips.
constexpr const char* kAnimatedBody = R"(
      Rigidbody: {Mass: 75}
      CapsuleCollider: {Height: 1.8}
      Player: {Faction: Player}
      AnimationController: {}
      PlayerInitializer: {}
)";

TEST_F(BodyPartsTest, ASwappedBodyThatCanKickKicksWhileTheHeroOwnsTheKickWhenEverItWasBought) {
    const std::string parts = kAnimatedBody;
    // The kick starts switched off in each body, so finding it on means the owned item or the swap
    // turned it on.
    const std::string kick = R"(
children:
  Kick:
    position: [0, 0, 0.8]
    components:
      BoxCollider: {Size: [1, 1.6, 1.2], IsTrigger: true}
      SuperKick: {Enabled: false}
)";
    folder.Write("templates/Robot.yaml",
                 "components:" + parts + "      PlayerSetuperHelper: {SuperKick: true}\n" + kick);
    folder.Write("templates/Stiff.yaml",
                 "components:" + parts + "      PlayerSetuperHelper: {SuperKick: false}\n" + kick);
    // The same kick under the scene's hero, two deeper.
    std::string hero;
    // Each line break gains four spaces, so that the template's top-level children become the
    // hero's own in the scene file.
    for (const char letter : kick) hero += letter == '\n' ? std::string("\n    ") : std::string(1, letter);
    folder.Write("scenes/Game.yaml",
                 "objects:\n  Manager: {components: {PlayerManager: {}}}\n"
                 "  KickItem: {components: {GameItemSuperKick: {}}}\n"
                 "  Hero:\n    components:" +
                     parts + "      PlayerSetuperHelper: {SuperKick: true}" + hero);
    app.World().LoadScene("Game");
    for (int i = 0; i < 3; ++i) app.World().Frame(0.02f);
    PlayerManager& manager = *PlayerManager::Instance();
    auto& item = *app.World().Find("KickItem")->Get<GameItemSuperKick>();
    const auto kickOn = [&] {
        // Looks through the body in use at the moment of asking, switched-off children included,
        // so the same check works after each swap.
        const SuperKick* own = manager.Player->Owner().FindInChildren<SuperKick>(true);
        return own && own->Enabled();
    };
    const auto swap = [&](const char* body) {
        manager.SwitchPlayer(*app.Assets().Get<engine::Template>(fmt::format("templates/{}.yaml", body)));
    };

    // Bought in his own body, then swapped.
    item.Enable();
    ASSERT_TRUE(kickOn());
    swap("Robot");
    EXPECT_TRUE(kickOn()) << "the robot can kick and the hero owns the kick";
    swap("Stiff");
    EXPECT_FALSE(kickOn()) << "a body that cannot kick never does";
    // Bought afresh while the stiff body is worn, to show that owning the kick does not overrule a
    // body that cannot do it.
    item.Disable();
    item.Enable();
    EXPECT_FALSE(kickOn()) << "nor when the kick is bought in it";

    // Sold and bought again inside the robot.
    swap("Robot");
    item.Disable();
    EXPECT_FALSE(kickOn());
    item.Enable();
    EXPECT_TRUE(kickOn()) << "bought inside the robot";
    // The default body was out of use while the kick was sold and bought again, so it must follow
    // the ownership when it returns, not the state it was left in.
    manager.ResetPlayer();
    EXPECT_TRUE(kickOn()) << "and still his own after the swap back";
    item.Disable();
    // This time the sale comes before the swap, so the new body must start without the kick.
    swap("Robot");
    EXPECT_FALSE(kickOn()) << "the robot kicks only while the hero owns the kick";
}

TEST_F(BodyPartsTest, ATransformingBodyShowsItsTransformationButtonsAndNoGetInOrOut) {
    const std::string parts = kAnimatedBody;
    folder.Write("templates/Robot.yaml", "components:" + parts + R"(
      PlayerSetuperHelper: {TransformationControlsPanels: [Car]}
)");
    // Builds one panel of controls with two children, the transformation button hidden at first
    // and the named one shown. Doubled braces come out as single ones in the YAML.
    const auto layout = [](const char* name, const char* kind, const char* second) {
        return fmt::format(
            "  {}:\n    components: {{ControlPanel: {{ControlsType: {}}}}}\n    children:\n"
            "      Transformation: {{active: false}}\n      {}: {{}}\n",
            name, kind, second);
    };
    folder.Write("scenes/Game.yaml", "objects:\n  Manager: {components: {PlayerManager: {}}}\n" +
                                         layout("OnFoot", "OnFoot", "GetIn") + layout("Car", "Car", "GetOut") +
                                         layout("Tank", "Tank", "GetOut") + "  Hero:\n    components:" + parts +
                                         "      PlayerSetuperHelper: {}\n");
    app.World().LoadScene("Game");
    for (int i = 0; i < 3; ++i) app.World().Frame(0.02f);
    const auto shown = [&](std::string_view path) {
        const size_t slash = path.find('/');
        // Splits the path at its slash into a panel and its child, and reads the child's own
        // switch, whatever the panel's state.
        return app.World().Find(path.substr(0, slash))->Find(path.substr(slash + 1))->ActiveSelf();
    };
    PlayerManager& manager = *PlayerManager::Instance();

    manager.SwitchPlayer(*app.Assets().Get<engine::Template>("templates/Robot.yaml"));
    // The robot lists only the Car panel, yet the one on foot shows the button as well.
    EXPECT_TRUE(shown("OnFoot/Transformation"));
    EXPECT_FALSE(shown("OnFoot/GetIn")) << "it gets in by transforming";
    EXPECT_TRUE(shown("Car/Transformation")) << "a layout it lists";
    EXPECT_FALSE(shown("Tank/Transformation")) << "one it does not";
    // Get-out buttons go on both vehicle panels, listed or not, unlike the transformation button.
    EXPECT_FALSE(shown("Car/GetOut"));
    EXPECT_FALSE(shown("Tank/GetOut"));

    // Back in a body that cannot transform: every get-out button, no transformation anywhere.
    manager.ResetPlayer();
    for (const char* path : {"OnFoot/Transformation", "Car/Transformation", "Tank/Transformation"})
        EXPECT_FALSE(shown(path)) << path;
    EXPECT_TRUE(shown("Car/GetOut"));
    EXPECT_TRUE(shown("Tank/GetOut"));
}

TEST_F(BodyPartsTest, TheClothStaysOffForItsFramesAfterTheObjectIsEnabledAndComesBackInTheNext) {
    engine::Object& body = app.World().Create("Body");
    engine::Object& cape = body.AddChild("Cape");
    // An empty component will do, as only its being switched on or off is looked at.
    struct Cloth : engine::Component {};
    Cloth& cloth = cape.Add<Cloth>();
    auto& resetter = cape.Add<CloakResetter>();
    resetter.cloak = &cloth;
    // The second round reuses a resetter that has already finished, so its count must start anew
    // each time the object is enabled.
    for (const int frames : {3, 1}) {
        resetter.Frames = frames;
        cape.SetActive(false);
        cape.SetActive(true);
        EXPECT_FALSE(cloth.Enabled()) << "off as the object comes back";
        // With 3 frames the cloth is off in frames 1, 2 and 3 and back on in the fourth; with 1 it
        // is back in the second.
        for (int frame = 1; frame <= frames; ++frame) {
            app.World().Frame(0.02f);
            EXPECT_FALSE(cloth.Enabled()) << frames << " frames, frame " << frame;
        }
        app.World().Frame(0.02f);
        EXPECT_TRUE(cloth.Enabled()) << frames << " frames: on in the next";
        EXPECT_TRUE(resetter.Reseted());
    }
}

}  // namespace
}  // namespace game
