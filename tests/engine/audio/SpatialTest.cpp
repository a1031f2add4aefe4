/*
 * Checks the arithmetic behind the mix with plain numbers and no audio device: gain over distance,
 * direction as the listener has it, the angles given to the two channels, gain through the tree of
 * mixer groups, and the movement of a playhead. Apart from the mixer, which keeps its groups
 * between calls, these are functions judged by their result alone.
 */
#include <gmock/gmock.h>

#include "engine/audio/Emitter.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Spatial.h"

namespace engine {
namespace {

// One row of the table below: the inputs of DistanceGain and the gain expected from them.
struct Fade {
    Rolloff Kind;
    float Distance, Least, Greatest;
    float Gain;
};

TEST(SpatialTest, DistanceGainIsFullNearFallsAndEndsAtTheGreatestDistance) {
    // Inverse is Least / Distance, multiplied by the share of the range still left: at 2 between 1
    // and 21 that is 1/2 * 19/20 = 0.475. Linear is that share alone: at 5.5 between 1 and 10 it
    // is 4.5 / 9 = 0.5. In the last row a Least of 0 makes the gain 0.
    const std::vector<Fade> fades = {
        {Rolloff::Inverse, 0, 1, 20, 1},
        {Rolloff::Inverse, 1, 1, 20, 1},
        {Rolloff::Inverse, 2, 1, 21, 0.5f * 19 / 20},  // half by distance, eased towards the end
        {Rolloff::Inverse, 20, 1, 20, 0},
        {Rolloff::Inverse, 100, 1, 20, 0},
        {Rolloff::Linear, 5.5f, 1, 10, 0.5f},
        {Rolloff::Linear, 10, 1, 10, 0},
        {Rolloff::Inverse, 3, 5, 2, 1},  // a greatest distance below the least is taken as the least
        {Rolloff::Inverse, 6, 5, 2, 0},
        {Rolloff::Inverse, 0.5f, 0, 10, 0},
    };
    for (const Fade& fade : fades) {
        EXPECT_NEAR(DistanceGain(fade.Kind, fade.Distance, fade.Least, fade.Greatest), fade.Gain, 1e-6f)
            << static_cast<int>(fade.Kind) << " at " << fade.Distance << " between " << fade.Least << " and "
            << fade.Greatest;
    }
    float last = 1;
    // Runs on past the greatest distance of 25, so the step into silence is covered too.
    for (float distance = 1; distance < 30; distance += 0.25f) {
        const float gain = DistanceGain(Rolloff::Inverse, distance, 1, 25);
        EXPECT_LE(gain, last) << "never louder further away, at " << distance;
        last = gain;
    }
}

TEST(SpatialTest, DirectionsAreTakenInTheListenersOwnFrame) {
    // Azimuth is 0 ahead along +z and grows towards +x on the right. A quarter turn to the right
    // therefore puts world +z at -pi/2.
    const Quat facingRight = AngleAxis(90, kUp);
    EXPECT_NEAR(Azimuth(ListenerSpace(kZero, facingRight, {0, 0, 5})), -kPi / 2, 1e-5f) << "ahead is now on the left";
    EXPECT_NEAR(Azimuth(ListenerSpace({10, 0, 0}, kIdentity, {10, 0, 5})), 0, 1e-5f);
    EXPECT_NEAR(Azimuth({3, 0, 0}), kPi / 2, 1e-5f);
    EXPECT_NEAR(Azimuth({0, 0, -3}), kPi, 1e-5f);
    EXPECT_NEAR(Azimuth({0, 0, 3}), 0, 1e-5f);
    EXPECT_EQ(Azimuth({0, 4, 0}), 0) << "straight above counts as ahead";
}

TEST(SpatialTest, PanAnglesMoveBothChannelsToTheSoundTheShortWay) {
    const ChannelAngles flat = PanAngles(kPi / 2, 0);
    EXPECT_FLOAT_EQ(flat.Left, -kPi / 2);
    EXPECT_FLOAT_EQ(flat.Right, kPi / 2);

    const ChannelAngles placed = PanAngles(kPi / 3, 1);
    EXPECT_FLOAT_EQ(placed.Left, kPi / 3);
    EXPECT_FLOAT_EQ(placed.Right, kPi / 3);

    // The left channel starts at -pi/2 and the sound is at pi, which is also -pi. Half the short
    // way is -3pi/4, behind the listener; a plain average of -pi/2 and pi would give pi/4, in
    // front.
    const ChannelAngles behind = PanAngles(kPi, 0.5f);
    EXPECT_NEAR(std::abs(behind.Left), 3 * kPi / 4, 1e-5f) << "the left channel goes round the back, not the front";
    EXPECT_NEAR(behind.Right, 3 * kPi / 4, 1e-5f);
}

TEST(SpatialTest, TheMixerMultipliesDownFromTheMasterAndAMuteSilencesAllBelowIt) {
    Mixer mixer;
    mixer.Add("Engines", Mixer::kGame);
    mixer.Group(Mixer::kMaster).Volume = 0.5f;
    mixer.Group(Mixer::kGame).Volume = 0.5f;
    mixer.Group("Engines").Volume = 0.8f;
    // Master 0.5 * game 0.5 * engines 0.8 = 0.2.
    EXPECT_FLOAT_EQ(mixer.Gain("Engines"), 0.2f);
    EXPECT_FLOAT_EQ(mixer.Gain(Mixer::kMusic), 0.5f);

    mixer.Group(Mixer::kGame).Muted = true;
    EXPECT_EQ(mixer.Gain("Engines"), 0);
    EXPECT_FLOAT_EQ(mixer.Gain(Mixer::kSound), 0.5f);

    mixer.Group(Mixer::kMusic).Volume = 3;
    EXPECT_FLOAT_EQ(mixer.Gain(Mixer::kMusic), 0.5f) << "a volume goes no higher than 1";
    // The mixer throws for a name already taken, an unknown parent and an unknown group, whereas
    // Audio logs an emitter's unknown group and plays on.
    EXPECT_THROW(mixer.Add("Engines"), std::invalid_argument);
    EXPECT_THROW(mixer.Add("Horns", "Cars"), std::out_of_range);
    EXPECT_THROW(mixer.Group("Cars"), std::out_of_range);
}

TEST(SpatialTest, APlayheadWrapsInALoopAndEndsOtherwise) {
    EXPECT_EQ(MovePlayhead(0.5, 0.25, 1, false).At, 0.75);
    // Landing exactly on the clip's end already counts as ended.
    EXPECT_TRUE(MovePlayhead(0.5, 0.5, 1, false).Ended);
    // 0.75 + 2.5 = 3.25, which is three times round and 0.25 into the fourth.
    EXPECT_NEAR(MovePlayhead(0.75, 2.5, 1, true).At, 0.25, 1e-12) << "a long frame may go round more than once";
    EXPECT_FALSE(MovePlayhead(0.75, 2.5, 1, true).Ended);
    EXPECT_EQ(MovePlayhead(0.5, -1, 1, false).At, 0.5) << "time does not run back";
}

}  // namespace
}  // namespace engine
