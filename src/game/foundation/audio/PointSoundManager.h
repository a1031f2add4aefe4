#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/StateBehaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace engine {
struct AudioClip;
}

namespace game {

/// The kinds of one-shot sound of the world.
enum class TypeOfSound {
    None = -1,
    Explosion,
    hit,
    CarHit,
    CarHitHuman,
    CarHitCar,
    Klaxon,
    StrongCarHit,
    KickHumen,
    KickCar,
    KickObj,
    NormalLanding,
    HardLanding,
    RopeShoot,
    Mech,
    TransformationMain,
    GetAchievment,
    GetCollectionItem,
    Fail,
};

/// One clip a one-shot can play, with the template it plays from (none: the manager's default).
struct AudioClipConfig {
    std::string name;
    engine::TemplateRef specificPointSound;
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 1;
    TypeOfSound type = TypeOfSound::None;

    static void Describe(engine::Fields<AudioClipConfig>& fields);
};

/// Plays one-shot sounds of the world at points, each from a pooled copy of a template with an audio source that
/// goes back to the pool when its clip ends. They go through the game's mixer group, so a pause silences them.
class PointSoundManager : public engine::Component {
public:
    engine::TemplateRef pointSound;          ///< the default one-shot
    engine::TemplateRef SamplePointSound3D;  ///< for `Play3DSoundOnPoint`
    float Volume = 1;                        ///< the manager's own factor
    std::vector<AudioClipConfig> AudioClips;

    static void Describe(engine::Fields<PointSoundManager>& fields);

    /// The scene's manager; without one an error is logged and callers skip the sound.
    static PointSoundManager* Instance();

    /// A clip of that type, chosen at random; "Wrong type" when none has it.
    void PlaySoundAtPoint(const engine::Vec3& position, TypeOfSound type);
    /// The first clip of that name; "Wrong sound name" when none has it.
    void PlaySoundAtPoint(const engine::Vec3& position, const std::string& soundName);
    void PlaySoundAtPoint(const engine::Vec3& position, std::shared_ptr<engine::AudioClip> clip, float soundVolume);
    /// From `prefab`, or the default template without one.
    void PlayCustomClipAtPoint(const engine::Vec3& position, std::shared_ptr<engine::AudioClip> clip,
                               const engine::TemplateRef& prefab = nullptr);
    void Play3DSoundOnPoint(const engine::Vec3& position, std::shared_ptr<engine::AudioClip> clip);
    /// No clip plays nothing. The copy's source plays the clip at `volume` of the game's group.
    void PlaySound(std::shared_ptr<engine::AudioClip> clip, const engine::Vec3& position, float volume,
                   const engine::TemplateRef& prefab = nullptr);

    /// What a one-shot is heard at before its own volume: the game sound's effective volume times `Volume`.
    float CurrentVolume() const { return currentVolume; }

private:
    void OnCreate() override;
    void OnDestroy() override;
    void OnGameSoundChanged(float value);

    float currentVolume = 1;
};

/// On entering its animator state, plays its clip at the animated object through the point sounds.
class PlaySoundOnAnimation : public engine::StateBehaviour {
public:
    std::shared_ptr<engine::AudioClip> sound;

    static void Describe(engine::Fields<PlaySoundOnAnimation>& fields);

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

}  // namespace game
