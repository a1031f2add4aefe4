#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace engine {
struct AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

/// One looping sound of an ambient zone, between its quiet and its full volume.
struct AmbientPoint {
    std::string Name;
    std::shared_ptr<engine::AudioClip> AmbientSound;
    float MaxVolume = 1;
    float MinVolume = 0;

    engine::Ref<engine::AudioSource> AudioSource;
    float CurrentVolume = 0;

    static void Describe(engine::Fields<AmbientPoint>& fields);
};

/// A step of `current` towards `target` by the share `fraction` of the way, and whether it has come within 0.001.
struct VolumeStep {
    float Volume = 0;
    bool Arrived = false;
};
VolumeStep StepVolume(float current, float target, float fraction);

/// Looping sounds of the world that play while the player is near a point, or inside a box, and fade while the
/// player is at the edge or a zone inside this one plays. They go through the game's mixer group.
class AmbientSoundPoint : public engine::Component {
public:
    enum class ZoneType { Sphere, Box };

    ZoneType CurrZoneType = ZoneType::Sphere;
    float SwitchingDistance = 10;   ///< metres; for a box, the mean of its sides
    engine::Vec3 BoxRect{1, 1, 1};  ///< the box's size, about the object
    engine::TemplateRef AmbiantPointPrefab;
    std::vector<AmbientPoint> AmbientPoints;
    engine::Color GizmosColor{0, 1, 1, 1};

    static constexpr const char* AmbiantSoundLayerName = "AmbiantSound";
    static constexpr float MuteLerpSpeed = 0.5f;
    static constexpr float DetectTimeOut = 0.5f;
    static constexpr float MuteLerpSensitivity = 0.9f;
    static constexpr float SwithOfset = 20;

    static void Describe(engine::Fields<AmbientSoundPoint>& fields);

private:
    void OnCreate() override;
    void OnFrame() override;

    engine::Routine SettingUp();
    engine::Routine Detecting();
    void SetUp();
    void Detect();
    void StartSounds();
    void StopSounds();
    /// Moves each point's volume on; true when a point has reached its target.
    bool MoveVolumes(bool towardsQuiet);
    bool InsideBox(const engine::Vec3& point) const;
    bool OtherZonePlays() const;

    engine::Ref<engine::Object> player;
    std::vector<engine::Ref<AmbientSoundPoint>> ambientSoundPoints;
    bool playing = false;
    bool muting = false;
    bool fading = false;
    bool inside = false;
    bool triggerEnabled = false;
    bool setUp = false;
};

}  // namespace game
