#pragma once

#include <memory>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace game {

/// Particles made of interface pictures, on real time: it emits `EmissionsPerSecond` from its place into a cone
/// about `EmissionDirection`, each flying for `Lifetime` under gravity, growing, turning and changing colour by
/// its curves. The pictures are a pool made when it wakes; one still flying is skipped when its turn comes again.
class UIParticleSystem : public engine::Component {
public:
    static constexpr float kPoolMargin = 1.1f;

    std::shared_ptr<engine::Sprite> Particle;
    float Duration = 5;  ///< seconds of emission, unless looping
    bool Looping = true;
    float Lifetime = 5;  ///< seconds a particle flies
    float Speed = 5;     ///< units a frame, along its direction
    float Size = 1;
    float Rotation = 0;  ///< degrees a second of its life
    bool PlayOnAwake = true;
    float Gravity = -9.81f;
    float EmissionsPerSecond = 10;
    engine::Vec2 EmissionDirection{0, 1};
    float EmissionAngle = 90;  ///< degrees, the width of the cone
    engine::Gradient ColorOverLifetime;
    engine::Curve SizeOverLifetime;
    engine::Curve SpeedOverLifetime;

    bool IsPlaying = false;
    float Playtime = 0;

    static void Describe(engine::Fields<UIParticleSystem>& fields);

    void Play();
    /// Takes every particle down at once; it does not stop a playing emission.
    void Stop();

    const std::vector<engine::Ref<engine::Image>>& ParticlePool() const { return pool; }
    /// The size of the pool for these settings.
    static int PoolSize(float lifetime, float emissionsPerSecond);

private:
    void OnCreate() override;
    void OnDisable() override;
    engine::Routine Emitting();
    engine::Routine Flying(engine::Ref<engine::Image> particle);

    std::vector<engine::Ref<engine::Image>> pool;
    int ParticlePoolPointer = 0;
};

}  // namespace game
