/*
 * Checks that volumes and mutes reach the store, the listeners, the mixer and finally the mixed
 * sound. SoundManager holds the volumes and tells the listeners of each channel, while the mixer
 * applies a gain to each group. The fixtures build on one another: the first looks at values, the
 * next adds a loopback device and a pool so that the output can be measured, and the last of that
 * chain adds short sounds played at a point. A separate fixture ties a toggle and a slider to the
 * music volume.
 */
#include <set>

#include <gmock/gmock.h>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Node.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Template.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "game/foundation/FoundationFixture.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/foundation/audio/SoundButtonToggle.h"
#include "game/foundation/audio/SoundManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "support/ExpectedLog.h"
#include "support/Sounds.h"

namespace game {
namespace {

using Type = SoundManager::SoundType;

constexpr int kRate = 48000;

class SoundManagerTest : public FoundationTest {
protected:
    SoundManager& Sound() { return SoundManager::instance(); }
    // Reads the gain the mixer really uses, so a test can tell whether a change got past
    // SoundManager.
    float Gain(std::string_view group) { return app->State<engine::Audio>().Mixer().Gain(group); }

    /// Records what each channel's listeners hear.
    struct Ears : engine::Tracked {
        std::vector<float> Sound, Game, Music;
    };
    Ears& Listen() {
        ears = std::make_unique<Ears>();
        // The callbacks hold this raw pointer, which stays valid as long as ears is not replaced.
        // Adding a listener does not call it, so the lists hold just the changes made afterwards.
        Ears* heard = ears.get();
        Sound().AddValueChangeByType(Type::Sound, {heard, [heard](float v) { heard->Sound.push_back(v); }});
        Sound().AddValueChangeByType(Type::GameSound, {heard, [heard](float v) { heard->Game.push_back(v); }});
        Sound().AddValueChangeByType(Type::Music, {heard, [heard](float v) { heard->Music.push_back(v); }});
        return *ears;
    }

    std::unique_ptr<Ears> ears;
};

TEST_F(SoundManagerTest, AFreshStoreReadsFullVolumesAndWritesThem) {
    EXPECT_FLOAT_EQ(Sound().GetSoundValue(), 1);
    EXPECT_FLOAT_EQ(Sound().GetMusicValue(), 1);
    // The two volumes are saved under different number types, Double for sound and Single for
    // music. The whole text is compared, so changing either type fails here.
    EXPECT_EQ(store->GetString("v1_3_SoundVolume"), R"({"$content":1.0,"$type":"System.Double"})");
    EXPECT_EQ(store->GetString("v1_3_MusicVolume"), R"({"$content":1.0,"$type":"System.Single"})");
}

TEST_F(SoundManagerTest, VolumesSurviveARestartAndReachTheMixer) {
    Sound().SetSoundValue(0.3f);
    Sound().SetMusicValue(0.6f);
    Restart();
    EXPECT_FLOAT_EQ(Sound().GetSoundValue(), 0.3f);
    EXPECT_FLOAT_EQ(Sound().GetMusicValue(), 0.6f);
    EXPECT_FLOAT_EQ(Gain(engine::Mixer::kSound), 0.3f);
    // One stored sound volume drives two mixer groups: the 0.3 must arrive at both the sound and
    // the game group.
    EXPECT_FLOAT_EQ(Gain(engine::Mixer::kGame), 0.3f);
    EXPECT_FLOAT_EQ(Gain(engine::Mixer::kMusic), 0.6f);
}

TEST_F(SoundManagerTest, MutingTheGameSoundSilencesOnlyTheWorld) {
    Sound().SetSoundValue(0.5f);
    Ears& heard = Listen();

    Sound().SetGameSoundMuted(true);
    EXPECT_THAT(heard.Game, testing::ElementsAre(0));
    // The sound listeners are told again although their value is still 0.5, so a listener must
    // cope with hearing the same value twice. Music hears nothing.
    EXPECT_THAT(heard.Sound, testing::ElementsAre(0.5f));
    EXPECT_TRUE(heard.Music.empty());
    EXPECT_FLOAT_EQ(Gain(engine::Mixer::kGame), 0);
    EXPECT_FLOAT_EQ(Gain(engine::Mixer::kSound), 0.5f);
    EXPECT_FLOAT_EQ(Gain(engine::Mixer::kMusic), 1);
    // The mute is not a volume: the stored one stays.
    EXPECT_EQ(store->GetString("v1_3_SoundVolume"), R"({"$content":0.5,"$type":"System.Double"})");

    Sound().SetGameSoundMuted(false);
    EXPECT_THAT(heard.Game, testing::ElementsAre(0, 0.5f));
    EXPECT_FLOAT_EQ(Gain(engine::Mixer::kGame), 0.5f);
}

TEST_F(SoundManagerTest, EachChannelsMuteReachesOnlyItsListeners) {
    Ears& heard = Listen();
    Sound().SetMusicMuted(true);
    Sound().SetSoundMuted(true);
    Sound().SetMusicValue(0.7f);
    // The first 0 comes from the mute, the second from setting 0.7 while muted: listeners are told
    // what can be heard, not what was set.
    EXPECT_THAT(heard.Music, testing::ElementsAre(0, 0));
    EXPECT_THAT(heard.Sound, testing::ElementsAre(0));
    // Muting the sound channel does not silence the game channel. Its listeners are called all the
    // same, with the unchanged volume of 1.
    EXPECT_THAT(heard.Game, testing::ElementsAre(1));
    // Asked for by type, the volume ignores the mute, so 0.7 is there to return to.
    EXPECT_FLOAT_EQ(Sound().GetValueByType(Type::Music), 0.7f);
    EXPECT_FLOAT_EQ(Sound().GetValueByType(Type::GameSound), 1);
}

/// A loopback device, ears at the origin, and a pool.
class HeardSoundTest : public SoundManagerTest {
protected:
    HeardSoundTest() {
        // The loopback output lets the test take the mixed samples back. It is put in place before
        // the listener and the pool are created.
        app->SetState(std::make_shared<engine::Audio>(engine::AudioSettings{engine::AudioOutput::Loopback, 8, kRate}));
        World().Create("Ears").Add<engine::AudioListener>();
        World().Create("Pool").Add<PoolManager>();
    }

    engine::AudioSource& Looping(std::string_view group, float hertz) {
        auto& source = World().Create("Speaker").Add<engine::AudioSource>();
        source.Clip = support::Tone(hertz, 1, kRate);
        source.Loop = true;
        source.Group = std::string(group);
        source.Play();
        return source;
    }
    double Heard(int frames = 15) {
        // Taking the mix empties it, so this first call throws away older sound and the second
        // returns what the given frames produced.
        app->State<engine::Audio>().TakeMix();
        Frames(frames);
        return support::Energy(app->State<engine::Audio>().TakeMix()).Total();
    }
};

TEST_F(HeardSoundTest, APauseSilencesTheWorldButNotTheMusic) {
    Looping(engine::Mixer::kGame, 440);
    const double world = Heard();
    ASSERT_GT(world, 0);
    Sound().SetGameSoundMuted(true);
    // The result is dropped: these two frames may still hold sound from around the moment of the
    // mute, which would spoil the comparison that follows.
    Heard(2);
    EXPECT_LT(Heard(), world * 1e-4);

    Sound().SetGameSoundMuted(false);
    // The game tone has to go, or it would add to the energy measured for the music and then
    // vanish with the mute.
    World().Clear();
    Looping(engine::Mixer::kMusic, 440);
    const double music = Heard();
    Sound().SetGameSoundMuted(true);
    Heard(2);
    EXPECT_NEAR(Heard(), music, music * 0.05);
}

class PointSoundTest : public HeardSoundTest {
protected:
    PointSoundTest() {
        // PlayOnEnable is off, so a copy taken from the pool stays silent until the manager plays
        // it.
        prefab = engine::Template::FromNode(
            World(), engine::Node::Parse("components: {AudioSource: {PlayOnEnable: false}}", "PointSound"),
            "PointSound");
    }

    PointSoundManager& Manager(float volume) {
        auto& manager = World().Create("Sounds").Add<PointSoundManager>();
        manager.pointSound = prefab;
        manager.Volume = volume;
        return manager;
    }
    AudioClipConfig Config(std::string name, TypeOfSound type, float volume = 1) {
        return {std::move(name), nullptr, support::Tone(440, 0.5f, kRate), volume, type};
    }
    /// The sources that play now, with what each is heard at.
    std::vector<std::pair<engine::AudioSource*, float>> Playing() {
        std::vector<std::pair<engine::AudioSource*, float>> found;
        for (auto* source : World().FindAllOfType<engine::AudioSource>()) {
            // The loudness is the source's own volume times the gain of its group, so a muted
            // group gives 0 although the source goes on playing.
            if (source->IsPlaying()) found.emplace_back(source, source->Volume * Gain(source->Group));
        }
        return found;
    }

    engine::TemplateRef prefab;
};

TEST_F(PointSoundTest, IsHeardAtTheSoundVolumeTimesBothFactorsAndSilencedInAPause) {
    Sound().SetSoundValue(0.5f);
    PointSoundManager& manager = Manager(0.8f);
    manager.AudioClips = {Config("boom", TypeOfSound::Explosion, 0.5f)};
    Frames(1);

    manager.PlaySoundAtPoint({1, 2, 3}, TypeOfSound::Explosion);
    auto playing = Playing();
    ASSERT_EQ(playing.size(), 1u);
    // Three factors multiply: sound volume 0.5, manager 0.8 and clip 0.5 give 0.2. If the sound
    // volume were counted in both the source and its group, this would be 0.1.
    EXPECT_FLOAT_EQ(playing[0].second, 0.2f);
    EXPECT_EQ(playing[0].first->Position(), engine::Vec3(1, 2, 3));

    Sound().SetGameSoundMuted(true);
    // The source is still in the list, since the mute does not stop it. A sound begun before a
    // pause is therefore heard again after it.
    EXPECT_FLOAT_EQ(Playing()[0].second, 0);
    EXPECT_FLOAT_EQ(manager.CurrentVolume(), 0);
    Sound().SetGameSoundMuted(false);
    manager.PlaySoundAtPoint({0, 0, 0}, "boom");
    // Covers the new sound and the earlier one if it still plays; both must be back at 0.2, and
    // choosing by name gives the same loudness as choosing by type.
    for (const auto& [source, heard] : Playing()) EXPECT_FLOAT_EQ(heard, 0.2f);
}

TEST_F(PointSoundTest, GoesBackToThePoolWhenItsClipEnds) {
    PointSoundManager& manager = Manager(1);
    manager.AudioClips = {Config("boom", TypeOfSound::Explosion)};
    Frames(1);
    manager.PlaySoundAtPoint({0, 0, 0}, TypeOfSound::Explosion);
    const auto playing = Playing();
    ASSERT_EQ(playing.size(), 1u);
    // The copy is pooled and not destroyed when its clip ends, so this reference can still be used
    // after the frames below.
    const engine::Object& copy = playing[0].first->Owner();
    PoolManager& pool = PoolManager::Instance();
    EXPECT_TRUE(pool.IsInUse(copy));
    // The first take makes the pool with two copies and takes one of them.
    EXPECT_EQ(pool.VacantCount("PointSound"), 1);
    // Long enough for the short clip to finish. The copy must return by itself, which brings the
    // vacant count from 1 back to 2.
    Frames(40);
    EXPECT_FALSE(pool.IsInUse(copy));
    EXPECT_EQ(pool.VacantCount("PointSound"), 2);
    EXPECT_TRUE(Playing().empty());
}

TEST_F(PointSoundTest, ATypeChoosesAmongItsOwnClipsOnly) {
    PointSoundManager& manager = Manager(1);
    manager.AudioClips = {Config("a", TypeOfSound::Explosion), Config("hit", TypeOfSound::hit),
                          Config("b", TypeOfSound::Explosion)};
    Frames(1);
    std::set<const engine::AudioClip*> chosen;
    // Repeated because one call shows one clip. If both are equally likely, the chance that one of
    // them never turns up in 40 calls is 2 in 2^40.
    for (int i = 0; i < 40; ++i) {
        manager.PlaySoundAtPoint({0, 0, 0}, TypeOfSound::Explosion);
        for (const auto& [source, heard] : Playing()) chosen.insert(source->Clip.get());
        // Stopping every source after each round means that the next round's list holds just the
        // sound it started.
        for (auto* source : World().FindAllOfType<engine::AudioSource>()) source->Stop();
    }
    EXPECT_EQ(chosen,
              (std::set<const engine::AudioClip*>{manager.AudioClips[0].clip.get(), manager.AudioClips[2].clip.get()}));

    // A type or name without a clip is logged and skipped, and no source starts.
    const support::ExpectedLog wrongType("Wrong type");
    manager.PlaySoundAtPoint({0, 0, 0}, TypeOfSound::Klaxon);
    const support::ExpectedLog wrongName("Wrong sound name");
    manager.PlaySoundAtPoint({0, 0, 0}, std::string("klaxon"));
    EXPECT_TRUE(Playing().empty());
}

TEST_F(PointSoundTest, WithoutAManagerTheCallerIsToldAndSkips) {
    const support::ExpectedLog missing("PointSoundManager is no initialized");
    // The missing manager is answered with a log entry and a null pointer, not an exception, so
    // callers have to test the result before using it.
    EXPECT_EQ(PointSoundManager::Instance(), nullptr);
}

class SoundToggleTest : public SoundManagerTest {
protected:
    SoundToggleTest() {
        engine::Object& object = World().Create("MusicToggle");
        // The widget is wired while its object is off, so that the channel and the slider are
        // known when it starts.
        object.SetActive(false);
        toggle = &object.Add<engine::Toggle>();
        auto& sound = object.Add<SoundButtonToggle>();
        sound.Type = Type::Music;
        slider = &World().Create("MusicSlider").Add<engine::Slider>();
        sound.ValueSlider = slider;
        object.SetActive(true);
        Frames(1);
    }

    engine::Toggle* toggle = nullptr;
    engine::Slider* slider = nullptr;
};

TEST_F(SoundToggleTest, SwitchingOnWithNoVolumeGivesHalfAndOffGivesNothing) {
    EXPECT_TRUE(toggle->IsOn);
    toggle->SetIsOn(false);
    // Switching off overwrites the stored volume with 0, so the earlier 1 is lost. That is why
    // switching on again gives 0.5 and not the old value.
    EXPECT_FLOAT_EQ(Sound().GetMusicValue(), 0);
    EXPECT_EQ(store->GetString("v1_3_MusicVolume"), R"({"$content":0.0,"$type":"System.Single"})");

    toggle->SetIsOn(true);
    EXPECT_FLOAT_EQ(Sound().GetMusicValue(), 0.5f);
    EXPECT_FLOAT_EQ(slider->Value, 0.5f);

    // Another widget that moves the volume moves the toggle with it.
    Sound().SetMusicValue(0);
    // The link works both ways: a volume of 0 shows as off and one above 0 as on, with no frame
    // needed in between.
    EXPECT_FALSE(toggle->IsOn);
    Sound().SetMusicValue(0.8f);
    EXPECT_TRUE(toggle->IsOn);
}

}  // namespace
}  // namespace game
