#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
struct AudioClip;
class AudioSource;
class Random;
class Scene;
}  // namespace engine

namespace game {

/// The one music source of the game, kept across scenes: random menu tracks in the menu once the first-run
/// benchmark has run, a loop while a timed quest runs, and the source that the radio plays through. A second one,
/// in a scene loaded later, destroys itself.
class BackgroundMusic : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::AudioClip>> Clips;  ///< for the menu
    std::shared_ptr<engine::AudioClip> TimeQuestClip;
    bool PlayBackgroundInGameScene = false;
    float MusicVolumeFactor = 0.5f;

    /// Whether the player sits in a vehicle with a radio, for when a timed quest ends. The vehicles answer it.
    std::function<bool()> PlayerInRadioVehicle;

    static void Describe(engine::Fields<BackgroundMusic>& fields);

    static BackgroundMusic* Instance();

    /// Its source, looked up on its object when not yet known.
    engine::AudioSource* GetAudioSource();
    void PlayTimeQuestClip();
    void StopTimeQuestClip();

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnStep() override;

    void OnSceneLoaded(engine::Scene& scene);
    bool DecidePlayClips() const;

    engine::Ref<engine::AudioSource> thisAudio;
    bool playClips = false;
    bool duplicate = false;
};

/// The menu track to play after `current`: a random one, or the next when the draw repeats it. None without clips.
std::optional<size_t> NextMenuTrack(std::span<const std::shared_ptr<engine::AudioClip>> clips,
                                    const engine::AudioClip* current, engine::Random& random);

}  // namespace game
