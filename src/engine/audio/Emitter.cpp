/*
 * Keeps the playheads of an emitter's sounds and moves them on by the time that `Advance` is
 * given. The emitter's own clip, while it has one playing or paused, is at the front of `sounds`
 * with the one-shots behind it, and `Main` relies on that order. `start` holds a seek made while
 * there is no such clip, until `Play` uses it or `Stop` clears it.
 */
#include "engine/audio/Emitter.h"

#include <algorithm>
#include <utility>

#include "engine/assets/AudioClip.h"

namespace engine {
namespace {

uint64_t NextSoundId() {
    static uint64_t last = 0;
    return ++last;
}

double Within(const AudioClip* clip, double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return 0;
    if (!clip) return seconds;
    // The last sample is the latest place to be in.
    const double last = static_cast<double>(clip->Length()) - 1.0 / clip->SampleRate;
    return std::min(seconds, std::max(last, 0.0));
}

}  // namespace

Playhead MovePlayhead(double at, double by, double length, bool loop) {
    const double moved = at + std::max(by, 0.0);
    if (moved < length) return {moved, false};
    // A length of zero ends even a loop, as `fmod` by zero gives no number. At 1.75 s of a 2 s
    // clip, a step of 0.5 s ends it, or takes a loop to 0.25 s.
    if (!loop || length <= 0) return {0, true};
    return {std::fmod(moved, length), false};
}

Sound* Emitter::Main() {
    return const_cast<Sound*>(std::as_const(*this).Main());
}

const Sound* Emitter::Main() const {
    return !sounds.empty() && sounds.front().Main ? &sounds.front() : nullptr;
}

void Emitter::Play(std::shared_ptr<const AudioClip> played) {
    // Comes before the check of the new clip, so that a null or empty one still ends the old; the
    // one-shots play on.
    if (Main()) sounds.erase(sounds.begin());
    paused = false;
    if (!played || played->Frames() == 0) return;
    clip = std::move(played);
    sounds.insert(sounds.begin(), Sound{clip, Within(clip.get(), start), 1, true, NextSoundId()});
    start = 0;
}

void Emitter::PlayOneShot(std::shared_ptr<const AudioClip> played, float volumeScale) {
    if (!played || played->Frames() == 0) return;
    sounds.push_back(Sound{std::move(played), 0, std::max(volumeScale, 0.0f), false, NextSoundId()});
}

void Emitter::Stop() {
    sounds.clear();
    start = 0;
    paused = false;
}

bool Emitter::IsPlaying() const {
    return Main() && !paused;
}

double Emitter::Time() const {
    const Sound* main = Main();
    return main ? main->At : start;
}

void Emitter::SetTime(double seconds) {
    if (Sound* main = Main()) {
        main->At = Within(main->Clip.get(), seconds);
        // A voice that follows the sound hears of the jump by its new id.
        main->Id = NextSoundId();
    } else {
        // Kept within whichever clip plays next.
        start = Within(nullptr, seconds);
    }
}

void Emitter::Advance(double realSeconds) {
    if (paused) return;
    const double by = realSeconds * Pitch();
    std::erase_if(sounds, [&](Sound& sound) {
        const Playhead moved = MovePlayhead(sound.At, by, sound.Clip->Length(), sound.Main && Settings.Loop);
        sound.At = moved.At;
        return moved.Ended;
    });
}

}  // namespace engine
