#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace engine {
class AudioClip;
class ParticleSystem;
}  // namespace engine

namespace game {

/// The base of pooled effects such as explosions: taken from the pool, initialised, and put back.
class Effect : public engine::Component {
public:
    virtual void Init() {}
    virtual void DeInit() {}
};

/// A scene-wide emitter that bursts particles where something was hit.
class BaseHitEffect : public engine::Component {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> emmiters;
    int countEmit = 1;

    static void Describe(engine::Fields<BaseHitEffect>& fields);

    /// Moves here and emits `countEmit` particles from each system; particles already out stay where they were.
    void Emit(const engine::Vec3& position);

protected:
    void OnCreate() override;
};

/// Blood where flesh is hit; one in each game scene.
class BloodHitEffect : public BaseHitEffect {
public:
    static BloodHitEffect* Instance();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

/// Sparks where metal is hit; one in each game scene.
class SparksHitEffect : public BaseHitEffect {
public:
    static SparksHitEffect* Instance();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

/// The sound and burst of every explosion; one in each game scene.
class ExplosionSFX : public engine::Component {
public:
    float PrefabDestructTime = 3;  ///< seconds a templated burst stays before it goes back to the pool

    static void Describe(engine::Fields<ExplosionSFX>& fields);
    static ExplosionSFX* Instance();

    /// The explosion sound at `position`, then the scene's own burst there, or a pooled copy of `prefab`.
    void Emit(const engine::Vec3& position, const engine::TemplateRef& prefab = nullptr);
    void Emit(const engine::Vec3& position, const engine::TemplateRef& prefab,
              const std::shared_ptr<engine::AudioClip>& customSound, float customVolume);
    const engine::TemplateRef& ExplosionPrefab() const { return explosionPrefab; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::vector<engine::Ref<engine::ParticleSystem>> emmiters;
    engine::TemplateRef explosionPrefab;
};

/// A scene-wide burst that moves to a point and emits one particle from each of its children's systems.
class BurstSFX : public engine::Component {
public:
    void Emit(const engine::Vec3& position);

protected:
    void OnCreate() override;

    std::vector<engine::Ref<engine::ParticleSystem>> emmiters;
};

/// A burst of blood; with templates, a pooled one of them instead, for 5 s.
class BloodSFX : public BurstSFX {
public:
    static constexpr float kPrefabLifetime = 5;

    std::vector<engine::TemplateRef> BloodSFXPrefabs;

    static void Describe(engine::Fields<BloodSFX>& fields);
    static BloodSFX* Instance();
    void Emit(const engine::Vec3& position);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

/// A burst of sparks.
class SparksSFX : public BurstSFX {
public:
    static SparksSFX* Instance();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

/// A burst of water spray.
class WaterSpraySFX : public BurstSFX {
public:
    static WaterSpraySFX* Instance();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

/// How long blood stays splashed over the screen after a hit.
class BloodScreenSplash : public engine::Component {
public:
    float FadeoutTimer = 1;  ///< seconds
    float MaxAlpha = 0.5f;

    static void Describe(engine::Fields<BloodScreenSplash>& fields);
    static BloodScreenSplash* Instance();

    void Hit() { timeout = FadeoutTimer; }
    /// Seconds of the splash left.
    float Timeout() const { return timeout; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;

private:
    float timeout = 0;
};

}  // namespace game
