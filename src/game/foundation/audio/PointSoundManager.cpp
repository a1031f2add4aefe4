/*
 * Plays one-shot sounds at points in the world from pooled objects. The public play methods differ
 * in how they find a clip, a volume and a template, and they end in PlaySound, which takes a copy
 * from the pool, sets up its audio source, plays it and books its return. PlaySoundOnAnimation
 * joins the same path through Instance when an animator state is entered, so a manager has to be
 * registered by then for its sound to be heard.
 */
#include "game/foundation/audio/PointSoundManager.h"

#include "engine/animation/Animator.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Application.h"
#include "game/foundation/Instances.h"
#include "game/foundation/audio/SoundManager.h"
#include "game/foundation/pool/PoolManager.h"

namespace game {

REGISTER_TYPE(PointSoundManager);
REGISTER_TYPE(PlaySoundOnAnimation);

void AudioClipConfig::Describe(engine::Fields<AudioClipConfig>& fields) {
    fields.Add("name", &AudioClipConfig::name);
    fields.Add("specificPointSound", &AudioClipConfig::specificPointSound);
    fields.Add("clip", &AudioClipConfig::clip);
    fields.Add("volume", &AudioClipConfig::volume);
    fields.Add("type", &AudioClipConfig::type);
}

void PointSoundManager::Describe(engine::Fields<PointSoundManager>& fields) {
    fields.Add("pointSound", &PointSoundManager::pointSound);
    fields.Add("SamplePointSound3D", &PointSoundManager::SamplePointSound3D);
    fields.Add("Volume", &PointSoundManager::Volume);
    fields.Add("AudioClips", &PointSoundManager::AudioClips);
}

PointSoundManager* PointSoundManager::Instance() {
    PointSoundManager* found = Instances::Find<PointSoundManager>();
    if (!found) engine::LogError("PointSoundManager is no initialized");
    return found;
}

void PointSoundManager::OnCreate() {
    Instances::Register(*this);
    SoundManager& sound = SoundManager::instance();
    currentVolume = sound.GetSoundValue() * Volume;
    sound.GameSoundChanged.Add(this, &PointSoundManager::OnGameSoundChanged);
}

void PointSoundManager::OnDestroy() {
    Instances::Unregister(*this);
}

// Feeds CurrentVolume() only. PlaySound leaves this value out, since the mixer group already
// carries the channel's volume.
void PointSoundManager::OnGameSoundChanged(float value) {
    currentVolume = value * Volume;
}

void PointSoundManager::PlaySoundAtPoint(const engine::Vec3& position, TypeOfSound type) {
    std::vector<const AudioClipConfig*> matching;
    for (const AudioClipConfig& config : AudioClips) {
        if (config.type == type) matching.push_back(&config);
    }
    if (matching.empty()) {
        engine::LogError("Wrong type");
        return;
    }
    // The list is not empty here, so there is an entry to pick. Its pointers lead into AudioClips,
    // which must not change until the clip has been handed on. With Volume 0.5 and a clip volume
    // of 0.8, the source gets 0.4.
    const AudioClipConfig& chosen = *engine::App().Random().Pick(matching);
    PlaySound(chosen.clip, position, Volume * chosen.volume, chosen.specificPointSound);
}

void PointSoundManager::PlaySoundAtPoint(const engine::Vec3& position, const std::string& soundName) {
    for (const AudioClipConfig& config : AudioClips) {
        if (config.name != soundName) continue;
        PlaySound(config.clip, position, Volume * config.volume, config.specificPointSound);
        return;
    }
    engine::LogError("Wrong sound name");
}

void PointSoundManager::PlaySoundAtPoint(const engine::Vec3& position, std::shared_ptr<engine::AudioClip> clip,
                                         float soundVolume) {
    PlaySound(std::move(clip), position, Volume * soundVolume);
}

void PointSoundManager::PlayCustomClipAtPoint(const engine::Vec3& position, std::shared_ptr<engine::AudioClip> clip,
                                              const engine::TemplateRef& prefab) {
    PlaySound(std::move(clip), position, Volume, prefab);
}

void PointSoundManager::Play3DSoundOnPoint(const engine::Vec3& position, std::shared_ptr<engine::AudioClip> clip) {
    // An empty SamplePointSound3D falls back to pointSound in PlaySound.
    PlaySound(std::move(clip), position, Volume, SamplePointSound3D);
}

// Uses volume as given, so callers multiply in the manager's Volume themselves.
void PointSoundManager::PlaySound(std::shared_ptr<engine::AudioClip> clip, const engine::Vec3& position, float volume,
                                  const engine::TemplateRef& prefab) {
    if (!clip) return;
    const engine::TemplateRef& from = prefab ? prefab : pointSound;
    if (!from) {
        engine::LogError("PointSoundManager '{}' has no point sound template", Owner().Name);
        return;
    }
    PoolManager& pool = PoolManager::Instance();
    engine::Object* copy = pool.GetFromPool(*from, position);
    if (!copy) return;
    auto* source = copy->Get<engine::AudioSource>();
    if (!source) {
        // The copy is already out of the pool, so it has to go back even though nothing plays.
        pool.ReturnToPool(copy);
        return;
    }
    source->Group = std::string(engine::Mixer::kGame);
    // Copied, not moved, because clip->Length() is still needed below.
    source->Clip = clip;
    // The copy goes back after one clip length, which would cut a looping source off.
    source->Loop = false;
    source->Volume = volume;
    source->Play();
    pool.ReturnToPoolWithDelay(copy, clip->Length());
}

void PlaySoundOnAnimation::Describe(engine::Fields<PlaySoundOnAnimation>& fields) {
    fields.Extends<engine::StateBehaviour>();
    fields.Add("sound", &PlaySoundOnAnimation::sound);
}

void PlaySoundOnAnimation::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    // Instance has already logged a missing manager, so the sound is just skipped here.
    if (PointSoundManager* manager = PointSoundManager::Instance()) {
        manager->PlayCustomClipAtPoint(animator.Owner().Position(), sound);
    }
}

}  // namespace game
