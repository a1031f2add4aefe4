/*
 * Plays a zone's looping sounds according to where the player is. After a short delay SetUp takes
 * a sound source from the pool for the zone's points, and from then on two loops share the flags.
 * Detect runs twice a second and decides by distance whether a sphere plays, whether a box is
 * worth watching and whether the zone should be quiet. OnFrame checks the box itself and moves the
 * volumes.
 */
#include "game/foundation/audio/AmbientSoundPoint.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/foundation/pool/PoolManager.h"

namespace game {
namespace {

constexpr const char* kPlayerTag = "Player";
// Moving by a share of the remaining way comes ever closer without quite landing, so arrival needs
// a tolerance.
constexpr float kArrival = 0.001f;

}  // namespace

REGISTER_TYPE(AmbientSoundPoint);

void AmbientPoint::Describe(engine::Fields<AmbientPoint>& fields) {
    fields.Add("Name", &AmbientPoint::Name);
    fields.Add("AmbientSound", &AmbientPoint::AmbientSound);
    fields.Add("MaxVolume", &AmbientPoint::MaxVolume);
    fields.Add("MinVolume", &AmbientPoint::MinVolume);
}

void AmbientSoundPoint::Describe(engine::Fields<AmbientSoundPoint>& fields) {
    fields.Add("CurrZoneType", &AmbientSoundPoint::CurrZoneType);
    fields.Add("SwitchingDistance", &AmbientSoundPoint::SwitchingDistance);
    fields.Add("BoxRect", &AmbientSoundPoint::BoxRect);
    fields.Add("AmbiantPointPrefab", &AmbientSoundPoint::AmbiantPointPrefab);
    fields.Add("AmbientPoints", &AmbientSoundPoint::AmbientPoints);
    fields.Add("GizmosColor", &AmbientSoundPoint::GizmosColor);
}

VolumeStep StepVolume(float current, float target, float fraction) {
    // From 0 towards 1 with a fraction of 0.25, the volume goes to 0.25 and then to 0.4375. The
    // clamp keeps a long frame from overshooting the target.
    const float volume = current + (target - current) * std::clamp(fraction, 0.0f, 1.0f);
    return {volume, std::abs(volume - target) < kArrival};
}

void AmbientSoundPoint::OnCreate() {
    Start(SettingUp());
}

engine::Routine AmbientSoundPoint::SettingUp() {
    co_await engine::Seconds(DetectTimeOut);
    SetUp();
    co_await Detecting();
}

void AmbientSoundPoint::SetUp() {
    // A negative index means that no such layer exists, and the object then keeps its own.
    if (const int layer = engine::LayerNamed(AmbiantSoundLayerName); layer >= 0) Owner().Layer = layer;
    for (AmbientSoundPoint* point : Owner().FindAllInChildren<AmbientSoundPoint>(true))
        ambientSoundPoints.emplace_back(point);
    // Sides of 10, 4 and 10 give 8. This comes before the loop below, which uses the distance as
    // the range of the sources.
    if (CurrZoneType == ZoneType::Box) SwitchingDistance = (BoxRect.x + BoxRect.y + BoxRect.z) / 3;
    if (!AmbiantPointPrefab) return;
    PoolManager& pool = PoolManager::Instance();
    for (size_t i = 0; i < AmbientPoints.size(); ++i) {
        AmbientPoint& point = AmbientPoints[i];
        engine::Object* copy = pool.GetFromPool(*AmbiantPointPrefab, Position(), Rotation());
        // A point without a copy keeps a null source, which the other methods skip.
        if (!copy) continue;
        copy->SetParent(&Owner());
        copy->Name = fmt::format("{}_{}", Owner().Name, i);
        point.AudioSource = copy->Get<engine::AudioSource>();
        // Starting at the quiet volume makes the zone's first start a fade in.
        point.CurrentVolume = point.MinVolume;
        if (!point.AudioSource) continue;
        engine::AudioSource& source = *point.AudioSource;
        source.Stop();
        source.Clip = point.AmbientSound;
        source.Loop = true;
        source.Group = std::string(engine::Mixer::kGame);
        source.Volume = point.CurrentVolume;
        source.MaxDistance = SwitchingDistance;
    }
    setUp = true;
}

engine::Routine AmbientSoundPoint::Detecting() {
    while (true) {
        Detect();
        co_await engine::Seconds(DetectTimeOut);
    }
}

void AmbientSoundPoint::Detect() {
    // The player is looked up again when the reference is empty, so the zone waits for one who
    // appears late.
    if (!player) {
        player = World().FindWithTag(kPlayerTag);
        if (!player) return;
    }
    const float distance = glm::length(player->Position() - Position());
    if (CurrZoneType == ZoneType::Sphere) {
        if (distance < SwitchingDistance && !playing) StartSounds();
        if (distance >= SwitchingDistance && playing) StopSounds();
    } else {
        // For a box this decides merely whether OnFrame tests it: a switching distance of 8 has it
        // watched within 28 metres.
        triggerEnabled = distance < SwitchingDistance + SwithOfset;
    }
    // At a switching distance of 10, the volumes fall from 9 metres on, before a sphere stops at
    // 10. The zones asked about are those found beneath this one, so an inner zone quiets the
    // outer and not the reverse.
    muting = distance > MuteLerpSensitivity * SwitchingDistance || OtherZonePlays();
}

bool AmbientSoundPoint::OtherZonePlays() const {
    for (const auto& point : ambientSoundPoints) {
        if (point && point.Get() != this && point->playing) return true;
    }
    return false;
}

bool AmbientSoundPoint::InsideBox(const engine::Vec3& point) const {
    // In the object's own space the box turns with it. A side of 10 reaches 5 either way, and a
    // point on a face counts as inside.
    const engine::Vec3 local = Owner().InverseTransformPoint(point);
    const engine::Vec3 half = BoxRect * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

void AmbientSoundPoint::StartSounds() {
    playing = true;
    // Ending the fade lets a player who comes back in time hear the sounds rise again from their
    // present volume, without a restart.
    fading = false;
    for (AmbientPoint& point : AmbientPoints) {
        if (point.AudioSource && !point.AudioSource->IsPlaying()) point.AudioSource->Play();
    }
}

void AmbientSoundPoint::StopSounds() {
    playing = false;
    fading = false;
    for (AmbientPoint& point : AmbientPoints) {
        if (point.AudioSource) point.AudioSource->Stop();
    }
}

bool AmbientSoundPoint::MoveVolumes(bool towardsQuiet) {
    // The share grows with the frame's length, so the fade hardly depends on the frame rate; a
    // frame of 0.02 seconds moves 0.01 of the way.
    const float fraction = World().Time().Delta() * MuteLerpSpeed;
    for (AmbientPoint& point : AmbientPoints) {
        if (!point.AudioSource) continue;
        const VolumeStep step =
            StepVolume(point.CurrentVolume, towardsQuiet ? point.MinVolume : point.MaxVolume, fraction);
        point.CurrentVolume = step.Volume;
        point.AudioSource->Volume = step.Volume;
        if (step.Arrived) return true;
    }
    return false;
}

void AmbientSoundPoint::OnFrame() {
    if (!setUp) return;
    // The box stands for a trigger: it is watched only while the player is near enough to reach it.
    if (CurrZoneType == ZoneType::Box && triggerEnabled && player) {
        const bool now = InsideBox(player->Position());
        // Sounds start on entering, not on each frame inside.
        if (now && !inside) StartSounds();
        // Leaving just begins the fade; the sources stop once MoveVolumes reports that a quiet
        // volume is reached.
        if (!now && inside && playing) fading = true;
        inside = now;
    }
    if (fading) {
        if (MoveVolumes(true)) StopSounds();
    } else if (playing) {
        MoveVolumes(muting);
    }
}

}  // namespace game
