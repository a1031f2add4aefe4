#include "PhysicsFixture.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Mesh.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"

namespace engine {
namespace {

using support::Near;

TEST_F(PhysicsTest, DragTakesItsShareOfTheSpeedEachStep) {
    World().SetGravity(kZero);
    Rigidbody& ball = Ball({0, 10, 0});
    ball.Drag = 1;
    ball.AngularDrag = 5;
    ball.SetVelocity({10, 0, 0});
    ball.SetAngularVelocity({0, 2, 0});
    Steps(1);
    // Bullet's damping would be 10 * (1 - 1)^0.02 = 0.
    EXPECT_NEAR(ball.Velocity().x, 9.8f, 1e-4f);
    EXPECT_NEAR(ball.AngularVelocity().y, 1.8f, 1e-4f);
    Steps(1);
    EXPECT_NEAR(ball.Velocity().x, 9.604f, 1e-3f);
}

TEST_F(PhysicsTest, ForcesAddedInFramesBetweenStepsAllActInTheNextStep) {
    World().SetGravity(kZero);
    Rigidbody& ball = Ball({0, 10, 0}, 0.5f, 2);
    Steps(1);
    ball.AddForce({10, 0, 0});
    App().World().Frame(0.005f);  // no step yet
    ball.AddForce({30, 0, 0});
    App().World().Frame(0.005f);
    EXPECT_EQ(ball.Velocity().x, 0);
    Steps(1);
    EXPECT_NEAR(ball.Velocity().x, 40.0f / 2 * Time::kStep, 1e-4f);
}

struct ModeCase {
    ForceMode Mode;
    float Expected;  ///< metres per second after one step, for 10 units on 2 kg
};

class ForceModes : public PhysicsTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModes, ChangeTheSpeedByTheirOwnMeasure) {
    World().SetGravity(kZero);
    Rigidbody& ball = Ball({0, 10, 0}, 0.5f, 2);
    Steps(1);
    ball.AddForce({10, 0, 0}, GetParam().Mode);
    Steps(1);
    EXPECT_NEAR(ball.Velocity().x, GetParam().Expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ForceModes,
                         testing::Values(ModeCase{ForceMode::Force, 10.0f / 2 * Time::kStep},
                                         ModeCase{ForceMode::Acceleration, 10 * Time::kStep},
                                         ModeCase{ForceMode::Impulse, 5}, ModeCase{ForceMode::VelocityChange, 10}));

TEST_F(PhysicsTest, AForceOffTheCentreOfMassTurnsTheBody) {
    World().SetGravity(kZero);
    Rigidbody& body = Crate({0, 10, 0});
    body.SetCenterOfMass({1, 0, 0});
    Steps(1);
    EXPECT_THAT(body.WorldCenterOfMass(), Near({1, 10, 0}));
    body.AddForceAtPosition({0, 0, 100}, body.WorldCenterOfMass());
    Steps(1);
    EXPECT_NEAR(Length(body.AngularVelocity()), 0, 1e-5f);
    body.AddForceAtPosition({0, 0, 100}, body.Owner().Position());
    Steps(1);
    EXPECT_GT(std::abs(body.AngularVelocity().y), 0.1f);
}

TEST_F(PhysicsTest, AnOffsetCentreOfMassTipsABodyOverItsEdge) {
    Ground();
    Rigidbody& body = Crate({0, 0.5f, 0}, {1, 1, 1});
    body.SetCenterOfMass({0.8f, 0, 0});  // beyond the edge of its base
    Seconds(3);
    EXPECT_GT(Angle(body.Owner().Up(), kUp), 45);
}

TEST_F(PhysicsTest, RotationLocksHoldAboutTheBodysOwnAxes) {
    World().SetGravity(kZero);
    Rigidbody& body = Crate({0, 10, 0});
    body.Owner().SetRotation(AngleAxis(90, kUp));  // its own x is the world's -z or +z
    body.SetRotationLocks(kLockX);
    Steps(1);
    body.AddTorque(body.Owner().Right() * 50.0f);
    Steps(5);
    EXPECT_NEAR(Length(body.AngularVelocity()), 0, 1e-4f);
    body.AddTorque(kRight * 50.0f);  // the world's x is about its own z: free
    Steps(5);
    EXPECT_GT(Length(body.AngularVelocity()), 0.1f);
    EXPECT_NEAR(Dot(body.AngularVelocity(), body.Owner().Right()), 0, 1e-4f);
}

TEST_F(PhysicsTest, AnInertiaSetInPlayGovernsTheSpinAndResetGivesBackTheShapes) {
    World().SetGravity(kZero);
    Rigidbody& body = Crate({0, 10, 0}, kOne, 6);  // a unit cube of 6 kg: 1 kg m^2 about each axis
    body.AngularDrag = 0;
    Steps(1);
    EXPECT_THAT(body.InertiaTensor(), Near(kOne, 1e-4f));
    body.SetInertiaTensor({4, 4, 4});
    body.AddTorque({0, 10, 0});
    Steps(1);
    EXPECT_NEAR(body.AngularVelocity().y, 10 * Time::kStep / 4, 1e-4f);
    body.ResetInertiaTensor();
    body.AddTorque({0, 10, 0});
    Steps(1);
    EXPECT_NEAR(body.AngularVelocity().y, 10 * Time::kStep / 4 + 10 * Time::kStep, 1e-4f);
}

TEST_F(PhysicsTest, ASpinLimitHoldsATurningBodyToItsRate) {
    World().SetGravity(kZero);
    Rigidbody& held = Crate({0, 10, 0});
    held.MaxAngularVelocity = 5;
    Rigidbody& free = Crate({5, 10, 0});
    for (int i = 0; i < 50; ++i) {
        for (Rigidbody* body : {&held, &free}) body->AddTorque({0, 200, 0});
        Steps(1);
    }
    EXPECT_NEAR(held.AngularVelocity().y, 5, 1e-3f);
    EXPECT_GT(free.AngularVelocity().y, 10) << "no limit unless one is set";
}

TEST_F(PhysicsTest, ChildCollidersMakeOneBodyAndKeepTheirOwnLayers) {
    World().IgnoreLayerCollision(layers::kTerrain, 20);
    Object& ground = Ground();
    ground.Layer = layers::kTerrain;
    Rigidbody& body = Crate({0, 3, 0}, {1, 0.2f, 1});
    Object& leg = body.Owner().AddChild("leg");
    leg.SetLocalPosition({0, -1, 0});
    leg.Layer = 20;  // goes through the ground
    leg.Add<BoxCollider>().SetSize({0.2f, 2, 0.2f});
    Seconds(3);
    // The plate rests on the ground, its leg sunk into it.
    EXPECT_NEAR(body.Owner().Position().y, 0.1f, 0.05f);
    // They move as one.
    EXPECT_THAT(leg.Position(), Near(body.Owner().Position() + Vec3(0, -1, 0), 0.01f));
}

TEST_F(PhysicsTest, ShapeMassGravityAndKinematicChangeInPlay) {
    Ground();
    Object& standing = App().World().Create("capsule");
    standing.SetPosition({0, 1, 0});
    auto& capsule = standing.Add<CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(2);
    Rigidbody& body = standing.Add<Rigidbody>();
    body.SetRotationLocks(kLockAll);
    Seconds(1);
    EXPECT_NEAR(standing.Position().y, 1, 0.05f);
    capsule.SetHeight(4);
    Seconds(2);
    EXPECT_NEAR(standing.Position().y, 2, 0.05f);

    body.SetUseGravity(false);
    body.SetVelocity({0, 1, 0});
    Seconds(1);
    EXPECT_NEAR(standing.Position().y, 3, 0.05f);
    body.SetIsKinematic(true);
    Steps(1);
    const Vec3 held = standing.Position();
    Seconds(1);
    EXPECT_THAT(standing.Position(), Near(held, 1e-4f));
    body.SetIsKinematic(false);
    body.SetUseGravity(true);
    Seconds(2);
    EXPECT_NEAR(standing.Position().y, 2, 0.05f);
}

// Movers set gravity and locks in every step, mostly to what the body has: that wakes and rebuilds nothing.
TEST_F(PhysicsTest, SettingTheGravityAndLocksABodyAlreadyHasLeavesItAsleep) {
    Ground();
    Object& crate = App().World().Create("crate");
    crate.SetPosition({0, 0.5f, 0});
    crate.Add<BoxCollider>();
    Rigidbody& body = crate.Add<Rigidbody>();
    Seconds(4);
    ASSERT_TRUE(body.IsSleeping()) << "a crate at rest falls asleep";
    for (int step = 0; step < 60; ++step) {
        body.SetUseGravity(true);
        body.SetRotationLocks(body.RotationLocks());
        Steps(1);
    }
    EXPECT_TRUE(body.IsSleeping());

    // A real change still takes: without gravity, lifted, it stays up.
    body.SetUseGravity(false);
    body.SetVelocity({0, 1, 0});
    Seconds(0.5f);
    const float lifted = crate.Position().y;
    EXPECT_GT(lifted, 0.8f);
    Seconds(0.5f);
    EXPECT_GT(crate.Position().y, lifted);
}

// A rider's body turns kinematic and rides on its vehicle: it goes where its parent takes it, not back to where it
// last moved freely.
TEST_F(PhysicsTest, ABodyMadeKinematicFollowsTheParentItIsPutUnder) {
    World().SetGravity(kZero);
    Rigidbody& rider = Ball({0, 1, 0});
    rider.SetVelocity({0, 0, 2});
    Seconds(0.5f);
    // The bike drives itself, a little apart so that the two do not meet.
    Rigidbody& bike = Crate(rider.Owner().Position() + Vec3(0, 0, -3), Vec3(0.5f));
    rider.SetIsKinematic(true);
    rider.Owner().SetParent(&bike.Owner(), true);
    bike.SetVelocity({2, 0, 0});
    Seconds(1);
    EXPECT_THAT(rider.Owner().Position() - bike.Owner().Position(), Near(Vec3(0, 0, 3), 1e-3f));
}

// Turned by a move each step, as an animated rider is, the kinematic body keeps to the place its parent carried it
// to rather than being put back where the body was last placed.
TEST_F(PhysicsTest, AKinematicBodyTurnedOnAMovingParentStaysWithIt) {
    World().SetGravity(kZero);
    Rigidbody& bike = Crate({0, 1, 0}, Vec3(0.5f));
    Rigidbody& rider = Ball({0, 1, 3});
    rider.SetIsKinematic(true);
    rider.Owner().SetParent(&bike.Owner(), true);
    bike.SetVelocity({2, 0, 0});
    for (int i = 0; i < 60; ++i) {
        rider.MoveRotation(AngleAxis(float(i), kUp));
        Steps(1);
    }
    EXPECT_GT(bike.Owner().Position().x, 1.5f);
    EXPECT_THAT(rider.Owner().Position() - bike.Owner().Position(), Near(Vec3(0, 0, 3), 1e-3f));
    EXPECT_THAT(rider.BodyPosition() - bike.Owner().Position(), Near(Vec3(0, 0, 3), 0.05f));
}

// In frames that do not line up with the steps the parent is drawn between its stepped poses, behind the last one. A
// kinematic body on it, turned each frame as an animated rider is or left alone, keeps its place on it all the same,
// and its body, which the queries and contacts meet, goes along. The bike is held upright by a turn each frame, as
// a motorcycle's controller holds it, which puts it at its stepped pose in the step before it moves on.
TEST_F(PhysicsTest, AKinematicBodyOnAMovingParentKeepsToItInFramesBetweenSteps) {
    World().SetGravity(kZero);
    // The rider is in play before he gets on, and so stepped before the bike.
    Rigidbody& rider = Ball({0, 1, 3});
    Rigidbody& bike = Crate({0, 1, 0}, Vec3(0.5f));
    Steps(1);
    rider.SetIsKinematic(true);
    rider.Owner().SetParent(&bike.Owner(), true);
    bike.SetVelocity({4, 0, 0});
    const float start = bike.Owner().Position().x;
    for (const bool turned : {true, false}) {
        for (int frame = 0; frame < 90; ++frame) {
            if (turned) rider.MoveRotation(AngleAxis(float(frame), kUp));
            bike.MoveRotation(kIdentity);
            App().World().Frame(Time::kStep * 0.6f);
        }
        SCOPED_TRACE(turned ? "turned each frame" : "left alone");
        EXPECT_GT(bike.Owner().Position().x - start, turned ? 3 : 6) << "the bike did not go";
        EXPECT_THAT(rider.Owner().LocalPosition(), Near(Vec3(0, 0, 3), 1e-3f));
        // Its body is placed off the drawn parent before the parent steps on: it trails by two steps' travel at most.
        EXPECT_THAT(rider.BodyPosition() - bike.BodyPosition(), Near(Vec3(0, 0, 3), 2 * 4 * Time::kStep + 1e-3f));
    }
}

TEST_F(PhysicsTest, ATurnAskedForBetweenStepsIsTheNextRotationUntilTheStepTakesIt) {
    World().SetGravity(kZero);
    Rigidbody& body = Crate({0, 1, 0}, Vec3(0.5f));
    Steps(1);
    const auto facing = [](const Quat& rotation) { return rotation * kForward; };
    EXPECT_THAT(facing(body.NextRotation()), Near(kForward)) << "nothing asked: its own";
    const Quat turned = AngleAxis(80, kUp);
    body.MoveRotation(turned);
    EXPECT_THAT(facing(body.NextRotation()), Near(facing(turned)));
    EXPECT_THAT(facing(body.BodyRotation()), Near(kForward)) << "not yet taken";
    Steps(1);
    EXPECT_THAT(facing(body.BodyRotation()), Near(facing(turned)));
    EXPECT_THAT(facing(body.NextRotation()), Near(facing(turned)));
}

TEST_F(PhysicsTest, WritingTheTransformTeleportsPastWhatLiesBetween) {
    World().SetGravity(kZero);
    Box({0, 0, 5}, {10, 10, 0.2f}, "wall");
    Rigidbody& ball = Ball({0, 0, 0}, 0.2f);
    ball.SetVelocity({0, 0, 1});
    Steps(2);
    ball.Owner().SetPosition({0, 0, 10});
    Steps(2);
    EXPECT_NEAR(ball.BodyPosition().z, 10 + 2 * Time::kStep, 1e-3f);
    EXPECT_NEAR(ball.Velocity().z, 1, 1e-4f);
}

TEST_F(PhysicsTest, TheLaterOfAMoveAndATransformWriteWins) {
    World().SetGravity(kZero);
    Rigidbody& ball = Ball({0, 0, 0}, 0.2f);
    Steps(1);
    ball.MovePosition({1, 0, 0});
    ball.Owner().SetPosition({0, 0, 50});
    Steps(1);
    EXPECT_THAT(ball.BodyPosition(), support::Near({0, 0, 50})) << "the teleport undoes the move asked before";
    ball.Owner().SetPosition({0, 0, 60});
    ball.MovePosition({2, 0, 0});
    Steps(1);
    EXPECT_THAT(ball.BodyPosition(), support::Near({2, 0, 0})) << "a move asked after the write still goes";
    // Taken out of the world with a move pending, as a body swapped for its ragdoll is, and put back elsewhere: the
    // write while it was out is the later word.
    // A move asked while it is out is none either.
    ball.MovePosition({3, 0, 0});
    ball.Owner().SetActive(false);
    ball.MovePosition({4, 0, 0});
    Steps(1);
    ball.Owner().SetPosition({0, 0, 70});
    ball.Owner().SetActive(true);
    Steps(1);
    EXPECT_THAT(ball.BodyPosition(), support::Near({0, 0, 70})) << "put back where it was asked to move";
}

// Game code that builds a move on the body's pose after writing the transform builds on the written pose, as
// the next step starts from it: the write is not undone by a turn asked for after it.
TEST_F(PhysicsTest, AWrittenPoseIsTheBodysUntilTheNextStepAndMovesBuildOnIt) {
    World().SetGravity(kZero);
    Rigidbody& body = Crate({0, 1, 0}, Vec3(0.5f));
    Steps(1);
    const auto facing = [](const Quat& rotation) { return rotation * kForward; };
    const Quat written = AngleAxis(90, kUp);
    body.Owner().SetPose({3, 1, 0}, written);
    EXPECT_THAT(body.BodyPosition(), support::Near({3, 1, 0}));
    EXPECT_THAT(facing(body.BodyRotation()), Near(facing(written)));
    EXPECT_THAT(facing(body.NextRotation()), Near(facing(written)));
    body.MoveRotation(body.NextRotation() * AngleAxis(10, kUp));
    Steps(1);
    EXPECT_THAT(facing(body.BodyRotation()), Near(facing(AngleAxis(100, kUp)))) << "the turn forgot the write";
    EXPECT_THAT(body.BodyPosition(), support::Near({3, 1, 0}));
    // Once stepped, the body's own pose again, though the drawn one trails it.
    body.SetAngularVelocity({0, 1, 0});
    Steps(1);
    EXPECT_GT(Angle(facing(body.BodyRotation()), facing(AngleAxis(100, kUp))), 0.5f);
}

TEST_F(PhysicsTest, AStaticPropBecomesDynamicAndBack) {
    Ground();
    Object& prop = Box({0, 3, 0}, kOne, "prop");
    Seconds(1);
    EXPECT_NEAR(prop.Position().y, 3, 1e-5f);
    Rigidbody& body = prop.Add<Rigidbody>();
    body.SetMass(5);
    Seconds(2);
    EXPECT_NEAR(prop.Position().y, 0.5f, 0.05f);
    body.Destroy();
    Steps(1);
    prop.SetPosition({0, 3, 0});
    Seconds(1);
    EXPECT_NEAR(prop.Position().y, 3, 1e-5f);
    // A static collider again: a ball lands on it.
    Rigidbody& ball = Ball({0, 5, 0});
    Seconds(2);
    EXPECT_NEAR(ball.Owner().Position().y, 4, 0.05f);
}

TEST_F(PhysicsTest, AFastCompoundBodyIsSweptAndStopsAtAThinWall) {
    World().SetGravity(kZero);
    Box({0, 0, 10}, {10, 10, 0.1f}, "wall");
    Rigidbody& dart = Crate({0, 0, 0}, {0.2f, 0.2f, 0.2f}, 1);
    Object& fin = dart.Owner().AddChild("fin");
    fin.Add<BoxCollider>().SetSize({0.1f, 0.3f, 0.1f});
    dart.SetVelocity({0, 0, 200 / 3.6f});  // 1.1 m a step
    Seconds(1);
    EXPECT_LT(dart.Owner().Position().z, 10);
}

TEST_F(PhysicsTest, ASweptBodyStoppedAtAWallLosesItsSpeedIntoItAndSlidesOnAlongIt) {
    // Kept, its speed into the wall would carry it through again each step, and each step's sweep would stop it
    // there: pinned at full speed.
    World().SetGravity(kZero);
    for (const float along : {0.0f, 6.0f}) {
        Object& wall = Box({0, 0, 10}, {100, 10, 0.1f}, "wall");
        Rigidbody& ball = Ball({0, 0, 0}, 0.2f);
        ball.SetVelocity({along, 0, 60});  // 1.2 m a step
        Seconds(0.5f);
        EXPECT_LT(ball.Owner().Position().z, 10) << "along " << along;
        EXPECT_LT(ball.Velocity().z, 0.5f) << "along " << along;
        EXPECT_GE(ball.Velocity().x, along / 2) << "along " << along;  // what the wall's friction leaves it
        EXPECT_LE(ball.Velocity().x, along + 0.01f) << "along " << along;
        wall.Destroy();
        ball.Owner().Destroy();
        Steps(1);
    }
}

/// Ground of 1 m squares, two triangles each, as baked scenery comes, from -side/2 to side/2 across and from -5 on.
Object& MeshGround(World& world, int side = 40) {
    auto mesh = std::make_shared<Mesh>();
    for (int z = 0; z <= side; ++z) {
        for (int x = 0; x <= side; ++x) mesh->Positions.emplace_back(float(x) - float(side) / 2, 0, float(z) - 5);
    }
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) {
            const auto corner = uint32_t(z * (side + 1) + x);
            mesh->AddQuad(corner, corner + uint32_t(side) + 1, corner + uint32_t(side) + 2, corner + 1);
        }
    }
    mesh->Apply();
    Object& ground = world.Create("ground");
    ground.Add<MeshCollider>().SetMesh(mesh);
    return ground;
}

TEST_F(PhysicsTest, AThinPlateThrownOntoAMeshGroundStaysOnItAndComesToRest) {
    // A mine: thin enough that each step of its slide is swept. Stopped by the sweep on the ground, it must keep its
    // speed along the ground and never be left below a surface that has no inside to push it back out of.
    struct Throw {
        Vec3 Velocity, Spin;
        float Tilt;  ///< degrees about its forward axis
    };
    const Throw throws[] = {
        {{0, -1, 4}, kZero, 0},      {{0, -4, 8}, kZero, 0},       {{2, -2, 12}, {0, 6, 0}, 0},
        {{0, -8, 6}, {4, 0, 0}, 20}, {{0, -12, 3}, {0, 0, 9}, 45}, {{1, 3, 9}, {6, 2, 0}, 10},
        {{0, -40, 5}, kZero, 0},  // 0.8 m a step: unswept, through the ground
    };
    for (const Throw& thrown : throws) {
        app.reset();
        app = std::make_unique<Application>(ApplicationSettings{{folder.Path()}});
        MeshGround(App().World());
        Object& plate = App().World().Create("plate");
        plate.SetPosition({0.3f, 0.6f, 0.2f});
        plate.SetRotation(AngleAxis(thrown.Tilt, kForward));
        auto& shape = plate.Add<BoxCollider>();
        shape.SetSize({0.32f, 0.05f, 0.32f});
        shape.SetCenter({0, 0.025f, 0});
        Rigidbody& body = plate.Add<Rigidbody>();
        body.SetMass(3);
        body.SetVelocity(thrown.Velocity);
        body.SetAngularVelocity(thrown.Spin);
        const std::string at = testing::PrintToString(thrown.Velocity);
        float lowest = kInfinity;
        for (int step = 0; step < static_cast<int>(4 / Time::kStep); ++step) {
            Steps(1);
            lowest = std::min(lowest, body.WorldCenterOfMass().y);
        }
        EXPECT_GT(lowest, 0) << "thrown at " << at;
        EXPECT_NEAR(body.WorldCenterOfMass().y, 0.025f, 0.01f) << "thrown at " << at;
        EXPECT_LT(Length(body.Velocity()), 0.1f) << "thrown at " << at;
        EXPECT_GT(Distance(Flat(plate.Position()), Vec3(0.3f, 0, 0.2f)), 0.5f) << "it slid on, thrown at " << at;
    }
}

TEST_F(PhysicsTest, TheSameStartGivesTheSameRun) {
    const auto run = [this] {
        app.reset();
        app = std::make_unique<Application>(ApplicationSettings{{folder.Path()}});
        Ground();
        std::vector<Rigidbody*> crates;
        for (int i = 0; i < 12; ++i) {
            crates.push_back(&Crate({0.3f * float(i % 3), 1 + 1.1f * float(i), 0.2f * float(i % 2)}));
        }
        Seconds(3);
        std::vector<Vec3> where;
        for (Rigidbody* crate : crates) where.push_back(crate->Owner().Position());
        return where;
    };
    const std::vector<Vec3> first = run();
    const std::vector<Vec3> second = run();
    EXPECT_EQ(first, second);
}

TEST_F(PhysicsTest, StaticCollidersShareASleepingObjectPerSector) {
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 10; ++column) Box({float(column) * 2, 0, float(row) * 2}, kOne);
    }
    Box({250, 0, 0}, kOne);
    Steps(1);
    EXPECT_EQ(World().Count().BulletObjects, 2);
    EXPECT_EQ(World().Count().Colliders, 51);
    EXPECT_EQ(World().Count().Pairs, 0);
}

TEST_F(PhysicsTest, ACapsuleSlidesAlongAWallOfBlocksAndOverAKerb) {
    Ground();
    for (int i = 0; i < 8; ++i) Box({1.0f, 1, float(i)}, {1, 2, 1}, "wall");  // its face at x = 0.5, to z = 7.5
    Box({0, 0.075f, 10}, {8, 0.15f, 1}, "kerb");
    Object& walker = App().World().Create("walker");
    walker.SetPosition({0.1f, 1, 0});
    auto& shape = walker.Add<CapsuleCollider>();
    shape.SetRadius(0.35f);
    shape.SetHeight(1.8f);
    shape.SetFriction(0);
    Rigidbody& body = walker.Add<Rigidbody>();
    body.SetMass(70);
    body.SetRotationLocks(kLockAll);
    // Pushed into the wall and along it, as a character motor would.
    const auto walk = [&](int steps, const Vec3& along) {
        for (int i = 0; i < steps; ++i) {
            body.SetVelocity({along.x, body.Velocity().y, along.z});
            Steps(1);
        }
    };
    walk(10, {2, 0, 3});
    const float start = body.BodyPosition().z;
    walk(100, {2, 0, 3});
    EXPECT_NEAR(body.BodyPosition().x, 0.15f, 0.05f);
    EXPECT_GT(body.BodyPosition().z - start, 0.95f * 3 * 100 * Time::kStep);
    walk(60, {0, 0, 3});
    walk(50, {0, 0, 0});
    EXPECT_GT(body.BodyPosition().z, 10);
    EXPECT_NEAR(body.BodyPosition().y, 1.05f, 0.05f);  // up on the kerb
}

TEST_F(PhysicsTest, ACharacterSlidesOverTheSeamsOfAMeshGroundWithoutBumping) {
    MeshGround(App().World());
    Object& walker = App().World().Create("walker");
    walker.SetPosition({0.3f, 1, 0});
    auto& capsule = walker.Add<CapsuleCollider>();
    capsule.SetRadius(0.4f);
    capsule.SetFriction(0);
    Rigidbody& body = walker.Add<Rigidbody>();
    body.SetMass(70);
    body.SetRotationLocks(kLockAll);
    Seconds(0.5f);
    body.SetVelocity({0.3f, 0, 8});
    float worst = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        worst = std::max(worst, std::abs(body.Velocity().y));
    }
    EXPECT_GT(body.BodyPosition().z, 15);
    EXPECT_LT(worst, 0.05f);  // unwelded, the triangles' inner edges kick it up at 2 m/s
}

TEST_F(PhysicsTest, ContentNamesGravityAndTheLayersThatDoNotMeet) {
    // Layer names live as long as the program, and the game's own content names the low twenties.
    folder.Write("settings/layers.yaml", "Sensor: 28\n");
    folder.Write("settings/physics.yaml", "gravity: [0, -5, 0]\nignore: [[Sensor, Terrain], [Sensor, 28]]\n");
    app.reset();
    app = std::make_unique<Application>(ApplicationSettings{{folder.Path()}});
    EXPECT_EQ(World().Gravity(), Vec3(0, -5, 0));
    EXPECT_FALSE(World().LayersCollide(28, layers::kTerrain));
    EXPECT_FALSE(World().LayersCollide(28, 28));
    EXPECT_TRUE(World().LayersCollide(28, layers::kCharacter));
    EXPECT_EQ(World().CollisionMask(28), kAllLayers & ~MaskOf(28) & ~MaskOf(layers::kTerrain));
}

TEST_F(PhysicsTest, FrictionChangesInPlay) {
    Object& slope = Box({0, 0, 0}, {10, 1, 40}, "slope");
    slope.SetRotation(AngleAxis(-15, kRight));  // friction of 0.6 on 0.6 holds to 19 degrees
    Rigidbody& crate = Crate({0, 1.5f, 0});
    Seconds(1.5f);
    const Vec3 held = crate.BodyPosition();
    Seconds(1);
    EXPECT_LT(Distance(crate.BodyPosition(), held), 0.01f);
    crate.Owner().Get<Collider>()->SetFriction(0.1f);
    Seconds(1);
    EXPECT_LT(crate.BodyPosition().z, held.z - 0.8f);  // about 2 m/s^2 down the slope
}

TEST_F(PhysicsTest, AnExplosionPushesAwayAndFadesWithDistance) {
    World().SetGravity(kZero);
    Rigidbody& near = Ball({2, 0, 0});
    Rigidbody& far = Ball({0, 0, -8});
    Rigidbody& beyond = Ball({0, 20, 0});
    Steps(1);
    for (Rigidbody* body : {&near, &far, &beyond}) body->AddExplosionForce(10, kZero, 10, 0, ForceMode::Impulse);
    Steps(1);
    EXPECT_THAT(near.Velocity(), Near({8, 0, 0}, 1e-3f));
    EXPECT_THAT(far.Velocity(), Near({0, 0, -2}, 1e-3f));
    EXPECT_EQ(beyond.Velocity(), kZero);
}

TEST_F(PhysicsTest, MovingBodiesAreDrawnBetweenTheirLastTwoSteps) {
    World().SetGravity(kZero);
    Rigidbody& ball = Ball({0, 0, 0});
    ball.SetVelocity({1, 0, 0});
    Steps(3);
    const float stepped = ball.BodyPosition().x;
    App().World().Frame(Time::kStep / 2);  // half way into the next step
    EXPECT_NEAR(ball.Owner().Position().x, stepped - Time::kStep / 2, 1e-4f);
    ball.Interpolate = false;
    Steps(1);
    EXPECT_NEAR(ball.Owner().Position().x, ball.BodyPosition().x, 1e-5f);
}

// A nudge by MovePosition each step, as a vault's, is drawn between the steps; a move far is a teleport, drawn at once
// at the new place rather than slid across to it.
TEST_F(PhysicsTest, ANudgeIsDrawnSmoothlyAndATeleportAtOnce) {
    World().SetGravity(kZero);
    Rigidbody& ball = Ball({0, 0, 0});
    Steps(2);
    ball.MovePosition({0.1f, 0, 0});
    Steps(1);
    App().World().Frame(Time::kStep / 2);
    EXPECT_NEAR(ball.Owner().Position().x, 0.05f, 1e-3f) << "the nudge is not drawn between the steps";
    App().World().Frame(Time::kStep / 2);
    ball.MovePosition({50, 0, 0});
    Steps(1);
    App().World().Frame(Time::kStep / 2);
    EXPECT_NEAR(ball.Owner().Position().x, 50, 1e-3f) << "the teleport is slid across";
}

TEST_F(PhysicsTest, APoseSetBetweenStepsIsNotDrawnOverByTheInterpolation) {
    World().SetGravity(kZero);
    Rigidbody& ball = Ball({0, 0, 0});
    ball.SetVelocity({1, 0, 0});
    Steps(3);
    // Moved by game code in a frame that runs no step: the frame's drawing keeps the move, the next step starts there.
    ball.Owner().SetPosition({5, 0, 0});
    App().World().Frame(Time::kStep / 4);
    EXPECT_NEAR(ball.Owner().Position().x, 5, 1e-4f);
    App().World().Frame(Time::kStep);
    EXPECT_NEAR(ball.BodyPosition().x, 5 + Time::kStep, 1e-3f);
}

TEST_F(PhysicsTest, TemplatesSetTheFieldsByName) {
    folder.Write("templates/cart.yaml", R"(
components:
  Rigidbody: {Mass: 12, Drag: 0.5, MaxAngularVelocity: 5, RotationLocks: 5, CenterOfMass: [0, -0.5, 0], IsKinematic: true}
  BoxCollider: {Size: [2, 1, 1], Friction: 0.2, IsTrigger: false}
children:
  Wheel:
    components:
      WheelCollider: {Radius: 0.3, SuspensionDistance: 0.2, SidewaysFriction: {ExtremumValue: 2, Stiffness: 0.5}}
  Arm:
    components:
      CapsuleCollider: {Radius: 0.1, Height: 1, Axis: 0}
      HingeJoint: {UseLimits: true, MinAngle: -20, Axis: [0, 0, 1]}
)");
    const auto original = App().World().GetAssets().Get<Template>("templates/cart.yaml");
    Object& cart = App().World().Instantiate(*original);
    const Rigidbody& body = *cart.Get<Rigidbody>();
    EXPECT_EQ(body.Mass(), 12);
    EXPECT_EQ(body.Drag, 0.5f);
    EXPECT_EQ(body.MaxAngularVelocity, 5);
    EXPECT_EQ(body.RotationLocks(), kLockX | kLockZ);
    EXPECT_EQ(body.CenterOfMass(), Vec3(0, -0.5f, 0));
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_EQ(cart.Get<BoxCollider>()->Size(), Vec3(2, 1, 1));
    EXPECT_EQ(cart.Get<BoxCollider>()->Friction(), 0.2f);
    const WheelCollider& wheel = *cart.Find("Wheel")->Get<WheelCollider>();
    EXPECT_EQ(wheel.Radius, 0.3f);
    EXPECT_EQ(wheel.SidewaysFriction.ExtremumValue, 2);
    EXPECT_EQ(wheel.SidewaysFriction.Stiffness, 0.5f);
    EXPECT_EQ(cart.Find("Arm")->Get<CapsuleCollider>()->Axis(), 0);
    EXPECT_EQ(cart.Find("Arm")->Get<HingeJoint>()->MinAngle, -20);
}

}  // namespace
}  // namespace engine
