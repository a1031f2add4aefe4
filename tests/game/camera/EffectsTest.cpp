/*
 * Plays camera effects over a camera that nothing else moves, and checks their timeline, their
 * limits and the pose they leave behind. An effect is created, given its values and then played;
 * Play restarts the timeline and cuts the fades to the length, so the values have to be set before
 * it. Frames then advance the effect, and the tests read either its own state or the stack's pose.
 * The kick curve and the spring are also checked directly with numbers worked out by hand.
 */
#include <cmath>

#include "CameraRig.h"
#include "game/camera/effects/Effects.h"
#include "game/camera/effects/Spring.h"
#include "game/camera/modes/ShopCameraMode.h"
#include "support/Near.h"

namespace game {
namespace {

using engine::Vec3;

/// Notes the phase of each of its updates.
class Recording : public CameraEffect {
public:
    // States and Weights grow together, one entry per update, so an index is the number of updates
    // before it since the first Play.
    std::vector<FadeState> States;
    std::vector<float> Weights;
    int Plays = 0;

protected:
    void OnPlay() override { ++Plays; }
    void OnUpdate() override {
        States.push_back(State());
        Weights.push_back(Weight());
    }
};

/// The rig holding the camera still, so that effects alone move it.
class EffectsTest : public CameraRig {
protected:
    void SetUp() override {
        Start(&AddMode<EmptyCameraMode, EmptyConfig>("Still"));
        Frames(1);
    }
};

TEST_F(EffectsTest, TheTimelineFadesInThenOutAndEndsAfterItsLengthStillMovingTheCameraOnce) {
    Recording& effect = effects->Create<Recording>();
    effect.Length = 1;
    effect.FadeIn = 0.5f;
    effect.FadeOut = 0.5f;
    effect.Play();
    // About 66 frames, of which 61 update the effect: 60 bring it to 1 s, and one more steps past
    // the end and still calls OnUpdate. The remaining frames must add nothing.
    Seconds(1.1f);
    ASSERT_FALSE(effect.Playing());
    const size_t half = 29;  // 30 frames of 1/60 s reach 0.5 s
    // Checked one entry before the peak and two after it; the change of phase falls in between.
    EXPECT_EQ(effect.States[half - 1], CameraEffect::FadeState::FadeIn);
    EXPECT_EQ(effect.States[half + 2], CameraEffect::FadeState::FadeOut);
    // Rising from 0 to 1 and falling back, smoothly.
    EXPECT_LT(effect.Weights.front(), 0.01f);
    EXPECT_GT(effect.Weights[half], 0.98f);
    for (size_t i = 1; i < half; ++i) EXPECT_GT(effect.Weights[i], effect.Weights[i - 1]);
    // The update in which it ended moved the camera too.
    EXPECT_EQ(effect.States.size(), 61u);
    EXPECT_EQ(effect.States.back(), CameraEffect::FadeState::FadeOut);
}

TEST_F(EffectsTest, PlayingAgainStartsOverAndFadesAreCutToTheLength) {
    Recording& effect = effects->Create<Recording>();
    effect.Length = 0.4f;
    effect.FadeIn = 2;
    // Play cuts the fade-in from 2 to 0.4, and the fade-out starts at 0.4 - 0.1 = 0.3 s, so from
    // there on both apply.
    effect.FadeOut = 0.1f;
    effect.Play();
    EXPECT_FLOAT_EQ(effect.FadeIn, 0.4f);
    Frames(10);
    effect.Play();
    // Play itself resets the time, before any frame has run.
    EXPECT_FLOAT_EQ(effect.Timeout(), 0);
    Frames(1);
    EXPECT_EQ(effect.States.back(), CameraEffect::FadeState::FadeIn);
    EXPECT_EQ(effect.Plays, 2);
    Frames(20);  // 0.35 s: in both the fade-in and the fade-out, and the fade-out wins
    EXPECT_EQ(effect.States.back(), CameraEffect::FadeState::FadeOut);
}

TEST_F(EffectsTest, ALoopingShakeRunsUntilStoppedAndLeavesItsLastOffset) {
    SprintShake& shake = effects->Create<SprintShake>();
    shake.Loop = true;
    shake.Length = 0.5f;
    shake.Size = 10;
    shake.Speed = 100;
    const engine::Quat still = stack->Rotation();
    shake.Play();
    float most = 0;
    // 120 frames are 2 s, four times the length, so only looping can keep the shake playing. The
    // largest angle is kept because a shake may be close to its rest pose in any one frame.
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        most = std::max(most, engine::Angle(stack->Rotation(), still));
    }
    EXPECT_TRUE(shake.Playing());
    EXPECT_GT(most, 0.3f);
    shake.Stop();
    // Taken after Stop, so the last offset is part of it; later frames must neither move the
    // camera nor put it back.
    const engine::Quat left = stack->Rotation();
    Frames(10);
    EXPECT_EQ(stack->Rotation(), left);
}

TEST_F(EffectsTest, AHardLandingDipsTheCameraNoDeeperThanTheImpactAllows) {
    // The expected limits fit a fifth of the impact velocity, capped at 2: 3 gives 0.6, 5 gives 1,
    // and 12 would give 2.4 but is held to 2.
    EXPECT_FLOAT_EQ(Fall::DistanceMaxFor(12), 2);
    EXPECT_FLOAT_EQ(Fall::DistanceMaxFor(5), 1);
    struct Case {
        float Impact;
        float Deepest;
    };
    for (const Case test : {Case{12, 2}, Case{3, 0.6f}}) {
        Fall& fall = effects->Create<Fall>();
        fall.Mass = 1;
        fall.Strength = 40;
        fall.Damping = 4;
        // The push has to be strong enough to drive the spring right to its limit, because the
        // check below wants the limit itself and not just a smaller depth.
        fall.Force = 20;
        fall.ForceFrames = 2;
        fall.FadeIn = 0;
        fall.FadeOut = 0;
        fall.Length = 1;
        fall.ImpactVelocity = test.Impact;
        fall.Play();
        float deepest = 0;
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            deepest = std::max(deepest, fall.Depth());
        }
        EXPECT_NEAR(deepest, test.Deepest, 1e-4) << test.Impact;
    }
}

TEST_F(EffectsTest, AKickRisesOverItsTimeAndSettlesOverTheRest) {
    struct Case {
        float Timeout, KickTime, Length, Angle;
    };
    // Halfway up the rise, at 0.05 of 0.1 s, the curve s + s² - s³ gives 0.625 of the angle, or
    // 1.875. At 0.3 s the kick has spent 0.2 of its 0.4 s of settling, where 3s² - 2s³ is one
    // half, which leaves 1.5. With no rise time the kick starts at its full angle and only
    // settles.
    const Case cases[] = {
        {0, 0.1f, 0.5f, 0},
        {0.05f, 0.1f, 0.5f, 3 * (0.5f + 0.25f - 0.125f)},
        {0.1f, 0.1f, 0.5f, 3},
        {0.3f, 0.1f, 0.5f, 3 * 0.5f},
        {0.5f, 0.1f, 0.5f, 0},
        {0.2f, 0, 0.4f, 3 * (1 - (3 * 0.25f - 2 * 0.125f))},
        // A rise as long as the kick leaves it no time to settle in, and no division by nothing.
        {0.5f, 0.5f, 0.5f, 0},
        {0.6f, 0.5f, 0.5f, 0},
    };
    for (const Case& test : cases) {
        EXPECT_NEAR(FireKick::KickAt(test.Timeout, test.KickTime, test.Length, 3), test.Angle, 1e-5)
            << test.Timeout << " of " << test.Length;
    }
    FireKick& kick = effects->Create<FireKick>();
    kick.KickTime = 0.05f;
    kick.KickAngle = 4;
    kick.Length = 0.3f;
    kick.Play();
    // Three frames are 0.05 s, just the rise time, so the view is at the top of the kick.
    Frames(3);
    const float pitch = engine::EulerAngles(stack->Rotation()).x;
    EXPECT_NEAR(pitch > 180 ? pitch - 360 : pitch, -4, 0.3f);  // looking up
}

// Shots come faster than a kick settles, and at a low frame rate a frame steps past its end: whatever the rate, the
// view kicks no further than one kick and comes back to where it was.
TEST_F(EffectsTest, KicksPlayedAgainMidwayOrSteppedPastTheirEndAtAnyFrameRateSettleBackToTheAim) {
    struct Case {
        float Rate, Between;  ///< frames a second; seconds from shot to shot
    };
    FireKick& kick = effects->Create<FireKick>();
    const engine::Quat aim = stack->Rotation();
    // At 60 frames a second, 0.1 s between shots interrupts a kick and 0.5 s lets it finish. At 7
    // a frame already exceeds the rise time, and at 4 it is as long as the whole kick.
    for (const Case test : {Case{60, 0.1f}, Case{60, 0.5f}, Case{7, 1 / 7.f}, Case{7, 0.3f}, Case{4, 0.5f}}) {
        // Starting at the full interval makes the first frame fire a shot.
        float most = 0, since = test.Between;
        for (float t = 0; t < 2; t += 1 / test.Rate, since += 1 / test.Rate) {
            if (since >= test.Between) {
                kick.KickTime = 0.05f;
                kick.KickAngle = 5;
                kick.Length = 0.25f;
                kick.Play();
                since = 0;
            }
            app.World().Frame(1 / test.Rate);
            most = std::max(most, engine::Angle(stack->Rotation(), aim));
        }
        Seconds(0.5f);
        // Kicks that added up would go well beyond the single kick's 5 degrees.
        EXPECT_LT(most, 5.1f) << test.Rate << " frames a second, a shot each " << test.Between << " s";
        EXPECT_LT(engine::Angle(stack->Rotation(), aim), 0.01f) << test.Rate << " frames a second, left off the aim";
    }
}

TEST_F(EffectsTest, SpringsWithoutMassAndKicksWithoutASettlingTimeLeaveTheCameraAlone) {
    const Vec3 still = stack->Position();
    const engine::Quat turned = stack->Rotation();
    Stomp& stomp = effects->Create<Stomp>();  // all its spring values as a run-time component has them: 0
    stomp.Distance = 0.5f;
    stomp.Play();
    ExplosionCFX& blast = effects->Create<ExplosionCFX>();
    blast.Size = 0;
    blast.Distance = 0.5f;
    blast.Play();
    FireKick& kick = effects->Create<FireKick>();
    // A rise as long as the kick leaves a settling time of zero, which must not end up as a
    // divisor.
    kick.KickTime = 1;
    kick.Length = 1;
    kick.KickAngle = 5;
    kick.Play();
    Seconds(1.2f);
    EXPECT_EQ(stack->Position(), still);
    // A division by zero mass or zero time would put a NaN into the pose, and every later frame
    // would carry it on.
    EXPECT_TRUE(engine::IsFinite(stack->Rotation()));
    EXPECT_LT(engine::Angle(stack->Rotation(), turned), 0.01f);
}

TEST_F(EffectsTest, EachKindIsMadeOnceAndAnUnknownOneIsNone) {
    using Kind = CameraEffects::Type;
    EXPECT_NE(dynamic_cast<ExplosionCFX*>(effects->Create(Kind::Explosion)), nullptr);
    EXPECT_NE(dynamic_cast<Stomp*>(effects->Create(Kind::Stomp)), nullptr);
    EXPECT_NE(dynamic_cast<Earthquake*>(effects->Create(Kind::Earthquake)), nullptr);
    EXPECT_NE(dynamic_cast<Yes*>(effects->Create(Kind::Yes)), nullptr);
    EXPECT_NE(dynamic_cast<No*>(effects->Create(Kind::No)), nullptr);
    EXPECT_NE(dynamic_cast<FireKick*>(effects->Create(Kind::FireKick)), nullptr);
    EXPECT_EQ(effects->Create(Kind::SprintShake), effects->Create(Kind::SprintShake));
    // A value that is no kind gives null and adds no component. With SprintShake asked for twice,
    // the count below still comes to 7.
    EXPECT_EQ(effects->Create(static_cast<Kind>(7)), nullptr);
    EXPECT_EQ(effects->Owner().GetAll<CameraEffect>().size(), 7u);
}

TEST(Spring, AStepOfTheDampedSpring) {
    Spring spring;
    // The arguments are mass 2, distance 1, strength 8 and damping 1. The distance moves by the
    // new velocity, not by the one before the step.
    spring.Setup(2, 1, 8, 1);
    // force -8·1 - 0·1 = -8, acceleration -4, velocity -0.4, distance 1 - 0.04.
    EXPECT_FLOAT_EQ(spring.Calculate(0.1f), 0.96f);
    spring.AddForce(1);
    // The force is added to the velocity as it is, without dividing by the mass: -0.4 + 1 = 0.6.
    EXPECT_FLOAT_EQ(spring.velocity, 0.6f);
    Spring weightless;
    weightless.Setup(0, 0.5f, 10, 1);
    // Without mass the step returns the distance unchanged, where a division would give infinity.
    EXPECT_FLOAT_EQ(weightless.Calculate(0.1f), 0.5f);
}

}  // namespace
}  // namespace game
