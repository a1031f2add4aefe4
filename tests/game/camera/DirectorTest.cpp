/*
 * Drives the director through mode switches on a test rig and reads the resulting pose back from
 * the camera stack. A test adds its modes, passes the one to be active to Start, and then advances
 * frames, since blends, effects and table fades only show once time has passed. PoseMode puts the
 * camera at a known pose and counts its calls, so a test can tell the mode's own placement from a
 * blend or an effect. The later tests use the third person mode for what depends on a target or a
 * config table.
 */
#include <cmath>

#include "CameraRig.h"
#include "game/camera/effects/Effects.h"
#include "game/camera/modes/ShopCameraMode.h"
#include "game/camera/modes/ThirdPersonCameraMode.h"
#include "game/camera/utils/Math.h"
#include "game/input/InputManager.h"
#include "support/ExpectedLog.h"
#include "support/Near.h"

namespace game {
namespace {

using engine::Vec3;
using support::Near;

/// Holds the camera at a pose of its own, rolled, and counts its calls.
class PoseMode : public CameraMode {
public:
    Vec3 At{10, 2, 0};
    engine::Quat Turned = engine::Euler(10, 90, 0);
    int Inits = 0;
    int PostUpdates = 0;

    // The director finds modes by this kind, so two PoseModes in one rig clash, which
    // TwoModesOfOneKindAreRefused relies on.
    game::Type Type() const override { return game::Type::LookAt; }
    void Init() override {
        CameraMode::Init();
        ++Inits;
    }
    // Writes the same absolute pose on each call, so whatever an effect added in the frame before
    // is overwritten and does not pile up.
    void PostUpdate() override {
        ++PostUpdates;
        Cam().SetPosition(At);
        Cam().SetRotation(Turned);
    }
};

// Brings the roll into the range around zero, so that a slight tilt either way compares as near 0:
// 350 becomes -10, while 180 stays 180.
float Roll(const engine::Quat& rotation) {
    const float roll = engine::EulerAngles(rotation).z;
    return roll > 180 ? roll - 360 : roll;
}

using DirectorTest = CameraRig;

TEST_F(DirectorTest, SwitchingToTheActiveModeAgainChangesNothing) {
    auto& pose = AddMode<PoseMode>("Pose");
    Start(&pose);
    EXPECT_EQ(pose.Inits, 1);
    // Asks for a fast blend on purpose: had the repeated call touched the blend state,
    // FastTranslation would now be true.
    EXPECT_EQ(director->SetMode(&pose, true), &pose);
    EXPECT_EQ(pose.Inits, 1);
    EXPECT_FALSE(director->FastTranslation);
    EXPECT_FALSE(director->InTransition());
}

/// Switches from a still camera to one elsewhere, rolled, and follows the blend: under way it is neither here nor
/// there and never rolls; once its time is up it snaps to the mode's pose, and then it ends.
class BlendTest : public CameraRig, public testing::WithParamInterface<bool> {};

TEST_P(BlendTest, EasesFromTheOldPoseWithoutRollAndSnapsOnceItsTimeIsUp) {
    const bool fast = GetParam();
    const float snapped = fast ? 0.5f : 1;  // seconds after which the smoothing is gone
    auto& still = AddMode<ShopCameraMode>("Still");
    auto& pose = AddMode<PoseMode>("Pose");
    Start(&still);
    Frames(2);
    const Vec3 from = stack->Position();
    director->SetMode(&pose, fast);
    EXPECT_TRUE(director->InTransition());
    Frames(3);
    // After 0.05 s the camera must have left the old place and still be more than 1 from the new
    // one, which rules out both a stuck blend and a jump.
    EXPECT_GT(engine::Distance(stack->Position(), from), 0.01f);
    EXPECT_GT(engine::Distance(stack->Position(), pose.At), 1);
    EXPECT_NEAR(Roll(stack->Rotation()), 0, 0.01f);
    // Stops 0.1 s short of the snap, counting the three frames already run. For the fast blend
    // that is 0.5 - 0.05 - 0.1 = 0.35 s, or 0.4 s in all; the 0.15 s that follow then carry it
    // past 0.5 s.
    Seconds(snapped - 3 * kFrame - 0.1f);
    EXPECT_GT(engine::Distance(stack->Position(), pose.At), 1e-3f);
    Seconds(0.15f);
    EXPECT_THAT(stack->Position(), Near(pose.At, 1e-3f));
    Frames(2);
    EXPECT_FALSE(director->InTransition());
}

TEST_F(DirectorTest, ABlendNeverRollsTheCamera) {
    auto& still = AddMode<ShopCameraMode>("Still");
    auto& pose = AddMode<PoseMode>("Pose");
    // PoseMode's default pose has no roll, so 30 degrees are set here to give the blend a roll to
    // leave out.
    pose.Turned = engine::Euler(10, 90, 30);
    Start(&still);
    Frames(2);
    director->SetMode(&pose, true);
    // Forty frames are about 0.67 s, longer than the 0.5 s of a fast blend, so the frames after
    // the snap are checked as well.
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        EXPECT_NEAR(Roll(stack->Rotation()), 0, 0.01f) << frame;
    }
}

// Runs the blend test twice, with false for the 1 s blend and with true for the 0.5 s one.
INSTANTIATE_TEST_SUITE_P(FastAndNormal, BlendTest, testing::Bool());

TEST_F(DirectorTest, AViewStartedAgainDropsTheBlendFromTheOldPlace) {
    auto& still = AddMode<ShopCameraMode>("Still");
    auto& pose = AddMode<PoseMode>("Pose");
    Start(&still);
    Frames(2);
    director->SetMode(&pose, false);
    Frames(1);
    // Without a blend under way the checks below would prove nothing, so the test stops here.
    ASSERT_TRUE(director->InTransition());
    int finished = 0;
    director->RegisterTransitionCallback({director, [&] { ++finished; }});
    director->SnapToTarget();
    Frames(1);
    EXPECT_FALSE(director->InTransition());
    EXPECT_EQ(finished, 1) << "who waits for the blend hears it end";
    EXPECT_THAT(stack->Position(), Near(pose.At, 1e-4f)) << "the mode's own pose, at once";
}

TEST_F(DirectorTest, WhilePausedNothingPlacesOrShakesTheCamera) {
    auto& pose = AddMode<PoseMode>("Pose");
    Start(&pose);
    Frames(2);
    // With no fades the stomp has its full weight at once, and its 5 s outlast all the frames run
    // here. A camera found still during the pause is therefore not due to the effect having ended.
    Stomp& stomp = effects->Create<Stomp>();
    stomp.Mass = 1;
    stomp.Strength = 100;
    stomp.Distance = 0.3f;
    stomp.Length = 5;
    stomp.FadeIn = 0;
    stomp.FadeOut = 0;
    stomp.Play();
    Frames(2);
    EXPECT_GT(engine::Distance(stack->Position(), pose.At), 0.01f);  // the effect pushes it

    app.World().Time().SetScale(0);
    const int placed = pose.PostUpdates;
    // Read with the stomp's push included, so the pause has to keep the displaced pose and not
    // return to the mode's.
    const Vec3 held = stack->Position();
    Frames(30);
    EXPECT_EQ(pose.PostUpdates, placed);
    // A spring adding its offset to a pose that no mode puts back would carry the camera away.
    EXPECT_EQ(stack->Position(), held);
    app.World().Time().SetScale(1);
    Frames(1);
    // Exactly one more: the 30 paused frames are not made up for afterwards.
    EXPECT_EQ(pose.PostUpdates, placed + 1);
}

TEST_F(DirectorTest, ModesAreFoundByKindAndTheTargetReachesTheActiveOneAtOnce) {
    auto& third = AddMode<ThirdPersonCameraMode, ThirdPersonConfig>("ThirdPerson");
    auto& pose = AddMode<PoseMode>("Pose");
    Start(&third);
    EXPECT_EQ(&director->GetCameraModeByType(Type::LookAt), &pose);
    EXPECT_FALSE(pose.Owner().ActiveSelf());
    // Caught by hand so that the message can be compared too; ADD_FAILURE covers the case where
    // nothing is thrown.
    try {
        director->GetCameraModeByType(Type::RTS);
        ADD_FAILURE();
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Camera Manager not contains moode for 'RTS' mode type.");
    }
    engine::Object& other = app.World().Create("Other");
    // Set while the third person mode is active; the pose mode must have the target by the time it
    // is switched to.
    director->SetCameraTarget(&other);
    EXPECT_EQ(third.Target.Get(), &other);
    director->SetMode(Type::LookAt, false);
    EXPECT_EQ(pose.Target.Get(), &other);
    // The third person mode is both the one given to Start and the one before this switch, so this
    // check does not tell which of the two a reset returns to.
    director->ResetCameraMode();
    EXPECT_EQ(director->GetCurrentCameraMode(), &third);
}

TEST_F(DirectorTest, TheActiveModesTableFadesTwiceAFrameAndTheOthersNotAtAll) {
    auto& third = AddMode<ThirdPersonCameraMode, ThirdPersonConfig>("ThirdPerson");
    auto& big = AddMode<ThirdPersonCameraModeBIG, ThirdPersonConfigBIG>("Big");
    Start(&third);
    Seconds(0.5f);
    third.SetCameraConfigMode("Aim");
    // The inactive mode's table is asked for the same change, but as nothing advances its fade it
    // stays at 60.
    Config& bigTable = *big.Owner().Get<ThirdPersonConfigBIG>();
    bigTable.SetCameraMode("Aim");
    Frames(3);
    // Three frames of 1/60 s fade the active table by 6/60 s of its 0.25 s.
    const float t = 6 * kFrame / 0.25f;
    // Here t is 0.4 and the curve gives 0.4 + 0.16 - 0.064 = 0.496, so the FOV is about 50.1. One
    // fade step a frame would make t 0.2 and leave it near 55.4.
    EXPECT_NEAR(third.Configuration()->GetFloat("FOV"), 60 + (40 - 60) * (t + t * t - t * t * t), 1e-3);
    EXPECT_FLOAT_EQ(bigTable.GetFloat("FOV"), 60);
}

TEST_F(DirectorTest, TwoModesOfOneKindAreRefused) {
    AddMode<PoseMode>("One");
    AddMode<PoseMode>("Two");
    const support::ExpectedLog refused("An item with the same key has already been added");
    Start(nullptr);
    EXPECT_EQ(director->GetCurrentCameraMode(), nullptr);
}

TEST_F(DirectorTest, WithoutATargetItFollowsADummy) {
    director->CameraTarget = nullptr;
    auto& pose = AddMode<PoseMode>("Pose");
    const support::ExpectedLog warned("Empty CameraTarget! Creating dummy one...", engine::LogLevel::Warning);
    Start(&pose);
    ASSERT_TRUE(director->CameraTarget);
    EXPECT_EQ(director->CameraTarget->Name, "DummyTarget");
    EXPECT_EQ(pose.Target, director->CameraTarget);
}

TEST_F(DirectorTest, TheHeadIsLowerWhileCrouchingWhateverTheTableSays) {
    auto& third = AddMode<ThirdPersonCameraMode, ThirdPersonConfig>("ThirdPerson");
    Start(&third);
    target->SetPosition({1, 2, 3});
    Frames(1);
    EXPECT_THAT(third.GetTargetHeadPos(), Near({1, 3.6f, 3}));
    // Written straight into the input manager and followed by no frame, so the head position has
    // to read the crouch state at the time of the call: 1.2 above the target, not 1.6.
    InputManager::Instance().GetInput(InputType::Crouch) = {true, InputType::Crouch, true, true};
    EXPECT_THAT(third.GetTargetHeadPos(), Near({1, 3.2f, 3}));
}

TEST_F(DirectorTest, AShownDummyThatWasNeverMadeIsLeftAlone) {
    auto& third = AddMode<ThirdPersonCameraMode, ThirdPersonConfig>("ThirdPerson");
    third.ShowTargetDummy = true;
    Start(&third);
    Frames(2);
    // Two frames with the flag set must neither create the dummy nor fail for want of it.
    EXPECT_EQ(third.Owner().Find("TargetDummy"), nullptr);
    third.CreateTargetDummy();
    Frames(1);
    engine::Object* dummy = third.Owner().Find("TargetDummy");
    ASSERT_NE(dummy, nullptr);
    EXPECT_TRUE(dummy->ActiveSelf());
    EXPECT_THAT(dummy->Position(), Near(third.CameraTarget()));
}

}  // namespace
}  // namespace game
