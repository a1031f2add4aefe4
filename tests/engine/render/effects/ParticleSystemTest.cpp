/*
 * Runs particle systems inside a real Application, one fixed frame at a time, and compares the
 * living particles with numbers worked out by hand. A system is built on an inactive object, given
 * its settings and then activated, which sets it playing unless PlayOnEnable is off. The helpers
 * default to no speed and very long lives, so a count equals the births until a test asks for
 * motion or death. The application's seed feeds the random draws, which the last test checks by
 * building whole applications side by side.
 */
#include <gmock/gmock.h>

#include "engine/core/Random.h"
#include "engine/render/effects/Effects.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "support/Near.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

using support::Near;

/// A sixteenth of a second adds up to whole seconds without rounding.
constexpr float kFrame = 1.0f / 16;

class ParticleSystemTest : public testing::Test {
protected:
    explicit ParticleSystemTest(uint64_t seed = 1) : app({{folder.Path()}, {}, seed}) {}

    /// A system that emits nothing by itself until the test says how.
    ParticleSystem& MakeSystem(const char* name = "Effect") {
        Object& object = app.World().Create(name);
        // Inactive while it is set up, so that it does not begin to play before the test has
        // chosen its settings.
        object.SetActive(false);
        auto& system = object.Add<ParticleSystem>();
        system.Emission.RateOverTime = 0;
        system.StartSpeed = 0;
        // Longer than any run here, so nothing dies unless a test shortens it.
        system.StartLifetime = 100;
        system.Shape.Kind = ShapeKind::Point;
        return system;
    }
    /// How a steady stream is set going.
    struct Stream {
        float Rate;  ///< particles a second
        float Lifetime = 100;
        float Speed = 0;
        float Duration = 5;  ///< of one cycle
        bool Looping = true;
        bool Prewarm = false;
    };
    /// A system that has just begun to emit the stream.
    ParticleSystem& Streaming(const Stream& stream) {
        ParticleSystem& system = MakeSystem();
        system.Emission.RateOverTime = stream.Rate;
        system.StartLifetime = stream.Lifetime;
        system.StartSpeed = stream.Speed;
        system.Duration = stream.Duration;
        system.Looping = stream.Looping;
        system.Prewarm = stream.Prewarm;
        // Comes last because activation acts on the settings: a prewarmed system fills up here,
        // before any frame has run.
        system.Owner().SetActive(true);
        return system;
    }
    void Run(float seconds) {
        // Runs whole frames and rounds up: 0.4 s takes seven of them. The slack keeps a rounding
        // error in the sum from adding one more.
        for (float done = 0; done < seconds - 1e-4f; done += kFrame) app.World().Frame(kFrame);
    }
    static int Count(const ParticleSystem& system) { return static_cast<int>(system.Particles().size()); }
    // Counts over the whole application, and not particles: a paused system that still holds four
    // adds nothing to it.
    size_t Live() { return app.State<Effects>().LiveCount(); }

    // Must be declared before the application, whose construction takes its path and which has to
    // be gone before the folder is.
    support::TempFolder folder;
    Application app;
};

TEST_F(ParticleSystemTest, ARateBearsParticlesEvenlyAndTheyDieAtTheEndOfTheirLives) {
    // A life of 0.55 s falls midway between the ages 0.5 and 0.6 of two neighbouring births, so
    // rounding cannot change the count.
    ParticleSystem& system = Streaming({.Rate = 10, .Lifetime = 0.55f, .Speed = 1});
    Run(0.5f);
    EXPECT_EQ(Count(system), 5);
    Run(0.5f);
    // Born every tenth of a second; those born more than 0.55 s ago are gone.
    EXPECT_EQ(Count(system), 6);
    std::vector<float> ages;
    for (const Particle& particle : system.Particles()) ages.push_back(particle.Age);
    // Sorted so that the check does not depend on the order in which the system keeps its
    // particles.
    std::ranges::sort(ages);
    // Births are a tenth of a second apart although frames are a sixteenth, so a particle must
    // start with the part of the frame it has already lived, and have flown for that long too.
    for (size_t i = 0; i < ages.size(); ++i) EXPECT_NEAR(ages[i], 0.1f * static_cast<float>(i), 1e-4f);
    // Each has flown for its age, at the start speed along the emitter's forward.
    for (const Particle& particle : system.Particles()) {
        EXPECT_THAT(particle.Position, Near(kForward * particle.Age, 1e-4f));
    }
}

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesForTheirCyclesAndAgainEachLoop) {
    struct Case {
        std::vector<ParticleBurst> Bursts;
        bool Looping;
        int AfterOne;  ///< particles after one duration
        int AfterTwo;
    };
    // The second case fires at 0.5, 0.625 and 0.75 s, 3 * 4 = 12, and never again. The third bears
    // 30 at the start and 5 at 0.25 and 0.75 s, so 40 a loop.
    const Case cases[] = {
        {{{.Time = 0, .Count = 30}}, false, 30, 30},
        {{{.Time = 0.5f, .Count = 4, .Cycles = 3, .Interval = 0.125f}}, false, 12, 12},
        {{{.Time = 0, .Count = 30}, {.Time = 0.25f, .Count = 5, .Cycles = 2, .Interval = 0.5f}}, true, 40, 80},
        {{{.Time = 0, .Count = 30, .Probability = 0}}, true, 0, 0},
        {{{.Time = 0, .Count = Varying::Between(10, 10)}}, true, 10, 20},
    };
    for (const Case& given : cases) {
        ParticleSystem& system = MakeSystem();
        system.Duration = 1;
        system.Looping = given.Looping;
        system.Emission.Bursts = given.Bursts;
        system.Owner().SetActive(true);
        // Ends exactly on the loop's end, where the next loop's burst at time 0 must not have
        // fired yet: the third case expects 40 here, not 70.
        Run(1);
        EXPECT_EQ(Count(system), given.AfterOne) << given.Bursts.size() << " bursts";
        Run(1);
        EXPECT_EQ(Count(system), given.AfterTwo) << given.Bursts.size() << " bursts";
        // Takes the system out of the world, which the cases share.
        system.Owner().Destroy();
    }
}

TEST_F(ParticleSystemTest, StoppingEndsTheEmissionAndLeavesTheLivingToFinish) {
    ParticleSystem& system = Streaming({.Rate = 20, .Lifetime = 1});
    Run(1);
    const int living = Count(system);
    // Born at 0.05, 0.1 and so on up to 1 s; the oldest is 0.95 s old and still alive.
    EXPECT_EQ(living, 20);
    system.Stop();
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_TRUE(system.IsAlive());
    Run(0.25f);
    // No more are born, and the oldest have died.
    EXPECT_EQ(Count(system), 15);
    // Two seconds in, the last particle, born at 1 s, reaches its lifetime of exactly 1 and is
    // gone.
    Run(0.75f);
    EXPECT_EQ(Count(system), 0);
    EXPECT_FALSE(system.IsAlive());
    EXPECT_EQ(Live(), 0u);

    // A stopped system begins afresh: half a second at 20 a second gives 10.
    system.Play();
    Run(0.5f);
    EXPECT_EQ(Count(system), 10);
    // With true, the living are removed at once, without waiting for a frame.
    system.Stop(true);
    EXPECT_EQ(Count(system), 0);
    EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticleSystemTest, ACycleThatDoesNotLoopStopsEmittingAtItsEndAndEndsWithItsLastParticle) {
    ParticleSystem& system = Streaming({.Rate = 20, .Lifetime = 1, .Duration = 0.5f, .Looping = false});
    Run(0.5f);
    EXPECT_FALSE(system.IsEmitting());
    // Half a second at 20 a second. The births lie between 0.05 and 0.5 s, so at 1 s the oldest is
    // 0.95 s old and all ten still live.
    EXPECT_EQ(Count(system), 10);
    Run(0.5f);
    EXPECT_EQ(Count(system), 10);
    EXPECT_TRUE(system.IsAlive());
    // At 1.5 s the last birth, at 0.5 s, has used up its life of 1.
    Run(0.5f);
    EXPECT_FALSE(system.IsAlive());
    // Playing again starts a new cycle.
    system.Play();
    Run(0.25f);
    EXPECT_EQ(Count(system), 5);
}

TEST_F(ParticleSystemTest, AStartDelayHoldsTheFirstBirthsBack) {
    ParticleSystem& system = MakeSystem();
    system.StartDelay = 0.5f;
    system.Emission.Bursts = {{.Time = 0, .Count = 8}};
    system.Owner().SetActive(true);
    // Seven frames, one short of the delay.
    Run(0.4375f);
    EXPECT_EQ(Count(system), 0);
    // Two frames, to 0.5625 s, so the check does not hang on whether the burst comes on the very
    // frame that reaches 0.5.
    Run(2 * kFrame);
    EXPECT_EQ(Count(system), 8);
}

TEST_F(ParticleSystemTest, AHitEmitterLeavesParticlesAtEachPointItIsToldInOneFrame) {
    ParticleSystem& sparks = MakeSystem("Sparks");
    sparks.PlayOnEnable = false;
    sparks.Space = SimulationSpace::World;
    sparks.Owner().SetActive(true);
    // Far from both points, so a position wrongly measured from the emitter would show.
    sparks.Owner().SetPosition({100, 0, 0});
    const Vec3 first{1, 2, 3};
    const Vec3 second{-4, 0, 8};
    sparks.Emit({.Position = first, .Velocity = Vec3(0, 4, 0), .Tint = kRed, .Size = 0.25f}, 3);
    // What is not given comes from the system's own settings; its StartSpeed of 0 is why these two
    // stay where they were put.
    sparks.Emit({.Position = second}, 2);
    ASSERT_EQ(Count(sparks), 5);
    // The first call's three particles come before the second's two, as none has died in between.
    for (int i = 0; i < 3; ++i) {
        const Particle& particle = sparks.Particles()[i];
        EXPECT_THAT(particle.Position, Near(first));
        EXPECT_EQ(particle.Tint, kRed);
        EXPECT_FLOAT_EQ(particle.Size, 0.25f);
    }
    EXPECT_THAT(sparks.Particles()[3].Position, Near(second));
    EXPECT_FALSE(sparks.IsPlaying());
    EXPECT_TRUE(sparks.IsAlive());
    // Half a second at 4 a second upwards is the 2 that is added to the first point below.
    Run(0.5f);
    // They fly on by their own velocity though the system never played.
    EXPECT_THAT(sparks.Particles()[0].Position, Near(first + Vec3(0, 2, 0)));
    EXPECT_THAT(sparks.Particles()[3].Position, Near(second));
}

TEST_F(ParticleSystemTest, APointAndRotationGivenToALocalSystemAreTakenFromTheWorld) {
    ParticleSystem& flash = MakeSystem("Flash");
    flash.PlayOnEnable = false;
    flash.StartSpeed = 2;
    flash.Owner().SetActive(true);
    flash.Owner().SetPose({5, 0, 0}, Euler(0, 90, 0));
    // The point is a world one: read in the space of the turned emitter it would land at (5, 1,
    // -5). The rotation turns forward to straight up, the way StartSpeed then sends the particle.
    flash.Emit({.Position = Vec3(5, 1, 0), .Rotation = Euler(-90, 0, 0)}, 1);
    Run(kFrame);
    // Born a metre above the emitter, flying up; kept in the emitter's space, so it follows it.
    const Particle& particle = flash.Particles()[0];
    EXPECT_THAT(flash.Owner().TransformPoint(particle.Position), Near({5, 1 + 2 * kFrame, 0}, 1e-4f));
    // No frame runs after this move. The stored position is unchanged, and only the emitter's
    // transform carries the particle along to z = 10.
    flash.Owner().SetPosition({5, 0, 10});
    EXPECT_THAT(flash.Owner().TransformPoint(particle.Position), Near({5, 1 + 2 * kFrame, 10}, 1e-4f));
}

TEST_F(ParticleSystemTest, AWorldSystemLeavesItsParticlesBehindAndBearsThemAlongTheWayItMoved) {
    ParticleSystem& smoke = MakeSystem("Smoke");
    smoke.Space = SimulationSpace::World;
    smoke.Emission.RateOverDistance = 4;
    smoke.Owner().SetActive(true);
    // A frame at rest bears nothing by distance, so the 64 below come from the 16 metres of
    // movement alone.
    Run(kFrame);
    // A metre a frame for a second: four a metre, spread along the way.
    for (int frame = 1; frame <= 16; ++frame) {
        smoke.Owner().SetPosition({static_cast<float>(frame), 0, 0});
        app.World().Frame(kFrame);
    }
    ASSERT_EQ(Count(smoke), 64);
    std::vector<float> places;
    for (const Particle& particle : smoke.Particles()) places.push_back(particle.Position.x);
    std::ranges::sort(places);
    // The first lies at 0.25 and the last at 16; births bunched at the frames' end positions would
    // fail here.
    for (size_t i = 0; i < places.size(); ++i) EXPECT_NEAR(places[i], 0.25f * static_cast<float>(i + 1), 1e-3f);
}

TEST_F(ParticleSystemTest, AtTimeScaleZeroParticlesStandStillUnlessTheyRunOnRealTime) {
    for (const bool realTime : {false, true}) {
        ParticleSystem& system = Streaming({.Rate = 8, .Speed = 1});
        system.UseRealTime = realTime;
        Run(0.5f);
        ASSERT_EQ(Count(system), 4);
        // A copy, since the particle itself goes on changing.
        const Vec3 before = system.Particles()[0].Position;
        app.World().Time().SetScale(0);
        Run(0.5f);
        // The frames still pass real time, so the system that uses it bears another 0.5 * 8 = 4.
        EXPECT_EQ(Count(system), realTime ? 8 : 4) << realTime;
        EXPECT_EQ(system.Particles()[0].Position == before, !realTime) << realTime;
        // The next case shares this world and would otherwise start with its time stopped.
        app.World().Time().SetScale(1);
        system.Owner().Destroy();
    }
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDownAndASpeedLimitReinsThemIn) {
    ParticleSystem& falling = MakeSystem();
    falling.GravityModifier = 1;
    falling.Space = SimulationSpace::World;
    ParticleSystem& limited = MakeSystem();
    limited.StartSpeed = 30;
    limited.SpeedLimit = 5;
    for (ParticleSystem* system : {&falling, &limited}) {
        system->Emission.Bursts = {{.Time = 0, .Count = 1}};
        system->Owner().SetActive(true);
    }
    Run(1);
    EXPECT_NEAR(falling.Particles()[0].Velocity.y, -9.81f, 1e-3f);
    // Checked after a full second, so the limit may take some frames to bring the speed from 30
    // down to 5.
    EXPECT_NEAR(Length(limited.Particles()[0].Velocity), 5, 0.01f);
}

TEST_F(ParticleSystemTest, OverItsLifeAParticleTakesTheColourAndSizeOfItsCurves) {
    ParticleSystem& system = MakeSystem();
    system.StartLifetime = 1;
    system.StartSize = 2;
    system.StartColor = Color{1, 1, 1, 1};
    system.ColorOverLifetime = {{{0, kWhite}, {1, Color{1, 0, 0, 0}}}};
    system.SizeOverLifetime = Varying::Along(Curve::Linear(1, 0.5f));
    system.Emission.Bursts = {{.Time = 0, .Count = 1}};
    system.Owner().SetActive(true);
    Run(0.5f);
    const Particle& particle = system.Particles()[0];
    // Half way through its life the size curve stands at 0.75, which scales the start size of 2 to
    // 1.5.
    EXPECT_NEAR(particle.Size, 1.5f, 1e-4f);
    EXPECT_NEAR(particle.Tint.g, 0.5f, 1e-4f);
    EXPECT_NEAR(particle.Tint.a, 0.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, NoMoreThanMaxParticlesLiveAtOnce) {
    ParticleSystem& system = MakeSystem();
    system.MaxParticles = 25;
    system.Emission.Bursts = {{.Time = 0, .Count = 40}};
    system.Emission.RateOverTime = 100;
    system.Owner().SetActive(true);
    // The burst of 40 is cut to 25, and since nothing dies there is no room for the stream, nor
    // for the direct Emit that follows.
    Run(1);
    EXPECT_EQ(Count(system), 25);
    system.Emit(10);
    EXPECT_EQ(Count(system), 25);
}

TEST_F(ParticleSystemTest, APrewarmedLoopStartsFullAndAPooledCopyComesBackFresh) {
    ParticleSystem& system = Streaming({.Rate = 10, .Lifetime = 1, .Duration = 2, .Prewarm = true});
    // No frame has run yet. Ten a second, each living one second, is a steady state of ten.
    EXPECT_EQ(Count(system), 10);
    system.Owner().SetActive(false);
    EXPECT_EQ(Count(system), 0);
    EXPECT_FALSE(system.IsAlive());
    // With no new play to start, any particle seen after reactivation would be one left over from
    // before.
    system.PlayOnEnable = false;
    system.Owner().SetActive(true);
    Run(1);
    EXPECT_EQ(Count(system), 0);
}

TEST_F(ParticleSystemTest, PausingHoldsEverythingUntilPlayGoesOn) {
    ParticleSystem& system = Streaming({.Rate = 8, .Speed = 1});
    Run(0.5f);
    system.Pause();
    const Vec3 before = system.Particles()[0].Position;
    Run(1);
    EXPECT_EQ(Count(system), 4);
    EXPECT_EQ(system.Particles()[0].Position, before);
    EXPECT_EQ(Live(), 0u);
    // After a pause, Play continues where it left off: the four held particles stay and four more
    // join them.
    system.Play();
    Run(0.5f);
    EXPECT_EQ(Count(system), 8);

    // Stopped while paused, the living still finish their lives.
    system.Stop(true);
    system.StartLifetime = 0.25f;
    system.Play();
    Run(0.5f);
    ASSERT_GT(Count(system), 0);
    system.Pause();
    Run(kFrame);
    // Stop must also lift the pause, or the living would never age. Half a second then outlasts
    // their 0.25.
    system.Stop();
    Run(0.5f);
    EXPECT_EQ(Count(system), 0);
    EXPECT_FALSE(system.IsAlive());
}

/// The same seed draws the same particles; another seed, others.
class SeededTest : public ParticleSystemTest {
protected:
    SeededTest() : ParticleSystemTest(7) {}
};

// Builds an application of its own for each call, so two clouds share nothing but the seed they
// are given. The random directions and speeds become positions after ten frames.
std::vector<Vec3> Cloud(uint64_t seed) {
    support::TempFolder folder;
    Application app({{folder.Path()}, {}, seed});
    Object& object = app.World().Create("Puff");
    object.SetActive(false);
    auto& system = object.Add<ParticleSystem>();
    system.Shape.Kind = ShapeKind::Sphere;
    system.StartSpeed = Varying::Between(1, 3);
    system.Emission.Bursts = {{.Time = 0, .Count = 20}};
    object.SetActive(true);
    for (int i = 0; i < 10; ++i) app.World().Frame(kFrame);
    std::vector<Vec3> places;
    for (const Particle& particle : system.Particles()) places.push_back(particle.Position);
    return places;
}

TEST(ParticleSeedTest, TheApplicationsSeedDecidesEveryDraw) {
    // Compares floats exactly and in order, so the whole run has to be repeatable, not just close.
    EXPECT_EQ(Cloud(3), Cloud(3));
    EXPECT_NE(Cloud(3), Cloud(4));
}

}  // namespace
}  // namespace engine
