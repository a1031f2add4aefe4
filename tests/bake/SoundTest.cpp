/*
 * Bakes short recipes written inline as YAML and checks the resulting WAV samples by measurement.
 * One pair of helpers wraps a fragment in a whole recipe and decodes the clip it bakes to; the
 * other pair counts cycles in a given second and finds the loudest sample. The tests tie those
 * numbers to the pitch, level, filters, loops and notes the recipe asked for. The last test checks
 * that a faulty recipe is reported with its line.
 */
#include <gmock/gmock.h>

#include "bake/sound/SoundRecipe.h"
#include "engine/assets/AudioClip.h"

namespace bake {
namespace {

using engine::AudioClip;

// The function pointer chooses between the sound and the music baker. The recipe is parsed under
// the name test.yaml, which the error texts below repeat, and at() throws if the baker made no
// test/it.wav.
AudioClip BakeOne(Outputs (*bake)(const Recipe&), const std::string& yaml) {
    return AudioClip::FromWav(bake({"test", engine::Node::Parse(yaml, "test.yaml")}).at("test/it.wav"), "it.wav");
}

AudioClip Sound(const std::string& body) {
    return BakeOne(BakeSounds, "sounds:\n  it: {" + body + "}");
}

AudioClip Song(const std::string& phrase) {
    return BakeOne(BakeMusic,
                   "instruments: {tone: [{}]}\nsongs:\n  it: {tempo: 60, bars: 1, tracks: [{instrument: tone, "
                   "steps: 1, play: a, phrases: {a: " +
                       phrase + "}}]}");
}

// Counts the places where the first channel goes from below zero to zero or above, which a plain
// tone does once a cycle. The loop starts one sample in because it looks back at the one before,
// and at() throws if the clip is too short.
int CyclesInSecond(const AudioClip& clip, int second) {
    int cycles = 0;
    for (int i = second * clip.SampleRate + 1; i < (second + 1) * clip.SampleRate; ++i) {
        cycles += clip.Samples.at((i - 1) * clip.Channels) < 0 && clip.Samples.at(i * clip.Channels) >= 0;
    }
    return cycles;
}

// The start is an index into the interleaved samples, not a frame or a time. A start past the end
// gives 0.
int Peak(const AudioClip& clip, size_t from) {
    int peak = 0;
    for (size_t i = from; i < clip.Samples.size(); ++i) peak = std::max(peak, std::abs(clip.Samples[i]));
    return peak;
}

TEST(SoundTest, ASweepHasItsPitchAndPeak) {
    // Rising evenly from 200 to 400 over the first second averages 300 cycles, and after the last
    // key the pitch stays at 400. A peak of -6 dB is 10^(-6/20), or 0.501 of full scale, about
    // 16416.
    const AudioClip clip = Sound("length: 2, peak: -6, layers: [{frequency: [[0, 200], [1, 400]]}]");
    EXPECT_NEAR(CyclesInSecond(clip, 0), 300, 2);
    EXPECT_NEAR(CyclesInSecond(clip, 1), 400, 2);
    EXPECT_NEAR(Peak(clip, 0), 32767 * 0.501, 20);
}

TEST(SoundTest, FiltersAndDecaysTakeAwayWhatTheyShould) {
    EXPECT_LT(CyclesInSecond(Sound("layers: [{wave: noise, lowpass: 300}]"), 0), 600);
    EXPECT_GT(CyclesInSecond(Sound("layers: [{wave: brown, highpass: 5000}]"), 0), 5000);
    // The decay has to reach exact silence by this sample. The same layer with reverb must still
    // be heard there, so the second check sees only the tail.
    EXPECT_EQ(Peak(Sound("layers: [{decay: 0.2}]"), 12000), 0);
    EXPECT_GT(Peak(Sound("reverb: 1, layers: [{decay: 0.2}]"), 12000), 100);
}

// When a loop repeats, its last sample is followed by its first. That jump may be no larger than
// the steepest step between neighbours inside the clip, with 1 allowed for rounding. A tone of
// 61.3 Hz does not complete whole cycles in a second, so it would show a careless join.
TEST(SoundTest, LoopsHaveNoSeam) {
    for (const std::string layer :
         {"{frequency: 61.3}", "{wave: brown, lowpass: 80}", "{frequency: 90, decay: 1, at: 0.9}"}) {
        const std::vector<int16_t> samples = Sound("loop: true, reverb: 0.5, layers: [" + layer + "]").Samples;
        int steepest = 0;
        for (size_t i = 1; i < samples.size(); ++i)
            steepest = std::max(steepest, std::abs(samples[i] - samples[i - 1]));
        EXPECT_LE(std::abs(samples.front() - samples.back()), steepest + 1) << layer;
    }
}

TEST(SoundTest, TheSequencerPlaysNotesTiesAndRests) {
    // The dash holds A3 (220 Hz) through a second step, Bb4 (466 Hz) follows, and the dot is a
    // rest. In a two-channel clip the index SampleRate * 7 is 3.5 s in, halfway through that rest.
    const AudioClip clip = Song("A3 - Bb4 .");
    EXPECT_NEAR(CyclesInSecond(clip, 0), 220, 2);
    EXPECT_NEAR(CyclesInSecond(clip, 1), 220, 2);
    EXPECT_NEAR(CyclesInSecond(clip, 2), 466, 5);
    EXPECT_EQ(Peak(clip, clip.SampleRate * 7), 0);
}

TEST(SoundTest, MistakesNameTheirLine) {
    // ThrowsMessage runs the callable it is given and looks at what it throws, so each bake below
    // is wrapped in a lambda instead of being run first.
    const auto failsAt = [](const char* text) {
        return testing::ThrowsMessage<engine::ContentError>(testing::HasSubstr(text));
    };
    EXPECT_THAT([] { Sound("layers: [{wave: sin}]"); }, failsAt("test.yaml:2: a wave is"));
    EXPECT_THAT([] { Sound("length: -1, layers: []"); }, failsAt("test.yaml:2: 'length'"));
    EXPECT_THAT([] { Song("H4"); }, failsAt("test.yaml:3: 'H4'"));
    // The bar takes four steps, as the phrase in the sequencer test has, so three are refused.
    EXPECT_THAT([] { Song("A4 . ."); }, failsAt("test.yaml:3: 3 steps"));
}

}  // namespace
}  // namespace bake
