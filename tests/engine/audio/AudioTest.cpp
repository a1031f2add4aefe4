/*
 * Drives Audio and its emitters directly, without a game, and measures the samples that a loopback
 * device mixes into memory. Playing starts a looping emitter, Advance moves all playback on by a
 * given time, and TakeMix hands over what was mixed since it was last called. Energies are
 * compared with ToneEnergy, the energy of a full-volume tone in one channel, so a gain shows up
 * squared. Later fixtures add clips streamed from disk, a pool of two voices, and each kind of
 * output in turn.
 */
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <unistd.h>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Enum.h"
#include "support/ExpectedLog.h"
#include "support/Sounds.h"

namespace engine {
namespace {

using support::Energy;
using support::Tone;
using support::ToneEnergy;

constexpr int kRate = 48000;
constexpr float kListen = 0.25f;  ///< seconds that each measurement hears
constexpr int kListenFrames = static_cast<int>(kListen * kRate);

/// A voice that starts part way into a clip fades in over this long, so that it does not click.
constexpr float kFadeIn = 0.05f;

/// Hears the mix of a loopback device, with the listener at the origin looking along +z.
class LoopbackTest : public testing::Test {
protected:
    // A derived fixture can pass a smaller number of voices to make sounds compete for them.
    explicit LoopbackTest(int voices = 8) : audio(AudioSettings{AudioOutput::Loopback, voices, kRate}) {}

    // Tests often change Settings on the emitter they get back. That still shapes the sound from
    // its beginning, because nothing is mixed until the next Advance.
    std::shared_ptr<Emitter> Playing(const std::shared_ptr<const AudioClip>& clip, const Vec3& position,
                                     float spatialBlend = 1) {
        auto emitter = audio.CreateEmitter();
        emitter->Position = position;
        emitter->Settings.SpatialBlend = spatialBlend;
        emitter->Settings.MaxDistance = 20;
        emitter->Settings.Loop = true;
        emitter->Play(clip);
        return emitter;
    }
    /// What the next `seconds` sound like.
    std::vector<float> Listen(float seconds = kListen) {
        // The first TakeMix throws away what is waiting, so the result covers just these seconds.
        audio.TakeMix();
        audio.Advance(seconds);
        return audio.TakeMix();
    }

    Audio audio;
    std::shared_ptr<AudioClip> tone = Tone(440, 2);
};

TEST_F(LoopbackTest, MixesIntoMemoryAsLongAsItIsAdvanced) {
    EXPECT_EQ(audio.Output(), AudioOutput::Loopback);
    EXPECT_EQ(audio.SampleRate(), kRate);
    EXPECT_EQ(audio.VoiceCount(), 8);
    // A frame's fraction of a sample is owed to the next one rather than lost.
    for (int i = 0; i < 60; ++i) audio.Advance(1.0f / 60);
    // One second is 48000 sample frames with a left and a right value in each, so 96000 floats.
    EXPECT_EQ(audio.TakeMix().size(), size_t{2} * kRate);
}

// One case for PanningTest: where the sound stands, how far it is spatial, and the side it should
// be heard on. Name becomes part of the test's name, so it has to be unique and free of spaces.
struct Placement {
    const char* Name;
    Vec3 Position;
    float SpatialBlend;
    enum { Left, Right, Even } Heard;
};

class PanningTest : public LoopbackTest, public testing::WithParamInterface<Placement> {};

TEST_P(PanningTest, ASoundIsHeardFromItsSide) {
    const Placement& placement = GetParam();
    const auto emitter = Playing(tone, placement.Position, placement.SpatialBlend);
    emitter->Settings.MinDistance = 10;  // so that these are at full volume
    const support::StereoEnergy heard = Energy(Listen());

    // Without this check silence would pass as Even, since zero equals zero on both sides.
    ASSERT_GT(heard.Total(), 0.1 * ToneEnergy(kListenFrames));
    switch (placement.Heard) {
        case Placement::Left: EXPECT_GT(heard.Left, 20 * heard.Right); break;
        case Placement::Right: EXPECT_GT(heard.Right, 20 * heard.Left); break;
        case Placement::Even: EXPECT_NEAR(heard.Left, heard.Right, 0.01 * heard.Total()); break;
    }
}

// AboveTheRight shows that height does not weaken the side a sound is on, and FlatOnTheRight that
// a blend of 0 ignores position altogether.
INSTANTIATE_TEST_SUITE_P(Places, PanningTest,
                         testing::Values(Placement{"Right", {5, 0, 0}, 1, Placement::Right},
                                         Placement{"Left", {-5, 0, 0}, 1, Placement::Left},
                                         Placement{"Ahead", {0, 0, 5}, 1, Placement::Even},
                                         Placement{"Behind", {0, 0, -5}, 1, Placement::Even},
                                         Placement{"AboveTheRight", {2, 5, 0}, 1, Placement::Right},
                                         Placement{"FlatOnTheRight", {5, 0, 0}, 0, Placement::Even}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LoopbackTest, A2DSoundPlaysItsSamplesStraightAndA3DOneAtFullVolumeOnItsSide) {
    const auto flat = Playing(tone, {5, 0, 0}, 0);
    const support::StereoEnergy straight = Energy(Listen());
    EXPECT_NEAR(straight.Left, ToneEnergy(kListenFrames), 0.01 * ToneEnergy(kListenFrames));
    EXPECT_NEAR(straight.Right, ToneEnergy(kListenFrames), 0.01 * ToneEnergy(kListenFrames));

    // At 1 unit the sound is still within its least distance, so distance takes nothing off and
    // the right channel should carry a full tone.
    flat->Settings.SpatialBlend = 1;
    flat->Position = {1, 0, 0};
    Listen();  // lets the voice's change of gain settle
    EXPECT_NEAR(Energy(Listen()).Right, ToneEnergy(kListenFrames), 0.02 * ToneEnergy(kListenFrames));
}

TEST_F(LoopbackTest, HalfWayTo3DLeansToTheSideAndKeepsSomeOfTheOther) {
    std::vector<double> shareOnTheRight;
    for (const float blend : {0.0f, 0.5f, 1.0f}) {
        // A fresh emitter for each blend starts with its own gain, so no settling time is needed.
        // It is stopped at the end of the round, or it would add to the next measurement.
        const auto emitter = Playing(tone, {1, 0, 0}, blend);
        const support::StereoEnergy heard = Energy(Listen());
        shareOnTheRight.push_back(heard.Right / heard.Total());
        emitter->Stop();
    }
    EXPECT_NEAR(shareOnTheRight[0], 0.5, 0.01);
    EXPECT_GT(shareOnTheRight[1], 0.6);
    EXPECT_LT(shareOnTheRight[1], 0.95);
    EXPECT_GT(shareOnTheRight[2], 0.95);
}

// Checks the mix against DistanceGain. For example, Linear at 4 between 1 and 20 gives 16 / 19,
// about 0.84, so about 0.71 of the full energy is expected.
TEST_F(LoopbackTest, ASoundFadesWithDistanceByItsRolloffAndIsSilentFromItsMaxDistance) {
    for (const Rolloff rolloff : {Rolloff::Inverse, Rolloff::Linear}) {
        for (const float distance : {0.5f, 2.0f, 4.0f, 8.0f, 16.0f, 20.0f, 40.0f}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(rolloff) << " at " << distance << " m");
            const auto emitter = Playing(tone, {distance, 0, 0});
            emitter->Settings.Rolloff = rolloff;
            const double heard = Energy(Listen()).Total();
            const double gain = DistanceGain(rolloff, distance, 1, 20);
            // The tolerance shrinks with the gain: at 20 and 40 both are zero, so the mix has to
            // be exactly silent there.
            EXPECT_NEAR(heard, ToneEnergy(kListenFrames) * gain * gain, 0.02 * ToneEnergy(kListenFrames) * gain);
            EXPECT_EQ(audio.VoicesInUse(), gain > 0 ? 1 : 0) << "a sound out of hearing takes no voice";
            emitter->Stop();
        }
    }
}

TEST_F(LoopbackTest, ItFollowsTheListener) {
    const auto emitter = Playing(tone, {5, 0, 0});
    // The emitter stays at x = 5 throughout. Seen from x = 10 it is on the left, and so it is from
    // the origin once the listener has turned round.
    audio.SetListener({10, 0, 0}, kIdentity);
    const support::StereoEnergy passed = Energy(Listen());
    EXPECT_GT(passed.Left, 20 * passed.Right);

    audio.SetListener(kZero, AngleAxis(180, kUp));
    const support::StereoEnergy turned = Energy(Listen());
    EXPECT_GT(turned.Left, 20 * turned.Right);
}

TEST_F(LoopbackTest, MixerGroupsScaleAndSilenceTheirSounds) {
    const auto music = Playing(tone, kZero, 0);
    music->Settings.Group = Mixer::kMusic;
    const auto world = Playing(Tone(660, 2), kZero, 0);
    world->Settings.Group = Mixer::kGame;
    const double both = Energy(Listen()).Total();
    // A flat tone fills both channels, hence twice the energy of one.
    const double one = 2 * ToneEnergy(kListenFrames);

    audio.Mixer().Group(Mixer::kGame).Muted = true;
    Listen();
    EXPECT_NEAR(Energy(Listen()).Total(), one, 0.02 * one) << "the music plays on in a pause";

    audio.Mixer().Group(Mixer::kGame).Muted = false;
    // Half the volume is a quarter of the energy, so the music's 1 and the game's 0.25 make 1.25.
    audio.Mixer().Group(Mixer::kGame).Volume = 0.5f;
    Listen();
    EXPECT_NEAR(Energy(Listen()).Total(), one * 1.25, 0.02 * one);

    audio.Mixer().Group(Mixer::kMaster).Muted = true;
    Listen();
    EXPECT_LT(Energy(Listen()).Total(), 1e-6 * both);
    // Muted sounds give their voices back, just as those out of hearing do.
    EXPECT_EQ(audio.VoicesInUse(), 0);
}

TEST_F(LoopbackTest, PitchChangesTheToneAndTheSpeed) {
    const auto emitter = Playing(tone, kZero, 0);
    // Pitch is a playback rate: 440 Hz * 1.5 is heard as 660 Hz, and 0.25 s of listening uses up
    // 0.375 s of the clip.
    emitter->Settings.Pitch = 1.5f;
    EXPECT_NEAR(support::Frequency(Listen(), kRate), 660, 660 * 0.01);
    EXPECT_NEAR(emitter->Time(), 1.5 * kListen, 1e-4);
}

TEST_F(LoopbackTest, SeekingIsHeard) {
    const auto emitter = Playing(support::QuietThenTone(1, 1), kZero, 0);
    EXPECT_LT(Energy(Listen(0.1f)).Total(), 1e-6);

    // Jumps from 0.1 s in the quiet first second to 1.2 s, inside the tone. The short Listen that
    // follows keeps the fade-in out of the measurement.
    emitter->SetTime(1.2);
    Listen(kFadeIn);
    EXPECT_NEAR(Energy(Listen()).Left, ToneEnergy(kListenFrames), 0.02 * ToneEnergy(kListenFrames));
    EXPECT_NEAR(emitter->Time(), 1.2 + kFadeIn + kListen, 1e-4);
}

/// A clip left in its WAV file and read as it plays.
class StreamedTest : public LoopbackTest {
protected:
    std::shared_ptr<AudioClip> Streamed(const AudioClip& whole, const char* name) {
        const std::filesystem::path file = folder / name;
        std::filesystem::create_directories(folder);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before Stream opens it.
        std::ofstream(file, std::ios::binary) << whole.ToWav();
        return AudioClip::Stream(file, name);
    }
    ~StreamedTest() override { std::filesystem::remove_all(folder); }

    // The process id and the test's name keep tests that run at the same time out of each other's
    // files. The folder itself is made when a test first writes to it.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("streamed-" + std::to_string(::getpid()) + "-" +
                                                  testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(StreamedTest, APieceAtATimeItSoundsAndKeepsTimeAsTheWholeClipWouldRoundItsLoopAndToItsEnd) {
    // The clip is 3 s long: silence up to 1 s, then tone. The seek and fade-in below lead to 1.25
    // s, and six listens of 0.25 s to 2.75 s, all within the tone.
    const auto clip = Streamed(*support::QuietThenTone(1, 2), "tone.wav");
    ASSERT_TRUE(clip->Streamed());
    EXPECT_TRUE(clip->Samples.empty()) << "it holds none of its sound";
    EXPECT_NEAR(clip->Length(), 3, 1e-4);

    const auto emitter = Playing(clip, kZero, 0);
    EXPECT_LT(Energy(Listen(0.5f)).Total(), 1e-6);
    emitter->SetTime(1.2);
    Listen(kFadeIn);
    // Over several of its pieces, and round the loop's end into the quiet start again.
    for (int i = 0; i < 6; ++i) {
        const std::vector<float> heard = Listen();
        EXPECT_NEAR(Energy(heard).Left, ToneEnergy(kListenFrames), 0.02 * ToneEnergy(kListenFrames)) << i;
        EXPECT_NEAR(support::Frequency(heard, kRate), 440, 440 * 0.01) << i;
    }
    EXPECT_NEAR(emitter->Time(), 1.2 + kFadeIn + 6 * kListen, 1e-4);
    // From 2.75 s this goes 0.05 s past the end, so the playhead comes round to 0.05 s and the
    // next 0.25 s are silent.
    Listen(0.3f);
    EXPECT_NEAR(emitter->Time(), 1.2 + kFadeIn + 6 * kListen + 0.3 - 3, 1e-3) << "it looped";
    EXPECT_LT(Energy(Listen()).Total(), 1e-6) << "to the quiet start";

    // Looping is turned off in mid-play. From 0.3 s the next listen leads to 1.3 s, the measured
    // one to 2.8 s, and the last runs past the end at 3 s, where the voice must be given back.
    emitter->Settings.Loop = false;
    Listen(1.0f);
    EXPECT_GT(Energy(Listen(1.5f)).Left, 0.5 * ToneEnergy(static_cast<int>(1.5f * kRate)));
    Listen(1.0f);
    EXPECT_FALSE(emitter->IsPlaying());
    EXPECT_LT(Energy(Listen()).Total(), 1e-6);
    EXPECT_EQ(audio.VoicesInUse(), 0);
}

TEST_F(StreamedTest, AFileLongerThanTheLimitIsStreamedAndAShortOneDecoded) {
    std::filesystem::create_directories(folder);
    for (const auto& [name, seconds] : {std::pair{"long.wav", AudioClip::kStreamedSeconds + 1}, {"short.wav", 1.0f}}) {
        std::ofstream(folder / name, std::ios::binary) << support::Tone(440, seconds, 8000)->ToWav();
    }
    Assets assets({folder});
    const auto streamed = assets.Get<AudioClip>("long.wav");
    EXPECT_TRUE(streamed->Streamed());
    EXPECT_NEAR(streamed->Length(), AudioClip::kStreamedSeconds + 1, 1e-3);
    std::vector<int16_t> read;
    // Reads 100 samples from well inside the file, which must equal the decoded ones exactly. The
    // long clip needs at least 24100 samples, or the iterators below would run past its end.
    streamed->Read(24000, 100, read);
    const auto whole = support::Tone(440, AudioClip::kStreamedSeconds + 1, 8000);
    EXPECT_THAT(read, testing::ElementsAreArray(whole->Samples.begin() + 24000, whole->Samples.begin() + 24100));
    EXPECT_FALSE(assets.Get<AudioClip>("short.wav")->Streamed());
}

TEST_F(LoopbackTest, AOneShotPlaysOverTheClipAndEnds) {
    const auto emitter = Playing(tone, kZero, 0);
    Listen(0.5f);
    // The one-shot gets a voice of its own beside the clip's. At half volume it adds a quarter of
    // a full tone's energy, hence the 1.25.
    emitter->PlayOneShot(Tone(660, 0.3f), 0.5f);
    const std::vector<float> over = Listen(0.2f);
    EXPECT_NEAR(Energy(over).Left, ToneEnergy(0.2f * kRate) * 1.25, 0.02 * ToneEnergy(0.2f * kRate));
    EXPECT_EQ(audio.VoicesInUse(), 2);
    EXPECT_NEAR(emitter->Time(), 0.7, 1e-4) << "the clip goes on under it";

    // The one-shot lasts 0.3 s and 0.4 s have now gone by, so the clip is alone again.
    Listen(0.2f);
    EXPECT_NEAR(Energy(Listen()).Left, ToneEnergy(kListenFrames), 0.02 * ToneEnergy(kListenFrames));
    EXPECT_EQ(audio.VoicesInUse(), 1);
    EXPECT_TRUE(emitter->IsPlaying());
}

TEST_F(LoopbackTest, PlayAtPlaysOnceWhereItIsTold) {
    // No emitter is returned to the test, so Audio itself has to see the sound through to its end
    // and free the voice.
    audio.PlayAt(Tone(440, 0.5f), {3, 0, 0});
    const support::StereoEnergy heard = Energy(Listen(0.4f));
    EXPECT_GT(heard.Right, 20 * heard.Left);
    // A tenth of the full energy means a gain of at least about 0.32 at 3 units.
    EXPECT_GT(heard.Right, 0.1 * ToneEnergy(0.4f * kRate));

    Listen(0.2f);
    EXPECT_LT(Energy(Listen()).Total(), 1e-6);
    EXPECT_EQ(audio.VoicesInUse(), 0);
}

TEST_F(LoopbackTest, AnUnknownGroupIsReportedOnceAndPlaysThroughTheMaster) {
    const support::ExpectedLog error("no mixer group 'Sfx'");
    const auto emitter = Playing(tone, kZero, 0);
    emitter->Settings.Group = "Sfx";
    Listen();
    EXPECT_NEAR(Energy(Listen()).Left, ToneEnergy(kListenFrames), 0.02 * ToneEnergy(kListenFrames));
    // The group stays unknown through two separate advances, yet the log may hold the message just
    // once.
    EXPECT_EQ(error.Count(), 1);
}

// Two voices, so that a third audible sound has to wait.
class VoicePoolTest : public LoopbackTest {
protected:
    VoicePoolTest() : LoopbackTest(2) {}
};

TEST_F(VoicePoolTest, OnlyPlayingSoundsTakeVoicesAndTheLoudestGetThem) {
    std::vector<std::shared_ptr<Emitter>> idle;
    for (int i = 0; i < 50; ++i) idle.push_back(audio.CreateEmitter());
    audio.Advance(0.1f);
    EXPECT_EQ(audio.VoicesInUse(), 0);

    // The quietest waits for a voice: it is silent for its first second, and the others stop at 1.2 s.
    const auto waiting = Playing(support::QuietThenTone(1, 2, 880), kZero, 0);
    waiting->Settings.Volume = 0.3f;
    waiting->Settings.Loop = false;
    for (const float volume : {1.0f, 0.8f}) {
        const auto loud = Playing(Tone(440, 1.2f), kZero, 0);
        loud->Settings.Volume = volume;
        loud->Settings.Loop = false;
        // The vector keeps the emitter after the loop's own pointer has gone.
        idle.push_back(loud);
    }
    // Three sounds want two voices. Those at 1.0 and 0.8 win over the one at 0.3, so 440 Hz is
    // heard and not 880 Hz.
    const std::vector<float> first = Listen(1.1f);
    EXPECT_EQ(audio.VoicesInUse(), 2);
    EXPECT_NEAR(support::Frequency(first, kRate), 440, 440 * 0.01);
    EXPECT_NEAR(waiting->Time(), 1.1, 1e-4) << "it keeps time without a voice";

    // Now at 1.3 s, past the end of both loud sounds. The waiting one is well into its tone when
    // it gets a voice, so it fades in, and the next Listen gives that time to finish.
    Listen(0.2f);
    Listen(kFadeIn);
    const std::vector<float> after = Listen();
    EXPECT_EQ(audio.VoicesInUse(), 1);
    EXPECT_NEAR(support::Frequency(after, kRate), 880, 880 * 0.01) << "it came in where it had got to";
    // A volume of 0.3 squared is 0.09 of the full energy.
    EXPECT_NEAR(Energy(after).Left, 0.09 * ToneEnergy(kListenFrames), 0.02 * 0.09 * ToneEnergy(kListenFrames));
}

/// Every kind of output keeps the same time, heard or not.
class OutputTest : public testing::TestWithParam<AudioOutput> {};

// Nothing here waits for real time to pass, so playheads must follow the seconds given to Advance
// even when the output is a device. Silent has no voices at all, which means that an emitter's
// time cannot depend on having one.
TEST_P(OutputTest, PlaybackMovesOnEndsAndLoopsOnTheTimeItIsGiven) {
    Audio audio(AudioSettings{GetParam()});
    if (GetParam() == AudioOutput::Silent) {
        EXPECT_EQ(audio.VoiceCount(), 0);
    }
    const auto once = audio.CreateEmitter();
    const auto looped = audio.CreateEmitter();
    const auto fast = audio.CreateEmitter();
    looped->Settings.Loop = true;
    fast->Settings.Pitch = 2;
    for (const auto& emitter : {once, looped, fast}) emitter->Play(Tone(440, 1));

    // Two steps make 0.8 s. At pitch 2 that is 1.6 s of a 1 s clip, so the fast emitter has ended.
    for (int i = 0; i < 2; ++i) audio.Advance(0.4f);
    EXPECT_TRUE(once->IsPlaying());
    EXPECT_NEAR(once->Time(), 0.8, 1e-4);
    EXPECT_FALSE(fast->Busy()) << "twice as fast ends at half the time";

    // At 1.2 s in all, the single play has ended and its time is back at 0, while the looped one
    // has wrapped to 0.2 s.
    audio.Advance(0.4f);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(once->Time(), 0);
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_NEAR(looped->Time(), 0.2, 1e-4);

    looped->Pause();
    audio.Advance(0.4f);
    EXPECT_FALSE(looped->IsPlaying());
    EXPECT_NEAR(looped->Time(), 0.2, 1e-4) << "a paused sound holds its place";
    looped->UnPause();
    audio.Advance(0.4f);
    EXPECT_NEAR(looped->Time(), 0.6, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputTest,
                         testing::Values(AudioOutput::Silent, AudioOutput::Loopback, AudioOutput::Device),
                         [](const auto& info) { return std::string(EnumName(info.param)); });

}  // namespace
}  // namespace engine
