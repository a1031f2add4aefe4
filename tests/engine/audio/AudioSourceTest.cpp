/*
 * Plays an AudioSource inside a whole Application and judges it by the sound that comes out.
 * World().Frame moves the game and its audio on together, Listen collects what those frames mixed,
 * and Energy splits that into left and right. After a change to the source, its object or the
 * mixer, a test usually lets one frame pass with Listen(1), so that the old state does not leak
 * into the measurement.
 */
#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "support/Sounds.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

using support::Energy;
using support::ToneEnergy;

constexpr int kRate = 48000;
constexpr float kFrame = 1.0f / 60;

/// A game with a loopback device, a listener at the origin and one source.
class AudioSourceTest : public testing::Test {
protected:
    // The speaker is switched off here so that a test can adjust the source first; SetActive(true)
    // then starts it without a call to Play. With MinDistance 10 the source is at full volume
    // wherever it stands within 10 units of the listener.
    AudioSourceTest() {
        app.SetState(std::make_shared<Audio>(AudioSettings{AudioOutput::Loopback, 8, kRate}));
        ears.Add<AudioListener>();
        speaker.SetActive(false);
        source.Clip = support::Tone(440, 2);
        source.Loop = true;
        source.SpatialBlend = 1;
        source.MinDistance = 10;
    }

    Audio& TheAudio() { return app.State<Audio>(); }
    /// What the next `frames` frames sound like.
    std::vector<float> Listen(int frames = 15, float seconds = kFrame) {
        // Drops what earlier frames left in the mix. The default 15 frames of 1/60 s make 0.25 s,
        // or 15 * 800 sample frames at 48000 a second, which is the length the tests hand to
        // ToneEnergy.
        TheAudio().TakeMix();
        for (int i = 0; i < frames; ++i) app.World().Frame(seconds);
        return TheAudio().TakeMix();
    }

    // The order of these members matters: app is built on the folder's path, and the references
    // below it are made from app.
    support::TempFolder folder;
    Application app{ApplicationSettings{{folder.Path()}}};
    Object& ears = app.World().Create("Ears");
    Object& speaker = app.World().Create("Speaker");
    AudioSource& source = speaker.Add<AudioSource>();
};

TEST_F(AudioSourceTest, PlaysAsItComesOnAndStopsAsItGoesOff) {
    EXPECT_FALSE(source.IsPlaying());
    speaker.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_GT(Energy(Listen()).Total(), 0.5 * ToneEnergy(15 * 800));

    speaker.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    Listen(1);
    EXPECT_LT(Energy(Listen()).Total(), 1e-6);
    EXPECT_EQ(TheAudio().VoicesInUse(), 0);

    source.Play();
    EXPECT_FALSE(source.IsPlaying()) << "an inactive source plays nothing";
}

TEST_F(AudioSourceTest, FollowsItsObjectAndTheListenerFollowsItsOwn) {
    speaker.SetActive(true);
    speaker.SetPosition({5, 0, 0});
    const support::StereoEnergy right = Energy(Listen());
    EXPECT_GT(right.Right, 20 * right.Left);

    speaker.SetPosition({-5, 0, 0});
    Listen(1);
    const support::StereoEnergy left = Energy(Listen());
    EXPECT_GT(left.Left, 20 * left.Right);

    ears.SetRotation(AngleAxis(180, kUp));
    Listen(1);
    const support::StereoEnergy turned = Energy(Listen());
    EXPECT_GT(turned.Right, 20 * turned.Left);

    // The source is still at x = -5, so it is now about 30.4 units away, beyond the MaxDistance of
    // 20.
    ears.SetPosition({0, 0, 30});
    source.MaxDistance = 20;
    Listen(1);
    EXPECT_LT(Energy(Listen()).Total(), 1e-6) << "out of hearing";
}

TEST_F(AudioSourceTest, KeepsRealTimeWhenTheGameStandsStill) {
    app.World().Time().SetScale(0);
    speaker.SetActive(true);
    Listen(30, 0.01f);
    EXPECT_NEAR(source.Time(), 0.3, 1e-3);

    // The source is at 0.3 s of a 2 s clip, and ten frames of 0.2 s carry it past the end.
    source.Loop = false;
    Listen(10, 0.2f);
    EXPECT_FALSE(source.IsPlaying()) << "the clip has ended";
}

TEST_F(AudioSourceTest, PlaysOneShotsOverItsClipAndSeeks) {
    source.SpatialBlend = 0;
    speaker.SetActive(true);
    Listen(6);
    // Energy goes with the square of the volume, so a second tone at 0.5 adds 0.25 to the clip's
    // 1. The two may simply be added because 440 Hz and 660 Hz both fit a whole number of cycles
    // into 0.25 s.
    source.PlayOneShot(support::Tone(660, 1), 0.5f);
    EXPECT_NEAR(Energy(Listen()).Left, 1.25 * ToneEnergy(15 * 800), 0.03 * ToneEnergy(15 * 800));
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 21 * kFrame, 1e-3) << "the one-shot did not start the clip again";

    source.SetTime(1.5f);
    Listen(1);
    EXPECT_NEAR(source.Time(), 1.5f + kFrame, 1e-3);
    source.Stop();
    source.SetTime(0.25f);
    source.Play();
    EXPECT_NEAR(source.Time(), 0.25f, 1e-4) << "a time set while stopped is where it starts";
}

TEST_F(AudioSourceTest, ItsMixerGroupCanBeSilencedAlone) {
    source.Group = std::string(Mixer::kGame);
    speaker.SetActive(true);
    TheAudio().Mixer().Group(Mixer::kGame).Muted = true;
    Listen(1);
    EXPECT_LT(Energy(Listen()).Total(), 1e-6);
    EXPECT_TRUE(source.IsPlaying()) << "silenced, it keeps its place";

    // The game group stays muted, so hearing the source again shows that a new Group takes effect
    // while it plays.
    source.Group = std::string(Mixer::kMusic);
    Listen(1);
    EXPECT_GT(Energy(Listen()).Total(), 0.5 * ToneEnergy(15 * 800));
}

TEST_F(AudioSourceTest, ContentSetsItUpAndEachCopyOfATemplatePlaysOnItsOwn) {
    folder.Write("sounds/hum.wav", support::Tone(440, 1)->ToWav());
    folder.Write("templates/hum.yaml", R"(
components:
  AudioSource: {Clip: sounds/hum.wav, Loop: true, Volume: 0.5, SpatialBlend: 1, MinDistance: 2, MaxDistance: 40,
                Rolloff: Linear, Group: Music}
)");
    const auto original = app.Assets().Get<Template>("templates/hum.yaml");
    const AudioSource& read = *original->Get<AudioSource>();
    EXPECT_EQ(read.Clip->Length(), 1);
    EXPECT_EQ(read.Rolloff, Rolloff::Linear);
    EXPECT_EQ(read.Group, "Music");
    EXPECT_FALSE(read.IsPlaying()) << "a template never plays";

    // Six frames pass before the second copy exists, so the two playheads must stay six frames
    // apart. Shared playback state would show up as equal times.
    Object& first = app.World().Instantiate(*original, {3, 0, 0}, kIdentity);
    Listen(6);
    Object& second = app.World().Instantiate(*original, {-3, 0, 0}, kIdentity);
    Listen(6);
    EXPECT_EQ(TheAudio().VoicesInUse(), 2);
    EXPECT_NEAR(first.Get<AudioSource>()->Time(), 12 * kFrame, 1e-3);
    EXPECT_NEAR(second.Get<AudioSource>()->Time(), 6 * kFrame, 1e-3);

    first.Get<AudioSource>()->Stop();
    Listen(1);
    const support::StereoEnergy left = Energy(Listen());
    EXPECT_GT(left.Left, 20 * left.Right) << "only the copy on the left is heard";
    EXPECT_TRUE(second.Get<AudioSource>()->IsPlaying());
}

}  // namespace
}  // namespace engine
