#include "../vehicles/VehicleFixture.h"
#include "engine/render/scene/MeshRenderer.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/displays/CharacterStatDisplay.h"
#include "game/player/Transformer.h"
#include "game/vehicles/DrivableTank.h"

namespace game {
namespace {

class TransformerTest : public VehicleTest {
protected:
    TransformerTest() {
        engine::Object& body = World().Create("robot");
        body.SetPosition({20, 0.1f, 0});
        body.Add<engine::CapsuleCollider>();
        body.Add<engine::Rigidbody>().SetMass(200);
        robot = &body.Add<HitEntity>();
        robot->Health.Setup(300, 300);
        transformer = &body.Add<Transformer>();
        transformer->carPrefab = Load("templates/vehicles/RoboCar.yaml");
        transformer->timeToTPose = 0.1f;
        transformer->timeToTransformation = 0.5f;
        Steps(2);
    }

    HitEntity* robot = nullptr;
    Transformer* transformer = nullptr;
};

TEST_F(TransformerTest, TheRobotBecomesACarThatSharesItsHealthAndComesBackFromIt) {
    transformer->Transform();
    transformer->Transform();
    EXPECT_TRUE(transformer->Transformating());
    Seconds(1);
    ASSERT_NE(transformer->Car(), nullptr) << "no car after the transformation";
    EXPECT_EQ(transformer->currentForm, TransformerForm::Car);
    DrivableVehicle& car = *transformer->Car();
    EXPECT_EQ(robot->Owner().Parent(), &car.Owner());
    EXPECT_FLOAT_EQ(car.GetVehicleStatus()->Health.Current, 300);

    VehicleStatus& status = *car.GetVehicleStatus();
    status.OnHit(DamageType::Bullet, nullptr, 100, car.Position(), engine::kUp);
    EXPECT_FLOAT_EQ(robot->Health.Current, 200) << "the car's damage is the robot's";

    // And the other way: the robot is still shot as the figure at the wheel, and drowns with its car.
    robot->OnHit(DamageType::Bullet, nullptr, 30, car.Position(), engine::kUp);
    Steps(1);
    EXPECT_FLOAT_EQ(status.Health.Current, 170) << "the robot's damage is the car's";
    robot->OnHit(DamageType::Water, nullptr, 20, engine::kZero, engine::kZero);
    status.OnHit(DamageType::Bullet, nullptr, 50, car.Position(), engine::kUp);
    EXPECT_FLOAT_EQ(robot->Health.Current, 100) << "a hit on the car starts from the health they share";
    status.Repair(10);
    EXPECT_FLOAT_EQ(robot->Health.Current, 110);
    robot->OnHit(DamageType::Bullet, nullptr, 10, car.Position(), engine::kUp);

    Seconds(0.5f);  // tries are a second apart
    transformer->Transform();
    Seconds(1);
    EXPECT_EQ(transformer->currentForm, TransformerForm::Robot);
    EXPECT_EQ(transformer->Car(), nullptr);
    EXPECT_FALSE(car.Owner().ActiveInHierarchy()) << "the car went back to the pool";
    EXPECT_EQ(robot->Owner().Parent(), nullptr);
    EXPECT_FLOAT_EQ(robot->Health.Current, 100) << "the damage the robot took as a car is lost on unfolding";
    EXPECT_FLOAT_EQ(status.Health.Current, status.Health.Max) << "the pooled car has its own health again";
}

// The robot's car wears the robot's armour, and goes back to the pool without the robot's health bar: the next
// car taken from it must not move the player's bar, nor fill it when it is released.
TEST_F(TransformerTest, TheRobotsCarWearsItsArmourAndLeavesItsHealthBarBehind) {
    robot->Defence.SetValue(DamageType::Bullet, 0.5f);
    auto& bar = World().Create("bar").Add<CharacterStatDisplay>();
    robot->Health.StatDisplay = &bar;
    transformer->Transform();
    Seconds(1);
    ASSERT_NE(transformer->Car(), nullptr);
    VehicleStatus& status = *transformer->Car()->GetVehicleStatus();
    EXPECT_FLOAT_EQ(status.Defence.GetValue(DamageType::Bullet), 0.5f);
    status.OnHit(DamageType::Bullet, nullptr, 100, status.Position(), engine::kUp);
    EXPECT_FLOAT_EQ(robot->Health.Current, 250) << "the armour stayed with the robot";
    Seconds(0.5f);
    transformer->Transform();
    Seconds(1);
    ASSERT_EQ(transformer->currentForm, TransformerForm::Robot);
    EXPECT_EQ(status.Health.StatDisplay.Get(), nullptr) << "the pooled car still drives the player's bar";
    EXPECT_EQ(robot->Health.StatDisplay.Get(), &bar);
    EXPECT_FLOAT_EQ(robot->Health.Current, 250);
}

// Dead as a car, the robot leaves its car in the street with a health of its own: a knock on it no longer reaches the
// dead robot, and the robot's revival does not mend it.
TEST_F(TransformerTest, ACarTheRobotDiedInKeepsNoHoldOnItsHealth) {
    transformer->Transform();
    Seconds(1);
    ASSERT_NE(transformer->Car(), nullptr);
    DrivableVehicle& car = *transformer->Car();
    VehicleStatus& status = *car.GetVehicleStatus();
    status.OnHit(DamageType::Bullet, nullptr, 100, car.Position(), engine::kUp);
    ASSERT_FLOAT_EQ(robot->Health.Current, 200);
    robot->Health.Set(0);
    transformer->DeInit();
    EXPECT_EQ(transformer->Car(), nullptr);
    EXPECT_FALSE(status.SharesHealthWith(robot));
    EXPECT_FLOAT_EQ(status.Health.Current, status.Health.Max);
    status.OnHit(DamageType::Bullet, nullptr, 40, car.Position(), engine::kUp);
    Steps(2);
    EXPECT_FLOAT_EQ(robot->Health.Current, 0) << "the car's knock reached the dead robot";
    robot->Health.Setup();
    Steps(2);
    EXPECT_LT(status.Health.Current, status.Health.Max) << "the robot's revival mended its old car";
}

// A robot put back in the pool as it folds or unfolds (the traffic cleared round it, or shot as it came out) goes
// back standing as a robot: it came out of the pool again hidden and held fixed, and stood unseen where it was set
// down.
TEST_F(TransformerTest, ARobotPutAwayAsItFoldsOrUnfoldsComesBackStandingAndFree) {
    engine::Object& standing = World().Create("robot model");
    standing.SetParent(&robot->Owner(), false);
    engine::Object& folding = World().Create("folding model");
    folding.SetParent(&robot->Owner(), false);
    folding.SetActive(false);
    transformer->robotModel = &standing;
    transformer->transformationModel = &folding;
    auto* body = robot->Get<engine::Rigidbody>();
    for (const bool unfolding : {false, true}) {
        SCOPED_TRACE(unfolding ? "unfolding out of its car" : "folding into its car");
        if (unfolding) {
            transformer->Transform();
            Seconds(1);
            ASSERT_EQ(transformer->currentForm, TransformerForm::Car);
            Seconds(0.5f);  // tries are a second apart
        }
        transformer->Transform();
        Seconds(0.3f);
        ASSERT_TRUE(transformer->Transformating());
        ASSERT_TRUE(body->IsKinematic());
        ASSERT_FALSE(standing.ActiveSelf());
        transformer->DeInit();
        Seconds(1);
        EXPECT_FALSE(transformer->Transformating());
        EXPECT_EQ(transformer->currentForm, TransformerForm::Robot);
        EXPECT_EQ(transformer->Car(), nullptr);
        EXPECT_FALSE(body->IsKinematic()) << "held fixed";
        EXPECT_TRUE(standing.ActiveSelf()) << "its body hidden";
        EXPECT_FALSE(folding.ActiveSelf());
        transformer->Init(TransformerForm::Robot);
        Seconds(1);  // tries are a second apart
    }
}

TEST_F(VehicleTest, ATransformingHeroGoesDownOnlyForGoodAndNeverAsACar) {
    Interactions();  // and with them the player's ragdoll
    player->IsTransformer = true;
    auto& transformer = player->Owner().Add<Transformer>();
    Steps(2);
    EXPECT_EQ(player->ReplaceOnRagdoll(true), nullptr) << "he is never knocked down";
    transformer.currentForm = TransformerForm::Car;
    EXPECT_EQ(player->ReplaceOnRagdoll(false), nullptr) << "a car has no limbs to lie on";
    EXPECT_TRUE(player->Owner().ActiveSelf());
    transformer.currentForm = TransformerForm::Robot;
    EXPECT_NE(player->ReplaceOnRagdoll(false), nullptr) << "the robot lies down for good";
    EXPECT_FALSE(player->Owner().ActiveSelf());
}

TEST_F(VehicleTest, AnInstantExitFromATankShowsTheHeroAndGivesTheWeaponPanelBack) {
    engine::Object& look = player->Owner().AddChild("look");
    auto& renderer = look.Add<engine::MeshRenderer>();
    // Off for a reason of its own, as the idle rope's line or an undressed slot: the hull gives back only what it hid.
    auto& rope = player->Owner().AddChild("rope").Add<engine::MeshRenderer>();
    rope.SetEnabled(false);
    engine::Object& panel = World().Create("weapons");
    Interactions().WeaponPanel = &panel;
    DrivableVehicle& tank = Take("templates/vehicles/Tank.yaml");
    Steps(5);
    Seat(tank);
    EXPECT_FALSE(renderer.Enabled()) << "the hero shows through the hull";
    EXPECT_FALSE(panel.ActiveSelf());
    interactions->InstantExitVehicle(false);
    EXPECT_TRUE(renderer.Enabled()) << "the hero stays unseen after leaving";
    EXPECT_FALSE(rope.Enabled()) << "the hero's own switched-off look came on with him";
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_EQ(tank.Controller(), nullptr);
}

// The figure that takes the hero's hits at the wheel is pooled and serves ride after ride: each ride's car stops
// hearing its hits once the ride is over, so that a hit in a later car reaches no car he drove before.
TEST_F(VehicleTest, TheDriverFigureForgetsEachCarOnceTheRideIsOver) {
    Interactions();
    DrivableVehicle& first = Take("templates/vehicles/Sedan.yaml", {0, 0.05f, 0});
    DrivableVehicle& second = Take("templates/vehicles/Sedan.yaml", {15, 0.05f, 0});
    Steps(5);
    Seat(first);
    DriverStatus* figure = first.CurrentDriver.Get();
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->DamageNotification.HasListeners());
    interactions->InstantExitVehicle(false);
    Steps(2);
    EXPECT_FALSE(figure->DamageNotification.HasListeners()) << "the first car still hears the figure's hits";
    Seat(second);
    ASSERT_EQ(second.CurrentDriver.Get(), figure) << "the pool gave another figure";
    interactions->InstantExitVehicle(false);
    Steps(2);
    EXPECT_FALSE(figure->DamageNotification.HasListeners()) << "the second car still hears the figure's hits";
}

TEST_F(VehicleTest, TheHerosGunIsPutAwayAtTheWheelSaddleAndCockpitAndComesBackWhenHeIsOut) {
    auto& weapons = player->Owner().Add<WeaponController>();
    engine::Object& gun = player->Owner().AddChild("gun");
    weapons.AddWeaponInList(gun.Add<MeleeWeapon>());
    weapons.GetWeapon(0);
    Interactions();
    const struct {
        const char* vehicle;
        bool crash;
    } cases[] = {{"Sedan", false}, {"Motorcycle", false}, {"Helicopter", false}, {"Sedan", true}};
    float x = 0;
    for (const auto& [name, crash] : cases) {
        SCOPED_TRACE(std::string(name) + (crash ? ", thrown out" : ", stepping out"));
        DrivableVehicle& vehicle = Take(std::string("templates/vehicles/") + name + ".yaml", {x += 15, 0.05f, 0});
        Steps(5);
        ASSERT_TRUE(gun.ActiveSelf());
        Seat(vehicle);
        Steps(5);
        EXPECT_FALSE(gun.ActiveSelf()) << "the gun stays in his hand inside";
        interactions->GetOutFromVehicle(crash);
        Seconds(1);
        EXPECT_FALSE(interactions->inVehicle);
        EXPECT_TRUE(gun.ActiveSelf()) << "the gun stays away once he is out";
        // Thrown out, he lies as a ragdoll: that case comes last.
    }
}

}  // namespace
}  // namespace game
