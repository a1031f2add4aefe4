/*
 * Connects the scene's components to the sound system. An AudioSource holds its settings as fields
 * and makes an emitter only when one is needed; while that is busy, Audio calls Follow each frame
 * to copy the settings and position across. An AudioListener just enlists itself when it comes on.
 */
#include "engine/audio/AudioSource.h"

#include "engine/assets/AudioClip.h"
#include "engine/audio/Audio.h"
#include "engine/core/Fields.h"
#include "engine/scene/Application.h"

namespace engine {

REGISTER_TYPE(AudioSource);
REGISTER_TYPE(AudioListener);

void AudioSource::Describe(Fields<AudioSource>& fields) {
    fields.Add("Clip", &AudioSource::Clip);
    fields.Add("Volume", &AudioSource::Volume);
    fields.Add("Pitch", &AudioSource::Pitch);
    fields.Add("Loop", &AudioSource::Loop);
    fields.Add("Mute", &AudioSource::Mute);
    fields.Add("PlayOnEnable", &AudioSource::PlayOnEnable);
    fields.Add("SpatialBlend", &AudioSource::SpatialBlend);
    fields.Add("MinDistance", &AudioSource::MinDistance);
    fields.Add("MaxDistance", &AudioSource::MaxDistance);
    fields.Add("Rolloff", &AudioSource::Rolloff);
    fields.Add("Group", &AudioSource::Group);
}

// Enlists only when the emitter is made, so a source that never plays is unknown to Audio.
Emitter& AudioSource::Sounds() {
    if (!emitter) {
        Audio& audio = App().State<Audio>();
        emitter = audio.CreateEmitter();
        audio.Enlist(*this);
    }
    return *emitter;
}

void AudioSource::Follow() {
    // An idle source costs nothing a frame.
    if (!emitter || !emitter->Busy()) return;
    // Filled by position, so the order must match the members of EmitterSettings. Muting is a
    // volume of zero: the sound still moves on in time.
    emitter->Settings = {Mute ? 0 : Volume, Pitch, Loop, SpatialBlend, MinDistance, MaxDistance, Rolloff, Group};
    emitter->Position = Position();
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;
    Sounds().Play(Clip);
    // Has to come after Play, since Follow skips an emitter that is not busy. It gives the new
    // sound its settings without waiting for the next frame.
    Follow();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!IsActiveAndEnabled()) return;
    Sounds().PlayOneShot(std::move(clip), volumeScale);
    Follow();
}

void AudioSource::Stop() {
    if (emitter) emitter->Stop();
}

void AudioSource::Pause() {
    if (emitter) emitter->Pause();
}

void AudioSource::UnPause() {
    if (emitter) emitter->UnPause();
}

bool AudioSource::IsPlaying() const {
    return emitter && emitter->IsPlaying();
}

std::span<const Sound> AudioSource::Playing() const {
    return emitter ? emitter->Sounds() : std::span<const Sound>();
}

float AudioSource::Time() const {
    return emitter ? static_cast<float>(emitter->Time()) : 0;
}

void AudioSource::SetTime(float seconds) {
    // Makes the emitter if there is none yet, unlike Stop and Pause, which then do nothing.
    Sounds().SetTime(seconds);
}

void AudioSource::OnEnable() {
    if (PlayOnEnable && Clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    // Lets go of the emitter; Audio has only a weak pointer and drops its entry at the next
    // Advance.
    emitter.reset();
}

void AudioListener::OnEnable() {
    App().State<Audio>().Enlist(*this);
}

}  // namespace engine
