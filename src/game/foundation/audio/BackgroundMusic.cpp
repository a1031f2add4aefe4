/*
 * Drives one sound source that menu tracks, the timed quest's loop and the radio take turns using.
 * The first instance registers itself and is kept across scenes, and a later one marks itself a
 * duplicate and is destroyed. A scene load stops the source and decides anew whether menu tracks
 * may play. OnStep then starts a track whenever the source is silent. The quest methods block the
 * radio while their loop runs and release it afterwards.
 */
#include "game/foundation/audio/BackgroundMusic.h"

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Enum.h"
#include "engine/core/Random.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/foundation/Instances.h"
#include "game/foundation/app/Constants.h"
#include "game/foundation/audio/RadioManager.h"
#include "game/foundation/quality/QualityManager.h"

namespace game {

REGISTER_TYPE(BackgroundMusic);

void BackgroundMusic::Describe(engine::Fields<BackgroundMusic>& fields) {
    fields.Add("Clips", &BackgroundMusic::Clips);
    fields.Add("TimeQuestClip", &BackgroundMusic::TimeQuestClip);
    fields.Add("PlayBackgroundInGameScene", &BackgroundMusic::PlayBackgroundInGameScene);
    fields.Add("MusicVolumeFactor", &BackgroundMusic::MusicVolumeFactor);
    fields.Operation("PlayTimeQuestClip", &BackgroundMusic::PlayTimeQuestClip);
    fields.Operation("StopTimeQuestClip", &BackgroundMusic::StopTimeQuestClip);
}

BackgroundMusic* BackgroundMusic::Instance() {
    return Instances::Find<BackgroundMusic>();
}

std::optional<size_t> NextMenuTrack(std::span<const std::shared_ptr<engine::AudioClip>> clips,
                                    const engine::AudioClip* current, engine::Random& random) {
    if (clips.empty()) return std::nullopt;
    size_t index = static_cast<size_t>(random.Range(0, static_cast<int>(clips.size())));
    // With three clips and the last one current, drawing index 2 again wraps to 0. A single clip
    // wraps to itself and repeats.
    if (clips[index].get() == current) index = (index + 1) % clips.size();
    return index;
}

void BackgroundMusic::OnCreate() {
    playClips = DecidePlayClips();
    // Asked before this component registers, so an instance found here is another one.
    if (Instance()) {
        // The flag keeps OnEnable from subscribing an object that is about to go.
        duplicate = true;
        Owner().Destroy();
        return;
    }
    // The whole hierarchy is kept, from the root down, since this component may sit on a child.
    World().Keep(Owner().Root());
    if (engine::AudioSource* source = GetAudioSource()) {
        // The music group carries the player's music volume and its mute.
        source->Group = std::string(engine::Mixer::kMusic);
        source->Volume = MusicVolumeFactor;
    }
    Instances::Register(*this);
}

void BackgroundMusic::OnEnable() {
    if (!duplicate) World().SceneLoaded.Add(this, &BackgroundMusic::OnSceneLoaded);
}

void BackgroundMusic::OnDisable() {
    World().SceneLoaded.Remove(this, &BackgroundMusic::OnSceneLoaded);
}

void BackgroundMusic::OnDestroy() {
    // A duplicate leaves the first instance's registration alone, because removal also compares
    // the component.
    Instances::Unregister(*this);
}

engine::AudioSource* BackgroundMusic::GetAudioSource() {
    if (!thisAudio) thisAudio = Get<engine::AudioSource>();
    return thisAudio.Get();
}

bool BackgroundMusic::DecidePlayClips() const {
    const engine::Scene* scene = World().ActiveScene();
    const bool inMenu = scene && scene->Name() == engine::EnumName(Constants::Scenes::Menu);
    // Both conditions are sampled at creation and at scene loads, so a benchmark finished in
    // between counts from the next load.
    return inMenu && QualityManager::PerformanceDetected();
}

void BackgroundMusic::OnSceneLoaded(engine::Scene&) {
    playClips = DecidePlayClips();
    // This cuts off whatever was playing, a quest loop or the radio included; in the menu the next
    // step picks a track.
    if (engine::AudioSource* source = GetAudioSource()) source->Stop();
}

void BackgroundMusic::OnStep() {
    engine::AudioSource* source = GetAudioSource();
    // A playing source is left alone, so the next track waits until the current one ends.
    if (!playClips || !source || source->IsPlaying()) return;
    const auto next = NextMenuTrack(Clips, source->Clip.get(), engine::App().Random());
    if (!next) return;
    source->Clip = Clips[*next];
    // A looping track would never end, and OnStep would not get to choose another.
    source->Loop = false;
    source->Play();
}

void BackgroundMusic::PlayTimeQuestClip() {
    if (RadioManager* radio = RadioManager::Instance()) {
        // The radio plays through this same source, so it is switched off and blocked before the
        // quest clip is put in.
        radio->DisableRadio();
        radio->BlockRadio = true;
    }
    engine::AudioSource* source = GetAudioSource();
    if (!source) return;
    source->Clip = TimeQuestClip;
    source->Loop = true;
    if (!source->IsPlaying()) source->Play();
}

void BackgroundMusic::StopTimeQuestClip() {
    RadioManager* radio = RadioManager::Instance();
    // The block is lifted even if the player has no radio to return to, so that the radio can be
    // used later.
    if (radio) radio->BlockRadio = false;
    if (engine::AudioSource* source = GetAudioSource()) {
        // Stopping comes before the radio is enabled below; the other way round it would silence
        // the radio on their common source.
        source->Stop();
        source->Loop = false;
    }
    // The callback is tested first because calling an empty std::function throws; without one the
    // radio stays off.
    if (radio && PlayerInRadioVehicle && PlayerInRadioVehicle()) radio->EnableRadio();
}

}  // namespace game
